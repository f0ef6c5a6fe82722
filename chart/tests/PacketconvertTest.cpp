/*
 * Raw packets are built byte by byte, folded into a list of chart bars by FoldPacket, and checked
 * through the result code, the newest bar and the real-time record. The builders turn one TTrade
 * into each feed's layout, and the fixture's Feed hands the bytes over with their exact size. A
 * FOLD_STATE carries session, period and sequence numbers from one packet to the next, so
 * InitFoldState comes first, then the session and period, then the packets. The packet kind given
 * to the session selects the layout and has to match the builder used. Line values take a separate
 * path through FoldLineValues, with the same state and list.
 */
#include "chart/Packetconvertunit.h"

#include "platform/Endian.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Tests use TODAY - 1 and TODAY + 1 as plain integers, which gives real dates only while the day
// is neither the first nor the last of its month.
constexpr int TODAY = 20240105;

// A packet of exactly its layout's size, so that reading past the end shows under ASan.
struct TPacketBytes {
    // Zero-filled, so a field that a builder leaves out reads as 0. The setters do not check
    // offsets: at plus the field's width must stay within the size given.
    std::vector<uint8_t> b;
    explicit TPacketBytes(size_t size, uint16_t tr = 0) : b(size, 0) { LE::Put16(b.data(), tr); }
    TPacketBytes& I32(size_t at, int32_t v) { LE::PutI32(b.data() + at, v); return *this; }
    TPacketBytes& I16(size_t at, int16_t v) { LE::PutI16(b.data() + at, v); return *this; }
    TPacketBytes& Ch(size_t at, char v) { b[at] = static_cast<uint8_t>(v); return *this; }
};

// Prices are in whole units and each builder applies its feed's scale. The last price differs from
// the day's open, high and low, so a bar started from the trade (open 10000) can be told from one
// started from the day's values (open 9900).
struct TTrade {
    int date = TODAY, time = 93000, phase = 30;
    int price = 10000, open = 9900, high = 10100, low = 9800;
    int volume = 10, cum = 1000, seq = 1, mark = 0;
};

// Layout of the stock exchange feed: prices in hundredths.
TPacketBytes Stock(const TTrade& t)
{
    // The sequence number at 64 fills the last four of the 68 bytes. A price of 10000 is stored as
    // 1000000 and must come back as 10000; the 152 at offset 56 must come back as a change rate of
    // 1.52.
    TPacketBytes p(68, 11110);
    p.I32(8, 5930).I32(16, t.date).I32(20, t.time).I16(24, int16_t(t.phase)).Ch(26, '2');
    p.I32(28, t.price * 100).I32(32, t.open * 100).I32(36, t.high * 100).I32(40, t.low * 100);
    p.I32(44, t.cum).I32(52, 150 * 100).I32(56, 152).I32(60, t.volume).I32(64, t.seq);
    return p;
}

// Market trade with ten book levels.
TPacketBytes MarketTrade(const TTrade& t)
{
    // Unlike the stock layout, prices are stored unscaled here, while the rate is still in
    // hundredths: -49 is read as -0.49.
    TPacketBytes p(276, 11100);
    p.I32(8, 5930).I32(12, t.mark);
    // Each level takes 16 bytes: price A, price B, quantity A, quantity B. Level 10 starts at 160
    // and ends at 176, where the date begins.
    for (int i = 0; i < 10; ++i)
        p.I32(16 + 16 * i, 10000 + i).I32(20 + 16 * i, 9990 - i).I32(24 + 16 * i, 100 + i).I32(28 + 16 * i, 200 + i);
    p.I32(176, t.date).I32(180, t.time).I16(184, int16_t(t.phase)).Ch(186, char(-3)).Ch(187, 7).Ch(188, '5');
    p.I32(192, t.price).I32(196, t.open).I32(200, t.high).I32(204, t.low).I32(208, t.cum);
    p.I32(216, -50).I32(220, -49).I32(224, 10050).I32(240, 11).I32(244, 22);
    p.I32(268, t.seq).I32(272, t.volume);
    return p;
}

TPacketBytes MarketBook(int time, int phase)
{
    // This layout has no date, sequence number or trade volume. The tests read back 70 as the
    // change, 10070 as the price and 4321 as the running volume.
    TPacketBytes p(228, 11101);
    p.I32(8, 5930).I32(176, time).I16(180, int16_t(phase)).Ch(182, '2');
    p.I32(184, 70).I32(188, 71).I32(192, 10070).I32(224, 4321);
    return p;
}

