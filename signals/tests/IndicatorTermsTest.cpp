/*
 * Runs indicator terms over small hand-made inputs and checks their series against worked numbers
 * or direct BrevanMath calls. Bars are written oldest first and TDays reverses them, because the
 * terms read index 0 as the newest bar; the reported series run the other way, with the newest
 * value last. TTerm keeps one term object and its latest TRun, which sets the search parameters,
 * calls CalcTerm and then CalcJipyo, and owns the resulting series. The next call on the same
 * TTerm destroys that TRun, so a test must read or copy what it needs before running the term
 * again.
 */
#include "signals/Newsignaltype/Indicators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "signals/Brevanmath.h"
#include "signals/Newsignaltype/TermLists.h"

namespace {

using TValues = std::vector<double>;

// Day data, newest first, from bars given oldest first.
struct TDays {
    TZQList list;
    explicit TDays(const std::vector<DAYDATA>& oldestFirst)
    {
        // The test reads i before the decrement, so the unsigned index stops at 0 without wrapping
        // inside the body, and an empty vector adds nothing.
        for (size_t i = oldestFirst.size(); i-- > 0;) list.Add(oldestFirst[i]);
    }
};

// Prices are taken as given, with no check that high and low enclose open and close, so a test can
// pass zeros or negative prices. The trailing arguments are volume, date, time and code, in that
// order.
DAYDATA Bar(double o, double h, double l, double c, double v = 1000, int date = 20240102, int time = 0,
            int code = 0)
{
    DAYDATA d;
    d.open = o, d.high = h, d.low = l, d.close = c, d.volume = v, d.date = date, d.time = time, d.code = code;
    return d;
}

// Random walk in which each bar opens at the previous close. The same n and seed repeat the same
// bars within one build, but the distribution's exact sequence depends on the standard library, so
// tests using it compare with a calculation over the same bars instead of literal prices.
std::vector<DAYDATA> Walk(int n, unsigned seed = 7)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> step(-2, 2);
    std::vector<DAYDATA> bars;
    double c = 100;
    for (int i = 0; i < n; ++i) {
        double o = c;
        // The floor of 1 keeps closes positive; since the low is one below the smaller of open and
        // close, it cannot fall under 0.
        c = std::max(1.0, c + step(rng));
        bars.push_back(Bar(o, std::max(o, c) + 1, std::min(o, c) - 1, c, 1000 + 10 * i));
    }
    return bars;
}

// Runs a term: CalcTerm, then CalcJipyo; owns the reported series (each once).
class TRun {
public:
    // Here n is the number of bars asked for, jp fills the indicator parameters and cp the
    // condition parameters. The data list stays with the caller and must outlive the constructor
    // call only.
    TRun(TJipyoExpression& term, int ind, std::map<int, double> jp, TZQList* data, int n, int cond = 0,
         std::map<int, double> cp = {})
    {
        // A fresh structure drops parameters left by an earlier run of the same term; otherwise a
        // key missing from jp would keep its old value.
        term.Search = _SearchStructer{};
        term.Search.JipyoCode = ind;
        term.Search.CalcCode = cond;
        for (auto [k, v] : jp) term.Search.JipyoParam[k] = v;
        for (auto [k, v] : cp) term.Search.CalcParam[k] = v;
        term.NeedBars = 0;
        // No test expects -1, so a later check for 0 or 1 proves that the term set the count
        // itself.
        term.SeriesCount = -1;
        // CalcTerm has to come first, as in real use. Its return value is kept apart from the
        // term's NeedBars, which can differ: the cloud line test expects 50 and 51.
        need = term.CalcTerm();
        out.Add(static_cast<TZQList*>(nullptr));  // stale content the term must clear
        term.CalcJipyo(data, &out, n);
    }
    // A term may report one list under two indexes, as RSI does with selector 1, so pointers
    // already seen are skipped to avoid a double delete.
    ~TRun()
    {
        std::vector<TZQList*> freed;
        for (int i = 0; i < out.GetCount(); ++i) {
            TZQList* s = out.ListAt(i);
            if (std::find(freed.begin(), freed.end(), s) == freed.end()) freed.push_back(s), delete s;
        }
    }
    int Count() const { return out.GetCount(); }
    TZQList* S(int k) const { return out.ListAt(k); }
    // Copies series k, oldest first. A null entry or a list that holds something other than
    // doubles gives an empty vector, so an empty result alone doesn't prove that a series of
    // doubles was reported; k must be below Count().
    TValues Values(int k) const
    {
        TValues v;
        TZQList* s = S(k);
        for (int i = 0; s && s->Kind() == TZQList::ikDouble && i < s->GetCount(); ++i) v.push_back(s->DoubleAt(i));
        return v;
    }
    // The newest value. There is no check here, so series k must exist, hold doubles and have at
    // least one element.
    double Last(int k) const { return S(k)->DoubleAt(S(k)->GetCount() - 1); }

