// The label grid editor, opened from its verb on a placed label grid, and the label
// grid's cells in the form file.
#include "design/tests/DesignFixture.h"

#include "controls/Zqcolorbutton.h"
#include "core/Zqdataset/Real.h"
#include "design/ZQBrevan2DataDcl/_fmzqlabelgrideditor.h"
#include "platform/Registry.h"
#include "platform/testing/InputSim.h"

using namespace DesignIntf;
using namespace designtest;

namespace {

class LabelGridTest : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        // Choice dialogs answer with the value queued for their kind, message boxes Yes.
        TDialogService::SetAnswer([this](const TDialogRequest& r) {
            Messages.push_back(r.Text);
            if (r.Kind == "MessageBox")
                return int(IDYES);
            if (r.Value && Values.count(r.Kind)) {
                Prompts.push_back(r.Text);
                *r.Value = Values[r.Kind];
            }
            return int(mrOk);
        });
        Grid = static_cast<TZQLabelGrid*>(Designer->PlaceComponent("TZQLabelGrid"));
        Real = static_cast<TZQReal*>(Designer->PlaceComponent("TZQReal"));
        Real->SetBodySchema("CODE;INT;4;True;;\r\nPRICE;DOUBLE;8;True;;\r\n");
    }
    TfmZQLabelGridEditor* Form() const { return static_cast<TfmZQLabelGridEditor*>(fmZQLabelGridEditor); }
    // Opens the editor, runs Steps on it once it shows (they end with OK or Cancel) and
    // waits for it to close.
    void Edit(std::function<void(TfmZQLabelGridEditor*)> Steps)
    {
        User.At(30, [this, Steps] {
            ASSERT_NE(fmZQLabelGridEditor, nullptr);
            try {
                Steps(Form());
            } catch (const Exception& e) {
                ADD_FAILURE() << "the steps raised: " << e.Message;
            }
        });
        Designer->EditorOf(Grid)->ExecuteVerb(0);
    }
    std::string LastMessage() const { return Messages.empty() ? "" : Messages.back(); }

    TZQLabelGrid* Grid = nullptr;
    TZQReal* Real = nullptr;
    std::map<std::string, std::string> Values;
    std::vector<std::string> Prompts;
};

} // namespace

