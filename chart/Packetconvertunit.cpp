/*
 * Folds real-time packets into a list of chart bars whose newest bar is at index 0. FoldPacket
 * reads the packet by PacketKind into a TICK_DATA, brings the list's RealData up to date, then
 * adds a first bar or lets FoldIntoBars choose the rule for the PeriodKind; the returned code
 * tells whether a bar was opened. FOLD_STATE carries sequence numbers, phase and session from
 * packet to packet, so one state belongs to one list. Set it up with InitFoldState, SetFoldSession
 * and SetFoldPeriod before folding, and call SetFoldBook after SetFoldSession, which clears the
 * book. FoldLineValues stores three-value records in place of prices and shares the minute bucket
 * rule.
 */
#include "chart/Packetconvertunit.h"

#include "platform/Endian.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr uint16_t TR_STOCK_TRADE = 11100, TR_STOCK_BOOK = 11101;
constexpr uint16_t TR_FUTURES_TRADE = 11120, TR_FUTURES_BOOK = 11121;
constexpr uint16_t TR_OPTIONS_TRADE = 11130, TR_OPTIONS_BOOK = 11131;
constexpr size_t HEADER_SIZE = 16;

// Bytes each layout reads, so a short packet is refused before any field is read.
constexpr size_t SIZE_A_TRADE = 276, SIZE_A_BOOK = 228, SIZE_B = 68;
// Each size is the end of the last field read: the futures mark is one byte at 256, and the
// options mark lies four bytes later. Reading a further field means raising the size.
constexpr size_t SIZE_C_FUTURES = 257, SIZE_C_OPTIONS = 261;

// FoldPacket treats Failed and Ignored alike: the bars stay as they were.
enum class TParse { Ok, Failed, Ignored };

// A view without bounds checks; the parsers compare the length with the layout's size before
// reading through it.
struct TPacket {
    const uint8_t* p;
    int32_t I32(size_t at) const { return LE::GetI32(p + at); }
    int16_t I16(size_t at) const { return LE::GetI16(p + at); }
    int8_t I8(size_t at) const { return static_cast<int8_t>(p[at]); }
    char Ch(size_t at) const { return static_cast<char>(p[at]); }
    // Prices in hundredths: 12345 becomes 123.45.
    double Cents(size_t at) const { return I32(at) * 0.01; }
};

bool IsMarketKind(int kind) { return kind == PACKET_MARKET_A || kind == PACKET_MARKET_B; }

// The result is used as a divisor, so a size of zero or less counts as 1.
int Size(const FOLD_STATE& s) { return std::max(1, s.PeriodSize); }

// Remainder that stays in 0..n-1, so a bucket never starts after its trade.
int FloorMod(int a, int n) { return ((a % n) + n) % n; }

// Price and quantity alternate, with side A in slots 0..19 and side B in 20..39: level 3 fills 6,
// 7, 26 and 27. The buffer needs room for 40 doubles.
void PutBook(double* book, int level, double priceA, double priceB, double qtyA, double qtyB)
{
    book[2 * level] = priceA;
    book[2 * level + 1] = qtyA;
    book[2 * (10 + level)] = priceB;
    book[2 * (10 + level) + 1] = qtyB;
}

// The time of a trade whose sequence number did not advance is the newest bar's.
int TradeTime(const FOLD_STATE& s, const TZQList& list, int packetTime)
{
    if (s.PrevSeqNum == s.SeqNum && list.GetCount() > 0)
        return list.DayAt(0).time;
    return packetTime;
}

