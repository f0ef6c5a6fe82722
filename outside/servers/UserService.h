#pragma once
// The user daemon: takes the client's hello (TR 10010), the heartbeats it forwards from the
// real-time daemon (TR 10011), registrations of symbol codes (TR 11000) and remote log
// lines (TR 11010). It records each on its log (and in the file named by [userd] record)
// and keeps each connection's registrations, which the real-time daemon's feed reads.
#include "Loop.h"
#include "Settings.h"

#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace standin {

class UserService : public Service {
public:
    UserService(const Settings& settings, Loop& loop);

    const char* Name() const override { return "userd"; }
    void OnOpen(Connection& c) override;
    void OnData(Connection& c) override;
    void OnClose(Connection& c) override;

    static constexpr uint16_t kHelloTR = 10010;
    static constexpr uint16_t kHeartbeatTR = 10011;
    static constexpr uint16_t kRegistTR = 11000;
    static constexpr uint16_t kLogTR = 11010;
    static constexpr size_t kHelloSize = 96;
    static constexpr size_t kLogSize = 324;

    using Pair = std::pair<int32_t, int32_t>; // (symbol code, detail)
    // Every pair registered on the open connections of this user key (code page 949 bytes).
    std::set<Pair> Registered(const std::string& userKey) const;

private:
    struct UserSession;
    void Record(const std::string& line);
    void HandleRegist(UserSession& s, const std::vector<uint8_t>& packet);

    std::ofstream record_;
    bool recordBytes_ = false; // record = also the bytes of every registration and log line
    std::vector<Connection*> open_;
};

} // namespace standin
