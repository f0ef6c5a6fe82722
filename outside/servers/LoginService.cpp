/*
 * Answers login requests from accounts read out of the settings at start. OnData takes packets off
 * the input and picks the handler by TR code and exact size. HandleLogin settles the result, fills
 * one fixed-size reply, and closes the connection unless the account is in use elsewhere. In that
 * case a LoginSession stays on the connection until HandleForce matches the follow-up packet
 * against it. Names, passwords and messages are held in code page 949, so they can be compared
 * with and copied to the wire directly.
 */
#include "LoginService.h"

#include "Cp949.h"
#include "Frame.h"
#include "platform/Endian.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <stdexcept>

namespace standin {

namespace {

// Offsets inside the reply packet: the login record starts after the 16-byte header.
constexpr size_t R = kHeaderSize;
// The message's 1024 bytes end where kUserKey begins. kServicePort is byte 1300, so its value ends
// at 1303, before the trailer at 1305 to 1307. Gaps between the fields stay zero from NewPacket.
constexpr size_t kResult = R + 0, kMessage = R + 4, kUserKey = R + 1028, kText2 = R + 1060,
                 kText3 = R + 1092, kTradeDate = R + 1124, kCompanion1 = R + 1128,
                 kCompanion2 = R + 1132, kLevel = R + 1156, kRealHost = R + 1180,
                 kRealPort = R + 1212, kQueryHost1 = R + 1216, kQueryHost2 = R + 1232,
                 kQueryPort = R + 1248, kServiceHost1 = R + 1252, kServiceHost2 = R + 1268,
                 kServicePort = R + 1284;

// These texts are UTF-8 here and go through ToCp949 before they enter a reply.
const char* const kRefused = "아이디 또는 비밀번호가 올바르지 않습니다.";
const char* const kElsewhere = "이미 다른 곳에서 접속 중인 아이디입니다. 기존 접속을 끊고 접속하시겠습니까?";

// Exists only between an "in use elsewhere" reply and the packet that forces or cancels that
// login.
struct LoginSession : Session {
    std::string pendingKey; // user key of a login waiting for force or cancel
    std::string account;
};

long Today()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Packs the local date into decimal digits: month 3 and day 5 end the number in 0305. tm_mon
    // counts from 0, hence the + 1.
    return (tm.tm_year + 1900) * 10000L + (tm.tm_mon + 1) * 100L + tm.tm_mday;
}

// Goes on after a mismatch, so the time taken does not tell where two secrets of equal length
// first differ.
bool SameSecret(const std::string& a, const std::string& b)
{
    // Starts at 1 when the lengths differ; otherwise "abc" would match "abcd", as the loop stops
    // at the shorter one.
    unsigned diff = a.size() != b.size();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return diff == 0;
}

} // namespace

LoginService::LoginService(const Settings& settings, const Loop& loop)
    : settings_(settings), loop_(loop), site_(settings.GetInt("login", "site", 100))
{
    for (const std::string& section : settings.Sections("account ")) {
        Account a;
        // The prefix "account " is 8 characters long; the loop below strips further spaces before
        // the name.
        a.name = section.substr(8);
        while (!a.name.empty() && a.name.front() == ' ')
            a.name.erase(0, 1);
        a.password = ToCp949(settings.Get(section, "password"));
        a.state = Lower(settings.Get(section, "state", "ok"));
        if (a.state != "ok" && a.state != "elsewhere" && a.state != "refused")
            throw std::runtime_error("[" + section + "] state must be ok, elsewhere or refused");
        a.message = ToCp949(settings.Get(section, "message", settings.Get("login", "message")));
        a.level = settings.GetInt(section, "level", settings.GetInt("login", "level", 1));
        // Keyed by the converted name because the id from a request is looked up as raw bytes. A
        // repeated name replaces the earlier account.
        accounts_[ToCp949(a.name)] = a;
    }
    // Read every number once now, so a bad settings file fails at start, not at a login.
    for (const char* key : {"trade_date", "companion1", "companion2"})
        settings.GetInt("login", key, 0);
}

// Resolves a setting that may be empty, a number or a service name. It runs at each login, so a
// named service may start listening after this object is built. An unknown name gives 0.
int LoginService::Port(const std::string& key, long fallback) const
{
    std::string v = settings_.Get("login", key);
    if (v.empty())
        return static_cast<int>(fallback);
    if (v.find_first_not_of("0123456789") == std::string::npos)
        return std::stoi(v);
    int port = loop_.PortOf(v); // a service of this program, by name
    return port < 0 ? 0 : port;
}

void LoginService::OnData(Connection& c)
{
    std::vector<uint8_t> packet;
    for (;;) {
        // The reply size doubles as the upper limit for incoming packets, well above the 88 and 72
        // bytes the handlers accept. An incomplete packet stays in the input until the next call.
        FrameResult r = TakeFrame(c.Input(), packet, kReplySize);
        if (r == FrameResult::NeedMore)
            return;
        if (r == FrameResult::Bad) {
            std::cerr << "login: malformed packet, closing the connection\n";
            // TakeFrame leaves bad bytes in place, so they would otherwise be parsed again when
            // more data arrives.
            c.Input().clear();
            c.CloseAfterSend();
            return;
        }
        uint16_t tr = LE::Get16(packet.data());
        if (tr == kLoginTR && packet.size() == kRequestSize)
            HandleLogin(c, packet);
        else if (tr == kForceTR && packet.size() == kForceSize)
            HandleForce(c, packet);
        else {
            std::cerr << "login: unexpected TR " << tr << " of " << packet.size()
                      << " bytes, closing the connection\n";
            c.CloseAfterSend();
            return;
        }
    }
}