TParse ParseMarket(FOLD_STATE& s, const TZQList& list, TPacket in, size_t length, TICK_DATA& t,
                   REALDATA& rec)
{
    uint16_t tr = LE::Get16(in.p);
    if (tr == TR_STOCK_TRADE) {
        if (length < SIZE_A_TRADE)
            return TParse::Failed;
        // StepSequence stands first so that it moves the state for week and month too. Those
        // periods accept a repeat, because they fold by running total and not by adding the
        // trade's volume.
        if (!StepSequence(s, in.I32(268), in.I32(12)) && s.PeriodKind != PERIOD_WEEK &&
            s.PeriodKind != PERIOD_MONTH)
            return TParse::Failed;
        rec.bookMark1 = in.I8(186);
        rec.bookMark2 = in.I8(187);
        int phase = in.I16(184);
        s.PhaseCode = phase;
        t.Code = in.I32(8);
        t.Date = in.I32(176);
        // In phase 20 there is a single price, which fills all four fields, and the packet's own
        // time is used.
        if (phase == 20) {
            t.Open = t.High = t.Low = t.Close = in.I32(224);
            t.Time = in.I32(180);
        } else {
            t.Open = in.I32(196);
            t.High = in.I32(200);
            t.Low = in.I32(204);
            t.Close = in.I32(192);
            t.Time = TradeTime(s, list, in.I32(180));
        }
        t.Volume = in.I32(272);
        t.CumVolume = in.I32(208);
        t.Change = in.I32(216);
        t.ChangeRate = in.Cents(220);
        t.ChangeSign = in.Ch(188);
        t.Extra1 = in.I32(240);
        t.Extra2 = in.I32(244);
        s.LastPacketTime = in.I32(180);
    } else if (tr == TR_STOCK_BOOK) {
        // A book packet brings no high, low or close of its own; outside phase 20 they are taken
        // from the newest bar, so an empty list is refused. The sequence numbers are not stepped.
        if (length < SIZE_A_BOOK || list.GetCount() == 0)
            return TParse::Failed;
        const DAYDATA& newest = list.DayAt(0);
        int phase = in.I16(180);
        s.PhaseCode = phase;
        t.Code = in.I32(8);
        t.Date = newest.date;
        t.Time = in.I32(176);
        t.CumVolume = in.I32(224);
        if (phase == 20) {
            t.Open = t.High = t.Low = t.Close = in.I32(192);
        } else {
            t.High = newest.high;
            t.Low = newest.low;
            t.Close = newest.close;
        }
        t.Change = in.I32(184);
        t.ChangeRate = in.Cents(188);
        t.ChangeSign = in.Ch(182);
        s.LastPacketTime = in.I32(176);
    } else {
        return TParse::Ignored;
    }
    // Ten levels of 16 bytes follow the header, the last starting at 160. Without a buffer they
    // are skipped.
    if (s.OrderBook)
        for (int i = 0; i < 10; ++i) {
            size_t at = HEADER_SIZE + 16 * i;
            PutBook(s.OrderBook, i, in.I32(at), in.I32(at + 4), in.I32(at + 8), in.I32(at + 12));
        }
    return TParse::Ok;
}

// Sets SeqNum directly and leaves PrevSeqNum alone, so repeats are not refused here; PrevSeqNum
// catches up when FoldTickBar opens a bar.
TParse ParseStock(FOLD_STATE& s, TPacket in, size_t length, TICK_DATA& t)
{
    if (length < SIZE_B)
        return TParse::Failed;
    t.Code = in.I32(8);
    t.Date = in.I32(16);
    t.Time = in.I32(20);
    s.PhaseCode = in.I16(24);
    t.ChangeSign = in.Ch(26);
    t.Close = in.Cents(28);
    t.Open = in.Cents(32);
    t.High = in.Cents(36);
    t.Low = in.Cents(40);
    t.CumVolume = in.I32(44);
    t.Change = in.Cents(52);
    t.ChangeRate = in.Cents(56);
    t.Volume = in.I32(60);
    s.SeqNum = in.I32(64);
    s.LastPacketTime = t.Time;
    return TParse::Ok;
}