// Futures (kind 32) or options (kind 64) trade with five book levels.
TPacketBytes Derivative(const TTrade& t, bool options, char flag = 'N', uint16_t tr = 0)
{
    // The options layout is four bytes longer, and only the fields from offset 232 on move by that
    // amount; everything before has the same place in both.
    size_t shift = options ? 4 : 0;
    // A tr of 0 picks the code that belongs to the layout; any other value replaces it, which lets
    // a test send a well-formed body under a foreign code.
    TPacketBytes p(options ? 261 : 257, tr ? tr : options ? 11130 : 11120);
    p.I32(8, 101000).I32(12, t.mark);
    // Levels are 24 bytes apart but only the first 16 bytes are filled. Level 5 (i = 4) holds
    // price A 254, price B 245, quantity A 9 and quantity B 12, with prices times 100.
    for (int i = 0; i < 5; ++i)
        p.I32(16 + 24 * i, (250 + i) * 100).I32(20 + 24 * i, (249 - i) * 100).I32(24 + 24 * i, 5 + i).I32(28 + 24 * i, 8 + i);
    p.I32(136, t.date).I32(140, t.time).I16(144, int16_t(t.phase)).Ch(146, '2');
    p.I32(156, t.price * 100).I32(160, t.open * 100).I32(164, t.high * 100).I32(168, t.low * 100);
    p.I32(172, t.cum).I32(184, 125).I32(188, 50).I32(192, 3).I32(196, 4);
    p.I32(232 + shift, t.seq).I32(240 + shift, t.volume).I32(248 + shift, 25100).I32(252 + shift, 25200);
    // The flag is the last byte of either layout, at 256 of 257 or 260 of 261, so cutting one byte
    // removes it.
    p.Ch(256 + shift, flag);
    return p;
}

// Sets date, time, prices and volume only. A test that depends on carried has to set it on the
// result or on the bar in the list.
DAYDATA Bar(int date, int time, double open, double high, double low, double close, double volume)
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

// Google Test builds a new fixture for each test, but loops inside a test reuse state, rec and
// list and must reset what they depend on.
class Fold : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFoldState(state);
        // The list keeps a pointer to rec, so tests reset the record by assigning REALDATA{} to
        // it, which leaves the pointer valid.
        list.RealData = &rec;
        Session(PACKET_STOCK, PERIOD_MINUTE, 1);
    }
    // Times are HHMMSS, so the defaults run from 9:00:00 to 15:30:00. It does not call
    // InitFoldState; a test that needs fresh sequence numbers does that itself first.
    void Session(int kind, int period, int size, int start = 90000, int end = 153000)
    {
        SetFoldSession(state, start, end, TODAY, kind);
        SetFoldPeriod(state, period, size);
    }
    uint8_t Feed(const TPacketBytes& p) { return FoldPacket(state, &list, p.b.data(), p.b.size()); }
    // Index 0 is the newest bar and higher indexes go back in time. Call it again after each Feed,
    // because a new bar takes over index 0.
    const DAYDATA& Newest() const { return list.DayAt(0); }

    FOLD_STATE state;
    REALDATA rec;
    TZQList list;
};

TEST(FoldTime, ConversionsDropOrCarryTheRightUnits)
{
    // Seconds are dropped, not rounded: 9:37:12 gives 577 minutes. The way back from 575 gives
    // 935, which is HHMM and not HHMMSS.
    EXPECT_EQ(HhmmssToMinutes(93712), 9 * 60 + 37);
    EXPECT_EQ(MinutesToHhmm(9 * 60 + 35), 935);
    EXPECT_EQ(HhmmssToSeconds(93712), 9 * 3600 + 37 * 60 + 12);
    EXPECT_EQ(SecondsToHhmmss(9 * 3600 + 37 * 60 + 12), 93712);
    EXPECT_EQ(SecondsToHhmmss(HhmmssToSeconds(235959)), 235959);
}

// A packet fails only if its number equals the previous one and both it and the previous packet
// carry mark 1.
TEST(FoldSequence, OnlyAPacketRepeatedTwiceWithMarkOneFails)
{
    FOLD_STATE s;
    InitFoldState(s);
    EXPECT_TRUE(StepSequence(s, 5, 0));
    EXPECT_TRUE(StepSequence(s, 5, 1));   // first repeat: previous mark was 0
    EXPECT_FALSE(StepSequence(s, 5, 1));  // repeated again with mark 1
    EXPECT_EQ(s.PrevSeqNum, 5);
    EXPECT_EQ(s.SeqNum, 5);
    EXPECT_TRUE(StepSequence(s, 6, 1));   // advancing always passes
    EXPECT_TRUE(StepSequence(s, 6, 0));
}

