// The frame's own chrome against the stand-ins: edges and cursors, resizing and moving by
// the mouse within the minimum size, maximise and restore, the menu panel's companion
// requests, the lock and the interface timer, the price bar from a chart's report, short
// charts, the stock memos and the side bar.
#include "MainFrameFixture.h"
#include "platform/testing/Screenshots.h"

#include <gtest/gtest.h>

#include "app/Framemarket.h"
#include "controls/Zqlabel.h"
#include "controls/Zqtickercontrol.h"
#include "core/Zqglobal/Manager.h"
#include "platform/ExtCtrls.h"
#include "platform/ToolPack.h"
#include "platform/WindowMoveSize.h"

#include <cmath>
#include <limits>

namespace {

using namespace mainframetest;

fs::path ShotDir()
{
    return ScreenshotFolder();
}

// A mouse event on a control at a point of the screen.
void MouseAt(TControl* c, TSimMouse what, TPoint screen)
{
    TWinControl* w = dynamic_cast<TWinControl*>(c) ? static_cast<TWinControl*>(c) : c->Parent();
    TPoint local = w->ScreenToClient(screen);
    if (w != c)
        local = {local.X - c->Left(), local.Y - c->Top()};
    SimulateMouse(c, what, mbLeft, local);
}

TEST(Chrome, EdgesGiveTheirResizeDirectionAndCursor)
{
    using F = TfrmAMain;
    struct Case {
        F::TChromeArea area;
        int x, y;
        int direction;
        TCursor cursor;
    } cases[] = {
        // The frame's margins (800 x 600).
        {F::caFrame, 3, 595, WMSZ_BOTTOMLEFT, crSizeNESW}, // 3 px from the left, 5 above the bottom
        {F::caFrame, 795, 595, WMSZ_BOTTOMRIGHT, crSizeNWSE},
        {F::caFrame, 5, 300, WMSZ_LEFT, crSizeWE},
        {F::caFrame, 6, 300, 0, crDefault},
        {F::caFrame, 790, 300, WMSZ_RIGHT, crSizeWE},
        {F::caFrame, 789, 300, 0, crDefault},
        {F::caFrame, 400, 595, WMSZ_BOTTOM, crSizeNS},
        {F::caFrame, 400, 594, 0, crDefault},
        {F::caFrame, 8, 595, WMSZ_BOTTOMLEFT, crSizeNS}, // a corner by the press, the bottom by the cursor
        // The ticker bar takes the right edge at W - 6.
        {F::caTicker, 790, 300, 0, crDefault},
        {F::caTicker, 795, 300, WMSZ_RIGHT, crSizeWE},
        {F::caRightDock, 400, 10, WMSZ_RIGHT, crSizeWE},
        // The title panel (800 x 39).
        {F::caTitle, 9, 9, WMSZ_TOPLEFT, crSizeNWSE},
        {F::caTitle, 4, 30, WMSZ_LEFT, crSizeWE},
        {F::caTitle, 796, 4, WMSZ_TOPRIGHT, crSizeNESW},
        {F::caTitle, 400, 4, WMSZ_TOP, crSizeNS},
        {F::caTitle, 400, 20, 0, crDefault},
    };
    for (const Case& c : cases) {
        int h = c.area == F::caTitle ? 39 : 600;
        EXPECT_EQ(F::ChromeSizeDirection(c.area, c.x, c.y, 800, h), c.direction) << c.area << " " << c.x << "," << c.y;
        EXPECT_EQ(F::ChromeCursor(c.area, c.x, c.y, 800, h), c.cursor) << c.area << " " << c.x << "," << c.y;
    }
    // Which panels show: unlocked they follow the chart windows; locked each keeps its flag.
    EXPECT_FALSE(F::InterfaceVisibility(false, false, true, true).Anal);
    EXPECT_TRUE(F::InterfaceVisibility(true, false, false, false).BottomMenu);
    F::TInterfaceVisibility locked = F::InterfaceVisibility(false, true, false, true);
    EXPECT_TRUE(locked.Anal) << "the analysis-tool flag keeps the toolbar with no chart open";
    EXPECT_FALSE(locked.BottomMenu);
    std::string day = "x";
    F::DayOfWeekText(1, day);
    EXPECT_EQ(day, "월");
    F::DayOfWeekText(7, day);
    EXPECT_EQ(day, "일");
    F::DayOfWeekText(8, day);
    EXPECT_EQ(day, "일") << "another number leaves the text";
}

TEST(Chrome, TheFrameResizesMovesMaximisesAndRestoresByItsOwnChrome)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    f.SetBounds(100, 50, 800, 500);
    PumpFor(50);

