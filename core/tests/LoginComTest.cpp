/*
 * Drives the login client over loopback connections and checks its return codes, the record it
 * fills and the bytes it sends. The LoginAtStandIn tests share one server configured by text; the
 * others use a ScriptedPeer, which takes in a given number of bytes and then plays its steps. A
 * login sends an 88-byte request and reads a 1308-byte reply, and a well-formed reply replaces the
 * contents of ClientInfo. Result 1 means the account is in use elsewhere: the client then asks
 * OnLoginQuery, if set, and answers with a 72-byte force or cancel request.
 */
#include "core/Zqcom.h"

#include "core/testing/Peers.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/Endian.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>

using namespace testpeers;
using ZQCommon::CLIENT_INFO_CLIENT;
using Peer = ScriptedPeer;

namespace {

// The tests rely on these values. Site 100 becomes the digits 0100 in front of the user key, the
// level of account dev overrides the common level 1, and service_port names a listener, so the
// client receives the port that listener really has. Account locked is refused even with its
// correct password.
const char* const kServerSettings = R"(
[login]
site = 100
trade_date = 20261221
level = 1
real_host = 127.0.0.1
real_port = 14010
query_host1 = 127.0.0.2
query_host2 = 127.0.0.3
query_port = 14020
service_host1 = 127.0.0.1
service_host2 = 127.0.0.4
service_port = login
companion1 = 7
companion2 = 8
text2 = 둘
text3 = three
message = 환영합니다

[account dev]
password = dev-2026
level = 9

[account 홍길동]
password = 한글비번
state = elsewhere

[account taken]
password = taken
state = elsewhere

[account locked]
password = locked
state = refused
)";

const std::string kElsewhere = "이미 다른 곳에서 접속 중인 아이디입니다. 기존 접속을 끊고 접속하시겠습니까?";

// One stand-in server for the whole suite; accounts are used by one test each.
class LoginAtStandIn : public ::testing::Test {
protected:
    // The server outlives the single tests, so a change of state made by one login is seen by
    // later ones: once a takeover has been forced, that account is no longer in use elsewhere.
    static void SetUpTestSuite() { server = new StandInServer(kServerSettings); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    // The client, unlike the server, is new for each test, so no record or handler carries over.
    void SetUp() override
    {
        login.SetHost("127.0.0.1");
        login.SetPort(server->Port("login"));
        login.SetSite(100);
    }
    static StandInServer* server;
    TZQLoginCom login;
};
StandInServer* LoginAtStandIn::server = nullptr;

// Time runs this many times faster while a test waits on a silent peer.
class FastClock {
public:
    // The scaled clock replaces the platform clock for the whole process, so the object must live
    // only as long as the test that needs it; the destructor takes the clock out again.
    explicit FastClock(double factor) { SetClock(std::make_shared<TScaledClock>(factor)); }
    ~FastClock() { SetClock(nullptr); }
};

// Uses the steady clock and not the platform clock, so the limits in the tests are real seconds
// even while FastClock is active.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The defaults fit the scripted replies: site 100 and id ZQabc make the key 0100ZQabc. A reply
// whose key starts with other digits, such as 0101, counts as one from another site.
int LoginAt(TZQLoginCom& login, int port, const std::string& id = "ZQabc",
            const std::string& password = "pw")
{
    login.SetHost("127.0.0.1");
    login.SetPort(port);
    login.SetSite(100);
    return login.Login(id, password, false, 0);
}

} // namespace

TEST_F(LoginAtStandIn, AcceptedFillsTheRecord)
{
    // Taken just before the login, so LoginTime can be checked from both sides: it must lie
    // between this moment and the time of the check.
    double before = Now();
    ASSERT_EQ(login.Login("dev", "dev-2026", false, 0), LOGIN_OK);
    const CLIENT_INFO_CLIENT& info = *login.ClientInfo;
    EXPECT_EQ(info.Result(), 0);
    EXPECT_EQ(info.Message(), "환영합니다");
    EXPECT_EQ(info.UserKey(), "0100dev");
    EXPECT_EQ(info.Text2(), "둘");
    EXPECT_EQ(info.Text3(), "three");
    EXPECT_EQ(info.TradeDate(), 20261221);
    EXPECT_EQ(info.CompanionNumber1(), 7);
    EXPECT_EQ(info.CompanionNumber2(), 8);
    EXPECT_EQ(info.UserLevel(), 9);
    EXPECT_EQ(info.RealHost(), "127.0.0.1");
    EXPECT_EQ(info.RealPort(), 14010);
    EXPECT_EQ(info.QueryHost1(), "127.0.0.2");
    EXPECT_EQ(info.QueryHost2(), "127.0.0.3");
    EXPECT_EQ(info.QueryPort(), 14020);
    EXPECT_EQ(info.ServiceHost2(), "127.0.0.4");
    EXPECT_EQ(info.ServicePort(), server->Port("login"));
    EXPECT_GE(info.LoginTime(), before);
    EXPECT_LE(info.LoginTime(), Now());
    EXPECT_EQ(info.SiteNumber(), 0); // the main frame writes it
    EXPECT_EQ(server->Log().find("dev-2026"), std::string::npos);

    // A second attempt on the same object works the same.
    EXPECT_EQ(login.Login("dev", "dev-2026", false, 0), LOGIN_OK);
}