// Results read as 0 for staying in the current bar, 1 for the first bucket of the session, 2 for a
// new bucket and 3 for a new day. The size 5 means minutes for one function and seconds for the
// other: from 9:30:00 to 9:33:12 is 3 minutes, so 0, but 192 seconds, so 2.
TEST(FoldBucket, MinuteAndSecondBucketsFollowTheSessionWindow)
{
    FOLD_STATE s;
    InitFoldState(s);
    SetFoldSession(s, 90000, 153000, TODAY, PACKET_STOCK);
    SetFoldPeriod(s, PERIOD_MINUTE, 5);
    DAYDATA bar = Bar(TODAY, 93000, 0, 0, 0, 0, 0);
    struct Case { int phase; int barDate; int barTime; int time; int date; int minute; int second; };
    const Case cases[] = {
        {30, TODAY - 1, 93000, 93100, TODAY, 3, 3},     // newer date
        {20, TODAY, 93000, 93500, TODAY, 0, 0},         // not a trading phase
        {30, TODAY, 93000, 85959, TODAY, 0, 0},         // before the session
        {30, TODAY, 153000, 153500, TODAY, 2, 0},       // after the end: minutes still fold
        {3, TODAY, 153000, 153500, TODAY, 0, 0},
        {30, 20240104, 93000, 93100, 20240104, 3, 3},   // a bar of an earlier trading day
        {30, TODAY, 0, 90312, TODAY, 1, 2},             // first five minutes / past the first 5 s
        {30, TODAY, 0, 90003, TODAY, 1, 1},
        {30, TODAY, 93000, 93500, TODAY, 2, 2},         // bucket boundary
        {30, TODAY, 93500, 93500, TODAY, 0, 0},         // same boundary again
        {30, TODAY, 93000, 93712, TODAY, 2, 2},         // more than N past the bar
        {30, TODAY, 93000, 93312, TODAY, 0, 2},
    };
    for (const Case& c : cases) {
        // The bucket functions take the phase from the state, where a packet would otherwise have
        // put it. Only phase and bar change between cases; the session date stays TODAY, which is
        // why a bar and packet both dated 20240104 still give 3.
        s.PhaseCode = c.phase;
        bar.date = c.barDate;
        bar.time = c.barTime;
        EXPECT_EQ(MinuteBucket(s, bar, c.time, c.date), c.minute) << c.phase << " " << c.time;
        EXPECT_EQ(SecondBucket(s, bar, c.time, c.date), c.second) << c.phase << " " << c.time;
    }
}

// The first minute bar is flat at the trade's 10000 and gets time 0, not 93000. The day's open of
// 9900 goes to the record only.
TEST_F(Fold, EmptyListAppendsOneFlatBarWithTimeZero)
{
    TTrade t;
    EXPECT_EQ(Feed(Stock(t)), FOLD_NEW_BAR);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(Newest().date, TODAY);
    EXPECT_EQ(Newest().time, 0);
    EXPECT_EQ(Newest().open, 10000);
    EXPECT_EQ(Newest().high, 10000);
    EXPECT_EQ(Newest().volume, 10);
    EXPECT_EQ(rec.lastPrice, 10000);
    EXPECT_EQ(rec.cumVolume, 1000);
    EXPECT_EQ(rec.dayOpen, 9900);
    EXPECT_DOUBLE_EQ(rec.change, 150);
    EXPECT_DOUBLE_EQ(rec.changeRate, 1.52);
    EXPECT_EQ(rec.changeSign, '2');

    // A week series starts with the day's values and the running volume.
    TZQList week;
    REALDATA weekRec;
    week.RealData = &weekRec;
    // Changing only the period keeps the session and packet kind set in SetUp, so the same stock
    // packet can be folded into a second list.
    SetFoldPeriod(state, PERIOD_WEEK, 1);
    TPacketBytes p = Stock(t);
    EXPECT_EQ(FoldPacket(state, &week, p.b.data(), p.b.size()), FOLD_NEW_BAR);
    EXPECT_EQ(week.DayAt(0).open, 9900);
    EXPECT_EQ(week.DayAt(0).low, 9800);
    EXPECT_EQ(week.DayAt(0).volume, 1000);
}

TEST_F(Fold, MinuteBarsBucketFromTheSessionStart)
{
    Session(PACKET_STOCK, PERIOD_MINUTE, 5);
    list.Add(Bar(TODAY, 93000, 9950, 10050, 9900, 10000, 100));
    TTrade t;
    // 9:37:12 is more than five minutes past the 9:30 bar, so a bar opens. Its time is the bucket
    // start counted from 9:00: 37 minutes hold seven full buckets, giving 93500.
    t.time = 93712;
    t.price = 10020;
    EXPECT_EQ(Feed(Stock(t)), FOLD_NEW_BAR);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Newest().time, 93500);
    EXPECT_EQ(Newest().open, 10020);
    EXPECT_EQ(Newest().volume, 10);

    // The same price again: 103, and the bar still takes the trade.
    t.time = 93805;
    t.volume = 7;
    t.cum = 1007;
    EXPECT_EQ(Feed(Stock(t)), FOLD_SAME_PRICE);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Newest().close, 10020);
    EXPECT_EQ(Newest().volume, 17);

    // A trade at the mark of an already counted volume adds nothing.
    list.DayAt(0).carried = 1010;
    // The packet's running volume now equals the bar's carried mark, so the 7 traded are not added
    // and volume stays at 17, while close and high still follow the new price.
    t.price = 10030;
    t.cum = 1010;
    EXPECT_EQ(Feed(Stock(t)), FOLD_UPDATED);
    EXPECT_EQ(Newest().high, 10030);
    EXPECT_EQ(Newest().volume, 17);
}