    // A press 3 px from the left and 5 above the bottom resizes bottom-left.
    TPoint start = f.ClientToScreen(TPoint{3, 495});
    MouseAt(f.FrameBorder, smMove, start);
    EXPECT_EQ(f.FrameBorder->Cursor(), crSizeNESW);
    MouseAt(f.FrameBorder, smDown, start);
    EXPECT_EQ(LastMoveSizeRequest().Form, &f);
    EXPECT_EQ(LastMoveSizeRequest().Direction, WMSZ_BOTTOMLEFT);
    MouseAt(f.FrameBorder, smMove, TPoint{start.X - 20, start.Y + 30});
    MouseAt(f.FrameBorder, smUp, TPoint{start.X - 20, start.Y + 30});
    PumpFor(20);
    EXPECT_EQ(f.BoundsRect(), (TRect{80, 50, 900, 580}));
    // The layout follows: the ticker bar at the bottom, the window buttons at the right.
    EXPECT_EQ(f.tbTicker->Top() + f.tbTicker->Height(), f.Height() - 3);
    EXPECT_EQ(f.btn_close->Left() + f.btn_close->Width(), f.Width() - 8);

    // The right dock narrows the frame down to its minimum of 234 x 80.
    TPoint right = f.TBDockR->ClientToScreen(TPoint{2, 100});
    MouseAt(f.TBDockR, smDown, right);
    EXPECT_EQ(LastMoveSizeRequest().Direction, WMSZ_RIGHT);
    MouseAt(f.TBDockR, smMove, TPoint{right.X - 2000, right.Y});
    MouseAt(f.TBDockR, smUp, TPoint{right.X - 2000, right.Y});
    PumpFor(20);
    EXPECT_EQ(f.Width(), 234);
    f.SetBounds(80, 50, 100, 10);
    EXPECT_EQ(f.Width(), 234);
    EXPECT_EQ(f.Height(), 80);
    f.SetBounds(80, 50, 800, 500);

    // The title panel moves the frame and nudges its height, down then up.
    TPoint grab = f.pnlTopMenu->ClientToScreen(TPoint{300, 20});
    MouseAt(f.pnlTopMenu, smMove, grab);
    EXPECT_EQ(f.pnlTopMenu->Cursor(), crDefault);
    MouseAt(f.pnlTopMenu, smDown, grab);
    EXPECT_EQ(LastMoveSizeRequest().Direction, 0);
    EXPECT_EQ(f.Height(), 501);
    MouseAt(f.pnlTopMenu, smMove, TPoint{grab.X + 15, grab.Y + 7});
    MouseAt(f.pnlTopMenu, smUp, TPoint{grab.X + 15, grab.Y + 7});
    PumpFor(20);
    EXPECT_EQ(f.BoundsRect(), (TRect{95, 57, 895, 558}));
    MouseAt(f.pnlTopMenu, smDown, grab);
    MouseAt(f.pnlTopMenu, smUp, grab);
    PumpFor(20);
    EXPECT_EQ(f.Height(), 500);
    // The logo moves the frame too, with the default cursor.
    TPoint logo = f.pnlTopMenu->ClientToScreen(TPoint{f.imgLogo->Left() + 5, f.imgLogo->Top() + 10});
    MouseAt(f.pnlTopMenu, smMove, f.pnlTopMenu->ClientToScreen(TPoint{300, 2}));
    MouseAt(f.imgLogo, smMove, logo);
    EXPECT_EQ(f.pnlTopMenu->Cursor(), crDefault);
    MouseAt(f.imgLogo, smDown, logo);
    EXPECT_EQ(LastMoveSizeRequest().Direction, 0);
    EXPECT_TRUE(MoveSizeTracking());
    MouseAt(f.imgLogo, smUp, logo);
    PumpFor(20);
    // Its top edge sizes the frame.
    TPoint top = f.pnlTopMenu->ClientToScreen(TPoint{300, 2});
    MouseAt(f.pnlTopMenu, smMove, top);
    EXPECT_EQ(f.pnlTopMenu->Cursor(), crSizeNS);
    MouseAt(f.pnlTopMenu, smDown, top);
    EXPECT_EQ(LastMoveSizeRequest().Direction, WMSZ_TOP);
    MouseAt(f.pnlTopMenu, smUp, top);
    PumpFor(20);