TParse ParseDerivative(FOLD_STATE& s, const TZQList& list, TPacket in, size_t length,
                       TICK_DATA& t, REALDATA& rec)
{
    bool options = s.PacketKind == PACKET_OPTIONS;
    uint16_t tr = LE::Get16(in.p);
    if (tr == TR_FUTURES_BOOK || tr == TR_OPTIONS_BOOK)
        return TParse::Failed;
    if (tr != (options ? TR_OPTIONS_TRADE : TR_FUTURES_TRADE))
        return TParse::Ignored;
    if (length < (options ? SIZE_C_OPTIONS : SIZE_C_FUTURES))
        return TParse::Failed;
    // The option layout has its tail four bytes further on.
    size_t shift = options ? 4 : 0;
    // A repeat is refused before the trade, the real-time record or the book is written, but the
    // sequence state has already moved.
    if (!StepSequence(s, in.I32(232 + shift), in.I32(12)))
        return TParse::Failed;
    int phase = in.I16(144);
    int packetTime = in.I32(140);
    t.Code = in.I32(8);
    t.Date = in.I32(136);
    t.Time = TradeTime(s, list, packetTime);
    t.ChangeSign = in.Ch(146);
    t.Close = in.Cents(156);
    t.Open = in.Cents(160);
    t.High = in.Cents(164);
    t.Low = in.Cents(168);
    t.CumVolume = in.I32(172);
    t.Change = in.Cents(184);
    t.ChangeRate = in.Cents(188);
    t.Extra1 = in.I32(192);
    t.Extra2 = in.I32(196);
    t.Volume = in.I32(240 + shift);
    // Five levels stand 24 bytes apart, of which the first 16 are read.
    if (s.OrderBook)
        for (int i = 0; i < 5; ++i) {
            size_t at = HEADER_SIZE + 24 * i;
            PutBook(s.OrderBook, i, in.Cents(at), in.Cents(at + 4), in.I32(at + 8), in.I32(at + 12));
        }
    // flagMark is 1 with fresh prices for a 'Y' in phase 30, -1 for a 'Y' in another phase, where
    // the old prices stay, and 0 without it.
    if (in.Ch(256 + shift) == 'Y') {
        if (phase == 30) {
            rec.flagPrice1 = in.Cents(248 + shift);
            rec.flagPrice2 = in.Cents(252 + shift);
            rec.flagMark = 1;
        } else {
            rec.flagMark = -1;
        }
    } else {
        rec.flagMark = 0;
    }
    s.PhaseCode = phase;
    s.LastPacketTime = packetTime;
    return TParse::Ok;
}

TParse ParsePacket(FOLD_STATE& s, const TZQList& list, const uint8_t* packet, size_t length,
                   TICK_DATA& t, REALDATA& rec)
{
    // The header length also covers the code at offset 0, which FoldPacket reads again after a
    // successful parse.
    if (!packet || length < HEADER_SIZE)
        return TParse::Failed;
    TPacket in{packet};
    switch (s.PacketKind) {
    case PACKET_MARKET_A:
    case PACKET_MARKET_B:
        return ParseMarket(s, list, in, length, t, rec);
    case PACKET_STOCK:
        return ParseStock(s, in, length, t);
    case PACKET_FUTURES:
    case PACKET_OPTIONS:
        return ParseDerivative(s, list, in, length, t, rec);
    default:
        return TParse::Ignored;
    }
}

DAYDATA NewBar(int date, int time, double open, double high, double low, double close, double volume)
{
    DAYDATA d;
    d.date = date;
    d.time = time;
    d.open = open;
    d.high = high;
    d.low = low;
    d.close = close;
    d.volume = volume;
    return d;
}

DAYDATA FlatBar(int date, int time, double price, double volume)
{
    return NewBar(date, time, price, price, price, price, volume);
}

void Follow(DAYDATA& b, double price)
{
    b.high = std::max(b.high, price);
    b.low = std::min(b.low, price);
    b.close = price;
}

void MakeFlat(DAYDATA& b, double price) { b.open = b.high = b.low = b.close = price; }

// A bar that spans earlier days: its volume is theirs plus today's running total.
void FoldLongBar(DAYDATA& b, const TICK_DATA& t)
{
    b.close = t.Close;
    b.high = std::max(b.high, t.High);
    b.low = std::min(b.low, t.Low);
    // Assigned, not added, so a repeated packet changes nothing: with 5000 carried, running totals
    // of 300 and then 450 give 5300 and 5450.
    b.volume = b.carried + t.CumVolume;
}

// Splits the digits and lets the calendar judge: 20240230 becomes 30 February and fails. out is
// written even then, so use it only after true.
bool CalendarDate(int yyyymmdd, std::chrono::year_month_day& out)
{
    using namespace std::chrono;
    out = year_month_day{year{yyyymmdd / 10000}, month{unsigned((yyyymmdd / 100) % 100)},
                         day{unsigned(yyyymmdd % 100)}};
    return yyyymmdd > 0 && out.ok();
}

unsigned IsoWeek(const std::chrono::year_month_day& d)
{
    using namespace std::chrono;
    sys_days date{d};
    // The week belongs to the year of its Thursday.
    weekday wd{date};
    int isoDay = wd.iso_encoding();  // Monday 1 .. Sunday 7
    // Monday 30 December 2024 has its Thursday on 2 January 2025, one day after the first of that
    // year, and so falls in week 1.
    sys_days thursday = date + days{4 - isoDay};
    year_month_day ty{thursday};
    sys_days firstOfYear{ty.year() / January / 1};
    return unsigned((thursday - firstOfYear).count() / 7 + 1);
}

