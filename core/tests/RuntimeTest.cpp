// The runtime without servers: an unconnected real-time link, a window in the capture
// tool's place that sees every registration and log packet, and packets handed to the
// routing directly.
#include "core/testing/RuntimeFixtures.h"
#include "RuntimeKit.h"

#include "core/Zqcom.h"
#include "platform/Application.h"
#include "platform/Menus.h"
#include "platform/Registry.h"
#include "platform/WindowStation.h"
#include "platform/testing/Pump.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace runtimekit;
using namespace RuntimeFixtures;
using ZQCommon::REAL_ST2;
using ZQCommon::REAL_UP1;

namespace {

// State shared by the tests below. Sink is destroyed before G and G before Link, the reverse of
// their declaration, so the link that G points to and the window that took part in the handshake
// both stay valid while they are needed. The application's exception handler and the registry file
// are process-wide, so SetUp replaces them and TearDown puts them back.
struct Runtime : ::testing::Test {
    ::TempDir Dir;
    TZQRealCom Link;
    TZQGlobal G;
    CaptureSink Sink;
    std::vector<std::string> Errors;
    TExceptionEvent SavedHandler;

    void SetUp() override
    {
        SetRegistryFile(Dir.File("registry.reg"));
        SavedHandler = Application->OnException;
        // The handler captures the fixture, so TearDown must restore the saved one before the
        // fixture goes. The runtime's error lines end up in Errors instead of a dialog or the log
        // of the test run.
        Application->OnException = [this](TObject*, Exception& e) { Errors.push_back(e.Message); };
        G.SetRealCom(&Link);
        // Registrations and queries raise an exception while this is false. Nothing is connected
        // here; the flag alone lets them through, and the copies at the sink show what would have
        // gone out.
        G.LinkInfo.SetLoggedIn(true);
        // A user key for the log lines to carry, so that a test can tell a blanked key in the
        // capture copy from one that was not there to begin with.
        WriteCp949Field(G.LinkInfo.Bytes, 32, "0100dev");
        G.LastCode.SetCode(1, 10000001); // screens opened without a code take it
        Sink.Handshake(G);
    }
    void TearDown() override
    {
        Application->OnException = SavedHandler;
        SetRegistryFile("");
    }
    // The registration packets sent since the last call.
    std::vector<Bytes> Sent()
    {
        // Channel 2, kind 7 carries the copies of what goes to the user daemon, log packets
        // (11010) as well as registrations (11000), hence the filter on the type in the first two
        // bytes. Clearing Got also drops the traces, so a test that wants both must look at the
        // traces first.
        std::vector<Bytes> r;
        for (const Bytes& b : Sink.Of(2, 7))
            if (LE::Get16(b.data()) == 11000)
                r.push_back(b);
        Sink.Got.clear();
        return r;
    }
    // Hands a packet to the routing as the link does.
    void Route(const Bytes& p, int length = -1)
    {
        // The routing reads type, code and detail from the queue fields, which the link fills from
        // offsets 0, 8 and 12 of the packet. A packet handed in must therefore have at least 16
        // bytes. A length of -1 stands for the whole packet.
        TSockQueueData d;
        d.SetBytes(p.data(), length < 0 ? int(p.size()) : length);
        d.TR = LE::Get16(p.data());
        d.BCode = LE::GetI32(p.data() + 8);
        d.Detail = LE::GetI32(p.data() + 12);
        G.DoRealReply(&d);
    }
    TScenePack* Definition(int command, bool chart)
    {
        // A new definition is added at every call, even for a command that already has one; the
        // caller does not free it. The title later becomes the form's caption.
        TScenePack* d = G.ScenePackList->AddScenePack();
        d->Command = command;
        d->Chart = chart;
        d->SetTitle(("화면 " + std::to_string(command)).c_str());
        return d;
    }
    // A screen opened as a scene (with a code text, so that its code is applied).
    TTestScreen* Open(int command, bool chart, const char* code = nullptr, TComponent* owner = nullptr)
    {
        // With a null owner the test has to delete or close the screen itself. Without a code text
        // the scene takes the last code that SetUp stored, 10000001.
        auto* s = new TTestScreen(owner);
        EXPECT_NE(G.OpenFormScene(Definition(command, chart), s, code), nullptr);
        return s;
    }
};

// Reads a 32-bit little-endian value at a byte offset, not at an index of integers.
int ChartInt(const uint8_t* block, size_t at) { return LE::GetI32(block + at); }

} // namespace

