/*
 * Drives TZQQueryCom over local TCP sockets and checks how it sends requests, cuts the byte stream
 * into replies, counts open queries and opens or closes its connection. The far end is either
 * StandInServer, which answers requests with full replies, or a ScriptedPeer, whose listed sends
 * and pauses let a test decide how bytes fall into reads. The QueryLink fixture records what the
 * link delivers, captures and logs, and a test pumps the application loop until those records show
 * the awaited event. SendData pumps the same loop while it waits for a connect. Tests of time
 * limits install a manual clock, while PumpUntil measures its own timeout on the steady clock.
 */
#include "core/Zqcom.h"
#include "core/Zqcommon.h"
#include "core/Zqlogmanager.h"

#include "core/testing/Peers.h"
#include "platform/Clock.h"
#include "platform/Endian.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/testing/Pump.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

using namespace testpeers;
using Peer = ScriptedPeer;
using Bytes = std::vector<uint8_t>;

namespace {

// A zero-filled packet with its frame in place.
Bytes Frame(uint16_t tr, int32_t key, size_t total)
{
    // The total must have room for the 16-byte header and the 3-byte trailer. The TR code lies at
    // offset 0, the header length at 2 and the total length at 4, all little-endian, and the
    // trailer fills the last three bytes, so a 40-byte frame has it at 37.
    Bytes p(total, 0);
    ZQCommon::PutTRFrame(p.data(), total, tr, key);
    return p;
}

// Puts nothing between the parts, so a receiver can find where one packet ends only from the
// lengths and trailers inside them.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A chart-bar request for five daily bars of symbol 10000010.
Bytes BarRequest(int32_t key)
{
    Bytes p = Frame(12000, key, 44);
    // Fields begin at 16, right behind the header: the symbol at 16 and the bar count at 20. In 44
    // bytes the trailer starts at 41, so the byte at 36 is still body.
    LE::PutI32(p.data() + 16, 10000010);
    LE::PutI32(p.data() + 20, 5);
    p[36] = '1';
    return p;
}


// One reply as the receiver saw it. The last two fields are sampled inside the handler, because
// Reads() and Busy() may have moved on by the time a test looks at them.
struct Delivered {
    int tr, bcode, source;
    Bytes bytes;
    int readsBefore; // chunks the link had read when the reply was handed out
    bool busy;
};

// One OnCapture record; tests look records up by the pair of channel and kind.
struct Captured {
    int channel, kind;
    Bytes bytes;
};

class QueryLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        link.SetLogManager(&diary);
        // Every diary line lands in `lines` in the order written, and the sender check fails a
        // test whose line claims another origin.
        diary.OnAddLog = [this](TObject*, TObject* from, const std::string& line) {
            EXPECT_EQ(from, &link);
            lines.push_back(line);
        };
        // The bytes are copied out of the queue data, so tests can compare them after the handler
        // has returned.
        link.OnPacket = [this](TSockQueueData* d) {
            got.push_back({d->TR, d->BCode, d->Source,
                           Bytes(d->Buffer(), d->Buffer() + d->Length()), Reads(), link.Busy()});
        };
        link.OnCapture = [this](uint16_t channel, uint16_t kind, const uint8_t* b, int n) {
            captures.push_back({channel, kind, Bytes(b, b + n)});
        };
        link.OnAfterDisconnect = [this](TObject*) { ++disconnects; };
    }

    // Sets both hosts each time, so aiming again leaves no second host from an earlier call.
    void Aim(int port, const std::string& host0 = "127.0.0.1", const std::string& host1 = "")
    {
        link.SetHost(0, host0);
        link.SetHost(1, host1);
        link.SetPort(port);
    }
    int Send(const Bytes& request) { return link.SendData(request.data(), int(request.size())); }
    // Derives the number of chunks read from the diary's receive lines. It depends on that wording
    // and on `lines` not being cleared in between.
    int Reads() const { return Count(" 바이트 수신."); }
    // Counts matching lines, not matches: a line that holds the part twice adds one.
    int Count(const std::string& part) const
    {
        return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        }));
    }
    // Returns the first match in order of arrival, or null. The pointer leads into `captures`, so
    // it is good only until that vector grows or is cleared.
    const Captured* FindCapture(int channel, int kind) const
    {
        for (const Captured& c : captures)
            if (c.channel == channel && c.kind == kind)
                return &c;
        return nullptr;
    }

    TZQLogManager diary;
    TZQQueryCom link;
    std::vector<std::string> lines;
    std::vector<Delivered> got;
    std::vector<Captured> captures;
    int disconnects = 0;
};

