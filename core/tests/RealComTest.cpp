#include "core/Zqcom.h"

#include "core/testing/Frames.h"
#include "core/testing/Peers.h"
#include "core/Zqcommon/Packet.h"
#include "platform/Codec.h"
#include "platform/Endian.h"
#include "platform/Forms.h"
#include "platform/testing/Pump.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <thread>
#include <tuple>
#include <vector>

using namespace testframes;
using namespace testpeers;
using ZQCommon::CLIENT_LINKINFO;

namespace {


// Builds the 96-byte answer of the real-time daemon: value at 48, two words at 68 and 70, host in
// the 16 bytes from 72, user daemon's port at 88. A host of 16 characters fills its field and
// leaves no terminator.
Bytes HelloReply(int userPort, const std::string& host = "127.0.0.1", int32_t value = 5, uint16_t w1 = 7,
                 uint16_t w2 = 8)
{
    Bytes p = Frame(10010, 96);
    // Clears 16 to 92 and stops there, because the last three bytes are the trailer written by
    // Frame.
    std::memset(p.data() + 16, 0, 77);
    LE::PutI32(p.data() + 48, value);
    LE::Put16(p.data() + 68, w1);
    LE::Put16(p.data() + 70, w2);
    std::memcpy(p.data() + 72, host.data(), std::min<size_t>(host.size(), 16));
    LE::PutI32(p.data() + 88, userPort);
    return p;
}

// A link with its record and what its events brought.
struct Link {
    TZQRealCom com;
    CLIENT_LINKINFO info;
    int done = 0, connects = 0, disconnects = 0;
    std::vector<std::tuple<int, int, int>> captures; // channel, kind, TR
    std::vector<std::tuple<int, int, int, Bytes>> packets; // source, TR, code, bytes
    std::vector<int> brevanErrors, userErrors;

    // The handlers capture this, so a Link has to stay where it was built. The hello value 9
    // differs from the 5 that HelloReply sends by default, which lets a test tell the two apart.
    explicit Link(int brevanPort)
    {
        WriteCp949Field(info.Bytes + CLIENT_LINKINFO::UserKeyAt, 32, "0100dev");
        info.SetHelloValue(9);
        com.LinkInfo = &info;
        com.SetBrevanHost("127.0.0.1");
        com.SetBrevanPort(brevanPort);
        com.OnDone = [this](TObject*) { ++done; };
        com.OnConnect = [this](TObject*) { ++connects; };
        com.OnDisconnect = [this](TObject*) { ++disconnects; };
        // A capture with fewer than two bytes has no code to read and is stored as -1.
        com.OnCapture = [this](uint16_t ch, uint16_t kind, const uint8_t* b, int n) {
            captures.emplace_back(ch, kind, n >= 2 ? LE::Get16(b) : -1);
        };
        // The bytes are copied out so that they can be compared long after the handler has
        // returned.
        com.OnPacket = [this](TSockQueueData* d) {
            packets.emplace_back(d->Source, d->TR, d->BCode, Bytes(d->Buffer(), d->Buffer() + d->Length()));
        };
        com.OnBrevanError = [this](TObject*, TCustomWinSocket*, TErrorEvent, int& code) { brevanErrors.push_back(code); };
        com.OnUserError = [this](TObject*, TCustomWinSocket*, TErrorEvent, int& code) { userErrors.push_back(code); };
    }
    bool Has(int channel, int kind, int tr) const
    {
        return std::find(captures.begin(), captures.end(), std::make_tuple(channel, kind, tr)) != captures.end();
    }
    std::vector<Bytes> Received() const
    {
        std::vector<Bytes> r;
        for (const auto& p : packets)
            r.push_back(std::get<3>(p));
        return r;
    }
    // Looks at code and symbol only; the channel a packet came on is not compared.
    bool HasPacket(int tr, int code) const
    {
        for (const auto& p : packets)
            if (std::get<1>(p) == tr && std::get<2>(p) == code)
                return true;
        return false;
    }
};

// The size is 16 for the header, 4 for the count, 8 for each pair, 1 for the flag and 3 for the
// trailer. Two pairs make 40 bytes, with the flag at 36.
Bytes Registration(std::vector<std::pair<int32_t, int32_t>> pairs, uint8_t flag)
{
    Bytes p(24 + 8 * pairs.size(), 0);
    ZQCommon::PutTRFrame(p.data(), p.size(), 11000);
    LE::PutI32(p.data() + 16, static_cast<int32_t>(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) {
        LE::PutI32(p.data() + 20 + 8 * i, pairs[i].first);
        LE::PutI32(p.data() + 24 + 8 * i, pairs[i].second);
    }
    p[20 + 8 * pairs.size()] = flag;
    return p;
}

// The intervals are short so that heartbeats and feed packets turn up within one wait. The setting
// userd_port names the other section, and the tests expect the hello reply to carry the port that
// section really got.
const char* const kDaemons = R"(
[brevand]
userd_port = userd
hello_word1 = 7
hello_word2 = 8
heartbeat_ms = 100
feed_ms = 40
index_code = 30000001
news_every = 2
[userd]
)";

} // namespace

