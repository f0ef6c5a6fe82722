#pragma once
// The query server: answers the numbered queries TR 12000, 12010 ... 12180 with their
// replies 12001 ... 12181 (chart bars, ticks, order-book history, news, themes, sectors,
// messages and the rest), generated from the symbol code so that the same question gets
// the same answer. Each reply carries the asker's routing key from the request's header.
#include "Loop.h"
#include "MarketFeed.h"
#include "Settings.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

namespace standin {

class QueryService : public Service {
public:
    // Reads [query]: max_rows (rows per reply at most, default 2000), trade_date
    // (yyyymmdd of the data, default today), keep_open (default yes; no closes the
    // connection after each reply, as a server that drops idle clients would), and how
    // replies go out: delay_ms (each reply that much later, default 0), split_bytes
    // (pieces of that many bytes, split_gap_ms apart, default 0: whole), pair (yes: a
    // reply waits up to pair_wait_ms for the next one and both go in one write).
    // The most recent bar of every history closes at the feed's live price: the real-time
    // daemon's feed when it runs in the same program, else one of its own.
    // The loop runs the delayed, split and paired writes.
    explicit QueryService(const Settings& settings, MarketFeed* feed = nullptr, Loop* loop = nullptr);

    const char* Name() const override { return "query"; }
    void OnData(Connection& c) override;
    void OnClose(Connection& c) override;

    static constexpr int kFirstRequestTR = 12000;
    static constexpr int kKinds = 19;
    static constexpr size_t kMaxRequest = 10000;

    // The reply to one whole request packet; empty when it is no query request.
    std::vector<uint8_t> Answer(const std::vector<uint8_t>& request) const;

private:
    using Clock = std::chrono::steady_clock;
    struct Write {
        Connection* c;
        std::vector<uint8_t> bytes;
        Clock::time_point due;
        bool close; // the connection closes after this one
    };
    struct Held {
        std::vector<uint8_t> bytes;
        Clock::time_point since;
        bool close;
    };
    void Deliver(Connection& c, std::vector<uint8_t> reply, bool close);
    void Schedule(Connection& c, std::vector<uint8_t> bytes, bool close);
    void Tick();

    long maxRows_;
    long tradeDate_;
    bool keepOpen_;
    long delayMs_, splitBytes_, splitGapMs_, pairWaitMs_;
    bool pair_;
    std::vector<Write> writes_;
    std::map<Connection*, Held> held_;
    MarketFeed ownFeed_;
    MarketFeed* feed_;
};

} // namespace standin
