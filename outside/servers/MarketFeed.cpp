/*
 * Builds binary market data packets from a simulated market. Each code has a quote in quotes_ that
 * starts from a price derived from the code and takes a random step when a packet needs it, so
 * building a packet also moves the market. Packet does the main work: it picks a tick by packet
 * type, steps the quote, sizes the buffer and lets Writer place the fields at fixed offsets. Given
 * a FeedValues, it also records what a reader should decode, under the field's name. Price and
 * News go through Packet, while Control and MarketState build their own packets and are called by
 * it. The random seed, the quotes and the news counter are shared by these calls, so their order
 * shapes the output.
 */
#include "MarketFeed.h"

#include "Cp949.h"
#include "Frame.h"
#include "platform/Endian.h"

#include <algorithm>
#include <ctime>

namespace standin {

namespace {

// The phase code of the regular session in stock, index and futures packets: the tickers
// draw a point for it and the charts open a new minute bar as the clock turns (other codes
// only move the newest bar).
constexpr int16_t kInSession = 30;

constexpr size_t B = kHeaderSize; // bodies start after the header

// Local time of the machine, not UTC. localtime_r fills the caller's own struct, so no static
// buffer is shared between calls.
std::tm LocalNow()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

int8_t UpDownTag(int32_t last, int32_t previous)
{
    return last > previous ? 2 : last < previous ? 5 : 3; // rise, fall, unchanged
}

// Widening to 64 bits comes before the multiplication: a difference of 300,000 times 10,000 would
// overflow 32 bits. A move from 10,000 to 10,100 gives 100, which is 1.00 %. Division truncates
// toward zero, and a previous price of 0 gives 0 instead of dividing by it.
int32_t RateOf(int32_t last, int32_t previous)
{
    return previous ? static_cast<int32_t>((int64_t(last) - previous) * 10000 / previous) : 0; // 0.01 %
}

// Writes the fields of one body (or row, or record) and notes each value by name.
class Writer {
public:
    // Borrows both pointers and checks no bounds. The packet must already have its final size and
    // must outlive the writer, since resizing or replacing the vector would leave at_ dangling.
    // With null values, just the bytes are written.
    Writer(uint8_t* at, FeedValues* values, std::string prefix = {})
        : at_(at), values_(values), prefix_(std::move(prefix))
    {
    }
    Writer Sub(size_t offset, const std::string& prefix) const
    {
        return Writer(at_ + offset, values_, prefix);
    }
    void I32(size_t off, const char* name, int32_t v)
    {
        LE::PutI32(at_ + off, v);
        Note(name, v);
    }
    void I16(size_t off, const char* name, int16_t v)
    {
        LE::PutI16(at_ + off, v);
        Note(name, v);
    }
    void Byte(size_t off, const char* name, uint8_t v)
    {
        at_[off] = v;
        Note(name, v);
    }
    // A text of at most `size` bytes in a field of `room` bytes (a terminator follows
    // when there is room); `shown` is what a reader keeps of it.
    void Text(size_t off, size_t size, size_t room, const char* name, const std::string& utf8,
              const std::string& shown)
    {
        // The text is converted before it is cut because `size` counts CP949 bytes, not UTF-8
        // bytes. `size` must not exceed `room`, or the copy would run into the next field.
        std::string bytes = CutCp949(ToCp949(utf8), size);
        // Clearing the whole field first gives a shorter text its terminator and leaves no old
        // bytes behind it. When size equals room, a text that fills the field has no terminator.
        std::fill(at_ + off, at_ + off + room, 0);
        std::copy(bytes.begin(), bytes.end(), at_ + off);
        if (values_)
            values_->texts[prefix_ + name] = shown;
    }
    void Text(size_t off, size_t size, const char* name, const std::string& utf8)
    {
        Text(off, size, size, name, utf8, FromCp949(CutCp949(ToCp949(utf8), size)));
    }
    // The prefix keeps repeated columns apart, so a book row's price is stored as
    // "row3.SELL_PRICE". Writing the same prefix and name twice keeps the later value.
    void Note(const char* name, int64_t v)
    {
        if (values_)
            values_->ints[prefix_ + name] = v;
    }

private:
    uint8_t* at_;
    FeedValues* values_;
    std::string prefix_;
};

std::string Row(int i) { return "row" + std::to_string(i) + "."; }

} // namespace

// tm_year counts from 1900 and tm_mon from 0, hence the two corrections; March has tm_mon 2 and
// adds 300.
int32_t TodayYmd()
{
    std::tm tm = LocalNow();
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

// Packs the time as decimal digits without a leading zero: 09:05:07 becomes 90507.
int32_t NowHms()
{
    std::tm tm = LocalNow();
    return tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec;
}

// A linear congruential generator that relies on unsigned wraparound at 32 bits. The low bits of
// such a generator repeat quickly, so eight are dropped and results lie in 0 to 16,777,215. The
// same seed and the same order of calls give the same market, so adding a draw anywhere changes
// the values after it.
uint32_t MarketFeed::Next()
{
    seed_ = seed_ * 1103515245u + 12345u;
    return seed_ >> 8;
}

// Creates the quote the first time a code is seen and returns the stored one afterwards. `tick`
// therefore matters on the first call alone: whichever packet type asks first sets the price scale
// for that code.
const MarketFeed::Quote& MarketFeed::QuoteOf(int32_t code, int32_t tick)
{
    auto [it, fresh] = quotes_.try_emplace(code);
    Quote& q = it->second;
    if (fresh) {
        // Gives a start between 1000 and 1899 that depends on the code alone. Code 5930 leaves
        // 530, so it starts at 1530, or 15,300 with a tick of 10. Index code 30000001 leaves 301
        // and starts at 130,100, which is 1,301 points.
        uint32_t start = 1000 + static_cast<uint32_t>(code < 0 ? -code : code) % 900;
        // Index values travel in hundredths of a point and move by one: an index starts
        // between 1,000 and 1,899 points, not at a few points as a plain tick count gives.
        int32_t scale = code >= 0 && code / 10000000 == 3 ? 100 : tick;
        // All the prices start equal, so the change and rate fields measure the distance from this
        // first price. Step leaves `previous` and `open` alone.
        q.previous = q.open = q.high = q.low = q.last = static_cast<int32_t>(start) * scale;
    }
    return q;
}

// Advances the quote by one trade and returns the stored object, not a copy. A later Step on the
// same code changes what an earlier reference shows.
MarketFeed::Quote& MarketFeed::Step(int32_t code, int32_t tick)
{
    // The cast is valid because the quote inside quotes_ is not itself const; QuoteOf merely hands
    // it out as const.
    Quote& q = const_cast<Quote&>(QuoteOf(code, tick));
    // The remainder 0 to 4 becomes -2 to 2, so the price moves by at most two ticks and may stay
    // put.
    q.last += (static_cast<int32_t>(Next() % 5) - 2) * tick;
    // One tick is the floor, which keeps the price above zero. It is applied before high and low
    // are updated, so neither records a price below the floor.
    if (q.last <= tick)
        q.last = tick;
    q.high = std::max(q.high, q.last);
    q.low = std::min(q.low, q.last);
    q.volume += static_cast<int32_t>(Next() % 100) + 1;
    ++q.seq;
    return q;
}

// Groups codes by everything above their last seven digits: 40000001 is in group 4 and gets 5.
// Negative codes fall into group 0 and get 10. For the packet type that Price picks for a code,
// this matches the tick Packet uses, and the two must stay in step.
int32_t MarketFeed::TickFor(int32_t code)
{
    switch (code < 0 ? 0 : code / 10000000) {
    case 3: case 11: return 1;
    case 4: return 5;
    default: return 10;
    }
}

// Each entry has its own case in Packet. A kind listed here without one would yield an empty
// packet.
const std::vector<uint16_t>& MarketFeed::Kinds()
{
    static const std::vector<uint16_t> kinds = {
        kIndexTR,   kStockTR,    kStockExpectTR, kFuturesTR, kFuturesBookTR, kOptionsTR,
        kOptionsBookTR, kInvestorTR, kPutCallTR, kPositionTR, kUsTR,         kNewsTR,
        kBrokerTR,  kControlTR,  kStateTR,       kThemeTR,   kSectorTR};
    return kinds;
}

// Chooses the packet type from the same code groups as TickFor; 110000001 is in group 11 and
// becomes a kUsTR packet. Each call moves the price, so asking twice gives two different packets.
std::vector<uint8_t> MarketFeed::Price(int32_t code, int32_t detail)
{
    switch (code < 0 ? 0 : code / 10000000) {
    case 3: return Packet(kIndexTR, code, detail);
    case 4: return Packet(kFuturesTR, code, detail);
    case 11: return Packet(kUsTR, code, detail);
    default: return Packet(kStockTR, code, detail);
    }
}

std::vector<uint8_t> MarketFeed::News() { return Packet(kNewsTR, 0, 0); }

// The body is 16 bytes of fields and a 1024-byte text. The writer gets no FeedValues, so Packet
// records the values itself when it calls this.
std::vector<uint8_t> MarketFeed::Control(int16_t number, int16_t site, const std::string& utf8Text)
{
    std::vector<uint8_t> p = NewPacket(kControlTR, B + 16 + 1024 + kTrailerSize);
    Writer w(p.data() + B, nullptr);
    w.I16(0, "SPOT_TYPE", 0);
    w.I16(2, "BREVAN_NUM", 1);
    w.I32(4, "DATE", TodayYmd());
    w.I32(8, "TIME", NowHms());
    w.I16(12, "HOW_CTRL_NUM", number);
    LE::PutI16(p.data() + B + 14, site);
    // At most 1023 of the 1024 bytes are used, so the text always ends in a zero byte.
    w.Text(16, 1023, 1024, "MESSAGE", utf8Text, {});
    return p;
}

// The first four body bytes are not written here and stay as NewPacket left them. The text keeps
// one byte of its 32 for the terminator.
std::vector<uint8_t> MarketFeed::MarketState(const std::string& utf8Text)
{
    std::vector<uint8_t> p = NewPacket(kStateTR, B + 12 + 32 + kTrailerSize);
    Writer w(p.data() + B, nullptr);
    w.I32(4, "DATE", TodayYmd());
    w.I32(8, "TIME", NowHms());
    w.Text(12, 31, 32, "MESSAGE", utf8Text, {});
    return p;
}

// `values` may be null when the caller wants just the bytes. A type without a case returns an
// empty vector, not an error. In the cases below, the body size passed to body() must equal the
// end of the last field, because Writer does not check it.
std::vector<uint8_t> MarketFeed::Packet(uint16_t tr, int32_t code, int32_t detail, FeedValues* values)
{
    // The tick follows the packet type, not the code. A stock code sent in a type that falls to
    // the default keeps its price but moves by 1 instead of 10.
    auto tickOf = [](uint16_t kind) {
        switch (kind) {
        case kStockTR: case kStockExpectTR: case kBrokerTR: return 10;
        case kFuturesTR: case kFuturesBookTR: return 5;
        default: return 1;
        }
    };
    const int32_t tick = tickOf(tr);
    // `size` covers the body alone; header and trailer are added here. The result must be assigned
    // to p before a Writer takes a pointer into it.
    auto body = [&](size_t size) {
        std::vector<uint8_t> p = NewPacket(tr, B + size + kTrailerSize, code, detail);
        // The code is handed to NewPacket and not written by the body's Writer, so it is noted
        // separately.
        if (values)
            values->ints["BCODE"] = code;
        return p;
    };
    // Both ends are included: some(-50, 50) takes a remainder of 101 and shifts it by -50. `hi`
    // must not be below `lo`, since hi = lo - 1 would divide by zero.
    auto some = [this](int lo, int hi) { return lo + int32_t(Next() % uint32_t(hi - lo + 1)); };
    // Read once, so repeated date and time fields within a packet agree.
    const int32_t date = TodayYmd(), time = NowHms();

    // Price columns every quote-carrying body holds in this order.
    auto prices = [](Writer& w, size_t at, const Quote& q) {
        w.I32(at, "CUR_PRICE", q.last);
        w.I32(at + 4, "OPEN_PRICE", q.open);
        w.I32(at + 8, "HIGH_PRICE", q.high);
        w.I32(at + 12, "LOW_PRICE", q.low);
        w.I32(at + 16, "VOLUME", q.volume);
    };
    // Ten (stock) or five levels around the last price.
    auto book = [&](uint8_t* at, int levels, size_t rowSize, const Quote& q, bool counts) {
        // The best buy is the last price and the best sell is one tick above it. At 15,300 with a
        // tick of 10, row 0 holds 15,310 and 15,300, and row 1 holds 15,320 and 15,290. Rows take
        // 16 bytes, or 24 with counts, and rowSize must match `counts` or the rows overlap.
        for (int i = 0; i < levels; ++i) {
            Writer r(at + rowSize * size_t(i), values, Row(i));
            r.I32(0, "SELL_PRICE", q.last + tick * (i + 1));
            r.I32(4, "BUY_PRICE", q.last - tick * i);
            r.I32(8, "SELL_VOL", 100 * (i + 1) + some(0, 99));
            r.I32(12, "BUY_VOL", 120 * (i + 1) + some(0, 99));
            if (counts) {
                r.I32(16, "SELL_QUANTITY", 3 + i);
                r.I32(20, "BUY_QUANTITY", 4 + i);
            }
        }
    };
    // Futures and options share everything up to the totals of the book.
    auto derivative = [&](Writer& w, const Quote& q) {
        // Starts at 120, right after five 24-byte rows, and ends at 192, where the futures and
        // options cases continue with their own fields.
        w.I32(120, "DATE", date);
        w.I32(124, "TIME", time);
        w.I16(128, "JANG", kInSession);
        w.Byte(130, "DAEBI_TAG", uint8_t(UpDownTag(q.last, q.previous)));
        w.Byte(131, "GISE_TAG", 1);
        w.Byte(132, "CTRL_TAG", 200);
        w.I32(136, "CB_TIME", 0);
        prices(w, 140, q);
        w.I32(160, "CASH1", q.volume / 4);
        w.I32(164, "CASH2", q.volume * 250);
        w.I32(168, "DAEBI", q.last - q.previous);
        w.I32(172, "DAEBI_RATE", RateOf(q.last, q.previous));
        w.I32(176, "TOT_SELL_VOL", some(1000, 9000));
        w.I32(180, "TOT_BUY_VOL", some(1000, 9000));
        w.I32(184, "TOT_SELL_QUANTITY", some(10, 90));
        w.I32(188, "TOT_BUY_QUANTITY", some(10, 90));
    };
    // The short-valued book of futures (12-byte rows) and options (16-byte rows).
    auto shortBook = [&](uint8_t* at, size_t rowSize, const Quote& q) {
        for (int i = 0; i < 5; ++i) {
            Writer r(at + rowSize * size_t(i), values, Row(i));
            // The remainder keeps prices within 16 bits: the highest possible is 29,999 + 5. A
            // last price of 130,100 leaves 10,100, so row 0 sells at 10,101 and buys at 10,100.
            r.I16(0, "SELL_PRICE", int16_t(q.last % 30000 + i + 1));
            r.I16(2, "BUY_PRICE", int16_t(q.last % 30000 - i));
            if (rowSize == 12) {
                r.I16(4, "SELL_VOL", int16_t(10 + i));
                r.I16(6, "BUY_VOL", int16_t(12 + i));
                r.I16(8, "SELL_QUANTITY", int16_t(3 + i));
                r.I16(10, "BUY_QUANTITY", int16_t(4 + i));
            } else {
                // These volumes are above 32,767, so a reader that takes the options columns as
                // 16-bit gets visibly wrong numbers.
                r.I32(4, "SELL_VOL", 70000 + i);
                r.I32(8, "BUY_VOL", 80000 + i);
                r.I16(12, "SELL_QUANTITY", int16_t(3 + i));
                r.I16(14, "BUY_QUANTITY", int16_t(4 + i));
            }
        }
        // The book's time, session and totals follow the five rows.
        Writer w(at + 5 * rowSize, values);
        // These totals take 24 bytes. After five rows of 12 or 16 bytes that makes 84 or 104, the
        // body sizes the two book cases ask for.
        w.I32(0, "TIME", time);
        w.I16(4, "JANG", 1);
        w.I32(8, "TOT_SELL_VOL", some(1000, 9000));
        w.I32(12, "TOT_BUY_VOL", some(1000, 9000));
        w.I32(16, "TOT_SELL_QUANTITY", some(10, 90));
        w.I32(20, "TOT_BUY_QUANTITY", some(10, 90));
    };

    std::vector<uint8_t> p;
    switch (tr) {
    case kIndexTR: {
        const Quote& q = Step(code, tick);
        p = body(52);
        Writer w(p.data() + B, values);
        w.I32(0, "DATE", date);
        w.I32(4, "TIME", time);
        w.I16(8, "JANG", kInSession);
        w.Byte(10, "DAEBI_TAG", uint8_t(UpDownTag(q.last, q.previous)));
        prices(w, 12, q);
        w.I32(32, "CASH", q.volume * 3);
        w.I32(36, "DAEBI", q.last - q.previous);
        w.I32(40, "DAEBI_RATE", RateOf(q.last, q.previous));
        w.I32(44, "TIME_VOL", 1);
        w.I32(48, "SEQ_NO", q.seq);
        break;
    }
    case kStockTR: {
        const Quote& q = Step(code, tick);
        p = body(260);
        uint8_t* b = p.data() + B;
        // Ten rows of 16 bytes fill the first 160 bytes, so the single fields start at 160.
        book(b, 10, 16, q, false);
        Writer w(b, values);
        w.I32(160, "DATE", date);
        w.I32(164, "TIME", time);
        w.I16(168, "JANG", kInSession);
        w.Byte(170, "VI_APPLY_CODE", 1);
        w.Byte(171, "VI_CODE", 2);
        w.Byte(172, "DAEBI_TAG", uint8_t(UpDownTag(q.last, q.previous)));
        w.Byte(173, "GISE_TAG", 1);
        w.Byte(174, "CTRL_TAG", 200);
        w.Byte(175, "VOL_TAG", 1);
        prices(w, 176, q);
        w.I32(196, "CASH", q.volume / 100);
        w.I32(200, "DAEBI", q.last - q.previous);
        w.I32(204, "DAEBI_RATE", RateOf(q.last, q.previous));
        w.I32(208, "EXP_BUY_PRICE", q.last);
        w.I32(212, "EXP_BUY_VOL", some(1, 500));
        w.I32(216, "TIMEOUT_SELL_VOL", some(0, 900));
        w.I32(220, "TIMEOUT_BUY_VOL", some(0, 900));
        w.I32(224, "TOT10_SELL_VOL", some(5000, 9000));
        w.I32(228, "TOT10_BUY_VOL", some(5000, 9000));
        w.I32(232, "JANGPRV_TOT_BUY_VOL", some(0, 900));
        w.I32(236, "JANGPRV_TOT_SELL_VOL", some(0, 900));
        // The midpoint of the day's high and low, not an average weighted by traded volume.
        w.I32(240, "WEIGHT_AVG_PRICE", (q.high + q.low) / 2);
        w.I32(244, "BUY_PRICE", q.last);
        w.Byte(248, "MAX_PRICE_TAG", 0);
        w.Byte(249, "MIN_PRICE_TAG", 0);
        w.Byte(250, "VOL_GUBUN", 1);
        w.Byte(251, "CHEGYUL_GUBUN", 2);
        w.I32(252, "SEQ_NO", q.seq);
        w.I32(256, "TIME_VOL", 1);
        break;
    }
    case kStockExpectTR: {
        // This packet advances the same quote as a trade packet does, volume and sequence
        // included, though it carries neither. The next kStockTR packet for the code shows the
        // result.
        const Quote& q = Step(code, tick);
        p = body(208);
        uint8_t* b = p.data() + B;
        book(b, 10, 16, q, false);
        Writer w(b, values);
        w.I32(160, "TIME", time);
        w.I16(164, "JANG", 2);
        w.Byte(166, "DAEBI_TAG", uint8_t(UpDownTag(q.last, q.previous)));
        w.I32(168, "DAEBI", q.last - q.previous);
        w.I32(172, "DAEBI_RATE", RateOf(q.last, q.previous));
        // The body has no CUR_PRICE; the stepped price travels as the expected one.
        w.I32(176, "EXP_BUY_PRICE", q.last);
        w.I32(180, "EXP_BUY_VOL", some(1, 500));
        w.I32(184, "TIMEOUT_SELL_VOL", some(0, 900));
        w.I32(188, "TIMEOUT_BUY_VOL", some(0, 900));
        w.I32(192, "TOT10_SELL_VOL", some(5000, 9000));
        w.I32(196, "TOT10_BUY_VOL", some(5000, 9000));
        w.I32(200, "JANGPRV_TOT_BUY_VOL", some(0, 900));
        w.I32(204, "JANGPRV_TOT_SELL_VOL", some(0, 900));
        break;
    }
    case kFuturesTR: {
        const Quote& q = Step(code, tick);
        p = body(260);
        uint8_t* b = p.data() + B;
        book(b, 5, 24, q, true);
        Writer w(b, values);
        derivative(w, q);
        w.I32(192, "NOT_DEAL_VOL", some(10000, 90000));
        w.I32(196, "TICK_NO", q.seq);
        w.I32(200, "KOSPI200", some(30000, 40000));
        w.I32(204, "CD_RATE", 350);
        w.I32(208, "REMAIN_SEC", some(86400, 864000));
        w.I32(212, "REAL_REMAIN_SEC", some(3600, 86400));
        w.I32(216, "SEQ_NO", q.seq);
        // The near fields repeat the main price, volume and cash. The far ones use a tenth of the
        // volume: 4000 gives 400, with CASH1 falling from 1000 to 100 and CASH2 from 1,000,000 to
        // 100,000.
        w.I32(220, "CUR_PRICE_NEAR", q.last);
        w.I32(224, "CUR_PRICE_FAR", q.last + tick * 4);
        w.I32(228, "VOLUME_NEAR", q.volume);
        w.I32(232, "VOLUME_FAR", q.volume / 10);
        w.I32(236, "CASH1_NEAR", q.volume / 4);
        w.I32(240, "CASH2_NEAR", q.volume * 250);
        w.I32(244, "CASH1_FAR", q.volume / 40);
        w.I32(248, "CASH2_FAR", q.volume * 25);
        w.I32(252, "FAIR_PRICE", q.last + tick);
        w.I32(256, "DISPARATE_RATIO", some(-50, 50));
        break;
    }
    case kFuturesBookTR: {
        const Quote& q = Step(code, tick);
        p = body(84);
        uint8_t* b = p.data() + B;
        shortBook(b, 12, q);
        break;
    }
    case kOptionsTR: {
        const Quote& q = Step(code, tick);
        p = body(264);
        uint8_t* b = p.data() + B;
        book(b, 5, 24, q, true);
        Writer w(b, values);
        derivative(w, q);
        // Options carry two of these volumes where futures carry one, so TICK_NO and KOSPI200 sit
        // four bytes later than in the futures body.
        w.I32(192, "NOT_DEAL_VOL1", some(1000, 9000));
        w.I32(196, "NOT_DEAL_VOL2", some(1000, 9000));
        w.I32(200, "TICK_NO", q.seq);
        w.I32(204, "KOSPI200", some(30000, 40000));
        // The two remaining-time fields come in the opposite order to the futures body, so the two
        // layouts cannot share this part.
        w.I32(208, "REAL_REMAIN_SEC", some(3600, 86400));
        w.I32(212, "REMAIN_SEC", some(86400, 864000));
        w.I32(216, "FUTURE_CUR_PRICE", some(30000, 40000));
        w.I32(220, "SEQ_NO", q.seq);
        w.I32(224, "FAIR_PRICE", q.last + 1);
        w.I32(228, "DISPARATE_RATIO", some(-50, 50));
        w.I32(232, "HIST_VOLATILITY", some(1000, 4000));
        w.I32(236, "IMPL_VOLATILITY", some(1000, 4000));
        w.I32(240, "DELTA", some(-100, 100));
        w.I32(244, "GAMMA", some(0, 100));
        w.I32(248, "THETA", some(-100, 0));
        w.I32(252, "VEGA", some(0, 100));
        w.I32(256, "RHO", some(0, 100));
        w.I32(260, "CHEGYUL_GUBUN", 1);
        break;
    }
    case kOptionsBookTR: {
        const Quote& q = Step(code, tick);
        p = body(104);
        uint8_t* b = p.data() + B;
        shortBook(b, 16, q);
        break;
    }
    case kInvestorTR: {
        const Quote& q = Step(code, tick);
        p = body(324);
        uint8_t* b = p.data() + B;
        // Twelve rows of 24 bytes end at 288, where the single fields begin.
        for (int i = 0; i < 12; ++i) { // twelve investor groups
            Writer r(b + 24 * size_t(i), values, Row(i));
            r.I32(0, "SELL_PRICE", some(0, 900000));
            r.I32(4, "SELL_VOL", some(0, 9000));
            r.I32(8, "BUY_PRICE", some(0, 900000));
            r.I32(12, "BUY_VOL", some(0, 9000));
            r.I32(16, "NET_BUY_PRICE", some(-90000, 90000));
            r.I32(20, "NET_BUY_VOL", some(-900, 900));
        }
        Writer w(b, values);
        w.I32(288, "DATE", date);
        w.I32(292, "TIME", time);
        w.I32(296, "CODE", 9000 + some(1, 9));
        w.I32(300, "CODE_NO", some(1, 999));
        // Two characters in a four-byte field, so two zero bytes follow them.
        w.Text(304, 2, 4, "DATA_GB", "01", "01");
        w.I32(308, "CRT_TIME", time);
        w.I16(312, "TRADE_GB", 1);
        w.I32(316, "FUTURE_JISU_PRICE", q.last);
        w.I32(320, "DAEBI_PRICE", q.last - q.previous);
        break;
    }
    case kPutCallTR: {
        p = body(52);
        Writer w(p.data() + B, values);
        w.I32(0, "DATE", date);
        w.I32(4, "TIME", time);
        const char* names[] = {"PUT_VOL", "PUT_CASH", "PUT_NOTDEAL", "CALL_VOL", "CALL_CASH",
                               "CALL_NOTDEAL", "OPTION_PUT_REP_IV", "OPTION_CALL_REP_IV",
                               "OPTION_PUT_ATM_IV", "OPTION_CALL_ATM_IV"};
        // The array order is the wire order: ten values from offset 8 up to 48. Reordering the
        // names would move the fields.
        for (size_t i = 0; i < std::size(names); ++i)
            w.I32(8 + 4 * i, names[i], some(1, 2000000));
        // The quote is stepped for its sequence number alone; no price is sent, yet the price
        // still moves. The step comes after the ten draws, so moving it would change the random
        // sequence.
        w.I32(48, "TICK_NO", Step(code, tick).seq);
        break;
    }
    case kPositionTR: {
        const Quote& q = Step(code, tick);
        p = body(208);
        uint8_t* b = p.data() + B;
        for (int i = 0; i < 12; ++i) {
            Writer r(b + 16 * size_t(i), values, Row(i));
            // The buy average is at or below the last price and the sell average at or above it,
            // by up to 50.
            r.I32(0, "BUY_AVG_PRICE", q.last - some(0, 50));
            r.I32(4, "BUY_VOL", some(0, 9000));
            r.I32(8, "SEL_AVG_PRICE", q.last + some(0, 50));
            r.I32(12, "SEL_VOL", some(0, 9000));
        }
        Writer w(b, values);
        w.I32(192, "DATE", date);
        w.I32(196, "TIME", time);
        w.I32(200, "INFO_BCODE", 80000001);
        w.I32(204, "TICK_NO", q.seq);
        break;
    }
    case kUsTR: {
        const Quote& q = Step(code, tick);
        p = body(48);
        Writer w(p.data() + B, values);
        w.I32(0, "DATE", date);
        w.I32(4, "TIME", time);
        w.Byte(8, "DAEBI_TAG", uint8_t(UpDownTag(q.last, q.previous)));
        prices(w, 12, q);
        w.I32(32, "DAEBI", q.last - q.previous);
        w.I32(36, "DAEBI_RATE", RateOf(q.last, q.previous));
        w.I32(40, "SEQ_NO", q.seq);
        w.I32(44, "TIME_VOL", 1);
        break;
    }
    case kNewsTR: {
        static const char* const kTitles[] = {
            "도반트릭스 개발 서버 시험 뉴스입니다",
            "코스피 지수 소폭 상승 마감",
            "외국인 순매수 사흘째 이어져",
        };
        // The title uses the count before the increment and DB_NUM the count after it. With the
        // count at 0, the first title goes out with number 100001. Titles repeat after three
        // packets while the numbers go on.
        std::string title = kTitles[newsCount_++ % 3];
        p = body(176);
        Writer w(p.data() + B, values);
        w.I32(0, "DATE", date);
        w.I32(4, "TIME", time);
        w.Text(8, 19, 20, "DB_NUM", std::to_string(100000 + newsCount_), std::to_string(100000 + newsCount_));
        w.I16(28, "INFO_CODE", 1);
        w.I16(30, "CLASS_CODE", 2);
        // Blank-padded as the wire carries it; readers drop the blanks.
        w.Text(32, 136, 136, "TITLE", title + "   ", title);
        w.I32(168, "RESERVED", 0);
        w.Byte(172, "MARKET_TAG", 1);
        break;
    }
    case kBrokerTR: {
        p = body(68);
        uint8_t* b = p.data() + B;
        // Five rows of 12 bytes end at 60. No quote is stepped here, so this packet leaves prices
        // unchanged.
        for (int i = 0; i < 5; ++i) {
            Writer r(b + 12 * size_t(i), values, Row(i));
            r.I16(0, "SELL_NO", int16_t(some(1, 60)));
            r.I16(2, "BUY_NO", int16_t(some(1, 60)));
            r.I32(4, "TOT_SELL_VOL", some(0, 90000));
            r.I32(8, "TOT_BUY_VOL", some(0, 90000));
        }
        Writer w(b, values);
        w.I32(60, "DATE", date);
        w.I32(64, "TIME", time);
        break;
    }
    case kControlTR: {
        // Uses a fixed number and text; the caller's code and detail have no effect on this
        // packet.
        p = Control(4, 0, "장 운영 안내: 개발 서버입니다");
        if (values) {
            // Date and time are read back from the packet because Control took its own clock
            // reading, which may be a second later than the one above. The assignment replaces all
            // earlier integers, and no BCODE is noted.
            values->ints = {{"SPOT_TYPE", 0}, {"BREVAN_NUM", 1}, {"DATE", LE::GetI32(p.data() + B + 4)},
                            {"TIME", LE::GetI32(p.data() + B + 8)}, {"HOW_CTRL_NUM", 4}};
            values->texts["MESSAGE"] = "장 운영 안내: 개발 서버입니다";
        }
        break;
    }
    case kStateTR: {
        p = MarketState("정규장 시작");
        if (values) {
            // As for the control packet, the clock values come from the bytes. The two zeros stand
            // for the first four bytes, which MarketState does not write.
            values->ints = {{"SPOT_TYPE", 0}, {"BREVAN_NUM", 0}, {"DATE", LE::GetI32(p.data() + B + 4)},
                            {"TIME", LE::GetI32(p.data() + B + 8)}};
            values->texts["MESSAGE"] = "정규장 시작";
        }
        break;
    }
    case kThemeTR: {
        static const char* const kThemes[][2] = {{"T001", "반도체"}, {"T002", "2차전지"}, {"T003", "바이오"}};
        p = body(4 + 100 * std::size(kThemes));
        uint8_t* b = p.data() + B;
        // Readers need the record count first. It takes four bytes and is not noted in `values`;
        // the 100-byte records follow it.
        LE::PutI32(b, int32_t(std::size(kThemes)));
        for (size_t i = 0; i < std::size(kThemes); ++i) {
            Writer r(b + 4 + 100 * i, values, "rec" + std::to_string(i) + ".");
            // Four code bytes with no room for a terminator: the name follows at once.
            r.Text(0, 4, 4, "THEME_CODE", kThemes[i][0], kThemes[i][0]);
            r.Text(4, 63, 64, "THEME_NAME", kThemes[i][1], kThemes[i][1]);
            r.I32(68, "DATE", date);
            r.I32(72, "TIME", time);
            // `up` is drawn within the total, so up and down counts add up to it. With 40 symbols
            // and 12 up, 28 are down, the high count is at most 3 and the low count at most 7.
            int total = some(10, 60), up = some(0, total);
            r.I32(76, "TOT_COUNT", total);
            r.I32(80, "UPCOUNT", up);
            r.I32(84, "HIGHCOUNT", some(0, up / 4));
            r.I32(88, "DOWNCOUNT", total - up);
            r.I32(92, "LOWCOUNT", some(0, (total - up) / 4));
            r.I32(96, "AVG_RATE", some(-500, 500));
        }
        break;
    }
    case kSectorTR: {
        constexpr int kSymbols = 3; // the code and the two after it
        // Four count bytes and three records make 136 bytes. A record's last field ends at byte
        // 41, and the 44-byte spacing keeps the next record on a four-byte boundary.
        p = body(4 + 44 * kSymbols);
        uint8_t* b = p.data() + B;
        LE::PutI32(b, kSymbols);
        for (int i = 0; i < kSymbols; ++i) {
            // Each of the three codes has its own quote and steps once, using the default tick of
            // 1.
            const Quote& q = Step(code + i, tick);
            Writer r(b + 4 + 44 * size_t(i), values, "rec" + std::to_string(i) + ".");
            r.I32(0, "BCODE", code + i);
            r.I32(4, "DATE", date);
            r.I32(8, "TIME", time);
            prices(r, 12, q);
            r.I32(32, "DAEBI", q.last - q.previous);
            r.I32(36, "DAEBI_RATE", RateOf(q.last, q.previous));
            r.Byte(40, "DAEBI_TAG", uint8_t(UpDownTag(q.last, q.previous)));
        }
        break;
    }
    default: break;
    }
    return p;
}

} // namespace standin
