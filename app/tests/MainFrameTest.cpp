// The main frame at the stand-in servers: start-up, first tick and show, the companion
// and its messages, a clean close; link supervision and control packets; exceptions.
#include "MainFrameFixture.h"
#include "platform/testing/Screenshots.h"

#include <gtest/gtest.h>

#include "app/Framemarket.h"
#include "app/Mainfrm/Heartbitthd.h"
#include "app/Pelutokfrm.h"
#include "controls/Zqtickercontrol.h"
#include "controls/Zqlabel.h"
#include "platform/Clock.h"
#include "platform/Endian.h"
#include "platform/TextFader.h"
#include "platform/WindowStation.h"

#include <unistd.h>

namespace {

using namespace mainframetest;

TEST(MainFrame, StartsShowsTalksToTheCompanionAndClosesCleanly)
{
    // The companion waits long enough that its code cannot reach the frame before the
    // start-up checks below, even on a loaded machine.
    Started run("", "wait:1500,setbcode2:10000002:0,starttime:42:0,position:5:6,user:1:1");
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;

    // The runtime after the start-up.
    EXPECT_EQ(f.Global->MaxChartCount, 9);
    EXPECT_EQ(f.Global->ClientInfo.UserKey(), "0100ZQabc");
    EXPECT_EQ(f.Global->ClientInfo.SiteNumber(), 100);
    EXPECT_EQ(f.Global->LastCode.GetCode(1), 10059300);
    EXPECT_EQ(f.Global->LastCode.GetCode(2), 30001001);
    EXPECT_EQ(f.Global->LastCode.GetCode(3), 41603000);
    // The futures months: "101", then the futures contracts whose code spells a month
    // (the spread "S 2603" has a matching code but is no futures name).
    ASSERT_EQ(f.FutureMonths.Count(), 4);
    EXPECT_EQ(f.FutureMonths[0], "101");
    EXPECT_EQ(reinterpret_cast<intptr_t>(f.FutureMonths.Objects(0)), 41000000);
    EXPECT_EQ(f.FutureMonths[1], "103");
    EXPECT_EQ(reinterpret_cast<intptr_t>(f.FutureMonths.Objects(1)), 41603000);
    EXPECT_EQ(f.FutureMonths[3], "109");
    // In debug mode the menu file stays on disk.
    EXPECT_TRUE(fs::exists(run.inst.inst / "Data/Menu/Dovantrix.mnu"));
    EXPECT_TRUE(f.DebugMode);
    EXPECT_TRUE(HasLine(run.Log(), "LoginFinished"));

    // The first tick registered the news line (news is never asked of the user daemon)
    // and asked for the four tickers' minute lines and the news.
    EXPECT_NE(f.Global->RealRegs().RealRegOfExt(11180, 0), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return run.server->Log().find("answered with 12111") != std::string::npos; }, 20000))
        << run.server->Log();
    std::string log = run.server->Log();
    int tickers = 0;
    for (size_t at = 0; (at = log.find("answered with 12001", at)) != std::string::npos; ++at)
        ++tickers;
    // At least one ask per ticker (a link that drops on a loaded machine asks again).
    EXPECT_GE(tickers, 4);

    // The companion's command line: nine fields, no secret among them; the secrets came
    // through its input.
    ASSERT_TRUE(PumpUntil([&] { return HasLine(run.transcript, "sent __PELU_USER__"); }, 20000));
    std::vector<std::string> t = Lines(run.transcript);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0], std::string("args 8 ") + AnalyzerMarker + " - - 0 " + std::to_string(::getpid()) + " " +
                        std::to_string(f.Handle()) + " 0 0");
    EXPECT_EQ(t[1], "channel service_host1=127.0.0.1 service_host2=127.0.0.2 service_port=" +
                        std::to_string(run.server->Port("login")) + " value1=0 value2=0");
    // Its messages: a code for the code box (not posted back), the start time; the
    // position and user messages change nothing.
    ASSERT_TRUE(PumpUntil([&] { return f.StartTimeText == "타이머 기준 : 42"; }, 20000));
    EXPECT_EQ(f.jcbJongmok->Text(), "000660");
    EXPECT_TRUE(f.EchoFlag);
    PumpFor(100);
    EXPECT_EQ(CountContaining(Lines(run.transcript), "got __BREVANCHART2_SETBCODE__"), 0)
        << Joined(Lines(run.transcript)) << Joined(Lines(run.Log()));

    // A companion code box passes a stock code on, an index code as 0.
    TComponent box(nullptr);
    box.SetTag(311);
    f.Jongmok_JonghabCodeChange(&box, 10000000);
    box.SetTag(312);
    f.Jongmok_JonghabCodeChange(&box, 30001001);
    ASSERT_TRUE(PumpUntil([&] { return HasLine(run.transcript, "got __BREVANCHART2_SETBCODE__ 312 0"); }, 20000));
    EXPECT_TRUE(HasLine(run.transcript, "got __BREVANCHART2_SETBCODE__ 311 10000000"));

    // A clean close: the frame's registrations withdrawn, the companion told.
    f.Close();
    EXPECT_TRUE(PumpUntil([] { return Application->Terminated(); }, 20000));
    EXPECT_EQ(f.Global->RealRegs().RealRegOfExt(11180, 0), nullptr);
    delete run.frame;
    run.frame = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return HasLine(run.transcript, "end"); }, 20000));
    EXPECT_TRUE(HasLine(run.transcript, "got __PELU_END__ 0 0"));
}