TEST_F(LoginAtStandIn, RefusedAccountsAndWrongPasswords)
{
    EXPECT_EQ(login.Login("dev", "wrong", false, 0), LOGIN_REFUSED);
    EXPECT_EQ(login.ClientInfo->Result(), 2);
    EXPECT_FALSE(login.ClientInfo->Message().empty());
    EXPECT_EQ(login.Login("locked", "locked", false, 0), LOGIN_REFUSED);
    EXPECT_EQ(login.Login("nobody", "x", false, 0), LOGIN_REFUSED);
}

TEST_F(LoginAtStandIn, ElsewhereWithoutHandlerCancelsAndKeepsTheMessage)
{
    // With no handler to agree, the client declines the takeover. The question then stays in the
    // record, whereas it is cleared when a handler has been asked.
    EXPECT_EQ(login.Login("taken", "taken", false, 0), LOGIN_ELSEWHERE);
    EXPECT_EQ(login.ClientInfo->Result(), 1);
    EXPECT_EQ(login.ClientInfo->Message(), kElsewhere);
}

TEST_F(LoginAtStandIn, ElsewhereForcedOrCancelledByTheHandler)
{
    std::string asked;
    bool answer = false;
    // force arrives as false, so a handler that leaves it alone cancels. The lambda holds answer
    // by reference, which lets the same handler cancel in the first login and force in the second.
    login.OnLoginQuery = [&](TObject* sender, const std::string& message, bool& force) {
        EXPECT_EQ(sender, &login);
        EXPECT_FALSE(force);
        asked = message;
        force = answer;
    };
    // Korean id and password travel in code page 949 and the server knows them.
    EXPECT_EQ(login.Login("홍길동", "한글비번", false, 0), LOGIN_ELSEWHERE);
    EXPECT_EQ(asked, kElsewhere);
    EXPECT_EQ(login.ClientInfo->Message(), ""); // cleared once the handler was asked
    EXPECT_EQ(login.ClientInfo->UserKey(), "0100홍길동");

    answer = true;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(login.Login("홍길동", "한글비번", false, 0), LOGIN_OK);
    EXPECT_GE(Seconds(start), 0.9); // the server is given its second to end the other session
    // The record still holds the reply that asked the question, so Result stays 1 after a forced
    // login. Success is told by the return value, not by this field.
    EXPECT_EQ(login.ClientInfo->Result(), 1);
    EXPECT_EQ(login.ClientInfo->Message(), "");

    std::string log = server->Log();
    EXPECT_NE(log.find("홍길동 cancelled"), std::string::npos) << log;
    EXPECT_NE(log.find("홍길동 forced"), std::string::npos) << log;
    // The takeover ended the other session: the next login is accepted at once.
    asked.clear();
    EXPECT_EQ(login.Login("홍길동", "한글비번", false, 0), LOGIN_OK);
    EXPECT_TRUE(asked.empty());
}

TEST_F(LoginAtStandIn, ReplyOfAnotherSite)
{
    // The site check comes before the result code: a wrong password also returns LOGIN_OTHER_SITE,
    // and only the record shows the refusal with its result 2.
    login.SetSite(101);
    EXPECT_EQ(login.Login("dev", "dev-2026", false, 0), LOGIN_OTHER_SITE);
    EXPECT_EQ(login.ClientInfo->Result(), 0); // the record holds that reply all the same
    EXPECT_EQ(login.Login("dev", "wrong", false, 0), LOGIN_OTHER_SITE);
    EXPECT_EQ(login.ClientInfo->Result(), 2);
}