// Ends with a newline inside the [query] section, so a test can append further settings for that
// section.
const char* const kStandIn = R"(
[query]
host = 127.0.0.1
trade_date = 20261221
max_rows = 50
)";

} // namespace

// Follows one query from end to end through the count, the reply, the captures and the diary, then
// sends a second over the same connection.
TEST_F(QueryLink, QueryAndReplyAtTheStandIn)
{
    StandInServer server(kStandIn);
    Aim(server.Port("query"));
    Bytes request = BarRequest(4321);

    ASSERT_EQ(Send(request), 44);
    EXPECT_EQ(link.QueryCount(), 1);
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); })) << server.Log();

    const Delivered& reply = got[0];
    EXPECT_EQ(reply.tr, 12001);
    EXPECT_EQ(reply.bcode, 4321);
    EXPECT_EQ(reply.source, 2);
    // The smallest reply with five bars: rows start at 44, each takes at least 40 bytes and the
    // trailer adds 3, which makes 247.
    ASSERT_GE(reply.bytes.size(), 44u + 5 * 40 + 3);
    EXPECT_EQ(LE::GetI32(reply.bytes.data() + 4), int(reply.bytes.size()));
    EXPECT_EQ(LE::GetI32(reply.bytes.data() + 36), 5); // COUNT
    EXPECT_EQ(LE::GetI32(reply.bytes.data() + 44), 10000010); // the first bar's code
    EXPECT_TRUE(ZQCommon::HasTRTrailer(reply.bytes.data(), reply.bytes.size()));
    EXPECT_EQ(link.QueryCount(), 0);
    EXPECT_EQ(link.Buffered(), 0);
    EXPECT_TRUE(link.Connected()); // closed only after the idle time

    // The capture channel saw the request, the raw chunk and the reply twice.
    ASSERT_FALSE(captures.empty());
    EXPECT_EQ(captures[0].channel, 3);
    EXPECT_EQ(captures[0].kind, 0);
    EXPECT_EQ(captures[0].bytes, request);
    ASSERT_NE(FindCapture(9, 2), nullptr);
    ASSERT_NE(FindCapture(3, 1), nullptr);
    ASSERT_NE(FindCapture(3, 4), nullptr);
    EXPECT_EQ(FindCapture(3, 1)->bytes, reply.bytes);
    EXPECT_EQ(FindCapture(3, 4)->bytes, reply.bytes);

    // The diary, in order; the connection's lines are indented one level.
    std::vector<std::string> expected = {
        "차트소켓 연결 시도. (TZQQueryCom.IncQuery)",
        "차트소켓 연결 완료.",
        "    차트소켓 요청. ptype:B1(12000) dtype:16.",
        "    차트소켓 44 바이트 송신완료. (요청: 44 바이트, 잔여: 0 바이트)",
    };
    // Only the first four and the last three lines are compared. The receive lines between them
    // depend on how many chunks the reply came in, so their number is left open.
    ASSERT_GE(lines.size(), expected.size() + 3);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), expected);
    EXPECT_EQ(lines[lines.size() - 3], "     "); // the reply's mark, indented
    EXPECT_EQ(lines[lines.size() - 2], "    Disconnect 호출. (TZQQueryCom.DecQuery)");
    EXPECT_EQ(lines.back(), "    차트소켓 연결해제 예약. (TZQQueryCom.Disconnect)");

    // A second query reuses the connection.
    ASSERT_EQ(Send(BarRequest(99)), 44);
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1].bcode, 99);
    EXPECT_EQ(Count("연결 시도"), 1);
}

// Moves the manual clock to just before and just after the minute, so the idle rule is checked
// without waiting for it.
TEST_F(QueryLink, IdleConnectionClosesSixtySecondsAfterTheLastReply)
{
    StandInServer server(kStandIn);
    Aim(server.Port("query"));
    auto clock = std::make_shared<TManualClock>();
    SetClock(clock);
    int before = 0;
    link.OnBeforeDisconnect = [&](TObject*) { ++before; };

    ASSERT_EQ(Send(BarRequest(1)), 44);
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 1; }));
    // One second short of the limit. The short pump gives a timer that fires too early its chance
    // to close the link.
    clock->Advance(59000);
    PumpFor(20);
    EXPECT_TRUE(link.Connected());

    // A request within the minute stops the close; its reply starts the minute again.
    ASSERT_EQ(Send(BarRequest(2)), 44);
    // The clock now stands 64 seconds past the first reply once the next 59 are added, so a close
    // still pending from that reply would have happened before the check below.
    clock->Advance(5000);
    PumpFor(20);
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
    clock->Advance(59000);
    PumpFor(20);
    EXPECT_TRUE(link.Connected());
    EXPECT_EQ(disconnects, 0);

    // 59000 + 1500 is 60.5 seconds after the second reply, just past the limit.
    clock->Advance(1500);
    EXPECT_TRUE(PumpUntil([&] { return disconnects == 1; }, 2000));
    SetClock(nullptr);
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(before, 1);
    EXPECT_EQ(Count("차트소켓 연결해제 시도. (TZQQueryCom.Disconnect)"), 1);
    EXPECT_EQ(lines[lines.size() - 2], "차트소켓 연결해제 완료."); // back at the outer level
    EXPECT_EQ(lines.back(), "");
}