TEST_F(Runtime, FixedVersionAndChartDefaults)
{
    // The version is fixed: setting another one leaves it as it was.
    G.SetVersion("9");
    EXPECT_EQ(G.Version(), "1.0.0.1.");
    EXPECT_EQ(G.MaxChartCount, 20);
    EXPECT_EQ(G.MemoList->FindField("MEMO"), 10);
    EXPECT_EQ(ChartInt(G.ChartColors, 24), 30);
    EXPECT_EQ(ChartInt(G.ChartColors, 76), 0xFF00FF);
    EXPECT_EQ(ChartInt(G.ChartStyles, 792), 0xFF0000);
    EXPECT_EQ(ChartInt(G.ChartStyles, 796), 1);
    EXPECT_EQ(ChartInt(G.AnalTools, 40), 0xC8E3FF);
    EXPECT_EQ(G.ChartOptions[94], 1);
    // Counts bytes, not integers: 0xFF00FF adds 2 to the count, 30 adds 1 and 0xC8E3FF adds 3. A
    // default that is added or changed must be reflected in the totals below as well as in its own
    // check.
    auto nonZero = [](const uint8_t* b, size_t n) {
        int k = 0;
        for (size_t i = 0; i < n; ++i)
            k += b[i] != 0;
        return k;
    };
    // The bytes the defaults set; every other byte reads 0.
    EXPECT_EQ(nonZero(G.ChartColors, sizeof G.ChartColors), 26);
    EXPECT_EQ(nonZero(G.ChartOptions, sizeof G.ChartOptions), 11);
    EXPECT_EQ(nonZero(G.ChartStyles, sizeof G.ChartStyles), 8);
    EXPECT_EQ(nonZero(G.AnalTools, sizeof G.AnalTools), 12);
    for (int32_t p : G.ChartPeriods)
        EXPECT_EQ(p, 0);
}

TEST_F(Runtime, TheHandshakeOpensAndMovesTheCaptureChannel)
{
    EXPECT_EQ(G.CaptureWindow, Sink.Wnd);
    // A handshake with the wrong text does more than fail: it closes the channel the sink already
    // held. The two sends that follow are then dropped without an error.
    Sink.Handshake(G, "NotTheCapture");
    EXPECT_EQ(G.CaptureWindow, 0u);
    G.DoSendLog("%s", "nothing goes out");
    G.DoSendDebuger(1, 0, reinterpret_cast<const uint8_t*>("x"), 1);
    EXPECT_TRUE(Sink.Got.empty());
    Sink.Handshake(G, "");
    EXPECT_EQ(G.CaptureWindow, 0u) << "an empty block";

    // The sink takes the channel back first, so that the next handshake is a real takeover from a
    // live window and not the opening of a closed channel.
    Sink.Handshake(G);
    CaptureSink other;
    other.Handshake(G);
    EXPECT_EQ(G.CaptureWindow, other.Wnd) << "a second tool takes the channel";
    G.DoSendLog("[trace] %d", 7);
    ASSERT_EQ(other.Traces(), std::vector<std::string>{"[trace] 7"});
    EXPECT_TRUE(Sink.Got.empty());

    // A trace longer than the limit is cut, not refused: of 5000 characters 4099 arrive.
    G.DoSendLog("%s", std::string(5000, 'a').c_str());
    EXPECT_EQ(other.Traces().back().size(), 4099u);
    G.DoSendDebuger(1, 4, reinterpret_cast<const uint8_t*>("ab"), 2);
    EXPECT_EQ(other.Got.back().Channel, 1);
    EXPECT_EQ(other.Got.back().Kind, 4);

    // The window goes while the runtime still holds its handle. Zeroing Wnd keeps the sink's
    // destructor from releasing it a second time.
    DeallocateHWnd(other.Wnd);
    other.Wnd = 0;
    G.DoSendLog("to a window that is gone");
    EXPECT_EQ(G.CaptureWindow, 0u) << "a failed send closes the channel";
}

TEST_F(Runtime, StartWithoutLinksAndEndPublishAndWithdrawTheWindow)
{
    // Without a real-time link Start has nothing to connect and still returns 0, having called the
    // default set-up once and published the window.
    G.SetRealCom(nullptr);
    int setups = 0;
    G.OnDefaultSetup = [&](TObject* s) { setups += s == &G; };
    EXPECT_EQ(G.Start(), 0);
    EXPECT_EQ(setups, 1);
    ZQDebug::TZQTRMonitor monitor;
    // The monitor looks up the published handle without connecting, so the sink from SetUp keeps
    // the channel and can see the end record.
    EXPECT_EQ(monitor.LoadLink(), int(G.Handle()));
    EXPECT_EQ(FindWindow("TZQGlobal", nullptr), G.Handle());
    G.End();
    ASSERT_FALSE(Sink.Got.empty());
    // End sends an empty record on channel 9, kind 9, as the sign for the tool to stop, and
    // withdraws the published handle, after which the look-up gives 0.
    EXPECT_EQ(Sink.Got.back().Channel, 9);
    EXPECT_EQ(Sink.Got.back().Kind, 9);
    EXPECT_TRUE(Sink.Got.back().Data.empty());
    EXPECT_EQ(monitor.LoadLink(), 0);
}