// In the first bucket the day's open, high and low from the packet replace those of the bar, so
// 9950 becomes 9900, 10100 and 9800. Close comes from the trade, and volume adds up: 5 + 10 = 15.
TEST_F(Fold, FirstBucketOfTheSessionTakesTheDaysOpenHighLow)
{
    list.Add(Bar(TODAY, 90000, 9950, 9950, 9950, 9950, 5));
    TTrade t;
    t.time = 90030;
    EXPECT_EQ(Feed(Stock(t)), FOLD_UPDATED);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(Newest().open, 9900);
    EXPECT_EQ(Newest().high, 10100);
    EXPECT_EQ(Newest().low, 9800);
    EXPECT_EQ(Newest().close, 10000);
    EXPECT_EQ(Newest().volume, 15);
    EXPECT_EQ(Newest().time, 90000);
}

// When no bar may open, the trade still goes into the last one and moves its time from 153000 to
// 153500. The time is therefore the same in all three cases and only the count tells them apart.
TEST_F(Fold, AfterTheSessionEndOnlyPhase30MinuteTradesOpenBars)
{
    struct Case { int period; int phase; int count; };
    for (Case c : {Case{PERIOD_MINUTE, 30, 2}, Case{PERIOD_MINUTE, 3, 1}, Case{PERIOD_SECOND, 30, 1}}) {
        list.Clear();
        list.Add(Bar(TODAY, 153000, 10000, 10000, 10000, 10000, 1));
        Session(PACKET_STOCK, c.period, 1);
        TTrade t;
        t.time = 153500;
        t.phase = c.phase;
        Feed(Stock(t));
        EXPECT_EQ(list.GetCount(), c.count) << c.period << "/" << c.phase;
        EXPECT_EQ(Newest().time, 153500) << c.period << "/" << c.phase;
    }
}

// FOLD_UPDATED is also returned for dropped packets, so the result alone does not show that a bar
// changed. A zero volume gives FOLD_NO_VOLUME only once firstPacket is set, and phase 40 on day
// bars has a result of its own.
TEST_F(Fold, EarlyReturnsDropPacketsInTheirOrder)
{
    struct Case { int phase; int volume; char first; int period; uint8_t result; };
    const Case cases[] = {
        {0, 10, 0, PERIOD_MINUTE, FOLD_UPDATED},
        {50, 10, 1, PERIOD_SECOND, FOLD_UPDATED},
        {30, 0, 0, PERIOD_MINUTE, FOLD_UPDATED},
        {30, 0, 1, PERIOD_MINUTE, FOLD_NO_VOLUME},
        {30, 0, 1, PERIOD_TICK, FOLD_NO_VOLUME},
        {10, 10, 1, PERIOD_DAY, FOLD_UPDATED},
        {40, 10, 1, PERIOD_DAY, FOLD_CLOSING_QUOTE},
    };
    for (const Case& c : cases) {
        list.Clear();
        list.Add(Bar(TODAY, 93000, 9950, 10050, 9900, 9990, 100));
        rec.firstPacket = c.first;
        Session(PACKET_STOCK, c.period, 1);
        TTrade t;
        t.phase = c.phase;
        t.volume = c.volume;
        // Far from the bar's 9990, so a packet that got through would show in the close.
        t.price = 11111;
        EXPECT_EQ(Feed(Stock(t)), c.result) << c.phase;
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_EQ(Newest().close, 9990) << c.phase;
        EXPECT_EQ(Newest().volume, 100) << c.phase;
    }
}

// In phase 20 the change is worked out from prevClose, not read from the packet: 9800 - 10000 =
// -200, or -2 percent with sign '5', although the packet says 150, 1.52 and '2'. The bar at the
// session start is flattened to the expected price.
TEST_F(Fold, ExpectedPriceMakesItsOwnChangeAndAFlatBarAtTheSessionStart)
{
    list.Add(Bar(TODAY, 90000, 9950, 10050, 9900, 9990, 100));
    rec.prevClose = 10000;
    TTrade t;
    t.phase = 20;
    t.price = 9800;
    EXPECT_EQ(Feed(Stock(t)), FOLD_UPDATED);
    EXPECT_DOUBLE_EQ(rec.change, -200);
    EXPECT_DOUBLE_EQ(rec.changeRate, -2);
    EXPECT_EQ(rec.changeSign, '5');
    EXPECT_EQ(Newest().open, 9800);
    EXPECT_EQ(Newest().high, 9800);
    EXPECT_EQ(Newest().time, 90000);
}

