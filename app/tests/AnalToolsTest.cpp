// The frame's analysis toolbar, period panel, view switches and shortcut keys against the
// stand-ins: which chart receives which code, and the settings each choice records.
#include "MainFrameFixture.h"
#include "platform/testing/Screenshots.h"

#include "app/N1bongfrm.h"
#include "app/Framemarket.h"
#include "app/Mainsettings.h"
#include "controls/Zqtickercontrol.h"
#include "core/Zqmainctrls.h"
#include "platform/Endian.h"
#include "platform/ImgList.h"
#include "platform/ToolPack.h"
#include "platform/testing/Script.h"
#include "platform/TextFader.h"

#include <gtest/gtest.h>

namespace {

using namespace mainframetest;

// What every open chart received: control codes as the sample screen notes them
// ("제어 code arg") and inter-data as "자료 code A".
struct ChartLog {
    TfrmAMain& f;
    std::vector<TScene*> charts;

    static TListBox* Received(TScene* s)
    {
        TCustomForm* form = s->ParentForm();
        return dynamic_cast<TListBox*>(form ? form->FindComponent("Received") : nullptr);
    }
    // Watches the inter-data of every chart scene open now and clears what they got.
    void Watch()
    {
        charts.clear();
        for (int i = 0; i < f.Global->SceneList->GetCount(); ++i) {
            TScene* s = f.Global->SceneList->GetScenes(i);
            if (!s->Chart || !Received(s))
                continue;
            charts.push_back(s);
            TListBox* list = Received(s);
            s->Manager()->OnInterData = [list](TObject*, int c, int a, int, void* p, void*) {
                std::string line = "자료 " + std::to_string(c) + " " + std::to_string(a);
                if (c == 30022 && p)
                    line += std::string(" ") + static_cast<const char*>(p); // the group's name
                list->Items()->Add(line);
            };
            TZQCodeChangeEvent previous = s->Manager()->OnCodeChange;
            s->Manager()->OnCodeChange = [list, previous](TObject* o, int code, int kind, int count, const char* t) {
                list->Items()->Add("자료 주기 " + std::to_string(code) + " " + std::to_string(kind) + " " +
                                   std::to_string(count));
                if (previous)
                    previous(o, code, kind, count, t);
            };
        }
        Clear();
    }
    void Clear()
    {
        for (TScene* s : charts)
            Received(s)->Items()->Clear();
    }
    // The lines of one chart that are codes (the screen also notes its code changes).
    std::vector<std::string> Of(TScene* s) const
    {
        std::vector<std::string> lines;
        TListBox* list = Received(s);
        for (int k = 0; k < list->Items()->Count(); ++k)
            if (list->Items()->Strings(k).rfind("제어", 0) == 0 || list->Items()->Strings(k).rfind("자료", 0) == 0)
                lines.push_back(list->Items()->Strings(k));
        return lines;
    }
    // How many charts got the line, and whether the top chart is among them.
    int Reached(const std::string& line) const
    {
        int n = 0;
        for (TScene* s : charts) {
            auto l = Of(s);
            n += std::count(l.begin(), l.end(), line) > 0;
        }
        return n;
    }
    int TopGot(const std::string& line) const
    {
        TScene* top = f.TopChart();
        if (!top)
            return 0;
        auto l = Of(top);
        return int(std::count(l.begin(), l.end(), line));
    }
};

TShiftState Keys(std::initializer_list<TShiftStateItem> items)
{
    TShiftState s;
    for (TShiftStateItem i : items)
        s << i;
    return s;
}

// The pop-ups record where they would open instead of opening.
struct NoMenus {
    std::vector<TMenuItem*> opened;
    NoMenus()
    {
        SetToolPopupHook([this](TMenuItem* root, int, int) { opened.push_back(root); });
    }
    ~NoMenus() { SetToolPopupHook(nullptr); }
};

std::string tiSignLine(TfrmAMain& f) { return std::string("제어 15040 ") + (f.tiSign->Checked() ? "1" : "0"); }

void Click(TZQSpeed* b) { b->Click(); }
void Click(TMenuItem* it) { it->Click(); }

TEST(AnalTools, EachToolAndPeriodControlReachesTheTopChartOrEveryChartByItsRule)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    NoMenus menus;
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(f.OpenChartByCode(10000001, false), nullptr);
    ChartLog log{f, {}};
    log.Watch();
    ASSERT_EQ(log.charts.size(), 3u);
    ASSERT_NE(f.TopChart(), nullptr);
    run.dialogs.answer = [](const TDialogRequest& r) {
        if (r.Kind == "ColorDialog" && r.Value)
            *r.Value = std::to_string(0x3366CC);
        return int(mrOk);
    };