TEST(RealComAtStandIns, HandshakeHeartbeatsAndFeed)
{
    StandInServer server(kDaemons);
    Link link(server.Port("brevand"));
    link.com.Connect();
    ASSERT_TRUE(PumpUntil([&] { return link.done == 1; })) << server.Log();
    EXPECT_EQ(link.connects, 1);

    // The hello to the real-time daemon, its reply, then the hello to the user daemon.
    std::vector<std::tuple<int, int, int>> handshake;
    // Heartbeats and feed packets may already be mixed in, so only the hellos are compared.
    for (const auto& c : link.captures)
        if (std::get<2>(c) == 10010)
            handshake.push_back(c);
    // Each entry is channel, kind and code. Kind 0 is a packet as received and kind 4 a hello
    // among them. The entries of channel 2 come last because its address is known only from the
    // reply on channel 1.
    EXPECT_EQ(handshake, (std::vector<std::tuple<int, int, int>>{
                             {1, 3, 10010}, {1, 2, 10010}, {1, 0, 10010}, {1, 4, 10010}, {2, 3, 10010}, {2, 2, 10010}}));
    EXPECT_EQ(link.info.UserDHost(), "127.0.0.1");
    EXPECT_EQ(link.info.UserDPort(), server.Port("userd"));
    EXPECT_EQ(link.com.UserSock()->Port(), server.Port("userd"));
    EXPECT_EQ(link.info.HelloWord1(), 7);
    EXPECT_EQ(link.info.HelloWord2(), 8);
    EXPECT_EQ(link.info.HelloValue(), 9); // the daemon echoes the value it got
    EXPECT_TRUE(link.info.LoggedIn());

    // Two pairs make a message of 24 + 2 * 8 = 40 bytes. It goes to the user daemon, while the
    // quotes it asks for come back from the real-time daemon.
    ASSERT_GT(link.com.SendUserData(Registration({{10000001, 0}, {40000001, 3}}, 1).data(), 40), 0);
    ASSERT_TRUE(PumpUntil([&] {
        return link.HasPacket(11100, 10000001) && link.HasPacket(11120, 40000001) && link.Has(2, 6, 10011) &&
               server.Log().find("userd: heartbeat") != std::string::npos;
    })) << server.Log();
    // Unasked kinds come too; hellos and heartbeats never reach the receiver.
    EXPECT_TRUE(link.HasPacket(11110, 30000001));
    ASSERT_TRUE(PumpUntil([&] { return link.HasPacket(11180, 0); }));
    EXPECT_TRUE(link.HasPacket(10020, 0));
    EXPECT_TRUE(link.HasPacket(10021, 0));
    // Each kind with the body its layout reads (hellos and heartbeats never get here).
    const std::map<int, size_t> sizes = {{11100, 279}, {11120, 279}, {11110, 71}, {11180, 195},
                                         {10020, 1059}, {10021, 63}};
    for (const auto& [source, tr, code, bytes] : link.packets) {
        // Source 1 is the real-time daemon: in this session nothing from the user daemon is handed
        // to the receiver.
        EXPECT_EQ(source, 1);
        ASSERT_EQ(sizes.count(tr), 1u) << "TR " << tr;
        EXPECT_EQ(bytes.size(), sizes.at(tr)) << "TR " << tr;
        EXPECT_EQ(static_cast<int>(bytes.size()), LE::GetI32(bytes.data() + 4));
    }
    // A remote log line, and a registration whose count disagrees with its bytes.
    Bytes line = Frame(11010, 324);
    // The three fields take 16 + 32 + 257 = 305 bytes, which with the 16-byte header and the
    // 3-byte trailer gives 324.
    std::memset(line.data() + 16, 0, 305);
    WriteCp949Field(line.data() + 16, 16, "Scene");
    WriteCp949Field(line.data() + 32, 32, "0100dev");
    WriteCp949Field(line.data() + 64, 257, "화면 열림");
    link.com.SendUserData(line.data(), 324);
    Bytes lying = Registration({{10000002, 0}}, 1);
    // The count says 1000 while the message holds one pair. Its frame is still correct, so it is
    // the registration that is rejected and not the packet.
    LE::PutI32(lying.data() + 16, 1000);
    link.com.SendUserData(lying.data(), static_cast<int>(lying.size()));
    // This message was sent last on the connection, so once it shows in the log the earlier ones
    // have been handled too.
    ASSERT_TRUE(PumpUntil([&] { return server.Log().find("bad registration") != std::string::npos; }));
    std::string log = server.Log();
    EXPECT_NE(log.find("userd: hello key=0100dev value=9 host=127.0.0.1 word1=7 word2=8"), std::string::npos) << log;
    EXPECT_NE(log.find("userd: register n=2 10000001=0,40000001=3"), std::string::npos) << log;
    EXPECT_NE(log.find("userd: log source=Scene key=0100dev text=화면 열림"), std::string::npos) << log;

    link.com.Disconnect();
    EXPECT_EQ(link.disconnects, 1);
    EXPECT_FALSE(link.info.LoggedIn());
    EXPECT_FALSE(link.com.BrevanSock()->Active());
    EXPECT_FALSE(link.com.UserSock()->Active());
    EXPECT_EQ(link.com.Collector(1).Count(), 0);
    // Gives a late close event from either socket the time to arrive; it must not raise a second
    // disconnect.
    PumpFor(150);
    EXPECT_EQ(link.disconnects, 1);

    // Reconnecting runs the whole handshake again.
    link.com.Connect();
    ASSERT_TRUE(PumpUntil([&] { return link.done == 2; })) << server.Log();
    EXPECT_TRUE(link.info.LoggedIn());
}