    int need = 0;
    TZQList out;
};

// The term outlives its runs, so a setting such as Clock persists from call to call and fields
// such as SeriesCount can be read afterwards.
template <class T>
struct TTerm {
    T term;
    std::unique_ptr<TRun> run;
    TRun& operator()(int ind, std::map<int, double> jp, TZQList* data, int n, int cond = 0,
                     std::map<int, double> cp = {})
    {
        // Frees the previous series before the term runs again, which also invalidates TRun
        // references returned earlier.
        run.reset();
        run = std::make_unique<TRun>(term, ind, jp, data, n, cond, cp);
        return *run;
    }
};

TEST(DataTerms, OrderBookAndForecast)
{
    TZQList book;  // the two order-book values of item 0
    book.Add(5.0);
    book.Add(0.0);
    TTerm<TJipyo_Hoga> hoga;
    // The first value, 5, stands against a second value of 0, so no percentage exists and the
    // marker 99999999 is expected. With both at 0, further down, the result is 0.
    EXPECT_EQ(hoga(82, {}, &book, 1).Last(0), 99999999.0);
    EXPECT_EQ(hoga(69, {}, &book, 1).Last(0), 0.0);   // p0 = 0: the second value
    EXPECT_EQ(hoga(69, {{0, 1}}, &book, 1).Last(0), 5.0);
    EXPECT_EQ(hoga(81, {}, &book, 1).Last(0), 5.0);
    // Code 80 reports both book values, and the first one, 5, comes second.
    TRun& two = hoga(80, {}, &book, 1);
    ASSERT_EQ(two.Count(), 2);
    EXPECT_EQ(two.Last(1), 5.0);
    EXPECT_EQ(hoga(70, {}, &book, 1).Count(), 0);
    // Changes the list in place, so the next run sees 0 in both positions.
    book.DoubleAt(0) = 0;
    EXPECT_EQ(hoga(82, {}, &book, 1).Last(0), 0.0);
    TZQList empty;
    EXPECT_EQ(hoga(82, {}, &empty, 1).Count(), 0);  // nothing to read

    FORECASTSTRUCT f;
    f.forecast = 110;
    f.value2 = 7;
    f.value3 = 2500000;
    f.bar = Bar(100, 120, 90, 105);
    // The term takes the structure as a run of doubles. This needs FORECASTSTRUCT to be trivially
    // copyable and its size a multiple of a double, because memcpy writes the full sizeof f bytes.
    double raw[sizeof f / sizeof(double)];
    std::memcpy(raw, &f, sizeof f);
    TZQList item;
    for (double d : raw) item.Add(d);
    TTerm<TJipyo_Forecast> fc;
    // The third value is reported in millions: 2500000 becomes 2.5.
    EXPECT_DOUBLE_EQ(fc(78, {}, &item, 1).Last(0), 2.5);
    EXPECT_DOUBLE_EQ(fc(74, {{0, 0}}, &item, 1).Last(0), (110 - 105) / 105.0 * 100);
    // Mode 1 places the forecast within the high-low range: (110 - 90) / (120 - 90) gives 66.7 %.
    // Mode 0 on the next line uses the body from 100 to 105, giving 200 %.
    EXPECT_DOUBLE_EQ(fc(76, {{0, 1}}, &item, 1).Last(0), (110 - 90) / 30.0 * 100);
    EXPECT_DOUBLE_EQ(fc(76, {{0, 0}}, &item, 1).Last(0), (110 - 100) / 5.0 * 100);
    EXPECT_EQ(fc(75, {}, &item, 1).Count(), 2);

    TTerm<TJipyo_Che_Power> power;
    EXPECT_EQ(power(0, {}, &item, 1).Last(0), 110);
}