TEST_F(Runtime, RegistrationPacketsFollowTheRegistrationList)
{
    TTestScreen screen(nullptr);
    // The screen is linked by hand and is no scene, so no code is applied and no other packet
    // mixes with the registrations checked here.
    screen.Manager->LinkGlobal(&G);
    TZQReal* a = screen.Reals[0];
    TZQReal* b = screen.Reals[1];

    G.LinkInfo.SetLoggedIn(false);
    // The refusal must come before the list is touched. An entry left behind would make a later
    // registration of the same pair look like a repeat, and nothing would be sent for it.
    EXPECT_THROW(a->AppendJongmok(10030001, 0), Exception);
    EXPECT_EQ(G.RealRegs().GetCount(), 0);
    G.LinkInfo.SetLoggedIn(true);

    struct Step {
        const char* what;
        TZQReal* real;
        const char* text;
        bool regist, force;
        std::vector<Bytes> sent;
    };
    // The steps share one registration list, so their order matters. A pair is sent when a
    // component is new on it or when forced, and withdrawn when its last holder leaves: 10030001=1
    // is held by a, then by a and b, then by b, then by nobody, and just the last change sends
    // flag 2.
    const Step steps[] = {
        {"two new pairs", a, "10030001=1,10030002=0", true, false,
         {Registration({{10030001, 1}, {10030002, 0}}, 1)}},
        {"another component on a pair", b, "10030001=1", true, false, {Registration({{10030001, 1}}, 1)}},
        {"the same again", b, "10030001=1", true, false, {}},
        {"the same, forced", b, "10030001=1", true, true, {Registration({{10030001, 1}}, 1)}},
        {"news only", a, "11180=0", true, false, {}},
        {"control codes are not sent", a, "10020=0,10021=0", true, false, {Registration({}, 1)}},
        {"a pair another component holds", a, "10030001=1", false, false, {}},
        {"its last component", b, "10030001=1", false, false, {Registration({{10030001, 1}}, 2)}},
        {"a withdrawal of what was never there", b, "10039999=0", false, false, {}},
    };
    for (const Step& s : steps) {
        G.DoRealRegist(s.real, s.text, s.regist, s.force);
        EXPECT_EQ(Sent(), s.sent) << s.what;
    }
    EXPECT_EQ(G.RealRegs().GetCount(), 4); // 10030002, 11180, 10020, 10021
    // The items of a text enter the list from the last to the first, so 10030002 stood ahead of
    // 10030001 from the start, while the packet kept the order of the text.
    EXPECT_EQ(G.RealRegs().GetRealRegs(0)->BCode, 10030002);
    EXPECT_TRUE(Errors.empty());

    // A code that is no symbol is refused with an error line; the rest goes on.
    G.DoRealRegist(a, "abc=0,10030003=0", true, false);
    EXPECT_EQ(Sent(), std::vector<Bytes>{Registration({{10030003, 0}}, 1)});
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("abc"), std::string::npos) << Errors[0];

    // Withdrawing everything of one component sends the pairs it held alone, in the
    // list's order (the items of one text are taken from the last to the first).
    G.DoRealRegist(a, nullptr, false, false);
    EXPECT_EQ(Sent(), std::vector<Bytes>{Registration({{10030002, 0}, {10021, 0}, {10020, 0}, {10030003, 0}}, 2)});
    EXPECT_EQ(G.RealRegs().GetCount(), 0);

    // A component freed while the link is down leaves nothing behind in the list.
    b->AppendJongmok(10030004, 0);
    // Freeing b must clean the list without raising, although an explicit registration would raise
    // in this state. The screen's vector still holds the freed pointer and drops it next.
    G.LinkInfo.SetLoggedIn(false);
    delete b;
    screen.Reals.pop_back();
    EXPECT_EQ(G.RealRegs().GetCount(), 0);
}