void LoginService::HandleLogin(Connection& c, const std::vector<uint8_t>& packet)
{
    // "%04d" site digits, then the id; the password; never logged.
    std::string key = GetText(packet.data() + 16, 32);
    // "0100alice" gives the id "alice"; a key of four bytes or fewer gives an empty id.
    std::string id = key.size() > 4 ? key.substr(4) : std::string();
    std::string password = GetText(packet.data() + 48, 32);
    std::string shownId = FromCp949(id);

    std::vector<uint8_t> reply = NewPacket(kLoginTR, kReplySize);
    uint8_t* p = reply.data();

    auto it = accounts_.find(id);
    int32_t result = 0;
    std::string message;
    // The end test must come first, since the other two dereference the iterator. An unknown id, a
    // wrong password and a refused account share one result and text, so the reply does not reveal
    // which it was. The "elsewhere" answer is reached only with the right password.
    if (it == accounts_.end() || !SameSecret(it->second.password, password) ||
        it->second.state == "refused") {
        result = 2;
        message = ToCp949(kRefused);
    } else if (it->second.state == "elsewhere") {
        result = 1;
        message = ToCp949(kElsewhere);
    } else {
        message = it->second.message;
    }

    char digits[16];
    // Site 100 becomes "0100"; the remainder keeps larger numbers to four digits.
    std::snprintf(digits, sizeof digits, "%04ld", site_ % 10000);
    // The prefix and an id of up to 28 bytes can reach 32, one more than the field holds beside
    // its terminator. Cutting here makes the stored pendingKey equal to the key the client
    // receives.
    std::string userKey = CutCp949(std::string(digits) + id, 31);

    LE::PutI32(p + kResult, result);
    PutText(p + kMessage, 1024, CutCp949(message, 1023));
    PutText(p + kUserKey, 32, userKey);
    // With result 2 the iterator may be end(), so the account must not be read; the remaining
    // fields stay zero. Result 1 gets the full record, because HandleForce sends no further reply.
    if (result != 2) {
        const Account& a = it->second;
        PutText(p + kText2, 32, CutCp949(ToCp949(settings_.Get("login", "text2")), 31));
        PutText(p + kText3, 32, CutCp949(ToCp949(settings_.Get("login", "text3")), 31));
        LE::PutI32(p + kTradeDate, static_cast<int32_t>(settings_.GetInt("login", "trade_date", Today())));
        LE::PutI32(p + kCompanion1, static_cast<int32_t>(settings_.GetInt("login", "companion1", 0)));
        LE::PutI32(p + kCompanion2, static_cast<int32_t>(settings_.GetInt("login", "companion2", 0)));
        LE::PutI32(p + kLevel, static_cast<int32_t>(a.level));
        // Stands in for each of the five host fields that has no setting of its own.
        std::string host = settings_.Get("login", "host", "127.0.0.1");
        PutText(p + kRealHost, 32, settings_.Get("login", "real_host", host));
        LE::PutI32(p + kRealPort, Port("real_port", 0));
        PutText(p + kQueryHost1, 16, settings_.Get("login", "query_host1", host));
        PutText(p + kQueryHost2, 16, settings_.Get("login", "query_host2", host));
        LE::PutI32(p + kQueryPort, Port("query_port", 0));
        PutText(p + kServiceHost1, 16, settings_.Get("login", "service_host1", host));
        PutText(p + kServiceHost2, 16, settings_.Get("login", "service_host2", host));
        // Without a setting the client is pointed at the port of this login service.
        LE::PutI32(p + kServicePort, Port("service_port", loop_.PortOf("login")));
    }
    c.Send(reply);

    static const char* const kWords[] = {"accepted", "in use elsewhere", "refused"};
    std::cerr << "login: " << (shownId.empty() ? "(no id)" : shownId) << " " << kWords[result] << "\n";

    // Only this result keeps the connection open, since the client must still answer on it.
    // Otherwise it closes once the reply has been sent.
    if (result == 1) {
        auto s = std::make_unique<LoginSession>();
        s->pendingKey = userKey;
        s->account = id;
        c.session = std::move(s);
    } else {
        c.CloseAfterSend();
    }
}

void LoginService::HandleForce(Connection& c, const std::vector<uint8_t>& packet)
{
    // Null when no login is pending on this connection, which the next test rejects.
    auto* s = dynamic_cast<LoginSession*>(c.session.get());
    std::string key = GetText(packet.data() + 16, 32);
    int32_t detail = LE::GetI32(packet.data() + 12);
    // The key must be the one sent in the reply; detail 1 forces the login and 2 cancels it.
    if (!s || s->pendingKey != key || (detail != 1 && detail != 2)) {
        std::cerr << "login: force or cancel without a matching login, closing the connection\n";
        c.CloseAfterSend();
        return;
    }
    auto it = accounts_.find(s->account);
    // The new state lives in accounts_ only, so later logins to this account are accepted at once
    // until the program restarts.
    if (detail == 1 && it != accounts_.end()) {
        // The other session is ended; this one now holds the account.
        it->second.state = "ok";
        std::cerr << "login: " << it->second.name << " forced, the other session was ended\n";
    } else {
        std::cerr << "login: " << FromCp949(s->account) << " cancelled\n";
    }
    // OnData may still hold a second packet; without the session it can no longer match.
    c.session.reset();
    c.CloseAfterSend();
}

} // namespace standin