TEST(DataTerms, PricesGapsAndPositions)
{
    // The all-zero oldest bar supplies a zero base for the change tests.
    TDays days({Bar(0, 0, 0, 0), Bar(10, 11, 9, 10), Bar(10, 11, 9, 11)});
    TTerm<TJipyo_Price> price;
    // Code 2: the close one bar earlier against the close now.
    TRun& change = price(2, {{0, 0}, {1, 0}, {2, 1}}, &days.list, 2);
    EXPECT_EQ(change.need, 1);
    // From 0 to 10 has no percentage, hence the marker; from 10 to 11 is +10 %.
    EXPECT_EQ(change.Values(0), (TValues{99999999.0, 10.0}));
    TRun& two = price(1, {{0, 0}, {1, 1}, {2, 1}}, &days.list, 2);
    EXPECT_EQ(two.Values(0), (TValues{0, 10}));
    // Three values instead of two: the two bars asked for plus the one bar of offset. The series
    // therefore differ in length and line up at their newest ends.
    EXPECT_EQ(two.Values(1), (TValues{0, 10, 10}));  // opens now
    // Two-bar averages of the closes 0, 10, 11: (0 + 10) / 2 = 5 and (10 + 11) / 2 = 10.5.
    EXPECT_EQ(price(3, {{0, 0}, {1, 2}}, &days.list, 1).Values(0), (TValues{5, 10.5}));

    TTerm<TJipyo_Gap> gap;
    EXPECT_EQ(gap(7, {}, &days.list, 1).Count(), 1);
    // With one bar asked for there is no pair to compare; the series is still reported, but
    // without values.
    EXPECT_TRUE(gap.run->Values(0).empty());
    TDays up({Bar(95, 101, 94, 100), Bar(102, 105, 101.5, 104)});
    // Mode 0 sets the open against the previous close, 102 against 100. Mode 1 sets the low
    // against the previous high, 101.5 against 101, about 0.5 %.
    EXPECT_DOUBLE_EQ(gap(7, {{0, 0}}, &up.list, 2).Last(0), 2.0);
    EXPECT_DOUBLE_EQ(gap(7, {{0, 1}}, &up.list, 2).Last(0), (101.5 - 101) / 101 * 100);
    TDays down({Bar(100, 101, 94, 95), Bar(93, 94, 90, 91)});
    EXPECT_DOUBLE_EQ(gap(7, {{0, 0}}, &down.list, 2).Last(0), (93 - 95) / 95.0 * 100);

    // Against a doji reference bar in body mode: equal is 0, above is the change marker.
    TDays doji({Bar(50, 55, 45, 50), Bar(48, 52, 47, 50)});
    TTerm<TJipyo_Price_Position> pos;
    EXPECT_EQ(pos(8, {{0, 0}, {1, 0}, {2, 1}}, &doji.list, 1).Values(0), (TValues{0.0}));
    EXPECT_EQ(pos(8, {{0, 0}, {1, 2}, {2, 1}}, &doji.list, 1).Values(0), (TValues{99999999.0}));
    // Mode 1 uses the reference bar's full range, which is not empty: (52 - 45) / (55 - 45) = 70
    // %.
    EXPECT_EQ(pos(8, {{0, 1}, {1, 2}, {2, 1}}, &doji.list, 1).Values(0), (TValues{70.0}));
    EXPECT_EQ(pos(8, {{2, 5}}, &doji.list, 1).Count(), 1);  // reference bar missing: no value
}

TEST(DataTerms, DealPricesAndRanges)
{
    // One traded value per bar, newest first, reported in millions.
    TZQList deals;
    for (double v : {4e6, 2e6, 1e6, 1e6}) deals.Add(v);
    TTerm<TJipyo_DealPrice> deal;
    EXPECT_EQ(deal(16, {}, &deals, 1).Values(0), (TValues{1, 1, 2, 4}));
    // Series 0 ends one bar before now and so lacks the newest value, 4; matched from the newest
    // end, 2 stands beside 4.
    TRun& shifted = deal(17, {{0, 1}}, &deals, 1);
    EXPECT_EQ(shifted.Values(0), (TValues{1, 1, 2}));
    EXPECT_EQ(shifted.Values(1), (TValues{1, 1, 2, 4}));
    // Two-bar means of 1, 1, 2, 4 are 1, 1.5 and 3; the bar-to-bar changes on the next line are 0,
    // 100 and 100 %.
    EXPECT_EQ(deal(18, {{0, 2}}, &deals, 1).Values(0), (TValues{1, 1.5, 3}));
    EXPECT_EQ(deal(19, {{0, 1}}, &deals, 1).Values(0), (TValues{0, 100, 100}));

    // Ranges of 40 %, 20 % and 10 % of the low, oldest first, after an older bar of 50 %.
    TDays days({Bar(0, 150, 100, 0), Bar(0, 140, 100, 0), Bar(0, 120, 100, 0), Bar(0, 110, 100, 0)});
    TTerm<TJipyo_Price_Variation> var;
    // Mode 0 pairs each range with the one two bars earlier: 50 with 20 and 40 with 10. Mode 1
    // below averages two ranges instead: (40 + 20) / 2 = 30 and (20 + 10) / 2 = 15.
    TRun& earlier = var(9, {{0, 0}, {1, 2}}, &days.list, 2);
    EXPECT_EQ(earlier.need, 2);
    EXPECT_EQ(earlier.Values(0), (TValues{50, 40}));
    EXPECT_EQ(earlier.Values(1), (TValues{20, 10}));
    EXPECT_EQ(var(9, {{0, 1}, {1, 2}}, &days.list, 2).Values(0), (TValues{30, 15}));
    EXPECT_EQ(var(10, {}, &days.list, 3).Values(0), (TValues{40, 20, 10}));
    // Highest high against lowest low over two bars, and the high alone.
    TDays span({Bar(0, 130, 90, 0), Bar(0, 120, 100, 0)});
    EXPECT_DOUBLE_EQ(var(11, {{0, 4}, {1, 2}, {2, 2}, {3, 3}}, &span.list, 1).Last(0), (130 - 90) / 90.0 * 100);
    // Highest high 130 against lowest high 120, about 8.3 %.
    EXPECT_DOUBLE_EQ(var(11, {{0, 0}, {1, 2}, {2, 2}}, &span.list, 1).Last(0), (130 - 120) / 120.0 * 100);
}