TEST_F(Runtime, PacketsReachTheComponentsOfTheirCodeDetailAndKind)
{
    TForm frame(nullptr);
    auto* mainManager = new TZQManager(&frame);
    auto* control = new TZQReal(&frame);
    // The frame's part of the routing: a component for control packets and one of the broadcast
    // kind, both under the main manager. The status component writes into the same list as the
    // scene's one, so the later check on that list also shows that no control packet reached it.
    control->SetName("ControlReal");
    int controlGot = 0;
    control->OnReceivePacket = [&](TObject*, const uint8_t*, int) { ++controlGot; };
    auto* status = new TZQReal(&frame);
    status->SetTR(REAL_ST2);
    std::vector<std::string> order;
    status->OnReceivePacket = [&](TObject*, const uint8_t*, int) { order.push_back("main"); };
    mainManager->LinkGlobal(&G);
    G.SetMainManager(mainManager);

    TTestScreen* one = Open(101001, true, "10000001");
    TTestScreen* two = Open(200100, false, "10000001", nullptr);
    auto* twoStatus = new TZQReal(two);
    twoStatus->SetTR(REAL_ST2);
    twoStatus->OnReceivePacket = [&](TObject*, const uint8_t*, int) { order.push_back("scene"); };
    // Opening the scene linked its manager before twoStatus existed. Linking again picks up the
    // newcomer without listing the others twice.
    two->Manager->LinkGlobal(&G);

    const int C = 10000001;
    TZQReal* a = one->Reals[0];
    TZQReal* b = two->Reals[0];
    a->AppendJongmok(C, 0);
    a->AppendJongmok(C, 1);   // the same component under two details
    b->AppendJongmok(C, 5);
    two->Reals[1]->AppendJongmok(10030009, 0);

    // A detail below 2 matches every detail of the code, once per component.
    Route(RealPacket(11100, C, 0));
    // The packet has detail 0, so it matches both of a's entries and b's entry under detail 5; a
    // still counts 1 because a component is served once per packet. Detail 5 then matches b alone,
    // which brings it to 2, and detail 7 matches nobody.
    EXPECT_EQ(one->Marked(a), 1);
    EXPECT_EQ(two->Marked(b), 1);
    Route(RealPacket(11100, C, 5));
    EXPECT_EQ(one->Marked(a), 1);
    EXPECT_EQ(two->Marked(b), 2);
    Route(RealPacket(11100, C, 7));
    Route(RealPacket(11100, 10030008, 0));
    EXPECT_EQ(one->Marked(a) + two->Marked(b), 3) << "no registration: nobody";
    EXPECT_EQ(two->Marked(two->Reals[1]), 0);

    // Control packets go to the frame's control component alone.
    b->AppendJongmok(10020, 0);
    Route(RealPacket(10020, 0, 0));
    EXPECT_EQ(controlGot, 1);
    EXPECT_EQ(two->Marked(b, 0), 2);
    // Without it, to the components that registered the control code, not to all.
    delete control;
    Route(RealPacket(10020, 0, 0));
    EXPECT_EQ(two->Marked(b), 3);
    EXPECT_EQ(one->Marked(a), 1);

    // Broadcast kinds: every component of the kind, the frame's first.
    Route(RealPacket(11191, 0, 0));
    EXPECT_EQ(order, (std::vector<std::string>{"main", "scene"}));

    // A malformed packet: an error line, and the next packet still arrives.
    Bytes bad = RealPacket(11100, C, 0);
    // The length field now claims 9999 bytes while the packet has 64. The routing reports this to
    // the application's handler rather than raising it to the caller.
    LE::PutI32(bad.data() + 4, 9999);
    Route(bad);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("malformed"), std::string::npos);
    Route(RealPacket(11100, C, 0));
    EXPECT_EQ(one->Marked(a), 2);

    // A receiver that frees itself, one that frees a later receiver, and one that raises:
    // the others go on.
    TZQReal* self = one->Reals[1];
    self->AppendJongmok(C, 0);
    self->OnReceivePacket = [&](TObject*, const uint8_t*, int) {
        // The captures live inside the handler, which is destroyed together with the component.
        // The pointer is copied to a local and self is cleared before the delete, and nothing
        // captured is touched after it.
        TZQReal* gone = self; // this handler goes with it
        self = nullptr;
        delete gone;
    };
    Route(RealPacket(11100, C, 0));
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(one->Marked(a), 3);
    // Takes the freed component's pointer out of the screen's vector, where it was the last entry.
    one->Reals.pop_back();
    // Here b is freed while the packet that it should also get is still being delivered, so the
    // routing must notice that a receiver has gone before it calls it.
    a->OnReceivePacket = [&](TObject*, const uint8_t*, int) { delete b; b = nullptr; };
    Route(RealPacket(11100, C, 0));
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(G.RealRegs().RealRegOfExt(C, 5), nullptr) << "the freed component's registration went with it";
    auto* c = new TZQReal(one);
    one->Manager->LinkGlobal(&G);
    c->AppendJongmok(C, 0);
    int cGot = 0;
    c->OnReceivePacket = [&](TObject*, const uint8_t*, int) { ++cGot; };
    a->OnReceivePacket = [](TObject*, const uint8_t*, int) { throw Exception("screen fault"); };
    // A receiver's exception does leave the routing, unlike the malformed packet above, but not at
    // the cost of the others: c has its packet all the same.
    EXPECT_THROW(Route(RealPacket(11100, C, 0)), Exception);
    EXPECT_EQ(cGot, 1);
    delete one;
    delete two;
}

TEST_F(Runtime, RepliesReachTheQueryWhoseWindowAskedOnly)
{
    TTestScreen* one = Open(200100, false);
    TTestScreen* two = Open(200200, false);
    Bytes reply(36, 0);
    // In a query reply the place of the code holds the window handle of the query that asked. The
    // routing finds the receiver by that handle, so two screens with the same kind of query do not
    // mix.
    ZQCommon::PutTRFrame(reply.data(), reply.size(), 12001, int32_t(two->Query->Handle()));
    two->Query->ParamSet()->FieldByName("BCODE")->SetAsInt(0);
    TSockQueueData d;
    d.SetBytes(reply.data(), int(reply.size()));
    d.TR = 12001;
    d.BCode = int32_t(two->Query->Handle());
    G.DoQueryReply(&d);
    EXPECT_EQ(two->Replies, 1);
    EXPECT_EQ(one->Replies, 0);
    EXPECT_TRUE(Sink.Traced(Format("[Deliver New Query TR] Handle: %d, TR Type: 12001", d.BCode)));

    delete two; // its window is gone when the reply comes
    // The same reply again, now with a handle that belongs to no window. It is reported as an
    // error line and not handed to the remaining query of the same kind.
    G.DoQueryReply(&d);
    EXPECT_EQ(one->Replies, 0);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("gone"), std::string::npos) << Errors[0];

    G.LinkInfo.SetLoggedIn(false);
    EXPECT_THROW(one->Query->Request(), Exception);
    delete one;
}