TEST_F(LabelGridTest, EditsTheSelectedCellsOnItsCopyAndWritesThemBackOnOkOnly)
{
    const int modified = Designer->ModifiedCount();
    Edit([&](TfmZQLabelGridEditor* f) {
        EXPECT_EQ(f->Caption(), "TZQLabelGrid 편집기 - ZQLabelGrid1");
        EXPECT_EQ(f->RegistryKey, "Software\\Dovantrix\\DesignHost\\Property Editors\\ZQLabelGrid Editor");
        // Nothing selected: the panel is off and setters do nothing.
        EXPECT_FALSE(f->ZQCbGroup->Enabled());
        EXPECT_FALSE(f->ZQCbZQReal->Enabled());
        Pick(f->ZQCbGroup, 1);
        EXPECT_EQ(f->Grid()->GetCells(0, 0)->CellInfo.CellType, 0);

        // A block of 2 x 3 cells from its bottom-right corner: the panel shows the start cell.
        f->SelectCells(2, 3, 1, 1);
        ASSERT_EQ(f->SelectedLabel(), f->Grid()->GetCells(2, 3));
        EXPECT_TRUE(f->ZQCbGroup->Enabled());
        EXPECT_FALSE(f->ZQEdtFormat->Visible()) << "a text cell has no format";
        EXPECT_EQ(f->ActiveControl(), f->ZQEdtValue);
        Type(f->ZQEdtValue, "삼성");
        Pick(f->ZQCbGroup, 1);
        EXPECT_EQ(f->ZQEdtFormat->Text(), "#,##0.00");
        EXPECT_TRUE(f->ZQCbPreCalc->Visible() && f->ZQEdtDefValue->Visible());
        Type(f->ZQEdtValue, "12.5");
        Type(f->ZQEdtWidth, "40");
        Type(f->ZQEdtHeight, "20");
        Type(f->ZQEdtHeight, "30");
        Pick(f->ZQCbAlignment, 2);
        Pick(f->ZQCbSignType, 3);
        Tick(f->ZQChkParentColor, false);
        Values["ColorDialog"] = std::to_string(RGB(255, 0, 0));
        f->ZQClBtnClick(f->ZQClBtnCellColor);
        Values["FontDialog"] = "굴림;-16;0;1";
        f->ZQClBtnFontClick(nullptr);
        for (int c = 1; c <= 2; ++c)
            for (int r = 1; r <= 3; ++r) {
                const TZQGridLabel* l = f->Grid()->GetCells(c, r);
                EXPECT_EQ(l->CellInfo.CellType, 1);
                EXPECT_EQ(l->CellInfo.Format, "#,##0.00");
                EXPECT_EQ(l->CellInfo.Alignment, 2);
                EXPECT_EQ(l->Value.Value, 12.5);
                EXPECT_EQ(l->Color, RGB(255, 0, 0));
                EXPECT_FALSE(l->ParentColor);
                EXPECT_TRUE(l->Font()->Style().Contains(fsBold));
                EXPECT_EQ(l->Font()->Charset(), 1);
            }
        EXPECT_EQ(f->Grid()->GetCells(0, 1)->CellInfo.CellType, 0) << "outside the selection";
        EXPECT_EQ(f->Grid()->ColWidths(1), 40);
        EXPECT_EQ(f->Grid()->ColWidths(2), 40);
        EXPECT_EQ(f->Grid()->ColWidths(0), 64);
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(f->Grid()->RowHeights(r), 30) << r;
        EXPECT_EQ(f->Grid()->RowHeights(0), 20);
        EXPECT_EQ(f->ZQEdtWidth->Text(), "40");
        EXPECT_EQ(f->ZQEdtHeight->Text(), "30");
        EXPECT_EQ(Grid->ColWidths(1), 64) << "the component changed before OK";
        f->BtnCancelClick(nullptr);
    });
    EXPECT_EQ(Grid->GetCells(1, 1)->CellInfo.CellType, 0);
    EXPECT_EQ(Grid->ColWidths(1), 64);
    EXPECT_EQ(Designer->ModifiedCount(), modified);

    // Merges, the grid panel and its colours, then OK.
    Edit([&](TfmZQLabelGridEditor* f) {
        EXPECT_EQ(f->Grid()->GetCells(1, 1)->CellInfo.CellType, 0) << "the cancelled edits stayed";
        f->SelectCells(1, 0, 2, 1);
        Tick(f->ZQChkMergeLeft, true);
        EXPECT_EQ(f->Grid()->BlockOf(2, 1), f->Grid()->GetCells(0, 1));
        EXPECT_EQ(f->ZQEdtWidth->Text(), std::to_string(3 * 64 + 2)) << "the block's width";
        f->SelectCells(1, 1, 2, 1);
        Tick(f->ZQChkMergeTop, true);
        EXPECT_EQ(LastMessage(), "The merged cells overlap another merge");
        EXPECT_FALSE(f->Grid()->GetCells(1, 1)->MergeTop);
        EXPECT_FALSE(f->ZQChkMergeTop->Checked());
        f->SelectCells(0, 2, 0, 3);
        Tick(f->ZQChkMergeLeft, true);
        EXPECT_EQ(LastMessage(), "The merged cells leave the grid");
        EXPECT_FALSE(f->Grid()->GetCells(0, 2)->MergeLeft);
        f->SelectCells(3, 3, 3, 4);
        Tick(f->ZQChkMergeTop, true);
        EXPECT_TRUE(f->Grid()->GetCells(3, 4)->MergeTop);
        EXPECT_TRUE(f->Grid()->GetCells(3, 3)->MergeTop);
        EXPECT_EQ(f->Grid()->BlockOf(3, 4), f->Grid()->GetCells(3, 2));
        Values["ColorDialog"] = std::to_string(RGB(0, 0, 128));
        f->ZQClBtnClick(f->ZQClBtnBorder);
        EXPECT_EQ(f->Grid()->BorderColor(), RGB(0, 0, 128));
        Values["ColorDialog"] = std::to_string(RGB(1, 2, 3));
        f->ZQClBtnClick(f->ZQClBtnColor);
        EXPECT_EQ(f->WorkCopy->Color(), RGB(1, 2, 3));
        Type(f->ZQEdtColCount, "6");
        f->SelectCells(5, 0, 5, 0);
        Type(f->ZQEdtValue, "끝");
        // A click beside the grid drops the selection.
        f->EditBoxClick(nullptr);
        EXPECT_EQ(f->SelectedLabel(), nullptr);
        EXPECT_FALSE(f->ZQEdtValue->Enabled());
        f->BtnOkClick(nullptr);
    });
    EXPECT_EQ(Designer->ModifiedCount(), modified + 1);
    ASSERT_EQ(Grid->ColCount(), 6);
    EXPECT_EQ(Grid->GetCells(5, 0)->Value.Text, "끝");
    EXPECT_EQ(Grid->BlockOf(2, 0), Grid->GetCells(0, 0));
    EXPECT_EQ(Grid->BorderColor(), RGB(0, 0, 128));
    EXPECT_EQ(Grid->Color(), RGB(1, 2, 3));

    // The saved form gives the same grid.
    const std::string text = WriteFormText(Designer->Form());
    EXPECT_NE(text.find("CellList = "), std::string::npos) << text;
    EXPECT_EQ(RoundTrip(), text);
}