TEST(DataTerms, YearHighLowWindow)
{
    // The current close equals the high of the window including it.
    TDays days({Bar(0, 0, 0, 5), Bar(0, 0, 0, 7), Bar(0, 0, 0, 6), Bar(0, 0, 0, 8)});
    TTerm<TJipyo_YearMaxMin> ym;
    std::map<int, double> p = {{0, 0}, {1, 3}, {2, 0}, {3, 0}};
    TRun& excluded = ym(115, p, &days.list, 1);
    EXPECT_EQ(excluded.need, 3);
    // The close 8 measured within the low and high of the window: (8 - 5) / (7 - 5) = 150 %, so a
    // close outside the window can pass 100.
    EXPECT_DOUBLE_EQ(excluded.Last(0), 150.0);  // window 5, 7, 6
    p[4] = 1;
    // Parameter 4 moves the window to include the current bar: (8 - 6) / (8 - 6) = 100 %.
    EXPECT_DOUBLE_EQ(ym(115, p, &days.list, 1).Last(0), 100.0);  // window 7, 6, 8
    // Codes 5 and 6: against a price level.
    EXPECT_DOUBLE_EQ(ym(5, {{1, 0}, {2, 4}}, &days.list, 1).Last(0), 100.0);
    // Against the lowest of the three earlier closes: (8 - 5) / 5 = 60 %.
    EXPECT_DOUBLE_EQ(ym(4, {{0, 1}, {1, 0}, {2, 3}, {3, 0}}, &days.list, 1).Last(0), 60.0);
}

TEST(DataTerms, LimitPricesAndMarketFlag)
{
    struct {
        int code;
        double upper;
    } cases[] = {{15000000, 1150}, {9999999, 1120}, {20000000, 1120}};
    // The code sits in the older bar, whose prices are all 1000. Code 15000000 is expected to give
    // a 15 % limit, 1150; the codes 9999999 and 20000000 give 12 %, 1120.
    for (auto& c : cases) {
        TDays days({Bar(1000, 1000, 1000, 1000, 1, 20030101, 0, c.code), Bar(1000, 1100, 990, 1050, 1, 20030102)});
        TTerm<TJipyo_HighLowest> hl;
        TRun& r = hl(12, {}, &days.list, 1);
        EXPECT_EQ(hl.term.SeriesCount, 0);
        ASSERT_EQ(r.Count(), 2);
        EXPECT_EQ(r.Last(0), c.upper) << c.code;
        // Series 1 holds day records, for which Values would return nothing, so the test reads
        // DayAt.
        EXPECT_EQ(r.S(1)->Kind(), TZQList::ikDayData);
        EXPECT_EQ(r.S(1)->DayAt(0).close, 1050);
    }
}

