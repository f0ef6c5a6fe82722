// The order grid's layout editor, opened from its verb on a placed grid.
#include "design/tests/DesignFixture.h"

#include "design/ZQBrevan2DataDcl/Ordereditorfrm.h"
#include "platform/Graphics.h"
#include "platform/testing/InputSim.h"

using namespace DesignIntf;
using namespace designtest;

namespace {

TPoint Mid(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

TColor PixelAt(TfrmOrderEditor* f, int X, int Y) { return f->imgLayOut->Picture()->Canvas()->Pixel(X, Y); }

// Every page of the three page controls, shown and saved as a picture.
void ShootPages(TfrmOrderEditor* f)
{
    struct TPage {
        int Main;
        TPageControl* Sub;
    };
    for (auto [main, sub] : {TPage{0, f->pcGrid}, TPage{1, f->pcColumn}, TPage{2, f->pcZone}}) {
        f->pcMain->SetActivePageIndex(main);
        for (int i = 0; i < sub->PageCount(); ++i) {
            sub->SetActivePageIndex(i);
            std::string name = sub->Pages(i)->Caption();
            name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
            f->SaveScreenshot(Shot("TfrmOrderEditor-" + name));
        }
        sub->SetActivePageIndex(0);
    }
    f->pcMain->SetActivePageIndex(0);
}

} // namespace

TEST_F(DesignTest, OrderEditorWritesSettingsAndColumnsBackOnOkAndTellsTheDesigner)
{
    auto* grid = static_cast<TZQOrderGrid*>(Designer->PlaceComponent("TZQOrderGrid"));
    EXPECT_EQ(grid->ColPairCount(), 1);
    const int modified = Designer->ModifiedCount();
    TDialogService::SetAnswer([&](const TDialogRequest& r) {
        if (r.Kind == "ColorDialog")
            *r.Value = std::to_string(clLime);   // the colour chosen in the colour dialog
        return int(mrOk);
    });
    User.At(30, [&] {
        TfrmOrderEditor* f = frmOrderEditor;
        ASSERT_NE(f, nullptr);
        // The grid's one pair: three columns, the pivot in the middle.
        EXPECT_EQ(f->Pole->GetCount(), 3);
        EXPECT_EQ(f->Pole->PivotIndex, 1);
        EXPECT_EQ(f->edtColPairCount->Text(), "1");
        EXPECT_EQ(f->Net->GetCount(), 5) << "the preview always holds five rows";

        // Grid-wide fields: a foot count above the pairs is held to them; the spin
        // fields hold their ranges.
        f->edtColPairCount->SetText("2");
        f->edtFootCount->SetText("4");
        f->edtHeadHeight->SetText("30");
        f->edtMargin->SetText("0");
        f->edtFootText->SetText("잔량");
        f->edtHeadLineColor->Click();
        EXPECT_EQ(f->edtHeadLineColor->Value(), clLime);
        EXPECT_EQ(f->edtHeadLineColor->Caption(), "clLime");
        f->Current.Font.Size->SetText("14");
        f->btnApplyGridClick(f->btnApplyGrid);
        EXPECT_EQ(f->edtFootCount->Text(), "2");
        EXPECT_EQ(f->GridInfo->FootCount, 2);
        EXPECT_EQ(f->GridInfo->Margin, 1);
        EXPECT_EQ(f->edtMargin->Text(), "1") << "the field shows the value it holds";
        EXPECT_EQ(f->Pole->GetCount(), 5);
        EXPECT_EQ(f->Pole->GetFirst()->HeadRect.Height(), 30);
        EXPECT_EQ(f->GridInfo->Current.Font.Size, 14);
        for (auto [typed, held] : {std::pair{"0", "1"}, {"9", "5"}, {"x", "5"}}) {
            f->edtColPairCount->SetText(typed);
            EXPECT_EQ(f->edtColPairCount->Value(), std::stoi(held)) << typed;
        }
        f->edtColPairCount->SetValue(2);

        // A head press selects its column: its fields load; the column page stores them.
        const TRect head0 = f->Pole->GetPoles(0)->HeadRect;
        SimulateMouse(f->imgLayOut, smDown, mbLeft, Mid(head0));
        SimulateMouse(f->imgLayOut, smUp, mbLeft, Mid(head0));
        EXPECT_EQ(f->GridInfo->SelectedCol, 0);
        EXPECT_EQ(f->GridInfo->SelectedRow, -1);
        f->edtWidth->SetText("55");
        f->Head.Text->SetText("매도");
        f->Head.Style->SetItemIndex(psButton);
        f->btnApplyPoleClick(f->btnApplyPole);
        EXPECT_EQ(f->Pole->GetPoles(0)->Width, 55);
        ShootPages(f);
        f->btnOK->Click();
    });
    Designer->EditorOf(grid)->ExecuteVerb(0);
    EXPECT_EQ(frmOrderEditor, nullptr);
    EXPECT_EQ(grid->ColPairCount(), 2);
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->Poles()->GetPoles(0)->Width, 55);
    EXPECT_EQ(grid->Poles()->GetPoles(0)->Head.Text, "매도");
    EXPECT_EQ(grid->GridInfo()->HeadLineColor, clLime);
    EXPECT_EQ(grid->GridInfo()->FootText, "잔량");
    EXPECT_EQ(grid->GridInfo()->HeadHeight, 30);
    EXPECT_EQ(Designer->ModifiedCount(), modified + 1) << "the designer was not told";

