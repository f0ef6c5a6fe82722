#pragma once
// Generated market data for the real-time daemon: real-time packets with the bodies the
// client's real-time components read (price kinds by the code's market, index, news,
// control). Prices walk a few ticks at a time from a start drawn from the code.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace standin {

class MarketFeed {
public:
    explicit MarketFeed(uint32_t seed = 1) : seed_(seed) {}

    // The price packet of a code's market: stock (TR 11100), index (11110), futures
    // (11120) or US stock (11150); stock for any other market.
    std::vector<uint8_t> Price(int32_t code, int32_t detail);
    std::vector<uint8_t> Index(int32_t code) { return IndexPacket(code, 0); }
    // News (TR 11180) with a Korean title.
    std::vector<uint8_t> News();
    // Control packet (TR 10020) with a control number, site and text.
    std::vector<uint8_t> Control(int16_t number, int16_t site, const std::string& utf8Text);
    // Market state (TR 10021) with its text.
    std::vector<uint8_t> MarketState(const std::string& utf8Text);

    static constexpr uint16_t kStockTR = 11100, kIndexTR = 11110, kFuturesTR = 11120, kUsTR = 11150,
                              kNewsTR = 11180, kControlTR = 10020, kStateTR = 10021;

private:
    struct Quote {
        int32_t open = 0, high = 0, low = 0, last = 0, previous = 0;
        int32_t volume = 0, seq = 0;
    };
    Quote& Step(int32_t code, int32_t tick);
    std::vector<uint8_t> IndexPacket(int32_t code, int32_t detail);
    uint32_t Next();

    uint32_t seed_;
    int32_t newsCount_ = 0;
    std::map<int32_t, Quote> quotes_;
};

// Today's date as yyyymmdd and the time as hhmmss.
int32_t TodayYmd();
int32_t NowHms();

} // namespace standin