TEST(RealComWithScriptedDaemons, PacketsArriveWholeAndOnceAcrossReads)
{
    Bytes a = Frame(11100, 279, 10000001), b = Frame(11110, 71, 30000001), c = Frame(11180, 195);
    // The trailer's bytes inside a body, and a frame whose length is wrong.
    LE::PutI32(c.data() + 40, 0x000A0DFF);
    Bytes wrong = Frame(11100, 100, 0);
    // The frame claims 150 bytes and has 100, so the collector has to drop bytes and find the
    // start of the next frame by itself.
    LE::PutI32(wrong.data() + 4, 150);
    Bytes beat = Frame(10011, 23);

    // Reads the 96 bytes of the hello and then 23 more, the size of one heartbeat.
    ScriptedPeer user(96, {ScriptedPeer::ReadMore(23)});
    // The first packet is cut at byte 100 of 279, and its rest arrives joined to two whole ones.
    // The last write mixes the wrong frame and a heartbeat in with four good packets.
    ScriptedPeer brevan(96, {ScriptedPeer::Send(HelloReply(user.Port())),
                             ScriptedPeer::Pause(100),
                             ScriptedPeer::Send(Bytes(a.begin(), a.begin() + 100)),
                             ScriptedPeer::Pause(100),
                             ScriptedPeer::Send(Join({Bytes(a.begin() + 100, a.end()), b, c})),
                             ScriptedPeer::Pause(100),
                             ScriptedPeer::Send(Join({wrong, a, b, beat, c, b})),
                             ScriptedPeer::Pause(2000)});
    Link link(brevan.Port());
    link.com.Connect();
    ASSERT_TRUE(PumpUntil([&] { return link.packets.size() >= 7; }));
    // Three packets from the first part and four from the second make seven. The extra time would
    // let a surplus or repeated one show up.
    PumpFor(150);
    EXPECT_EQ(link.Received(), (std::vector<Bytes>{a, b, c, a, b, c, b}));
    EXPECT_GE(link.com.Collector(1).Dropped(), 1u);
    link.com.Disconnect();
    // The heartbeat went on to the user daemon unchanged, after its hello.
    Bytes got = user.Received();
    ASSERT_EQ(got.size(), 96u + beat.size());
    EXPECT_EQ(Bytes(got.begin() + 96, got.end()), beat);
    EXPECT_EQ(LE::Get16(got.data()), 10010);
    EXPECT_EQ(LE::Get16(got.data() + 68), 7); // the words of the reply go to the user daemon
}