TEST(DataTerms, VolumeTerms)
{
    TDays days({Bar(0, 0, 0, 0, 100), Bar(0, 0, 0, 0, 200), Bar(0, 0, 0, 0, 300), Bar(0, 0, 0, 0, 600)});
    TTerm<TJipyo_Volume_Aver_Vari> av;
    // The newest volume against the mean of the last three (300, 200, 600 -> 366.67).
    EXPECT_DOUBLE_EQ(av(14, {{0, 0}, {1, 3}}, &days.list, 1).Last(0), (600 - 1100 / 3.0) / (1100 / 3.0) * 100);
    // Parameter 0 moves the compared bar back two, to volume 200, while the mean still covers the
    // newest three bars.
    EXPECT_DOUBLE_EQ(av(14, {{0, 2}, {1, 3}}, &days.list, 1).Last(0), (200 - 1100 / 3.0) / (1100 / 3.0) * 100);
    TTerm<TJipyo_Volume_Digestion> dg;
    // The newest two volumes, 600 + 300, over the volume before them, 200, give 450 %.
    EXPECT_DOUBLE_EQ(dg(15, {{0, 2}}, &days.list, 1).Last(0), (600 + 300) / 200.0 * 100);

    // Intraday: items 0 and 1 carry the compared volumes, items from 2 the bars by time.
    TDays intraday({Bar(0, 0, 0, 0, 20, 0, 93000), Bar(0, 0, 0, 0, 30, 0, 100000), Bar(0, 0, 0, 0, 40, 0, 103000),
                    Bar(0, 0, 0, 0, 500, 0, 0), Bar(0, 0, 0, 0, 80, 0, 0)});
    TTerm<TJipyo_Volume_Time> vt;
    // Parameter 2 counts minutes from 9:00, so 90 means 10:30; the bar stamped 103000 is left out
    // of the sum.
    TRun& at1030 = vt(113, {{2, 90}}, &intraday.list, 1);
    ASSERT_EQ(at1030.Count(), 2);
    EXPECT_DOUBLE_EQ(at1030.Last(0), (50 - 500) / 500.0 * 100);  // 20 + 30 before 10:30
    EXPECT_TRUE(at1030.Values(1).empty());
    // A fixed clock, as HHMMSS, replaces the real time so the result doesn't depend on when the
    // test runs. Before 9:00 both volumes are 0.
    vt.term.Clock = [] { return 85959; };
    TRun& early = vt(110, {}, &intraday.list, 1);
    EXPECT_EQ(early.Values(0), (TValues{0}));
    EXPECT_EQ(early.Values(1), (TValues{0}));
    vt.term.Clock = [] { return 100001; };
    TRun& mid = vt(110, {}, &intraday.list, 1);
    EXPECT_EQ(mid.Values(0), (TValues{80}));
    // At 10:00:01 the bars stamped 93000 and 100000 count, 20 + 30, and the one at 103000 does not
    // yet.
    EXPECT_EQ(mid.Values(1), (TValues{50}));
    vt.term.Clock = [] { return 160000; };
    // After the close the full volume of item 1, 500, replaces the partial sum.
    EXPECT_EQ(vt(110, {}, &intraday.list, 1).Values(1), (TValues{500}));
    // A scheduled time far past the close compares the two volumes as after the close.
    EXPECT_DOUBLE_EQ(vt(113, {{2, 1e9}}, &intraday.list, 1).Last(0), (80 - 500) / 500.0 * 100);
}

TEST(DataTerms, DataAndErrorTerms)
{
    TDays days(Walk(5));
    TTerm<TJipyo_Data> data;
    TRun& records = data(67, {}, &days.list, 3);
    EXPECT_EQ(data.term.SeriesCount, 0);
    ASSERT_EQ(records.S(0)->GetCount(), 3);
    EXPECT_EQ(records.S(0)->DayAt(2).close, days.list.DayAt(0).close);  // newest last
    TZQList values;
    for (double v : {3.0, 2.0, 1.0}) values.Add(v);
    // Asking for five bars from a list of three gives the three that exist, reversed to newest
    // last.
    EXPECT_EQ(data(68, {}, &values, 5).Values(0), (TValues{1, 2, 3}));
    EXPECT_EQ(data.term.SeriesCount, 1);

    TTerm<TJipyo_Error> error;
    TRun& none = error(100, {{0, 5}}, &days.list, 3);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(error.term.NeedBars, 0);
}