    // A control, what it sends, and whether the rule is the chart target rule (top chart
    // with apply-to-all off, every chart with it on) or always one target.
    enum Target { Rule, Top, All };
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string line;
        Target target;
    };
    const std::vector<Case> cases = {
        {"mouse", [&] { Click(f.btnAnalNormal); }, "자료 30035 16005", Top},
        {"cross line", [&] { Click(f.btnCrossLine); }, "자료 30035 16010", Top},
        {"upper/lower limit line", [&] { Click(f.btnAnalHighlow); }, "자료 30035 16125", Top},
        {"pibo retrace", [&] { Click(f.PmAnalPibo->Items()->Items(2)); }, "자료 30035 16140", Top},
        {"gann right down", [&] { Click(f.PmAnalGan->Items()->Items(1)); }, "자료 30035 16165", Top},
        {"left down 45", [&] { Click(f.PmAnalEtc->Items()->Items(5)); }, "자료 30035 16205", Top},
        {"a screen asks for the mouse", [&] { f.Manager->InterData(nullptr, 30029, 0, 0, nullptr, nullptr); },
         "자료 30035 16005", Top},
        {"line colour", [&] { Click(f.btnAnalColor); }, "제어 16080 3368652", Rule},
        {"circle fill colour",
         [&] {
             f.btnAnalShapeComboClick(f.btnAnalCircle);
             Click(f.ActAnalFillColor);
         },
         "제어 16045 3368652", Rule},
        {"rate display single",
         [&] {
             f.btnAnalSetComboClick(f.btnAnalDeungrak);
             Click(f.ActAnalSingle);
         },
         "제어 16105 1", Rule},
        {"equal interval set-up",
         [&] {
             f.btnAnalSetupComboClick(f.btnAnalEqual);
             Click(f.ActAnalSetup);
         },
         "제어 16115 0", Rule},
        {"day", [&] { Click(f.tiDay); }, "제어 15005 1", Rule},
        {"week", [&] { Click(f.tiWeek); }, "제어 15010 1", Rule},
        {"month", [&] { Click(f.tiMonth); }, "제어 15015 1", Rule},
        {"minute with the box's count",
         [&] {
             f.cbPeriod->SetText("15");
             Click(f.tiBun);
         },
         "제어 15020 15", Rule},
        {"count button 3", [&] { Click(f.tiPriod[2]); }, "제어 15020 10", Rule},
        {"period box Enter",
         [&] {
             f.cbPeriod->SetText("45");
             char32_t enter = U'\r';
             f.cbPeriodKeyPress(f.cbPeriod, enter);
         },
         "제어 15020 45", Rule},
        {"erase", [&] { Click(f.btnErase); }, "제어 16085 0", Top},
        {"undo", [&] { Click(f.btnUndo); }, "제어 16090 0", Top},
        {"indicators", [&] { Click(f.tiIndicator); }, "제어 20025 0", Top},
        {"print", [&] { Click(f.tiPrint); }, "제어 13010 0", Top},
        {"short charts", [&] { Click(f.tiShortChartList); }, "제어 15042 0", Top},
        {"wheel down", [&] { f.LastWheelMs = -1000; f.FrameMouseWheel(-120); }, "제어 20040 1", Top},
        {"right arrow", [&] { f.ChartStepKey(VK_RIGHT, {}); }, "자료 30054 1", Top},
        {"Alt+left", [&] { f.ChartStepKey(VK_LEFT, Keys({ssAlt})); }, "자료 30054 -5", Top},
        {"Ctrl+Alt+right", [&] { f.ChartStepKey(VK_RIGHT, Keys({ssCtrl, ssAlt})); }, "자료 30054 10", Top},
    };
    for (bool all : {false, true}) {
        f.cbApplyAll->SetChecked(all);
        for (const Case& c : cases) {
            log.Clear();
            c.act();
            Target t = c.target == Rule ? (all ? All : Top) : c.target;
            SCOPED_TRACE(std::string(c.what) + (all ? " (apply to all)" : ""));
            EXPECT_EQ(log.TopGot(c.line), 1);
            EXPECT_EQ(log.Reached(c.line), t == All ? 3 : 1);
        }
    }
    // The news indicator goes to every chart whatever the option says, and is recorded.
    f.cbApplyAll->SetChecked(false);
    log.Clear();
    Click(f.tiSign);
    EXPECT_EQ(log.Reached(tiSignLine(f)), 3);
    EXPECT_EQ(f.Global->ChartOptions[95], f.tiSign->Checked());
    // The interest drop-down: the temporary group, then every favourite group, each
    // added to by the top chart.
    ASSERT_GE(f.Global->AppendFavGroup("성장주", 0), 0);
    f.tiInterestMenu->DoPopup();
    std::vector<std::string> captions;
    for (int i = 0; i < f.tiInterestMenu->Count(); ++i)
        captions.push_back(f.tiInterestMenu->Items(i)->Caption());
    ASSERT_GE(captions.size(), 3u);
    EXPECT_EQ(captions[0], "*임시관심종목등록");
    EXPECT_TRUE(f.tiInterestMenu->Items(1)->IsLine() || dynamic_cast<TToolSeparatorItem*>(f.tiInterestMenu->Items(1)));
    EXPECT_NE(std::find(captions.begin(), captions.end(), "성장주"), captions.end());
    log.Clear();
    f.tiInterestMenu->Items(0)->Click();
    f.tiInterestMenu->Items(int(std::find(captions.begin(), captions.end(), "성장주") - captions.begin()))->Click();
    EXPECT_EQ(log.Of(f.TopChart()), (std::vector<std::string>{"자료 30022 0 임시관심종목", "자료 30022 0 성장주"}));
    // An arrangement chosen is the arrange button's picture, click and setting.
    f.ArrangeClick(f.MiArrange->Parent()->Items(f.MiArrange->Parent()->IndexOf(f.MiArrange) + 1)->Items(2));
    EXPECT_EQ(f.MiArrange->ImageIndex(), 10);
    EXPECT_EQ(f.MiArrange->Tag(), 2);
    EXPECT_EQ(f.Settings.Arrange, 2);

    // The chart settings reach every chart: a refresh, or the whole state.
    log.Clear();
    f.BroadcastChartRefresh();
    EXPECT_EQ(log.Reached("자료 30044 0"), 3);
    f.BroadcastChartState();
    EXPECT_EQ(log.Reached("자료 30047 0"), 3);

    // Shift with an arrow, or a cancelled colour dialog, sends nothing.
    log.Clear();
    EXPECT_FALSE(f.ChartStepKey(VK_RIGHT, Keys({ssShift})));
    run.dialogs.answer = [](const TDialogRequest& r) { return r.Kind == "ColorDialog" ? int(mrCancel) : int(mrOk); };
    int before = LE::GetI32(f.Global->AnalTools + 8);
    Click(f.btnAnalColor);
    EXPECT_EQ(LE::GetI32(f.Global->AnalTools + 8), before);
    for (TScene* s : log.charts)
        EXPECT_TRUE(log.Of(s).empty()) << s->BCode;
}