// With the connection kept, the count falling to zero must neither call Disconnect nor schedule a
// close, which the two absent diary lines show.
TEST_F(QueryLink, KeepConnectionLeavesTheLinkOpen)
{
    StandInServer server(kStandIn);
    Aim(server.Port("query"));
    link.SetKeepConnection(true);
    ASSERT_EQ(Send(BarRequest(1)), 44);
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(Count("Disconnect 호출"), 0);
    EXPECT_EQ(Count("연결해제 예약"), 0);

    // Closing now works all the same, and zeroes the count.
    ASSERT_EQ(Send(Frame(12140, 5, 20)), 20);
    link.Disconnect(false);
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(link.QueryCount(), 0);
    EXPECT_EQ(disconnects, 1);
}

// Each round needs a new connection, so a leftover byte, count or socket state from the round
// before would show up in the next one.
TEST_F(QueryLink, ServerThatClosesAfterEveryReplyIsReconnectedCleanly)
{
    StandInServer server(std::string(kStandIn) + "keep_open = no\n");
    Aim(server.Port("query"));
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(Send(BarRequest(i)), 44) << i;
        // Waits for the close rather than the reply. That the reply has been delivered by then is
        // checked on the next line, so a close may not overtake it.
        ASSERT_TRUE(PumpUntil([&] { return disconnects == i; })) << i;
        ASSERT_EQ(int(got.size()), i);
        EXPECT_EQ(got.back().bcode, i);
        EXPECT_EQ(link.Buffered(), 0);
    }
    EXPECT_EQ(Count("연결 시도"), 3);
}

// Both frames travel in one send, and the second request goes out before the loop is pumped again,
// so two queries are open when the 96 bytes are read.
TEST_F(QueryLink, TwoRepliesInOneReadAreHandedOutTogetherInOrder)
{
    Peer peer(44, {Peer::Send(Join({Frame(12001, 7, 60), Frame(12011, 8, 36)}))});
    Aim(peer.Port());
    ASSERT_EQ(Send(BarRequest(7)), 44);
    ASSERT_EQ(Send(Frame(12010, 8, 28)), 28);
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0].bcode, 7);
    EXPECT_EQ(got[1].bcode, 8);
    EXPECT_EQ(got[0].bytes.size(), 60u);
    EXPECT_EQ(got[1].tr, 12011);
    // One read before each reply shows that the second was cut from what was already buffered, not
    // from a further read.
    EXPECT_EQ(got[0].readsBefore, 1);
    EXPECT_EQ(got[1].readsBefore, 1);
    EXPECT_TRUE(got[0].busy);
    EXPECT_FALSE(link.Busy());
    EXPECT_EQ(link.QueryCount(), 0);
}

// Splits a 300-byte reply into pieces of 10, 93 and 197 bytes. The first is shorter than the
// header, and the second ends exactly behind a false trailer.
TEST_F(QueryLink, ReplySplitOverThreeReadsIsAnnouncedByTheLastOne)
{
    Bytes reply = Frame(12001, 5, 300);
    for (size_t i = 16; i < 297; ++i)
        reply[i] = uint8_t(i); // FF 0D 0A inside the body is no end
    // Offsets 100 to 102 are the last bytes of the second piece. After 103 bytes the buffer
    // therefore ends like a finished packet, and only the total length of 300 says it is not.
    reply[100] = 0xFF, reply[101] = 0x0D, reply[102] = 0x0A;
    Peer peer(44, {Peer::Send(Bytes(reply.begin(), reply.begin() + 10)), Peer::Pause(150),
                   Peer::Send(Bytes(reply.begin() + 10, reply.begin() + 103)), Peer::Pause(150),
                   Peer::Send(Bytes(reply.begin() + 103, reply.end()))});
    Aim(peer.Port());
    ASSERT_EQ(Send(BarRequest(5)), 44);
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
    // Pumps on after the first delivery, so a reply handed out twice would be caught by the count
    // below.
    PumpFor(50);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].bytes, reply);
    EXPECT_EQ(got[0].readsBefore, 3);
}

// A name for the failure trace and the exact bytes the peer sends in one go.
struct BadCase {
    const char* name;
    Bytes bytes;
};

