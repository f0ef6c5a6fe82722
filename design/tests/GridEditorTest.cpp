// The grid editors and the order editor, opened from their verbs on placed grids.
#include "design/tests/DesignFixture.h"

#include "design/ZQBrevan2DataDcl/Ordereditorfrm.h"
#include "design/ZQBrevan2DataDcl/Zqgrideditors.h"
#include "design/ZQBrevan2DataDcl/_fmzqgrideditor.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "platform/Graphics.h"
#include "platform/Registry.h"

using namespace DesignIntf;
using namespace designtest;

namespace {
// Drives the grid editors the way a user would and checks what reaches the placed grid. Each test
// queues its steps with User.At before opening the editor, because the call that opens it returns
// only when the form has closed. The steps run inside that modal loop, reach the form through its
// global pointer and end by closing it with OK, Cancel or Escape. Afterwards the test looks at the
// grid, the designer's modified count and often the saved form text. This helper sets a box's text
// and calls its key handler with a carriage return, since the handler is what takes the value
// over.
void Enter(TEdit* e, const std::string& Text)
{
    e->SetText(Text);
    char32_t key = U'\r';
    e->OnKeyPress(e, key);
}
// Setting the index alone is not relied on to notify the editor, so the change handler is called
// as a user's pick would.
void Choose(TComboBox* c, int Index)
{
    c->SetItemIndex(Index);
    c->OnChange(c);
}
} // namespace