TEST_F(LabelGridTest, BindsCellsToTheBodyFieldsOfARealTimeComponentOfTheForm)
{
    Edit([&](TfmZQLabelGridEditor* f) {
        ASSERT_EQ(f->ZQCbZQReal->Items()->Count(), 2);
        EXPECT_EQ(f->ZQCbZQReal->Items()->Strings(1), "ZQReal1");
        f->SelectCells(0, 0, 1, 0);
        // Unbound: "(없음)" chosen, the field list "(없음)" alone, the grid draws the cell.
        EXPECT_EQ(f->ZQCbZQReal->ItemIndex(), 0);
        EXPECT_EQ(f->ZQLvField->Items()->Count(), 1);
        EXPECT_EQ(f->BindingText(0, 0), "");
        Pick(f->ZQCbZQReal, 1);
        EXPECT_EQ(f->Grid()->GetCells(1, 0)->ZQReal(), Real);
        ASSERT_EQ(f->ZQLvField->Items()->Count(), 3);
        EXPECT_EQ(f->BindingText(1, 0), "(없음)");
        f->ZQLvField->SetItemIndex(2);
        f->BtnFieldClick(nullptr);
        EXPECT_EQ(f->Grid()->GetCells(1, 0)->CellInfo.FieldValue, 1);
        EXPECT_EQ(f->BindingText(1, 0), "[ZQReal1-PRICE]");
        EXPECT_EQ(f->ZQLvFieldInfoTip(2), Real->BodySet()->FieldInfos()->GetFieldInfos(1)->Title());
        EXPECT_EQ(f->ZQLvFieldInfoTip(0), "");
        f->Grid()->GetCells(1, 0)->CellInfo.FieldValue = 7;
        EXPECT_EQ(f->BindingText(1, 0), "(없음)") << "a field past the body's";

        // The base texts of the colour kinds.
        Pick(f->ZQCbGroup, 1);
        Pick(f->ZQCbColorType, 2);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "");
        EXPECT_TRUE(f->ZQEdtDefValue->ReadOnly());
        f->ZQLvField->SetItemIndex(1);
        f->SetActiveControl(f->ZQEdtDefValue);
        f->ZQLvFieldDblClick(nullptr);
        EXPECT_EQ(f->Grid()->GetCells(0, 0)->CellInfo.FieldBase, 0);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "[CODE]");
        Pick(f->ZQCbColorType, 1);
        EXPECT_FALSE(f->ZQEdtDefValue->ReadOnly());
        Type(f->ZQEdtDefValue, "1.5");
        EXPECT_EQ(f->Grid()->GetCells(1, 0)->Value.DefValue, 1.5);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "1.5");
        Pick(f->ZQCbColorType, 3);
        Values["InputQuery"] = "3, 1";
        f->ZQEdtDefValueDblClick(nullptr);
        EXPECT_EQ(Prompts.back(), "기준 셀 좌표를 입력하세요. [Col, Row]          ");
        EXPECT_EQ(f->Grid()->GetCells(1, 0)->CellInfo.DefCol, 3);
        EXPECT_EQ(f->Grid()->GetCells(1, 0)->CellInfo.DefRow, 1);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(3, 1)");
        Values["InputQuery"] = "2.9,4";
        f->ZQEdtDefValueDblClick(nullptr);
        EXPECT_EQ(f->Grid()->GetCells(0, 0)->CellInfo.DefCol, 2);
        EXPECT_EQ(f->Grid()->GetCells(0, 0)->CellInfo.DefRow, 4);
        EXPECT_EQ(f->BaseCellText, "2.9,4") << "kept for the next input";

        // "(없음)" unbinds every selected cell.
        f->SelectCells(0, 0, 0, 0);
        Pick(f->ZQCbZQReal, 0);
        EXPECT_EQ(f->Grid()->GetCells(0, 0)->ZQReal(), nullptr);
        EXPECT_EQ(f->Grid()->GetCells(1, 0)->ZQReal(), Real);
        f->SelectCells(1, 0, 1, 0);
        f->Grid()->GetCells(1, 0)->CellInfo.FieldValue = 1;
        Type(f->ZQEdtWidth, "120");
        // A merged title block with its own colour, for the picture.
        f->SelectCells(2, 2, 3, 2);
        Type(f->ZQEdtValue, "합계");
        Pick(f->ZQCbAlignment, 2);
        Pick(f->ZQCbLayout, 1);
        Tick(f->ZQChkParentColor, false);
        Values["ColorDialog"] = std::to_string(RGB(255, 255, 192));
        f->ZQClBtnClick(f->ZQClBtnCellColor);
        f->SelectCells(3, 2, 3, 2);
        Tick(f->ZQChkMergeLeft, true);
        f->SelectCells(1, 0, 1, 0);
        f->SaveScreenshot(Shot("TfmZQLabelGridEditor"));
        f->BtnOkClick(nullptr);
    });
    EXPECT_EQ(Grid->GetCells(1, 0)->ZQReal(), Real);
    const std::string text = WriteFormText(Designer->Form());
    EXPECT_NE(text.find("ZQReal1"), std::string::npos) << text;
    EXPECT_EQ(RoundTrip(), text);
    // The binding goes with the component.
    delete Real;
    EXPECT_EQ(Grid->GetCells(1, 0)->ZQReal(), nullptr);
}

