// The grid editors and the order editor, opened from their verbs on placed grids.
#include "design/tests/DesignFixture.h"

#include "design/ZQBrevan2DataDcl/Ordereditorfrm.h"
#include "design/ZQBrevan2DataDcl/Zqgrideditors.h"
#include "platform/Graphics.h"
#include "platform/Registry.h"

using namespace DesignIntf;
using namespace designtest;

namespace {
void Enter(TEdit* e, const std::string& Text)
{
    e->SetText(Text);
    char32_t key = U'\r';
    e->OnKeyPress(e, key);
}
} // namespace

TEST_F(DesignTest, MergeGridEditorEditsItsCopyAndWritesItBackOnOkOnly)
{
    auto* grid = static_cast<TZQGrid*>(Designer->PlaceComponent("TZQGrid"));
    const int modified = Designer->ModifiedCount();
    auto ed = Designer->EditorOf(grid);

    // Cancel after edits: the component is untouched and the designer not told.
    User.At(30, [&] {
        ASSERT_NE(fmZQGridEditor, nullptr);
        auto* f = static_cast<TfmZQGridEditor*>(fmZQGridEditor);
        EXPECT_EQ(f->Caption(), "TZQGrid 편집기 - ZQGrid1");
        EXPECT_EQ(f->RegistryKey, "Software\\Dovantrix\\DesignHost\\Property Editors\\ZQLabelGrid Editor");
        Enter(f->ZQEdtColCount, "8");
        f->SelectCells(0, 1, 1, 2);
        f->ZQClBtnMergeClick(f->ZQClBtnMerge);
        EXPECT_EQ(f->Grid()->Merges().size(), 1u);
        f->BtnCancelClick(f->BtnCancel);
    });
    ed->ExecuteVerb(0);
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_TRUE(grid->Merges().empty());
    EXPECT_EQ(Designer->ModifiedCount(), modified);
    EXPECT_EQ(fmZQGridEditor, nullptr);

    User.At(30, [&] {
        auto* f = static_cast<TfmZQGridEditor*>(fmZQGridEditor);
        EXPECT_EQ(f->WorkCopy->ColCount(), 5) << "the cancelled edits stayed";
        Enter(f->ZQEdtColCount, "7");
        Enter(f->ZQEdtRowCount, "6");
        // A merge in either corner order, then the bad ones: refused, the copy unchanged.
        f->SelectCells(3, 4, 2, 2);
        f->ZQClBtnMergeClick(f->ZQClBtnMerge);
        f->SelectCells(3, 3, 4, 3);
        f->ZQClBtnMergeClick(f->ZQClBtnMerge);
        EXPECT_EQ(f->LastError(), "The merged cells overlap another merge");
        f->SelectCells(6, 5, 7, 5);
        f->ZQClBtnMergeClick(f->ZQClBtnMerge);
        EXPECT_EQ(f->LastError(), "병합할 셀을 선택하세요.");
        Enter(f->ZQEdtColCount, "0");
        EXPECT_EQ(f->LastError(), "값의 범위가 올바르지 않습니다: 0");
        EXPECT_EQ(f->ZQEdtColCount->Text(), "7");
        Enter(f->ZQEdtRowCount, "x1");
        EXPECT_EQ(f->WorkCopy->RowCount(), 6);
        // More fixed rows keep the data rows: the row count grows with them, and back.
        Enter(f->ZQEdtFixedRows, "2");
        EXPECT_EQ(f->WorkCopy->RowCount(), 7);
        Enter(f->ZQEdtFixedRows, "1");
        EXPECT_EQ(f->WorkCopy->RowCount(), 6);
        EXPECT_EQ(f->Grid()->Merges(), (std::vector<TZQMerge>{{2, 2, 3, 4}}));
        f->SelectCells(0, 0, 1, 0);
        f->SaveScreenshot(Shot("TfmZQGridEditor"));
        f->SetBounds(100, 90, 760, 560);
        f->BtnOkClick(f->BtnOk);
    });
    ed->Edit();
    EXPECT_EQ(grid->ColCount(), 7);
    EXPECT_EQ(grid->RowCount(), 6);
    EXPECT_EQ(grid->Merges(), (std::vector<TZQMerge>{{2, 2, 3, 4}}));
    EXPECT_EQ(Designer->ModifiedCount(), modified + 1);
    EXPECT_GE(Messages.size(), 3u);

    // The window reopens where it was closed.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Dovantrix\\DesignHost\\Property Editors\\ZQLabelGrid Editor\\TfmZQGridEditor", false));
    EXPECT_EQ(reg.ReadInteger("Width"), 760);
    int left = 0;
    User.At(30, [&] {
        left = fmZQGridEditor->Left();
        fmZQGridEditor->BtnCancelClick(nullptr);
    });
    ed->Edit();
    EXPECT_EQ(left, 100);

    // Escape asks first: No keeps the form open, Yes closes it without applying.
    User.At(30, [&] {
        Enter(fmZQGridEditor->ZQEdtColCount, "2");
        Yes = false;
        fmZQGridEditor->EscapePressed();
    });
    User.At(80, [&] {
        ASSERT_NE(fmZQGridEditor, nullptr) << "closed on No";
        Yes = true;
        fmZQGridEditor->EscapePressed();
    });
    const auto asked = Messages.size();
    ed->Edit();
    EXPECT_EQ(grid->ColCount(), 7);
    ASSERT_EQ(Messages.size(), asked + 2);
    EXPECT_EQ(Messages.back(), "이번에 변경된 내용은 사라집니다. 계속하시겠습니까?");

    // The saved form gives the same grid.
    const std::string text = WriteFormText(Designer->Form());
    EXPECT_NE(text.find("MergeList = \"2,2,3,4\""), std::string::npos) << text;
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
        Enter(fmZQCheGridEditor->ZQEdtColCount, "3");
        Enter(fmZQCheGridEditor->ZQEdtFixedRows, "2");
        fmZQCheGridEditor->SelectCells(1, 0, 1, 4);
        fmZQCheGridEditor->SaveScreenshot(Shot("TfmZQCheGridEditor"));
        fmZQCheGridEditor->BtnOkClick(nullptr);
    });
    Designer->EditorOf(che)->Edit();
    EXPECT_EQ(che->ColCount(), 3);
    EXPECT_EQ(che->FixedRows(), 2);

    User.At(30, [&] {
        ASSERT_NE(fmZQLabelGridEditor, nullptr);
        EXPECT_EQ(fmZQLabelGridEditor->Caption(), "TZQLabelGrid 편집기 - ZQLabelGrid1");
        Enter(fmZQLabelGridEditor->ZQEdtRowCount, "2");
        Enter(fmZQLabelGridEditor->ZQEdtFixedRows, "3");
        EXPECT_EQ(fmZQLabelGridEditor->WorkCopy->FixedRows(), 1) << "more fixed rows than rows";
        fmZQLabelGridEditor->SaveScreenshot(Shot("TfmZQLabelGridEditor"));
        fmZQLabelGridEditor->BtnApplyClick(nullptr);
        EXPECT_EQ(label->RowCount(), 2) << "Apply writes back at once";
        fmZQLabelGridEditor->BtnCancelClick(nullptr);
    });
    Designer->EditorOf(label)->ExecuteVerb(0);
    EXPECT_EQ(label->RowCount(), 2);
    EXPECT_EQ(Designer->ModifiedCount(), modified + 2);
    EXPECT_EQ(RoundTrip(), WriteFormText(Designer->Form()));
}