TEST(LoginCom, RequestBytesOnTheWire)
{
    // The reply says "in use elsewhere" so the client also sends its cancel request.
    std::vector<uint8_t> reply = LoginReply(1, "0100ZQabc", "busy");
    // These 24 characters fit the 32-byte host field of the reply but not the 16-byte one of the
    // force request, which is therefore filled completely and has no terminator. The offsets are
    // those of the record, moved by the 16 bytes of the message header.
    std::memcpy(reply.data() + 16 + 1180, "192.168.100.200.and.more", 24); // RealHost: 32 bytes
    LE::PutI32(reply.data() + 16 + 1212, 14010);
    // The peer takes in the 88 bytes of the login request, replies, and then waits for 72 more, so
    // Received holds both requests one after the other.
    Peer peer(88, {Peer::Send(reply), Peer::ReadMore(72)});
    TZQLoginCom login;
    login.SetHost("127.0.0.1");
    login.SetPort(peer.Port());
    login.SetSite(100);
    ASSERT_EQ(login.Login("ZQabc", "s3cret", true, 3), LOGIN_ELSEWHERE);
    std::vector<uint8_t> got = peer.Received();
    ASSERT_EQ(got.size(), 88u + 72u);

    // Starts as zeros, so the comparison also demands zeros in the header bytes 8 to 15 and behind
    // the texts in their 32-byte fields. The header holds the code, its own size and the total
    // length. Login's last argument, 3, lands at offset 82 and its flag at 84 as the character
    // '1'; three fixed bytes end the message.
    uint8_t want[88] = {};
    LE::Put16(want, 10001);
    LE::Put16(want + 2, 16);
    LE::PutI32(want + 4, 88);
    std::memcpy(want + 16, "0100ZQabc", 9); // site digits, then the id, then zero
    std::memcpy(want + 48, "s3cret", 6);
    LE::Put16(want + 80, 100);
    LE::Put16(want + 82, 3);
    want[84] = '1';
    want[85] = 0xFF, want[86] = 0x0D, want[87] = 0x0A;
    for (size_t i = 0; i < 88; ++i)
        EXPECT_EQ(got[i], want[i]) << "login request byte " << i;

    // The force request has its choice in the header at offset 12. Key, host and port come from
    // the record that the reply filled, which is why BuildForceRequest takes the record and no
    // login arguments.
    uint8_t force[72] = {};
    LE::Put16(force, 10003);
    LE::Put16(force + 2, 16);
    LE::PutI32(force + 4, 72);
    LE::PutI32(force + 12, 2); // cancel
    std::memcpy(force + 16, "0100ZQabc", 9);
    std::memcpy(force + 48, "192.168.100.200.", 16); // only the first 16 bytes of the host
    LE::PutI32(force + 64, 14010);
    force[69] = 0xFF, force[70] = 0x0D, force[71] = 0x0A;
    for (size_t i = 0; i < 72; ++i)
        EXPECT_EQ(got[88 + i], force[i]) << "force request byte " << i;

    uint8_t built[72];
    TZQLoginCom::BuildForceRequest(*login.ClientInfo, true, built);
    EXPECT_EQ(LE::GetI32(built + 12), 1); // force
}

TEST(LoginCom, IdOrPasswordThatDoesNotFitSendsNothing)
{
    // The limits follow from the 32-byte fields. The id shares its field with four site digits and
    // a terminator, which leaves 27 bytes; the password has only the terminator beside it, which
    // leaves 31. Lengths count after conversion to code page 949. Text that cannot be converted,
    // or that has a zero byte inside, is turned down and not shortened.
    struct Case {
        std::string id, password;
        int expected;
    } cases[] = {
        {std::string(27, 'a'), "pw", LOGIN_OK},
        {std::string(28, 'a'), "pw", LOGIN_BAD_INPUT},
        {"a", std::string(31, 'p'), LOGIN_OK},
        {"a", std::string(32, 'p'), LOGIN_BAD_INPUT},
        // 13 Korean syllables are 26 code page 949 bytes (39 in UTF-8): they fit; 14 do not.
        {"가나다라마바사아자차카타파", "pw", LOGIN_OK},
        {"가나다라마바사아자차카타파하", "pw", LOGIN_BAD_INPUT},
        {"abc😀", "pw", LOGIN_BAD_INPUT},       // code page 949 has no such character
        {"abc", "pw\xe2\x82", LOGIN_BAD_INPUT}, // broken UTF-8
        {std::string("ab\0c", 4), "pw", LOGIN_BAD_INPUT},
    };
    for (const Case& c : cases) {
        uint8_t out[88];
        // Filled with a value other than zero, so a terminator found below must have been written
        // by BuildLoginRequest.
        std::memset(out, 0xAA, sizeof out);
        int r = TZQLoginCom::BuildLoginRequest(100, c.id, c.password, false, 0, out);
        EXPECT_EQ(r, c.expected) << c.id;
        if (r == LOGIN_OK) {
            // Whatever the length, the terminators of both fields stay in place.
            EXPECT_EQ(out[16 + 31], 0) << c.id;
            EXPECT_EQ(out[48 + 31], 0) << c.id;
            // Skips the four site digits in front of the id.
            EXPECT_EQ(RawField(out + 16, 32).substr(4), ToCp949(c.id));
        }
    }

    // 40 characters exceed the limit of 27, and the check comes before anything is sent: the peer
    // receives no byte.
    Peer peer(1, {});
    TZQLoginCom login;
    EXPECT_EQ(LoginAt(login, peer.Port(), std::string(40, 'x')), LOGIN_BAD_INPUT);
    EXPECT_TRUE(peer.Received().empty());
}