TEST_F(LabelGridTest, BadInputIsRefusedWithAMessageAndChangesNothing)
{
    Edit([&](TfmZQLabelGridEditor* f) {
        f->SelectCells(1, 1, 1, 1);
        Pick(f->ZQCbGroup, 1);
        Type(f->ZQEdtValue, "7");
        struct TCase {
            TEdit* Edit;
            const char* Typed;
            const char* Message;
        };
        const TCase cases[] = {
            {f->ZQEdtColCount, "0", "값의 범위가 올바르지 않습니다: 0"},
            {f->ZQEdtRowCount, "257", "값의 범위가 올바르지 않습니다: 257"},
            {f->ZQEdtRowCount, "x1", "'x1' is not a valid integer value"},
            {f->ZQEdtWidth, "0", "값의 범위가 올바르지 않습니다: 0"},
            {f->ZQEdtHeight, "4q", "'4q' is not a valid integer value"},
            {f->ZQEdtValue, "abc", "'abc' is not a valid floating point value"},
            {f->ZQEdtValue, "1e999", "'1e999' is not a valid floating point value"},
        };
        for (const auto& c : cases) {
            Type(c.Edit, c.Typed);
            EXPECT_EQ(LastMessage(), c.Message) << c.Typed;
        }
        EXPECT_EQ(f->WorkCopy->ColCount(), 5);
        EXPECT_EQ(f->WorkCopy->RowCount(), 5);
        EXPECT_EQ(f->ZQEdtColCount->Text(), "5");
        EXPECT_EQ(f->Grid()->ColWidths(1), 64);
        EXPECT_EQ(f->Grid()->RowHeights(1), 20);
        EXPECT_EQ(f->Grid()->GetCells(1, 1)->Value.Value, 7);
        EXPECT_EQ(f->ZQEdtValue->Text(), "7");

        // A number cell drops the keys of no number.
        for (char32_t k : {U'a', U'7', U'/'}) {
            char32_t key = k;
            f->ZQEdtValue->OnKeyPress(f->ZQEdtValue, key);
            EXPECT_EQ(key, k == U'7' ? k : 0) << char(k);
        }

        // A default value only for colour kind "기준값", and only a number.
        Type(f->ZQEdtDefValue, "3");
        EXPECT_EQ(f->Grid()->GetCells(1, 1)->Value.DefValue, 0);
        Pick(f->ZQCbColorType, 1);
        Type(f->ZQEdtDefValue, "z");
        EXPECT_EQ(LastMessage(), "'z' is not a valid floating point value");
        EXPECT_EQ(f->Grid()->GetCells(1, 1)->Value.DefValue, 0);

        // Base cells: only for colour kind "기준셀"; no cell text, or a row that is no number.
        Values["InputQuery"] = "1,2";
        f->ZQEdtDefValueDblClick(nullptr);
        EXPECT_TRUE(Prompts.empty()) << "asked for another colour kind";
        Pick(f->ZQCbColorType, 3);
        for (const char* typed : {"x", "4,x", "1,2,3"}) {
            Values["InputQuery"] = typed;
            f->ZQEdtDefValueDblClick(nullptr);
            EXPECT_EQ(f->Grid()->GetCells(1, 1)->CellInfo.DefCol, -1) << typed;
        }
        EXPECT_EQ(LastMessage(), "'2,3' is not a valid floating point value");
        f->BtnOkClick(nullptr);
    });
    EXPECT_EQ(Grid->ColCount(), 5);
    EXPECT_EQ(Grid->GetCells(1, 1)->Value.Value, 7);

    // A form file whose cells overlap or leave the grid is refused; the grid keeps its cells.
    const std::string line = Grid->CellListText();   // the one changed cell, (1, 1)
    auto with = [&](int Col, int Row, bool Top, bool Left) {
        auto f = ZQBrevan2DataText::Split(line, '|');
        f[0] = std::to_string(Col), f[1] = std::to_string(Row);
        f[18] = Top ? "1" : "0", f[19] = Left ? "1" : "0";
        std::string t;
        for (const auto& x : f)
            t += (t.empty() ? "" : "|") + x;
        return t;
    };
    Grid->SetCellListText(with(1, 1, false, true));
    EXPECT_EQ(Grid->BlockOf(1, 1), Grid->GetCells(0, 1));
    const std::pair<std::string, std::string> wrong[] = {
        {with(0, 1, false, true), "The merged cells leave the grid"},
        {with(1, 1, false, true) + ";" + with(1, 2, true, true), "The merged cells overlap another merge"},
        {with(9, 9, false, false), "Cell settings '" + with(9, 9, false, false) + "' lie outside the grid"},
        {"1|1|x", "Cell settings '1|1|x' are not valid"},
    };
    for (const auto& [text, why] : wrong) {
        try {
            Grid->SetCellListText(text);
            ADD_FAILURE() << text;
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message, why);
        }
        EXPECT_TRUE(Grid->GetCells(1, 1)->MergeLeft) << text;
        EXPECT_FALSE(Grid->GetCells(1, 2)->MergeTop) << text;
        EXPECT_EQ(Grid->GetCells(1, 1)->Value.Value, 7) << text;
    }
}