    // Maximise fills the monitor's work area; restore brings the bounds back.
    TRect normal = f.BoundsRect();
    f.btn_maximize->OnClick(f.btn_maximize);
    EXPECT_EQ(f.WindowState(), wsMaximized);
    EXPECT_EQ(f.BoundsRect(), MonitorWorkArea(&f));
    EXPECT_FALSE(f.btn_maximize->Visible());
    EXPECT_TRUE(f.btn_restore->Visible());
    // No resizing and default cursors while maximised.
    MouseAt(f.FrameBorder, smMove, f.ClientToScreen(TPoint{3, f.Height() - 5}));
    EXPECT_EQ(f.FrameBorder->Cursor(), crDefault);
    f.btn_restore->OnClick(f.btn_restore);
    EXPECT_EQ(f.WindowState(), wsNormal);
    EXPECT_EQ(f.BoundsRect(), normal);
    EXPECT_TRUE(f.btn_maximize->Visible());
    EXPECT_FALSE(f.btn_restore->Visible());
    // A double click on the title panel maximises as well.
    f.pnlTopMenu->OnDblClick(f.pnlTopMenu);
    EXPECT_EQ(f.WindowState(), wsMaximized);
    f.btn_restore->OnClick(f.btn_restore);
    f.btn_minimize->OnClick(f.btn_minimize);
    EXPECT_EQ(f.WindowState(), wsMinimized);
    f.btn_maximize->OnClick(f.btn_maximize); // not normal: back to normal
    EXPECT_EQ(f.WindowState(), wsNormal);
    EXPECT_EQ(f.BoundsRect(), normal);

    // Border and panels as the user sees them.
    f.SetBounds(0, 0, 1024, 360);
    PumpFor(300);
    f.SaveScreenshot((ShotDir() / "mainframe_chrome.png").string());
    EXPECT_TRUE(fs::exists(ShotDir() / "mainframe_chrome.png"));
    TBitmap shot;
    f.PaintTo(&shot);
    EXPECT_EQ(shot.Canvas()->Pixel(1, 200), RGB(35, 55, 100)) << "the border at the left";
    EXPECT_EQ(shot.Canvas()->Pixel(1022, 200), RGB(35, 55, 100)) << "the right edge";
    EXPECT_EQ(shot.Canvas()->Pixel(500, 2), RGB(35, 55, 100)) << "the title panel";
}