// Returns 0 to stay in the newest bar, 1 for the session's first bucket, 2 for a new bucket and 3
// for a new day. With size 5 and start 09:00, 09:03 gives 1; 09:07 after a bar at 09:00 gives 2;
// 09:09 after a bar at 09:05 gives 0.
template <class Units>
int BucketTest(const FOLD_STATE& s, const DAYDATA& b, int time, int date, bool lateFolds, Units units)
{
    // Tested ahead of the phase, so a later date opens a bar in every phase.
    if (b.date < date)
        return 3;
    if (s.PhaseCode != 30 && s.PhaseCode != 3)
        return 0;
    if (time < s.SessionStart)
        return 0;
    if (time > s.SessionEnd && !(lateFolds && s.PhaseCode == 30))
        return 0;
    if (b.date < s.Today)
        return 3;
    int n = Size(s);
    int t = units(time);
    int start = units(s.SessionStart);
    // Time 0 marks a bar that has no bucket time yet; it counts as standing at the session start.
    int last = b.time == 0 ? start : units(b.time);
    if (start <= t && t < start + n)
        return 1;
    if ((t - start) % n == 0 && t != last)
        return 2;
    if (last + n < t)
        return 2;
    return 0;
}

// Minute and second bars: the bucket test decides between a new bar and the newest.
uint8_t FoldTimeBar(FOLD_STATE& s, TZQList& list, const TICK_DATA& t, uint8_t result, bool minutes)
{
    // FoldPacket drops such trades earlier except for the first packet, which ends here.
    if (s.PhaseCode == 30 && t.Volume == 0)
        return FOLD_NO_VOLUME;
    DAYDATA& b = list.DayAt(0);
    int r = minutes ? MinuteBucket(s, b, t.Time, t.Date) : SecondBucket(s, b, t.Time, t.Date);
    double price = t.Close;
    if (r == 2 || r == 3) {
        // The bar goes in with time 0 and gets its bucket time further down.
        list.Insert(0, FlatBar(t.Date, 0, price, t.Volume));
        result = FOLD_NEW_BAR;
    } else if (r == 1) {
        // Nothing in the session precedes the first bucket, so the packet's own open, high and low
        // replace the bar's.
        b.open = t.Open;
        b.high = t.High;
        b.low = t.Low;
        b.close = price;
        b.volume += t.Volume;
    } else if (s.PhaseCode == 20) {
        MakeFlat(b, price);
    } else {
        Follow(b, price);
        if (b.carried != t.CumVolume)
            b.volume += t.Volume;
    }
    // After an insert index 0 is another bar than b, so the newest one is fetched again.
    DAYDATA& newest = list.DayAt(0);
    int n = Size(s);
    if (s.PhaseCode == 30 || s.PhaseCode == 3) {
        if (minutes) {
            int m = HhmmssToMinutes(t.Time);
            // Steps back to the start of the bucket: with size 5 and start 09:00, 09:07 is 547
            // minutes, 2 past a boundary, and becomes 90500.
            m -= FloorMod(m - HhmmssToMinutes(s.SessionStart), n);
            newest.time = MinutesToHhmm(m) * 100;
        } else {
            int sec = HhmmssToSeconds(t.Time);
            sec -= FloorMod(sec - HhmmssToSeconds(s.SessionStart), n);
            newest.time = SecondsToHhmmss(sec);
        }
    } else if (s.PhaseCode == 20 && minutes) {
        newest.time = s.SessionStart;
    }
    return result;
}