TEST_F(DesignTest, MergeGridEditorEditsItsCopyAndWritesItBackOnOkOnly)
{
    auto* grid = static_cast<TZQGrid*>(Designer->PlaceComponent("TZQGrid"));
    // Later checks compare with this starting count, so changes counted while placing the grid do
    // not matter.
    const int modified = Designer->ModifiedCount();
    auto ed = Designer->EditorOf(grid);

    // Cancel after edits: the component is untouched and the designer not told.
    User.At(30, [&] {
        ASSERT_NE(fmZQGridEditor, nullptr);
        auto* f = static_cast<TfmZQGridEditor*>(fmZQGridEditor);
        EXPECT_EQ(f->Caption(), "TZQGrid 편집기 - ZQGrid1");
        EXPECT_EQ(f->RegistryKey, "Software\\Dovantrix\\DesignHost\\Property Editors\\ZQLabelGrid Editor");
        Enter(f->ZQEdtColCount, "8");
        // The arguments are column, row, column, row; this selects the block of four cells at the
        // top left.
        f->SelectCells(0, 0, 1, 1);
        f->ZQClBtnMergeClick(f->ZQClBtnMerge);
        EXPECT_EQ(f->Grid()->Merges().size(), 1u);
        f->BtnCancelClick(f->BtnCancel);
    });
    // Opens the editor and returns once the queued step has pressed Cancel.
    ed->ExecuteVerb(0);
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_TRUE(grid->Merges().empty());
    EXPECT_EQ(Designer->ModifiedCount(), modified);
    // The global pointer must be null again after the form closes, as later steps use it to tell
    // whether the editor is open.
    EXPECT_EQ(fmZQGridEditor, nullptr);

    User.At(30, [&] {
        auto* f = static_cast<TfmZQGridEditor*>(fmZQGridEditor);
        EXPECT_EQ(f->WorkCopy->ColCount(), 5) << "the cancelled edits stayed";
        Enter(f->ZQEdtColCount, "7");
        Enter(f->ZQEdtRowCount, "6");
        // A merge in either corner order, then the bad ones: refused, the copy unchanged.
        f->SelectCells(3, 4, 2, 2);
        // The selection ran from column 3, row 4 back to column 2, row 2. It is stored with the
        // corners in order, as the merge 2, 2, 3, 4 checked below.
        f->ZQClBtnMergeClick(f->ZQClBtnMerge);
        // Cell 3, 3 already belongs to the merge over columns 2 to 3 and rows 2 to 4, so this one
        // must be refused.
        f->SelectCells(3, 3, 4, 3);
        f->ZQClBtnMergeClick(f->ZQClBtnMerge);
        EXPECT_EQ(f->LastError(), "The merged cells overlap another merge");
        // With seven columns the last index is 6, so column 7 lies outside the grid.
        f->SelectCells(6, 5, 7, 5);
        f->ZQClBtnMergeClick(f->ZQClBtnMerge);
        EXPECT_EQ(f->LastError(), "병합할 셀을 선택하세요.");
        // Zero is a number but out of range; the box must return to the 7 that is still in force.
        Enter(f->ZQEdtColCount, "0");
        EXPECT_EQ(f->LastError(), "값의 범위가 올바르지 않습니다: 0");
        EXPECT_EQ(f->ZQEdtColCount->Text(), "7");
        // This is no number at all, and the row count typed before must stay.
        Enter(f->ZQEdtRowCount, "x1");
        EXPECT_EQ(f->WorkCopy->RowCount(), 6);
        // The fixed rows set the rows while editing (the fixed rows and the query's row,
        // no real-time components here); a merge on the rows no longer shown stays.
        Enter(f->ZQEdtFixedRows, "2");
        // Two fixed rows and one row for the query make 3; with one fixed row the count below is
        // 2.
        EXPECT_EQ(f->WorkCopy->RowCount(), 3);
        Enter(f->ZQEdtFixedRows, "1");
        EXPECT_EQ(f->WorkCopy->RowCount(), 2);
        // The copy now shows rows 0 and 1 only, yet the merge reaching down to row 4 must not be
        // cut or dropped.
        EXPECT_EQ(f->Grid()->Merges(), (std::vector<TZQMerge>{{2, 2, 3, 4}}));
        // These 4 data rows and the 1 fixed row make up the 5 rows the grid has after OK.
        EXPECT_EQ(f->DataRowCount(), 4);
        f->SelectCells(0, 0, 1, 0);
        f->SaveScreenshot(Shot("TfmZQGridEditor"));
        // Unusual bounds, so that the width found in the registry and the left edge at the next
        // opening can only come from this session.
        f->SetBounds(100, 90, 760, 560);
        f->BtnOkClick(f->BtnOk);
    });
    ed->Edit();
    EXPECT_EQ(grid->ColCount(), 7);
    EXPECT_EQ(grid->RowCount(), 5) << "the typed row count lasts only while editing";
    EXPECT_EQ(grid->Merges(), (std::vector<TZQMerge>{{2, 2, 3, 4}}));
    // One OK counts as one change, however many values were edited.
    EXPECT_EQ(Designer->ModifiedCount(), modified + 1);
    EXPECT_GE(Messages.size(), 3u);

    // The window reopens where it was closed.
    TRegistry reg;
    // Passing false keeps OpenKey from creating the key, so this fails unless the editor has
    // written it.
    ASSERT_TRUE(reg.OpenKey("Software\\Dovantrix\\DesignHost\\Property Editors\\ZQLabelGrid Editor\\TfmZQGridEditor", false));
    EXPECT_EQ(reg.ReadInteger("Width"), 760);
    int left = 0;
    // This session only reads the position and cancels, so it leaves the grid as it is.
    User.At(30, [&] {
        left = fmZQGridEditor->Left();
        fmZQGridEditor->BtnCancelClick(nullptr);
    });
    ed->Edit();
    EXPECT_EQ(left, 100);

    // Escape asks first: No keeps the form open, Yes closes it without applying.
    User.At(30, [&] {
        // Leaves an unapplied edit behind: had it been written back, the grid would end with 2
        // columns instead of 7.
        Enter(fmZQGridEditor->ZQEdtColCount, "2");
        // The fixture answers message boxes from Yes, so the first Escape gets No and the later
        // step switches the answer.
        Yes = false;
        fmZQGridEditor->EscapePressed();
    });
    // Queued behind the step at 30, so it finds the form only if No has kept it open.
    User.At(80, [&] {
        ASSERT_NE(fmZQGridEditor, nullptr) << "closed on No";
        Yes = true;
        fmZQGridEditor->EscapePressed();
    });
    const auto asked = Messages.size();
    ed->Edit();
    EXPECT_EQ(grid->ColCount(), 7);
    // Exactly two questions, one for each Escape; the ASSERT also guards the read of the last
    // message.
    ASSERT_EQ(Messages.size(), asked + 2);
    EXPECT_EQ(Messages.back(), "이번에 변경된 내용은 사라집니다. 계속하시겠습니까?");

    // The saved form gives the same grid.
    const std::string text = WriteFormText(Designer->Form());
    EXPECT_NE(text.find("MergeList = \"2,2,3,4\""), std::string::npos) << text;
    // RoundTrip loads the saved form into a second designer and writes it again, so a property
    // lost in writing or reading would show as a difference.
    EXPECT_EQ(RoundTrip(), text);
}