TEST(OverlayTerms, MovingAverageSelections)
{
    TDays days(Walk(60));
    TTerm<TJipyo_PriceMA> ma;
    std::map<int, double> p = {{0, 0}, {1, 5}, {2, 0}, {3, 0}, {4, 10}, {5, 0}};
    // Condition code 20 makes the term report the average twice as separate lists of equal values;
    // with condition 0 it appears once.
    TRun& twice = ma(20, p, &days.list, 10, 20);
    ASSERT_EQ(twice.Count(), 2);
    EXPECT_NE(twice.S(0), twice.S(1));
    EXPECT_EQ(twice.Values(0), twice.Values(1));
    EXPECT_EQ(ma(20, p, &days.list, 10, 0).Count(), 1);
    // One less than the longer of the two periods, 10.
    EXPECT_EQ(ma.run->need, 9);

    // Code 22: the first price series, then the first two averages.
    std::map<int, double> three = {{0, 0}, {1, 3}, {3, 0}, {4, 5}, {6, 0}, {7, 7}, {9, 3}, {10, 0}, {11, 1}};
    TRun& sel = ma(22, three, &days.list, 10);
    ASSERT_EQ(sel.Count(), 3);
    EXPECT_EQ(sel.Values(0).size(), 17u);  // NeedBars 7 + 10
    // The reference average is built from the term's own price series, so both end on the newest
    // bar and their last values are comparable even if their lengths differ.
    TZQList sma3;
    TZQList* price = sel.S(0);
    BrevanMath::SMAFromList(&sma3, price, price->GetCount(), 3);
    EXPECT_DOUBLE_EQ(sel.Last(1), sma3.DoubleAt(sma3.GetCount() - 1));

    // An exponential average of period 1 is the price series itself.
    TRun& one = ma(21, {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 1}, {5, 1}, {8, 2}}, &days.list, 5);
    EXPECT_EQ(one.Values(0), one.Values(1));

    // An average type that does not exist gives an empty average and a shorter ratio.
    EXPECT_TRUE(ma(23, {{1, 5}, {2, 9}, {4, 10}}, &days.list, 10).Values(0).empty());

    // The second average against the highest of the first over five bars.
    TTerm<TJipyo_MaxMin_PriceMA> mm;
    TRun& r = mm(24, {{1, 3}, {4, 5}, {6, 5}, {7, 0}}, &days.list, 4);
    EXPECT_EQ(r.Values(0).size(), 4u);
    TZQList first3, sma5;
    BrevanMath::SMAFromData(&first3, &days.list, 0, 3);
    BrevanMath::SMAFromData(&sma5, &days.list, 0, 5);
    // Start of the last five averages, the same window the term is given in parameter 6; first3
    // must hold at least five values for this pointer to be valid.
    const double* a = first3.Doubles() + first3.GetCount() - 5;
    double highest = *std::max_element(a, a + 5);
    EXPECT_DOUBLE_EQ(r.Last(0), SignalRules::PercentChange(sma5.DoubleAt(sma5.GetCount() - 1), highest));

    // The open now against the four-bar average of the close.
    TTerm<TJipyo_MA_and_Price> mp;
    TRun& vs = mp(27, {{0, 0}, {1, 4}, {2, 0}, {3, 1}}, &days.list, 3);
    TZQList sma4;
    BrevanMath::SMAFromData(&sma4, &days.list, 0, 4);
    ASSERT_EQ(vs.Values(0).size(), 3u);
    EXPECT_DOUBLE_EQ(vs.Last(0), SignalRules::PercentChange(days.list.DayAt(0).open,
                                                            sma4.DoubleAt(sma4.GetCount() - 1)));
}

TEST(OverlayTerms, BandsAndEnvelopes)
{
    // Band -10 (flat closes), price -5 (opens): -50 % negated to 50.
    std::vector<DAYDATA> flat(25, Bar(-5, -5, -10, -10));
    TDays days(flat);
    TTerm<TJipyo_BollingerBand> bb;
    // Flat closes have no deviation, so the band lies on -10 whatever the width factor. (-5 + 10)
    // / -10 is -50 %, and the sign is turned because the base is negative.
    TRun& pct = bb(79, {{0, 20}, {1, 2}, {2, 0}, {3, 1}}, &days.list, 3);
    ASSERT_EQ(pct.Count(), 1);
    EXPECT_DOUBLE_EQ(pct.Last(0), 50.0);
    EXPECT_EQ(bb(37, {{0, 20}, {1, 2}, {2, 1}, {3, -1}}, &days.list, 3).Count(), 1);
    EXPECT_EQ(bb(37, {{0, 20}, {1, 2}, {2, 9}, {3, -1}}, &days.list, 3).Count(), 0);  // no such band

    TDays walk(Walk(40));
    TTerm<TJipyo_BandWidth> bw;
    TZQList w, u, m, l, d;
    BrevanMath::BandWidthFromData(&w, &u, &m, &l, &walk.list, &d, 20, 2, 0);
    TRun& r = bw(35, {{0, 20}, {1, 2}}, &walk.list, 1);
    // BrevanMath gives the width in percent while the term reports a fraction, hence the factor
    // 0.01.
    EXPECT_DOUBLE_EQ(r.Last(0), w.DoubleAt(w.GetCount() - 1) * 0.01);

    TTerm<TJipyo_Envelope> env;
    TRun& e = env(41, {{0, 5}, {1, 10}, {3, 0}, {4, 0}}, &walk.list, 5, 44);
    EXPECT_EQ(e.Count(), 1);
    EXPECT_FALSE(e.Values(0).empty());
}