uint8_t FoldTickBar(FOLD_STATE& s, TZQList& list, const TICK_DATA& t, uint8_t result)
{
    if (s.PhaseCode == 30 && t.Volume == 0)
        return FOLD_NO_VOLUME;
    int phase = s.PhaseCode;
    double price = t.Close;
    DAYDATA& b = list.DayAt(0);
    bool derivative = s.PacketKind == PACKET_FUTURES || s.PacketKind == PACKET_OPTIONS;
    // Futures and options leave their tick bars untouched in phases 20 and 50.
    if (derivative && (phase == 20 || phase == 50))
        return FOLD_UPDATED;
    bool dayBreak = derivative ? (b.date != t.Date && s.SeqNum > 0)
                               : ((IsMarketKind(s.PacketKind) || phase == 20) && b.date != t.Date);
    if (dayBreak) {
        // The first trade of a new day opens its own bar; folding it again below would
        // count its volume twice.
        list.Insert(0, FlatBar(t.Date, t.Time, price, t.Volume));
        // Marks the number as used. Stock packets do not step PrevSeqNum, so without this the same
        // number could open another bar.
        s.PrevSeqNum = s.SeqNum;
        return FOLD_NEW_BAR;
    }
    int n = Size(s);
    // Decides which numbers open a bar: with size 10 options open at 10, 20 and 30, the other
    // kinds at 1, 11 and 21.
    int k = s.PacketKind == PACKET_OPTIONS ? 0 : 1;
    // The sequence number comes from the packet: counted in 64 bits, the lowest one cannot
    // overflow the step back.
    if (s.PrevSeqNum != s.SeqNum && (int64_t(s.SeqNum) - k) % n == 0) {
        // With one-trade bars the first trade takes over the bar already there instead of opening
        // a second one.
        if (s.SeqNum == 1 && n == 1) {
            MakeFlat(b, price);
            return result;
        }
        list.Insert(0, FlatBar(t.Date, t.Time, price, t.Volume));
        s.PrevSeqNum = s.SeqNum;
        return FOLD_NEW_BAR;
    }
    // A phase 20 price flattens the bar and adds no volume; a trade stretches it and does.
    if (phase == 20) {
        MakeFlat(b, price);
    } else {
        Follow(b, price);
        b.volume += t.Volume;
        b.time = t.Time;
    }
    return result;
}

// Needs at least one bar in the list, which FoldPacket ensures by adding the first itself.
uint8_t FoldIntoBars(FOLD_STATE& s, TZQList& list, REALDATA& rec, const TICK_DATA& t, uint8_t result)
{
    DAYDATA& b = list.DayAt(0);
    double price = t.Close;
    int n = Size(s);
    switch (s.PeriodKind) {
    case PERIOD_DAY:
        if (n == 1) {
            if (b.date != t.Date) {
                list.Insert(0, NewBar(t.Date, 0, t.Open, t.High, t.Low, t.Close, t.CumVolume));
                return FOLD_NEW_BAR;
            }
            // The packet's values are totals for the day and replace the bar's, so repeats are
            // harmless.
            b.open = t.Open;
            b.high = t.High;
            b.low = t.Low;
            b.close = t.Close;
            b.volume = t.CumVolume;
            return result;
        }
        // With size 3 a counter of 6 opens a bar and becomes 7, so the packets that follow fold
        // into it until the counter reaches a multiple of 3 again.
        if (rec.seqCounter % n == 0) {
            list.Insert(0, NewBar(t.Date, 0, t.Open, t.High, t.Low, t.Close, t.CumVolume));
            ++rec.seqCounter;
            return FOLD_NEW_BAR;
        }
        FoldLongBar(b, t);
        return result;
    case PERIOD_WEEK:
    case PERIOD_MONTH: {
        std::chrono::year_month_day barDay, tradeDay;
        // A bar or trade without a valid calendar date has no week or month to compare, so the
        // bars stay unchanged.
        if (!CalendarDate(b.date, barDay) || !CalendarDate(t.Date, tradeDay))
            return result;
        bool week = s.PeriodKind == PERIOD_WEEK;
        bool differ = week ? IsoWeek(barDay) != IsoWeek(tradeDay) : barDay.month() != tradeDay.month();
        if (differ) {
            list.Insert(0, NewBar(t.Date, 0, t.Open, t.High, t.Low, t.Close,
                                  week ? double(t.CumVolume) : t.Volume));
            return FOLD_NEW_BAR;
        }
        FoldLongBar(b, t);
        return result;
    }
    case PERIOD_MINUTE:
        return FoldTimeBar(s, list, t, result, true);
    case PERIOD_SECOND:
        return FoldTimeBar(s, list, t, result, false);
    case PERIOD_TICK:
        return FoldTickBar(s, list, t, result);
    default:
        // Count-based bars: every N folds start a new one.
        if (list.GetCount() % n == 0) {
            DAYDATA d = n == 1 ? FlatBar(b.date, t.Time, price, t.Volume)
                               : NewBar(b.date, t.Time, b.close, std::max(b.high, price),
                                        std::min(b.low, price), price, t.Volume);
            // d is built before the insert because it reads the bar that is still the newest.
            list.Insert(0, d);
            return FOLD_NEW_BAR;
        }
        Follow(b, price);
        b.volume += t.Volume;
        return result;
    }
}

} // namespace

