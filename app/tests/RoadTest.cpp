// The whole road at the stand-in servers, as a user walks it: the update brings the
// masters, the menu file and the chart screen; the login; the frame with its menus,
// tickers and news line; a chart opened by typing a code, live from the feed; a set of
// three screens saved; the frame closed and started again; the set and "LastScene"
// restored with their positions, window states and screen settings. Each step leaves a
// picture under build/<preset>/screenshots/ (road-N-step.png; ROAD_SHOT_PREFIX replaces
// "road-", as tools/run --road does under Xvfb).
#include "MainFrameFixture.h"
#include "platform/testing/Screenshots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "app/Downloaderunit.h"
#include "app/Framemarket.h"
#include "app/Userscreen.h"
#include "chart/Zqminichartunit.h"
#include "controls/Zqprogressbar.h"
#include "controls/Zqtickercontrol.h"
#include "platform/Endian.h"
#include "platform/FileOps.h"
#include "platform/Graphics.h"
#include "platform/TextFader.h"

namespace {

using namespace mainframetest;

fs::path Shot(const std::string& step)
{
    const fs::path dir = ScreenshotFolder();
    const char* prefix = std::getenv("ROAD_SHOT_PREFIX");
    return dir / ((prefix && *prefix ? prefix : "road-") + step + ".png");
}

void Save(TWinControl* w, const std::string& step)
{
    TBitmap image;
    w->PaintTo(&image);
    image.SaveToFile(Shot(step).string());
}

// The frame with its chart windows: on this platform an MDI child is a window of its own,
// so the picture puts each one where it stands in the frame's client area, below the
// frame's top bands (below the news line); a minimised one as its caption strip along the bottom.
void SaveFrame(TfrmAMain* f, const std::string& step)
{
    TBitmap image;
    f->PaintTo(&image);
    int top = f->cbNewsList->Height();
    for (TControl* c = f->cbNewsList; c && c != f; c = c->Parent())
        top += c->Top();
    int minimised = 0;
    for (int i = 0; i < f->MDIChildCount(); ++i) {
        TCustomForm* child = f->MDIChildren(i);
        if (!child->Visible())
            continue;
        if (child->WindowState() == wsMinimized) {
            TRect strip{4 + 164 * minimised, image.Height() - 26, 164 + 164 * minimised, image.Height() - 4};
            image.Canvas()->Brush()->SetStyle(bsSolid);
            image.Canvas()->Brush()->SetColor(clNavy);
            image.Canvas()->FillRect(strip);
            image.Canvas()->Font()->SetColor(clWhite);
            image.Canvas()->Brush()->SetStyle(bsClear);
            image.Canvas()->TextOut(strip.Left + 6, strip.Top + 4, child->Caption());
            ++minimised;
            continue;
        }
        TBitmap part;
        child->PaintTo(&part);
        image.Canvas()->Draw(child->Left(), top + child->Top(), &part);
        image.Canvas()->Brush()->SetStyle(bsClear);
        image.Canvas()->Pen()->SetColor(clGray);
        image.Canvas()->Rectangle(child->Left(), top + child->Top(), child->Left() + part.Width(),
                                  top + child->Top() + part.Height());
    }
    image.SaveToFile(Shot(step).string());
}

// The bar terms of the chart screen's settings: day, minute, second, tick.
enum { TermDay = 0, TermMinute = 1, TermTick = 3 };

TZQMiniChart* ChartOf(TScene* s)
{
    TCustomForm* form = s ? s->ParentForm() : nullptr;
    return form ? dynamic_cast<TZQMiniChart*>(form->FindComponent("Chart")) : nullptr;
}

int Bars(TScene* s)
{
    TZQMiniChart* c = ChartOf(s);
    TZQList* l = c && c->ChartData()->GetDataNum() > 0 ? c->ChartData()->GetDataList(0) : nullptr;
    return l ? l->GetCount() : 0;
}

// Gives a chart screen its settings as a saved record would: code, term, unit.
void SetChart(TScene* s, int code, int term, int unit)
{
    BREVAN_CONFIG_VER0 rec;
    LE::PutI32(rec.Screen(), code);
    LE::PutI32(rec.Screen() + 4, term);
    LE::PutI32(rec.Screen() + 8, unit);
    s->Manager()->SetConfig(&rec);
}

// What the set must bring back of a screen.
struct Seen {
    int command = 0, left = 0, top = 0, width = 0, height = 0, state = 0, kind = 0, size = 0;
    bool operator==(const Seen&) const = default;
};

std::map<int, Seen> Screens(TfrmAMain& f)
{
    std::map<int, Seen> seen;
    for (int i = 0; i < f.Global->SceneList->GetCount(); ++i) {
        TScene* s = f.Global->SceneList->GetScenes(i);
        TCustomForm* form = s->ParentForm();
        TZQMiniChart* c = ChartOf(s);
        TZQList* l = c && c->ChartData()->GetDataNum() > 0 ? c->ChartData()->GetDataList(0) : nullptr;
        seen[s->BCode] = {s->Command,         form->Left(), form->Top(), form->Width(), form->Height(),
                          form->WindowState(), l ? l->PeriodKind : -1, l ? l->PeriodSize : -1};
    }
    return seen;
}

std::string Text(const std::map<int, Seen>& m)
{
    std::string t;
    for (const auto& [code, s] : m)
        t += Format("%d: cmd %d at %d,%d %dx%d state %d period %d/%d\n", code, s.command, s.left, s.top, s.width,
                    s.height, s.state, s.kind, s.size);
    return t;
}

// Starts the frame as the program does; the user types the account, the login window and
// the updater at work are saved as pictures (the first start only).
bool StartFrame(Started& run, bool pictures)
{
    Script user;
    user.At(50, [&] {
        frmLogin->edtID->SetText("");
        frmLogin->edtPW->SetText("");
        SimulateCommit(frmLogin->edtID, "abc");
        SimulateCommit(frmLogin->edtPW, "pw1");
        if (pictures)
            Save(frmLogin, "2-login");
        SimulateClick(frmLogin->btnLoginNew, TPoint{10, 10});
    });
    // The updater is saved while it shows; the last picture stays.
    TTimer watch(nullptr);
    watch.SetInterval(2);
    watch.OnTimer = [&](TObject*) {
        TDownLoaderForm* d = frmLogin ? frmLogin->DownLoaderForm : nullptr;
        if (pictures && d && d->Visible())
            Save(d, "1-update");
    };
    watch.SetEnabled(true);
    run.frame = new TfrmAMain(nullptr, run.inst.program, {});
    watch.SetEnabled(false);
    Application->SetMainForm(run.frame);
    auto up = [&] { return run.frame->Visible() && run.frame->AnalyzerWindow != 0 && run.frame->Heartbit; };
    PumpUntil([&] { return up() || Application->Terminated(); }, 15000);
    return up() && PumpUntil([&] { return run.frame->Ready; }, 5000);
}

// Ends the frame as the program's exit does and waits for the companion to go.
void EndFrame(Started& run)
{
    delete run.frame;
    run.frame = nullptr;
    frmAMain = nullptr;
    PumpUntil([&] { return HasLine(run.transcript, "end"); }, 3000);
    PumpUntil([] { return Application->Terminated(); }, 300);
    Application->ResetTerminated();
}

TEST(Road, UpdateLoginFrameChartSavedSetRestartAndRestore)
{
    Started run;
    // 1. The update: the server holds the masters, a menu file whose chart command opens
    // the chart screen, and the chart screen module; nothing of them is installed yet.
    for (const char* m : {"s-master.mst", "j-master.mst", "f-master.mst"})
        fs::remove(run.inst.inst / "Data/Master" / m);
    fs::remove(run.inst.inst / "Data/Menu/Dovantrix.mnu");
    fs::remove(run.inst.inst / "Data/Menu/DovanMenu.mnu");
    using namespace RuntimeFixtures;
    run.inst.Master({{.Name = "s-master.mst",
                      .Data = File({Stock(10000001, "005930", "가나전자"), Stock(10000002, "000660", "다라반도체")}),
                      .Time = kServerTime},
                     {.Name = "j-master.mst",
                      .Data = File({Jisu(30001001, "001", "종합"), Jisu(30002001, "201", "코스닥")}),
                      .Time = kServerTime},
                     {.Name = "f-master.mst",
                      .Data = File({Future(41603000, "1603", "F 2603"), Future(41606000, "1606", "F 2606")}),
                      .Time = kServerTime}});
    std::string menu;
    for (const char* l : {"AC;1;0;0;0;0;화면;화면;0;0;;;0;0;0;0",
                          "AC;10;1;0;101001;0;차트;차트;0;0;DLL;ZQChartScreen.dll;9;0;0;0",
                          "AC;11;1;0;900001;0;샘플 화면;샘플;0;0;DLL;ZQSampleScreen.dll;1;0;0;0",
                          "AC;2;0;0;0;0;설정;설정;0;0;;;0;0;0;0",
                          "AC;20;2;0;18001;0;화면위치 초기화;초기화;0;0;;;0;0;0;0",
                          "AC;3;0;0;0;0;도움말;도움말;0;0;;;0;0;0;0",
                          "AC;30;3;0;507;0;질문답변;질문;0;0;;;0;0;0;0"})
        menu += ToCp949(l) + "\r\n";
    // The top-menu list of the title band.
    std::string list;
    for (const char* l : {"0,,화면,,0,1", "1,0,차트,101001,0,1,0", "1,0,샘플 화면,900001,0,1,0", "0,,설정,,0,1",
                          "1,1,화면위치 초기화,18001,0,1,0", "0,,도움말,,0,1", "1,2,질문답변,507,0,1,0"})
        list += ToCp949(l) + "\r\n";
    std::string module = Read(fs::read_symlink("/proc/self/exe").parent_path() / "modules/ZQChartScreen.dll");
    ASSERT_FALSE(module.empty());
    run.inst.List({run.inst.ServerFile("Dovantrix.mnu", menu, "Data\\Menu"),
                   run.inst.ServerFile("DovanMenu.mnu", list, "Data\\Menu"),
                   run.inst.ServerFile("ZQChartScreen.dll", module, "DLL")});
    run.inst.Settings("[Main]\nDebug = 1\n[Login]\nDomain = 127.0.0.1\nAlterIP = 127.0.0.1\n");

    // 2. The login, after the update.
    ASSERT_TRUE(StartFrame(run, true)) << run.server->Log();
    TfrmAMain* f = run.frame;
    EXPECT_TRUE(fs::exists(Shot("1-update"))) << "the updater was never seen";
    EXPECT_EQ(Read(run.inst.inst / "DLL/ZQChartScreen.dll"), module);
    EXPECT_EQ(Read(run.inst.inst / "Data/Menu/Dovantrix.mnu"), menu);
    ASSERT_NE(f->Global->MasterList->Stock->FindBCode(10000002), nullptr);

    // 3. The frame with its menus, tickers and news line.
    f->SetBounds(0, 0, 1024, 768);
    EXPECT_EQ(f->TopMenuEntries.size(), 3u);
    EXPECT_EQ(f->MenuErrors, std::vector<std::string>{});
    TFrameMarket& market = *f->Market;
    auto filled = [](const TZQTickerControl* t) { return t->Points[0].date != 0 && t->Close() != 0; };
    EXPECT_TRUE(PumpUntil([&] {
        for (TZQTickerControl* t : market.Tickers)
            if (!filled(t))
                return false;
        return market.News.Count() > 0;
    }, 8000));
    // Index tickers show points in hundredths: an index stands in the thousands.
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(market.Tickers[size_t(i)]->Close(), 100000) << market.Tickers[size_t(i)]->GetValueText(1);
    PumpFor(500);
    SaveFrame(f, "3-frame");

    // 4. A chart by typing its code: bars from the query server, then trades folded in.
    f->jcbJongmok->JongmokEdit()->SetText("005930");
    ASSERT_EQ(f->CountCharts(), 1);
    TScene* a = f->TopChart();
    ASSERT_NE(ChartOf(a), nullptr);
    EXPECT_EQ(a->BCode, 10000001);
    ASSERT_TRUE(PumpUntil([&] { return Bars(a) > 1 && ChartOf(a)->LastPacketTime() != 0; }, 8000))
        << Bars(a) << " bars";
    // The feed marks trades of the regular session; minute bars open as the minute turns.
    EXPECT_EQ(ChartOf(a)->LastPhaseCode(), 30);
    a->ParentForm()->SetBounds(0, 0, 500, 330);
    PumpFor(300);
    SaveFrame(f, "4-chart");

    // 5. Three screens saved as a set: the minute chart, a three-trade chart of another
    // stock and a daily index chart, each at its own place, the last one minimised.
    TScene* b = f->OpenChartByCode(10000002, true);
    ASSERT_NE(b, nullptr);
    SetChart(b, 10000002, TermTick, 3);
    b->ParentForm()->SetBounds(500, 0, 500, 330);
    TScene* c = f->OpenChartByCode(30001001, true);
    ASSERT_NE(c, nullptr);
    SetChart(c, 30001001, TermDay, 1);
    c->ParentForm()->SetBounds(0, 330, 500, 300);
    // New bars arrive on the tick chart beyond the query's twenty.
    EXPECT_TRUE(PumpUntil([&] { return Bars(b) > 20 && Bars(c) > 0; }, 8000)) << Bars(b) << " " << Bars(c);
    // The index chart's bars and its live trades are both in points, not hundredths.
    ASSERT_TRUE(PumpUntil([&] { return ChartOf(c)->LastPacketTime() != 0; }, 8000));
    TZQList* index = ChartOf(c)->ChartData()->GetDataList(0);
    ASSERT_GE(index->GetCount(), 2);
    EXPECT_NEAR(index->DayAt(0).close, index->DayAt(1).close, index->DayAt(1).close * 0.1);
    PumpFor(200);
    SaveFrame(f, "5-index"); // (not one of the road's six steps: the index chart before it is minimised)
    c->ParentForm()->SetWindowState(wsMinimized);
    const std::map<int, Seen> saved = Screens(*f);
    ASSERT_EQ(saved.size(), 3u) << Text(saved);
    EXPECT_EQ(saved.at(10000002).kind, PERIOD_TICK);
    EXPECT_EQ(saved.at(10000002).size, 3);
    f->Manager->InterData(nullptr, 15011, 0, 0, nullptr, const_cast<char*>("장중"));
    const std::string folder = UserScreen::UserScreenFolder(f->Global);
    EXPECT_EQ(fs::file_size(folder + "장중.dat") % BREVAN_CONFIG_VER0::Size, 0u);
    // Saving leaves the windows in their normal state; the user minimises the index chart again.
    c->ParentForm()->SetWindowState(wsMinimized);
    PumpFor(200);
    SaveFrame(f, "5-saved");

    // The frame closes ("LastScene" written) and the program starts again.
    f->Close();
    EXPECT_TRUE(FileExists(folder + "LastScene.dat"));
    EndFrame(run);
    ASSERT_TRUE(StartFrame(run, false)) << run.server->Log();
    f = run.frame;
    f->SetBounds(0, 0, 1024, 768);

    // 6. "LastScene" brought the three screens back, then the named set does the same.
    auto restored = [&] {
        std::map<int, Seen> now = Screens(*f);
        if (now.size() != 3)
            return false;
        for (int i = 0; i < f->Global->SceneList->GetCount(); ++i)
            if (Bars(f->Global->SceneList->GetScenes(i)) == 0)
                return false;
        return now == saved;
    };
    EXPECT_TRUE(PumpUntil(restored, 8000)) << "saved:\n" << Text(saved) << "restored:\n" << Text(Screens(*f));
    // The code box shows the symbol of the chart restored last.
    EXPECT_EQ(f->jcbJongmok->GetBrevanCode(),
              f->Global->SceneList->GetScenes(f->Global->SceneList->GetCount() - 1)->BCode);
    UserScreen::TUserScreenHost host = f->UserScreenHost();
    UserScreen::TUserScreenResult r = UserScreen::UserSceneClick(host, "장중");
    EXPECT_TRUE(r.Done);
    EXPECT_EQ(r.Records, 3) << testing::PrintToString(r.Messages);
    EXPECT_TRUE(PumpUntil(restored, 8000)) << "saved:\n" << Text(saved) << "restored:\n" << Text(Screens(*f));
    PumpFor(300);
    SaveFrame(f, "6-restored");
    EndFrame(run);
}

} // namespace