// Whatever cannot be cut into replies is dropped whole as one (3, 2) record, without
// counting a reply; a good reply sent afterwards still arrives.
TEST_F(QueryLink, UnusableRepliesAreDroppedWithEverythingBehindThem)
{
    // Claims 50 bytes while its trailer sits where a 40-byte frame has it. The padding makes all
    // 50 bytes present, so the link has to judge the packet and cannot go on waiting for more.
    Bytes wrongLength = Frame(12001, 1, 40);
    LE::PutI32(wrongLength.data() + 4, 50); // the trailer sits at 37, not 47
    wrongLength.resize(50, 0x11);
    // The largest positive 32-bit length. Waiting for it would leave the link buffering without
    // end, so it has to be refused at once.
    Bytes huge = Frame(12001, 1, 40);
    LE::PutI32(huge.data() + 4, 0x7FFFFFFF);
    // A total of 10 cannot hold even the 16-byte header.
    Bytes tiny = Frame(12001, 1, 40);
    LE::PutI32(tiny.data() + 4, 10);
    const BadCase cases[] = {
        {"TR code 0", Join({Frame(0, 1, 40), Frame(12001, 1, 40)})},
        {"trailer not at the total length", Join({wrongLength, Frame(12001, 1, 40)})},
        {"total length past any reply", huge},
        {"total length shorter than a frame", Join({tiny, Frame(12001, 1, 40)})},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        got.clear();
        captures.clear();
        // The pause keeps the good frame out of the read that is dropped; in the same read it
        // would go with the rest.
        Peer peer(44, {Peer::Send(c.bytes), Peer::Pause(200), Peer::Send(Frame(12001, 2, 40))});
        Aim(peer.Port());
        ASSERT_EQ(Send(BarRequest(1)), 44);
        ASSERT_TRUE(PumpUntil([&] { return FindCapture(3, 2) != nullptr; }));
        EXPECT_TRUE(got.empty());
        EXPECT_EQ(FindCapture(3, 2)->bytes, c.bytes);
        EXPECT_EQ(link.Buffered(), 0);
        // The dropped bytes answered nothing, so the query stays open until the good frame brings
        // the count to 0.
        EXPECT_EQ(link.QueryCount(), 1);

        ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
        EXPECT_EQ(got[0].bcode, 2);
        EXPECT_EQ(link.QueryCount(), 0);
        // Closes the link so that the next case's request connects to its own peer.
        link.Disconnect(false);
    }
}

// The first of two replies makes the receiver throw. The exception must reach
// Application->OnException, the second reply must still be delivered, and both must be counted.
TEST_F(QueryLink, ReceiverThatRaisesStopsNeitherTheOthersNorTheCount)
{
    std::vector<std::string> reported;
    TExceptionEvent saved = Application->OnException;
    Application->OnException = [&](TObject*, Exception& e) { reported.push_back(e.Message); };
    link.OnPacket = [this](TSockQueueData* d) {
        got.push_back({d->TR, d->BCode, d->Source, {}, Reads(), link.Busy()});
        if (d->BCode == 1)
            throw Exception("receiver failed");
    };
    // 88 is the size of the two 44-byte requests together, and both replies come in one send.
    Peer peer(88, {Peer::Send(Join({Frame(12001, 1, 40), Frame(12001, 2, 40)}))});
    Aim(peer.Port());
    ASSERT_EQ(Send(BarRequest(1)), 44);
    ASSERT_EQ(Send(BarRequest(2)), 44);
    EXPECT_EQ(link.QueryCount(), 2);
    // Waits for both records, since the failure need not be reported before the second reply
    // arrives.
    bool done = PumpUntil([&] { return got.size() == 2 && !reported.empty(); });
    // Restored before the assertion, because a failing ASSERT leaves the function and the handler
    // refers to the local `reported`.
    Application->OnException = saved;
    ASSERT_TRUE(done);
    EXPECT_EQ(got[1].bcode, 2);
    EXPECT_EQ(reported, std::vector<std::string>{"receiver failed"});
    EXPECT_EQ(link.QueryCount(), 0);
    EXPECT_FALSE(link.Busy());
    // The count reaches zero once, after the second reply, so there is one such line and not one
    // for each reply.
    EXPECT_EQ(Count("Disconnect 호출"), 1);
}

// The peer sends 100 of 400 bytes and closes. The partial reply is not delivered, and the query it
// belonged to no longer counts as open.
TEST_F(QueryLink, ServerClosingMidReplyEmptiesTheBufferAndTheCount)
{
    Bytes reply = Frame(12001, 1, 400);
    Peer peer(44, {Peer::Send(Bytes(reply.begin(), reply.begin() + 100)), Peer::Pause(100),
                   Peer::Close()});
    Aim(peer.Port());
    ASSERT_EQ(Send(BarRequest(1)), 44);
    ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; }));
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(link.Buffered(), 0);
    EXPECT_EQ(link.QueryCount(), 0);
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(Count("차트소켓 연결해제 완료."), 1);
}