TEST(Chrome, MenuPanelLockAndShortChartsDoWhatTheirButtonsSay)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    f.SetBounds(12, 34, 900, 400);

    // Without a chart the companion gets 0; with a stock chart its code, an index chart
    // gives 0 to the stock-only requests. Each request follows the frame's position.
    f.btnM_JongHab->OnClick(f.btnM_JongHab);
    f.btnM_TukJing->OnClick(f.btnM_TukJing);
    TScene* chart = f.OpenChartByCode(10000002, true);
    ASSERT_NE(chart, nullptr);
    f.btnM_Jongmok->OnClick(f.btnM_Jongmok);
    f.DispatchCommand(303); // the menu's mini chart: as the button
    chart->CodeChange(chart, 30001001, -1, -1, nullptr);
    f.btnM_Chart->OnClick(f.btnM_Chart);
    f.btnM_MiNi->OnClick(f.btnM_MiNi);
    ASSERT_TRUE(PumpUntil([&] { return CountContaining(Lines(run.transcript), "got __BREVANCHART2_SETBCODE__ 303 30001001") == 1; },
                          5000));
    std::vector<std::string> got;
    for (const std::string& l : Lines(run.transcript))
        if (l.rfind("got __BREVANCHART2_SETBCODE__ 3", 0) == 0 || l.rfind("got __PELU_POSITION__", 0) == 0)
            got.push_back(l.substr(0, l.find(" from")));
    EXPECT_EQ(got, (std::vector<std::string>{
                       "got __PELU_POSITION__ 12 34", "got __BREVANCHART2_SETBCODE__ 300 0",
                       "got __PELU_POSITION__ 12 34", "got __BREVANCHART2_SETBCODE__ 306 0",
                       "got __PELU_POSITION__ 12 34", "got __BREVANCHART2_SETBCODE__ 301 10000002",
                       "got __PELU_POSITION__ 12 34", "got __BREVANCHART2_SETBCODE__ 303 10000002",
                       "got __PELU_POSITION__ 12 34", "got __BREVANCHART2_SETBCODE__ 302 0",
                       "got __PELU_POSITION__ 12 34", "got __BREVANCHART2_SETBCODE__ 303 30001001"}));

    // Lock: the visible button shows the state; the timer keeps the analysis toolbar
    // while the analysis-tool flag is on, with no chart window open.
    chart->ParentForm()->Close();
    PumpUntil([&] { return f.MDIChildCount() == 0; }, 3000);
    ASSERT_EQ(f.MDIChildCount(), 0);
    f.AnalToolFlag = true;
    f.ScreenToolbarFlag = false;
    EXPECT_TRUE(f.btnUnLock->Visible());
    f.btnUnLock->OnClick(f.btnUnLock);
    EXPECT_TRUE(f.Locked);
    EXPECT_TRUE(f.btnLock->Visible());
    EXPECT_FALSE(f.btnUnLock->Visible());
    f.tbAnal->SetVisible(false);
    f.pnlBottomMenu->SetVisible(true);
    ASSERT_TRUE(PumpUntil([&] { return f.tbAnal->Visible() && !f.pnlBottomMenu->Visible(); }, 2000));
    f.btnLock->OnClick(f.btnLock);
    EXPECT_TRUE(PumpUntil([&] { return !f.tbAnal->Visible() && !f.pnlBottomMenu->Visible(); }, 2000))
        << "unlocked: no chart, no toolbar";
    // The top-menu buttons stand on the title panel, right of the logo.
    f.TopMenuEntries = {"종합", "차트"};
    f.BuildTopMenuButtons(true);
    ASSERT_EQ(f.TopMenuButtons.size(), 2u);
    EXPECT_EQ(f.TopMenuButtons[0]->Parent(), f.pnlTopMenu);
    // Past the title, the code box and the market state, never over them.
    EXPECT_GE(f.TopMenuButtons[0]->Left(), f.lblState->Left() + f.lblState->Width() + 30);
    EXPECT_GT(f.TopMenuButtons[0]->Left(), f.jcbJongmok->Left() + f.jcbJongmok->Width());
    EXPECT_EQ(f.TopMenuButtons[0]->Top(), 9);
    EXPECT_EQ(f.TopMenuButtons[1]->Left(), f.TopMenuButtons[0]->Left() + f.TopMenuButtons[0]->Width() + 16);

    // The chart button opens a chart of the last code and shows the tools.
    f.tbAnal->SetVisible(false);
    f.pnlBottomMenu->SetVisible(false);
    f.AnalToolFlag = false;
    f.btnOpenChart->OnClick(f.btnOpenChart);
    ASSERT_EQ(f.CountCharts(), 1);
    EXPECT_TRUE(f.tbAnal->Visible() && f.pnlBottomMenu->Visible() && f.AnalToolFlag);
    f.pnlBottomMenu->SetVisible(false);
    EXPECT_TRUE(PumpUntil([&] { return f.tbAnal->Visible() && f.pnlBottomMenu->Visible(); }, 2000))
        << "a chart window shows both";
    TScene* top = f.TopChart();
    ASSERT_NE(top, nullptr);

    // Short charts: Shift+F3 and the third entry give the top chart control code 15000 3;
    // the titles come from the chart screens' files.
    uint16_t f3 = VK_F1 + 2;
    f.OnKeyDown(&f, f3, TShiftState() << ssShift);
    EXPECT_EQ(f3, 0) << "the key is taken";
    EXPECT_FALSE(f.FormShortCut(VK_F1 + 2, TShiftState()));
    EXPECT_FALSE(f.FormShortCut(VK_F1 + 10, TShiftState() << ssShift));
    TComponent entry(nullptr);
    entry.SetTag(3);
    f.ShortCutMenu1Click(&entry);
    auto* list = dynamic_cast<TListBox*>(top->ParentForm()->FindComponent("Received"));
    ASSERT_NE(list, nullptr);
    int shortCharts = 0;
    for (int i = 0; i < list->Items()->Count(); ++i)
        shortCharts += list->Items()->Strings(i) == "제어 15000 3";
    EXPECT_EQ(shortCharts, 2);
    fs::path settings = fs::path(f.Global->UserPath()) / "차트설정";
    fs::create_directories(settings);
    Put(settings / "Chart2.dat", ToCp949("[단축차트]\r\nTitle=일목균형\r\n"));
    std::vector<std::string> titles = f.tiShortChartListPopup();
    ASSERT_EQ(titles.size(), 10u);
    EXPECT_EQ(titles[0], "단축차트1");
    EXPECT_EQ(titles[1], "일목균형");
    EXPECT_EQ(titles[9], "단축차트10");

    // "차트창 이전 복귀": the active chart window becomes normal again.
    top->ParentForm()->SetWindowState(wsMaximized);
    f.ChartReturnMenuClick(nullptr);
    EXPECT_EQ(top->ParentForm()->WindowState(), wsNormal);

    // "상하한가" reaches every chart as 30044 and is kept as the chart option.
    std::vector<int> interData;
    auto* manager = dynamic_cast<TZQManager*>(top->ParentForm()->FindComponent("Manager"));
    ASSERT_NE(manager, nullptr);
    manager->OnInterData = [&](TObject*, int code, int, int, void*, void*) { interData.push_back(code); };
    bool before = f.Global->ChartOptions[94] != 0;
    f.tiHighLowClick(nullptr);
    EXPECT_EQ(interData, std::vector<int>{30044});
    EXPECT_NE(f.Global->ChartOptions[94] != 0, before);
    manager->OnInterData = nullptr;
}