TEST_F(DesignTest, OrderEditorSetsTheColumnPairsOnOkAndHoldsTheFieldToItsRange)
{
    auto* grid = static_cast<TZQOrderGrid*>(Designer->PlaceComponent("TZQOrderGrid"));
    EXPECT_EQ(grid->ColPairCount(), 1);
    const int modified = Designer->ModifiedCount();
    auto ed = Designer->EditorOf(grid);
    User.At(30, [&] {
        ASSERT_NE(frmOrderEditor, nullptr);
        frmOrderEditor->edtColPairCount->SetText("3");
        frmOrderEditor->btnApplyGridClick(nullptr);
        EXPECT_EQ(frmOrderEditor->ColPairCount(), 3);
        frmOrderEditor->btnCancel->Click();
    });
    ed->Edit();
    EXPECT_EQ(grid->ColCount(), 3) << "cancel after apply changed the grid";
    EXPECT_EQ(Designer->ModifiedCount(), modified);

    User.At(30, [&] {
        // The field holds its range: 1 to 5 pairs; a text that is no number keeps the count.
        for (auto [typed, held] : {std::pair{"0", "1"}, {"9", "5"}, {"x", "5"}}) {
            frmOrderEditor->edtColPairCount->SetText(typed);
            frmOrderEditor->btnApplyGridClick(nullptr);
            EXPECT_EQ(frmOrderEditor->edtColPairCount->Text(), held) << typed;
        }
        // The profit-taking bar reaches the top of row 0 and the stop-loss bar the bottom
        // of row 4 (not half of those heights).
        TBitmap bmp;
        frmOrderEditor->Preview->PaintTo(&bmp);
        const TOrderPreview* p = frmOrderEditor->Preview;
        const int x0 = p->PivotCell(2).Left + p->MarkerDiameter / 2 + 1;
        EXPECT_EQ(bmp.Canvas()->Pixel(x0, p->PivotCell(0).Top + 3), clRed);
        EXPECT_EQ(bmp.Canvas()->Pixel(x0, p->PivotCell(4).Bottom - 4), clBlue);
        frmOrderEditor->edtColPairCount->SetText("5");
        frmOrderEditor->btnApplyGridClick(nullptr);
        frmOrderEditor->SaveScreenshot(Shot("TfrmOrderEditor"));
        frmOrderEditor->btnOKClick(nullptr);
    });
    ed->ExecuteVerb(0);
    EXPECT_EQ(grid->ColCount(), 11);
    EXPECT_EQ(grid->ColPairCount(), 5);
    EXPECT_EQ(Designer->ModifiedCount(), modified + 1);
    EXPECT_EQ(RoundTrip(), WriteFormText(Designer->Form()));
}

TEST_F(DesignTest, AGridOutOfDesignStateTakesNothingFromItsEditor)
{
    auto* che = static_cast<TZQCheGrid*>(Designer->PlaceComponent("TZQCheGrid"));
    che->SetDesigning(false);
    const int modified = Designer->ModifiedCount();
    User.At(30, [&] {
        EXPECT_FALSE(fmZQCheGridEditor->WorkCopy->ComponentState().Contains(csDesigning));
        Enter(fmZQCheGridEditor->ZQEdtColCount, "2");
        fmZQCheGridEditor->BtnOkClick(nullptr);
    });
    OpenCheGridEditor(che, Designer->GetBaseRegKey(), Designer.get());
    EXPECT_EQ(che->ColCount(), 5);
    EXPECT_EQ(Designer->ModifiedCount(), modified);
}
