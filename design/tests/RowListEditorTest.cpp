// The row-list grid editor's tab strip, grid panel, font and base-cell input.
#include "design/tests/DesignFixture.h"

#include "controls/Zqcolorbutton.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "design/ZQBrevan2DataDcl/Zqgrideditors.h"
#include "platform/ComCtrls.h"
#include "platform/Graphics.h"
#include "platform/testing/InputSim.h"

using namespace DesignIntf;
using namespace designtest;

TEST_F(DesignTest, RowListEditorGridPanelFontAndBaseCellGoToTheComponentOnOk)
{
    auto* che = static_cast<TZQCheGrid*>(Designer->PlaceComponent("TZQCheGrid"));
    auto* real = static_cast<TZQReal*>(Designer->PlaceComponent("TZQReal"));
    real->SetBodySchema("CUR;DOUBLE;8;True;;\r\n");
    che->SetZQReal(real);
    const int modified = Designer->ModifiedCount();
    // The user's answers: a colour, a font, the typed base columns in turn.
    std::vector<std::string> typed = {"2 ", "", "9", "x"};
    std::vector<std::string> asked;
    TFont chosen;
    chosen.SetName("돋움");
    chosen.SetSize(12);
    chosen.SetStyle({fsBold});
    TDialogService::SetAnswer([&](const TDialogRequest& r) {
        Messages.push_back(r.Text);
        if (r.Kind == "ColorDialog")
            *r.Value = std::to_string(clMoneyGreen);
        else if (r.Kind == "FontDialog")
            *r.Value = FontText(&chosen);
        else if (r.Kind == "InputQuery") {
            asked.push_back(*r.Value);
            const std::string t = typed.front();
            typed.erase(typed.begin());
            if (!t.empty())
                *r.Value = t;   // else OK on the text as it stands
        }
        return int(mrOk);
    });
    User.At(30, [&] {
        auto* f = static_cast<TfmZQCheGridEditor*>(fmZQCheGridEditor);
        // Two empty rows were inserted to show the bindings.
        EXPECT_EQ(f->WorkCopy->RowCount(), che->RowCount() + 2);
        // A click on the second tab lists the real-time component's body fields.
        const TRect tab = f->ZQTabDataSet->TabRect(1);
        SimulateClick(f->ZQTabDataSet, {tab.Left + 4, tab.Top + 6});
        EXPECT_EQ(f->TabIndex(), 1);
        EXPECT_EQ(f->ZQLvField->Items()->Count(), 2);

        // Maximum row count: refused texts keep the last count.
        Type(f->ZQEdtMaxRowCount, "0");
        EXPECT_EQ(f->LastError(), "값의 범위가 올바르지 않습니다: 0");
        Type(f->ZQEdtMaxRowCount, "7x");
        EXPECT_EQ(f->LastError(), "'7x' is not a valid integer value");
        EXPECT_EQ(f->ZQEdtMaxRowCount->Text(), "100");
        Type(f->ZQEdtMaxRowCount, "3");
        EXPECT_EQ(f->Grid()->MaxRowCount(), 3);
        // Rows past the maximum cannot be selected.
        f->SelectCells(1, 3, 1, 3);
        EXPECT_EQ(f->SelectedColumn(), -1);
        // A new column count inserts the two rows again.
        const int rows = f->WorkCopy->RowCount();
        Type(f->ZQEdtColCount, "6");
        EXPECT_EQ(f->WorkCopy->RowCount(), rows + 2);

        f->ZQClBtnColor->Click();
        EXPECT_EQ(f->WorkCopy->Color(), clMoneyGreen);
        EXPECT_EQ(f->ZQClBtnColor->Caption(), ColorToString(clMoneyGreen));

        f->SelectCells(1, 1, 2, 1);
        f->ZQClBtnFont->Click();
        for (int c : {1, 2})
            EXPECT_EQ(f->Grid()->Column(c).Font, FontText(&chosen)) << c;
        EXPECT_EQ(f->ZQClBtnFont->Font()->Name(), "돋움") << "the button shows the column's font";

        // Base cell: only for the colour kind "기준셀"; "2 " is column 2; the kept text
        // then ends in ",0" and is no integer when taken again; 9 lies past the columns.
        f->ZQEdtDefValue->OnDblClick(f->ZQEdtDefValue);
        EXPECT_TRUE(asked.empty()) << "asked without the colour kind";
        Pick(f->ZQCbGroup, 1);
        Pick(f->ZQCbColorType, 3);
        f->ZQEdtDefValue->OnDblClick(f->ZQEdtDefValue);
        EXPECT_EQ(f->Grid()->Column(2).DefCol, 2);
        EXPECT_EQ(f->Grid()->Column(1).DefRow, 0);
        EXPECT_EQ(f->BaseCellText(), "2 ,0");
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(2 열)");
        for (int k = 0; k < 3; ++k)   // unchanged "2 ,0", then 9, then x: nothing changes
            f->ZQEdtDefValue->OnDblClick(f->ZQEdtDefValue);
        EXPECT_EQ(f->Grid()->Column(1).DefCol, 2);
        ASSERT_EQ(asked.size(), 4u);
        EXPECT_EQ(asked[0], "");
        EXPECT_EQ(asked[1], "2 ,0");
        EXPECT_EQ(Messages.back(), "기준 열을 입력하세요. [Col]          ");
        EXPECT_EQ(che->MaxRowCount(), 100) << "the component changed before OK";
        f->SaveScreenshot(Shot("TfmZQCheGridEditor-Grid"));
        f->BtnOkClick(nullptr);
    });
    Designer->EditorOf(che)->Edit();
    EXPECT_EQ(che->MaxRowCount(), 3);
    EXPECT_EQ(che->Color(), clMoneyGreen);
    EXPECT_EQ(che->ColCount(), 6);
    EXPECT_EQ(che->RowCount(), 5);
    EXPECT_EQ(che->Column(2).Font, FontText(&chosen));
    EXPECT_EQ(che->Column(1).DefCol, 2);
    EXPECT_EQ(Designer->ModifiedCount(), modified + 1);
    const std::string text = WriteFormText(Designer->Form());
    EXPECT_NE(text.find("MaxRowCount = 3"), std::string::npos) << text;
    EXPECT_EQ(RoundTrip(), text);
}