TEST(LoginCom, ResultCodesFromScriptedReplies)
{
    std::vector<uint8_t> other = LoginReply(0, "0101ZQabc");
    std::vector<uint8_t> refusedOtherSite = LoginReply(2, "0101ZQabc");
    // As long as a real reply, so it is rejected for its contents and not for its size.
    std::vector<uint8_t> garbage(1308, 'A');
    std::vector<uint8_t> hugeLength = LoginReply(0, "0100ZQabc");
    // Offset 4 holds the total length. The client must reject this value and neither allocate for
    // it nor wait for that many bytes.
    LE::PutI32(hugeLength.data() + 4, 0x7FFFFFFF);
    std::vector<uint8_t> noTrailer = LoginReply(0, "0100ZQabc");
    // The last of the 1308 bytes belongs to the trailer, so one wrong byte there is enough to
    // reject a reply that is otherwise good.
    noTrailer[1307] = 0;
    std::vector<uint8_t> good = LoginReply(0, "0100ZQabc");
    std::vector<uint8_t> trailing = good;
    trailing.insert(trailing.end(), 5000, 0xEE); // more than the reply: never read

    // The return value depends on how far a reply gets. Fewer than 1308 bytes is a short reply, a
    // full one with a wrong length or trailer is a bad reply, then the site digits are compared,
    // and only then does the result code count. A code without a constant of its own, such as 3,
    // is passed through. The split reply shows that the client collects 600 and then 708 bytes
    // before it judges.
    struct Case {
        const char* what;
        std::vector<Peer::Step> steps;
        int expected;
    } cases[] = {
        {"accepted", {Peer::Send(LoginReply(0, "0100ZQabc"))}, LOGIN_OK},
        {"refused", {Peer::Send(LoginReply(2, "0100ZQabc"))}, LOGIN_REFUSED},
        {"other result", {Peer::Send(LoginReply(3, "0100ZQabc"))}, 3},
        {"other site", {Peer::Send(other)}, LOGIN_OTHER_SITE},
        {"refused, other site", {Peer::Send(refusedOtherSite)}, LOGIN_OTHER_SITE},
        {"split over two reads",
         {Peer::Send({good.begin(), good.begin() + 600}), Peer::Pause(150),
          Peer::Send({good.begin() + 600, good.end()})},
         LOGIN_OK},
        {"more bytes than a reply", {Peer::Send(trailing)}, LOGIN_OK},
        {"closes at once", {Peer::Close()}, LOGIN_SHORT_REPLY},
        {"closes after 1000 bytes",
         {Peer::Send({garbage.begin(), garbage.begin() + 1000}), Peer::Close()}, LOGIN_SHORT_REPLY},
        {"garbage", {Peer::Send(garbage)}, LOGIN_BAD_REPLY},
        {"oversized total length", {Peer::Send(hugeLength)}, LOGIN_BAD_REPLY},
        {"no trailer", {Peer::Send(noTrailer)}, LOGIN_BAD_REPLY},
    };
    for (Case& c : cases) {
        Peer peer(88, c.steps);
        TZQLoginCom login;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(LoginAt(login, peer.Port()), c.expected) << c.what;
        EXPECT_LT(Seconds(start), 2.0) << c.what; // none of these waits for the time limit
        // Just the login request: none of these replies has result 1, so no force or cancel
        // request follows.
        EXPECT_EQ(peer.Received().size(), 88u) << c.what;
    }
}