TEST_F(Runtime, LogLinesAreCutAndTheirCaptureCopyLeavesTheKeyOut)
{
    // Both texts are over their limits: 20 characters of the name are cut to 15 and 300 of the
    // text to 255. The key set in SetUp is blank in the copy, so the capture tool does not get to
    // see it.
    G.SendLog(std::string(20, 'n'), std::string(300, 't'));
    std::vector<Bytes> copies = Sink.Of(2, 7);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0], LogLine(std::string(15, 'n'), "", std::string(255, 't')));
    G.SetRealCom(nullptr);
    G.SendLog("Scene", "no link, no line");
    // Got was not cleared in between, so a count still at 1 means that the second line left no
    // copy.
    EXPECT_EQ(Sink.Of(2, 7).size(), 1u);
}

TEST_F(Runtime, ScenesCheckTheirCodesAgainstTheMasters)
{
    TMasterList& m = *G.MasterList;
    Fill(m.Stock.get(), {Stock(10000001, "005930", "가나전자"), Stock(10000002, "000660", "다라반도체")});
    Fill(m.Jisu.get(), {Jisu(30000001, "001", "종합")});
    // The first contract carries the price 21500, which is what leads an unknown strike to the
    // 215.0 option rather than to 217.5.
    Fill(m.Future.get(), {Future(41612000, "101R6000", "F 200612", 21500), Future(41703000, "101R7000", "F 200703")});
    Fill(m.Option.get(), {Option(52612215, "201R6215", "C 200612 215.0"),
                          Option(52612217, "201R6217", "C 200612 217.5")});
    TTestScreen* s = Open(101001, true, "10000001");
    TScene* scene = G.SceneList->GetScenes(0);
    ASSERT_EQ(scene->ParentForm(), s);
    std::vector<int> changes;
    s->Manager->OnCodeChange = [&](TObject*, int code, int, int, const char*) { changes.push_back(code); };

    struct Case {
        const char* what;
        int code;
        int expected;   // the scene's code afterwards
        int kind;
        const char* line; // remote line sent, or null
    };
    // The cases run on one scene, so a refused code is expected to leave the code and kind of the
    // case before it: 30009999 leaves 30000001 with kind 2, and 12345 leaves 52612215 with kind 4.
    // An option of an old month keeps its strike, the last three digits: 52512215 becomes
    // 52612215. Reordering the cases changes the expected values.
    const Case cases[] = {
        {"a stock of the list", 10000002, 10000002, 1, nullptr},
        {"a stock no master holds is taken", 10009999, 10009999, 1, nullptr},
        {"an index", 30000001, 30000001, 2, nullptr},
        {"an index no master holds", 30009999, 30000001, 2, "TScene::CodeChange 없는 브레반코드 101001:30009999"},
        {"an expired futures contract: the first one", 41512000, 41612000, 3, nullptr},
        {"an option of an old month: the same strike", 52512215, 52612215, 4, nullptr},
        {"an unknown strike: the one nearest the futures price", 52512999, 52612215, 4, nullptr},
        {"no market", 12345, 52612215, 4, "TScene::CodeChange 잘못된 브레반코드 101001:12345"},
    };
    for (const Case& c : cases) {
        Sink.Got.clear();
        scene->CodeChange(nullptr, c.code, -1, -1, nullptr);
        EXPECT_EQ(scene->BCode, c.expected) << c.what;
        EXPECT_EQ(scene->MarketKind, c.kind) << c.what;
        std::vector<Bytes> lines = Sink.Of(2, 7);
        if (c.line) {
            ASSERT_EQ(lines.size(), 1u) << c.what;
            EXPECT_EQ(ReadCp949Field(lines[0].data() + 64, 257), c.line);
            EXPECT_EQ(ReadCp949Field(lines[0].data() + 16, 16), "exception");
        } else {
            EXPECT_TRUE(lines.empty()) << c.what;
        }
    }
    // The last codes hold what the scene accepted, after any replacement. The stock missing from
    // the master counts as accepted, the refused index does not.
    EXPECT_EQ(G.LastCode.GetCode(1), 10009999);
    EXPECT_EQ(G.LastCode.GetCode(2), 30000001);
    EXPECT_EQ(G.LastCode.GetCode(4), 52612215); // futures and options share one last code

    // A code already in the list: no rebuild, the kind still follows the code.
    scene->CodeList->SetLimiter(",");
    // The cursor counts from 0, so finding 10000001 in this list puts it at 1. The kind goes from
    // option back to stock although the list itself stays as it is.
    scene->CodeList->SetCallText("30000001,10000001,");
    scene->CodeChange(nullptr, 10000001, -1, -1, nullptr);
    EXPECT_EQ(scene->MarketKind, 1);
    EXPECT_EQ(scene->CodeList->Cursor(), 1);
    EXPECT_EQ(scene->CodeList->GetCount(), 2);
    // Asking with kind 0 gives the code that was set last, whatever its kind.
    EXPECT_EQ(G.LastCode.GetCode(0), 10000001);
    delete s;
}