TEST(RealComWithScriptedDaemons, AHandlerThatThrowsLosesNoLaterPacket)
{
    Bytes a = Frame(11100, 50, 1), b = Frame(11100, 50, 2), c = Frame(11100, 50, 3);
    ScriptedPeer user(96, {});
    ScriptedPeer brevan(96, {ScriptedPeer::Send(HelloReply(user.Port())), ScriptedPeer::Pause(100),
                             ScriptedPeer::Send(Join({a, b, c})), ScriptedPeer::Pause(2000)});
    Link link(brevan.Port());
    int errors = 0;
    Application->OnException = [&](TObject*, Exception&) { ++errors; };
    // The handler made by Link is kept and called first, so the packet is recorded before the
    // exception leaves.
    auto record = link.com.OnPacket;
    link.com.OnPacket = [&](TSockQueueData* d) {
        record(d);
        if (d->BCode == 1)
            throw Exception("handler failed");
    };
    link.com.Connect();
    bool all = PumpUntil([&] { return link.packets.size() == 3; });
    // Cleared before the assertion, which may leave the test while the handler still refers to the
    // local counter.
    Application->OnException = nullptr;
    ASSERT_TRUE(all);
    EXPECT_EQ(link.Received(), (std::vector<Bytes>{a, b, c}));
    EXPECT_EQ(errors, 1);
}

TEST(RealComWithScriptedDaemons, AHandlerThatPumpsMessagesKeepsTheStreamInOrder)
{
    Bytes a = Frame(11100, 50, 1), b = Frame(11100, 50, 2), c = Frame(11100, 50, 3);
    ScriptedPeer user(96, {});
    ScriptedPeer brevan(96, {ScriptedPeer::Send(HelloReply(user.Port())), ScriptedPeer::Pause(100),
                             ScriptedPeer::Send(Join({a, b})), ScriptedPeer::Pause(100), ScriptedPeer::Send(c),
                             ScriptedPeer::Pause(2000)});
    Link link(brevan.Port());
    auto record = link.com.OnPacket;
    link.com.OnPacket = [&](TSockQueueData* d) {
        record(d);
        // The 400 ms are longer than the 100 ms before the third packet is sent, so it is read
        // while this handler still runs and the second packet is waiting. It must not overtake the
        // second.
        if (d->BCode == 1)
            PumpFor(400); // the next read arrives meanwhile
    };
    link.com.Connect();
    ASSERT_TRUE(PumpUntil([&] { return link.packets.size() == 3; }));
    EXPECT_EQ(link.Received(), (std::vector<Bytes>{a, b, c}));
}

TEST(RealComWithScriptedDaemons, EitherDaemonClosingEndsTheLinkOnce)
{
    for (bool userCloses : {false, true}) {
        // The 200 ms leave time for the handshake, so that a finished link is closed and not one
        // still being set up.
        std::vector<ScriptedPeer::Step> closing = {ScriptedPeer::Pause(200), ScriptedPeer::Close()};
        ScriptedPeer user(96, userCloses ? closing : std::vector<ScriptedPeer::Step>{});
        std::vector<ScriptedPeer::Step> steps = {ScriptedPeer::Send(HelloReply(user.Port()))};
        if (!userCloses)
            steps.insert(steps.end(), closing.begin(), closing.end());
        ScriptedPeer brevan(96, steps);
        Link link(brevan.Port());
        link.com.Connect();
        ASSERT_TRUE(PumpUntil([&] { return link.disconnects > 0; })) << "user closes: " << userCloses;
        // When one daemon closes, the component closes the other socket as well; the wait shows
        // that this brings no second event.
        PumpFor(150);
        EXPECT_EQ(link.done, 1);
        EXPECT_EQ(link.disconnects, 1);
        EXPECT_FALSE(link.com.BrevanSock()->Active());
        EXPECT_FALSE(link.com.UserSock()->Active());
        EXPECT_FALSE(link.info.LoggedIn());
    }
}