TEST_F(Fold, DayBarsFollowTheDateOrTheCounter)
{
    Session(PACKET_STOCK, PERIOD_DAY, 1);
    list.Add(Bar(TODAY - 1, 0, 9000, 9100, 8900, 9050, 5000));
    TTrade t;
    EXPECT_EQ(Feed(Stock(t)), FOLD_NEW_BAR);
    EXPECT_EQ(Newest().open, 9900);
    EXPECT_EQ(Newest().volume, 1000);
    // On one-day bars the running volume replaces the bar's volume, so 1000 becomes 1500 and not
    // 2500.
    t.cum = 1500;
    t.high = 10200;
    EXPECT_EQ(Feed(Stock(t)), FOLD_SAME_PRICE);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Newest().high, 10200);
    EXPECT_EQ(Newest().volume, 1500);

    // Three-day bars: the record's counter decides, earlier days' volume is carried.
    list.Clear();
    Session(PACKET_STOCK, PERIOD_DAY, 3);
    DAYDATA b = Bar(TODAY - 1, 0, 9000, 9100, 8900, 9050, 5000);
    b.carried = 4000;
    list.Add(b);
    // At 2 of 3 the trade joins the existing bar despite its newer date, and volume is carried
    // plus running volume: 4000 + 1500 = 5500. At 3 a new bar opens and the counter moves on to 4.
    rec.seqCounter = 2;
    t.high = 10200;
    t.low = 8800;
    EXPECT_EQ(Feed(Stock(t)), FOLD_SAME_PRICE);
    EXPECT_EQ(Newest().high, 10200);
    EXPECT_EQ(Newest().low, 8800);
    EXPECT_EQ(Newest().volume, 5500);
    rec.seqCounter = 3;
    t.price = 10100;
    EXPECT_EQ(Feed(Stock(t)), FOLD_NEW_BAR);
    EXPECT_EQ(rec.seqCounter, 4);
}

// The year takes no part in the comparison, so January 2023 and January 2024 share a weekly bar
// and both Februaries share a monthly one. The invalid date returns FOLD_UPDATED yet leaves the
// close at 9050.
TEST_F(Fold, WeekAndMonthCompareWeekOrMonthNumbersOnly)
{
    struct Case { int period; int barDate; int date; int count; };
    const Case cases[] = {
        {PERIOD_WEEK, 20231229, 20240102, 2},  // Friday of week 52, Tuesday of week 1
        {PERIOD_WEEK, 20240101, 20240105, 1},  // the same week
        {PERIOD_WEEK, 20230103, 20240104, 1},  // a year apart, both week 1
        {PERIOD_WEEK, 20211231, 20220103, 2},  // week 52 of 2021 to week 1 of 2022
        {PERIOD_WEEK, 20240231, 20240301, 1},  // invalid date: unchanged
        {PERIOD_MONTH, 20240131, 20240201, 2},
        {PERIOD_MONTH, 20230215, 20240220, 1},
    };
    for (const Case& c : cases) {
        list.Clear();
        rec = REALDATA{};
        list.Add(Bar(c.barDate, 0, 9000, 9100, 8900, 9050, 5000));
        Session(PACKET_STOCK, c.period, 1);
        TTrade t;
        t.date = c.date;
        uint8_t r = Feed(Stock(t));
        EXPECT_EQ(list.GetCount(), c.count) << c.barDate << " " << c.date;
        EXPECT_EQ(r, c.count == 2 ? FOLD_NEW_BAR : FOLD_UPDATED) << c.barDate << " " << c.date;
        // A new weekly bar starts with the day's running volume, 1000, but a new monthly bar with
        // the single trade's 10.
        if (c.count == 2)
            EXPECT_EQ(Newest().volume, c.period == PERIOD_WEEK ? 1000 : 10);
        else if (c.barDate != 20240231)
            EXPECT_EQ(Newest().close, 10000);
        else
            EXPECT_EQ(Newest().close, 9050);
    }
}

TEST_F(Fold, TickBarsCloseEveryNSequenceNumbers)
{
    Session(PACKET_STOCK, PERIOD_TICK, 3);
    list.Add(Bar(TODAY, 93000, 10000, 10000, 10000, 10000, 1));
    // Makes sequence number 1 an advance from 0. With a size of 3, numbers 4 to 6 share a bar:
    // open 10004, close 10006, volume 3 * 10 = 30, and the time of the last trade, 93006.
    state.PrevSeqNum = 0;
    int newBars = 0;
    for (int seq = 1; seq <= 7; ++seq) {
        TTrade t;
        t.seq = seq;
        t.price = 10000 + seq;
        t.time = 93000 + seq;
        if (Feed(Stock(t)) == FOLD_NEW_BAR)
            ++newBars;
    }
    // Sequence numbers 1, 4 and 7 open bars.
    EXPECT_EQ(newBars, 3);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(Newest().open, 10007);
    EXPECT_EQ(list.DayAt(1).open, 10004);
    EXPECT_EQ(list.DayAt(1).close, 10006);
    EXPECT_EQ(list.DayAt(1).volume, 30);
    EXPECT_EQ(list.DayAt(1).time, 93006);

    // A new day opens a bar with the trade alone; its volume is counted once.
    Session(PACKET_MARKET_A, PERIOD_TICK, 3);
    TTrade next;
    next.date = TODAY + 1;
    // Number 8 falls in the middle of a group of three and would not open a bar by itself; the
    // changed date does.
    next.seq = 8;
    EXPECT_EQ(Feed(MarketTrade(next)), FOLD_NEW_BAR);
    EXPECT_EQ(Newest().date, TODAY + 1);
    EXPECT_EQ(Newest().volume, 10);
}