TEST(Chrome, ThePriceBarShowsTheTopChartsReportAndRefusesABadOne)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    f.SetBounds(0, 0, 1024, 300);
    f.tbPrices->SetVisible(true);
    PumpFor(50);

    TStringList strings;
    for (const char* s : {"일자,2026/12/24", "시간,10:31", "시가,71,200^1", "고가,72,000", "저가,70,900",
                          "종가,71,800", "대비,▲600", "등락률,0.84%"})
        strings.Add(s);
    TPriceBarReport report{&strings, 3, 71800, 1234567, 1 << 20};
    f.Manager->InterData(nullptr, 30038, 0, 0, &report, nullptr);
    f.pbPricePaint(f.pbPrice);
    f.pbCursorPaint(f.pbCursor);
    std::vector<std::string> texts;
    for (const auto& t : f.PriceTexts)
        texts.push_back(t.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"2026/12/24 [10:31]", "종가 : 71,800", "▲600 (0.84%)", "시가 : 71,200",
                                               "고가 : 72,000", "저가 : 70,900", "거래량 : 1,234,567"}));
    ASSERT_EQ(f.PriceTexts.size(), 7u);
    EXPECT_EQ(f.PriceTexts[0].X, 10);
    EXPECT_EQ(f.PriceTexts[2].Color, RGB(255, 0, 0));
    EXPECT_EQ(f.PriceTexts[1].Color, RGB(0, 0, 0));
    EXPECT_EQ(f.PriceTexts[6].Color, RGB(0, 128, 0));
    for (size_t i = 1; i < f.PriceTexts.size(); ++i)
        EXPECT_GT(f.PriceTexts[i].X, f.PriceTexts[i - 1].X + 10) << "each text after the last and a gap of 10";
    // The bar's pixels: the grey frame and fill, dark text pixels somewhere on the line.
    TBitmap bar;
    bar.SetSize(f.pbPrice->Width(), f.pbPrice->Height());
    bar.Canvas()->Draw(0, 0, f.PriceBuffer.get());
    EXPECT_EQ(bar.Canvas()->Pixel(0, 0), RGB(128, 128, 128));
    EXPECT_EQ(bar.Canvas()->Pixel(5, 3), RGB(215, 215, 215));
    int red = 0;
    for (int x = f.PriceTexts[2].X; x < f.PriceTexts[3].X; ++x)
        for (int y = 5; y < 22; ++y)
            red += GetRValue(bar.Canvas()->Pixel(x, y)) > 200 && GetGValue(bar.Canvas()->Pixel(x, y)) < 80;
    EXPECT_GT(red, 10) << "the change is drawn in red";
    TBitmap whole;
    f.tbPrices->PaintTo(&whole);
    whole.SaveToFile((ShotDir() / "pricebar.png").string());
    EXPECT_EQ(f.PriceBar.Volume, "1,234,567");
    EXPECT_EQ(f.PriceBar.Flags, 1 << 20);

    // A day chart has no time; a falling change is blue, a "-1" change shows no change.
    TStringList day;
    for (const char* s : {"일자,2026/12/24", "시가,100", "고가,110", "저가,90", "종가,95", "대비,▼5", "등락률,-5%"})
        day.Add(s);
    TPriceBarReport daily{&day, 2, 95.5, 10, 0};
    ASSERT_TRUE(f.ReadPriceBarData(&daily));
    f.pbPricePaint(f.pbPrice);
    ASSERT_EQ(f.PriceTexts.size(), 7u);
    EXPECT_EQ(f.PriceTexts[0].Text, "2026/12/24");
    EXPECT_EQ(f.PriceTexts[2].Color, RGB(0, 0, 255));
    day.Clear();
    for (const char* s : {"일자,2026/12/24", "시가,100", "고가,110", "저가,90", "종가,95", "대비,-1", "등락률,0%"})
        day.Add(s);
    ASSERT_TRUE(f.ReadPriceBarData(&daily));
    f.pbPricePaint(f.pbPrice);
    texts.clear();
    for (const auto& t : f.PriceTexts)
        texts.push_back(t.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"2026/12/24", "종가 : 95", "시가 : 100", "고가 : 110", "저가 : 90",
                                               "거래량 : 10"}));
    // With "close after the low" the close comes last before the volume.
    TMainSettings::SetI32(f.Global->ChartOptions, 192, 1);
    f.pbPricePaint(f.pbPrice);
    EXPECT_EQ(f.PriceTexts[4].Text, "종가 : 95");
    TMainSettings::SetI32(f.Global->ChartOptions, 192, 0);

    // Malformed reports change nothing: no report, no list, values that are no numbers.
    TfrmAMain::TPriceBarData kept = f.PriceBar;
    EXPECT_FALSE(f.ReadPriceBarData(nullptr));
    TPriceBarReport noList{nullptr, 3, 1, 1, 0};
    EXPECT_FALSE(f.ReadPriceBarData(&noList));
    TPriceBarReport nan{&strings, 3, std::numeric_limits<double>::quiet_NaN(), 1, 0};
    EXPECT_FALSE(f.ReadPriceBarData(&nan));
    f.Manager->InterData(nullptr, 30038, 0, 0, nullptr, nullptr);
    EXPECT_EQ(f.PriceBar.Date, kept.Date);
    EXPECT_EQ(f.PriceBar.Volume, kept.Volume);
    // Strings without a comma are taken whole; four strings or fewer clear the bar.
    TStringList bare;
    for (const char* s : {"2026/12/24", ",100", "110", "90", "95"})
        bare.Add(s);
    TPriceBarReport plain{&bare, 0, 1.5, 0, 0};
    ASSERT_TRUE(f.ReadPriceBarData(&plain));
    EXPECT_EQ(f.PriceBar.Date, "2026/12/24");
    EXPECT_EQ(f.PriceBar.Open, ",100") << "a comma first is no name";
    EXPECT_EQ(f.PriceBar.Change, "");
    bare.Delete(4);
    ASSERT_TRUE(f.ReadPriceBarData(&plain));
    EXPECT_EQ(f.PriceBar.Date, "");
    f.pbPricePaint(f.pbPrice);
    EXPECT_TRUE(f.PriceTexts.empty()) << "nothing drawn for an empty report";
    f.pbCursorPaint(f.pbCursor);
    EXPECT_EQ(f.PriceBar.Cursor, 0.0);
}

