#include "MarketFeed.h"

#include "Cp949.h"
#include "Frame.h"
#include "platform/Endian.h"

#include <ctime>

namespace standin {

namespace {

constexpr size_t B = kHeaderSize; // bodies start after the header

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

int32_t RateOf(int32_t last, int32_t previous)
{
    return previous ? static_cast<int32_t>((int64_t(last) - previous) * 10000 / previous) : 0; // 0.01 %
}

} // namespace

int32_t TodayYmd();
int32_t NowHms();

namespace {

void PutDateTime(uint8_t* at)
{
    LE::PutI32(at, TodayYmd());
    LE::PutI32(at + 4, NowHms());
}

// Last, open, high, low and volume, in this order as every price body holds them.
template <class Quote>
void PutPrices(uint8_t* at, const Quote& q)
{
    LE::PutI32(at, q.last);
    LE::PutI32(at + 4, q.open);
    LE::PutI32(at + 8, q.high);
    LE::PutI32(at + 12, q.low);
    LE::PutI32(at + 16, q.volume);
}

} // namespace

int32_t TodayYmd()
{
    std::tm tm = LocalNow();
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

int32_t NowHms()
{
    std::tm tm = LocalNow();
    return tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec;
}

uint32_t MarketFeed::Next()
{
    seed_ = seed_ * 1103515245u + 12345u;
    return seed_ >> 8;
}

MarketFeed::Quote& MarketFeed::Step(int32_t code, int32_t tick)
{
    auto [it, fresh] = quotes_.try_emplace(code);
    Quote& q = it->second;
    if (fresh) {
        uint32_t start = 1000 + static_cast<uint32_t>(code < 0 ? -code : code) % 900;
        q.previous = q.open = q.high = q.low = q.last = static_cast<int32_t>(start) * tick;
    }
    q.last += (static_cast<int32_t>(Next() % 5) - 2) * tick;
    if (q.last <= tick)
        q.last = tick;
    q.high = std::max(q.high, q.last);
    q.low = std::min(q.low, q.last);
    q.volume += static_cast<int32_t>(Next() % 100) + 1;
    ++q.seq;
    return q;
}

std::vector<uint8_t> MarketFeed::IndexPacket(int32_t code, int32_t detail)
{
    Quote& q = Step(code, 1);
    std::vector<uint8_t> p = NewPacket(kIndexTR, B + 52 + kTrailerSize, code, detail);
    uint8_t* b = p.data() + B;
    PutDateTime(b);
    LE::PutI16(b + 8, 1);
    b[10] = static_cast<uint8_t>(UpDownTag(q.last, q.previous));
    PutPrices(b + 12, q);
    LE::PutI32(b + 32, q.volume * 3);
    LE::PutI32(b + 36, q.last - q.previous);
    LE::PutI32(b + 40, RateOf(q.last, q.previous));
    LE::PutI32(b + 44, 1);
    LE::PutI32(b + 48, q.seq);
    return p;
}

std::vector<uint8_t> MarketFeed::Price(int32_t code, int32_t detail)
{
    int market = code < 0 ? 0 : code / 10000000;
    if (market == 3)
        return IndexPacket(code, detail);

    if (market == 11) { // US stock: 48-byte body
        Quote& q = Step(code, 1);
        std::vector<uint8_t> p = NewPacket(kUsTR, B + 48 + kTrailerSize, code, detail);
        uint8_t* b = p.data() + B;
        PutDateTime(b);
        b[8] = static_cast<uint8_t>(UpDownTag(q.last, q.previous));
        PutPrices(b + 12, q);
        LE::PutI32(b + 32, q.last - q.previous);
        LE::PutI32(b + 36, RateOf(q.last, q.previous));
        LE::PutI32(b + 40, q.seq);
        LE::PutI32(b + 44, 1);
        return p;
    }

    if (market == 4) { // futures: five 24-byte order-book rows, then the body fields
        Quote& q = Step(code, 5);
        std::vector<uint8_t> p = NewPacket(kFuturesTR, B + 260 + kTrailerSize, code, detail);
        uint8_t* b = p.data() + B;
        for (int i = 0; i < 5; ++i) {
            uint8_t* row = b + 24 * i;
            LE::PutI32(row + 0, q.last + 5 * (i + 1));
            LE::PutI32(row + 4, q.last - 5 * i);
            LE::PutI32(row + 8, 10 + i);
            LE::PutI32(row + 12, 12 + i);
            LE::PutI32(row + 16, 3 + i);
            LE::PutI32(row + 20, 4 + i);
        }
        PutDateTime(b + 120);
        LE::PutI16(b + 128, 1);
        b[130] = static_cast<uint8_t>(UpDownTag(q.last, q.previous));
        PutPrices(b + 140, q);
        LE::PutI32(b + 168, q.last - q.previous);
        LE::PutI32(b + 172, RateOf(q.last, q.previous));
        LE::PutI32(b + 196, q.seq);
        LE::PutI32(b + 216, q.seq);
        return p;
    }

    // Stock: ten 16-byte order-book rows, then the body fields.
    Quote& q = Step(code, 10);
    std::vector<uint8_t> p = NewPacket(kStockTR, B + 260 + kTrailerSize, code, detail);
    uint8_t* b = p.data() + B;
    for (int i = 0; i < 10; ++i) {
        uint8_t* row = b + 16 * i;
        LE::PutI32(row + 0, q.last + 10 * (i + 1));
        LE::PutI32(row + 4, q.last - 10 * i);
        LE::PutI32(row + 8, 100 * (i + 1));
        LE::PutI32(row + 12, 120 * (i + 1));
    }
    PutDateTime(b + 160);
    LE::PutI16(b + 168, 1);
    b[172] = static_cast<uint8_t>(UpDownTag(q.last, q.previous));
    PutPrices(b + 176, q);
    LE::PutI32(b + 196, q.volume / 100);
    LE::PutI32(b + 200, q.last - q.previous);
    LE::PutI32(b + 204, RateOf(q.last, q.previous));
    LE::PutI32(b + 244, q.last);
    LE::PutI32(b + 252, q.seq);
    LE::PutI32(b + 256, 1);
    return p;
}

std::vector<uint8_t> MarketFeed::News()
{
    static const char* const kTitles[] = {
        "도반트릭스 개발 서버 시험 뉴스입니다",
        "코스피 지수 소폭 상승 마감",
        "외국인 순매수 사흘째 이어져",
    };
    const char* title = kTitles[newsCount_++ % 3];
    std::vector<uint8_t> p = NewPacket(kNewsTR, B + 176 + kTrailerSize);
    uint8_t* b = p.data() + B;
    PutDateTime(b);
    PutText(b + 8, 20, std::to_string(100000 + newsCount_));
    LE::PutI16(b + 28, 1);
    LE::PutI16(b + 30, 2);
    PutText(b + 32, 136, CutCp949(ToCp949(title), 135));
    b[172] = 1;
    return p;
}

std::vector<uint8_t> MarketFeed::Control(int16_t number, int16_t site, const std::string& utf8Text)
{
    std::vector<uint8_t> p = NewPacket(kControlTR, B + 16 + 1024 + kTrailerSize);
    uint8_t* b = p.data() + B;
    LE::PutI16(b + 0, 0);
    LE::PutI16(b + 2, 1);
    PutDateTime(b + 4);
    LE::PutI16(b + 12, number);
    LE::PutI16(b + 14, site);
    PutText(b + 16, 1024, CutCp949(ToCp949(utf8Text), 1023));
    return p;
}

std::vector<uint8_t> MarketFeed::MarketState(const std::string& utf8Text)
{
    std::vector<uint8_t> p = NewPacket(kStateTR, B + 12 + 32 + kTrailerSize);
    uint8_t* b = p.data() + B;
    PutDateTime(b + 4);
    PutText(b + 12, 32, CutCp949(ToCp949(utf8Text), 31));
    return p;
}

} // namespace standin
