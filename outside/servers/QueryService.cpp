/*
 * Answers chart, book, news and group queries with generated rows. OnData takes frames from a
 * connection, Answer builds the complete reply for each, Deliver may hold it to join it with the
 * next, and Schedule sends it at once or queues timed pieces that Tick writes later. Prices come
 * from a seeded walk over bar times and are then scaled to meet the live quote in the feed. The
 * held replies and queued pieces keep raw connection pointers, which OnClose must remove before
 * the connection goes away.
 */
#include "QueryService.h"

#include "Cp949.h"
#include "Frame.h"
#include "platform/Endian.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

namespace standin {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;


// Splits the decimal digits into year, month and day. A number that is no calendar date, such as 0
// or a 13th month, falls back on the fixed day below, so callers get a valid day in either case.
sys_days FromYmd(long ymd)
{
    year_month_day d{std::chrono::year(int(ymd / 10000)),
                     std::chrono::month(unsigned(ymd / 100 % 100)),
                     std::chrono::day(unsigned(ymd % 100))};
    return d.ok() ? sys_days(d) : sys_days(year_month_day{std::chrono::year(2026),
                                                          std::chrono::month(12),
                                                          std::chrono::day(21)});
}

int32_t ToYmd(sys_days d)
{
    year_month_day y{d};
    return int32_t(int(y.year()) * 10000 + int(unsigned(y.month())) * 100 + int(unsigned(y.day())));
}

bool Weekend(sys_days d)
{
    // c_encoding counts from Sunday as 0 to Saturday as 6.
    unsigned wd = std::chrono::weekday(d).c_encoding();
    return wd == 0 || wd == 6;
}

// Steps back at least one day, so a Monday gives the Friday before. Weekends are the only days
// skipped; holidays count as business days.
sys_days PreviousBusinessDay(sys_days d)
{
    do
        d -= days(1);
    while (Weekend(d));
    return d;
}

// Same seed, same numbers: a symbol's history does not change between two questions.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint32_t Next()
    {
        // The state moves on by a fixed odd constant and the multiply-and-shift steps mix a copy
        // of it, as in SplitMix64. The result is bits 16 to 47 of the mixed value.
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return uint32_t((z ^ (z >> 31)) >> 16);
    }
    // Both ends are included: Range(-300, 300) takes the draw modulo 601 and adds it to -300. hi
    // must not be below lo, as hi == lo - 1 would divide by zero.
    int Range(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo + 1)); }

private:
    uint64_t s_;
};

// Bar periods of the chart queries.
enum Term { kDay = 0, kMinute = 1, kSecond = 2, kTick = 3 };

// The date is yyyymmdd. Daily slots carry time 0.
struct Slot {
    int32_t date;
    int32_t time; // hhmmss
};

constexpr int kOpenSecond = 9 * 3600;
constexpr int kSessionSeconds = 6 * 3600 + 30 * 60; // 09:00 to 15:30

// Seconds since midnight as hhmmss digits: 55800 gives 15, 30 and 0, so 153000.
int32_t Hms(int seconds) { return seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60; }

// The n most recent bar times up to the end of endDate's session, oldest first.
std::vector<Slot> Slots(long endDate, int term, int unit, size_t n)
{
    std::vector<Slot> out(n);
    sys_days day = FromYmd(endDate);
    // A weekend end date moves back to the Friday, so the newest bar falls on a business day.
    if (Weekend(day))
        day = PreviousBusinessDay(day);
    // A minute unit of 5 steps 300 seconds; second and tick bars step one second per unit. The
    // floor of 1 keeps a zero or negative unit from the request from stopping the clock or running
    // it forward.
    int step = std::max(1, unit) * (term == kMinute ? 60 : 1);
    int second = kSessionSeconds;
    // Filled from the back because the newest time is the known one. Testing before the decrement
    // lets the unsigned index end at 0 without wrapping.
    for (size_t i = n; i-- > 0;) {
        // A period outside the enum is treated as daily: one slot per business day.
        if (term == kDay || term < 0 || term > kTick) {
            out[i] = {ToYmd(day), 0};
            day = PreviousBusinessDay(day);
            continue;
        }
        // The session is used up, so the next bar is the close of the business day before.
        // Five-minute bars run from 15:30 back to 09:05, 78 a day; the opening second itself gets
        // no bar.
        if (second <= 0) {
            day = PreviousBusinessDay(day);
            second = kSessionSeconds;
        }
        out[i] = {ToYmd(day), Hms(kOpenSecond + second)};
        second -= step;
    }
    return out;
}

