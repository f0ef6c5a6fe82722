// The runtime against the stand-in servers: log in, start the runtime on the main frame's
// links, open two screens built in code and follow their registrations to the user
// daemon's record, their packets from the live feed, their queries, their code changes
// and their close; the capture monitor watches the whole time.
#include "core/testing/Peers.h"
#include "core/testing/StandIns.h"
#include "core/testing/RuntimeFixtures.h"
#include "RuntimeKit.h"

#include "core/Zqcom.h"
#include "platform/Application.h"
#include "platform/Registry.h"
#include "platform/testing/Pump.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace runtimekit;
using namespace RuntimeFixtures;

extern char** environ;

namespace {

std::string Settings(const std::string& record)
{
    testpeers::StandInOptions o;
    o.newsEvery = 3;
    o.controlNumber = 4;
    o.recordBytes = true;
    o.record = record;
    return testpeers::StandInSettings(o);
}

std::vector<std::string> Lines(const std::string& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The frame's part: its form holds the links, the runtime, its manager and its control
// component, as the main frame's form does.
struct Frame : TForm {
    TZQRealCom* RealCom = new TZQRealCom(this);
    TZQQueryCom* QueryCom = new TZQQueryCom(this);
    TZQGlobal* Global = new TZQGlobal(this);
    TZQManager* Manager = new TZQManager(this);
    TZQReal* ControlReal = new TZQReal(this);
    int Done = 0, Controls = 0;
    Frame() : TForm(nullptr)
    {
        SetFormStyle(fsMDIForm);
        ControlReal->SetName("ControlReal");
        ControlReal->OnReceivePacket = [this](TObject*, const uint8_t*, int) { ++Controls; };
        RealCom->OnDone = [this](TObject*) { ++Done; };
        Global->SetRealCom(RealCom);
        Global->SetQueryCom(QueryCom);
    }
};

// Logged in at the stand-ins, the runtime started on the frame's links as the frame's
// start-up does it, its control component registered.
struct Started {
    TempDir dir;
    std::string record = dir.Path() + "/userd.rec";
    testpeers::StandInServer server{Settings(record)};
    std::vector<std::string> errors;
    TExceptionEvent saved = Application->OnException;
    TZQLoginCom login;
    TInstall inst;
    Frame frame;
    TZQGlobal& g = *frame.Global;

    // Runs the start-up; `beforeStart` sees the runtime with its window published.
    void Start(const std::function<void()>& beforeStart = {})
    {
        SetRegistryFile(dir.Path() + "/registry.reg");
        Application->OnException = [this](TObject*, Exception& e) { errors.push_back(e.Message); };
        ASSERT_EQ(testpeers::LoginAtStandIns(login, server), LOGIN_OK) << server.Log();
        inst.Write("Data/Master/s-master.mst",
                   File({Stock(10000001, "005930", "가나전자"), Stock(10000002, "000660", "다라반도체"),
                         Stock(10000003, "035420", "마바포털")}));
        inst.Write("Data/Master/j-master.mst", File({Jisu(30000001, "001", "종합")}));
        Application->SetMainForm(&frame);
        testpeers::TakeLogin(g, login, *frame.RealCom, *frame.QueryCom);
        g.SetDefault(inst.Exec());
        g.SaveLink(true);
        frame.Manager->LinkGlobal(&g);
        EXPECT_EQ(g.SetupStockMaster("s-master.mst"), 3);
        EXPECT_EQ(g.SetupJisuMaster("j-master.mst"), 1);
        g.LastCode.SetCode(1, 10000001);
        if (beforeStart)
            beforeStart();
        EXPECT_EQ(g.Start(), 0);
        g.SetMainManager(frame.Manager);
        ASSERT_TRUE(PumpUntil([&] { return frame.Done == 1 && g.LinkInfo.LoggedIn(); })) << server.Log();
        frame.ControlReal->AppendJongmok(10020, 0);
        frame.ControlReal->AppendJongmok(10021, 0);
        // The daemon's first control packet came right after its hello.
        ASSERT_TRUE(PumpUntil([&] { return frame.Controls >= 2; })) << server.Log();
    }
    ~Started()
    {
        Application->SetMainForm(nullptr);
        Application->OnException = saved;
        SetRegistryFile("");
    }
};

} // namespace

TEST(RuntimeAtStandIns, ScreensRegisterReceiveAskAndCloseThroughTheRuntime)
{
    Started run;
    // The capture tool finds the published window.
    ZQDebug::TZQTRMonitor monitor;
    int fromBrevan = 0;
    std::vector<Bytes> toUser;
    std::vector<std::string> traces;
    monitor.OnReceivePacketBrevanD = [&](TObject*) { ++fromBrevan; };
    monitor.OnSendTRUserD = [&](TObject* s) {
        auto* r = static_cast<TSockQueueData*>(s);
        toUser.emplace_back(r->Buffer(), r->Buffer() + r->Length());
    };
    monitor.OnLog = [&](TObject* s) {
        auto* r = static_cast<TSockQueueData*>(s);
        traces.emplace_back(reinterpret_cast<const char*>(r->Buffer()), size_t(r->Length()));
    };
    run.Start([&] {
        monitor.Connect();
        ASSERT_TRUE(monitor.Connected());
        EXPECT_EQ(run.g.CaptureWindow, monitor.Handle());
    });
    if (HasFatalFailure())
        return;
    TZQGlobal& g = run.g;
    Frame& frame = run.frame;
    testpeers::StandInServer& server = run.server;
    std::vector<std::string>& errors = run.errors;
    TZQLoginCom& login = run.login;
    const std::string& record = run.record;

    // Two screens; a code change moves the first component to the new code.
    auto codeFollows = [](TTestScreen* s) {
        s->Manager->OnCodeChange = [s](TObject*, int code, int, int, const char*) {
            s->Reals[0]->DeleteJongmokAll();
            s->Reals[0]->AppendJongmok(code, 0);
        };
    };
    auto* chart = new TTestScreen(&frame);
    chart->SetFormStyle(fsMDIChild);
    codeFollows(chart);
    TScenePack* chartDef = g.ScenePackList->AddScenePack();
    chartDef->Command = 101001;
    chartDef->Chart = true;
    chartDef->SetTitle("차트");
    ASSERT_NE(g.OpenFormScene(chartDef, chart, "10000001"), nullptr);
    chart->Reals[1]->AppendJongmok(10000002, 0);
    chart->Reals[1]->AppendJongmok(10000002, 1); // one component under two details

    auto* list = new TTestScreen(&frame);
    list->SetFormStyle(fsMDIChild);
    codeFollows(list);
    TScenePack* listDef = g.ScenePackList->AddScenePack();
    listDef->Command = 200100;
    listDef->SetTitle("종목");
    ASSERT_NE(g.OpenFormScene(listDef, list, "10000003"), nullptr);
    list->Reals[1]->AppendJongmok(10000001, 0);  // shared with the chart
    list->Reals[1]->AppendJongmok(30000001, 0);  // held by this screen alone
    ASSERT_EQ(g.SceneList->GetCount(), 2);

    // Every component gets packets of its own codes only.
    const std::map<TZQReal*, std::set<int>> wants = {
        {chart->Reals[0], {10000001}}, {chart->Reals[1], {10000002}},
        {list->Reals[0], {10000003}}, {list->Reals[1], {10000001, 30000001}}};
    auto got = [&](TTestScreen* s, TZQReal* r, int code) {
        return std::count_if(s->Received.begin(), s->Received.end(),
                             [&](const TTestScreen::Got& x) { return x.Real == r && x.Code == code; });
    };
    ASSERT_TRUE(PumpUntil([&] {
        return got(chart, chart->Reals[0], 10000001) > 0 && got(chart, chart->Reals[1], 10000002) > 0 &&
               got(list, list->Reals[0], 10000003) > 0 && got(list, list->Reals[1], 30000001) > 0;
    })) << server.Log();
    for (TTestScreen* s : {chart, list})
        for (const TTestScreen::Got& x : s->Received)
            EXPECT_EQ(wants.at(x.Real).count(x.Code), 1u) << x.Real->Name() << " got code " << x.Code;

    // Packets of this test's own, with a mark: each reaches its components exactly once.
    auto inject = [&](int32_t code, int32_t detail) {
        Bytes p = RealPacket(11100, code, detail);
        frame.RealCom->Receive(TZQRealCom::SourceBrevan, p.data(), int(p.size()));
    };
    inject(10000002, 0);
    inject(10000002, 1);
    inject(10000001, 0);
    EXPECT_EQ(chart->Marked(chart->Reals[1]), 2);
    EXPECT_EQ(chart->Marked(chart->Reals[0]), 1);
    EXPECT_EQ(list->Marked(list->Reals[1]), 1);
    EXPECT_EQ(list->Marked(list->Reals[0]), 0);
    // Garbage on the socket, up to a trailer: the link drops it, the runtime goes on.
    Bytes garbage(43, 0x55);
    garbage[40] = 0xFF;
    garbage[41] = 0x0D;
    garbage[42] = 0x0A;
    frame.RealCom->Receive(TZQRealCom::SourceBrevan, garbage.data(), int(garbage.size()));
    inject(10000001, 0);
    EXPECT_EQ(chart->Marked(chart->Reals[0]), 2);

    // A query reply comes back to the screen whose window asked, and to no other.
    chart->Query->ParamSet()->FieldByName("BCODE")->SetAsInt(10000001);
    chart->Query->ParamSet()->FieldByName("COUNT")->SetAsInt(5);
    chart->Query->Request();
    ASSERT_TRUE(PumpUntil([&] { return chart->Replies == 1; })) << server.Log();
    EXPECT_EQ(list->Replies, 0);
    EXPECT_GT(chart->Query->BodySet()->RecordCount(), 0);
    // A reply for a window that is gone: an error line, and the next query still works.
    list->Query->ParamSet()->FieldByName("BCODE")->SetAsInt(10000003);
    list->Query->Request();
    delete list->Query;
    list->Query = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); })) << server.Log();
    EXPECT_NE(errors[0].find("gone"), std::string::npos) << errors[0];
    chart->Query->Request();
    ASSERT_TRUE(PumpUntil([&] { return chart->Replies == 2; })) << server.Log();

    // A code change re-registers.
    TScene* listScene = g.SceneList->SceneOfForm(list->Handle());
    ASSERT_NE(listScene, nullptr);
    listScene->CodeChange(nullptr, 10000002, -1, -1, nullptr);
    EXPECT_EQ(listScene->BCode, 10000002);
    ASSERT_TRUE(PumpUntil([&] { return got(list, list->Reals[0], 10000002) > 0; })) << server.Log();

    // Control codes to the top chart and to every chart.
    std::vector<std::pair<TTestScreen*, int>> controls;
    for (TTestScreen* s : {chart, list})
        s->Manager->OnControlCode = [&controls, s](int c, int, const char*) { controls.emplace_back(s, c); };
    list->BringToFront();
    g.SceneList->ControlCodeToTopChart(21, 0, nullptr);
    g.SceneList->ControlCodeToAllChart(22, 0, nullptr);
    EXPECT_EQ(controls, (std::vector<std::pair<TTestScreen*, int>>{{list, 21}, {chart, 22}}));

    // The list screen closes: what it held alone is withdrawn, the scene goes.
    list->Close();
    EXPECT_EQ(g.SceneList->GetCount(), 1);
    g.SendLog("Scene", "화면 닫힘 확인");

    const std::string key = login.ClientInfo->UserKey();
    const std::string logLine = "log source=Scene key=" + key + " text=화면 닫힘 확인";
    ASSERT_TRUE(PumpUntil([&] { return Has(Lines(record), logLine); })) << server.Log();
    std::vector<std::string> lines = Lines(record);
    // The registrations as the user daemon got them, byte for byte.
    const std::vector<Bytes> expected = {
        Registration({}, 1),                        // the control codes register, nothing is sent
        Registration({{10000001, 0}}, 1),           // the chart's first code
        Registration({{10000002, 0}}, 1),
        Registration({{10000002, 1}}, 1),
        Registration({{10000003, 0}}, 1),           // the list's first code
        Registration({{10000001, 0}}, 1),           // a second component on a pair: sent again
        Registration({{30000001, 0}}, 1),
        Registration({{10000003, 0}}, 2),           // the code change
        Registration({{10000002, 0}}, 1),
        Registration({{30000001, 0}}, 2),           // the close
        LogLine("Scene", key, "화면 닫힘 확인"),
    };
    for (const Bytes& b : expected)
        EXPECT_TRUE(Has(lines, "bytes " + Hex(b))) << Hex(b);
    EXPECT_TRUE(Has(lines, "withdraw n=1 30000001=0"));
    int sceneLines = 0;
    for (const std::string& l : lines)
        sceneLines += l.find("log source=Scene key=" + key + " text=Scene 생성 [Title: ") == 0;
    EXPECT_EQ(sceneLines, 2);
    // The closed screen is gone from the routing.
    PumpFor(100);
    EXPECT_EQ(frame.MDIChildCount(), 1);

    // The capture tool got copies all along; the log copy has no user key in it.
    EXPECT_GT(fromBrevan, 0);
    ASSERT_FALSE(toUser.empty());
    EXPECT_EQ(toUser.back(), LogLine("Scene", "", "화면 닫힘 확인"));
    EXPECT_TRUE(std::any_of(traces.begin(), traces.end(), [](const std::string& t) {
        return t.rfind("[Deliver New Real TR] Handle: ", 0) == 0;
    }));
    EXPECT_EQ(errors.size(), 1u);

    g.End();
    PumpFor(20);
    EXPECT_FALSE(monitor.Connected()) << "the end record closes the tool's side";
    EXPECT_EQ(monitor.LoadLink(), 0);
}

