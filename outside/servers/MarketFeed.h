#pragma once
// Generated market data for the real-time daemon and the query server: one walk of quotes
// per symbol code, and the real-time packets of every kind built from it with the bodies
// the client's real-time components read. Prices walk a few ticks at a time from a start
// drawn from the code.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace standin {

// What a packet builder wrote, by field name ("CUR_PRICE"); data rows as "row3.SELL_VOL",
// the records of the list kinds as "rec1.BCODE". Texts are UTF-8.
struct FeedValues {
    std::map<std::string, int64_t> ints;
    std::map<std::string, std::string> texts;
};

class MarketFeed {
public:
    explicit MarketFeed(uint32_t seed = 1) : seed_(seed) {}

    struct Quote {
        int32_t open = 0, high = 0, low = 0, last = 0, previous = 0;
        int32_t volume = 0, seq = 0;
    };

    // The price packet of a code's market: stock (TR 11100), index (11110), futures
    // (11120) or US stock (11150); stock for any other market.
    std::vector<uint8_t> Price(int32_t code, int32_t detail);
    std::vector<uint8_t> Index(int32_t code) { return Packet(kIndexTR, code, 0); }
    // News (TR 11180) with a Korean title.
    std::vector<uint8_t> News();
    // Control packet (TR 10020) with a control number, site and text.
    std::vector<uint8_t> Control(int16_t number, int16_t site, const std::string& utf8Text);
    // Market state (TR 10021) with its text.
    std::vector<uint8_t> MarketState(const std::string& utf8Text);

    // The packet of any real-time kind (its wire TR) for a code, after one step of the
    // code's walk; empty for a TR that is no real-time kind. With `values`, every field
    // written is also recorded there.
    std::vector<uint8_t> Packet(uint16_t tr, int32_t code, int32_t detail, FeedValues* values = nullptr);
    // The price step of a code's market, as its price packets move.
    static int32_t TickFor(int32_t code);
    // The walk of a code as it stands (a fresh one when the code was never asked for).
    const Quote& QuoteOf(int32_t code, int32_t tick = 1);

    static constexpr uint16_t kStockTR = 11100, kStockExpectTR = 11101, kIndexTR = 11110,
                              kFuturesTR = 11120, kFuturesBookTR = 11121, kOptionsTR = 11130,
                              kOptionsBookTR = 11131, kInvestorTR = 11140, kUsTR = 11150,
                              kPutCallTR = 11160, kPositionTR = 11170, kNewsTR = 11180,
                              kThemeTR = 11191, kBrokerTR = 11200, kSectorTR = 11210,
                              kControlTR = 10020, kStateTR = 10021;
    // Every real-time kind's TR, in the client's numbering order.
    static const std::vector<uint16_t>& Kinds();

private:
    Quote& Step(int32_t code, int32_t tick);
    uint32_t Next();

    uint32_t seed_;
    int32_t newsCount_ = 0;
    std::map<int32_t, Quote> quotes_;
};

// Today's date as yyyymmdd and the time as hhmmss.
int32_t TodayYmd();
int32_t NowHms();

} // namespace standin