TEST(OverlayTerms, CloudAndLevels)
{
    TDays days(Walk(120));
    TTerm<TJipyo_ilmok_Line> line;
    std::map<int, double> p = {{0, 9}, {1, 26}, {2, 26}, {3, 26}, {4, 52}, {5, 3}, {6, 4}};
    TRun& trimmed = line(30, p, &days.list, 5, 6);
    // A second TTerm keeps both runs alive for the length comparison; a single one would free the
    // first run's series.
    TTerm<TJipyo_ilmok2_Line> line2;
    TRun& whole = line2(0, p, &days.list, 5, 6);
    ASSERT_EQ(trimmed.Count(), 2);
    // The trimmed lines are 25 values shorter than the untrimmed ones, one less than the period
    // 26.
    EXPECT_EQ(trimmed.S(0)->GetCount() + 25, whole.S(0)->GetCount());
    EXPECT_EQ(trimmed.S(1)->GetCount() + 25, whole.S(1)->GetCount());

    TTerm<TJipyo_ilmok_Line> need;
    TRun& n = need(30, {{0, 9}, {1, 26}, {3, 26}, {5, 3}, {6, 0}}, &days.list, 1, 6);
    EXPECT_EQ(n.need, 50);
    EXPECT_EQ(need.term.NeedBars, 51);

    TTerm<TJipyo_ZIGZAG> zz;
    EXPECT_EQ(zz(66, {{0, 5}}, &days.list, 1).Count(), 4);
    EXPECT_EQ(zz.term.SeriesCount, 0);
    TTerm<TJipyo_WClose> wc;
    EXPECT_EQ(wc(101, {}, &days.list, 5).Count(), 1);
    EXPECT_EQ(wc(0, {}, &days.list, 5).Count(), 2);
    TTerm<TJipyo_Parabolic> sar;
    TRun& s1 = sar(52, {{0, 0.02}, {1, 0.2}}, &days.list, 1);
    // Copied out because the next call destroys s1. Equal results show that no state of the first
    // run leaks into the second.
    TValues first = s1.Values(0);
    EXPECT_EQ(sar(52, {{0, 0.02}, {1, 0.2}}, &days.list, 1).Values(0), first);  // same start each time
}

// Thresholds of the zigzag and the swing index are whole numbers: 1.9 works as 1.
TEST(OverlayTerms, ThresholdParametersAreTruncated)
{
    TDays days(Walk(200, 11));
    // Copies the values, since the lists in the lambdas below are locals that vanish on return.
    auto values = [](const TZQList& l) { return TValues(l.Doubles(), l.Doubles() + l.GetCount()); };
    auto zigzagLine = [&](double threshold) {
        TZQList points, turns, line, direction;
        BrevanMath::ZigZagFromData(&points, &turns, &days.list, &line, &direction, threshold, 0);
        return values(line);
    };
    auto swing = [&](double limit) {
        TZQList out;
        BrevanMath::SwingIndexFromData(&out, &days.list, limit);
        return values(out);
    };
    // Without a visible difference between 1.0 and 1.9 on this walk, the equalities below would
    // hold even if nothing were truncated.
    ASSERT_NE(zigzagLine(1.0), zigzagLine(1.9));
    ASSERT_NE(swing(1.0), swing(1.9));
    TTerm<TJipyo_ZIGZAG> zz;
    EXPECT_EQ(zz(66, {{0, 1.9}}, &days.list, 1).Values(0), zigzagLine(1.0));
    TTerm<TJipyo_SwingIndex> si;
    EXPECT_EQ(si(0, {{0, 1.9}}, &days.list, 1).Values(0), swing(1.0));
}

TEST(OscillatorTerms, BarNeedsAndExchangedPeriods)
{
    TDays days(Walk(150));
    TTerm<TJipyo_MACD> macd;
    TRun& swapped = macd(45, {{0, 26}, {1, 12}, {2, 9}, {4, 0}}, &days.list, 1);
    // Periods given as 26 and 12 are exchanged inside the term's own parameters, so the shorter
    // ends up at index 0 and both orders need the same 53 bars.
    EXPECT_EQ(macd.term.Search.JipyoParam[0], 12);
    EXPECT_EQ(swapped.need, 26 + 9 + 18);
    EXPECT_EQ(macd(45, {{0, 12}, {1, 26}, {2, 9}, {4, 0}}, &days.list, 1).need, 53);
    EXPECT_EQ(macd(45, {{0, 12}, {1, 26}, {2, 9}, {4, 1}}, &days.list, 1).need, 85);
    TZQList line, s, l;
    BrevanMath::MACDFromData(&line, &days.list, &s, &l, 12, 26, 0, 0);
    TRun& r = macd(45, {{0, 26}, {1, 12}, {2, 9}, {4, 0}}, &days.list, 1);
    EXPECT_EQ(r.Values(0), (TValues(line.Doubles(), line.Doubles() + line.GetCount())));

    TTerm<TJipyo_FastMACD> fast;
    EXPECT_EQ(fast(47, {{0, 12}, {1, 26}, {2, 9}, {4, 45}}, &days.list, 1).need, 190);
    TTerm<TJipyo_SMI> smi;
    EXPECT_EQ(smi(57, {{0, 5}, {1, 13.7}, {2, 3}, {3, 3}}, &days.list, 1).need, 66);
    TTerm<TJipyo_TSF> tsf;
    // The signal line adds its period less one: 14 + 9 - 1 = 22. The line alone needs 14.
    EXPECT_EQ(tsf(62, {{0, 14}, {1, 9}, {2, 1}, {11, 0}}, &days.list, 1).need, 22);
    EXPECT_EQ(tsf(62, {{0, 14}, {1, 9}, {2, 0}, {11, 0}}, &days.list, 1).need, 14);
    TRun& both = tsf(62, {{0, 14}, {1, 9}, {2, 1}, {11, 0}}, &days.list, 1);
    // One list under two indexes, not two copies, which the TRun destructor has to allow for.
    EXPECT_EQ(both.S(0), both.S(1));  // the signal line twice

    TTerm<TJipyo_Coppock> cop;
    TValues a = cop(0, {{0, 5}, {1, 7}, {2, 2}}, &days.list, 1).Values(0);
    // Saved now because the next call replaces cop.run. The two calls below show that the
    // parameters change the bar need but not the computed values.
    int needA = cop.run->need;
    EXPECT_EQ(cop(0, {{0, 30}, {1, 2}, {2, 9}}, &days.list, 1).Values(0), a);
    EXPECT_NE(cop.run->need, needA);
}

