/*
 * Greets each client once, then pushes data to it from two loop timers. OnOpen gives the
 * connection a session and lists it in open_; OnData cuts the input into packets and passes a
 * well-sized hello to Answer. Answer stores the user key and sets helloed, the flag that Heartbeat
 * and Feed test before they send to a connection. The callbacks run on the loop's thread, so open_
 * and the sessions need no lock.
 */
#include "BrevanService.h"

#include "Cp949.h"
#include "Frame.h"
#include "UserService.h"
#include "platform/Endian.h"

#include <algorithm>
#include <iostream>

namespace standin {

// Set in OnOpen and reached by static_cast elsewhere, so a connection must pass through OnOpen
// before data or a timer touches it.
struct BrevanService::BrevanSession : Session {
    bool helloed = false;
    // Kept as the raw bytes from the hello, because Feed looks up the registered codes under
    // exactly this key.
    std::string userKey;
};

BrevanService::BrevanService(const Settings& settings, Loop& loop, const UserService* users)
    : settings_(settings), loop_(loop), users_(users)
{
    // Read every number now, so a bad settings file fails at start.
    for (const char* key : {"hello_value", "hello_word1", "hello_word2", "index_code", "news_every", "control_number"})
        settings.GetInt("brevand", key, 0);
    // The callbacks capture this, so the service must live as long as the loop runs them. A period
    // of 0 or less registers no timer, which switches that stream off.
    loop.Every(static_cast<int>(settings.GetInt("brevand", "heartbeat_ms", 1000)), [this] { Heartbeat(); });
    loop.Every(static_cast<int>(settings.GetInt("brevand", "feed_ms", 250)), [this] { Feed(); });
}

void BrevanService::OnOpen(Connection& c)
{
    c.session = std::make_unique<BrevanSession>();
    open_.push_back(&c);
}

void BrevanService::OnClose(Connection& c)
{
    // Loop destroys the connection right after this call, so a pointer left in open_ would dangle
    // at the next tick.
    open_.erase(std::remove(open_.begin(), open_.end(), &c), open_.end());
}

void BrevanService::OnData(Connection& c)
{
    auto& s = *static_cast<BrevanSession*>(c.session.get());
    bool sound = EachFrame(c.Input(), 102400, [&](const std::vector<uint8_t>& packet) {
        uint16_t tr = LE::Get16(packet.data());
        // Answer reads fixed offsets up to byte 67, so the size must match before it is called.
        if (tr == kHelloTR && packet.size() == kHelloSize)
            Answer(c, s, packet);
        else
            std::cerr << "brevand: packet TR " << tr << " of " << packet.size() << " bytes ignored\n";
        return true;
    });
    if (!sound) {
        std::cerr << "brevand: malformed packet, closing the connection\n";
        c.CloseAfterSend();
    }
}

void BrevanService::Answer(Connection& c, BrevanSession& s, const std::vector<uint8_t>& hello)
{
    // Stored before the silent case below returns; there helloed stays false, so neither timer
    // sends to this client.
    s.userKey = GetText(hello.data() + 16, 32);
    std::cerr << "brevand: hello key=" << FromCp949(s.userKey) << " value=" << LE::GetI32(hello.data() + 48)
              << " host=" << GetText(hello.data() + 52, 16) << "\n";
    // A daemon that keeps silent, for the client's time limit.
    if (!settings_.GetBool("brevand", "answer_hello", true))
        return;

    std::string userHost = settings_.Get("brevand", "userd_host", settings_.Get("userd", "host", "127.0.0.1"));
    std::string portText = settings_.Get("brevand", "userd_port", "userd");
    // Digits are taken as a port number, anything else as a service name. The name is looked up at
    // each hello, so that service need not be listening yet when this one is built.
    int userPort = portText.find_first_not_of("0123456789") == std::string::npos && !portText.empty()
                       ? std::stoi(portText)
                       : loop_.PortOf(portText);

    std::vector<uint8_t> reply = NewPacket(kHelloTR, kHelloSize);
    uint8_t* p = reply.data();
    // Without a setting the client gets its own value back.
    int32_t value = static_cast<int32_t>(settings_.GetInt("brevand", "hello_value", LE::GetI32(hello.data() + 48)));
    LE::PutI32(p + 48, value);
    LE::Put16(p + 68, static_cast<uint16_t>(settings_.GetInt("brevand", "hello_word1", 1)));
    LE::Put16(p + 70, static_cast<uint16_t>(settings_.GetInt("brevand", "hello_word2", 2)));
    PutText(p + 72, 16, userHost);
    // The port fills bytes 88 to 91, clear of the trailer at 93 to 95 of the 96-byte packet.
    LE::PutI32(p + 88, userPort);
    c.Send(reply);
    s.helloed = true;
    std::cerr << "brevand: user daemon at " << userHost << ":" << userPort << "\n";

    c.Send(feed_.MarketState(settings_.Get("brevand", "market_state", "정규장 시작")));
    c.Send(feed_.Control(static_cast<int16_t>(settings_.GetInt("brevand", "control_number", 4)),
                         static_cast<int16_t>(settings_.GetInt("login", "site", 100)),
                         settings_.Get("brevand", "control_text", "개발 서버 공지")));
}

void BrevanService::Heartbeat()
{
    std::vector<uint8_t> beat = NewPacket(kHeartbeatTR, kHeaderSize + 4 + kTrailerSize);
    LE::PutI32(beat.data() + kHeaderSize, NowHms());
    // One packet serves all clients, so they get the same time.
    for (Connection* c : open_)
        if (static_cast<BrevanSession*>(c->session.get())->helloed)
            c->Send(beat);
}

void BrevanService::Feed()
{
    // Ticks count even with no client connected, so a new client may wait almost a full news
    // period for its first news.
    ++ticks_;
    int32_t indexCode = static_cast<int32_t>(settings_.GetInt("brevand", "index_code", 30000001));
    long newsEvery = settings_.GetInt("brevand", "news_every", 8);
    std::vector<uint8_t> index = feed_.Index(indexCode);
    std::vector<uint8_t> news;
    // With news_every 8 this holds at ticks 1, 9 and 17. The right side is also reduced so that 1
    // works: 1 % 1 is 0, which matches each tick. Zero or less means no news and avoids dividing
    // by zero.
    if (newsEvery > 0 && ticks_ % newsEvery == 1 % newsEvery)
        news = feed_.News();
    for (Connection* c : open_) {
        auto& s = *static_cast<BrevanSession*>(c->session.get());
        if (!s.helloed)
            continue;
        // Without a user service there are no prices, but index and news still go out.
        if (users_)
            for (const auto& [code, detail] : users_->Registered(s.userKey))
                c->Send(feed_.Price(code, detail));
        c->Send(index);
        if (!news.empty())
            c->Send(news);
    }
}

} // namespace standin