TEST(MainFrame, MessagesFromAProcessOtherThanTheCompanionAreIgnored)
{
    Started run;
    ASSERT_TRUE(run.Start());
    // A second stand-in of the user's, not the one the frame started, posts to the frame.
    std::string other = (run.inst.root / "other.txt").string();
    std::string handle = std::to_string(run.frame->Handle());
    ::setenv("ANALYZER_TRANSCRIPT", other.c_str(), 1);
    ::setenv("ANALYZER_SCRIPT", "starttime:7:0,end:0:0,exit", 1);
    TChildProcess intruder;
    ASSERT_TRUE(intruder.Start((run.inst.bin / "Analyzer").string(),
                               {AnalyzerMarker, "-", "-", "0", "1", handle, "0", "0"}, "\n"));
    ASSERT_TRUE(PumpUntil([&] { return intruder.WaitFor(0); }, 20000));
    PumpFor(200);
    EXPECT_TRUE(HasLine(other, "sent __PELU_END__"));
    EXPECT_TRUE(run.frame->StartTimeText.empty());
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(HasLine(run.Log(), "__PELU_STARTTIME__ from process"));
}

TEST(MainFrame, ACompanionThatEndsClosesTheFrameOnce)
{
    Started run("", "wait:2000,exit");
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(PumpUntil([&] { return Application->Terminated(); }, 20000));
    EXPECT_TRUE(run.frame->Heartbit->Ended());
    EXPECT_FALSE(run.frame->Visible());
}

TEST(MainFrame, ALinkThatStaysDownIsGivenUpAfterSixtyTwoTicks)
{
    Started run;
    ASSERT_TRUE(run.Start());
    int64_t lost = 0;
    SetClock(std::make_shared<TScaledClock>(20));
    run.server.reset(); // the daemons are gone
    ASSERT_TRUE(PumpUntil([&] { return run.frame->ReconnectCounter() > 0; }, 20000));
    lost = Clock().Milliseconds();
    ASSERT_TRUE(PumpUntil([&] { return Application->Terminated(); }, 15000)) << run.frame->ReconnectCounter();
    int64_t after = Clock().Milliseconds() - lost;
    SetClock(nullptr);
    EXPECT_GE(after, 60000);
    EXPECT_LE(after, 66000);
    std::vector<std::string> texts = run.dialogs.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "네트워크 통신이 원활하지 않아 프로그램을 종료합니다. 다시 접속 해 주세요.");
    EXPECT_FALSE(run.frame->tmClock->Enabled());
    ASSERT_TRUE(PumpUntil([&] { return HasLine(run.transcript, "got __PELU_END__"); }, 20000));
}

// A control packet as the daemon lays it out.
std::vector<uint8_t> Control(int number, int site, const std::string& text, int kind = 0)
{
    std::vector<uint8_t> p(32 + 1024, 0);
    LE::Put16(p.data(), 10020);
    LE::PutI16(p.data() + 16, static_cast<int16_t>(kind));
    LE::PutI16(p.data() + 28, static_cast<int16_t>(number));
    LE::PutI16(p.data() + 30, static_cast<int16_t>(site));
    std::string raw = ToCp949(text);
    std::copy(raw.begin(), raw.end(), p.begin() + 32);
    return p;
}