TEST(LoginCom, BadRepliesLeaveTheRecordAlone)
{
    TZQLoginCom login;
    {
        Peer peer(88, {Peer::Send(LoginReply(0, "0100ZQabc", "first"))});
        ASSERT_EQ(LoginAt(login, peer.Port()), LOGIN_OK);
    }
    // Result and message differ from those of the first reply, so a partial copy of this one into
    // the record would show in the checks below.
    std::vector<uint8_t> bad = LoginReply(2, "0100ZQabc", "second");
    bad[0] = bad[1] = 0; // TR code 0
    Peer peer(88, {Peer::Send(bad)});
    EXPECT_EQ(LoginAt(login, peer.Port()), LOGIN_BAD_REPLY);
    EXPECT_EQ(login.ClientInfo->Message(), "first");
    EXPECT_EQ(login.ClientInfo->Result(), 0);
}

TEST(LoginCom, TextsWithoutTerminatorStayInsideTheirFields)
{
    std::vector<uint8_t> reply = LoginReply(0, "0100ZQabc");
    // Offset 20 is the 16-byte header plus 4. All three fields are filled to the last byte, so
    // only their widths can end the texts. ServiceHost2 directly follows ServiceHost1 (1252 + 16 =
    // 1268), and reading past the first would append the letters of the second.
    std::memset(reply.data() + 20, 'm', 1024);        // Message: all 1024 bytes
    std::memset(reply.data() + 16 + 1252, 'h', 16);  // ServiceHost1, ServiceHost2: full
    std::memset(reply.data() + 16 + 1268, 'i', 16);
    Peer peer(88, {Peer::Send(reply)});
    TZQLoginCom login;
    ASSERT_EQ(LoginAt(login, peer.Port()), LOGIN_OK);
    EXPECT_EQ(login.ClientInfo->Message(), std::string(1024, 'm'));
    EXPECT_EQ(login.ClientInfo->ServiceHost1(), std::string(16, 'h'));
    EXPECT_EQ(login.ClientInfo->ServiceHost2(), std::string(16, 'i'));
}

TEST(LoginCom, SilentOrSlowServerTimesOut)
{
    FastClock fast(25); // the 5 s limit passes in 200 ms
    std::vector<uint8_t> good = LoginReply(0, "0100ZQabc");
    // The time limit gives two different codes: LOGIN_TIMEOUT if nothing came at all,
    // LOGIN_SHORT_REPLY if part of a reply did, the same code as for a connection closed halfway.
    // Both pauses are longer than the limit, so the peer stays silent until the client gives up.
    struct Case {
        const char* what;
        std::vector<Peer::Step> steps;
        int expected;
    } cases[] = {
        {"never answers", {Peer::Pause(20000)}, LOGIN_TIMEOUT},
        {"stops after 1000 bytes",
         {Peer::Send({good.begin(), good.begin() + 1000}), Peer::Pause(20000)},
         LOGIN_SHORT_REPLY},
    };
    for (Case& c : cases) {
        Peer peer(88, c.steps);
        TZQLoginCom login;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(LoginAt(login, peer.Port()), c.expected) << c.what;
        EXPECT_LT(Seconds(start), 3.0) << c.what;
    }
}

TEST(LoginCom, ConnectionRefusedThenTheSameObjectLogsIn)
{
    TZQLoginCom login;
    EXPECT_EQ(LoginAt(login, ClosedPort()), LOGIN_NO_CONNECTION);
    // An error of one attempt does not stick to the next.
    Peer peer(88, {Peer::Send(LoginReply(0, "0100ZQabc"))});
    EXPECT_EQ(LoginAt(login, peer.Port()), LOGIN_OK);
}

TEST(LoginCom, PropertiesAndVersion)
{
    TZQLoginCom login;
    EXPECT_EQ(login.Version(), "1.0.0.1.");
    // The version is fixed: the setter accepts a value and changes nothing.
    login.SetVersion("9");
    EXPECT_EQ(login.Version(), "1.0.0.1.");
    EXPECT_EQ(login.Site(), 0);
    EXPECT_EQ(login.LastError(), 0);
    for (size_t i = 0; i < CLIENT_INFO_CLIENT::Size; ++i)
        ASSERT_EQ(login.ClientInfo->Bytes[i], 0) << i;
    // Reads by offset never leave the record; writes out of it change nothing.
    CLIENT_INFO_CLIENT& info = *login.ClientInfo;
    // The record is 1304 bytes long, so this fills its last eight. Text from 1300 is cut to the
    // four bytes left, 1304 is already outside, and an integer at 1302 would need bytes up to
    // 1305, so it reads as 0 and is not written.
    std::memset(info.Bytes + 1296, 'x', 8);
    EXPECT_EQ(info.Text(1300, 32), "xxxx");
    EXPECT_EQ(info.RawText(1304, 4), "");
    EXPECT_EQ(info.Int(1302), 0);
    info.SetInt(1302, -1);
    EXPECT_EQ(info.Bytes[1302], 'x');
    login.SetHost("127.0.0.1");
    login.SetPort(14000);
    EXPECT_EQ(login.Host(), "127.0.0.1");
    EXPECT_EQ(login.Port(), 14000);
    EXPECT_TRUE(login.HandleAllocated());
}