// Each refused connect moves on to the other host, and the request is given up with 0 bytes sent
// after seven tries.
TEST_F(QueryLink, WithNoServerTheTriesAlternateTheHosts)
{
    int port = ClosedPort();
    Aim(port, "127.0.0.2", "127.0.0.3");
    std::vector<std::string> tried;
    TObject* errorSender = nullptr;
    link.OnError = [&](TObject* sender, TCustomWinSocket*, TErrorEvent e, int& code) {
        errorSender = sender;
        EXPECT_EQ(e, eeConnect);
        EXPECT_NE(code, 0);
        tried.push_back(link.SockHost());
        // Thrown on each try, so the full list of seven below also shows that a failing handler
        // does not cut the series short.
        throw Exception("a failing handler changes nothing");
    };
    EXPECT_EQ(Send(BarRequest(1)), 0);
    EXPECT_EQ(tried, (std::vector<std::string>{"127.0.0.2", "127.0.0.3", "127.0.0.2", "127.0.0.3",
                                                "127.0.0.2", "127.0.0.3", "127.0.0.2"}));
    // Tries 1, 3, 5 and 7 use host 0. The switch after the seventh leaves host 1 as the place
    // where a next request would begin.
    EXPECT_EQ(link.HostIndex(), 1);
    EXPECT_EQ(link.SockHost(), "127.0.0.3");
    // The sender is the client socket, not the link that owns the handler.
    EXPECT_EQ(errorSender, link.Socket());
    EXPECT_EQ(Count("차트소켓 오류. ECode: "), 7);
    EXPECT_FALSE(link.Connected());
    PumpFor(20);
    EXPECT_FALSE(link.Connected());
}

// Replacing the socket keeps the old one as the backup, swaps the names and picks the host afresh:
// host 0 is empty here, so the new socket takes host 1.
TEST_F(QueryLink, RecreatedSocketStartsOnTheFirstHostThatIsSet)
{
    link.SetHost(1, "127.0.0.9");
    link.SetPort(15000);
    EXPECT_EQ(link.SockHost(), ""); // host 0 is the one on the socket
    TClientSocket* first = link.Socket();
    link.RecreateSocket(first);
    EXPECT_NE(link.Socket(), first);
    EXPECT_EQ(link.SockHost(), "127.0.0.9");
    EXPECT_EQ(link.SockPort(), 15000);
    EXPECT_EQ(link.HostIndex(), 1);
    EXPECT_EQ(first->Name(), "_BackupSock");
    EXPECT_EQ(link.Socket()->Name(), "_ChartSock");

    TClientSocket* second = link.Socket();
    link.RecreateSocket(first); // the backup itself: nothing happens
    EXPECT_EQ(link.Socket(), second);
    EXPECT_EQ(Count("재생성"), 1);

    // Indexes other than 0 and 1 are not hosts.
    link.SetHost(2, "x");
    EXPECT_EQ(link.Host(2), "");
    EXPECT_EQ(link.Host(1), "127.0.0.9");
}

// An exception that leaves SendData is raised as an Exception whose message adds the request, the
// host, the port and the number of open queries. The same text goes to the diary.
TEST_F(QueryLink, ExceptionWhileSendingCarriesTheQueryContext)
{
    struct Case {
        std::function<void()> raise;
        std::string prefix;
    };
    // An Exception keeps its own message in front; another exception type is reported as
    // "Unknown".
    const Case cases[] = {
        {[] { throw Exception("boom"); }, "boom "},
        {[] { throw std::runtime_error("not ours"); }, "Unknown "},
    };
    TExceptionEvent saved = Application->OnException;
    for (const Case& c : cases) {
        lines.clear();
        Peer peer(0, {});
        Aim(peer.Port());
        // A handler run by the connect loop's pump fails, and the failure is raised again.
        link.OnAfterConnect = [&](TObject*) { c.raise(); };
        // A bare throw raises the exception now being handled, with its own type, so it leaves the
        // message pump and reaches SendData instead of ending in the application's handler.
        Application->OnException = [](TObject*, Exception&) { throw; };
        Bytes request = Frame(12030, 1, 40);
        std::string message;
        try {
            link.SendData(request.data(), int(request.size()));
        } catch (const Exception& e) {
            message = e.Message;
        }
        Application->OnException = saved;
        // 12030 is B4, as (12030 - 12000) / 10 + 1 = 4. Q:1 shows that the query was already
        // counted when the connect handler failed.
        std::string expected =
            c.prefix + Format("(ptype:B4(12030) dtype:16, host:127.0.0.1 port:%d, Q:1)", peer.Port());
        EXPECT_EQ(message, expected);
        EXPECT_EQ(Count("예외발생: " + expected), 1);
        link.Disconnect(false);
    }
}