TEST_F(DesignTest, RowListAndLabelGridEditorsEditTheirCopies)
{
    auto* che = static_cast<TZQCheGrid*>(Designer->PlaceComponent("TZQCheGrid"));
    auto* label = static_cast<TZQLabelGrid*>(Designer->PlaceComponent("TZQLabelGrid", 8, 140));
    const int modified = Designer->ModifiedCount();
    User.At(30, [&] {
        ASSERT_NE(fmZQCheGridEditor, nullptr);
        EXPECT_EQ(fmZQCheGridEditor->RegistryKey, "Software\\Dovantrix\\DesignHost\\Property Editors\\ZQLabelCheGrid Editor");
        auto* f = static_cast<TfmZQCheGridEditor*>(fmZQCheGridEditor);
        Enter(f->ZQEdtColCount, "3");
        Enter(f->ZQEdtMaxRowCount, "20");
        // Selects column 1 over rows 0 to 4, the five rows the grid is expected to have after OK.
        fmZQCheGridEditor->SelectCells(1, 0, 1, 4);
        fmZQCheGridEditor->BtnOkClick(nullptr);
    });
    Designer->EditorOf(che)->Edit();
    EXPECT_EQ(che->ColCount(), 3);
    EXPECT_EQ(che->MaxRowCount(), 20);
    EXPECT_EQ(che->RowCount(), 5) << "the editor's two binding rows went to the grid";

    User.At(30, [&] {
        ASSERT_NE(fmZQLabelGridEditor, nullptr);
        EXPECT_EQ(fmZQLabelGridEditor->Caption(), "TZQLabelGrid 편집기 - ZQLabelGrid1");
        Enter(fmZQLabelGridEditor->ZQEdtRowCount, "2");
        // The grid was just cut to 2 rows, so 3 fixed rows cannot fit and the copy keeps 1.
        Enter(fmZQLabelGridEditor->ZQEdtFixedRows, "3");
        EXPECT_EQ(fmZQLabelGridEditor->WorkCopy->FixedRows(), 1) << "more fixed rows than rows";
        // The grid is checked while the form is still open, which tells Apply apart from OK.
        fmZQLabelGridEditor->BtnApplyClick(nullptr);
        EXPECT_EQ(label->RowCount(), 2) << "Apply writes back at once";
        fmZQLabelGridEditor->BtnCancelClick(nullptr);
    });
    Designer->EditorOf(label)->ExecuteVerb(0);
    // Cancel drops only what came after Apply, so the applied row count stays.
    EXPECT_EQ(label->RowCount(), 2);
    // One change from OK on the first grid and one from Apply on the second; the Cancel adds none.
    EXPECT_EQ(Designer->ModifiedCount(), modified + 2);
    EXPECT_EQ(RoundTrip(), WriteFormText(Designer->Form()));
}

