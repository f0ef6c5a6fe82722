/*
 * Keeps a session for each open connection, decodes the packets that arrive on it and writes a
 * line about each to the error stream and, if configured, to a file. OnOpen attaches the session
 * and lists the connection, OnData updates the session, and OnClose takes the connection off the
 * list. That list is shared by the heartbeat timer and by Registered, which merges the
 * registrations of connections with the same user key. A connection counts for both only once its
 * hello has come.
 */
#include "UserService.h"

#include "Cp949.h"
#include "Frame.h"
#include "platform/Endian.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace standin {

// Held by the connection's session pointer. The static_casts below rely on OnOpen having put this
// type there.
struct UserService::UserSession : Session {
    bool helloed = false;
    std::string userKey;
    std::set<Pair> pairs;
};

UserService::UserService(const Settings& settings, Loop& loop)
{
    std::string file = settings.Get("userd", "record");
    if (!file.empty()) {
        record_.open(file, std::ios::app);
        if (!record_)
            throw std::runtime_error("userd: cannot write the record file " + file);
    }
    recordBytes_ = settings.GetBool("userd", "record_bytes", false);
    long period = settings.GetInt("userd", "heartbeat_ms", 0);
    // The callback holds this, so the service must exist for as long as the loop may run it.
    loop.Every(static_cast<int>(period), [this] {
        std::vector<uint8_t> beat = NewPacket(kHeartbeatTR, kHeaderSize + kTrailerSize);
        for (Connection* c : open_)
            if (static_cast<UserSession*>(c->session.get())->helloed)
                c->Send(beat);
    });
}

void UserService::Record(const std::string& line)
{
    std::cerr << "userd: " << line << "\n";
    // Flushed line by line, so someone reading the file while the program runs sees each entry at
    // once.
    if (record_.is_open())
        record_ << line << "\n" << std::flush;
}

void UserService::OnOpen(Connection& c)
{
    c.session = std::make_unique<UserSession>();
    open_.push_back(&c);
}

void UserService::OnClose(Connection& c)
{
    // Without this the heartbeat and Registered would go on using the pointer of a closed
    // connection.
    open_.erase(std::remove(open_.begin(), open_.end(), &c), open_.end());
}

std::set<UserService::Pair> UserService::Registered(const std::string& userKey) const
{
    std::set<Pair> all;
    for (const Connection* c : open_) {
        const auto* s = static_cast<const UserSession*>(c->session.get());
        // The keys are compared as the raw bytes of the hello; FromCp949 is applied only for the
        // log.
        if (s->helloed && s->userKey == userKey)
            all.insert(s->pairs.begin(), s->pairs.end());
    }
    return all;
}

void UserService::OnData(Connection& c)
{
    auto& s = *static_cast<UserSession*>(c.session.get());
    bool sound = EachFrame(c.Input(), 102400, [&](const std::vector<uint8_t>& packet) {
        const uint8_t* p = packet.data();
        uint16_t tr = LE::Get16(p);
        // The dump comes before the size checks, so a registration that is then refused still has
        // its bytes on record.
        if (recordBytes_ && (tr == kRegistTR || tr == kLogTR)) {
            static const char digits[] = "0123456789abcdef";
            std::string hex;
            for (uint8_t b : packet) {
                hex.push_back(digits[b >> 4]);
                hex.push_back(digits[b & 15]);
            }
            Record("bytes " + hex);
        }
        // The exact size makes the fixed offsets below readable. A hello of another size falls to
        // the last branch and leaves the session without a key.
        if (tr == kHelloTR && packet.size() == kHelloSize) {
            s.helloed = true;
            s.userKey = GetText(p + 16, 32);
            Record("hello key=" + FromCp949(s.userKey) + " value=" + std::to_string(LE::GetI32(p + 48)) +
                   " host=" + GetText(p + 52, 16) + " word1=" + std::to_string(LE::Get16(p + 68)) +
                   " word2=" + std::to_string(LE::Get16(p + 70)));
        } else if (tr == kHeartbeatTR) {
            Record("heartbeat");
        } else if (tr == kRegistTR) {
            HandleRegist(s, packet);
        } else if (tr == kLogTR && packet.size() == kLogSize) {
            Record("log source=" + FromCp949(GetText(p + 16, 16)) + " key=" + FromCp949(GetText(p + 32, 32)) +
                   " text=" + FromCp949(GetText(p + 64, 257)));
        } else {
            Record("packet TR " + std::to_string(tr) + " of " + std::to_string(packet.size()) + " bytes");
        }
        return true;
    });
    if (!sound) {
        Record("malformed packet, closing the connection");
        c.CloseAfterSend();
    }
}

void UserService::HandleRegist(UserSession& s, const std::vector<uint8_t>& packet)
{
    const uint8_t* p = packet.data();
    // A packet too short to hold a count and a flag becomes -1 and is refused below. A count of 0
    // in 24 bytes is accepted and changes nothing.
    int32_t n = packet.size() >= 24 ? LE::GetI32(p + 16) : -1;
    // The count must agree with the bytes that came.
    if (n < 0 || packet.size() != 24 + 8 * static_cast<size_t>(n)) {
        Record("bad registration of " + std::to_string(packet.size()) + " bytes");
        return;
    }
    // The flag follows the pairs: with n = 2 the packet has 40 bytes, the pairs fill 20 to 35 and
    // the flag is at 36. The size check above keeps this index inside the packet.
    uint8_t flag = p[20 + 8 * n];
    if (flag != 1 && flag != 2) {
        Record("registration with flag " + std::to_string(flag));
        return;
    }
    std::string items;
    for (int32_t i = 0; i < n; ++i) {
        // Registering a pair twice or withdrawing an absent one leaves the set unchanged, but the
        // pair is still listed in the log line.
        Pair pair{LE::GetI32(p + 20 + 8 * i), LE::GetI32(p + 24 + 8 * i)};
        if (flag == 1)
            s.pairs.insert(pair);
        else
            s.pairs.erase(pair);
        items += (i ? "," : "") + std::to_string(pair.first) + "=" + std::to_string(pair.second);
    }
    Record(std::string(flag == 1 ? "register" : "withdraw") + " n=" + std::to_string(n) + " " + items);
}

} // namespace standin