// Request kinds run in steps of ten from 12000 (B1) to 12180 (B19). Codes outside that range or
// between the steps are printed as plain numbers.
TEST(QueryCom, RequestDescriptions)
{
    struct Case {
        Bytes bytes;
        std::string text;
    };
    // Overwrites the header length at offset 2, to show that dtype is read from the packet and is
    // not a fixed 16.
    Bytes headerOnly = Frame(12180, 0, 20);
    LE::Put16(headerOnly.data() + 2, 7);
    const Case cases[] = {
        {Frame(12000, 0, 44), "ptype:B1(12000) dtype:16"},
        {headerOnly, "ptype:B19(12180) dtype:7"},
        {Frame(12001, 0, 20), "ptype:12001 dtype:16"}, // a reply code is no request kind
        {Frame(12190, 0, 20), "ptype:12190 dtype:16"},
        {Frame(11000, 0, 20), "ptype:11000 dtype:16"},
        {Bytes{0xE0, 0x2E}, "ptype:B1(12000) dtype:0"}, // too short for a header length
        {Bytes{}, "(null socket)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueryRequestDescription(c.bytes.empty() ? nullptr : c.bytes.data(),
                                          int(c.bytes.size())),
                  c.text);
}

// Checks the values of an unused link, and that the link survives a log manager destroyed before
// it.
TEST(QueryCom, FreshLinkAndItsLogManagerReference)
{
    auto* diary = new TZQLogManager();
    TZQQueryCom link;
    EXPECT_EQ(link.Version(), "1.0.0.1.");
    // Setting the version has no effect, as the next check shows.
    link.SetVersion("9");
    EXPECT_EQ(link.Version(), "1.0.0.1.");
    EXPECT_EQ(link.Port(), 0);
    EXPECT_EQ(link.Site(), 0);
    EXPECT_FALSE(link.KeepConnection());
    EXPECT_FALSE(link.Connected());
    link.SetLogManager(diary);
    delete diary; // the link hears of it and writes no more diary
    EXPECT_EQ(link.LogManager(), nullptr);
    link.Disconnect(false);
}

// The stand-in answers every kind with the asker's key and header length 16, and its rows
// can be cut the way the query component cuts them: (total - 16 - 20) / COUNT bytes apart
// (at least a row's size) from the first-row offset, all before the trailer.
TEST_F(QueryLink, StandInAnswersEveryKindInWholeRows)
{
    // Where a kind keeps its row count, where its first row starts and the least size of a row,
    // all in bytes. The request size decides which fields are filled in below.
    struct Kind {
        int n;
        size_t requestSize, countAt, rowStart, rowSize;
    };
    // 18 kinds; number 13 is absent because its reply is a single article without rows, and it is
    // asked for separately after the loop.
    const Kind kinds[] = {
        {1, 44, 36, 44, 40},   {2, 28, 32, 40, 32},   {3, 40, 24, 32, 308},  {4, 40, 24, 32, 84},
        {5, 40, 24, 32, 212},  {6, 36, 16, 24, 136},  {7, 40, 24, 32, 36},   {8, 40, 24, 32, 28},
        {9, 40, 24, 32, 28},   {10, 40, 24, 32, 36},  {11, 40, 24, 32, 20},  {12, 84, 16, 24, 176},
        {14, 24, 20, 28, 8},   {15, 20, 16, 24, 100}, {16, 40, 20, 28, 68},  {17, 20, 16, 24, 84},
        {18, 24, 16, 20, 1036}, {19, 24, 16, 20, 1072},
    };
    StandInServer server(kStandIn);
    Aim(server.Port("query"));
    link.SetKeepConnection(true);
    for (const Kind& k : kinds) {
        // Kind n has the code 12000 + 10 * (n - 1) and the key 500 + n, so kind 19 is 12180 with
        // key 519. The reply's code is one higher.
        Bytes q = Frame(uint16_t(12000 + 10 * (k.n - 1)), 500 + k.n, k.requestSize);
        // The size checks keep the fields off the trailer. A 20-byte request has its trailer at
        // 17, so a value at 16 would overwrite it, and one at 20 would do the same to a 24-byte
        // request.
        if (k.requestSize >= 24)
            LE::PutI32(q.data() + 16, k.n == 18 ? 4 : 10000010);
        if (k.requestSize >= 28)
            LE::PutI32(q.data() + 20, 4);
        if (k.n == 12)
            LE::PutI32(q.data() + 72, 4);
        ASSERT_EQ(Send(q), int(q.size())) << k.n;
    }
    // Kind 13 is sent last so that its reply is got.back() and the replies before it line up with
    // `kinds` by index.
    Bytes article = Frame(12120, 513, 40);
    std::memcpy(article.data() + 16, "N2026122100001", 14);
    ASSERT_EQ(Send(article), 40);
    ASSERT_TRUE(PumpUntil([&] { return got.size() == std::size(kinds) + 1; })) << server.Log();
    EXPECT_EQ(link.QueryCount(), 0);

    for (size_t i = 0; i < std::size(kinds); ++i) {
        const Kind& k = kinds[i];
        const Bytes& r = got[i].bytes;
        SCOPED_TRACE(k.n);
        EXPECT_EQ(got[i].tr, 12001 + 10 * (k.n - 1));
        EXPECT_EQ(got[i].bcode, 500 + k.n);
        int count = LE::GetI32(r.data() + k.countAt);
        ASSERT_GT(count, 0);
        EXPECT_EQ(LE::Get16(r.data() + 2), 16);
        // Removes the header and the fixed 20 bytes; what is left must divide evenly by the row
        // count.
        int body = int(r.size()) - 16 - 20;
        ASSERT_EQ(body % count, 0);
        size_t stride = size_t(body / count);
        EXPECT_GE(stride, k.rowSize);
        // The last row must end before the trailer. With four rows of kind 1 this needs a stride
        // of at least 51: the total is 36 + 4 * 51 = 240, and the last row runs from 44 + 153 =
        // 197 to 237, where the trailer begins.
        EXPECT_LE(k.rowStart + size_t(count - 1) * stride + k.rowSize, r.size() - 3);
    }
    const Bytes& a = got.back().bytes;
    EXPECT_EQ(got.back().tr, 12121);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data() + 20)), "N2026122100001");
    // The length field at 40 and the text from 44 on must account for the whole packet up to the
    // trailer.
    EXPECT_EQ(size_t(LE::GetI32(a.data() + 40)), a.size() - 44 - 3); // the article fills the rest
}

