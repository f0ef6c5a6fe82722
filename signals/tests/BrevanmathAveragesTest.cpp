/*
 * Checks element access and the moving averages against values worked out by hand, then checks
 * that updating an average bar by bar ends with the same values as computing it over the whole
 * series. Inputs are written oldest first, and outputs run oldest first too. A whole-series call
 * fills its output in one go, while an update takes a flag that tells a new bar from a repeat of
 * the newest one and works at the end of the output. An update therefore depends on what earlier
 * calls left in its output and working lists.
 */
#include "signals/tests/BrevanmathTestUtil.h"

using namespace BrevanMath;
using namespace bmtest;

namespace {

// Positions count from the oldest bar. A position outside the list, a type that is not known and a
// null list all answer -1, so a caller cannot tell a failed read from a stored -1.
TEST(BrevanMathAccess, GetDataByPositionAndType)
{
    auto d = Days({{8, 12, 6, 9, 500}, {10, 11, 9, 10, 600}});
    EXPECT_EQ(GetData(d.get(), 0, 4), 9.0);  // (12 + 6 + 9) / 3 of the oldest bar
    EXPECT_EQ(GetData(d.get(), 1, 0), 10.0);
    EXPECT_EQ(GetData(d.get(), 0, 5), 500.0);
    EXPECT_EQ(GetData(d.get(), 0, 8), (8 + 12 + 6 + 9) / 4.0);
    EXPECT_EQ(GetData(d.get(), 0, 6), 20240101.0);
    EXPECT_EQ(GetData(d.get(), 2, 0), -1.0);
    EXPECT_EQ(GetData(d.get(), -1, 0), -1.0);
    EXPECT_EQ(GetData(d.get(), 0, 9), -1.0);
    EXPECT_EQ(GetData(nullptr, 0, 0), -1.0);

    // Writing past the end leaves the length at 2: SetListItem can replace a value but cannot add
    // one.
    auto s = Series({1, 2});
    EXPECT_EQ(GetListItem(s.get(), 1), 2.0);
    EXPECT_EQ(GetListItem(s.get(), 2), -1.0);
    SetListItem(s.get(), 0, 5);
    SetListItem(s.get(), 2, 5);  // outside: nothing
    EXPECT_EQ(Vec(s.get()), (std::vector<double>{5, 2}));
}

// Part 0 runs from the high down to the top of the body, part 1 is the body and part 2 runs from
// its bottom down to the low. For the rising bar that is 15 - 12 = 3, 12 - 10 = 2 and 10 - 8 = 2.
// Another part number or a null bar gives -1.
TEST(BrevanMathAccess, CandleLengthsOfRisingAndOtherBars)
{
    DAYDATA up = MakeBar({10, 15, 8, 12, 0});
    EXPECT_EQ(GetCandleLenth(&up, 0), 3.0);
    EXPECT_EQ(GetCandleLenth(&up, 1), 2.0);
    EXPECT_EQ(GetCandleLenth(&up, 2), 2.0);
    DAYDATA flat = MakeBar({10, 15, 8, 10, 0});  // open = close takes the falling branch
    EXPECT_EQ(GetCandleLenth(&flat, 0), 5.0);
    EXPECT_EQ(GetCandleLenth(&flat, 1), 0.0);
    EXPECT_EQ(GetCandleLenth(&flat, 2), 2.0);
    EXPECT_EQ(GetCandleLenth(&flat, 3), -1.0);
    EXPECT_EQ(GetCandleLenth(nullptr, 0), -1.0);
}

// One row of the table below. The function takes the output first and the source bars second,
// closes are oldest first, and an empty want stands for a call that must write no value.
struct AverageCase {
    const char* name;
    std::function<void(TZQList*, TZQList*)> run;
    std::vector<double> closes;
    std::vector<double> want;
};

TEST(BrevanMathAverages, HandCheckedValues)
{
    // Windows that are not yet full give no value, so a period of 3 over 5 bars leaves 3 averages.
    // The weights of WMA grow toward the newest bar: (1*1 + 2*2 + 3*3) / 6 = 14/6. EMA 2 starts
    // from the first close with a factor of 2/3, so its first output is 1 + (2 - 1) * 2/3 = 5/3,
    // placed at the second bar.
    const std::vector<AverageCase> cases = {
        {"SMA 3", [](TZQList* o, TZQList* d) { SMAFromData(o, d, 0, 3); }, {1, 2, 3, 4, 5}, {2, 3, 4}},
        {"EMA 2 from the first value", [](TZQList* o, TZQList* d) { EMAFromData(o, d, 0, 2); },
         {1, 2, 3}, {5.0 / 3, 5.0 / 3 + (3 - 5.0 / 3) * 2 / 3}},
        {"EMA 1 copies", [](TZQList* o, TZQList* d) { EMAFromData(o, d, 0, 1); }, {4, 5}, {4, 5}},
        {"WMA 3", [](TZQList* o, TZQList* d) { WMAFromData(o, d, 0, 3); }, {1, 2, 3, 4}, {14.0 / 6, 20.0 / 6}},
        {"WMA 0 taken as 1", [](TZQList* o, TZQList* d) { WMAFromData(o, d, 0, 0); }, {1, 2}, {1, 2}},
        {"SMA short source", [](TZQList* o, TZQList* d) { SMAFromData(o, d, 0, 6); }, {1, 2, 3, 4, 5}, {}},
        {"SMA period 0", [](TZQList* o, TZQList* d) { SMAFromData(o, d, 0, 0); }, {1, 2}, {}},
        {"SMA empty source", [](TZQList* o, TZQList* d) { SMAFromData(o, d, 0, 2); }, {}, {}},
        {"EMA period -1", [](TZQList* o, TZQList* d) { EMAFromData(o, d, 0, -1); }, {1, 2}, {}},
        {"highest high 2", [](TZQList* o, TZQList* d) { HighestHigh(o, d, 2); }, {3, 1, 2, 5}, {3, 2, 5}},
        {"lowest low 2", [](TZQList* o, TZQList* d) { LowestLow(o, d, 2); }, {3, 1, 2, 5}, {1, 1, 2}},
        {"flat SMA is exact", [](TZQList* o, TZQList* d) { SMAFromData(o, d, 0, 3); }, {0.1, 0.1, 0.1, 0.1}, {0.1, 0.1}},
        {"flat WMA is exact", [](TZQList* o, TZQList* d) { WMAFromData(o, d, 0, 3); }, {0.7, 0.7, 0.7, 0.7}, {0.7, 0.7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TZQList out;
        auto d = Closes(c.closes);
        c.run(&out, d.get());
        // The name decides how strict the check is: a case whose name starts with "flat" must
        // match to the last bit, the others within the tolerance of ExpectNear. Renaming a flat
        // case would loosen its check without any failure to show it.
        if (std::string(c.name).rfind("flat", 0) == 0) EXPECT_EQ(Vec(&out), c.want);
        else ExpectNear(Vec(&out), c.want);
    }
}

TEST(BrevanMathAverages, WellesAverageAndItsUpdateSeed)
{
    auto s = Series({1, 2, 3, 4});
    TZQList out;
    // The average starts from the first value and moves a third of the way to each next one: 1,
    // then 4/3, then 17/9 at index 2, then 17/9 + (4 - 17/9) / 3 = 70/27. Output begins once three
    // values have been seen.
    WellesMA(&out, s.get(), 3);
    ExpectNear(Vec(&out), {17.0 / 9, 70.0 / 27});
    TZQList one;
    WellesMA(&one, s.get(), 1);  // from index 1 when n is 1
    // Four inputs give three outputs here, one fewer than the usual count of size - n + 1.
    EXPECT_EQ(Vec(&one).size(), 3u);
    TZQList none;
    WellesMA(&none, s.get(), 0);
    EXPECT_TRUE(Vec(&none).empty());
    // An empty output seeds from the series instead of reading a missing value as -1.
    TZQList seeded;
    WellesMAUpdate(&seeded, s.get(), 3, 1);
    // The seeded value equals the last one of the whole-series run above, so starting late with an
    // empty output loses nothing.
    ExpectNear(Vec(&seeded), {70.0 / 27});
}

// Guards the boundary where the source is exactly as long as the period. One bar too strict a
// length test would give 0 values, and one too loose would give 2 or read outside the list.
TEST(BrevanMathAverages, FiveBarsAndPeriodFiveGiveOneValueExceptTheCompoundForms)
{
    auto d = Closes({1, 2, 3, 4, 5});
    auto s = Series({1, 2, 3, 4, 5});
    Lists l(8);
    SMAFromData(l[0], d.get(), 0, 5);
    SMAFromList(l[1], s.get(), 5, 5);
    EMAFromData(l[2], d.get(), 0, 5);
    EMAFromList(l[3], s.get(), 5, 5);
    WMAFromData(l[4], d.get(), 0, 5);
    WMAFromList(l[5], s.get(), 5, 5);
    WellesMA(l[6], s.get(), 5);
    HighestHigh(l[7], d.get(), 5);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(l[i]->GetCount(), 1) << i;
    Lists w(8);
    // These average an average. Five bars leave a single value after the first smoothing of 5, and
    // the next smoothing needs five of them, so the final output stays empty while the working
    // lists may already hold something.
    DEMAFromList(w[0], d.get(), w[1], w[2], 5, 0);
    TEMAFromList(w[3], d.get(), w[4], w[5], w[6], 5, 0);
    TZQList hull, hw, hh, hd;
    // The weighted average over 5 also yields one value only, which is too few for the closing
    // smoothing over roughly the square root of the period.
    HullMAFromData(&hull, d.get(), &hw, &hh, &hd, 5, 0);
    EXPECT_EQ(w[0]->GetCount(), 0);
    EXPECT_EQ(w[3]->GetCount(), 0);
    EXPECT_EQ(hull.GetCount(), 0);
}

TEST(BrevanMathAverages, ExponentialSnapsTinyValuesToZeroOnlyInTheWholeSeries)
{
    // With a factor of 2/3 each output is a third of the one before plus 0.0002: 0.667, 0.222,
    // 0.074 and so on down to about 0.0006, then 0.0004, which falls inside the band and becomes
    // 0. Sixteen bars leave room for several values after that point.
    std::vector<double> closes = {1.0, 0.5};
    closes.resize(16, 0.0003);
    auto d = Closes(closes);
    TZQList out;
    EMAFromData(&out, d.get(), 0, 2);
    const auto v = Vec(&out);
    ASSERT_EQ(v.size(), 15u);
    // Once a running value lies inside the band it is 0, and each value grown from 0
    // toward 0.0003 stays inside it.
    size_t firstZero = v.size();
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == 0.0) { firstZero = i; break; }
    // Without this stop a run that never reached 0 would skip the next loop altogether and the
    // zero rule would go untested.
    ASSERT_LT(firstZero, v.size());
    for (size_t i = firstZero; i < v.size(); ++i) EXPECT_EQ(v[i], 0.0) << i;
    for (size_t i = 0; i < firstZero; ++i) EXPECT_GE(std::fabs(v[i]), 0.0005);

    // The update never resets: from a 0 output it grows toward the price.
    TZQList upd;
    upd.Add(0.0);
    // One step from 0 gives 0 + (0.0003 - 0) * 2/3 = 0.0002, which the whole-series form would
    // have turned into 0.
    EMAUpdateData(&upd, d.get(), 0, 2, 1);
    ExpectNear(Vec(&upd), {0.0, 0.0002});
}

// The flag is not read the same way everywhere: the simple average looks at odd or even, the
// exponential one at zero or not zero, and the extremes accept just 0 and 1. Code that passes a
// running counter instead of 0 or 1 gets different list lengths from each.
TEST(BrevanMathAverages, NewBarFlagRulesPerFunction)
{
    auto d = Closes({1, 2, 3, 4});
    TZQList sma;
    SMAUpdateData(&sma, d.get(), 0, 2, 1);
    SMAUpdateData(&sma, d.get(), 0, 2, 2);  // even: overwrite
    EXPECT_EQ(sma.GetCount(), 1);
    SMAUpdateData(&sma, d.get(), 0, 2, 3);  // odd: append
    EXPECT_EQ(sma.GetCount(), 2);

    TZQList ema;
    EMAUpdateData(&ema, d.get(), 0, 2, 1);
    EMAUpdateData(&ema, d.get(), 0, 2, 2);  // non-zero: append
    EXPECT_EQ(ema.GetCount(), 2);

    TZQList hh;
    HighestHighUpdate(&hh, d.get(), 2, 1);
    HighestHighUpdate(&hh, d.get(), 2, 2);  // neither 0 nor 1: nothing
    EXPECT_EQ(hh.GetCount(), 1);
    // Flag 0 replaces the single value with the higher of the last two bars, 3 and 4.
    HighestHighUpdate(&hh, d.get(), 2, 0);
    EXPECT_EQ(Vec(&hh), (std::vector<double>{4}));

    TZQList empty;
    // The source is null as well, so the call has to leave before it reads any data.
    SMAUpdateList(&empty, nullptr, 2, 0);  // overwriting an empty output does nothing
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(BrevanMathAverages, ExponentialUpdateStartValuesAndSameBar)
{
    std::vector<double> closes;
    // Closes run from 10 to 39, which keeps the value at position 9 far from the newest one and
    // makes a wrong seed plain to see.
    for (int i = 0; i < 30; ++i) closes.push_back(10 + i);
    auto d = Closes(closes);
    // An empty output seeds with the whole-series first value (position 9), not the newest.
    TZQList seeded, whole;
    EMAUpdateData(&seeded, d.get(), 0, 10, 1);
    EMAFromData(&whole, d.get(), 0, 10);
    ExpectNear(Vec(&seeded), {Vec(&whole).front()});
    // Same bar with a single output: nothing (no second-to-last value).
    TZQList one;
    one.Add(5.0);
    EMAUpdateData(&one, d.get(), 0, 10, 0);
    EXPECT_EQ(Vec(&one), (std::vector<double>{5.0}));
    // Same bar recomputes from the second-to-last output.
    TZQList two;
    two.Add(10.0);
    two.Add(99.0);
    // The 99 belongs to the unfinished bar and must not feed into its own replacement. With period
    // 3 the factor is 0.5, so the new value is 10 + (39 - 10) * 0.5 = 24.5.
    EMAUpdateData(&two, d.get(), 0, 3, 0);
    ExpectNear(Vec(&two), {10.0, (39 - 10.0) * 0.5 + 10.0});
}

// With period 1 the call copies the first m values and m limits the output. With a longer period m
// has no effect: period 2 over ten values gives nine, although m is 3.
TEST(BrevanMathAverages, ExponentialFromListCopiesOrIgnoresM)
{
    std::vector<double> v;
    for (int i = 1; i <= 10; ++i) v.push_back(i);
    auto s = Series(v);
    TZQList a, b, c;
    EMAFromList(&a, s.get(), 3, 1);
    EXPECT_EQ(Vec(&a), (std::vector<double>{1, 2, 3}));
    EMAFromList(&b, s.get(), 3, 2);
    EXPECT_EQ(b.GetCount(), 9);
    EMAFromList(&c, s.get(), 40, 1);  // m beyond the series: only what exists
    EXPECT_EQ(c.GetCount(), 10);
}

TEST(BrevanMathAverages, UpdatesMatchWholeSeriesBarByBar)
{
    // Each case pairs a whole-series call with its update, and both must get the same lists, price
    // type and period or the comparison means nothing. The cases over closes first refresh a
    // working list with an exponential average of period 1, which is a plain copy; that step must
    // come before the average that reads the copy.
    const auto bars = RandomWalk(80);
    // The exponential seed sees only the first arrival of a bar: start after it.
    const std::vector<UpdateCase> cases = {
        {"SMA", 1, 1, [](Lists& l, TZQList* d) { SMAFromData(l[0], d, 4, 14); },
         [](Lists& l, TZQList* d, int f) { SMAUpdateData(l[0], d, 4, 14, f); }},
        {"EMA", 1, 1, [](Lists& l, TZQList* d) { EMAFromData(l[0], d, 0, 10); },
         [](Lists& l, TZQList* d, int f) { EMAUpdateData(l[0], d, 0, 10, f); }},
        {"WMA", 1, 1, [](Lists& l, TZQList* d) { WMAFromData(l[0], d, 0, 9); },
         [](Lists& l, TZQList* d, int f) { WMAUpdateData(l[0], d, 0, 9, f); }},
        {"DEMA", 3, 1, [](Lists& l, TZQList* d) { DEMAFromList(l[0], d, l[1], l[2], 6, 0); },
         [](Lists& l, TZQList* d, int f) { DEMAUpdate(l[0], d, l[1], l[2], 6, 0, f); }},
        {"TEMA", 4, 1, [](Lists& l, TZQList* d) { TEMAFromList(l[0], d, l[1], l[2], l[3], 5, 0); },
         [](Lists& l, TZQList* d, int f) { TEMAUpdate(l[0], d, l[1], l[2], l[3], 5, 0, f); }},
        {"Hull", 4, 1, [](Lists& l, TZQList* d) { HullMAFromData(l[0], d, l[1], l[2], l[3], 16, 0); },
         [](Lists& l, TZQList* d, int f) { HullMAUpdate(l[0], d, l[1], l[2], l[3], 16, 0, f); }},
        {"highest", 1, 1, [](Lists& l, TZQList* d) { HighestHigh(l[0], d, 7); },
         [](Lists& l, TZQList* d, int f) { HighestHighUpdate(l[0], d, 7, f); }},
        {"lowest", 1, 1, [](Lists& l, TZQList* d) { LowestLow(l[0], d, 7); },
         [](Lists& l, TZQList* d, int f) { LowestLowUpdate(l[0], d, 7, f); }},
        {"SMA over closes", 2, 1,
         [](Lists& l, TZQList* d) { EMAFromData(l[1], d, 0, 1); SMAFromList(l[0], l[1], 0, 6); },
         [](Lists& l, TZQList* d, int f) { EMAUpdateData(l[1], d, 0, 1, f); SMAUpdateList(l[0], l[1], 6, f); },
        },
        {"Welles over closes", 2, 1,
         [](Lists& l, TZQList* d) { EMAFromData(l[1], d, 0, 1); WellesMA(l[0], l[1], 5); },
         [](Lists& l, TZQList* d, int f) { EMAUpdateData(l[1], d, 0, 1, f); WellesMAUpdate(l[0], l[1], 5, f); },
        },
    };
    // The last argument, 20, lies above the longest period in the table, which is 16.
    ExpectUpdatesMatchWhole(bars, cases, 20);
}

// The simple-average updates continue from the previous output; over long runs that
// must not drift from the whole-series running sum (prices far from 0, small steps).
TEST(BrevanMathAverages, UpdatesFromThePreviousOutputDoNotDriftOverLongRuns)
{
    std::vector<double> closes;
    for (const auto& b : RandomWalk(100000, 11, 50000.0)) closes.push_back(b.c);
    // A short and a long window: rounding errors carried from output to output have a different
    // weight in each.
    for (int n : {14, 200}) {
        SCOPED_TRACE(n);
        ExpectSeriesUpdateMatchesWhole(
            closes, 1, [n](Lists& l, TZQList* s) { SMAFromList(l[1], s, 0, n); },
            [n](Lists& l, TZQList* s, int f) { SMAUpdateList(l[1], s, n, f); });
    }
    UpdateCheck check;
    // The warm-up has to exceed the window of 200, so that the updates start from outputs that
    // already exist.
    check.warmup = 300;
    ExpectUpdateMatchesWhole(RandomWalk(4000, 12, 50000.0),
                             [](Lists& l, TZQList* d) { SMAFromData(l[0], d, 4, 200); },
                             [](Lists& l, TZQList* d, int f) { SMAUpdateData(l[0], d, 4, 200, f); },
                             check);
}

// Where the output does not hold exactly one value per earlier window, the previous
// output says nothing about the window before: the update sums the newest bars afresh.
TEST(BrevanMathAverages, SimpleAverageUpdateResumsWhenTheOutputIsOutOfStep)
{
    auto d = Closes({1, 2, 3, 4, 5, 6, 7, 8});  // newest window of 3: 6, 7, 8
    struct Case {
        const char* name;
        std::vector<double> out;
        int flag;
        std::vector<double> want;
    };
    // Eight bars and a window of 3 make six outputs, 2 to 7. In step, the update moves the
    // previous 6 by (8 - 5) / 3 to reach 7. After a missed bar the same step from 5 would give 6,
    // and from the foreign 50 it would give 51; the expected 7 proves that the window 6, 7, 8 was
    // summed again.
    const std::vector<Case> cases = {
        {"in step, new bar", {2, 3, 4, 5, 6}, 1, {2, 3, 4, 5, 6, 7}},
        {"in step, same bar", {2, 3, 4, 5, 6, 99}, 0, {2, 3, 4, 5, 6, 7}},
        {"a bar was missed", {2, 3, 4, 5}, 1, {2, 3, 4, 5, 7}},
        {"a foreign value at the end", {2, 3, 4, 5, 6, 50}, 1, {2, 3, 4, 5, 6, 50, 7}},
        {"only the first window", {40}, 0, {7}},
        {"empty output", {}, 1, {7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list under test starts with the outputs of the case, as if earlier calls had written
        // them.
        auto data = Series(c.out);
        SMAUpdateData(data.get(), d.get(), 0, 3, c.flag);
        ExpectNear(Vec(data.get()), c.want);
        auto list = Series(c.out);
        auto closes = Series({1, 2, 3, 4, 5, 6, 7, 8});
        // The form that reads a plain series must follow the same rule as the one that reads bars,
        // so it gets its own copy of the starting output.
        SMAUpdateList(list.get(), closes.get(), 3, c.flag);
        ExpectNear(Vec(list.get()), c.want);
    }
}

// The extreme updates keep the earlier window's extreme only while the bar leaving the
// window was not it: falling highs (the extreme always leaves), rising ones (it never
// does) and ties (an equal high leaves while another stays).
TEST(BrevanMathAverages, ExtremeUpdatesFollowTheBarThatLeaves)
{
    // For the lowest low the first two shapes swap roles: in a falling run the leaving bar is
    // never the low, and in a rising run it always is. In the third shape the window 7, 7, 3 moves
    // on to 7, 3, 7, where a 7 leaves and the highest is still 7.
    const std::vector<std::vector<double>> shapes = {
        {9, 8, 7, 6, 5, 4, 3, 2, 1, 0.5},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {5, 7, 7, 3, 7, 2, 2, 7, 1, 1, 6, 6},
    };
    for (const auto& shape : shapes) {
        std::vector<Ohlcv> bars;
        // High and low both equal the close, so one shape drives both extremes.
        for (double c : shape) bars.push_back({c, c, c, c, 1});
        for (bool high : {true, false}) {
            SCOPED_TRACE(high ? "highest" : "lowest");
            UpdateCheck check;
            check.sameLength = true;
            ExpectUpdateMatchesWhole(
                bars,
                [high](Lists& l, TZQList* d) { high ? HighestHigh(l[0], d, 3) : LowestLow(l[0], d, 3); },
                [high](Lists& l, TZQList* d, int f) {
                    high ? HighestHighUpdate(l[0], d, 3, f) : LowestLowUpdate(l[0], d, 3, f);
                },
                check);
        }
    }
}

}  // namespace