// tickVolume is the bar's own draw. volume equals it for intraday bars and is 20 times as much for
// daily ones.
struct Bar {
    int32_t open, high, low, close, volume, tickVolume;
};

// A fixed starting price per code, from 1000 to 75700 in steps of 75: 5930 % 997 is 945, which
// gives 71875. The unsigned cast keeps a negative code from producing a negative remainder.
int32_t BasePrice(int32_t code)
{
    uint32_t c = uint32_t(code);
    return int32_t(1000 + c % 997 * 75);
}

// A price walk over the slots; daily bars move more than intraday ones.
std::vector<Bar> Walk(int32_t code, const std::vector<Slot>& slots, bool daily)
{
    // The seed joins the code with the oldest slot's date, so asking again for the same range
    // repeats the walk. front() may not be called on an empty list, hence the 0.
    Rng rng(uint64_t(uint32_t(code)) << 20 ^ uint64_t(slots.empty() ? 0 : slots.front().date));
    std::vector<Bar> bars(slots.size());
    int32_t price = BasePrice(code);
    int spread = daily ? 300 : 40; // in 0.01 %
    for (Bar& b : bars) {
        b.open = price;
        // The draw is in hundredths of a percent: a price of 10000 and a draw of -120 move by
        // -120. The product is formed in 64 bits so a large price cannot overflow it.
        int64_t move = int64_t(price) * rng.Range(-spread, spread) / 10000;
        b.close = std::max<int32_t>(1, int32_t(price + move));
        int32_t top = std::max(b.open, b.close), bottom = std::min(b.open, b.close);
        // The high starts from the larger of open and close and the low from the smaller, so the
        // bar encloses both. The floor of 1 keeps prices positive, which later divisions rely on.
        b.high = top + int32_t(int64_t(top) * rng.Range(0, spread / 2) / 10000);
        b.low = std::max<int32_t>(1, bottom - int32_t(int64_t(bottom) * rng.Range(0, spread / 2) / 10000));
        b.tickVolume = rng.Range(1, daily ? 50000 : 900);
        b.volume = daily ? b.tickVolume * 20 : b.tickVolume;
        // The next bar opens where this one closed, leaving no gaps.
        price = b.close;
    }
    return bars;
}

// The client takes a reply's row size as (total - 16 - 20) / COUNT and reads the rows
// from the kind's first-row offset. Rows therefore lie `Stride` bytes apart, at least
// their own size and enough that the last one still ends before the trailer when rows
// start past byte 36 (the bar and tick replies); zero bytes fill each row's tail.
size_t Stride(size_t rowStart, size_t rowSize)
{
    // The last row ends at rowStart + (n - 1) * stride + rowSize, and the trailer must still fit
    // within 36 + n * stride; solving for the stride gives the second term. The sum is unsigned
    // and must reach 36: the tightest row kind, 28 + 8, just does.
    size_t stride = std::max(rowSize, rowStart + rowSize + kTrailerSize - 36);
    // Rounds up to a multiple of 4, so 41 becomes 44.
    return (stride + 3) / 4 * 4;
}

// An empty reply still has room for the full head and trailer, and is at least 36 bytes so that
// the client's subtraction does not go below zero. Otherwise the size must follow Stride exactly,
// because the client derives the row size from it.
std::vector<uint8_t> NewReply(uint16_t tr, int32_t key, size_t rowStart, size_t rowSize, size_t n)
{
    size_t total = n == 0 ? std::max<size_t>(36, rowStart + kTrailerSize)
                          : 36 + n * Stride(rowStart, rowSize);
    return NewPacket(tr, total, key);
}