TEST(Chrome, MemosComeFromTheStocksFileAndNeverLeaveTheMemoFolder)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    fs::path memos = fs::path(f.Global->UserPath()) / "종목메모";
    // A missing file gives an empty memo and creates no file.
    EXPECT_EQ(f.Global->MemoText(10000001), "");
    EXPECT_FALSE(fs::exists(memos / "005930.txt"));
    // Plain text: kept; a title line anywhere drops the first line.
    Put(memos / "005930.txt", ToCp949("첫 줄\r\n제목: 반도체\r\n실적 개선\r\n"));
    EXPECT_EQ(f.Global->MemoText(10000001), "제목: 반도체\n실적 개선\n");
    Put(memos / "005930.txt", ToCp949("메모 한 줄\r\n둘째 줄"));
    EXPECT_EQ(f.Global->MemoText(10000001), "메모 한 줄\n둘째 줄");
    // Rich text as its plain text.
    std::string rtf = "{\\rtf1\\ansi\\ansicpg949{\\fonttbl{\\f0 Gulim;}}{\\colortbl;\\red0\\green0\\blue0;}"
                      "\\f0\\fs18 " + ToCp949("머리말") + "\\par " + ToCp949("제목:") + " A\\{1\\}\\par\n}";
    Put(memos / "000660.txt", rtf);
    EXPECT_EQ(f.Global->MemoText(10000002), "제목: A{1}");
    // A code no master holds gives nothing.
    EXPECT_EQ(f.Global->MemoText(10999999), "");
    // A short code from the master file that would climb out of the memo folder is not
    // made into a path.
    using namespace RuntimeFixtures;
    fs::path master = run.inst.inst / "Data/Master/s-master.mst";
    Put(master, File({Stock(10000001, "005930", "가나전자"), Stock(10000003, "../../x", "밖")}));
    f.Global->SetupStockMaster("s-master.mst");
    ASSERT_STREQ(f.Global->MasterList->BCodeToJCode(10000003), "../../x");
    Put(memos / "../../x.txt", "outside");
    EXPECT_EQ(f.Global->MemoText(10000003), "");
}