TEST_F(Runtime, ControlCodesReachTheTopChartOrEveryChart)
{
    TForm frame(nullptr);
    frame.SetFormStyle(fsMDIForm);
    TScene* none = G.SceneList->TopChart();
    EXPECT_EQ(none, nullptr);
    G.SceneList->ControlCodeToTopChart(1, 2, "x"); // nothing to reach
    // The order of the screens is that of the main form's MDI children, so the frame has to be the
    // main form before a screen is brought to the front.
    Application->SetMainForm(&frame);
    auto open = [&](int command, bool chart) {
        auto* s = new TTestScreen(&frame);
        // The style is set before the form becomes a scene, so the screen is already a child of
        // the frame when it is opened.
        s->SetFormStyle(fsMDIChild);
        G.OpenFormScene(Definition(command, chart), s);
        return s;
    };
    TTestScreen* chart = open(101001, true);
    TTestScreen* other = open(300100, false);
    std::vector<std::pair<TTestScreen*, int>> got;
    for (TTestScreen* s : {chart, other})
        s->Manager->OnControlCode = [&got, s](int command, int, const char*) { got.emplace_back(s, command); };

    chart->BringToFront();
    G.SceneList->ControlCodeToTopChart(11, 0, nullptr);
    other->BringToFront();
    G.SceneList->ControlCodeToTopChart(12, 0, nullptr);
    G.SceneList->ControlCodeToAllChart(13, 0, nullptr);
    // Code 12 reaches the other screen although its definition is not marked as a chart: the first
    // call goes to the screen in front. Code 13 goes by the mark and passes it by, even while it
    // is in front.
    EXPECT_EQ(got, (std::vector<std::pair<TTestScreen*, int>>{{chart, 11}, {other, 12}, {chart, 13}}));

    // Closing a scene's form withdraws its registrations and removes the scene.
    chart->Reals[0]->AppendJongmok(10000001, 0);
    other->Reals[0]->AppendJongmok(10000001, 0);
    chart->Reals[1]->AppendJongmok(10000002, 0);
    Sink.Got.clear();
    chart->Close();
    EXPECT_EQ(Sent(), std::vector<Bytes>{Registration({{10000002, 0}}, 2)});
    EXPECT_EQ(G.SceneList->GetCount(), 1);
    EXPECT_EQ(G.ScenePackList->ScenePackOf(101001)->GetCount(), 0);
    PumpFor(20); // the form itself goes once its message is done
    EXPECT_EQ(frame.MDIChildCount(), 1);
    // The application outlives the local frame and must not keep a pointer to it.
    Application->SetMainForm(nullptr);
}

TEST_F(Runtime, GroupsAndManagersForgetWhatIsFreed)
{
    TTestScreen* s = Open(200100, false);
    TScene* scene = G.SceneList->GetScenes(0);
    TGroup* group = G.GroupList->AddGroup("묶음");
    EXPECT_EQ(group->AddScene(scene), 1);
    EXPECT_EQ(G.GroupList->FindGroupByScene(scene), group);
    EXPECT_EQ(s->Manager->Scene(), scene);
    // The manager goes before its scene. The scene must drop its pointer at once, because the
    // group's code change runs through it two lines further on.
    delete s->Manager;
    EXPECT_EQ(scene->Manager(), nullptr);
    G.GroupList->CodeChange(nullptr, 10000001); // a scene without a manager: nothing
    // This frees the scene but not its form, which the test deletes at the end. The group has to
    // let go of the scene here, or the next code change would reach freed memory.
    G.SceneList->DeleteScene(scene);
    EXPECT_EQ(group->GetCount(), 0) << "a freed scene leaves its groups";
    G.GroupList->CodeChange(nullptr, 10000001);
    G.GroupList->DeleteGroup("묶음");
    EXPECT_EQ(G.GroupList->GetCount(), 0);
    delete s;
}

namespace {
// A component that differs from its base in the class name alone, which is enough to keep a
// manager from listing it.
class TDerivedReal : public TZQReal {
public:
    using TZQReal::TZQReal;
    std::string ClassName() const override { return "TDerivedReal"; }
};
} // namespace

TEST_F(Runtime, LinkingListsExactClassesOnceAndAChartsInReverse)
{
    G.ClientInfo.SetSiteNumber(100);
    TTestScreen form(nullptr);
    new TDerivedReal(&form);
    // The result counts the form's components, not the ones listed: one manager, two real-time
    // components, one query and the derived one make 5. It is therefore the same at the second
    // call.
    EXPECT_EQ(form.Manager->LinkGlobal(&G), 5);
    EXPECT_EQ(form.Manager->LinkGlobal(&G), 5);
    ASSERT_EQ(form.Manager->GetRealCount(), 2) << "linking twice lists nothing twice; derived classes not at all";
    EXPECT_EQ(form.Manager->GetReals(0), form.Reals[0]);
    EXPECT_EQ(form.Manager->GetReals(2), nullptr);
    EXPECT_EQ(form.Manager->GetQueryCount(), 1);
    // The query gets the site number from the client info through the linking, so the number has
    // to be set before LinkGlobal runs.
    EXPECT_EQ(form.Query->Site, 100);
    // A position below 0 is taken as the front of the list.
    form.Manager->InsertReal(form.Reals[1], -5);
    EXPECT_EQ(form.Manager->GetReals(0), form.Reals[1]);
    form.Manager->DeleteReal(form.Reals[1]);

    TTestScreen* chart = Open(101001, true);
    // For a definition marked as a chart the list runs against the order of creation, so the
    // second component comes first.
    EXPECT_EQ(chart->Manager->GetReals(0), chart->Reals[1]);
    EXPECT_EQ(chart->Manager->GetReals(1), chart->Reals[0]);
    delete chart->Reals[1];
    EXPECT_EQ(chart->Manager->GetRealCount(), 1) << "a freed component leaves its manager";
    delete chart;
}