    // The saved form gives the same grid.
    const std::string text = WriteFormText(Designer->Form());
    EXPECT_NE(text.find("잔량"), std::string::npos) << text;
    EXPECT_EQ(RoundTrip(), text);
}

TEST_F(DesignTest, OrderEditorCancelLeavesTheGridUntouchedAfterTheApplyButtons)
{
    auto* grid = static_cast<TZQOrderGrid*>(Designer->PlaceComponent("TZQOrderGrid"));
    const std::string info = grid->InfoText(), poles = grid->PoleText();
    const int modified = Designer->ModifiedCount();
    User.At(30, [&] {
        TfrmOrderEditor* f = frmOrderEditor;
        f->edtColPairCount->SetValue(4);
        f->edtBodyHeight->SetValue(40);
        f->btnApplyGridClick(nullptr);
        f->GridInfo->SelectedCol = 1;
        f->edtWidth->SetValue(200);
        f->btnApplyPoleClick(nullptr);
        f->Sell.StartColumn->SetValue(3);
        f->btnApplyZoneClick(nullptr);
        EXPECT_EQ(f->SellZone->StartColumn, 3);
        f->btnCancel->Click();
    });
    EXPECT_EQ(TfrmOrderEditor::Execute(grid, Designer.get()), mrCancel);
    EXPECT_EQ(grid->InfoText(), info);
    EXPECT_EQ(grid->PoleText(), poles);
    EXPECT_EQ(Designer->ModifiedCount(), modified);
}

