/*
 * Checks directional movement, true range, pivot levels, parabolic SAR, zigzag and related
 * functions by hand-worked bars, by their rules for zero divisors and counts, and by feeding bars
 * one at a time. Several of them carry state between calls: SAR keeps it in variables that the
 * caller passes by reference, zigzag in its list of points, and the directional updates in their
 * lists. The tests therefore grow one set of lists or variables over many calls and compare it
 * with a fresh run over all bars. Bars are stored newest first, and outputs run oldest first.
 */
#include "signals/Brevanmath/Common.h"
#include "signals/tests/BrevanmathTestUtil.h"

using namespace BrevanMath;
using namespace bmtest;

namespace {

// Collects n neighbouring lists for the functions that take an array of list pointers. It copies
// pointers and not lists, so writes go to the originals; from + n must stay within l, and the
// vector has to live as long as its data() is in use.
std::vector<TZQList*> Array(Lists& l, int from, int n)
{
    std::vector<TZQList*> a;
    for (int i = 0; i < n; ++i) a.push_back(l[from + i]);
    return a;
}

TEST(BrevanMathDirectional, MovementRangesAndLevelsByHand)
{
    // An outside bar: high up 2, low down 2: both movements cancel.
    auto d = Days({{10, 12, 8, 10, 1}, {10, 14, 6, 11, 1}});
    Lists l(5);
    // The first bar has no bar before it, so two bars give one value in each list. The true range
    // is the largest of 14 - 6 = 8, 14 - 10 and 10 - 6.
    DMIFromData(l[0], l[1], l[2], l[3], l[4], d.get(), 1);
    EXPECT_EQ(Vec(l[2]), (std::vector<double>{0}));
    EXPECT_EQ(Vec(l[3]), (std::vector<double>{0}));
    EXPECT_EQ(Vec(l[4]), (std::vector<double>{8}));

    // A gap up: low above the previous close.
    auto gap = Days({{10, 11, 9, 10, 1}, {12, 15, 12, 14, 1}});
    // The range reaches down to the previous close: 15 - 10 = 5, more than the 3 between high and
    // low. The oldest bar has no previous close and uses 11 - 9 = 2.
    EXPECT_EQ(detail::TrueRange(gap.get(), 1), 5.0);
    EXPECT_EQ(detail::TrueRange(gap.get(), 0), 2.0);
    // Two bars cannot supply this average, and the answer is then 0, not the -1 that the element
    // readers give.
    EXPECT_EQ(detail::AverageTrueRange(gap.get(), 3, 1), 0.0);

    auto piv = Days({{95, 110, 90, 100, 1}, {100, 101, 99, 100, 1}});
    Lists p(5);
    auto pa = Array(p, 0, 5);
    // The levels come from the earlier bar: the middle is (110 + 90 + 100) / 3 = 100, the next
    // pair 2 * 100 - 90 and 2 * 100 - 110, and the outer pair 100 plus and minus the range of 20.
    // The array runs from the highest level to the lowest.
    PivotFromData(pa.data(), piv.get());
    std::vector<double> got;
    for (int i = 0; i < 5; ++i) got.push_back(p[i]->DoubleAt(0));
    EXPECT_EQ(got, (std::vector<double>{120, 110, 100, 90, 80}));

    auto dem = Days({{100, 110, 90, 100, 1}, {100, 101, 99, 100, 1}});  // open = close
    Lists m(3);
    auto ma = Array(m, 0, 3);
    DemarkFromData(ma.data(), dem.get());
    // With open equal to close the close counts twice. This makes 400, so the first level is 400 /
    // 2 - 90 = 110 and the second 400 / 4 = 100.
    const double x = 2 * 100 + 110 + 90;
    EXPECT_EQ(Vec(m[0]), (std::vector<double>{x / 2 - 90}));
    EXPECT_EQ(Vec(m[1]), (std::vector<double>{x / 4}));
}

// By the plain formula a -DI of 0 would make DX 100. The rule here is that DX is 0 as soon as one
// side is 0, and a change to it would shift ADX as well.
TEST(BrevanMathDirectional, ZeroRulesAndCounts)
{
    // Rising highs and lows: -DM is always 0, so DX is 0 although +DI is large.
    std::vector<Ohlcv> up;
    for (int i = 0; i < 12; ++i) up.push_back({10.0 + i, 11.0 + i, 9.5 + i, 10.5 + i, 1});
    auto d = Days(up);
    Lists a(7);
    ADXFromData(a[0], a[1], a[2], a[3], a[4], a[5], a[6], d.get(), 3);
    // Stops the test if DX is empty, since the loop below would then pass without checking a
    // value.
    ASSERT_GT(a[1]->GetCount(), 0);
    EXPECT_GT(a[2]->DoubleAt(0), 0.0);
    for (double v : Vec(a[1])) EXPECT_EQ(v, 0.0);
    // Movement starts at the second bar, so 12 bars give 11 movements and 11 - 3 + 1 = 9 values of
    // DX. ADX averages three of those at a time and leaves 7.
    EXPECT_EQ(a[1]->GetCount(), 12 - 3);
    EXPECT_EQ(a[0]->GetCount(), 12 - 6 + 1);

    TZQList adxr;
    // With period 1 the earlier ADX value is the current one, so the average of the two changes
    // nothing.
    ADXRFromData(&adxr, a[0], 1);
    EXPECT_EQ(Vec(&adxr), Vec(a[0]));

    auto flat = Closes(std::vector<double>(10, 4));
    TZQList vhf, chaikin, ema;
    // Four changes need five bars, so ten bars give six values. Their sum is 0 for flat prices,
    // and the division is replaced by 0.
    VHFFromData(&vhf, flat.get(), 0, 4);
    EXPECT_EQ(Vec(&vhf), std::vector<double>(6, 0.0));
    ChaikinVolFromData(&chaikin, flat.get(), &ema, 3, 2);
    for (double v : Vec(&chaikin)) EXPECT_EQ(v, 0.0);

    auto ten = Days(RandomWalk(10)), nine = Days(RandomWalk(9));
    TZQList a10, a9;
    // The oldest bar counts with its plain high-low range, which is why ten bars are enough for a
    // period of 10 and nine are not.
    ATRFromData(&a10, ten.get(), 10, false);
    ATRFromData(&a9, nine.get(), 10, false);
    EXPECT_EQ(a10.GetCount(), 1);
    EXPECT_EQ(a9.GetCount(), 0);
}

// A flag of 2 means a repeated bar to the movement lists and a new bar to DX and ADX. Only 0 and 1
// keep the seven lists in step with each other.
TEST(BrevanMathDirectional, FlagRulesOfTheDirectionalUpdates)
{
    auto d = Days(RandomWalk(30));
    Lists l(7);
    ADXFromData(l[0], l[1], l[2], l[3], l[4], l[5], l[6], d.get(), 5);
    const int di = l[2]->GetCount(), dm = l[4]->GetCount(), dx = l[1]->GetCount(), adx = l[0]->GetCount();
    ADXUpdate(l[0], l[1], l[2], l[3], l[4], l[5], l[6], d.get(), 5, 2);
    EXPECT_EQ(l[2]->GetCount(), di);  // DMI values overwritten
    EXPECT_EQ(l[4]->GetCount(), dm);
    EXPECT_EQ(l[1]->GetCount(), dx + 1);  // DX and ADX appended
    EXPECT_EQ(l[0]->GetCount(), adx + 1);
}

TEST(BrevanMathDirectional, ParabolicSarStartAndSavedState)
{
    auto d = Days({{10, 11, 9, 10, 1}, {10, 12, 10, 11, 1}, {11, 13, 10.5, 12, 1}});
    TZQList sar, close;
    // The value 7 matches no price, so it shows that the first two outputs are the start value as
    // passed in. The saved variables begin at -5 to reveal any write to them.
    double s = 7, ep = 0, af = 0, ext = 0, ss = -5, sep = -5, saf = -5, sext = -5;
    bool rising = false, srising = false;
    SARFromData(&sar, &close, s, ep, af, ext, rising, 0.02, 0.2, d.get(), ss, sep, saf, sext, srising);
    ASSERT_EQ(sar.GetCount(), 3);
    EXPECT_EQ(sar.DoubleAt(0), 7.0);
    EXPECT_EQ(sar.DoubleAt(1), 7.0);
    // Rising closes, so EP starts at the low of bar 2 and bar 2 reverses at once.
    EXPECT_EQ(sar.DoubleAt(2), 10.5);
    EXPECT_FALSE(rising);
    EXPECT_EQ(ep, 10.5);  // the reversal takes the low of the bar as its extreme
    EXPECT_EQ(Vec(&close), (std::vector<double>{10, 11, 12}));
    EXPECT_EQ(ss, -5.0);  // the saved state is untouched with three bars
    TZQList two;
    auto short2 = Days({{10, 11, 9, 10, 1}, {10, 12, 10, 11, 1}});
    // The form without a list for the closes follows the same rules. The running variables still
    // hold the state of the call above, which does not matter because nothing is computed.
    SARFromData(&two, s, ep, af, ext, rising, 0.02, 0.2, short2.get(), ss, sep, saf, sext, srising);
    EXPECT_EQ(two.GetCount(), 0);  // no position 2
}

TEST(BrevanMathDirectional, ParabolicSarUpdatesFromTheSavedState)
{
    const auto bars = RandomWalk(60, 9);
    auto all = Days(bars);
    TZQList whole;
    double s = 0, ep = 0, af = 0, ext = 0, ss = 0, sep = 0, saf = 0, sext = 0;
    bool r = false, sr = false;
    SARFromData(&whole, s, ep, af, ext, r, 0.02, 0.2, all.get(), ss, sep, saf, sext, sr);

    std::vector<Ohlcv> first(bars.begin(), bars.begin() + 20);
    // The first 20 bars are computed as a whole to get a valid state, and the remaining 40 arrive
    // through the update.
    auto grow = Days(first);
    TZQList inc;
    double a = 0, b = 0, c = 0, e = 0, sa = 0, sb = 0, sc = 0, se = 0;
    bool q = false, sq = false;
    SARFromData(&inc, a, b, c, e, q, 0.02, 0.2, grow.get(), sa, sb, sc, se, sq);
    for (size_t i = 20; i < bars.size(); ++i) {
        // The update advances these variables in place and does not undo that for a repeated bar.
        // A caller that may see the bar again has to keep a copy taken before the first call.
        const double pa = a, pb = b, pc = c, pe = e;
        const bool pq = q;
        // The bar first arrives with its high raised and its low cut by a tenth, wide enough to
        // cause reversals the real bar would not. If any of that state survived, the later values
        // would differ from the whole run.
        Ohlcv off = bars[i];
        off.h *= 1.1;
        off.l *= 0.9;
        grow->Insert(0, MakeBar(off, static_cast<int>(i)));
        SARUpdate(&inc, a, b, c, e, q, 0.02, 0.2, grow.get(), 1);
        // The same bar again: from the state before it.
        a = pa; b = pb; c = pc; e = pe; q = pq;
        grow->DayAt(0) = MakeBar(bars[i], static_cast<int>(i));
        // Flag 0 replaces the last output; with flag 1 the list would gain two values for one bar.
        SARUpdate(&inc, a, b, c, e, q, 0.02, 0.2, grow.get(), 0);
    }
    ExpectNear(Vec(&inc), Vec(&whole));
    EXPECT_EQ(q, r);
    EXPECT_TRUE(Close(b, ep));
}

TEST(BrevanMathDirectional, ZigZagTurningPointsLinesAndUpdates)
{
    auto d = Closes({100, 103, 106, 104, 101});
    Lists z(4);
    // The fall from 106 to 101 is 4.7 percent, under the threshold of 5, so 106 does not become a
    // turning point. The last bar always closes the line, which then climbs from 100 to 101 in
    // four steps of 0.25.
    ZigZagFromData(z[0], z[1], d.get(), z[2], z[3], 5.0, 0);
    EXPECT_EQ(Vec(z[0]), (std::vector<double>{0, 4}));
    EXPECT_EQ(Vec(z[1]), (std::vector<double>{100, 101}));
    ExpectNear(Vec(z[2]), {100, 100.25, 100.5, 100.75, 101});
    EXPECT_EQ(Vec(z[3]), std::vector<double>(5, -1.0));

    // 100 -> 120 -> 90 -> 115: four points; legs after the first carry codes.
    auto w = Closes({100, 120, 90, 115});
    Lists y(4);
    ZigZagFromData(y[0], y[1], w.get(), y[2], y[3], 10.0, 0);
    EXPECT_EQ(Vec(y[0]), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(Vec(y[3]), (std::vector<double>{-1, -1, 1, 1}));  // falling under 100, then rising under 120
    // A new bar rescans from the second-to-last point; the same bar from the third-to-last.
    auto w2 = Closes({100, 120, 90, 115, 130});
    // The last point is provisional: when 130 continues the rise from 90, the point at 115 has to
    // give way to it. That is why the scan goes back before the last point instead of adding to
    // it.
    ZigZagUpdateData(y[0], y[1], w2.get(), y[2], y[3], 10.0, 0, 1);
    Lists full(4);
    ZigZagFromData(full[0], full[1], w2.get(), full[2], full[3], 10.0, 0);
    EXPECT_EQ(Vec(y[0]), Vec(full[0]));
    EXPECT_EQ(Vec(y[1]), Vec(full[1]));
    ExpectNear(Vec(y[2]), Vec(full[2]));
    EXPECT_EQ(Vec(y[3]), Vec(full[3]));
    // The newest bar changes in place and the point at 130 must be replaced by one at 125. A run
    // over the same bars into fresh lists serves as the reference.
    w2->DayAt(0).close = 125;
    ZigZagUpdateData(y[0], y[1], w2.get(), y[2], y[3], 10.0, 0, 0);
    Lists again(4);
    ZigZagFromData(again[0], again[1], w2.get(), again[2], again[3], 10.0, 0);
    EXPECT_EQ(Vec(y[0]), Vec(again[0]));
    EXPECT_EQ(Vec(y[1]), Vec(again[1]));
    ExpectNear(Vec(y[2]), Vec(again[2]));

    TZQList lp, lv;
    // The scan starts at the given position, and that bar becomes the first point.
    ZigZagFromDataLimit(&lp, &lv, w2.get(), 10, 0, 2);
    EXPECT_EQ(Vec(&lp).front(), 2.0);
    TZQList np, nv;
    ZigZagFromDataLimit(&np, &nv, w2.get(), 10, 0, 9);  // start outside: nothing
    EXPECT_EQ(np.GetCount(), 0);
}

TEST(BrevanMathDirectional, UpdatesMatchWholeSeriesBarByBar)
{
    const auto bars = RandomWalk(120, 13);
    // The ADXR case updates ADX first because ADXR reads its newest value. ATR and DMI take the
    // flag before their optional last arguments, unlike the other updates, so a swapped argument
    // could still compile.
    const std::vector<UpdateCase> cases = {
        {"DMI", 5, 5, [](Lists& l, TZQList* d) { DMIFromData(l[0], l[1], l[2], l[3], l[4], d, 14); },
         [](Lists& l, TZQList* d, int f) { DMIUpdate(l[0], l[1], l[2], l[3], l[4], d, 14, f); }},
        {"DMI with smoothed lists", 8, 8,
         [](Lists& l, TZQList* d) { DMIFromData(l[0], l[1], l[2], l[3], l[4], d, 14, l[5], l[6], l[7]); },
         [](Lists& l, TZQList* d, int f) { DMIUpdate(l[0], l[1], l[2], l[3], l[4], d, 14, f, l[5], l[6], l[7]); }},
        {"ADX", 7, 2, [](Lists& l, TZQList* d) { ADXFromData(l[0], l[1], l[2], l[3], l[4], l[5], l[6], d, 10); },
         [](Lists& l, TZQList* d, int f) { ADXUpdate(l[0], l[1], l[2], l[3], l[4], l[5], l[6], d, 10, f); }},
        {"ADXR", 8, 1,
         [](Lists& l, TZQList* d) { ADXFromData(l[1], l[2], l[3], l[4], l[5], l[6], l[7], d, 5); ADXRFromData(l[0], l[1], 5); },
         [](Lists& l, TZQList* d, int f) { ADXUpdate(l[1], l[2], l[3], l[4], l[5], l[6], l[7], d, 5, f); ADXRUpdate(l[0], l[1], 5, f); }},
        {"VHF", 1, 1, [](Lists& l, TZQList* d) { VHFFromData(l[0], d, 0, 28); },
         [](Lists& l, TZQList* d, int f) { VHFUpdate(l[0], d, 0, 28, f); }},
        {"ATR plain", 1, 1, [](Lists& l, TZQList* d) { ATRFromData(l[0], d, 14, true); },
         [](Lists& l, TZQList* d, int f) { ATRUpdateData(l[0], d, 14, f, true); }},
        {"ATR smoothed", 1, 1, [](Lists& l, TZQList* d) { ATRFromData(l[0], d, 14, false); },
         [](Lists& l, TZQList* d, int f) { ATRUpdateData(l[0], d, 14, f, false); }},
        {"Chaikin volatility", 2, 2, [](Lists& l, TZQList* d) { ChaikinVolFromData(l[0], d, l[1], 10, 10); },
         [](Lists& l, TZQList* d, int f) { ChaikinVolUpdateData(l[0], d, l[1], 10, 10, f); }},
        {"Chaikin volatility, period 1", 2, 2, [](Lists& l, TZQList* d) { ChaikinVolFromData(l[0], d, l[1], 1, 3); },
         [](Lists& l, TZQList* d, int f) { ChaikinVolUpdateData(l[0], d, l[1], 1, 3, f); }},
        {"volatility", 2, 2, [](Lists& l, TZQList* d) { VolatilityFromData(l[0], d, l[1], 10, 0, 1); },
         [](Lists& l, TZQList* d, int f) { VolatilityUpdateData(l[0], d, l[1], 10, 0, 1, f); }},
        {"weighted close", 1, 1, [](Lists& l, TZQList* d) { WCloseFromData(l[0], d); },
         [](Lists& l, TZQList* d, int f) { WCloseUpdate(l[0], d, f); }},
        {"pivot", 5, 5, [](Lists& l, TZQList* d) { auto a = Array(l, 0, 5); PivotFromData(a.data(), d); },
         [](Lists& l, TZQList* d, int f) { auto a = Array(l, 0, 5); PivotUpdate(a.data(), d, f); }},
        {"extended pivot", 11, 11, [](Lists& l, TZQList* d) { auto a = Array(l, 0, 11); PivotExFromData(a.data(), d); },
         [](Lists& l, TZQList* d, int f) { auto a = Array(l, 0, 11); PivotExUpdate(a.data(), d, f); }},
        {"DeMark", 3, 3, [](Lists& l, TZQList* d) { auto a = Array(l, 0, 3); DemarkFromData(a.data(), d); },
         [](Lists& l, TZQList* d, int f) { auto a = Array(l, 0, 3); DemarkUpdate(a.data(), d, f); }},
        {"cloud", 5, 5, [](Lists& l, TZQList* d) { auto a = Array(l, 0, 5); IlmokFromData(a.data(), d, 26, 9, 26, 0, 52); },
         [](Lists& l, TZQList* d, int f) { auto a = Array(l, 0, 5); IlmokUpdate(a.data(), d, 0, 9, 26, 0, 52, f); }},
        {"cloud, longer first line", 5, 5, [](Lists& l, TZQList* d) { auto a = Array(l, 0, 5); IlmokFromData(a.data(), d, 0, 26, 9, 0, 52); },
         [](Lists& l, TZQList* d, int f) { auto a = Array(l, 0, 5); IlmokUpdate(a.data(), d, 0, 26, 9, 0, 52, f); }},
    };
    // The longest window in the table is 52, so the comparison starts at 60.
    ExpectUpdatesMatchWhole(bars, cases, 60);
    // Short periods: the update smooths only the newest stretch of a longer series, and
    // the first values come from a handful of bars.
    const std::vector<UpdateCase> shortPeriods = {
        {"DMI, period 2", 5, 5, [](Lists& l, TZQList* d) { DMIFromData(l[0], l[1], l[2], l[3], l[4], d, 2); },
         [](Lists& l, TZQList* d, int f) { DMIUpdate(l[0], l[1], l[2], l[3], l[4], d, 2, f); }},
        {"ADX, period 3", 7, 2, [](Lists& l, TZQList* d) { ADXFromData(l[0], l[1], l[2], l[3], l[4], l[5], l[6], d, 3); },
         [](Lists& l, TZQList* d, int f) { ADXUpdate(l[0], l[1], l[2], l[3], l[4], l[5], l[6], d, 3, f); }},
    };
    ExpectUpdatesMatchWhole(RandomWalk(400, 14), shortPeriods, 2);
}

// DMI's and ADX's updates keep to a short path while the lists are the ones of their
// last call; given another list holding the same values, they take the general one.
// Both give the same values to the last bit, on new bars, on the same bar again and
// mixed: one set of lists is ticked as it is, the other with its true-range list
// swapped each tick for a copy.
TEST(BrevanMathDirectional, UpdatesGiveTheSameBitsWithListsOfTheLastCallOrNot)
{
    struct Case {
        const char* name;
        int lists;
        std::function<void(Lists&, TZQList*)> whole;
        std::function<void(TZQList**, TZQList*, int)> update;  // lists, data, flag
        int tr;                                                 // the true-range list
    };
    const std::vector<Case> cases = {
        {"DMI", 5, [](Lists& l, TZQList* d) { DMIFromData(l[0], l[1], l[2], l[3], l[4], d, 14); },
         [](TZQList** l, TZQList* d, int f) { DMIUpdate(l[0], l[1], l[2], l[3], l[4], d, 14, f); }, 4},
        {"ADX", 7, [](Lists& l, TZQList* d) { ADXFromData(l[0], l[1], l[2], l[3], l[4], l[5], l[6], d, 9); },
         [](TZQList** l, TZQList* d, int f) { ADXUpdate(l[0], l[1], l[2], l[3], l[4], l[5], l[6], d, 9, f); }, 6},
    };
    // The first 300 bars form the starting data and each pattern adds at most 120 more, so 500 are
    // enough.
    const auto walk = RandomWalk(500, 21);
    for (const auto& c : cases) {
        for (int pattern = 0; pattern < 3; ++pattern) {  // appending, overwriting, mixed
            SCOPED_TRACE(std::string(c.name) + " pattern " + std::to_string(pattern));
            auto d = Days(std::vector<Ohlcv>(walk.begin(), walk.begin() + 300));
            Lists same(c.lists), swapped(c.lists), spare(1);
            c.whole(same, d.get());
            c.whole(swapped, d.get());
            // The copy has to hold the same values before the first tick, because it is swapped in
            // before the first update of the second set.
            for (double v : Vec(swapped[c.tr])) spare[0]->Add(v);
            // Eight slots cover the larger case, which has seven lists. A case with more than
            // eight would write past the arrays.
            TZQList* a[8];
            TZQList* b[8];
            for (int i = 0; i < c.lists; ++i) {
                a[i] = same[i];
                b[i] = swapped[i];
            }
            TZQList* copy = spare[0];
            for (int t = 0; t < 120; ++t) {
                // The mixed pattern opens a new bar on every third tick, starting with the first:
                // t * 7 % 3 is 0 for t = 0, 3, 6.
                const int flag = pattern == 0 ? 1 : pattern == 1 ? 0 : (t * 7 % 3 == 0);
                if (flag) d->Insert(0, MakeBar(walk[static_cast<size_t>(300 + t)], 300 + t));
                // Taken after the insert, so that it refers to the bar that is now newest. The
                // close moves by -0.6 to 0.6 in a cycle of five ticks, and high and low are
                // widened so that the bar still contains it.
                DAYDATA& bar = d->DayAt(0);  // a trade on the newest bar
                bar.close += 0.3 * (t % 5 - 2);
                bar.high = std::max(bar.high, bar.close);
                bar.low = std::min(bar.low, bar.close);
                c.update(a, d.get(), flag);
                // Just the pointer changes; the values are equal. The second set thus meets a
                // different true-range list on each tick and cannot rely on what its last call
                // knew about the old one.
                std::swap(b[c.tr], copy);  // the other list with the same values
                c.update(b, d.get(), flag);
                // The list that was swapped out is now one update behind. It is filled again from
                // the current one so that it can be swapped in on the next tick.
                copy->Clear();
                for (double v : Vec(b[c.tr])) copy->Add(v);
                // Compared exactly and after each tick, so that a difference is reported where it
                // first appears and not after later ticks have spread it.
                for (int i = 0; i < c.lists; ++i) ASSERT_EQ(Vec(a[i]), Vec(b[i])) << "tick " << t << " list " << i;
            }
        }
    }
}

}  // namespace