TEST(MainFrame, ALinkClosedOnRequestIsRetriedAndEveryRegistrationSentAgain)
{
    Started run;
    ASSERT_TRUE(run.Start());
    TfrmAMain& f = *run.frame;
    // A real-time component of the frame's own registers a stock.
    auto* quotes = new TZQReal(&f);
    quotes->SetName("rlQuotes");
    quotes->SetTR(ZQCommon::REAL_S1);
    f.Manager->LinkGlobal(f.Global);
    quotes->AppendJongmok(10000001, 0);
    ASSERT_TRUE(PumpUntil([&] { return CountContaining(Lines(run.record), "10000001") >= 1; }, 20000));
    SetClock(std::make_shared<TScaledClock>(10));
    // Control number 3: the daemon asks for a disconnect.
    std::vector<uint8_t> p = Control(3, 100, "");
    f.ControlRealReceivePacket(f.ControlReal, p.data(), int(p.size()));
    EXPECT_EQ(f.ReconnectCounter(), 1);
    ASSERT_TRUE(PumpUntil([&] { return CountContaining(Lines(run.Log()), "TZQRealCom 재연결 성공") >= 1; }, 20000))
        << f.ReconnectCounter();
    EXPECT_EQ(f.ReconnectCounter(), 0);
    std::vector<std::string> log = Lines(run.Log());
    EXPECT_EQ(CountContaining(log, "TZQRealCom 접속해제"), 1);
    EXPECT_EQ(CountContaining(log, "TZQRealCom 재접속 성공"), 1);
    EXPECT_EQ(CountContaining(log, "TZQRealCom 종목 재요청 완료"), 1);
    // The registration went to the user daemon again on the new link.
    ASSERT_TRUE(PumpUntil([&] { return CountContaining(Lines(run.record), "10000001") >= 2; }, 20000))
        << run.server->Log();
}

TEST(MainFrame, ControlPacketsHaveTheirEffects)
{
    Started run;
    ASSERT_TRUE(run.Start());
    TfrmAMain& f = *run.frame;
    auto send = [&](const std::vector<uint8_t>& p) { f.ControlRealReceivePacket(f.ControlReal, p.data(), int(p.size())); };
    struct Case {
        int number, site;
        std::string caption; // empty: no box
    } cases[] = {{0, 100, "실시간 공지"}, {0, 7, ""}, {2, 100, "메세지"}, {4, 100, ""}, {8, 100, ""}};
    for (const Case& c : cases) {
        TDialogService::ClearRequests();
        send(Control(c.number, c.site, "안내문 " + std::to_string(c.number)));
        if (c.caption.empty()) {
            EXPECT_TRUE(TDialogService::Requests().empty()) << c.number;
        } else {
            ASSERT_EQ(TDialogService::Requests().size(), 1u) << c.number;
            EXPECT_EQ(TDialogService::Requests()[0].Caption, c.caption);
            EXPECT_EQ(TDialogService::Requests()[0].Text, "안내문 " + std::to_string(c.number));
        }
    }
    EXPECT_FALSE(Application->Terminated());

    // The market state; "정규장 시작" arms the trading-start timer.
    std::vector<uint8_t> state(28 + 32, 0);
    LE::Put16(state.data(), 10021);
    std::string raw = ToCp949("장 마감");
    std::copy(raw.begin(), raw.end(), state.begin() + 28);
    f.TmBegin->SetEnabled(false);
    send(state);
    EXPECT_EQ(f.lblState->Caption(), "장 마감");
    EXPECT_FALSE(f.TmBegin->Enabled());
    raw = ToCp949("정규장 시작");
    std::fill(state.begin() + 28, state.end(), 0);
    std::copy(raw.begin(), raw.end(), state.begin() + 28);
    send(state);
    EXPECT_TRUE(f.TmBegin->Enabled());

    // Master re-receive: the link is closed, the user told, the program ends; a second
    // request is only logged.
    TDialogService::ClearRequests();
    send(Control(1, 100, "마스터를 다시 받습니다"));
    EXPECT_TRUE(PumpUntil([] { return Application->Terminated(); }, 20000));
    EXPECT_FALSE(f.tmClock->Enabled());
    ASSERT_EQ(TDialogService::Requests().size(), 1u);
    EXPECT_EQ(TDialogService::Requests()[0].Caption, "마스터 재수신");
    send(Control(1, 100, "again"));
    EXPECT_EQ(TDialogService::Requests().size(), 1u);
    EXPECT_TRUE(HasLine(run.Log(), "bExecuted값(false) : 1"));
}

int Filled(const TZQTickerControl* t)
{
    int n = 0;
    while (n < TZQTickerControl::MaxPoints && t->Points[n].date != 0)
        ++n;
    return n;
}

