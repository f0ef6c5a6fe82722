/*
 * Checks TZQTRMonitor, which finds a runtime's window through a handle in the registry and turns
 * the WM_COPYDATA records sent to it into events. Connect reads the handle and sends the handshake
 * text to that window; from then on the low word of each record's WPARAM is the channel and the
 * high word the kind, and together they choose the event. In most tests the runtime is a window in
 * this process or is not needed, while the last two start a separate process. Records are
 * delivered by synchronous sends, so results can be checked as soon as a send returns.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include "core/Zqdebug.h"
#include "platform/Application.h"
#include "platform/Endian.h"
#include "platform/Registry.h"
#include "platform/WindowStation.h"
#include "platform/testing/PeerProcess.h"
#include "platform/testing/TempDir.h"

using ZQDebug::TZQTRMonitor;

namespace {

// Each test gets its own registry store.
struct MonitorTest : ::testing::Test {
    TempDir Dir;
    void SetUp() override { SetRegistryFile(Dir.File("registry.reg")); }
    // Runs before Dir is destroyed, so the store's path is given up while the folder is still
    // there.
    void TearDown() override { SetRegistryFile(""); }

    static void WriteLink(int Value)
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        // ASSERT_TRUE leaves only this helper on failure. The test itself goes on, with no link
        // written.
        ASSERT_TRUE(reg.OpenKey(ZQDebug::CaptureKey, true));
        reg.WriteInteger("Link", Value);
    }
};

// A runtime window in this process that keeps what the monitor sends it.
struct FakeRuntime {
    struct Block {
        WPARAM From;
        std::string Bytes;
    };
    // Must be declared before Wnd: members are built in this order, and the window's handler
    // writes into this vector.
    std::vector<Block> Got;
    // The handler holds this object's address, so a FakeRuntime must stay where it was built and
    // must not be copied.
    HWND Wnd = AllocateHWnd([this](TMessage& m) {
        if (m.Msg == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(m.LParam);
            // The bytes are copied because the sender's block is valid only while the message is
            // being handled.
            Got.push_back({m.WParam, std::string(static_cast<const char*>(data->lpData), data->cbData)});
        }
    });
    ~FakeRuntime() { DeallocateHWnd(Wnd); }
};

// Sends one record to the monitor as the runtime does.
void Deliver(TZQTRMonitor& m, int Channel, int Kind, const std::string& Bytes)
{
    // An empty record is sent as a null pointer with size 0, so the receiver must go by the size
    // and not read the pointer.
    COPYDATASTRUCT data{0, static_cast<DWORD>(Bytes.size()), Bytes.empty() ? nullptr : Bytes.data()};
    // Kind 9 on channel 8 gives 9 * 65536 + 8 = 589832. The send returns only after the monitor's
    // window has handled the record.
    SendMessage(m.Handle(), WM_COPYDATA, static_cast<WPARAM>(Kind) << 16 | static_cast<WPARAM>(Channel),
                reinterpret_cast<LPARAM>(&data));
}

// The name of the event a record raised, with its four fields.
struct Raised {
    std::string Event;
    int Channel;
    int Kind;
    std::string Bytes;
};

void RecordAll(TZQTRMonitor& m, std::vector<Raised>& out)
{
    // Makes a handler that files each record under the given event name. It keeps a reference to
    // the vector, which must therefore outlive the last record delivered.
    auto on = [&out](const char* name) {
        return [&out, name](TObject* Sender) {
            // Sender is the record itself and not the monitor. Its Source holds the channel and
            // its BCode the kind.
            auto* r = static_cast<TSockQueueData*>(Sender);
            out.push_back({name, r->Source, r->BCode,
                           std::string(reinterpret_cast<const char*>(r->Buffer()), static_cast<size_t>(r->Length()))});
        };
    };
    // The events in the table below all get a recorder, so a record sent to the wrong event shows
    // up under that event's name instead of just going missing.
    m.OnSendLoginD = on("SendLoginD");
    m.OnReceiveLoginD = on("ReceiveLoginD");
    m.OnReceivePacketBrevanD = on("ReceivePacketBrevanD");
    m.OnReceiveErrorPacketBrevanD = on("ReceiveErrorPacketBrevanD");
    m.OnSendPacketBrevanD = on("SendPacketBrevanD");
    m.OnReceivePacketUserD = on("ReceivePacketUserD");
    m.OnReceiveErrorPacketUserD = on("ReceiveErrorPacketUserD");
    m.OnSendPacketUserD = on("SendPacketUserD");
    m.OnSendPacketChartD = on("SendPacketChartD");
    m.OnReceivePacketChartD = on("ReceivePacketChartD");
    m.OnReceiveErrorPacketChartD = on("ReceiveErrorPacketChartD");
    m.OnSendHelloBrevanD = on("SendHelloBrevanD");
    m.OnSendHelloUserD = on("SendHelloUserD");
    m.OnReceiveHelloBrevanD = on("ReceiveHelloBrevanD");
    m.OnReceiveHeartBeatBrevanD = on("ReceiveHeartBeatBrevanD");
    m.OnSendHeartBeatUserD = on("SendHeartBeatUserD");
    m.OnSendTRUserD = on("SendTRUserD");
    m.OnReceiveTRBrevanD = on("ReceiveTRBrevanD");
    m.OnReceiveTRUserD = on("ReceiveTRUserD");
    m.OnReceiveTRChartD = on("ReceiveTRChartD");
    m.OnLog = on("Log");
    m.OnUserDump = on("UserDump");
    m.OnBrevanDump = on("BrevanDump");
    m.OnChartDump = on("ChartDump");
}

} // namespace

TEST_F(MonitorTest, ConnectNeedsALiveRuntimeWindowInTheRegistry)
{
    TZQTRMonitor monitor;
    EXPECT_EQ(monitor.Version(), "1.0.0.1.");
    EXPECT_EQ(monitor.Handshake(), ZQDebug::DefaultHandshake);
    ASSERT_EQ(std::string(ZQDebug::DefaultHandshake).size(), 13u);

    monitor.Connect();   // no key
    // A missing key counts as "no runtime" and gives 0, unlike a key that lacks the value, which
    // raises an error below.
    EXPECT_EQ(monitor.LoadLink(), 0);
    EXPECT_EQ(monitor.RuntimeWindow(), 0);
    EXPECT_FALSE(monitor.Connected());

    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(ZQDebug::CaptureKey, true));
    }
    EXPECT_THROW(monitor.Connect(), ERegistryException) << "a key without the value";

    FakeRuntime gone;
    // A handle that was once real makes a better stale link than an invented number.
    HWND stale = gone.Wnd;
    DeallocateHWnd(stale);
    WriteLink(stale);
    monitor.Connect();
    // RuntimeWindow shows what the registry held, even when no such window exists; only Connected
    // tells whether the handshake got through.
    EXPECT_EQ(monitor.RuntimeWindow(), stale);
    EXPECT_FALSE(monitor.Connected()) << "a handle that names no window";
    monitor.SendData("x", 1);
    EXPECT_TRUE(gone.Got.empty());

    FakeRuntime runtime;
    WriteLink(runtime.Wnd);
    monitor.Connect();
    EXPECT_TRUE(monitor.Connected());
    ASSERT_EQ(runtime.Got.size(), 1u);
    EXPECT_EQ(runtime.Got[0].Bytes, std::string("BrevanCapture", 14)) << "13 characters and the zero";
    // WPARAM carries the monitor's own window handle, which tells the runtime where to send its
    // records.
    EXPECT_EQ(runtime.Got[0].From, static_cast<WPARAM>(monitor.Handle()));

    monitor.DisConnect();
    EXPECT_FALSE(monitor.Connected());
    ASSERT_EQ(runtime.Got.size(), 2u);
    // Ten characters and the closing zero, sent in the same form as the handshake.
    EXPECT_EQ(runtime.Got[1].Bytes, std::string("disconnect", 11));
    WriteLink(0);
    // SendData neither reads the registry again nor asks for a connection: it works after
    // DisConnect and with the link set to 0. It sends exactly the three bytes given, with no zero
    // added.
    monitor.SendData("abc", 3);   // still to the window the last Connect read
    ASSERT_EQ(runtime.Got.size(), 3u);
    EXPECT_EQ(runtime.Got[2].Bytes, "abc");
}

TEST_F(MonitorTest, HandshakeTextIsAUserSettingOfThirteenCharacters)
{
    // Without SetRootKey the registry object works under the current user, while the link lies
    // under HKEY_LOCAL_MACHINE.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ZQDebug::HandshakeKey, true));
    reg.WriteString(ZQDebug::HandshakeValue, "MyOwnHandshak");
    EXPECT_EQ(ZQDebug::CaptureHandshake(), "MyOwnHandshak");
    // Nine characters are not thirteen, so the stored text is ignored and the default is used.
    reg.WriteString(ZQDebug::HandshakeValue, "too short");
    EXPECT_EQ(ZQDebug::CaptureHandshake(), ZQDebug::DefaultHandshake);

    TZQTRMonitor monitor;
    // A text of the wrong length leaves the current handshake in place and raises no error.
    monitor.SetHandshake("abc");
    EXPECT_EQ(monitor.Handshake(), ZQDebug::DefaultHandshake);
    monitor.SetHandshake("0123456789abc");
    EXPECT_EQ(monitor.Handshake(), "0123456789abc");
}

TEST_F(MonitorTest, EachChannelAndKindRaisesItsEvent)
{
    FakeRuntime runtime;
    WriteLink(runtime.Wnd);
    TZQTRMonitor monitor;
    monitor.Connect();
    std::vector<Raised> raised;
    RecordAll(monitor, raised);

    // Kind numbers have a meaning only within their channel: kind 0 is a sent packet on channel 3
    // but a received one on channels 1 and 2. Channel 8 logs whatever the kind, and 65535 tries
    // the largest value each word can hold.
    const struct {
        int Channel, Kind;
        const char* Event;   // null: nothing is raised
    } cases[] = {
        {0, 0, "SendLoginD"}, {0, 1, "ReceiveLoginD"}, {0, 2, nullptr},
        {1, 0, "ReceivePacketBrevanD"}, {1, 1, "ReceiveErrorPacketBrevanD"}, {1, 2, "SendPacketBrevanD"},
        {1, 3, "SendHelloBrevanD"}, {1, 4, "ReceiveHelloBrevanD"}, {1, 5, "ReceiveHeartBeatBrevanD"},
        {1, 6, nullptr}, {1, 8, "ReceiveTRBrevanD"},
        {2, 0, "ReceivePacketUserD"}, {2, 1, "ReceiveErrorPacketUserD"}, {2, 2, "SendPacketUserD"},
        {2, 3, "SendHelloUserD"}, {2, 4, nullptr}, {2, 5, nullptr}, {2, 6, "SendHeartBeatUserD"},
        {2, 7, "SendTRUserD"}, {2, 8, "ReceiveTRUserD"},
        {3, 0, "SendPacketChartD"}, {3, 1, "ReceivePacketChartD"}, {3, 2, "ReceiveErrorPacketChartD"},
        {3, 3, nullptr}, {3, 4, "ReceiveTRChartD"},
        {4, 0, nullptr}, {7, 1, nullptr}, {10, 0, nullptr}, {65535, 65535, nullptr},
        {8, 0, "Log"}, {8, 9, "Log"}, {8, 65535, "Log"},
        {9, 0, "UserDump"}, {9, 1, "BrevanDump"}, {9, 2, "ChartDump"}, {9, 3, nullptr},
    };
    for (const auto& c : cases) {
        raised.clear();
        // The bytes name the case, for example "r1.0", so a record left over from another case
        // cannot pass for this one. The same text labels failures.
        std::string bytes = "r" + std::to_string(c.Channel) + "." + std::to_string(c.Kind);
        Deliver(monitor, c.Channel, c.Kind, bytes);
        SCOPED_TRACE(bytes);
        if (!c.Event) {
            EXPECT_TRUE(raised.empty());
            continue;
        }
        // Exactly one event may be raised per record; a second one would be a fault even if the
        // first is right.
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0].Event, c.Event);
        EXPECT_EQ(raised[0].Channel, c.Channel);
        EXPECT_EQ(raised[0].Kind, c.Kind);
        EXPECT_EQ(raised[0].Bytes, bytes);
    }

    raised.clear();
    Deliver(monitor, 8, 0, "");
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].Bytes, "") << "an empty block has Length 0";

    EXPECT_TRUE(monitor.Connected());
    // Channel 9 with kind 9 is the end record: it ends the connection from the runtime's side.
    Deliver(monitor, 9, 9, "");
    EXPECT_FALSE(monitor.Connected());
}

TEST_F(MonitorTest, RecordsArrivingDuringAHandlerFollowItInOrderEvenWhenItRaises)
{
    TZQTRMonitor monitor;
    std::vector<std::string> order;
    bool nestedReturned = false;
    // The first record's handler sends two more. Both sends return at once with the records only
    // queued, so order still has one entry when the handler throws.
    monitor.OnLog = [&](TObject* Sender) {
        auto* r = static_cast<TSockQueueData*>(Sender);
        std::string text(reinterpret_cast<const char*>(r->Buffer()), static_cast<size_t>(r->Length()));
        order.push_back(text);
        if (text == "first") {
            // A handler that pumps lets further records in: they are only queued.
            Deliver(monitor, 8, 0, "second");
            Deliver(monitor, 8, 0, "third");
            nestedReturned = order.size() == 1;
            throw std::runtime_error("handler failed");
        }
    };
    // The exception reaches the sender only after the queue has been worked off: "second" and
    // "third" are already handled when it arrives here.
    EXPECT_THROW(Deliver(monitor, 8, 0, "first"), std::runtime_error);
    EXPECT_TRUE(nestedReturned);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));

    Deliver(monitor, 8, 0, "later");   // the queue is not left busy
    EXPECT_EQ(order.back(), "later");
}

// A runtime that never takes the handshake has not connected anything.
TEST_F(MonitorTest, AHandshakeThatIsNeverTakenLeavesTheMonitorUnconnected)
{
    // The process id makes the window's name unique, so test runs side by side do not find each
    // other's window.
    PeerProcess hung({"serve", "THungRuntime" + std::to_string(::getpid()), "--hang", "--life", "1000"});
    ASSERT_TRUE(hung.Ready());
    WriteLink(hung.Handle());
    // The handshake to the hanging process has to time out, and 200 ms keeps that wait short. The
    // limit is not tied to the monitor, so it is set to 5000 again right after Connect.
    SetCrossProcessSendTimeout(200);
    TZQTRMonitor monitor;
    monitor.Connect();
    SetCrossProcessSendTimeout(5000);
    // The link was read and names a living window, yet without an answer to the handshake that is
    // not a connection.
    EXPECT_EQ(monitor.RuntimeWindow(), hung.Handle());
    EXPECT_FALSE(monitor.Connected());
}

// The runtime's end in a process of its own: the monitor finds it through the registry,
// shakes hands, and receives a burst of copies in order, with nothing lost.
TEST_F(MonitorTest, ReceivesABurstFromARuntimeInAnotherProcess)
{
    const int count = 10000;
    // Both processes are given the same registry file; that is how the handle written by the
    // runtime reaches the monitor.
    PeerProcess runtime({"capture", "--registry", Dir.File("registry.reg"), "--handshake",
                         ZQDebug::CaptureHandshake(), "--count", std::to_string(count)});
    ASSERT_TRUE(runtime.Ready());

    TZQTRMonitor monitor;
    std::vector<int> packets;
    std::vector<std::string> logs;
    // One counter serves both handlers, because packets and log lines are numbered in one
    // sequence. This checks the order between the two events as well as within each.
    int order = 0;
    bool inOrder = true;
    monitor.OnReceivePacketBrevanD = [&](TObject* Sender) {
        auto* r = static_cast<TSockQueueData*>(Sender);
        // The sequence number is a little-endian integer at offset 8. A record under 16 bytes
        // gives -1, which matches no expected number and so fails the order check.
        int n = r->Length() >= 16 ? static_cast<int>(LE::GetI32(r->Buffer() + 8)) : -1;
        // Once a record is out of order the flag stays false and the counter stops, because the
        // right side is no longer evaluated.
        inOrder = inOrder && n == order++;
        packets.push_back(n);
    };
    monitor.OnLog = [&](TObject* Sender) {
        auto* r = static_cast<TSockQueueData*>(Sender);
        std::string text(reinterpret_cast<const char*>(r->Buffer()), static_cast<size_t>(r->Length()));
        inOrder = inOrder && text == "[trace] " + std::to_string(order++);
        logs.push_back(text);
    };
    // The handlers are set before this call, since the runtime may start sending as soon as it has
    // taken the handshake.
    monitor.Connect();
    ASSERT_EQ(monitor.RuntimeWindow(), runtime.Handle());
    ASSERT_TRUE(monitor.Connected());

    SetTimer(monitor.Handle(), 1, 200);   // wakes the wait below should the runtime die
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The end record clears Connected and ends the loop; the 60-second limit applies if it never
    // comes.
    while (monitor.Connected() && std::chrono::steady_clock::now() < end) {
        Application->HandleMessage();   // the runtime sends until its end record
    }
    EXPECT_FALSE(monitor.Connected()) << "the end record arrived";
    // Half of the 10000 records are packets and half are log lines, so 5000 of each must arrive.
    EXPECT_EQ(packets.size(), static_cast<size_t>(count / 2));
    EXPECT_EQ(logs.size(), static_cast<size_t>(count / 2));
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(runtime.Wait(5000));
    // LoadLink reads the registry anew, so it sees the change made by the other process.
    EXPECT_EQ(monitor.LoadLink(), 0) << "the runtime cleared its value";
}