// Offsets count from the start of the packet, not from the end of its header. countAt is where the
// row count is written.
struct Kind {
    size_t rowStart;
    size_t rowSize;
    size_t countAt;
};

// Indexed by query number - 1. B13 has no rows: its article follows the head.
constexpr Kind kKindTable[QueryService::kKinds] = {
    {44, 40, 36},   {40, 32, 32},  {32, 308, 24}, {32, 84, 24},  {32, 212, 24},
    {24, 136, 16},  {32, 36, 24},  {32, 28, 24},  {32, 28, 24},  {32, 36, 24},
    {32, 20, 24},   {24, 176, 16}, {0, 0, 0},     {28, 8, 20},   {24, 100, 16},
    {28, 68, 20},   {24, 84, 16},  {20, 1036, 16}, {20, 1072, 16},
};

const char* const kNewsTitles[] = {
    "코스피, 외국인 매수에 상승 마감",
    "반도체 업황 회복 기대감 확대",
    "원달러 환율 하락, 수출주 약세",
    "선물 시장 미결제약정 증가세",
    "2차전지 관련주 강세 지속",
    "증시 거래대금 석 달 만에 최대",
};

// Answer copies exactly four bytes of code, so each code must have at least four characters.
struct Group {
    const char* code;
    const char* name;
};
const Group kThemes[] = {{"T001", "반도체"}, {"T002", "2차전지"}, {"T003", "바이오"},
                         {"T004", "자동차"}, {"T005", "인터넷"},  {"T006", "게임"}};
const Group kSectors[] = {{"S001", "전기전자"}, {"S002", "화학"},   {"S003", "운수장비"},
                          {"S004", "금융업"},   {"S005", "서비스업"}};
const char* const kMessages[] = {"장 시작 전 동시호가가 진행 중입니다.", "시스템 점검이 완료되었습니다.",
                                 "선물옵션 만기일입니다.", "오늘의 핵심 종목이 갱신되었습니다."};

void PutCp949(uint8_t* field, size_t size, const std::string& utf8)
{
    PutText(field, size, CutCp949(ToCp949(utf8), size - 1));
}

// A field beyond the end of a short request reads as 0, which later means no rows or the default
// end date.
int32_t I32(const std::vector<uint8_t>& p, size_t at)
{
    return at + 4 <= p.size() ? LE::GetI32(p.data() + at) : 0;
}

int16_t I16(const std::vector<uint8_t>& p, size_t at)
{
    return at + 2 <= p.size() ? int16_t(LE::Get16(p.data() + at)) : 0;
}

} // namespace

QueryService::QueryService(const Settings& settings, MarketFeed* feed, Loop* loop)
    : maxRows_(settings.GetInt("query", "max_rows", 2000)),
      tradeDate_(settings.GetInt("query", "trade_date", TodayYmd())),
      keepOpen_(settings.GetBool("query", "keep_open", true)),
      delayMs_(std::max(0L, settings.GetInt("query", "delay_ms", 0))),
      splitBytes_(std::max(0L, settings.GetInt("query", "split_bytes", 0))),
      splitGapMs_(std::max(0L, settings.GetInt("query", "split_gap_ms", 20))),
      pairWaitMs_(std::max(0L, settings.GetInt("query", "pair_wait_ms", 200))),
      pair_(settings.GetBool("query", "pair", false)), feed_(feed ? feed : &ownFeed_)
{
    // std::clamp in Answer needs an upper bound that is not below its lower bound of 0.
    if (maxRows_ < 0)
        maxRows_ = 0;
    if (!loop) // nothing to run the timed writes: replies go out whole and at once
        delayMs_ = splitBytes_ = 0, pair_ = false;
    // The timer is registered only when something can be held or queued. The callback keeps this,
    // so the service must live as long as the loop may call it.
    if (loop && (delayMs_ > 0 || splitBytes_ > 0 || pair_))
        loop->Every(2, [this] { Tick(); });
}