TEST(MainFrame, NewsLineAndTickersShowTheirQueriesThenLivePackets)
{
    Started run;
    ASSERT_TRUE(run.Start());
    TfrmAMain& f = *run.frame;
    TFrameMarket& m = *f.Market;
    EXPECT_EQ(m.TickerCode(3), 41603000);

    // The query replies: the headlines on the news line, every ticker's minute line.
    ASSERT_TRUE(PumpUntil([&] {
        for (TZQTickerControl* t : m.Tickers)
            if (Filled(t) == 0)
                return false;
        return m.News.Count() > 0;
    }, 8000)) << run.server->Log();
    EXPECT_EQ(f.cbNewsList->Lines()->Count(), m.NewsLines.Count());
    EXPECT_EQ(f.cbNewsList->CurrentText(), m.NewsLines.Strings(0));
    EXPECT_TRUE(f.cbNewsList->Active());
    std::vector<int> points;
    for (TZQTickerControl* t : m.Tickers)
        points.push_back(Filled(t));

    // Then a live headline leads the news line, and the tickers take live values.
    const TNewsRecord first(*static_cast<TNewsRecord*>(m.News.Objects(0)));
    ASSERT_TRUE(PumpUntil([&] {
        auto* r = static_cast<TNewsRecord*>(m.News.Objects(0));
        for (TZQTickerControl* t : m.Tickers)
            if (t->Close() == 0)
                return false;
        return std::memcmp(r->Bytes, first.Bytes, TNewsRecord::Size) != 0;
    }, 8000)) << run.server->Log();
    EXPECT_LE(m.News.Count(), TFrameMarket::MaxNews);
    EXPECT_EQ(f.cbNewsList->CurrentText(), m.News.Strings(0));
    for (size_t i = 0; i < m.Tickers.size(); ++i) {
        TZQTickerControl* t = m.Tickers[i];
        EXPECT_EQ(t->Points[0].value, t->Close()) << t->Caption();
        EXPECT_GE(Filled(t), points[i]) << t->Caption();
    }
}

TEST(MainFrame, ANoticeControlPacketOpensTheNoticeWindow)
{
    Started run;
    ASSERT_TRUE(run.Start());
    TfrmAMain& f = *run.frame;
    auto send = [&](const std::vector<uint8_t>& p) { f.ControlRealReceivePacket(f.ControlReal, p.data(), int(p.size())); };
    TDialogService::ClearRequests();
    send(Control(0, 100, "점검 안내|오늘 밤 점검합니다|https://www.dovantrix.co.kr/notice|005930", 100));
    std::vector<TPeluTokF*> notices = run.Owned<TPeluTokF>();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->Title(), "점검 안내");
    EXPECT_EQ(notices[0]->Contents(), "오늘 밤 점검합니다");
    EXPECT_EQ(notices[0]->URL(), "https://www.dovantrix.co.kr/notice");
    EXPECT_EQ(notices[0]->BCode(), 10000001);
    EXPECT_TRUE(notices[0]->Visible());
    EXPECT_TRUE(TDialogService::Requests().empty());
    // Another site's notice opens nothing; one without a symbol has no code.
    send(Control(0, 7, "남의 공지|내용|", 100));
    EXPECT_EQ(run.Owned<TPeluTokF>().size(), 1u);
    send(Control(0, 100, "공지|내용", 100));
    notices = run.Owned<TPeluTokF>();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1]->BCode(), 0);
}