// A period kind outside the known ones goes by the number of bars in the list: with one bar and
// size 2 the trade is folded in, with two bars it opens another.
TEST_F(Fold, CountBarsOfAnUnknownPeriodKind)
{
    Session(PACKET_STOCK, 9, 2);
    list.Add(Bar(TODAY, 93000, 10000, 10010, 9990, 10005, 1));
    TTrade t;
    t.price = 10020;
    EXPECT_EQ(Feed(Stock(t)), FOLD_UPDATED);
    EXPECT_EQ(Newest().close, 10020);
    EXPECT_EQ(Newest().volume, 11);
    // Every second bar counted opens a new one, from the old close.
    list.Add(Bar(TODAY - 1, 93000, 1, 1, 1, 1, 1));
    // The older bar just added does not become the newest. The next bar takes its open from the
    // 10020 close and keeps the low of 9990, date and time of the bar before it, with only the
    // high and close following the trade.
    t.price = 10040;
    EXPECT_EQ(Feed(Stock(t)), FOLD_NEW_BAR);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Newest().open, 10020);
    EXPECT_EQ(Newest().high, 10040);
    EXPECT_EQ(Newest().low, 9990);
    EXPECT_EQ(Newest().date, TODAY);
    EXPECT_EQ(Newest().time, 93000);
}

TEST_F(Fold, MarketTradeReadsTenLevelsAndTheRecordsExtras)
{
    double book[FOLD_BOOK_ENTRIES * 2] = {};
    Session(PACKET_MARKET_A, PERIOD_MINUTE, 1);
    // The state is given the address of this local array, which must outlive each Feed that fills
    // it. Entries are price and quantity pairs: level k of side A starts at 2 * (k - 1), side B at
    // 20 more.
    SetFoldBook(state, book);
    TTrade t;
    EXPECT_EQ(Feed(MarketTrade(t)), FOLD_NEW_BAR);
    EXPECT_EQ(book[0], 10000);   // level 1, side A price and quantity
    EXPECT_EQ(book[1], 100);
    EXPECT_EQ(book[20], 9990);   // level 1, side B
    EXPECT_EQ(book[21], 200);
    EXPECT_EQ(book[18], 10009);  // level 10
    EXPECT_EQ(book[39], 209);
    EXPECT_EQ(rec.bookMark1, -3);
    EXPECT_EQ(rec.bookMark2, 7);
    EXPECT_EQ(rec.extra1, 11);
    EXPECT_EQ(rec.extra2, 22);
    EXPECT_DOUBLE_EQ(rec.changeRate, -0.49);
    EXPECT_EQ(rec.change, -50);
    EXPECT_EQ(rec.changeSign, '5');
    EXPECT_EQ(state.LastPacketTime, 93000);

    // The same sequence number again: the trade keeps the bar's time.
    list.DayAt(0).time = 92900;
    // The mark is 0, so the repeated sequence number does not stop the packet: the close moves to
    // 10010 and LastPacketTime to 93100.
    t.time = 93100;
    t.price = 10010;
    Feed(MarketTrade(t));
    EXPECT_EQ(Newest().close, 10010);
    EXPECT_EQ(state.LastPacketTime, 93100);
}

TEST_F(Fold, RepeatedPacketsWithMarkOneChangeNothing)
{
    struct Case { int kind; int period; bool folds; };
    for (Case c : {Case{PACKET_FUTURES, PERIOD_MINUTE, false}, Case{PACKET_OPTIONS, PERIOD_DAY, false},
                   Case{PACKET_MARKET_A, PERIOD_MINUTE, false}, Case{PACKET_MARKET_B, PERIOD_WEEK, true}}) {
        // Each case sends number 9 with mark 1, so without a fresh state the first packet of the
        // next case could count as a repeat.
        InitFoldState(state);
        rec = REALDATA{};
        list.Clear();
        list.Add(Bar(TODAY, 93000, 250, 251, 249, 250, 1));
        Session(c.kind, c.period, 1);
        TTrade t;
        t.price = 250;
        t.seq = 9;
        t.mark = 1;
        // Captures t by reference, so the second call builds a packet with the changed price and
        // volume but the same number and mark. Only the PACKET_MARKET_B weekly case folds it.
        auto packet = [&] {
            return c.kind == PACKET_FUTURES || c.kind == PACKET_OPTIONS
                       ? Derivative(t, c.kind == PACKET_OPTIONS) : MarketTrade(t);
        };
        Feed(packet());
        t.price = 252;
        t.cum = 5555;
        EXPECT_EQ(Feed(packet()), FOLD_UPDATED) << c.kind;
        EXPECT_EQ(Newest().close, c.folds ? 252 : 250) << c.kind;
        EXPECT_EQ(rec.cumVolume, c.folds ? 5555 : 1000) << c.kind;
    }
}