TEST_F(DesignTest, OrderEditorPreviewLaysOutDrawsMarkersAndAnswersTheMouse)
{
    auto* grid = static_cast<TZQOrderGrid*>(Designer->PlaceComponent("TZQOrderGrid"));
    User.At(30, [&] {
        TfrmOrderEditor* f = frmOrderEditor;
        TGridInfo& g = *f->GridInfo;
        f->edtColPairCount->SetValue(3);
        f->btnApplyGridClick(nullptr);
        // A pivot column 100 wide with its sub head: the main part is 70 pixels.
        f->GridInfo->SelectedCol = f->Pole->PivotIndex;
        f->LoadColumnFields(f->Pole->PivotIndex);
        f->edtWidth->SetValue(100);
        f->chkShowHeadSub->SetChecked(true);
        f->chkShowTailSub->SetChecked(true);
        f->TailSub.Style->SetItemIndex(psFlat);
        f->btnApplyPoleClick(nullptr);
        const TPoleItem* pivot = f->Pole->GetPivot();
        EXPECT_EQ(pivot->HeadMainRect.Width(), 70);
        EXPECT_EQ(pivot->HeadSubRect.Right, pivot->HeadRect.Right);
        EXPECT_EQ(f->imgLayOut->Picture()->Width(), f->Pole->HeadRect.Right + 1);

        // The profit-taking bar reaches the top of row 0's pivot cell and the stop-loss
        // bar the bottom of row 4's (not half of those heights).
        f->btnApplyGridClick(nullptr);
        const int x0 = f->PivotCell(2).Left + g.AveragePriceDiameter / 2 + g.Margin - 1;
        EXPECT_EQ(PixelAt(f, x0, f->PivotCell(0).Top + 1), g.ProfitTakingColor);
        EXPECT_EQ(PixelAt(f, x0, f->PivotCell(4).Bottom - 1), g.StopLossColor);
        EXPECT_EQ(PixelAt(f, x0, f->PivotCell(2).Top + g.BodyHeight / 2), g.AveragePriceColor);

        // The mouse over a body cell highlights it with its column's cursor colour; the
        // pivot column and the same cell change nothing; the next cell restores the last.
        TNet* cell = f->Net->GetNets(1)->GetNets(0);
        SimulateMouse(f->imgLayOut, smMove, mbLeft, Mid(cell->Rect));
        EXPECT_EQ(f->Net->Highlighted, cell);
        EXPECT_EQ(g.HighlightedCol, 0);
        EXPECT_EQ(g.HighlightedRow, 1);
        const TColor cursor = f->Pole->GetFirst()->Cursor.Color;
        EXPECT_EQ(PixelAt(f, cell->Rect.Left, cell->Rect.Top + 5), cursor);
        SimulateMouse(f->imgLayOut, smMove, mbLeft, Mid(f->Net->GetNets(1)->GetPivot()->Rect));
        EXPECT_EQ(f->Net->Highlighted, cell) << "the pivot column took the highlight";
        TNet* next = f->Net->GetNets(1)->GetNets(1);
        SimulateMouse(f->imgLayOut, smMove, mbLeft, Mid(next->Rect));
        EXPECT_EQ(f->Net->Highlighted, next);
        EXPECT_NE(PixelAt(f, cell->Rect.Left, cell->Rect.Top + 5), cursor) << "the last cell kept its frame";
        f->SaveScreenshot(Shot("TfrmOrderEditor"));

        // A press on the pivot's main head part draws it down until the release; a tail
        // press selects the row below the body rows.
        TPoleItem* p = f->Pole->GetPivot();
        SimulateMouse(f->imgLayOut, smDown, mbLeft, Mid(p->HeadMainRect));
        EXPECT_EQ(p->HeadUp, 0);
        EXPECT_EQ(p->HeadSubUp, 1);
        EXPECT_TRUE(g.Pressed);
        EXPECT_EQ(f->edtWidth->Text(), "100");
        SimulateMouse(f->imgLayOut, smUp, mbLeft, Mid(p->HeadMainRect));
        EXPECT_EQ(p->HeadUp, 1);
        EXPECT_FALSE(g.Pressed);
        SimulateMouse(f->imgLayOut, smDown, mbLeft, Mid(p->TailSubRect));
        EXPECT_EQ(p->TailSubUp, 0);
        EXPECT_EQ(g.SelectedRow, g.RowCount + 1);
        SimulateMouse(f->imgLayOut, smUp, mbLeft, Mid(p->TailSubRect));
        EXPECT_EQ(p->TailSubUp, 1);
        // A press on a body cell selects it; "컬럼 설정" then stores that column.
        SimulateMouse(f->imgLayOut, smDown, mbLeft, Mid(f->Net->GetNets(3)->GetLast()->Rect));
        EXPECT_EQ(g.SelectedCol, f->Pole->GetCount() - 1);
        EXPECT_EQ(g.SelectedRow, 3);
        f->btnCancel->Click();
    });
    Designer->EditorOf(grid)->Edit();   // a double-click opens the editor as the verb does
}

TEST_F(DesignTest, OrderGridSettingsThatAreNotSoundAreRefusedWhenAFormIsRead)
{
    auto* grid = static_cast<TZQOrderGrid*>(Designer->PlaceComponent("TZQOrderGrid"));
    const std::string info = grid->InfoText();
    struct TCase {
        std::string Info, Poles, Message;
    };
    std::string sixPairs = info;
    sixPairs.replace(0, 1, "6");
    // A head height far past its field's range (the seventh field).
    std::string tall = info;
    std::size_t at = 0;
    for (int i = 0; i < 6; ++i)
        at = tall.find('|', at) + 1;
    tall.replace(at, tall.find('|', at) - at, "200000000");
    const TCase cases[] = {
        {"1|2|3", "", "Order grid settings are not valid"},
        {sixPairs, "", "Order grid settings are not valid"},
        {tall, "", "Order grid settings are not valid"},
        {info, grid->PoleText() + ";" + grid->PoleText(), "Order grid columns are not valid: 6 for 1 pairs"},
        {info, "x", "Order grid columns are not valid"},
    };
    for (const auto& c : cases) {
        try {
            grid->SetInfoText(c.Info);
            grid->SetPoleText(c.Poles.empty() ? grid->PoleText() : c.Poles);
            ADD_FAILURE() << "accepted " << c.Info << " / " << c.Poles;
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message, c.Message);
        }
        EXPECT_EQ(grid->InfoText(), info) << "a refused text changed the grid";
    }
}