TEST_F(Runtime, TheMainMenuOpensScreensThroughCreateScene)
{
    TInstall inst;
    inst.Write("Data/Menu/test.mnu",
               ToCp949("AC;1;0;0;0;0;파일;;0;0;;;0;0;0;0\r\n"
                       "AC;2;1;0;200100;0;종목;;0;0;Mod;F200100.dll;1;0;0;0\r\n"
                       "AC;3;2;0;200200;0;세부;;0;0;Mod;F200200.dll;0;0;0;0\r\n"
                       "AC;4;1;0;100;0;설정;;0;0;;;0;0;0;0\r\n"));
    G.SetDefault(inst.Exec());
    // Fixed answers for the debugger and network questions keep the menu independent of the
    // machine the test runs on. The function must be in place before the menu file is set up.
    G.MenuSetup = [&] {
        TMenuSetup s;
        s.ExecPath = inst.Exec();
        s.WorkPath = inst.Root.string();
        s.DebuggerAttached = [] { return false; };
        s.LocalNetwork = [] { return std::string(); };
        return s;
    };
    G.SetupMenuFile("test.mnu");
    TMainMenu menu(nullptr);
    EXPECT_EQ(G.SetupMainMenu(&menu), 1);
    ASSERT_EQ(menu.Items()->Count(), 1);
    TMenuItem* file = menu.Items()->Items(0);
    EXPECT_EQ(file->Caption(), "파일");
    ASSERT_EQ(file->Count(), 2);
    TMenuItem* stock = file->Items(0);
    ASSERT_EQ(stock->Count(), 1);
    EXPECT_EQ(stock->Items(0)->Tag(), 200200);
    EXPECT_FALSE(bool(file->Items(1)->OnClick)) << "no screen, no click";

    // The click takes the same path as CreateScene. A screen that cannot be made gives null and a
    // trace with its command; the wording tells the three failures apart.
    stock->Click();
    EXPECT_TRUE(Sink.Traced("[Command: 200100] 폼을 생성 할 수 없습니다.")) << "modules load in the module loader";
    EXPECT_EQ(G.CreateScene(999999), nullptr);
    EXPECT_TRUE(Sink.Traced("[Command: 999999] 서비스 준비 중 입니다."));
    EXPECT_EQ(G.CreateScene(1004), nullptr);
    EXPECT_TRUE(Sink.Traced("[Command: 1004] DLL 정보를 찾을 수 없습니다."));

    // A definition at its limit hands back its open scene.
    auto* open = new TTestScreen(nullptr);
    // The definition comes from the menu file. A form opened on it by hand counts towards its
    // limit just as a screen made by CreateScene would.
    TScene* scene = G.OpenFormScene(G.ScenePackList->ScenePackOf(200100), open);
    EXPECT_EQ(G.CreateScene(200100), scene);
    delete open;
}

TEST_F(Runtime, FavouriteChangesReachTheMainManagerThenTheScenesInOrder)
{
    TForm frame(nullptr);
    auto* mainManager = new TZQManager(&frame);
    G.SetMainManager(mainManager);
    TTestScreen* one = Open(200100, false);
    TTestScreen* two = Open(200200, false);
    std::vector<std::string> got;
    ZQCommon::_FAV_CHANGE change;
    change.Code = 10000001;
    auto record = [&](const char* who) {
        return [&got, who, &change](TObject*, const char* group, ZQCommon::TZQFavChange c, int kind, int set) {
            // The pointer itself is compared, so the check shows that the receivers get the
            // caller's own record and not a copy of it.
            got.push_back(std::string(who) + ":" + (group ? group : "-") + ":" + std::to_string(kind) + ":" +
                          std::to_string(set) + ":" + (c == &change ? "record" : "none"));
        };
    };
    mainManager->OnFavoriteChange = record("main");
    // The handlers are set in the opposite order to the opening, which shows that the order of
    // delivery comes from the scenes.
    two->Manager->OnFavoriteChange = record("two");
    one->Manager->OnFavoriteChange = record("one");
    G.FavoriteChange("관심1", &change, 2, 1);
    // A reload travels the same way as a favourite change, with kind 6 and neither a group nor a
    // record, so handlers must accept null for both.
    G.Reload(0);
    EXPECT_EQ(got, (std::vector<std::string>{"main:관심1:2:1:record", "one:관심1:2:1:record", "two:관심1:2:1:record",
                                             "main:-:6:0:none", "one:-:6:0:none", "two:-:6:0:none"}));
    delete one;
    delete two;
}