TEST(MainFrame, SettingsChangedInOneRunAreReadBackByTheNext)
{
    std::string written;
    {
        Started run;
        ASSERT_TRUE(run.Start());
        TZQGlobal& g = *run.frame->Global;
        ASSERT_TRUE(PumpUntil([&] { return run.frame->Ready; }, 20000));
        TMainSettings::SetI32(g.ChartColors, 60, 0x123456);
        TMainSettings::SetI32(g.ChartColors, 72, 0x00FF00);
        g.ChartPeriods[0] = 7;
        g.ChartPeriods[14] = 250;
        g.FavDuplicateCheck = false;
        run.frame->Settings.Code = 10000002;
        run.frame->Settings.PricesDock = 3;
        run.frame->Close();
        ASSERT_TRUE(fs::exists(run.inst.ini));
        std::ifstream in(run.inst.ini, std::ios::binary);
        written.assign(std::istreambuf_iterator<char>(in), {});
    }
    Started run;
    Put(run.inst.ini, written);
    ASSERT_TRUE(run.Start());
    TZQGlobal& g = *run.frame->Global;
    EXPECT_EQ(TMainSettings::I32(g.ChartColors, 60), 0x123456);
    EXPECT_EQ(TMainSettings::I32(g.ChartColors, 72), 0x00FF00);
    EXPECT_EQ(g.ChartPeriods[0], 7);
    EXPECT_EQ(g.ChartPeriods[14], 250);
    EXPECT_FALSE(g.FavDuplicateCheck);
    EXPECT_EQ(run.frame->Settings.Code, 10000002);
    EXPECT_EQ(run.frame->Settings.PricesDock, 3);
    // The other sections of the file are carried over.
    EXPECT_TRUE(TIniFile(run.inst.ini).ReadBool("Main", "Debug", false));
    EXPECT_EQ(TIniFile(run.inst.ini).ReadString("Login", "Domain", ""), "127.0.0.1");
}

TEST(MainFrame, AForcedEndTellsTheCompanionAndCloses)
{
    Started run;
    ASSERT_TRUE(run.Start());
    std::vector<uint8_t> p = Control(9, 100, "점검으로 종료합니다");
    run.frame->ControlRealReceivePacket(run.frame->ControlReal, p.data(), int(p.size()));
    EXPECT_TRUE(PumpUntil([] { return Application->Terminated(); }, 20000));
    ASSERT_EQ(run.dialogs.Texts().back(), "점검으로 종료합니다");
    EXPECT_EQ(TDialogService::Requests().back().Caption, "안내");
    ASSERT_TRUE(PumpUntil([&] { return HasLine(run.transcript, "got __PELU_END__"); }, 20000))
        << Lines(run.transcript).size() << Lines(run.transcript).back();
}

TEST(MainFrame, AnExceptionInAScreenIsReportedOnceAMinuteAndTheProgramGoesOn)
{
    Started run;
    ASSERT_TRUE(run.Start());
    TForm screen(nullptr);
    screen.SetName("Screen1");
    auto* timer = new TTimer(&screen);
    int fired = 0;
    std::string message = "screen failed";
    timer->SetInterval(20);
    timer->OnTimer = [&](TObject*) {
        ++fired;
        throw Exception(message);
    };
    timer->SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return fired >= 3; }, 20000));
    message = "another failure";
    int before = fired;
    ASSERT_TRUE(PumpUntil([&] { return fired > before; }, 20000));
    timer->SetEnabled(false);
    std::vector<std::string> log = Lines(run.Log());
    EXPECT_EQ(CountContaining(log, "screen failed"), 1);
    EXPECT_EQ(CountContaining(log, "Ignore duplicated exceptions: " + std::to_string(before - 1)), 1);
    EXPECT_EQ(CountContaining(log, "another failure"), 1);
    EXPECT_LE(CountContaining(log, "OSVersion: "), 1); // once per process run
    EXPECT_TRUE(HasLine(run.Log(), "Unknown(TTimer): screen failed"));
    ASSERT_TRUE(PumpUntil([&] { return HasLine(run.record, "screen failed"); }, 20000)) << run.server->Log();
    EXPECT_EQ(CountContaining(Lines(run.record), "screen failed"), 1);
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(run.frame->Visible());
}

TEST(MainFrame, SenderDescriptionNamesTheParentsUpToTheForm)
{
    TForm form(nullptr);
    form.SetName("frmTest");
    auto* edit = new TEdit(&form);
    edit->SetName("edtCode");
    edit->SetParent(&form);
    EXPECT_EQ(DescribeSender(edit), "frmTest(TForm)-edtCode(TEdit)");
    EXPECT_EQ(DescribeSender(&form), "frmTest(TForm)");
    TStringList list;
    EXPECT_EQ(DescribeSender(&list), "Unknown(TStringList)");
}

TEST(MainFrame, Screenshot)
{
    Started run;
    ASSERT_TRUE(run.Start());
    // Tall enough for the title and menu panels, the menu bar and the ticker bar.
    run.frame->SetBounds(0, 0, 1024, 260);
    // The news line and the tickers with their minute lines and live values.
    TFrameMarket& m = *run.frame->Market;
    EXPECT_TRUE(PumpUntil([&] {
        for (TZQTickerControl* t : m.Tickers)
            if (Filled(t) == 0 || t->Close() == 0)
                return false;
        return m.News.Count() > 0;
    }, 8000));
    PumpFor(1200);
    const fs::path dir = ScreenshotFolder();
    run.frame->SaveScreenshot((dir / "mainframe.png").string());
    EXPECT_TRUE(fs::exists(dir / "mainframe.png"));
}

} // namespace