// The -1 differs from any sequence number of 0 or more, so such a first packet does not look like
// a repeat.
void InitFoldState(FOLD_STATE& State)
{
    State.PrevSeqNum = -1;
    State.SeqNum = -1;
    State.PrevRepeatMark = 0;
    State.RepeatMark = 0;
}

// The session times are hhmmss and Today is yyyymmdd, the forms in which packet times and dates
// are compared with them.
void SetFoldSession(FOLD_STATE& State, int SessionStart, int SessionEnd, int Today, int PacketKind)
{
    State.SessionStart = SessionStart;
    State.SessionEnd = SessionEnd;
    State.Today = Today;
    State.PacketKind = PacketKind;
    State.OrderBook = nullptr;
}

void SetFoldPeriod(FOLD_STATE& State, int PeriodKind, int PeriodSize)
{
    State.PeriodKind = PeriodKind;
    State.PeriodSize = PeriodSize;
}

// Only the pointer is kept and later packets write through it, so the buffer must outlive its use;
// null turns the book off.
void SetFoldBook(FOLD_STATE& State, double* Buffer) { State.OrderBook = Buffer; }

// Moves the state even when it returns false. After InitFoldState, number 5 with mark 1 is
// accepted; the same number with mark 1 again is a repeat and refused, while mark 0 lets it pass.
bool StepSequence(FOLD_STATE& State, int NewNumber, int Mark)
{
    State.PrevSeqNum = State.SeqNum;
    State.SeqNum = NewNumber;
    // A previous mark of 1 is held until a higher number arrives, so a mark of 0 in between does
    // not make a later repeat acceptable.
    if (State.PrevSeqNum < NewNumber || State.PrevRepeatMark != 1)
        State.PrevRepeatMark = State.RepeatMark;
    State.RepeatMark = Mark;
    return !(State.PrevSeqNum == NewNumber && State.RepeatMark == 1 && State.PrevRepeatMark == 1);
}

// Passing true lets phase 30 trades after SessionEnd still reach the bucket rule; second bars pass
// false and keep them in the newest bar.
int MinuteBucket(const FOLD_STATE& State, const DAYDATA& Bar, int Time, int Date)
{
    return BucketTest(State, Bar, Time, Date, true, HhmmssToMinutes);
}

int SecondBucket(const FOLD_STATE& State, const DAYDATA& Bar, int Time, int Date)
{
    return BucketTest(State, Bar, Time, Date, false, HhmmssToSeconds);
}