namespace {
// A control that counts the scene-created message.
class TCreatedProbe : public TCustomControl {
public:
    explicit TCreatedProbe(TComponent* AOwner) : TCustomControl(AOwner) {}
    int Created = 0;
protected:
    void WndProc(TMessage& m) override
    {
        if (m.Msg == WM_SCENE_CREATED)
            ++Created;
        // The message is passed on after counting, so the control behaves like any other.
        TCustomControl::WndProc(m);
    }
};
} // namespace

TEST_F(Runtime, AFormBecomesASceneInTheFixedOrderAndAScreenFaultClosesIt)
{
    auto* s = new TTestScreen(nullptr);
    auto* probe = new TCreatedProbe(s);
    std::vector<std::string> steps;
    // The count is recorded at the moment of the call: a 1 shows that the message reached the
    // form's controls before OnAfterCreate ran.
    s->Manager->OnAfterCreate = [&](TObject*) { steps.push_back("after create " + std::to_string(probe->Created)); };
    s->Manager->OnSetupDefault = [&](TObject*) { steps.push_back("setup default"); };
    s->Manager->OnCodeChange = [&](TObject*, int code, int p1, int, const char* text) {
        steps.push_back("code " + std::to_string(code) + " " + std::to_string(p1) + " " + (text ? text : "-"));
    };
    // The index 1 counts from 0 and picks 10000002 out of the three codes; 5 and the text arrive
    // unchanged in the code change. The code comes last, when the screen has had its default
    // set-up.
    TScene* scene = G.OpenFormScene(Definition(101001, true), s, "10000001,10000002,10000003", 1, 5, -1, "일");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(steps, (std::vector<std::string>{"after create 1", "setup default", "code 10000002 5 일"}));
    EXPECT_EQ(scene->CodeList->GetCount(), 3);
    EXPECT_EQ(s->Caption(), "화면 101001");
    EXPECT_TRUE(scene->Chart);
    EXPECT_TRUE(scene->GetStandAlone());
    EXPECT_EQ(scene->GetScenePack()->Command, 101001);
    EXPECT_EQ(s->Manager->ScenePack, scene->GetScenePack());

    // What the frame and other screens send through the scene and the managers.
    BREVAN_CONFIG_VER0 config;
    s->Manager->OnGetConfig = [](TObject*, BREVAN_CONFIG c) { LE::PutI32(c->Screen(), 10000002); };
    s->Manager->GetConfig(&config);
    EXPECT_EQ(config.Int(BREVAN_CONFIG_VER0::ScreenAt), 10000002);
    std::string data;
    // The bytes are copied within the handler, and the length does not include a terminator: the
    // string built from it equals the text that was sent.
    s->Manager->OnSetData = [&](TObject*, const uint8_t* b, int n) { data.assign(reinterpret_cast<const char*>(b), n); };
    G.SceneList->SetDataText("묶음");
    EXPECT_EQ(data, "묶음");
    int inter = 0;
    s->Manager->OnInterData = [&](TObject*, int command, int a, int b, void*, void*) { inter = command + a + b; };
    scene->InterData(nullptr, 15020, 1, 2, nullptr, nullptr);
    EXPECT_EQ(inter, 15023);
    TForm frame(nullptr);
    auto* mainManager = new TZQManager(&frame);
    int toMain = 0;
    mainManager->OnControlCode = [&](int command, int, const char*) { toMain = command; };
    // Without a main manager the code is dropped quietly; the handler below would otherwise have
    // been given 7.
    G.ControlCodeToMain(7, 0, nullptr); // no main manager yet
    G.SetMainManager(mainManager);
    G.ControlCodeToMain(8, 0, nullptr);
    EXPECT_EQ(toMain, 8);
    // The scene leaves the list during Close, the form itself only when messages are pumped. Its
    // handlers refer to locals of this test, so the pump has to run before they go out of scope.
    s->Close();
    EXPECT_EQ(G.SceneList->GetCount(), 0);
    PumpFor(20);

    // A screen whose set-up raises is closed and the error names the command.
    auto* bad = new TTestScreen(nullptr);
    bad->Manager->OnSetupDefault = [](TObject*) { throw Exception("no layout"); };
    // Caught by hand because the text matters: the command is appended to the screen's own
    // message. By the time the caller sees the error the scene is already gone from the list.
    try {
        G.OpenFormScene(Definition(200300, false), bad);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "no layout on 200300");
    }
    EXPECT_EQ(G.SceneList->GetCount(), 0);
    PumpFor(20);

    // A first code of no market closes the screen.
    G.LastCode.LastKind = 0; // no last code
    // No code text and no last code leave the scene without a market. This ends in null rather
    // than an exception, and the form is closed for the caller, who must not delete it.
    EXPECT_EQ(G.OpenFormScene(Definition(200400, false), new TTestScreen(nullptr)), nullptr);
    EXPECT_EQ(G.SceneList->GetCount(), 0);
    PumpFor(20);
}

