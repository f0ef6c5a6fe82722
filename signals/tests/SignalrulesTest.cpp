/*
 * Checks the signal predicates, price rules and day-bar helpers against fixed expected values,
 * with weight on boundaries and bad input. Bare predicates get literal numbers, while window and
 * mean functions read lists built by a small helper. The functions that fill a list append to one
 * supplied by the test, so a reused output list is cleared first when it holds earlier results.
 * The test cases share no state and can run in any order.
 */
#include "signals/Newsignaltype/Compare.h"

#include <gtest/gtest.h>

using namespace BrevanMath;
using namespace SignalRules;

namespace {

// The caller owns the returned list; the tests wrap it in a unique_ptr so that it is freed even
// when an ASSERT leaves the test early.
TZQList* Series(std::initializer_list<double> values)
{
    auto* l = new TZQList;
    for (double v : values) l->Add(v);
    return l;
}

TEST(Predicates, CrossThroughInvertTrend)
{
    // The first two arguments are one line's earlier and later values, the next two the other
    // line's: 1 to 3 against 1 to 2 ends above after starting equal. The flag picks the upward
    // direction.
    EXPECT_TRUE(IsCross(1, 3, 1, 2, true));     // touching on the earlier bar counts
    EXPECT_FALSE(IsThrough(1, 3, 1, 2, true));  // but not for a passage
    EXPECT_TRUE(IsThrough(0, 3, 1, 2, true));
    EXPECT_TRUE(IsCross(3, 1, 3, 2, false));
    EXPECT_TRUE(IsInvert(3, 1, 2, true));
    EXPECT_FALSE(IsInvert(3, 1, 2, false));
    // One flat step is allowed as long as the other one moves the right way; 1, 1, 1 fails because
    // nothing moved.
    EXPECT_TRUE(IsTrend(1, 1, 2, true));
    EXPECT_TRUE(IsTrend(1, 2, 2, true));
    EXPECT_FALSE(IsTrend(1, 1, 1, true));
    EXPECT_TRUE(IsTrend(3, 2, 2, false));
}

TEST(Predicates, TrendExWindowRules)
{
    std::unique_ptr<TZQList> s(Series({1, 2, 3, 4, 5}));
    EXPECT_TRUE(IsTrendEx(s.get(), 0, 3, true));
    EXPECT_FALSE(IsTrendEx(s.get(), 0, 3, false));
    EXPECT_FALSE(IsTrendEx(s.get(), 2, 2, true));   // from = to
    EXPECT_FALSE(IsTrendEx(s.get(), 0, 4, true));   // window as long as the series
    EXPECT_FALSE(IsTrendEx(s.get(), -1, 2, true));
    EXPECT_FALSE(IsTrendEx(nullptr, 0, 1, true));
}

TEST(Predicates, CompareAllRelations)
{
    // Rows follow the numeric value of COMPARE: >, >=, ==, <=, <, !=. Reordering the enum breaks
    // this table.
    const bool expected[6][3] = {// 1 vs 2, 2 vs 2, 3 vs 2
                                 {false, false, true}, {false, true, true},  {false, true, false},
                                 {true, true, false},  {true, false, false}, {true, false, true}};
    for (int op = 0; op < 6; ++op)
        for (int a = 1; a <= 3; ++a) {
            EXPECT_EQ(Compare(double(a), 2.0, COMPARE(op)), expected[op][a - 1]) << op << " " << a;
            EXPECT_EQ(Compare(a, 2, COMPARE(op), 99), expected[op][a - 1]);
        }
    // Values outside 0 to 5 match no relation and give false, even for equal operands.
    EXPECT_FALSE(Compare(1.0, 2.0, COMPARE(6)));
    EXPECT_FALSE(Compare(2.0, 2.0, COMPARE(-1)));
}

TEST(PriceRules, TickSizeByDateAndMarket)
{
    // Prices sit on band edges, where the higher band applies: 999 gives 1 but 1000 gives 5. Date
    // pairs such as 20101003 and 20101004 pin the day a rule changes.
    struct {
        int date;
        bool flag;
        double price, tick;
    } cases[] = {
        {20101004, false, 999, 1},      {20101004, false, 1000, 5},    {20101003, false, 999, 5},
        {20030719, false, 4999, 10},    {20030719, true, 4999, 5},     {20030719, false, 5000, 10},
        {20101004, true, 500000, 1000}, {20101004, false, 500000, 100}, {20030719, false, 500000, 1000},
        {20101004, true, 100000, 500},  {20101004, false, 100000, 100}, {20101004, false, 50000, 100},
        {20101004, false, 10000, 50},   {20101004, false, 5000, 10},
    };
    for (auto& c : cases) EXPECT_EQ(TickSize(c.date, c.flag, c.price), c.tick) << c.date << " " << c.price;
}

TEST(PriceRules, LimitRatesAndPrices)
{
    // The new rate applies from 20150615 itself. Before 20050327 the flag matters, 0.12 against
    // 0.15, and a date as early as 18991231 falls back to 0.15.
    EXPECT_DOUBLE_EQ(PriceLimitRate(20150614, true), 0.15);
    EXPECT_DOUBLE_EQ(PriceLimitRate(20150615, false), 0.30);
    EXPECT_DOUBLE_EQ(PriceLimitRate(20050326, false), 0.12);
    EXPECT_DOUBLE_EQ(PriceLimitRate(20050326, true), 0.15);
    EXPECT_DOUBLE_EQ(PriceLimitRate(20050327, false), 0.15);
    EXPECT_DOUBLE_EQ(PriceLimitRate(18991231, false), 0.15);

    // 30% of 10100 is 3030, so the raw limits are 13130 and 7070. Rounding goes inward, to 13100
    // and 7100 with a tick of 50, so neither result exceeds the permitted move.
    EXPECT_DOUBLE_EQ(UpperLimitPrice(20150615, true, 10100), 13100);  // tick at the limit
    EXPECT_DOUBLE_EQ(LowerLimitPrice(20150615, true, 10100), 7100);   // tick at the close
    EXPECT_DOUBLE_EQ(UpperLimitPrice(20150615, true, 0), 0.0);
    EXPECT_DOUBLE_EQ(LowerLimitPrice(20150615, true, 0), 0.0);
    EXPECT_DOUBLE_EQ(UpperLimitPrice(20150615, true, 3), 0.0);  // limit below one tick away
    EXPECT_DOUBLE_EQ(FloorToTick(13130, 50), 13100);
    EXPECT_DOUBLE_EQ(CeilToTick(7070, 50), 7100);
    EXPECT_DOUBLE_EQ(FloorToTick(12.7, 1.0), 12);
}

TEST(DayFields, ValuesCopiesAndMeans)
{
    DAYDATA d;
    d.date = 20240102;
    d.time = 93000;
    d.open = 10, d.high = 12, d.low = 6, d.close = 9, d.volume = 500;
    EXPECT_EQ(DayFieldValue(&d, 4), 9);
    EXPECT_EQ(DayFieldValue(&d, 6), 20240102);
    EXPECT_EQ(DayFieldValue(&d, 7), 93000);
    EXPECT_EQ(DayFieldValue(&d, 8), -1.0);

    TZQList days;  // newest first: closes 3, 2, 1
    for (double c : {3.0, 2.0, 1.0}) {
        d.close = c;
        days.Add(d);
    }
    TZQList out;
    // The arguments after the lists are count, field and offset, and output runs oldest first.
    // Field 0 yields the close here, whereas DayFieldValue uses 4 for it.
    CopyDayField(&out, &days, 5, 0, 1);  // bars 5..1, the missing ones skipped
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out.DoubleAt(0), 1);
    EXPECT_EQ(out.DoubleAt(1), 2);
    out.Clear();
    CopyDayField(&out, &days, 2, 9, 0);  // unknown field: zeros
    EXPECT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out.DoubleAt(0), 0.0);
    out.Clear();
    // Offset plus count is 4000000000, beyond a 32-bit int.
    CopyDayField(&out, &days, 2000000000, 0, 2000000000);  // no overflow, nothing there
    EXPECT_EQ(out.GetCount(), 0);

    std::unique_ptr<TZQList> five(Series({1, 2, 3, 4, 5}));
    TZQList m;
    MovingMean(&m, five.get(), 5);
    ASSERT_EQ(m.GetCount(), 1);
    EXPECT_EQ(m.DoubleAt(0), 3);
    m.Clear();
    MovingMean(&m, five.get(), 6);
    EXPECT_EQ(m.GetCount(), 0);
    // A window of 2 over 5 values gives 5 - 2 + 1 = 4 means, the last being (4 + 5) / 2 = 4.5.
    MovingMean(&m, five.get(), 2);
    EXPECT_EQ(m.GetCount(), 4);
    EXPECT_EQ(m.DoubleAt(3), 4.5);

    // A zero base cannot be divided by, so a nonzero value gives a large sentinel and zero against
    // zero counts as no change.
    EXPECT_EQ(PercentChange(5, 0), 99999999.0);
    EXPECT_EQ(PercentChange(0, 0), 0.0);
    EXPECT_EQ(PercentChange(110, 100), 10.0);
}

}  // namespace