TEST_F(Fold, DerivativeLayoutsScalePricesAndSetTheFlagPrices)
{
    double book[FOLD_BOOK_ENTRIES * 2] = {};
    struct Case { bool options; char flag; int phase; int mark; };
    for (Case c : {Case{false, 'Y', 30, 1}, Case{true, 'Y', 30, 1}, Case{false, 'Y', 20, -1},
                   Case{true, 'N', 30, 0}}) {
        InitFoldState(state);
        rec = REALDATA{};
        // A value the fold does not produce here, so that 0 proves the mark was written. Flag 'Y'
        // gives 1 in phase 30 and -1 in phase 20; 'N' gives 0.
        rec.flagMark = 77;
        list.Clear();
        Session(c.options ? PACKET_OPTIONS : PACKET_FUTURES, PERIOD_DAY, 1);
        SetFoldBook(state, book);
        TTrade t;
        t.phase = c.phase;
        t.price = 251;
        Feed(Derivative(t, c.options, c.flag));
        EXPECT_EQ(rec.flagMark, c.mark);
        if (c.mark == 1) {
            EXPECT_DOUBLE_EQ(rec.flagPrice1, 251);
            EXPECT_DOUBLE_EQ(rec.flagPrice2, 252);
        }
        EXPECT_DOUBLE_EQ(rec.lastPrice, 251);
        EXPECT_DOUBLE_EQ(book[0], 250);
        EXPECT_DOUBLE_EQ(book[9], 9);     // level 5, side A quantity
        EXPECT_DOUBLE_EQ(book[28], 245);  // level 5, side B price
        EXPECT_EQ(rec.extra1, 3);
        EXPECT_EQ(state.PhaseCode, c.phase);
    }
}

TEST_F(Fold, BookPacketsAndUnknownCodes)
{
    Session(PACKET_MARKET_A, PERIOD_MINUTE, 1);
    // A book packet needs a bar to take its date from.
    EXPECT_EQ(Feed(MarketBook(93000, 30)), FOLD_UPDATED);
    // With no bar to date it, the packet is dropped before the record is touched, so even the
    // running volume stays 0.
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(rec.cumVolume, 0);

    // Without a trade the book only moves the running volume.
    list.Add(Bar(TODAY, 93000, 10000, 10100, 9900, 10050, 50));
    EXPECT_EQ(Feed(MarketBook(93010, 30)), FOLD_UPDATED);
    EXPECT_EQ(rec.cumVolume, 4321);
    EXPECT_EQ(Newest().close, 10050);
    EXPECT_EQ(Newest().volume, 50);
    // Before the open it carries the expected price into the bar.
    EXPECT_EQ(Feed(MarketBook(85000, 20)), FOLD_UPDATED);
    EXPECT_EQ(rec.change, 70);
    EXPECT_EQ(Newest().close, 10070);
    EXPECT_EQ(Newest().open, 10070);
    EXPECT_EQ(Feed(MarketBook(153100, 40)), FOLD_UPDATED);  // closing book
    EXPECT_EQ(Newest().close, 10070);

    // Codes that carry no trade, and the book codes of the futures feeds, fold nothing.
    rec.firstPacket = 1;
    Session(PACKET_FUTURES, PERIOD_MINUTE, 1);
    TTrade t;
    // The list includes 11130, the options trade code, which folds nothing in a futures session:
    // the code must fit the session's kind.
    for (uint16_t tr : {uint16_t(11121), uint16_t(11131), uint16_t(11130), uint16_t(12000)}) {
        EXPECT_EQ(Feed(Derivative(t, false, 'N', tr)), FOLD_UPDATED) << tr;
        EXPECT_EQ(Newest().close, 10070) << tr;
    }
    TPacketBytes other(300, 11100);
    // An unknown kind drops even a trade code, leaving the record at the 4321 set by the earlier
    // book packets.
    Session(1234, PERIOD_MINUTE, 1);
    EXPECT_EQ(Feed(other), FOLD_UPDATED);
    EXPECT_EQ(Newest().close, 10070);
    EXPECT_EQ(rec.cumVolume, 4321);
}