// A server whose accept queue is full never completes a connect: after seven tries the
// request is given up, and no attempt is left under way to open a connection later on.
TEST_F(QueryLink, ServerThatNeverAcceptsIsGivenUpAfterSevenTries)
{
    // The port is left at zero, so the system picks a free one at bind and getsockname reads it
    // back.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    // The queue holds backlog + 1 connections; this one fills it.
    int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // The filler's connect does not block, so this gives it time to take its place in the queue
    // before the link tries.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Both hosts are the same address, so switching hosts finds no way around the full queue.
    Aim(ntohs(a.sin_port), "127.0.0.1", "127.0.0.1");
    int connects = 0;
    link.OnAfterConnect = [&](TObject*) { ++connects; };
    auto clock = std::make_shared<TManualClock>(); // the 1 ms waits cost no real time
    SetClock(clock);
    // Returns only after all seven tries have run out on the manual clock, which is put aside
    // before the checks.
    int sent = Send(BarRequest(1));
    SetClock(nullptr);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(link.HostIndex(), 1);
    EXPECT_EQ(link.QueryCount(), 1); // no error came to reset it
    EXPECT_FALSE(link.Socket()->Connecting()); // nothing left that could connect later
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(Count("차트소켓 오류"), 0);
    ::close(filler);
    ::close(listener);
}

namespace {

// A link on the heap, for handlers that free it, aimed at the peer.
TZQQueryCom* HeapLink(const Peer& peer)
{
    auto* com = new TZQQueryCom;
    com->SetHost(0, "127.0.0.1");
    com->SetPort(peer.Port());
    return com;
}

// Sends a bar request with key 7 for tests without the fixture, whose member of the same name is
// used inside QueryLink tests.
int Send(TZQQueryCom* com)
{
    Bytes request = BarRequest(7);
    return com->SendData(request.data(), int(request.size()));
}

} // namespace

// Freeing the link inside its own callback must end the delivery: the second reply is already in
// memory but may no longer be handed out.
TEST(QueryCom, AReceiverMayFreeTheLink)
{
    // The frame frees the link on the first of two replies that came in one read.
    Peer peer(44, {Peer::Send(Join({Frame(12001, 7, 60), Frame(12011, 8, 36)}))});
    TZQQueryCom* com = HeapLink(peer);
    int seen = 0;
    com->OnPacket = [&](TSockQueueData*) {
        ++seen;
        // Has to stay the last statement: the closure is held by the link and goes with it, so its
        // captures cannot be used afterwards.
        delete com;
    };
    ASSERT_EQ(Send(com), 44);
    ASSERT_TRUE(PumpUntil([&] { return seen > 0; }));
    PumpFor(50);
    EXPECT_EQ(seen, 1);
}

