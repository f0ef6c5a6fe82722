#pragma once
// The query server: answers the numbered queries TR 12000, 12010 ... 12180 with their
// replies 12001 ... 12181 (chart bars, ticks, order-book history, news, themes, sectors,
// messages and the rest), generated from the symbol code so that the same question gets
// the same answer. Each reply carries the asker's routing key from the request's header.
#include "Loop.h"
#include "MarketFeed.h"
#include "Settings.h"

#include <cstdint>
#include <vector>

namespace standin {

class QueryService : public Service {
public:
    // Reads [query]: max_rows (rows per reply at most, default 2000), trade_date
    // (yyyymmdd of the data, default today), keep_open (default yes; no closes the
    // connection after each reply, as a server that drops idle clients would).
    // The most recent bar of every history closes at the feed's live price: the real-time
    // daemon's feed when it runs in the same program, else one of its own.
    explicit QueryService(const Settings& settings, MarketFeed* feed = nullptr);

    const char* Name() const override { return "query"; }
    void OnData(Connection& c) override;

    static constexpr int kFirstRequestTR = 12000;
    static constexpr int kKinds = 19;
    static constexpr size_t kMaxRequest = 10000;

    // The reply to one whole request packet; empty when it is no query request.
    std::vector<uint8_t> Answer(const std::vector<uint8_t>& request) const;

private:
    long maxRows_;
    long tradeDate_;
    bool keepOpen_;
    MarketFeed ownFeed_;
    MarketFeed* feed_;
};

} // namespace standin