TEST(OscillatorTerms, SelectorsAndConditions)
{
    TDays days(Walk(80));
    TTerm<TJipyo_RSI> rsi;
    TRun& twice = rsi(55, {{0, 14}, {1, 9}, {2, 1}}, &days.list, 1);
    ASSERT_EQ(twice.Count(), 2);
    EXPECT_EQ(twice.S(0), twice.S(1));
    EXPECT_EQ(rsi(55, {{0, 14}, {1, 9}, {2, 7}}, &days.list, 1).Count(), 1);  // selector outside

    TTerm<TJipyo_William_PerR> wr;
    // The number of series depends on the condition code: two for 6 and 0, one for 1.
    EXPECT_EQ(wr(103, {{0, 14}, {1, 5}}, &days.list, 1, 6).Count(), 2);
    EXPECT_EQ(wr(103, {{0, 14}, {1, 5}}, &days.list, 1, 0).Count(), 2);
    EXPECT_EQ(wr(103, {{0, 14}, {1, 5}}, &days.list, 1, 1).Count(), 1);

    TTerm<TJipyo_ADX_DMI> ad;
    EXPECT_EQ(ad(0, {{0, 14}, {1, 5}, {2, 10}, {3, 2}, {4, 3}}, &days.list, 1).need, 200);
    EXPECT_EQ(ad(0, {{0, 14}, {1, 5}, {2, 10}, {3, 0}, {4, 1}}, &days.list, 1).need, 285);
    EXPECT_EQ(ad(0, {{0, 14}, {1, 5}, {2, 10}, {3, 0}, {4, 2}}, &days.list, 1).need, 285);

    TTerm<TJipyo_EOM> eom;
    EXPECT_EQ(eom(42, {{0, 5}}, &days.list, 1).Count(), 1);
    TTerm<TJipyo_YR_UmChinA> finder;
    EXPECT_EQ(finder(116, {{0, 3}}, &days.list, 1).Count(), 1);
    EXPECT_EQ(finder.run->need, 35);
}

}  // namespace

namespace {

// Entry e covers the w elements before position e and excludes e itself, so 200 values give 201
// entries. The plain rescan serves as the reference.
TEST(TermHelpers, WindowExtremesMatchARescan)
{
    std::mt19937 rng(3);
    // Eleven possible values over 200 draws make duplicates certain, so ties in a window are
    // covered, as are negative numbers.
    std::uniform_int_distribution<int> value(-5, 5);
    TZQList s;
    for (int i = 0; i < 200; ++i) s.Add(static_cast<double>(value(rng)) * 3);
    // Width 0 leaves each window empty, and 500 exceeds the series, so a window then spans all
    // elements before e.
    for (long long w : {0LL, 1LL, 2LL, 7LL, 50LL, 500LL}) {
        std::vector<double> hi, lo;
        SignalTerms::WindowExtremes(&s, w, hi, lo);
        ASSERT_EQ(hi.size(), 201u);
        for (long long e = 0; e <= 200; ++e) {
            // These starting values are part of the expected result: an empty window gives 0 and
            // 99999999, and a window of -6 and -3 has a highest of 0, not -3.
            double h = 0.0, l = 99999999.0;
            for (long long j = std::max(0LL, e - w); j < e; ++j) {
                h = std::max(h, s.DoubleAt(static_cast<int>(j)));
                l = std::min(l, s.DoubleAt(static_cast<int>(j)));
            }
            ASSERT_EQ(hi[static_cast<size_t>(e)], h) << w << " " << e;
            ASSERT_EQ(lo[static_cast<size_t>(e)], l) << w << " " << e;
        }
    }
}

}  // namespace