TEST(Chrome, TheFramesBoundsAreKeptInTheSettings)
{
    std::string written;
    {
        Started run;
        ASSERT_TRUE(run.Start());
        TfrmAMain& f = *run.frame;
        // The first start fills the monitor's work area.
        TRect area = MonitorWorkArea(&f);
        EXPECT_EQ(f.Width(), area.Width());
        EXPECT_EQ(f.Height(), area.Height());
        ASSERT_TRUE(PumpUntil([&] { return f.Ready; }, 20000));
        f.SetBounds(20, 30, 700, 400);
        f.btn_maximize->OnClick(f.btn_maximize); // saved as its normal bounds
        f.Close();
        std::ifstream in(run.inst.ini, std::ios::binary);
        written.assign(std::istreambuf_iterator<char>(in), {});
    }
    Started run;
    Put(run.inst.ini, written);
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.frame->BoundsRect(), (TRect{20, 30, 720, 430}));
}

TEST(Chrome, InterData15002ShowsAndHidesTheSideBarWithItsScreen)
{
    Started run;
    // The menu file also holds the side-bar screen.
    fs::path menu = run.inst.inst / "Data/Menu/Dovantrix.mnu";
    std::ifstream in(menu, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    Put(menu, text + ToCp949("AC;13;1;0;999999;0;사이드바;사이드바;0;0;DLL;ZQSampleScreen.dll;0;0;0;0") + "\r\n");
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    ASSERT_FALSE(f.tbSideBar->Visible());
    f.Manager->InterData(nullptr, 15002, 0, 1, nullptr, nullptr);
    EXPECT_TRUE(f.tbSideBar->Visible());
    TCustomForm* screen = f.Market->SideBarForm();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Parent(), f.tbSideBar);
    EXPECT_NE(f.Global->SceneList->SceneOfCommand(999999), nullptr);
    // The bar widens the right dock, which stays at the frame's right edge.
    EXPECT_GT(f.TBDockR->Width(), 100);
    EXPECT_EQ(f.TBDockR->Left() + f.TBDockR->Width(), f.Width());
    EXPECT_EQ(f.pnlCenterMenu->Left() + f.pnlCenterMenu->Width(), f.TBDockR->Left());
    f.SetBounds(0, 0, 1024, 420);
    PumpFor(200);
    f.SaveScreenshot((ShotDir() / "mainframe_sidebar.png").string());
    EXPECT_TRUE(f.tiSideBar->Checked());
    // The view menu's entry closes it again.
    f.tiSideBar->Click();
    EXPECT_FALSE(f.tbSideBar->Visible());
    EXPECT_FALSE(f.tiSideBar->Checked());
    EXPECT_EQ(f.Market->SideBarForm(), nullptr);
    PumpUntil([&] { return f.Global->SceneList->SceneOfCommand(999999) == nullptr; }, 2000);
    EXPECT_EQ(f.Global->SceneList->SceneOfCommand(999999), nullptr) << "the screen closed with the bar";
    EXPECT_EQ(f.TBDockR->Width(), 5) << "the right dock is an edge again";
    EXPECT_EQ(f.TBDockR->Left() + f.TBDockR->Width(), f.Width());
}

} // namespace