namespace {

// The capture tool started as a process of its own; its lines are read while the test
// pumps messages (the runtime must answer the tool's handshake meanwhile).
class CaptureTool {
public:
    explicit CaptureTool(const std::string& registry)
    {
        std::string program = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zq-capture-tool").string();
        std::vector<std::string> args = {program, "--registry", registry, "--life", "20000"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe2(out, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            FPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        FOut = out[0];
    }
    ~CaptureTool()
    {
        if (FPid > 0) {
            ::kill(FPid, SIGTERM);
            ::waitpid(FPid, nullptr, 0);
        }
        if (FOut >= 0)
            ::close(FOut);
    }
    bool Started() const { return FPid > 0; }
    // The first line starting with `prefix` the tool printed so far, or "".
    std::string Line(const std::string& prefix)
    {
        char buf[256];
        for (ssize_t n; (n = ::read(FOut, buf, sizeof buf)) > 0;)
            FText.append(buf, size_t(n));
        size_t at = FText.find(prefix);
        if (at == std::string::npos)
            return "";
        size_t end = FText.find('\n', at);
        return end == std::string::npos ? "" : FText.substr(at, end - at);
    }

private:
    pid_t FPid = -1;
    int FOut = -1;
    std::string FText;
};

} // namespace

TEST(RuntimeAtStandIns, ACaptureToolInAnotherProcessGetsCopiesUntilTheEnd)
{
    Started run;
    std::unique_ptr<CaptureTool> tool;
    run.Start([&] {
        tool = std::make_unique<CaptureTool>(run.dir.Path() + "/registry.reg");
        ASSERT_TRUE(tool->Started());
        ASSERT_TRUE(PumpUntil([&] { return !tool->Line("connected ").empty(); }, 10000));
        EXPECT_EQ(tool->Line("connected "), "connected " + std::to_string(int(run.g.Handle())));
    });
    if (HasFatalFailure())
        return;
    // A screen's component takes part: its registration and its packets are copied too.
    auto* screen = new TTestScreen(&run.frame);
    TScenePack* d = run.g.ScenePackList->AddScenePack();
    d->Command = 200100;
    ASSERT_NE(run.g.OpenFormScene(d, screen, "10000001"), nullptr);
    screen->Reals[0]->AppendJongmok(10000001, 0);
    ASSERT_TRUE(PumpUntil([&] { return screen->Received.size() >= 3; })) << run.server.Log();
    run.g.End();
    ASSERT_TRUE(PumpUntil([&] { return !tool->Line("got ").empty(); }, 10000));
    int brevan = -1, user = -1, log = -1;
    ASSERT_EQ(std::sscanf(tool->Line("got ").c_str(), "got brevan=%d user=%d log=%d", &brevan, &user, &log), 3);
    EXPECT_GE(brevan, 3);
    EXPECT_GE(user, 2) << "the screen's registration and its opening line";
    EXPECT_GT(log, 0);
}