TEST_F(DesignTest, AGridOutOfDesignStateTakesNothingFromItsEditor)
{
    auto* che = static_cast<TZQCheGrid*>(Designer->PlaceComponent("TZQCheGrid"));
    // Taking the grid out of design state before the editor opens must carry over to the working
    // copy, which the first check in the step confirms.
    che->SetDesigning(false);
    const int modified = Designer->ModifiedCount();
    User.At(30, [&] {
        EXPECT_FALSE(fmZQCheGridEditor->WorkCopy->ComponentState().Contains(csDesigning));
        Enter(fmZQCheGridEditor->ZQEdtColCount, "2");
        fmZQCheGridEditor->BtnOkClick(nullptr);
    });
    // Called directly instead of through the designer's editor object, with the registry key and
    // the designer passed by hand.
    OpenCheGridEditor(che, Designer->GetBaseRegKey(), Designer.get());
    // The typed 2 was confirmed with OK, and still the grid keeps its 5 columns and the designer
    // is not told.
    EXPECT_EQ(che->ColCount(), 5);
    EXPECT_EQ(Designer->ModifiedCount(), modified);
}

TEST_F(DesignTest, RowListEditorSetsTheSelectedColumnsAndShowsTheStartColumn)
{
    auto* che = static_cast<TZQCheGrid*>(Designer->PlaceComponent("TZQCheGrid"));
    const int modified = Designer->ModifiedCount();
    auto ed = Designer->EditorOf(che);
    User.At(30, [&] {
        auto* f = static_cast<TfmZQCheGridEditor*>(fmZQCheGridEditor);
        // No column selected: the panel is off and a setter does nothing.
        EXPECT_FALSE(f->ZQCbGroup->Enabled());
        // A pick made by code reaches the handler even though the panel is disabled, so the
        // handler itself has to ignore it.
        Choose(f->ZQCbGroup, 1);
        EXPECT_EQ(f->Grid()->Column(0).CellType, 0);

        // A selection from column 4 back to column 2: the panel shows the start column,
        // the setters act on all three.
        f->SelectCells(4, 1, 2, 1);
        EXPECT_TRUE(f->ZQCbGroup->Enabled());
        // The caption names column 4, where the selection began, not the lowest column 2.
        EXPECT_EQ(f->PnSelect->Caption(), "선택 열 번호: 4");
        EXPECT_FALSE(f->ZQEdtFormat->Visible()) << "text has no format";
        // Changing the cell type also gives the column that type's starting format, checked for
        // columns 2 to 4; column 1 next to them must not change.
        Choose(f->ZQCbGroup, 1);
        for (int c = 2; c <= 4; ++c) {
            EXPECT_EQ(f->Grid()->Column(c).CellType, 1) << c;
            EXPECT_EQ(f->Grid()->Column(c).Format, "#,##0.00") << c;
        }
        EXPECT_EQ(f->Grid()->Column(1).CellType, 0);
        EXPECT_TRUE(f->ZQCbPreCalc->Visible() && f->ZQEdtDefValue->Visible() && f->ZQEdtFormat->Visible());
        EXPECT_EQ(f->ZQEdtFormat->Text(), "#,##0.00");
        // The date type replaces the number format and hides the settings that apply to numbers.
        Choose(f->ZQCbGroup, 2);
        EXPECT_EQ(f->Grid()->Column(3).Format, "yyyy-mm-dd");
        EXPECT_TRUE(f->ZQEdtFormat->Visible());
        EXPECT_FALSE(f->ZQCbPreCalc->Visible() || f->ZQCbSignType->Visible() || f->ZQCbColorType->Visible());
        // Back to the number type first, because the sign and colour boxes are hidden for dates.
        Choose(f->ZQCbGroup, 1);
        Enter(f->ZQEdtFormat, "#,##0");
        Enter(f->ZQEdtCaption, "현재가");
        Choose(f->ZQCbAlignment, 1);
        Choose(f->ZQCbSignType, 3);
        // A refused width leaves the column alone and puts the previous 64 back into the box.
        Enter(f->ZQEdtWidth, "8x");
        EXPECT_EQ(f->LastError(), "'8x' is not a valid integer value");
        EXPECT_EQ(f->ZQEdtWidth->Text(), "64");
        Enter(f->ZQEdtWidth, "80");
        // The base text follows the colour kind; only a base value can be typed.
        Choose(f->ZQCbColorType, 3);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(Column 없음)");
        EXPECT_TRUE(f->ZQEdtDefValue->ReadOnly());
        // The grid has no query here, so this colour kind shows the text for a broken link.
        Choose(f->ZQCbColorType, 2);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(ZQQuery 끊김)");
        Choose(f->ZQCbColorType, 1);
        EXPECT_FALSE(f->ZQEdtDefValue->ReadOnly());
        const TZQCheColInfo& c = f->Grid()->Column(2);
        EXPECT_EQ(c.Text, "현재가");
        EXPECT_EQ(c.Format, "#,##0");
        EXPECT_EQ(c.Alignment, 1);
        EXPECT_EQ(c.SignType, 3);
        EXPECT_EQ(c.Width, 80);
        // Columns 2 and 4 are the two ends of the selection; comparing them whole shows that each
        // setter reached both.
        EXPECT_EQ(f->Grid()->Column(4), c);
        EXPECT_EQ(che->Column(2), TZQCheColInfo{}) << "the component changed before OK";
        f->SaveScreenshot(Shot("TfmZQCheGridEditor"));
        f->BtnCancelClick(nullptr);
    });
    ed->Edit();
    EXPECT_EQ(che->Column(2), TZQCheColInfo{});
    EXPECT_EQ(Designer->ModifiedCount(), modified);

    User.At(30, [&] {
        auto* f = static_cast<TfmZQCheGridEditor*>(fmZQCheGridEditor);
        f->SelectCells(1, 0, 2, 0);
        // The caption holds '|', ';' and '%' so that the round trip at the end shows such
        // characters surviving in the saved column list.
        Enter(f->ZQEdtCaption, "a|b;c%");
        // No format is typed for this type, so the "hh:nn:ss" found after OK is the one the type
        // brings.
        Choose(f->ZQCbGroup, 3);
        f->BtnOkClick(nullptr);
    });
    ed->Edit();
    EXPECT_EQ(che->Column(2).Text, "a|b;c%");
    EXPECT_EQ(che->Column(1).Format, "hh:nn:ss");
    // Column 3 lies just outside the selection of columns 1 and 2 and must still equal a default
    // column.
    EXPECT_EQ(che->Column(3), TZQCheColInfo{});
    EXPECT_EQ(Designer->ModifiedCount(), modified + 1);
    const std::string text = WriteFormText(Designer->Form());
    EXPECT_NE(text.find("Columns = "), std::string::npos) << text;
    EXPECT_EQ(RoundTrip(), text);
}