// With pairing on, the first reply of a connection waits in held_ and the second is appended to
// it, so both go on as one block in request order. Without a second one, Tick releases the first
// after the waiting time.
void QueryService::Deliver(Connection& c, std::vector<uint8_t> reply, bool close)
{
    if (pair_) {
        auto it = held_.find(&c);
        if (it == held_.end()) {
            held_[&c] = {std::move(reply), Clock::now(), close};
            return;
        }
        std::vector<uint8_t> both = std::move(it->second.bytes);
        both.insert(both.end(), reply.begin(), reply.end());
        // The joined block closes the connection if either reply asked for it.
        close = close || it->second.close;
        held_.erase(it);
        reply = std::move(both);
    }
    Schedule(c, std::move(reply), close);
}

void QueryService::Schedule(Connection& c, std::vector<uint8_t> bytes, bool close)
{
    if (delayMs_ == 0 && splitBytes_ == 0) {
        c.Send(bytes);
        if (close)
            c.CloseAfterSend();
        return;
    }
    Clock::time_point due = Clock::now() + std::chrono::milliseconds(delayMs_);
    // 2500 bytes split at 1000 with a delay of 50 and a gap of 20 become pieces of 1000, 1000 and
    // 500 bytes, due after 50, 70 and 90 ms. Only the final piece carries the close flag, or the
    // rest would be lost.
    size_t piece = splitBytes_ > 0 ? size_t(splitBytes_) : bytes.size();
    for (size_t at = 0; at < bytes.size(); at += piece) {
        size_t n = std::min(piece, bytes.size() - at);
        writes_.push_back({&c, std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at + n)),
                           due, close && at + n == bytes.size()});
        due += std::chrono::milliseconds(splitGapMs_);
    }
}

void QueryService::Tick()
{
    Clock::time_point now = Clock::now();
    for (auto it = held_.begin(); it != held_.end();) {
        if (now - it->second.since >= std::chrono::milliseconds(pairWaitMs_)) {
            Connection* c = it->first;
            // The reply is moved out before the erase destroys its entry, and the iterator erase
            // returns carries the loop on.
            Held h = std::move(it->second);
            it = held_.erase(it);
            Schedule(*c, std::move(h.bytes), h.close); // no partner came
        } else {
            ++it;
        }
    }
    // In order, so that the pieces of one connection keep their order.
    size_t kept = 0;
    for (size_t i = 0; i < writes_.size(); ++i) {
        Write& w = writes_[i];
        if (w.due <= now) {
            w.c->Send(w.bytes);
            if (w.close)
                w.c->CloseAfterSend();
        } else {
            // Pieces not yet due slide down over those already sent. The index test avoids moving
            // an element onto itself, which could empty its bytes.
            if (kept != i)
                writes_[kept] = std::move(w);
            ++kept;
        }
    }
    writes_.resize(kept);
}

// Drops whatever still points at the closing connection; otherwise a later Tick would write
// through a dead pointer, or a new connection at the same address could inherit a held reply.
void QueryService::OnClose(Connection& c)
{
    held_.erase(&c);
    writes_.erase(std::remove_if(writes_.begin(), writes_.end(), [&](const Write& w) { return w.c == &c; }),
                  writes_.end());
}

void QueryService::OnData(Connection& c)
{
    std::vector<uint8_t> packet;
    for (;;) {
        FrameResult r = TakeFrame(c.Input(), packet, kMaxRequest);
        if (r == FrameResult::NeedMore)
            return;
        if (r == FrameResult::Bad) {
            std::cerr << "query: malformed packet, closing the connection\n";
            c.Input().clear();
            c.CloseAfterSend();
            return;
        }
        Header h = ReadHeader(packet.data());
        std::vector<uint8_t> reply = Answer(packet);
        // An empty reply is Answer's sign for an unknown TR. The request is skipped and the
        // connection stays open.
        if (reply.empty()) {
            std::cerr << "query: TR " << h.tr << " is no query, ignored\n";
            continue;
        }
        std::cerr << "query: " << h.tr << " for " << h.code << " answered with "
                  << LE::Get16(reply.data()) << ", " << reply.size() << " bytes\n";
        Deliver(c, std::move(reply), !keepOpen_);
        // Without keep_open one answer ends the exchange, so further requests in the input are not
        // read in this call.
        if (!keepOpen_)
            return;
    }
}