TEST(LoginCom, HandlerThatStartsAnotherLoginIsTurnedAway)
{
    Peer peer(88, {Peer::Send(LoginReply(1, "0100ZQabc", "busy")), Peer::ReadMore(72)});
    TZQLoginCom login;
    int nested = 0;
    // The handler runs while the outer Login is still in progress, and the object allows one login
    // at a time. The inner call returns at once; force stays false, so the outer login goes on to
    // send its cancel request.
    login.OnLoginQuery = [&](TObject*, const std::string&, bool&) {
        nested = login.Login("other", "pw", false, 0);
    };
    EXPECT_EQ(LoginAt(login, peer.Port()), LOGIN_ELSEWHERE);
    EXPECT_EQ(nested, LOGIN_NO_CONNECTION);
    EXPECT_EQ(peer.Received().size(), 88u + 72u); // the nested call sent nothing
}

TEST(LoginCom, TerminatingApplicationDoesNotConnect)
{
    Peer peer(88, {Peer::Send(LoginReply(0, "0100ZQabc"))});
    TZQLoginCom login;
    // Messages are processed once after Terminate, and the ASSERT makes sure the application
    // really counts as terminated before the login is tried.
    Application->Terminate();
    Application->ProcessMessages();
    ASSERT_TRUE(Application->Terminated());
    EXPECT_EQ(LoginAt(login, peer.Port()), LOGIN_NO_CONNECTION);
    // Application is shared by the whole test program; if it stayed terminated, later logins would
    // be turned away as well.
    Application->ResetTerminated();
    EXPECT_TRUE(peer.Received().empty());
}

TEST(StandInServer, BadSettingsStopItAtStartWithTheReason)
{
    // The value is not a number, so the constructor throws, and its message has to name the key at
    // fault.
    try {
        StandInServer server("[login]\ntrade_date = soon\n");
        FAIL() << "the server started";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("trade_date"), std::string::npos) << e.what();
    }
}

TEST(LoginCom, ExceptionOfTheHandlerReachesTheCallerAndFreesTheInstance)
{
    // The object must be free again after the exception. If it still counted as busy, the second
    // login would return LOGIN_NO_CONNECTION, as a nested call does.
    TZQLoginCom login;
    {
        Peer peer(88, {Peer::Send(LoginReply(1, "0100ZQabc", "busy"))});
        login.OnLoginQuery = [](TObject*, const std::string&, bool&) { throw Exception("handler failed"); };
        EXPECT_THROW(LoginAt(login, peer.Port()), Exception);
    }
    login.OnLoginQuery = nullptr;
    Peer peer(88, {Peer::Send(LoginReply(0, "0100ZQabc"))});
    EXPECT_EQ(LoginAt(login, peer.Port()), LOGIN_OK);
}

TEST(LoginCom, MessagesAreHandledWhileItWaits)
{
    // The handler copies inLogin at the moment the message is dispatched. handledDuringLogin can
    // become true only if that happens between the two assignments around the login, that is,
    // while the client waits.
    struct Probe : TZQComponent {
        Probe()
        {
            SetMessageHandler(WM_USER + 5, [this](TMessage&) { handledDuringLogin = inLogin; });
        }
        bool inLogin = false;
        bool handledDuringLogin = false;
    } probe;
    Peer peer(88, {Peer::Pause(200), Peer::Send(LoginReply(0, "0100ZQabc"))});
    TZQLoginCom login;
    // Posted and not sent, so it stays queued until something processes messages. The peer's pause
    // of 200 ms gives the waiting login time to do so.
    PostMessage(probe.Handle(), WM_USER + 5);
    probe.inLogin = true;
    EXPECT_EQ(LoginAt(login, peer.Port()), LOGIN_OK);
    probe.inLogin = false;
    EXPECT_TRUE(probe.handledDuringLogin);
}
