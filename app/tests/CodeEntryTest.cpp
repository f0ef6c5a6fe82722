// The frame's code box against the stand-ins: a typed code or name opens a chart or
// retargets the top one, the chart limit, and the arrow keys stepping the code.
#include "MainFrameFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace mainframetest;

TEST(CodeEntry, TypedAndSteppedCodesReachTheTopChartUpToTheChartLimit)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    TZQJongmokComboBox* box = f.jcbJongmok;
    ASSERT_EQ(f.CountCharts(), 0);

    // A stock code typed with no chart open opens a chart of it.
    box->JongmokEdit()->SetText("005930");
    ASSERT_EQ(f.CountCharts(), 1);
    TScene* top = f.TopChart();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->BCode, 10000001);
    EXPECT_TRUE(fs::exists(fs::path(f.Global->UserPath()) / "History.dat"));

    // A name's beginning and Enter retarget the same chart.
    box->JongmokEdit()->SetText("다라");
    uint16_t enter = VK_RETURN;
    box->JongmokEdit()->OnKeyUp(box->JongmokEdit(), enter, TShiftState());
    EXPECT_EQ(f.CountCharts(), 1);
    EXPECT_EQ(f.TopChart(), top);
    EXPECT_EQ(top->BCode, 10000002);

    // The arrow keys step the top chart through the stock list, wrapping at its end.
    int before = top->BCode;
    uint16_t down = VK_DOWN;
    box->JongmokEdit()->OnKeyUp(box->JongmokEdit(), down, TShiftState());
    EXPECT_EQ(down, 0);
    EXPECT_NE(top->BCode, before);
    EXPECT_EQ(f.CountCharts(), 1);
    uint16_t up = VK_UP;
    box->JongmokEdit()->OnKeyUp(box->JongmokEdit(), up, TShiftState());
    EXPECT_EQ(top->BCode, before);

    // A futures month label opens that month's contract in the top chart; a screen's
    // inter-data steps it to the next contract.
    box->JongmokEdit()->SetText("103");
    enter = VK_RETURN;
    box->JongmokEdit()->OnKeyUp(box->JongmokEdit(), enter, TShiftState());
    EXPECT_EQ(top->BCode, 41603000);
    f.Manager->InterData(top, 30042, 0, 0, nullptr, nullptr);
    EXPECT_EQ(top->BCode, 41606000);
    EXPECT_EQ(f.CountCharts(), 1);

    // Nine charts are the limit: the tenth is refused with the message.
    while (f.CountCharts() < 9)
        ASSERT_NE(f.OpenChartByCode(0, true), nullptr);
    TDialogService::ClearRequests();
    EXPECT_EQ(f.OpenChartByCode(10000001, true), nullptr);
    f.DispatchCommand(101001); // the menu's new chart
    EXPECT_EQ(f.CountCharts(), 9);
    EXPECT_EQ(run.dialogs.Texts(), (std::vector<std::string>(2, "복수차트는 9개까지 사용하실 수 있습니다.")));

    // The number pad's + zooms the top chart, with Ctrl every chart.
    auto zoomed = [&](const std::string& line) {
        int n = 0;
        for (int i = 0; i < f.Global->SceneList->GetCount(); ++i) {
            TCustomForm* form = f.Global->SceneList->GetScenes(i)->ParentForm();
            auto* list = dynamic_cast<TListBox*>(form ? form->FindComponent("Received") : nullptr);
            for (int k = 0; list && k < list->Items()->Count(); ++k)
                n += list->Items()->Strings(k) == line;
        }
        return n;
    };
    uint16_t plus = 0x6B;
    box->JongmokEdit()->OnKeyDown(box->JongmokEdit(), plus, TShiftState());
    EXPECT_EQ(zoomed("제어 20040 0"), 1);
    box->JongmokEdit()->OnKeyDown(box->JongmokEdit(), plus, TShiftState() << ssCtrl);
    EXPECT_EQ(zoomed("제어 20040 0"), 10);
}

} // namespace