TEST(RealComWithScriptedDaemons, AReconnectStartsFromACleanCollector)
{
    Bytes a = Frame(11100, 279, 10000001);
    ScriptedPeer user1(96, {});
    ScriptedPeer first(96, {ScriptedPeer::Send(HelloReply(user1.Port())), ScriptedPeer::Pause(100),
                            ScriptedPeer::Send(Bytes(a.begin(), a.begin() + 120)), ScriptedPeer::Pause(3000)});
    Link link(first.Port());
    link.com.Connect();
    // The first 120 of 279 bytes sit in the collector when the link is ended. If they stayed, the
    // next hello reply would be taken for the rest of that packet.
    ASSERT_TRUE(PumpUntil([&] { return link.done == 1 && link.com.Collector(1).Count() == 120; }));
    link.com.Disconnect();
    EXPECT_EQ(link.com.Collector(1).Count(), 0);

    // The new daemon's hello reply is the first thing on the new connection.
    ScriptedPeer user2(96, {});
    ScriptedPeer second(96, {ScriptedPeer::Send(HelloReply(user2.Port())), ScriptedPeer::Pause(100),
                             ScriptedPeer::Send(a), ScriptedPeer::Pause(2000)});
    link.com.SetBrevanPort(second.Port());
    link.com.Connect();
    ASSERT_TRUE(PumpUntil([&] { return link.done == 2 && link.packets.size() == 1; }));
    EXPECT_EQ(link.Received(), std::vector<Bytes>{a});
    // The port comes from the second daemon's reply, which shows that the stored address was
    // replaced.
    EXPECT_EQ(link.info.UserDPort(), user2.Port());
}

TEST(RealComWithScriptedDaemons, AHandshakeThatStallsOrFailsEndsTheLink)
{
    struct Case {
        const char* name;
        bool answer;      // the real-time daemon answers the hello
        bool userListens; // the user daemon named in the reply accepts
    } cases[] = {{"no hello reply", false, true}, {"user daemon unreachable", true, false}};
    for (const Case& k : cases) {
        ScriptedPeer user(96, {});
        // A closed port makes the connection to the user daemon fail at once, without waiting for
        // the timeout.
        int userPort = k.userListens ? user.Port() : ClosedPort();
        std::vector<ScriptedPeer::Step> steps;
        if (k.answer)
            steps.push_back(ScriptedPeer::Send(HelloReply(userPort)));
        steps.push_back(ScriptedPeer::Pause(5000));
        ScriptedPeer brevan(96, steps);
        Link link(brevan.Port());
        // The timeout of 300 ms is far below the 3000 ms wait and the peer's pause of 5000, so the
        // link must end by its own timer when no reply comes.
        link.com.SetHelloTimeout(300);
        link.com.Connect();
        ASSERT_TRUE(PumpUntil([&] { return link.disconnects > 0; }, 3000)) << k.name;
        PumpFor(150);
        EXPECT_EQ(link.disconnects, 1) << k.name;
        EXPECT_EQ(link.done, 0) << k.name;
        EXPECT_FALSE(link.com.BrevanSock()->Active()) << k.name;
        // The error is raised for the side that failed: a refused connection on the user daemon's
        // event, or a timeout on the real-time daemon's.
        if (k.answer) {
            ASSERT_EQ(link.userErrors.size(), 1u) << k.name;
            EXPECT_EQ(link.userErrors[0], ECONNREFUSED);
        } else {
            EXPECT_EQ(link.brevanErrors, std::vector<int>{ETIMEDOUT}) << k.name;
        }
    }
}

TEST(RealComWithScriptedDaemons, ANewHelloReplyMovesOnlyTheUserDaemon)
{
    ScriptedPeer userA(96, {});
    ScriptedPeer userB(96, {});
    ScriptedPeer brevan(96, {ScriptedPeer::Send(HelloReply(userA.Port())), ScriptedPeer::Pause(300),
                             ScriptedPeer::Send(HelloReply(userB.Port())), ScriptedPeer::Pause(3000)});
    Link link(brevan.Port());
    link.com.Connect();
    // The second hello reply raises OnDone again, although the connection to the real-time daemon
    // has stayed open.
    ASSERT_TRUE(PumpUntil([&] { return link.done == 2; }));
    // Dropping the first user daemon is part of the move and is not reported as a disconnect.
    EXPECT_EQ(link.disconnects, 0);
    EXPECT_TRUE(link.com.BrevanSock()->Active());
    EXPECT_EQ(link.com.UserSock()->Port(), userB.Port());
    EXPECT_TRUE(link.info.LoggedIn());
    link.com.Disconnect();
    EXPECT_EQ(userB.Received().size(), 96u);
}

