#pragma once
// What a chart screen asks of the servers, as the demo and the tests speak it directly
// on the query and real-time links: the chart query (TR 12000) and its reply's bars,
// and the registration of a symbol for the real-time feed (TR 11000).
#include "chart/Packetconvertunit.h"
#include "core/Zqcommon/Packet.h"
#include "outside/ZQBaseLib/Zqbaselib.h"
#include "platform/Endian.h"

#include <cstdint>
#include <vector>

namespace chartfeed {

// Bar terms of the chart query.
enum : int { TermDay = 0, TermMinute = 1, TermSecond = 2, TermTick = 3 };

inline int PeriodKindOf(int term)
{
    switch (term) {
    case TermMinute: return PERIOD_MINUTE;
    case TermSecond: return PERIOD_SECOND;
    case TermTick: return PERIOD_TICK;
    default: return PERIOD_DAY;
    }
}

// Count bars of a symbol up to endDate (0: the server's trade date), routed back by key.
inline std::vector<uint8_t> ChartRequest(int32_t key, int32_t code, int count, int term, int unit,
                                         int32_t endDate = 0)
{
    std::vector<uint8_t> p(44, 0);
    ZQCommon::PutTRFrame(p.data(), p.size(), 12000, key);
    LE::PutI32(p.data() + 16, code);
    LE::PutI32(p.data() + 20, count);
    LE::PutI32(p.data() + 28, endDate);
    LE::PutI16(p.data() + 32, int16_t(unit));
    LE::PutI16(p.data() + 34, int16_t(term));
    p[36] = '1';
    return p;
}

// The bars of a chart reply (TR 12001), oldest first on the wire, appended newest first;
// false for another reply or one whose rows do not fit its bytes.
inline bool ReadChartReply(const uint8_t* b, int n, TZQList& bars)
{
    if (n < 47 || LE::Get16(b) != 12001)
        return false;
    int count = LE::GetI32(b + 36);
    int header = LE::Get16(b + 2);
    if (count < 0 || header < 16 || n - header - 20 < 0)
        return false;
    if (count == 0)
        return true;
    int rowSize = (n - header - 20) / count;
    // Rows lie rowSize apart; each holds at least the 40 bytes read here.
    if (rowSize < 40 || 44 + int64_t(count - 1) * rowSize + 40 > n - 3)
        return false;
    int term = LE::GetI16(b + 22);
    bars.Reserve(bars.GetCount() + count);
    for (int i = count; i-- > 0;) {
        const uint8_t* r = b + 44 + size_t(i) * size_t(rowSize);
        DAYDATA d;
        d.date = LE::GetI32(r + 4);
        d.time = LE::GetI32(r + 8);
        d.close = LE::GetI32(r + 12);
        d.open = LE::GetI32(r + 16);
        d.high = LE::GetI32(r + 20);
        d.low = LE::GetI32(r + 24);
        // Intraday rows carry the day's running volume; the bar's own is the tick volume.
        d.volume = term == TermDay ? LE::GetI32(r + 28) : LE::GetI32(r + 36);
        bars.Add(d);
    }
    return true;
}

// Registers (or withdraws) a symbol for the real-time feed; goes to the user daemon.
inline std::vector<uint8_t> Registration(int32_t code, int32_t detail, bool add)
{
    std::vector<uint8_t> p(32, 0);
    ZQCommon::PutTRFrame(p.data(), p.size(), 11000);
    LE::PutI32(p.data() + 16, 1);
    LE::PutI32(p.data() + 20, code);
    LE::PutI32(p.data() + 24, detail);
    p[28] = add ? 1 : 2;
    return p;
}

} // namespace chartfeed
