#pragma once
// The real-time daemon: answers the client's hello (TR 10010) with the user daemon's
// address, sends a heartbeat (TR 10011) on a set period and a market-data feed: a price
// packet for every code the client registered at the user daemon, and unasked an index,
// news now and then, and control packets once after the hello.
#include "Loop.h"
#include "MarketFeed.h"
#include "Settings.h"

#include <string>
#include <vector>

namespace standin {

class UserService;

class BrevanService : public Service {
public:
    BrevanService(const Settings& settings, Loop& loop, const UserService* users);

    const char* Name() const override { return "brevand"; }
    void OnOpen(Connection& c) override;
    void OnData(Connection& c) override;
    void OnClose(Connection& c) override;

    static constexpr uint16_t kHelloTR = 10010;
    static constexpr uint16_t kHeartbeatTR = 10011;
    static constexpr size_t kHelloSize = 96;

    // The market data of the feed, which the query server's answers meet.
    MarketFeed& Market() { return feed_; }

private:
    struct BrevanSession;
    void Answer(Connection& c, BrevanSession& s, const std::vector<uint8_t>& hello);
    void Heartbeat();
    void Feed();

    const Settings& settings_;
    const Loop& loop_;
    const UserService* users_;
    MarketFeed feed_;
    std::vector<Connection*> open_;
    long ticks_ = 0;
};

} // namespace standin