TEST(AnalTools, WithoutAChartWindowInFrontOnlyApplyToAllReachesTheCharts)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    // Chart scenes that are not chart windows of the frame: there is no top chart.
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(f.Global->CreateScene(101001, "10000001"), nullptr);
    ASSERT_EQ(f.TopChart(), nullptr);
    ChartLog log{f, {}};
    log.Watch();
    ASSERT_EQ(log.charts.size(), 2u);
    for (bool all : {false, true}) {
        f.cbApplyAll->SetChecked(all);
        log.Clear();
        Click(f.tiDay);
        Click(f.tiPriod[0]);
        Click(f.btnAnalNormal);
        Click(f.btnErase);
        EXPECT_EQ(log.Reached("제어 15005 1"), all ? 2 : 0);
        EXPECT_EQ(log.Reached("제어 15020 1"), all ? 2 : 0);
        EXPECT_EQ(log.Reached("자료 30035 16005"), 0);
        EXPECT_EQ(log.Reached("제어 16085 0"), 0);
    }
}

TEST(AnalTools, ToolChoicesAreRecordedAndTheShapeInsertToolIsAnnouncedTwice)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    NoMenus menus;
    ASSERT_NE(f.OpenChartByCode(10000001, false), nullptr);
    ChartLog log{f, {}};
    log.Watch();
    TScene* top = f.TopChart();

    // "도형삽입": the chart hears 16400 before the tool is chosen, and again as the tool.
    Click(f.ActInputShape);
    EXPECT_EQ(log.Of(top), (std::vector<std::string>{"자료 30035 16400", "자료 30035 16400"}));
    EXPECT_TRUE(f.btnAnalInput->Down());
    EXPECT_EQ(f.btnAnalInput->Tag(), 16400);
    EXPECT_EQ(f.btnAnalInput->ImageIndexNormal(), 3);
    EXPECT_EQ(LE::GetI32(f.Global->AnalTools + TfrmAMain::CurrentToolOffset), 16400);
    EXPECT_EQ(f.Settings.ToolSelections[0], 1);
    // The grouped buttons are exclusive: the mouse button went up.
    EXPECT_FALSE(f.btnAnalNormal->Down());
    // Opening the pop-up checks only the remembered entry.
    f.PmAnalInput->Popup(0, 0);
    EXPECT_FALSE(f.ActInputText->Checked());
    EXPECT_TRUE(f.ActInputShape->Checked());
    ASSERT_FALSE(menus.opened.empty());

    // Fibonacci, Gann and other lines remember the entry's position.
    Click(f.PmAnalPibo->Items()->Items(4));
    Click(f.PmAnalGan->Items()->Items(3));
    Click(f.PmAnalEtc->Items()->Items(2));
    EXPECT_EQ(f.Settings.ToolSelections[1], 4);
    EXPECT_EQ(f.Settings.ToolSelections[2], 3);
    EXPECT_EQ(f.Settings.ToolSelections[3], 2);
    EXPECT_EQ(f.btnAnalPibo->Tag(), 16710);
    EXPECT_EQ(f.btnAnalGan->Tag(), 16175);
    EXPECT_EQ(f.btnAnalEtc->Tag(), 16190);
    // The hidden candle-pattern tool chooses the mouse and turns the pattern mode on.
    log.Clear();
    f.btnCandlePattern->SetDown(true);
    Click(f.btnCandlePattern);
    EXPECT_EQ(log.Of(top), (std::vector<std::string>{"자료 30035 16005"}));
    EXPECT_EQ(f.Global->ChartOptions[TfrmAMain::CandlePatternOffset], 1);

    // Angle, fill, single display and width change the pictures and the record.
    Click(f.ActAnalAngle);
    EXPECT_EQ(f.Global->AnalTools[28], 1);
    EXPECT_EQ(f.btnAnalSlash->ImageIndexNormal(), 5);
    f.btnAnalShapeComboClick(f.btnAnalBox);
    EXPECT_EQ(f.ActAnalShapeFill->Caption(), "네모(내부채움)");
    EXPECT_EQ(f.ActAnalFillColor->Caption(), "네모 내부채움 색상");
    EXPECT_EQ(f.ActAnalShape->Tag(), 16060);
    Click(f.ActAnalShape);
    EXPECT_EQ(f.Global->AnalTools[44], 0);
    EXPECT_EQ(f.btnAnalBox->ImageIndexNormal(), 10);
    EXPECT_EQ(f.Global->AnalTools[36], 1); // the circle keeps its own
    f.btnAnalSetComboClick(f.btnAnalDaedeung);
    EXPECT_TRUE(f.ActAnalDetail->Visible());
    Click(f.ActAnalMulti);
    EXPECT_EQ(f.Global->AnalTools[45], 0);
    EXPECT_EQ(f.btnAnalDaedeung->ImageIndexNormal(), 17);
    Click(f.ActAnalDetail);
    EXPECT_EQ(f.Global->AnalTools[72], 1);
    f.btnAnalSetComboClick(f.btnAnalDeungrak);
    EXPECT_FALSE(f.ActAnalDetail->Visible());
    f.btnAnalDotClick(f.btnAnalDot);
    EXPECT_TRUE(f.PmAnalDot->Items()->Items(0)->Checked());
    log.Clear();
    Click(f.PmAnalDot->Items()->Items(4));
    EXPECT_EQ(LE::GetI32(f.Global->AnalTools + 0), 5);
    EXPECT_TRUE(f.btnAnalDot->Down());
    EXPECT_TRUE(log.Of(top).empty()); // the width is read by the charts, nothing is sent
    // Left-aligned pop-ups in the left dock, right-aligned elsewhere.
    EXPECT_EQ(f.PmAnalPibo->Alignment(), paLeft);
    f.tbAnal->SetCurrentDock(nullptr);
    f.tbAnalDockChanged(f.tbAnal);
    EXPECT_EQ(f.PmAnalPibo->Alignment(), paRight);
    f.tbAnal->SetCurrentDock(f.TBDockLeft);
    f.tbAnalDockChanged(f.tbAnal);

    // The choices are in the settings file after the close, and come back on the buttons.
    f.cbApplyAll->SetChecked(true);
    f.cbCodeLink->SetChecked(false);
    f.tiTicker->Click();
    bool news = !f.tiSign->Checked();
    f.tiSign->Click();
    f.Ready = true;
    f.Close();
    TMainSettings s = LoadMainSettings(f.SettingsFile, 1024, 768);
    EXPECT_EQ(s.ToolSelections[0], 1);
    EXPECT_EQ(s.ToolSelections[1], 4);
    EXPECT_EQ(s.ToolSelections[2], 3);
    EXPECT_EQ(s.ToolSelections[3], 2);
    EXPECT_EQ(s.AnalTools[28], 1);
    EXPECT_EQ(s.AnalTools[44], 0);
    EXPECT_EQ(s.AnalTools[45], 0);
    EXPECT_EQ(s.AnalTools[72], 1);
    EXPECT_EQ(LE::GetI32(s.AnalTools + 0), 5);
    EXPECT_EQ(s.ApplyAll, 1);
    EXPECT_EQ(s.CodeLink, 0);
    EXPECT_EQ(s.Ticker, 0);
    EXPECT_EQ(s.ChartOptions[95], news ? 1 : 0);
}