TEST_F(DesignTest, RowListEditorBindsColumnsToTheBodyFieldsOfItsQueryAndRealTimeComponent)
{
    auto* che = static_cast<TZQCheGrid*>(Designer->PlaceComponent("TZQCheGrid"));
    auto* query = static_cast<TZQQuery*>(Designer->PlaceComponent("TZQQuery"));
    auto* real = static_cast<TZQReal*>(Designer->PlaceComponent("TZQReal"));
    // Each schema line is one field, so CODE has index 0 and PRICE index 1 in the query, and CUR
    // has index 0 in the real-time component.
    query->SetBodySchema("CODE;INT;4;True;;\r\nPRICE;DOUBLE;8;True;;\r\n");
    real->SetBodySchema("CUR;DOUBLE;8;True;;\r\n");
    // The query is linked before the editor opens, while the real-time component is left out on
    // purpose for the second tab.
    che->SetZQQuery(query);
    const int modified = Designer->ModifiedCount();
    auto ed = Designer->EditorOf(che);
    User.At(30, [&] {
        auto* f = static_cast<TfmZQCheGridEditor*>(fmZQCheGridEditor);
        // Tab 0 lists the query's body fields after "(없음)".
        ASSERT_EQ(f->ZQLvField->Items()->Count(), 3);
        EXPECT_EQ(f->ZQLvField->Items()->Strings(0), "(없음)");
        // Compares only the start of the entry, which must be the field name; what follows it is
        // left open.
        EXPECT_EQ(f->ZQLvField->Items()->Strings(2).rfind("PRICE", 0), 0u);
        // "(없음)" stands for no field: it has no title, nor has a row past the fields.
        EXPECT_EQ(f->ZQLvFieldInfoTip(0), "");
        // List row 1 is field 0, because the first row is taken by the entry for no field.
        EXPECT_EQ(f->ZQLvFieldInfoTip(1), query->BodySet()->FieldInfos()->GetFieldInfos(0)->Title());
        EXPECT_EQ(f->ZQLvFieldInfoTip(9), "");

        f->SelectCells(1, 1, 2, 1);
        // List item 2 stands for PRICE, so both selected columns must get field index 2 - 1 = 1.
        f->ZQLvField->SetItemIndex(2);
        f->BtnFieldClick(nullptr);
        EXPECT_EQ(f->Grid()->Column(1).FieldValue, 1);
        EXPECT_EQ(f->Grid()->Column(2).FieldValue, 1);
        // The base field shows in the base text of colour kind "기준필드".
        Choose(f->ZQCbGroup, 1);
        Choose(f->ZQCbColorType, 2);
        // The query is linked but no base field is chosen yet, so the box shows the text for a
        // missing link.
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(연결 끊김)");
        f->ZQLvField->SetItemIndex(1);
        // The active box decides where a double click puts the field. With the base box active it
        // sets FieldBase and leaves FieldValue at 1, as checked further down.
        f->SetActiveControl(f->ZQEdtDefValue);
        f->ZQLvFieldDblClick(nullptr);
        EXPECT_EQ(f->Grid()->Column(2).FieldBase, 0);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "[CODE]");

        // Tab 1: the real-time component is not linked in the copy yet.
        f->ZQTabDataSetChange(1);
        EXPECT_EQ(f->ZQLvField->Items()->Count(), 1);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(ZQReal 끊김)");
        // Links the component in the working copy only. The tab has to be shown again before the
        // list offers its field.
        f->Grid()->SetZQReal(real);
        f->ZQTabDataSetChange(1);
        f->ZQLvField->SetItemIndex(1);
        f->BtnFieldClick(nullptr);
        EXPECT_EQ(f->Grid()->Column(1).RealValue, 0);
        // Clearing the base gives -1, the index for no field, and leaves the value binding just
        // made in place.
        f->BtnBaseCancelClick(nullptr);
        EXPECT_EQ(f->Grid()->Column(1).RealBase, -1);
        // Narrowed to column 2, so the cancel must not touch column 1, whose real-time binding is
        // checked after OK.
        f->SelectCells(2, 1, 2, 1);
        f->BtnFieldCancelClick(nullptr);
        EXPECT_EQ(f->Grid()->Column(2).RealValue, -1);
        EXPECT_EQ(f->Grid()->Column(2).FieldValue, 1) << "the query binding stays";
        EXPECT_EQ(che->Column(1), TZQCheColInfo{});
        f->SaveScreenshot(Shot("TfmZQCheGridEditor-Fields"));
        f->BtnOkClick(nullptr);
    });
    ed->Edit();
    // OK carries over the link itself as well as the column bindings made through it.
    EXPECT_EQ(che->ZQReal(), real);
    EXPECT_EQ(che->Column(1).FieldValue, 1);
    EXPECT_EQ(che->Column(1).RealValue, 0);
    EXPECT_EQ(che->Column(2).FieldBase, 0);
    EXPECT_EQ(Designer->ModifiedCount(), modified + 1);
    const std::string text = WriteFormText(Designer->Form());
    // The link is saved as the component's name, which lets the second designer in the round trip
    // find its own copy.
    EXPECT_NE(text.find("ZQReal = ZQReal1"), std::string::npos) << text;
    EXPECT_EQ(RoundTrip(), text);
}