uint8_t FoldPacket(FOLD_STATE& State, TZQList* List, const uint8_t* Packet, size_t Length)
{
    // A list that holds something other than day data is refused, while an empty one may be of any
    // kind. The state is not touched yet.
    if (!List || !List->RealData || (List->GetCount() > 0 && List->Kind() != TZQList::ikDayData))
        return FOLD_UPDATED;
    REALDATA& rec = *List->RealData;
    TICK_DATA t;
    // A packet of a kind or code that carries no trade leaves everything as it was,
    // rather than folding a zero price into the bars.
    if (ParsePacket(State, *List, Packet, Length, t, rec) != TParse::Ok)
        return FOLD_UPDATED;

    // Set ahead of the phase tests, so a packet that goes no further still updates the running
    // volume and the day's open.
    rec.cumVolume = t.CumVolume;
    if (t.Open != 0)
        rec.dayOpen = t.Open;
    bool first = rec.firstPacket != 0;

    int phase = State.PhaseCode;
    uint16_t tr = LE::Get16(Packet);
    // Packets that must not reach the bars: phase 10, phase 0 and phase 30 without volume unless
    // it is the first packet, stock books from phase 40, and from phase 50 everything for minute
    // and second bars.
    if ((phase == 0 && !first) || (phase >= 40 && tr == TR_STOCK_BOOK) ||
        (phase >= 50 && (State.PeriodKind == PERIOD_MINUTE || State.PeriodKind == PERIOD_SECOND)) ||
        (phase == 30 && t.Volume == 0 && !first) || phase == 10)
        return FOLD_UPDATED;
    if (phase == 40 && State.PacketKind == PACKET_STOCK)
        return FOLD_CLOSING_QUOTE;

    // Expected prices before the open carry no change of their own.
    if (phase == 20 && rec.prevClose != 0) {
        // The change is measured from prevClose: 10300 against 10000 gives 300, 3 percent and sign
        // '2'. The test for 0 above protects the division.
        t.Change = t.Close - rec.prevClose;
        t.ChangeRate = t.Change / rec.prevClose * 100;
        t.ChangeSign = t.Change > 0 ? '2' : t.Change < 0 ? '5' : '3';
    }
    uint8_t result = FOLD_UPDATED;
    // Must compare before lastPrice is overwritten below. The result is what the folding returns
    // when it opens no bar.
    if (!first && rec.lastPrice == t.Close)
        result = FOLD_SAME_PRICE;

    rec.lastPrice = t.Close;
    rec.change = t.Change;
    rec.changeRate = t.ChangeRate;
    rec.changeSign = t.ChangeSign;
    rec.cumVolume = t.CumVolume;
    rec.extra1 = t.Extra1;
    rec.extra2 = t.Extra2;
    // Cleared only once a packet has passed the phase tests, so the exemptions last until then.
    rec.firstPacket = 0;

    // The folding rules read the bar at index 0, so an empty list gets its first bar here. Its
    // time of 0 reads as the session start in the bucket test.
    if (List->GetCount() == 0) {
        bool long_ = State.PeriodKind == PERIOD_WEEK || State.PeriodKind == PERIOD_MONTH;
        DAYDATA d = long_ ? NewBar(t.Date, 0, t.Open, t.High, t.Low, t.Close, t.CumVolume)
                          : FlatBar(t.Date, 0, t.Close, t.Volume);
        List->Add(d);
        return FOLD_NEW_BAR;
    }
    return FoldIntoBars(State, *List, rec, t, result);
}

uint8_t FoldLineValues(FOLD_STATE& State, TZQList* List, int Date, int Time, double A, double B,
                       double C, int Phase)
{
    // Stored first because MinuteBucket reads the phase from the state, not from the argument. The
    // sequence numbers and RealData play no part here.
    State.PhaseCode = Phase;
    if (!List || (List->GetCount() > 0 && List->Kind() != TZQList::ikDayData))
        return FOLD_UPDATED;
    auto record = [&](int date, int time) {
        DAYDATA d;
        d.date = date;
        d.time = time;
        d.value1 = A;
        d.value2 = B;
        d.value3 = C;
        return d;
    };
    auto overwrite = [&](DAYDATA& d) {
        d.value1 = A;
        d.value2 = B;
        d.value3 = C;
    };
    // Phase -1 forces a new record whatever the period; an empty list needs one in any case.
    if (Phase == -1 || List->GetCount() == 0) {
        List->Insert(0, record(Date, 0));
        return FOLD_NEW_BAR;
    }
    DAYDATA& newest = List->DayAt(0);
    switch (State.PeriodKind) {
    case PERIOD_MINUTE: {
        uint8_t result = FOLD_UPDATED;
        int r = MinuteBucket(State, newest, Time, Date);
        if (r == 2 || r == 3) {
            List->Insert(0, record(Date, 0));
            result = FOLD_NEW_BAR;
        } else {
            // Results 0 and 1 are treated alike, as the values replace the old ones and nothing is
            // added up.
            overwrite(newest);
        }
        if (Phase == 30 || Phase == 3) {
            int m = HhmmssToMinutes(Time);
            m -= FloorMod(m - HhmmssToMinutes(State.SessionStart), Size(State));
            List->DayAt(0).time = MinutesToHhmm(m) * 100;
        }
        return result;
    }
    case PERIOD_DAY:
        overwrite(newest);
        return FOLD_UPDATED;
    case PERIOD_TICK: {
        // Each call adds a record that takes over the newest one's date and time, read before the
        // insert; the Date and Time arguments go unused for this period.
        DAYDATA d = record(newest.date, newest.time);
        List->Insert(0, d);
        return FOLD_NEW_BAR;
    }
    // Week, month, second and other periods keep their records as they are once the list has one.
    default:
        return FOLD_UPDATED;
    }
}