// Builds the complete reply, or returns an empty vector for a TR that is no query. The request
// kind fixes how many rows there are, then slots and bars are made for them, the head is filled,
// and the row loop writes each kind's columns.
std::vector<uint8_t> QueryService::Answer(const std::vector<uint8_t>& q) const
{
    Header h = ReadHeader(q.data());
    int offset = int(h.tr) - kFirstRequestTR;
    // Request TRs lie ten apart from kFirstRequestTR, so an offset of 120 is query 13. Offsets
    // between the tens are refused, which covers the reply TRs at request + 1.
    if (offset < 0 || offset % 10 != 0 || offset / 10 >= kKinds)
        return {};
    int kind = offset / 10 + 1;
    uint16_t replyTR = uint16_t(h.tr + 1);
    int32_t key = h.code;
    // A negative count asks for no rows, and one above max_rows is cut to it: 5000 becomes 2000
    // with the default.
    auto rows = [&](long asked) { return size_t(std::clamp<long>(asked, 0, maxRows_)); };

    if (kind == 13) { // one news article
        std::string dbNum = GetText(q.data() + 16, std::min<size_t>(20, q.size() - 16));
        // The title is picked by the length of the number modulo the six titles; 14 characters
        // select index 2. The number is decoded first because ToCp949 takes UTF-8.
        std::string text = ToCp949("[기사 " + FromCp949(dbNum) + "] ") +
                           ToCp949(std::string(kNewsTitles[dbNum.size() % 6]) +
                                   ". 본문은 개발용 서버가 만든 내용입니다.");
        std::vector<uint8_t> p = NewPacket(replyTR, 44 + text.size() + kTrailerSize, key);
        PutText(p.data() + 20, 20, dbNum);
        LE::PutI32(p.data() + 40, int32_t(text.size()));
        std::copy(text.begin(), text.end(), p.begin() + 44);
        return p;
    }

    const Kind& k = kKindTable[kind - 1];
    int32_t code = I32(q, 16);
    size_t n = 0;
    int term = kDay, unit = 1;
    long endDate = tradeDate_;
    switch (kind) {
    case 1:
        n = rows(I32(q, 20));
        endDate = I32(q, 28) > 0 ? I32(q, 28) : tradeDate_;
        unit = I16(q, 32);
        term = I16(q, 34);
        break;
    case 2: n = rows(I32(q, 20)); term = kTick; break;
    case 6: n = rows(1); break;
    case 12: n = rows(I32(q, 72)); break;
    case 14: n = rows(20); break;
    // Groups take their count from the table and ignore max_rows; the row loop indexes the table
    // with i, so n must not exceed its size.
    case 15: n = std::size(kThemes); break;
    case 17: n = std::size(kSectors); break;
    case 18: n = rows(I32(q, 16)); break;
    case 19: n = rows(10); endDate = I32(q, 16) > 0 ? I32(q, 16) : tradeDate_; break;
    default: // the request's count, unit and period at 20, 32 and 34
        n = rows(I32(q, 20));
        unit = I16(q, 32);
        term = I16(q, 34);
        break;
    }

    std::vector<uint8_t> p = NewReply(replyTR, key, k.rowStart, k.rowSize, n);
    uint8_t* b = p.data();
    // Every kind gets n slots and n bars, even those that show no prices, because the row loop
    // indexes both lists for each row.
    std::vector<Slot> slots = Slots(endDate, term, unit, n);
    std::vector<Bar> bars = Walk(code, slots, term == kDay);
    if (!bars.empty()) {
        // The history leads up to the live price: scaled so that its last close is it.
        int32_t live = feed_->QuoteOf(code, MarketFeed::TickFor(code)).last;
        int64_t from = bars.back().close;
        // With a last close of 50000 and a live price of 60000, an older 40000 becomes 48000. The
        // divisor cannot be zero, since Walk keeps closes at 1 or more.
        auto scale = [&](int32_t& v) { v = std::max<int32_t>(1, int32_t(int64_t(v) * live / from)); };
        for (Bar& b : bars) {
            scale(b.open);
            scale(b.high);
            scale(b.low);
            scale(b.close);
        }
        Bar& last = bars.back();
        last.close = live;
        // Widened again so that the bar still encloses its open and the live close.
        last.high = std::max({last.high, last.open, live});
        last.low = std::min({last.low, last.open, live});
    }
    // A separate generator for the columns that are not prices. Kinds stay below 31, so no two
    // pairs of code and kind share a seed.
    Rng rng(uint64_t(uint32_t(code)) * 31 + uint64_t(kind));
    LE::PutI32(b + k.countAt, int32_t(n));

    int32_t last = bars.empty() ? BasePrice(code) : bars.back().close;
    int32_t first = bars.empty() ? last : bars.front().open;
    int32_t change = last - first;
    // The change in hundredths of a percent: from 50000 to 51000 it is 200.
    int32_t rate = first ? int32_t(int64_t(change) * 10000 / first) : 0;
    // Query 6 is left out because its row count already lies at 16 and the code would overwrite
    // it.
    if (kind == 1 || (kind >= 3 && kind <= 11 && kind != 6)) {
        LE::PutI32(b + 16, code);
        LE::Put16(b + 20, uint16_t(unit));
        LE::Put16(b + 22, uint16_t(term));
    }
    if (kind == 1) {
        LE::PutI32(b + 24, last);
        LE::PutI32(b + 28, change);
        LE::PutI32(b + 32, rate);
    } else if (kind == 2) {
        LE::PutI32(b + 16, code);
        LE::PutI32(b + 20, last);
        LE::PutI32(b + 24, change);
        LE::PutI32(b + 28, rate);
    } else if (kind == 14) {
        LE::PutI32(b + 16, I32(q, 16));
    }

    int32_t volume = 0;
    for (size_t i = 0; i < n; ++i) {
        uint8_t* r = b + k.rowStart + i * Stride(k.rowStart, k.rowSize);
        const Bar& bar = bars[i];
        const Slot& slot = slots[i];
        // A running total over the rows so far, shown as the volume of intraday bars and ticks.
        volume += bar.tickVolume;
        switch (kind) {
        case 1:
        case 19: {
            // The two kinds share a layout except for the first two words: query 1 has code then
            // date, query 19 date then code.
            size_t at = kind == 1 ? 0 : 4;
            LE::PutI32(r + at, code + (kind == 19 ? int32_t(i) : 0));
            LE::PutI32(r + (kind == 1 ? 4 : 0), kind == 1 ? slot.date : int32_t(endDate));
            LE::PutI32(r + 8, slot.time);
            LE::PutI32(r + 12, bar.close);
            LE::PutI32(r + 16, bar.open);
            LE::PutI32(r + 20, bar.high);
            LE::PutI32(r + 24, bar.low);
            LE::PutI32(r + 28, term == kDay ? bar.volume : volume);
            if (kind == 1) {
                LE::PutI32(r + 32, int32_t(i + 1));
                LE::PutI32(r + 36, bar.tickVolume);
            } else {
                LE::PutI32(r + 32, bar.open);
                LE::PutI32(r + 36, bar.close - bar.open);
                LE::PutI32(r + 40, bar.open ? int32_t(int64_t(bar.close - bar.open) * 10000 / bar.open) : 0);
                LE::PutI32(r + 44, rng.Range(50, 300));
                PutCp949(r + 48, 1024, "핵심주 " + std::to_string(i + 1) + ": 거래량이 늘며 강세를 보였습니다.");
            }
            break;
        }
        case 2:
            LE::PutI32(r + 0, slot.date);
            LE::PutI32(r + 4, slot.time);
            LE::PutI32(r + 8, bar.close);
            LE::PutI32(r + 12, volume);
            LE::PutI32(r + 16, 0);
            LE::PutI32(r + 20, int32_t(i + 1));
            r[24] = bar.close >= bar.open ? '+' : '-';
            LE::PutI32(r + 28, bar.tickVolume);
            break;
        case 12: {
            char dbNum[32];
            // The remainders hold the number to 14 characters, N plus 8 and 5 digits, which fit
            // the 20-byte field.
            std::snprintf(dbNum, sizeof dbNum, "N%08d%05d", int(tradeDate_ % 100000000), int((i + 1) % 100000));
            PutText(r, 20, dbNum);
            LE::PutI32(r + 20, int32_t(tradeDate_));
            // Today's headlines are never later than now: the live ones that follow must
            // be newer, as a real day's are (the frame drops a headline older than its
            // newest).
            int32_t time = Hms(kOpenSecond + int(i) * 97 % kSessionSeconds);
            if (tradeDate_ == TodayYmd())
                time = std::min(time, NowHms());
            LE::PutI32(r + 24, time);
            LE::PutI32(r + 28, rng.Range(1, 5));
            LE::PutI32(r + 32, rng.Range(1, 9));
            LE::PutI32(r + 36, code);
            PutCp949(r + 40, 136, kNewsTitles[i % std::size(kNewsTitles)]);
            break;
        }
        case 14:
            LE::PutI32(r + 0, code + int32_t(i));
            LE::PutI32(r + 4, rng.Range(-3000, 3000));
            break;
        case 15:
        case 17: {
            const Group& g = kind == 15 ? kThemes[i] : kSectors[i];
            std::copy(g.code, g.code + 4, r); // four characters, no room for a terminator
            PutCp949(r + 4, 64, g.name);
            LE::PutI32(r + 68, int32_t(tradeDate_));
            LE::PutI32(r + 72, 153000);
            int total = rng.Range(10, 60);
            LE::PutI32(r + 76, total);
            if (kind == 15) {
                int up = rng.Range(0, total);
                LE::PutI32(r + 80, up);
                // Drawn from a quarter of the rising members, and below from a quarter of the
                // falling ones: 24 of 40 rising allow 0 to 6 here and 0 to 4 there.
                LE::PutI32(r + 84, rng.Range(0, up / 4));
                LE::PutI32(r + 88, total - up);
                LE::PutI32(r + 92, rng.Range(0, (total - up) / 4));
                LE::PutI32(r + 96, rng.Range(-500, 500));
            } else {
                LE::PutI32(r + 80, rng.Range(-500, 500));
            }
            break;
        }
        case 18:
            LE::PutI32(r + 0, int32_t(tradeDate_));
            // Messages start at 08:30 and come ten minutes apart, starting over after 39 rows.
            LE::PutI32(r + 4, Hms(kOpenSecond - 1800 + int(i) * 600 % kSessionSeconds));
            LE::PutI32(r + 8, 0);
            PutCp949(r + 12, 1024, kMessages[i % std::size(kMessages)]);
            break;
        default: {
            // Order-book, investor and derivative histories: the bar's time and price,
            // the remaining columns plausible numbers.
            LE::PutI32(r + 0, code);
            LE::PutI32(r + 4, slot.date);
            LE::PutI32(r + 8, slot.time);
            // Fills the row's remaining words first; the special columns below overwrite some of
            // them and must stay after this loop.
            for (size_t at = 12; at + 4 <= k.rowSize; at += 4)
                LE::PutI32(r + at, at == 12 ? bar.close : rng.Range(1, 100000));
            if (kind == 4)
                LE::PutI32(r + 52, int32_t(i + 1));
            if (kind == 5)
                LE::PutI32(r + 208, int32_t(i + 1));
            if (kind == 6) {
                LE::PutI32(r + 12, bar.close);
                LE::PutI32(r + 16, bar.open);
                LE::PutI32(r + 20, bar.high);
                LE::PutI32(r + 24, bar.low);
                LE::PutI32(r + 28, bar.volume);
                LE::PutI32(r + 32, change);
                LE::PutI32(r + 36, rate);
                // Clears the whole word, which the fill left with a random number, before its
                // first byte takes the sign character.
                LE::PutI32(r + 40, 0);
                r[40] = change > 0 ? '2' : change < 0 ? '5' : '3'; // rise, fall, even
            }
            break;
        }
        }
    }
    return p;
}

} // namespace standin