TEST_F(Fold, ShortPacketsAreNeverReadPastTheirEnd)
{
    TTrade t;
    struct Case { int kind; TPacketBytes packet; };
    std::vector<Case> cases = {
        {PACKET_STOCK, Stock(t)}, {PACKET_MARKET_A, MarketTrade(t)},
        {PACKET_MARKET_B, MarketBook(93000, 30)}, {PACKET_FUTURES, Derivative(t, false)},
        {PACKET_OPTIONS, Derivative(t, true)},
    };
    for (Case& c : cases) {
        list.Clear();
        list.Add(Bar(TODAY, 93000, 1, 1, 1, 1, 1));
        Session(c.kind, PERIOD_MINUTE, 1);
        rec = REALDATA{};
        // The last length is one byte short of the layout. The check covers the whole layout
        // before anything is stored, so cumVolume stays 0 even though its own bytes are present.
        for (size_t len : {size_t(0), size_t(15), c.packet.b.size() - 1}) {
            // A heap copy of exactly len bytes.
            std::unique_ptr<uint8_t[]> bytes(new uint8_t[std::max<size_t>(len, 1)]);
            std::memcpy(bytes.get(), c.packet.b.data(), len);
            EXPECT_EQ(FoldPacket(state, &list, bytes.get(), len), FOLD_UPDATED) << c.kind << " " << len;
            EXPECT_EQ(Newest().close, 1);
            EXPECT_EQ(rec.cumVolume, 0);
        }
        EXPECT_NE(Feed(c.packet), 0) << c.kind;
        EXPECT_EQ(rec.cumVolume, c.kind == PACKET_MARKET_B ? 4321 : 1000) << c.kind;
    }
    EXPECT_EQ(FoldPacket(state, &list, nullptr, 300), FOLD_UPDATED);
    EXPECT_EQ(FoldPacket(state, nullptr, cases[0].packet.b.data(), 68), FOLD_UPDATED);
    // A series without a real-time record takes no packets.
    TZQList bare;
    // Unlike a null list, this one exists but its RealData was never set; the packet is ignored
    // and no first bar is added.
    EXPECT_EQ(FoldPacket(state, &bare, cases[0].packet.b.data(), 68), FOLD_UPDATED);
    EXPECT_EQ(bare.GetCount(), 0);
}

TEST_F(Fold, LineValuesFoldByPeriod)
{
    Session(0, PERIOD_MINUTE, 5);
    EXPECT_EQ(FoldLineValues(state, &list, TODAY, 93000, 0, 0, 0, 30), FOLD_NEW_BAR);
    EXPECT_EQ(Newest().time, 0);
    // The first bar has time 0, so this call opens a second bar, placed at 93000. Later values in
    // the same five minutes replace the earlier ones and are not summed.
    EXPECT_EQ(FoldLineValues(state, &list, TODAY, 93100, 1, 2, 3, 30), FOLD_NEW_BAR);
    EXPECT_EQ(Newest().value3, 3);
    EXPECT_EQ(Newest().time, 93000);  // bucket start
    EXPECT_EQ(FoldLineValues(state, &list, TODAY, 93300, 4, 5, 6, 30), FOLD_UPDATED);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Newest().value1, 4);
    EXPECT_EQ(FoldLineValues(state, &list, TODAY, 93500, 7, 8, 9, 30), FOLD_NEW_BAR);
    EXPECT_EQ(Newest().time, 93500);
    // Phase -1 opens a bar with time 0 although 9:36 is only one minute past the newest bar.
    EXPECT_EQ(FoldLineValues(state, &list, TODAY, 93600, 0, 0, 1, -1), FOLD_NEW_BAR);
    EXPECT_EQ(Newest().time, 0);

    SetFoldPeriod(state, PERIOD_DAY, 1);
    EXPECT_EQ(FoldLineValues(state, &list, TODAY, 93600, 5, 5, 5, 30), FOLD_UPDATED);
    EXPECT_EQ(Newest().value2, 5);
    SetFoldPeriod(state, PERIOD_TICK, 1);
    list.DayAt(0).time = 93555;
    // The tick bar copies date and time from the bar before it, so the passed TODAY + 1 and 93600
    // do not appear in it.
    EXPECT_EQ(FoldLineValues(state, &list, TODAY + 1, 93600, 6, 6, 6, 30), FOLD_NEW_BAR);
    EXPECT_EQ(Newest().date, TODAY);
    EXPECT_EQ(Newest().time, 93555);
    SetFoldPeriod(state, PERIOD_WEEK, 1);
    int count = list.GetCount();
    // Weekly line values are not folded: the result is FOLD_UPDATED, but count and values stay as
    // they were.
    EXPECT_EQ(FoldLineValues(state, &list, TODAY, 93600, 7, 7, 7, 30), FOLD_UPDATED);
    EXPECT_EQ(list.GetCount(), count);
    EXPECT_EQ(Newest().value1, 6);
}

} // namespace