TEST(RealCom, PeerTextsStayInsideTheirFields)
{
    TZQRealCom com;
    CLIENT_LINKINFO info;
    // A key without a terminator in its field, and a host longer than the hello's field.
    std::memset(info.Bytes, 'K', 32);
    // Four different bytes, so a wrong byte order would show in the comparison below.
    info.SetHelloValue(0x01020304);
    com.LinkInfo = &info;
    com.SetBrevanHost("a-very-long-host-name.example");
    uint8_t hello[TZQRealCom::HelloSize];
    com.BuildHello(true, hello);
    // One byte of each field is kept for the terminator: 31 characters of the key are left in 32
    // bytes, and 15 of the host in 16.
    EXPECT_EQ(RawField(hello + 16, 32), std::string(31, 'K'));
    EXPECT_EQ(LE::GetI32(hello + 48), 0x01020304);
    EXPECT_EQ(RawField(hello + 52, 16), "a-very-long-hos");
    EXPECT_TRUE(ZQCommon::HasTRTrailer(hello, 96));
    EXPECT_EQ(LE::GetI32(hello + 4), 96);

    // A reply whose host fills its 16 bytes, then one too short to hold the address.
    int userErrors = 0;
    com.OnUserError = [&](TObject*, TCustomWinSocket*, TErrorEvent, int&) { ++userErrors; };
    Bytes reply = HelloReply(ClosedPort(), std::string(16, 'h'));
    // HelloReply has already written the closed port, and 4321 takes its place as a value that is
    // easy to recognise.
    LE::PutI32(reply.data() + 88, 4321);
    TSockQueueData data;
    data.SetBytes(reply.data(), 96);
    // Code and source are set by hand because the packet is passed directly to the read handler
    // and does not come through a socket.
    data.TR = 10010;
    data.Source = 1;
    com.DoBrevanComThreadRead(nullptr, &data);
    EXPECT_EQ(info.UserDHost(), std::string(15, 'h'));
    EXPECT_EQ(info.UserDPort(), 4321);

    TZQRealCom other;
    CLIENT_LINKINFO untouched;
    other.LinkInfo = &untouched;
    TSockQueueData shortReply;
    // The host starts at 72 and the port at 88, so a reply cut at 60 bytes holds neither. It must
    // change nothing and start no connection.
    shortReply.SetBytes(reply.data(), 60);
    shortReply.TR = 10010;
    shortReply.Source = 1;
    other.DoBrevanComThreadRead(nullptr, &shortReply);
    EXPECT_EQ(untouched.UserDPort(), 0);
    EXPECT_FALSE(other.UserSock()->Connecting());
}

TEST(RealCom, EachKindOfPacketGoesItsWay)
{
    // Connect is not called here; Receive is given the packets as if a socket had read them.
    Link link(ClosedPort());
    Bytes hello = HelloReply(1234), beat = Frame(10011, 23), quote = Frame(11100, 279, 10000001);
    struct Case {
        int source;
        Bytes packet;
        std::vector<std::tuple<int, int, int>> captures;
        bool delivered;
    } cases[] = {
        // The user daemon's hello is not read.
        {2, hello, {{2, 0, 10010}, {2, 4, 10010}}, false},
        // Heartbeats go on to the user daemon only while it is connected.
        {1, beat, {{1, 0, 10011}, {1, 5, 10011}}, false},
        {2, beat, {{2, 0, 10011}, {2, 5, 10011}}, false},
        {2, quote, {{2, 0, 11100}}, true},
        {1, quote, {{1, 0, 11100}}, true},
    };
    for (const Case& k : cases) {
        // One Link serves all the cases, so the records of the case before have to go first.
        link.captures.clear();
        link.packets.clear();
        link.com.Receive(k.source, k.packet.data(), static_cast<int>(k.packet.size()));
        EXPECT_EQ(link.captures, k.captures) << "TR " << LE::Get16(k.packet.data()) << " from " << k.source;
        ASSERT_EQ(link.packets.size(), k.delivered ? 1u : 0u);
        if (k.delivered) {
            const auto& [source, tr, code, bytes] = link.packets[0];
            EXPECT_EQ(source, k.source);
            EXPECT_EQ(tr, 11100);
            EXPECT_EQ(code, 10000001);
            EXPECT_EQ(bytes, k.packet);
        }
    }
    // The hello that came from the user daemon named port 1234, and nothing of it may have been
    // stored or connected to.
    EXPECT_EQ(link.info.UserDPort(), 0);
    EXPECT_FALSE(link.com.UserSock()->Connecting());
}