namespace {

TEST(MainFrame, AnUpdateOfFilesInUseEndsTheFirstStartAndStartsTheProgramOnce)
{
    Started run;
    // The program file: a script that notes each start, carrying the account cache's area.
    fs::path starts = run.inst.root / "starts.txt";
    Put(run.inst.program, "#!/bin/sh\necho \"start $*\" >> '" + starts.string() + "'\nexit 0\n" +
                              std::string(AccountCacheArea(), 13 + 5 + 100) + "\n");
    fs::permissions(run.inst.program, fs::perms::owner_all, fs::perm_options::replace);
    // A file in use is replaced by the update.
    Put(run.inst.bin / "inuse.so", "old code");
    Put(run.inst.bin / "Patch.dat", "inuse.so\r\n");
    run.inst.List({run.inst.ServerFile("inuse.so", "new code", "Bin")});
    run.inst.Master({{.Name = "s-master.mst", .Data = "master", .Time = kServerTime}});
    run.inst.Settings("[Login]\nDomain = 127.0.0.1\nAlterIP = 127.0.0.1\n");
    EXPECT_FALSE(run.Start());
    // The frame was never shown; the quit is posted and the restart is marked.
    EXPECT_FALSE(run.frame->Visible());
    EXPECT_TRUE(run.frame->RestartFlag);
    EXPECT_TRUE(PumpUntil([] { return Application->Terminated(); }, 20000));
    EXPECT_TRUE(TIniFile(run.inst.ini).ReadBool("Login", "Restart", false));
    EXPECT_FALSE(run.frame->Analyzer.Started());
    delete run.frame;
    run.frame = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(starts) && !Lines(starts).empty(); }, 20000));
    PumpFor(200);
    EXPECT_EQ(Lines(starts), std::vector<std::string>{"start "});
    EXPECT_EQ(Read(run.inst.bin / "inuse.so"), "new code");
    EXPECT_EQ(run.dialogs.Texts(), std::vector<std::string>{});
}

} // namespace

namespace {

TEST(MainFrame, AMissingCompanionIsReportedAndEndsTheProgram)
{
    Started run;
    fs::remove(run.inst.bin / "Analyzer");
    EXPECT_FALSE(run.Start());
    EXPECT_TRUE(PumpUntil([] { return Application->Terminated(); }, 20000));
    ASSERT_FALSE(TDialogService::Requests().empty());
    EXPECT_EQ(TDialogService::Requests().back().Text, "Analyzer 파일을 찾을 수 없습니다.");
    EXPECT_EQ(TDialogService::Requests().back().Caption, "오류");
    EXPECT_FALSE(run.frame->Analyzer.Started());
    EXPECT_FALSE(run.frame->Visible());
}

TEST(MainFrame, SettingsAreWrittenBackOnlyAfterTheReloadButTheScreensAlwaysAre)
{
    for (bool waitForReload : {false, true}) {
        Started run;
        ASSERT_TRUE(run.Start());
        std::vector<std::string> calls;
        run.frame->OnLoadUserScreen = [&](TfrmAMain*, const std::string& name) { calls.push_back("load " + name); };
        run.frame->OnSaveUserScreen = [&](TfrmAMain*, const std::string& name) { calls.push_back("save " + name); };
        run.frame->OnSaveSettings = [&](TfrmAMain*) { calls.push_back("settings"); };
        if (waitForReload) {
            ASSERT_TRUE(PumpUntil([&] { return run.frame->Ready; }, 20000));
        } else {
            EXPECT_FALSE(run.frame->Ready);
        }
        std::string before = Read(run.inst.ini);
        run.frame->Close();
        // Before the frame is ready the settings file stays as it was.
        if (!waitForReload) {
            EXPECT_EQ(Read(run.inst.ini), before);
        }
        std::vector<std::string> expected{"save LastScene"};
        if (waitForReload)
            expected = {"load LastScene", "settings", "save LastScene"};
        EXPECT_EQ(calls, expected) << waitForReload;
        if (waitForReload) {
            EXPECT_EQ(run.frame->StartPageUrl,
                      "http://www.dovantrix.co.kr/brevan20_popup/popup_start.php?pop_mode=1&site=0100");
        }
    }
}

} // namespace