TEST_F(LabelGridTest, ReopensWithThePanelHeightAndFieldListWidthItWasClosedWith)
{
    Edit([&](TfmZQLabelGridEditor* f) {
        f->SetBounds(60, 50, 800, 600);
        f->PnProperty->SetHeight(300);
        f->ZQLvField->SetWidth(220);
        f->BtnCancelClick(nullptr);
    });
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Dovantrix\\DesignHost\\Property Editors\\ZQLabelGrid Editor\\TfmZQLabelGridEditor", false));
    EXPECT_EQ(reg.ReadInteger("PnProperty"), 300);
    EXPECT_EQ(reg.ReadInteger("ZQLvField"), 220);
    Edit([&](TfmZQLabelGridEditor* f) {
        EXPECT_EQ(f->Left(), 60);
        EXPECT_EQ(f->Width(), 800);
        EXPECT_EQ(f->PnProperty->Height(), 300);
        EXPECT_EQ(f->ZQLvField->Width(), 220);
        EXPECT_LE(f->PnProperty->Top() + 300, f->BtnOk->Top());
        f->BtnCancelClick(nullptr);
    });
}

TEST_F(LabelGridTest, TheSplittersSizeThePanelAndTheFieldListAndTheNextEditorFindsThem)
{
    int panel = 0, list = 0;
    Edit([&](TfmZQLabelGridEditor* f) {
        panel = f->PnProperty->Height(), list = f->ZQLvField->Width();
        const int bottom = f->PnProperty->Top() + panel;
        // SplitProp 50 pixels up, SplitField 30 pixels to the left.
        SimulateMouse(f->SplitProp, smDown, mbLeft, {20, 1});
        SimulateMouse(f->SplitProp, smMove, mbLeft, {20, -49}, TShiftState() << ssLeft);
        SimulateMouse(f->SplitProp, smUp, mbLeft, {20, -49});
        SimulateMouse(f->SplitField, smDown, mbLeft, {1, 20});
        SimulateMouse(f->SplitField, smMove, mbLeft, {-29, 20}, TShiftState() << ssLeft);
        SimulateMouse(f->SplitField, smUp, mbLeft, {-29, 20});
        EXPECT_EQ(f->PnProperty->Height(), panel + 50);
        EXPECT_EQ(f->PnProperty->Top() + f->PnProperty->Height(), bottom) << "the panel grows upwards";
        EXPECT_EQ(f->SplitProp->Top() + f->SplitProp->Height(), f->PnProperty->Top());
        EXPECT_EQ(f->EditBox->Height(), f->SplitProp->Top());
        EXPECT_EQ(f->ZQLvField->Width(), list + 30);
        EXPECT_LE(f->SplitField->Left() + f->SplitField->Width(), f->PnGutter->Left());
        f->BtnCancelClick(nullptr);
    });
    Edit([&](TfmZQLabelGridEditor* f) {
        EXPECT_EQ(f->PnProperty->Height(), panel + 50);
        EXPECT_EQ(f->ZQLvField->Width(), list + 30);
        f->BtnCancelClick(nullptr);
    });
}

TEST_F(LabelGridTest, AGridWiderThanTheScreenGivesAWindowThatTheScreenHolds)
{
    Grid->SetColCount(40);
    Grid->SetRowCount(60);
    Grid->SetBounds(0, 0, Grid->ContentWidth(), Grid->ContentHeight());
    const TSize screen = ScreenSize();
    ASSERT_GT(Grid->Width(), screen.cx);
    Edit([&](TfmZQLabelGridEditor* f) {
        EXPECT_EQ(f->Width(), screen.cx);
        EXPECT_EQ(f->Height(), screen.cy);
        EXPECT_GT(f->PnProperty->Height(), 0);
        EXPECT_GE(f->BtnApply->Left() + f->BtnApply->Width(), screen.cx - 8) << "the buttons stay in sight";
        EXPECT_LE(f->BtnApply->Left() + f->BtnApply->Width(), screen.cx);
        f->BtnCancelClick(nullptr);
    });
}