TEST(RealCom, AHandlerMayFreeTheLink)
{
    // The frame owning the link frees it on a packet that ends the session; the packets
    // behind it in the same read are not handed out.
    Bytes bye = Frame(11100, 279, 1), next = Frame(11100, 279, 2);
    Bytes both = bye;
    both.insert(both.end(), next.begin(), next.end());
    for (bool whole : {true, false}) {
        auto* com = new TZQRealCom;
        int seen = 0;
        // Counting comes before the delete, because deleting the component also destroys its
        // handler and the references captured in it. The component may not touch its own members
        // once the handler has returned.
        com->OnPacket = [&](TSockQueueData*) {
            ++seen;
            delete com;
        };
        // Whole: straight from the read; cut: through the collector.
        int first = whole ? static_cast<int>(both.size()) : 100;
        com->Receive(1, both.data(), first);
        // The component is used again only while no packet has been handed out; after that it no
        // longer exists.
        if (!whole && seen == 0)
            com->Receive(1, both.data() + first, static_cast<int>(both.size()) - first);
        EXPECT_EQ(seen, 1) << (whole ? "whole" : "cut");
    }
}

TEST(RealComWithScriptedDaemons, ADisconnectHandlerMayFreeTheLink)
{
    // The link ends on a failed handshake; the handler frees it, so no error event follows.
    for (bool answer : {false, true}) {
        // Without an answer the link ends by the hello timeout; with one it ends on the refused
        // connection to the user daemon. Both ways raise OnDisconnect before the error event.
        ScriptedPeer user(96, {});
        std::vector<ScriptedPeer::Step> steps;
        if (answer)
            steps.push_back(ScriptedPeer::Send(HelloReply(ClosedPort())));
        steps.push_back(ScriptedPeer::Pause(5000));
        ScriptedPeer brevan(96, steps);
        CLIENT_LINKINFO info;
        auto* com = new TZQRealCom;
        com->LinkInfo = &info;
        com->SetBrevanHost("127.0.0.1");
        com->SetBrevanPort(brevan.Port());
        com->SetHelloTimeout(300);
        int disconnects = 0, errors = 0;
        com->OnDisconnect = [&](TObject*) {
            ++disconnects;
            delete com;
        };
        // One counter serves both error events, since neither may follow once the component is
        // gone.
        com->OnBrevanError = com->OnUserError = [&](TObject*, TCustomWinSocket*, TErrorEvent, int&) { ++errors; };
        com->Connect();
        ASSERT_TRUE(PumpUntil([&] { return disconnects > 0; }, 3000));
        PumpFor(100);
        EXPECT_EQ(disconnects, 1);
        EXPECT_EQ(errors, 0);
    }
}

TEST(RealComWithScriptedDaemons, ADoneHandlerMayFreeTheLink)
{
    ScriptedPeer user(96, {ScriptedPeer::Pause(3000)});
    ScriptedPeer brevan(96, {ScriptedPeer::Send(HelloReply(user.Port())), ScriptedPeer::Pause(3000)});
    CLIENT_LINKINFO info;
    auto* com = new TZQRealCom;
    com->LinkInfo = &info;
    com->SetBrevanHost("127.0.0.1");
    com->SetBrevanPort(brevan.Port());
    int done = 0, connects = 0;
    // OnDone comes before OnConnect, so a component freed here must not go on to raise the second
    // event. The short wait below would let a late one show.
    com->OnDone = [&](TObject*) {
        ++done;
        delete com;
    };
    com->OnConnect = [&](TObject*) { ++connects; };
    com->Connect();
    ASSERT_TRUE(PumpUntil([&] { return done > 0; }));
    PumpFor(50);
    EXPECT_EQ(connects, 0);
}