TEST(AnalTools, ThePeriodBoxClampsAndTheButtonsFollowThePeriodKind)
{
    Started run;
    fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / "modules/ZQDdeForms.bpl",
                  run.inst.bin / "ZQDdeForms.bpl");
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    ASSERT_NE(f.OpenChartByCode(10000001, false), nullptr);
    ChartLog log{f, {}};
    log.Watch();
    TScene* top = f.TopChart();

    // Typed counts stay within 1 to 500; only digits and Backspace are typed at all.
    f.cbPeriod->SetText("999");
    EXPECT_EQ(f.cbPeriod->Text(), "500");
    f.cbPeriod->SetText("0");
    EXPECT_EQ(f.cbPeriod->Text(), "1");
    f.cbPeriod->SetText("77");
    EXPECT_EQ(f.cbPeriod->Text(), "77");
    for (char32_t k : {U'a', U'-', U' ', U'가'}) {
        char32_t key = k;
        f.cbPeriodKeyPress(f.cbPeriod, key);
        EXPECT_EQ(key, 0u);
    }
    for (char32_t k : {U'7', char32_t(8)}) {
        char32_t key = k;
        f.cbPeriodKeyPress(f.cbPeriod, key);
        EXPECT_EQ(key, k);
    }

    // A chosen count goes to the charts; "설정" cancelled shows that count again.
    f.cbPeriod->SetItemIndex(4);
    f.cbPeriodSelect(f.cbPeriod);
    EXPECT_EQ(f.cbPeriod->Text(), "10");
    EXPECT_EQ(log.TopGot("제어 15020 10"), 1);
    auto answer = [&](bool ok, std::function<void(TCustomForm*)> fill = nullptr) {
        auto* t = new TTimer(&f);
        t->SetInterval(1);
        t->OnTimer = [t, ok, fill](TObject*) {
            for (int i = 0; i < Application->ComponentCount(); ++i) {
                auto* d = dynamic_cast<TCustomForm*>(Application->Components(i));
                if (!d || d->ClassName() != "TfmChartPriodOption" || !d->Modal())
                    continue;
                t->SetEnabled(false);
                if (fill)
                    fill(d);
                d->SetModalResult(ok ? mrOk : mrCancel);
            }
        };
    };
    answer(false);
    f.cbPeriod->SetItemIndex(10);
    f.cbPeriodSelect(f.cbPeriod);
    EXPECT_EQ(f.cbPeriod->Text(), "10");
    EXPECT_EQ(f.cbPeriod->ItemIndex(), 4);

    // The second presets on the five buttons, as captions and as pictures.
    for (int i = 0; i < 5; ++i)
        f.Global->ChartPeriods[5 + i] = 2 * i + 3; // 3 5 7 9 11
    TBitmap standard;
    f.ilPeriod->GetBitmap(0, &standard);
    f.tiSec->SetVisible(true);
    log.Clear();
    Click(f.tiSec);
    EXPECT_EQ(log.TopGot("제어 15025 10"), 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f.tiPriod[i]->Tag(), 2 * i + 3);
        EXPECT_EQ(f.tiPriod[i]->Caption(), std::to_string(2 * i + 3));
    }
    auto sameAs = [](const TBitmap& a, const TBitmap& b) {
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.Canvas()->Pixel(x, y) != b.Canvas()->Pixel(x, y))
                    return false;
        return true;
    };
    TBitmap three, five;
    f.ilPeriod->GetBitmap(0, &three);
    f.ilPeriod->GetBitmap(1, &five);
    EXPECT_FALSE(sameAs(three, standard)); // "3" in place of "1"
    EXPECT_FALSE(sameAs(three, five));
    EXPECT_FALSE(f.tiBun->Checked());
    // Back to the minute presets (the defaults 1 5 10 20 60), confirmed in the dialog:
    // the first button shows "1" as at the start.
    answer(true, [](TCustomForm* d) { dynamic_cast<TEdit*>(d->FindComponent("Period0"))->SetText("1"); });
    f.cbPeriod->SetItemIndex(10);
    f.cbPeriodSelect(f.cbPeriod);
    EXPECT_EQ(f.tiPriod[0]->Caption(), std::to_string(f.Global->ChartPeriods[0]));
    TBitmap again;
    f.ilPeriod->GetBitmap(0, &again);
    EXPECT_TRUE(sameAs(again, standard));

    // The N-day dialog: the settings' count shown, the entered one sent and kept.
    TIniFile(f.SettingsFile).WriteInteger("메인", "N일봉", 4);
    Script user;
    int shown = 0;
    user.At(30, [&] {
        auto dialogs = run.Owned<TfrmN1Bong>();
        ASSERT_EQ(dialogs.size(), 1u);
        shown = dialogs[0]->Value();
        dialogs[0]->SetValue(12);
        dialogs[0]->btnOk->Click();
    });
    log.Clear();
    f.TBItem10Click(f.TBItem10);
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(log.TopGot("제어 15005 12"), 1);
    EXPECT_EQ(TIniFile(f.SettingsFile).ReadInteger("메인", "N일봉", 0), 12);
    EXPECT_TRUE(run.Owned<TfrmN1Bong>().empty());
    (void)top;
}