// Runs the same check for a plain close and for a replaced socket. The handler must run once, so
// deleting the link inside it may not announce the disconnect again.
TEST(QueryCom, ADisconnectHandlerMayFreeTheLink)
{
    // The runtime's end, or a socket replaced, closes the link; the handler frees it.
    for (bool recreate : {false, true}) {
        Peer peer(44, {});
        TZQQueryCom* com = HeapLink(peer);
        int disconnects = 0;
        com->OnAfterDisconnect = [&](TObject*) {
            ++disconnects;
            delete com;
        };
        ASSERT_EQ(Send(com), 44);
        if (recreate)
            com->RecreateSocket(nullptr);
        else
            com->Disconnect(false);
        PumpFor(50);
        EXPECT_EQ(disconnects, 1) << (recreate ? "RecreateSocket" : "Disconnect");
    }
}

// A reply that trickles in one byte a segment holds about what arrived, not a chunk of
// the read size for every segment.
TEST_F(QueryLink, ATrickledReplyHoldsOnlyWhatArrived)
{
    // 400 one-byte sends with a pause behind each. The system may still merge some, which is why
    // the test asks for more than 20 reads and not for 400.
    Bytes reply = Frame(12001, 1, 400);
    std::vector<Peer::Step> steps;
    for (uint8_t b : reply) {
        steps.push_back(Peer::Send({b}));
        steps.push_back(Peer::Pause(1));
    }
    Peer peer(44, steps);
    Aim(peer.Port());
    size_t held = 0;
    link.OnPacket = [&](TSockQueueData* d) {
        got.push_back({d->TR, d->BCode, d->Source, Bytes(d->Buffer(), d->Buffer() + d->Length()), 0, true});
        // Sampled inside the handler, while the buffer still has the capacity the trickling bytes
        // made it reach.
        held = link.BufferCapacity();
    };
    ASSERT_EQ(Send(BarRequest(1)), 44);
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 1; }, 10000));
    EXPECT_GT(Reads(), 20); // it did arrive in pieces
    EXPECT_EQ(got[0].bytes, reply);
    // Allows doubling growth over the reply plus one read chunk. Keeping a chunk for each of the
    // many reads would go far beyond that.
    EXPECT_LE(held, 2 * (reply.size() + size_t(TZQQueryCom::ReadChunk)));
}

// A reply begun and never finished ends the connection after the time limit, counted
// from its first byte: more bytes trickling in do not stretch it.
TEST_F(QueryLink, AnUnfinishedReplyEndsTheConnectionAfterItsTimeLimit)
{
    auto clock = std::make_shared<TManualClock>();
    SetClock(clock);
    Bytes reply = Frame(12001, 1, 400);
    // The long pause at the end keeps the peer from closing, so the disconnect seen below is the
    // link's own.
    Peer peer(44, {Peer::Send(Bytes(reply.begin(), reply.begin() + 100)), Peer::Pause(100),
                   Peer::Send(Bytes(reply.begin() + 100, reply.begin() + 200)), Peer::Pause(20000)});
    Aim(peer.Port());
    ASSERT_EQ(Send(BarRequest(1)), 44);
    // The first piece must be buffered before the clock moves; otherwise its time would be taken
    // after the jump and the sums below would not hold.
    ASSERT_TRUE(PumpUntil([&] { return link.Buffered() == 100; }));
    clock->Advance(20000);
    ASSERT_TRUE(PumpUntil([&] { return link.Buffered() == 200; }));
    // Brings the time since the first byte to one millisecond under the limit: 20000 + (limit -
    // 20000 - 1). Had the second piece restarted the count, the single millisecond added next
    // would not close the link.
    clock->Advance(TZQQueryCom::ReplyTimeLimit - 20000 - 1);
    PumpFor(30);
    EXPECT_TRUE(link.Connected());
    EXPECT_EQ(disconnects, 0);
    clock->Advance(1);
    EXPECT_TRUE(PumpUntil([&] { return disconnects == 1; }, 2000));
    SetClock(nullptr);
    EXPECT_FALSE(link.Connected());
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(link.Buffered(), 0);
    EXPECT_EQ(link.QueryCount(), 0);
    // What had arrived is recorded as one bad capture, both pieces joined, instead of being
    // delivered.
    const Captured* dropped = FindCapture(TZQQueryCom::CaptureQuery, TZQQueryCom::KindBad);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->bytes, Bytes(reply.begin(), reply.begin() + 200));
}