TEST(AnalTools, ShortcutsWheelAndViewSwitches)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(f.OpenChartByCode(10000001 + i, false), nullptr);
    ChartLog log{f, {}};
    log.Watch();
    TScene* top = f.TopChart();
    TCustomForm* active = &f;
    f.OnActiveForm = [&] { return active; };

    // Two notches within 10 ms scroll once; the next one after 10 ms scrolls again.
    auto clock = std::make_shared<TManualClock>();
    SetClock(clock);
    f.LastWheelMs = -1000;
    f.Perform(WM_MOUSEWHEEL, WPARAM(uint32_t(uint16_t(120)) << 16), 0);
    clock->Advance(5);
    f.Perform(WM_MOUSEWHEEL, WPARAM(uint32_t(uint16_t(120)) << 16), 0);
    EXPECT_EQ(log.TopGot("제어 20040 0"), 1);
    clock->Advance(10);
    f.Perform(WM_MOUSEWHEEL, WPARAM(uint32_t(uint16_t(int16_t(-120))) << 16), 0);
    EXPECT_EQ(log.TopGot("제어 20040 1"), 1);
    SetClock(nullptr);

    // The shortcut rules.
    log.Clear();
    EXPECT_TRUE(f.AppEventsShortCut('Z', Keys({ssCtrl})));
    EXPECT_EQ(log.TopGot("제어 16090 0"), 1);
    EXPECT_TRUE(f.AppEventsShortCut(VK_LEFT, {}));
    EXPECT_EQ(log.TopGot("자료 30054 -1"), 1);
    EXPECT_FALSE(f.AppEventsShortCut(VK_LEFT, Keys({ssShift})));
    EXPECT_FALSE(f.AppEventsShortCut('X', Keys({ssCtrl})));
    EXPECT_FALSE(f.AppEventsShortCut('A', Keys({ssShift})));
    // Alt+Enter maximises the first chart window, then brings it back.
    TCustomForm* first = f.MDIChildren(0);
    EXPECT_TRUE(f.AppEventsShortCut(VK_RETURN, Keys({ssAlt})));
    EXPECT_EQ(first->WindowState(), wsMaximized);
    EXPECT_TRUE(f.AppEventsShortCut(VK_RETURN, Keys({ssAlt})));
    EXPECT_EQ(first->WindowState(), wsNormal);
    // Ctrl+Z belongs to the frame: not while another window is in front; Escape closes
    // that window.
    TForm other(nullptr);
    other.Show();
    active = &other;
    log.Clear();
    EXPECT_FALSE(f.AppEventsShortCut('Z', Keys({ssCtrl})));
    EXPECT_TRUE(log.Of(top).empty());
    EXPECT_TRUE(f.AppEventsShortCut(VK_ESCAPE, {}));
    EXPECT_FALSE(other.Visible());
    active = &f;
    EXPECT_FALSE(f.AppEventsShortCut(VK_ESCAPE, {}));
    // Alt+4: the top chart takes the last code in the minute period last reported.
    int state[8] = {10000002, 3, 7, 0, 0, 0, 0, 0};
    f.Manager->InterData(top, 30039, 0, 1, state, nullptr);
    log.Clear();
    for (int n : {1, 3, 4, 5})
        f.ALT1Execute(n);
    EXPECT_EQ(log.Of(top), (std::vector<std::string>{"자료 주기 10000002 0 1", "자료 주기 10000002 2 1",
                                                     "자료 주기 10000002 3 7", "자료 주기 10000002 -1 -1"}));
    // "종목변경시 돌려보기 적용" on (as the settings start it) and no rotation window: the
    // code box's arrows still step the chart in front.
    ASSERT_TRUE(f.cbCodeLink->Checked());
    ASSERT_TRUE(f.CodeLink);
    int code = top->BCode;
    uint16_t down = VK_DOWN;
    f.jcbJongmok->JongmokEdit()->OnKeyUp(f.jcbJongmok->JongmokEdit(), down, TShiftState());
    EXPECT_NE(top->BCode, code);
    // Ctrl+W closes the chart in front.
    int charts = f.CountCharts();
    EXPECT_TRUE(f.AppEventsShortCut('W', Keys({ssCtrl})));
    EXPECT_TRUE(PumpUntil([&] { return f.CountCharts() == charts - 1; }, 2000));

    // The view switches.
    EXPECT_TRUE(f.tbAnal->Visible());
    f.tiAnalTool->Click();
    EXPECT_FALSE(f.tbAnal->Visible());
    EXPECT_EQ(f.Settings.AnalToolbar, 0);
    f.tiAnalTool->Click();
    EXPECT_TRUE(f.tbAnal->Visible());
    f.tiViewToolbar->Click();
    EXPECT_FALSE(f.pnlBottomMenu->Visible());
    EXPECT_EQ(f.Settings.ScreenToolbar, 0);
    f.tiViewToolbar->Click();
    EXPECT_TRUE(f.pnlBottomMenu->Visible());
    f.tiTicker->Click();
    EXPECT_FALSE(f.Market->Tickers[0]->Showing());
    EXPECT_FALSE(f.tbTicker->Visible());
    EXPECT_EQ(f.Settings.Ticker, 0);
    f.tiTicker->Click();
    EXPECT_TRUE(f.Market->Tickers[0]->Showing());
    EXPECT_TRUE(f.tbTicker->Visible());
    // The price bar follows its switch.
    for (int i = 0; i < 2; ++i) {
        f.tiSignal->Click();
        EXPECT_EQ(f.tbPrices->Visible(), f.tiSignal->Checked());
    }
    // Hiding both, then opening a chart brings the panel and the toolbar back.
    f.tiAnalTool->Click();
    f.tbAnal->SetVisible(false);
    f.pnlBottomMenu->SetVisible(false);
    ASSERT_NE(f.OpenChartByCode(10000001, false), nullptr);
    EXPECT_TRUE(f.tbAnal->Visible());
    EXPECT_TRUE(f.pnlBottomMenu->Visible());
    EXPECT_TRUE(f.AnalToolFlag);

    // The frame with its tools, for review.
    f.SetBounds(0, 0, 1100, 640);
    PumpFor(200);
    // The left dock runs from below the news line down to the lower panel.
    EXPECT_GE(f.TBDockLeft->Top(), f.cbNewsList->Top() + f.cbNewsList->Height());
    EXPECT_EQ(f.TBDockLeft->Top() + f.TBDockLeft->Height(), f.pnlBottomMenu->Top());
    EXPECT_GT(f.TBDockLeft->Width(), 0);
    const fs::path dir = ScreenshotFolder();
    f.SaveScreenshot((dir / "mainframe_analtools.png").string());
    EXPECT_TRUE(fs::exists(dir / "mainframe_analtools.png"));
}

} // namespace
