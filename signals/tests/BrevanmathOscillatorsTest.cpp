/*
 * Checks the momentum-style indicators in three ways: against results worked out by hand, on edge
 * cases such as flat prices or too few bars, and by comparing each update form with its
 * whole-series form. Input closes are written oldest first and results come out oldest first,
 * while in the day data index 0 is the newest bar. A whole-series call fills the output and work
 * lists, and an update call then continues those same lists with flag 1 for a new bar or 0 for a
 * trade on the newest one. The last test keeps one set of lists alive over many ticks while its
 * data is changed between calls.
 */
#include "signals/tests/BrevanmathTestUtil.h"

#include <bit>
#include <cstdint>
#include <string>

using namespace BrevanMath;
using namespace bmtest;

namespace {

TEST(BrevanMathOscillators, HandCheckedValues)
{
    // Each row holds a name, the closes, the call and the expected output. RSI on 1, 2, 1, 3 has
    // changes +1, -1, +2, so gains 3 and losses 1 give 100 * 3 / 4 = 75. Chande on 10, 11, 10, 11
    // has gains 2 and losses 1, giving 100 * (2 - 1) / 3. With only three closes there are two
    // changes for a period of 3, so the list stays empty. A zero divisor gives 0.
    const std::vector<CloseCase> cases = {
        {"RSI on plain sums", {1, 2, 1, 3}, [](TZQList* o, TZQList* d) { TZQList c; RSIFromData(o, d, &c, 3, 0); }, {75}},
        {"RSI flat", {5, 5, 5}, [](TZQList* o, TZQList* d) { TZQList c; RSIFromData(o, d, &c, 2, 0); }, {0}},
        {"Chande", {10, 11, 10, 11}, [](TZQList* o, TZQList* d) { ChandeMomentumOSCFromData(o, d, 3); }, {100.0 / 3}},
        {"Chande short", {10, 11, 10}, [](TZQList* o, TZQList* d) { ChandeMomentumOSCFromData(o, d, 3); }, {}},
        {"momentum difference", {10, 12, 15}, [](TZQList* o, TZQList* d) { MOFromData(o, d, 1, 0, 1); }, {2, 3}},
        {"momentum percent of 0", {0, 12}, [](TZQList* o, TZQList* d) { MOFromData(o, d, 1, 0, 3); }, {0}},
        {"momentum percent", {10, 12}, [](TZQList* o, TZQList* d) { MOFromData(o, d, 1, 0, 3); }, {20}},
        {"momentum ratio", {100, 110}, [](TZQList* o, TZQList* d) { MomentumFromData(o, d, 0, 1); }, {110}},
        {"momentum ratio over 0", {0, 110}, [](TZQList* o, TZQList* d) { MomentumFromData(o, d, 0, 1); }, {0}},
        {"RMI", {1, 2, 3, 1, 5}, [](TZQList* o, TZQList* d) { TZQList c; RMIFromData(o, d, &c, 2, 0, 2); },
         {200.0 / 3, 200.0 / 3}},  // changes +2, -1, +2: windows (2,-1) and (-1,2)
        {"TSI rising gives +100", {1, 2, 3, 4, 5, 6}, [](TZQList* o, TZQList* d) {
             // Six closes give five changes, and each smoothing over 2 drops one value, 5 to 4 to
             // 3, hence three results. As no change is negative, the smoothed change equals the
             // smoothed absolute change and the ratio is 100.
             Lists w(7); TSIFromData(o, w[0], d, w[1], w[2], w[3], w[4], w[5], w[6], 2, 2, 0, 0); }, {100, 100, 100}},
        {"TSI flat", {3, 3, 3, 3}, [](TZQList* o, TZQList* d) {
             // Four closes leave 3, then 2, then 1 value. Changes and absolute changes are both 0,
             // so the one result is 0 instead of the NaN that 0 / 0 would give.
             Lists w(7); TSIFromData(o, w[0], d, w[1], w[2], w[3], w[4], w[5], w[6], 2, 2, 0, 0); }, {0}},
    };
    ExpectCloseCases(cases);
}

TEST(BrevanMathOscillators, StochasticsOnKnownBars)
{
    // highs 10, 12, 11; lows 8, 9, 7; closes 9, 11, 8
    auto d = Days({{9, 10, 8, 9, 1}, {10, 12, 9, 11, 1}, {10, 11, 7, 8, 1}});
    // The lists are %K, %D, highest high and lowest low, in that order.
    Lists l(4);
    FastStochcast(l[0], l[1], l[2], l[3], d.get(), 2, 2);
    // With a window of 2 the first result belongs to the second bar. %K is (11 - 8) / (12 - 8) =
    // 75 and then (8 - 7) / (12 - 7) = 20.
    ExpectNear(Vec(l[2]), {12, 12});
    ExpectNear(Vec(l[3]), {8, 7});
    ExpectNear(Vec(l[0]), {75, 20});
    // %D is the mean of the two percentages, (75 + 20) / 2 = 47.5. Dividing the summed distances
    // by the summed ranges would give 4 / 9, or about 44.4, so the two ways must not be swapped.
    ExpectNear(Vec(l[1]), {47.5});
    // Williams %R measures down from the high, so on the same window it is %K minus 100: 75
    // becomes -25 and 20 becomes -80.
    Lists w(3);
    WilliamRFromData(w[0], w[1], w[2], d.get(), 2);
    ExpectNear(Vec(w[0]), {-25, -80});

    // On flat prices highest high and lowest low are equal, so the range is 0. %K must then be
    // exactly 0, and %D averages those zeros.
    auto flat = Closes({4, 4, 4});
    Lists f(4);
    FastStochcast(f[0], f[1], f[2], f[3], flat.get(), 2, 2);
    EXPECT_EQ(Vec(f[0]), (std::vector<double>{0, 0}));
    EXPECT_EQ(Vec(f[1]), (std::vector<double>{0}));

    Lists s(4);
    SlowStochcast(s[0], s[1], s[2], s[3], d.get(), 2, 1, 0);  // s below 1: nothing at all
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s[i]->GetCount(), 0);
    // With the same zero last length the modified form behaves differently from the slow one and
    // still fills its lists. Three bars with a window of 2 give two %K values, and a %D length of
    // 1 keeps both.
    Lists m(5);
    ModifiedStochcast(m[0], m[1], m[2], m[3], m[4], d.get(), 2, 1, 0);
    EXPECT_EQ(m[1]->GetCount(), 2);  // %D and its first average are there
    EXPECT_EQ(m[0]->GetCount(), 2);
}

TEST(BrevanMathOscillators, StochasticRsiOfEqualRsiValuesIsZero)
{
    // Six closes give five changes and, with period 2, four RSI values. A window of 3 over those
    // leaves two results, each with a highest RSI equal to the lowest, so the zero range gives 0.
    auto d = Closes({1, 2, 3, 4, 5, 6});  // every RSI is 100
    Lists l(3);
    StochRSIFromData(l[0], d.get(), l[1], l[2], 2, 3, 0);
    EXPECT_EQ(Vec(l[0]), (std::vector<double>{0, 0}));
}

TEST(BrevanMathOscillators, UpdateRulesAtTheStartAndForOddFlags)
{
    std::vector<double> closes(14);
    for (int i = 0; i < 14; ++i) closes[i] = 10 + (i % 3);
    auto d = Closes(closes);  // 13 changes
    // The change list is filled beforehand with one entry for each of the 13 changes. An update
    // with flag 1 still appends one more, making 14, but a period of 15 needs 15 changes, so no
    // RSI value may appear yet.
    TZQList rsi, change;
    for (int i = 0; i < 13; ++i) change.Add(1.0);
    RSIUpdate(&rsi, d.get(), &change, 15, 0, 1);
    EXPECT_EQ(change.GetCount(), 14);
    EXPECT_EQ(rsi.GetCount(), 0);

    Lists l(9);
    SMIFromData(l[0], d.get(), 3, 2, 2, l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8]);
    // Flag 2 is neither a new bar nor a trade on the newest one. The SMI update must then leave
    // the length of all nine lists as it was, work lists included.
    std::vector<int> before;
    for (int i = 0; i < 9; ++i) before.push_back(l[i]->GetCount());
    SMIUpdate(l[0], d.get(), 3, 2, 2, l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], 2);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(l[i]->GetCount(), before[static_cast<size_t>(i)]) << i;

    // Momentum updates give 0 before the earlier bar exists.
    auto two = Closes({5, 6});
    // With two bars, a lookback of 3 or 2 reaches before the first one. The updates still append a
    // 0, so the output grows by one value for the new bar.
    TZQList mo, mom;
    MOUpdateData(&mo, two.get(), 3, 0, 1, 1);
    MomentumUpdateData(&mom, two.get(), 0, 2, 1);
    EXPECT_EQ(Vec(&mo), (std::vector<double>{0}));
    EXPECT_EQ(Vec(&mom), (std::vector<double>{0}));
}

TEST(BrevanMathOscillators, PriceOscillatorSkipsZeroAveragesWhereTheUpdateGivesZero)
{
    auto d = Closes({0, 0, 0, 2, 4});
    Lists l(3);
    // The long averages are 0, 0, 1, 3 and the difference is divided by the short average: 100 *
    // (2 - 1) / 2 = 50 and 100 * (4 - 3) / 4 = 25. Skipping makes the result shorter than the
    // average lists, so its positions can't be matched to theirs from the front.
    PriceOSCFromData(l[0], d.get(), l[1], l[2], 1, 2, 0, 0);
    // Short averages aligned to the long: 0, 0, 2, 4; the two zero bars are skipped.
    ExpectNear(Vec(l[0]), {50, 25});
    TZQList upd;
    auto z = Closes({0, 0});
    Lists w(2);
    PriceOSCUpdateData(&upd, z.get(), w[0], w[1], 1, 2, 0, 0, 1);
    EXPECT_EQ(Vec(&upd), (std::vector<double>{0}));
}

TEST(BrevanMathOscillators, McClellanPutsThePeriodsInOrderAndDynamicNeedsFifteenBars)
{
    const auto bars = RandomWalk(60);
    auto d = Days(bars);
    // The two calls differ only in the order of the periods and must agree exactly. The list at
    // index 2 holds the shorter average in either case, 42 values for 60 bars, and the oscillator
    // starts with the longer one, giving 22.
    Lists a(4), b(4);
    McClellanOSCFromData(a[0], d.get(), a[1], a[2], a[3], 39, 19, 0, 0);
    McClellanOSCFromData(b[0], d.get(), b[1], b[2], b[3], 19, 39, 0, 0);
    EXPECT_EQ(a[2]->GetCount(), 60 - 19 + 1);
    EXPECT_EQ(Vec(a[0]), Vec(b[0]));
    EXPECT_EQ(a[0]->GetCount(), 60 - 39 + 1);

    // Sixty bars give 60 - 13 = 47 values. By that count fourteen bars would give one, but the
    // function returns none for so short a series.
    auto fourteen = Days(RandomWalk(14));
    Lists m(5);
    DynamicMomentumFromData(m[0], fourteen.get(), m[1], m[2], m[3], m[4]);
    EXPECT_EQ(m[0]->GetCount(), 0);
    DynamicMomentumFromData(m[0], d.get(), m[1], m[2], m[3], m[4]);
    EXPECT_EQ(m[0]->GetCount(), 60 - 13);
    ExpectFinite(Vec(m[0]));
}

TEST(BrevanMathOscillators, UpdatesMatchWholeSeriesBarByBar)
{
    // Prices in the thousands keep the zero-centred averages (TSI, MACD) clear of the
    // whole-series reset band, which the update forms do not apply.
    auto bars = RandomWalk(120, 5);
    // All four prices take the same factor, so each high stays at or above its low and ratio
    // indicators such as %K keep their values apart from rounding. Volume is left alone.
    for (auto& b : bars) { b.o *= 1000; b.h *= 1000; b.l *= 1000; b.c *= 1000; }
    // Both calls in a row must use the same periods and put each list in the same position,
    // because the update continues what the whole-series call lays out. The first number must
    // cover the highest list index used. The longest period here, 39 for McClellan, is well inside
    // the 120 bars.
    const std::vector<UpdateCase> cases = {
        {"fast stochastic", 4, 4, [](Lists& l, TZQList* d) { FastStochcast(l[0], l[1], l[2], l[3], d, 9, 3); },
         [](Lists& l, TZQList* d, int f) { FastStochcastUpdate(l[0], l[1], l[2], l[3], d, 9, 3, f); }},
        {"slow stochastic", 4, 2, [](Lists& l, TZQList* d) { SlowStochcast(l[0], l[1], l[2], l[3], d, 9, 3, 3); },
         [](Lists& l, TZQList* d, int f) { SlowStochcastUpdate(l[0], l[1], l[2], l[3], d, 9, 3, 3, f); }},
        {"modified stochastic", 5, 3, [](Lists& l, TZQList* d) { ModifiedStochcast(l[0], l[1], l[2], l[3], l[4], d, 9, 3, 3); },
         [](Lists& l, TZQList* d, int f) { ModifiedStochcastUpdate(l[0], l[1], l[2], l[3], l[4], d, 9, 3, 3, f); }},
        {"fast oscillator", 5, 1, [](Lists& l, TZQList* d) { FastStochasticOSCFromData(l[0], l[1], l[2], l[3], l[4], d, 9, 3); },
         [](Lists& l, TZQList* d, int f) { FastStochasticOSCUpdateData(l[0], l[1], l[2], l[3], l[4], d, 9, 3, f); }},
        {"slow oscillator", 5, 1, [](Lists& l, TZQList* d) { SlowStochasticOSCFromData(l[0], l[1], l[2], l[3], l[4], d, 9, 3, 3, 0); },
         [](Lists& l, TZQList* d, int f) { SlowStochasticOSCUpdateData(l[0], l[1], l[2], l[3], l[4], d, 9, 3, 3, 0, f); }},
        {"modified oscillator", 6, 1, [](Lists& l, TZQList* d) { ModifiedStochasticOSCFromData(l[0], l[1], l[2], l[3], l[4], l[5], d, 9, 3, 3); },
         [](Lists& l, TZQList* d, int f) { ModifiedStochasticOSCUpdateData(l[0], l[1], l[2], l[3], l[4], l[5], d, 9, 3, 3, f); }},
        {"Williams %R", 3, 1, [](Lists& l, TZQList* d) { WilliamRFromData(l[0], l[1], l[2], d, 10); },
         [](Lists& l, TZQList* d, int f) { WilliamRUpdate(l[0], l[1], l[2], d, 10, f); }},
        {"stochastic RSI", 3, 2, [](Lists& l, TZQList* d) { StochRSIFromData(l[0], d, l[1], l[2], 14, 10, 0); },
         [](Lists& l, TZQList* d, int f) { StochRSIUpdate(l[0], d, l[1], l[2], 14, 10, 0, f); }},
        {"SMI", 9, 1, [](Lists& l, TZQList* d) { SMIFromData(l[0], d, 10, 3, 3, l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8]); },
         [](Lists& l, TZQList* d, int f) { SMIUpdate(l[0], d, 10, 3, 3, l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], f); }},
        {"momentum percent", 1, 1, [](Lists& l, TZQList* d) { MOFromData(l[0], d, 10, 0, 3); },
         [](Lists& l, TZQList* d, int f) { MOUpdateData(l[0], d, 10, 0, 3, f); }},
        {"momentum ratio", 1, 1, [](Lists& l, TZQList* d) { MomentumFromData(l[0], d, 4, 10); },
         [](Lists& l, TZQList* d, int f) { MomentumUpdateData(l[0], d, 4, 10, f); }},
        {"RSI", 2, 2, [](Lists& l, TZQList* d) { RSIFromData(l[0], d, l[1], 14, 0); },
         [](Lists& l, TZQList* d, int f) { RSIUpdate(l[0], d, l[1], 14, 0, f); }},
        {"RMI", 2, 2, [](Lists& l, TZQList* d) { RMIFromData(l[0], d, l[1], 4, 0, 10); },
         [](Lists& l, TZQList* d, int f) { RMIUpdate(l[0], d, l[1], 4, 0, 10, f); }},
        {"Chande", 1, 1, [](Lists& l, TZQList* d) { ChandeMomentumOSCFromData(l[0], d, 10); },
         [](Lists& l, TZQList* d, int f) { ChandeMomentumOSCUpdate(l[0], d, 10, f); }},
        {"dynamic momentum", 5, 4, [](Lists& l, TZQList* d) { DynamicMomentumFromData(l[0], d, l[1], l[2], l[3], l[4]); },
         [](Lists& l, TZQList* d, int f) { DynamicMomentumUpdate(l[0], d, l[1], l[2], l[3], l[4], f); }},
        {"TRIX", 4, 1, [](Lists& l, TZQList* d) { TRIXFromList(l[0], d, l[1], l[2], l[3], 6, 0); },
         [](Lists& l, TZQList* d, int f) { TRIXUpdate(l[0], d, l[1], l[2], l[3], 6, 0, f); }},
        {"TSI", 8, 1, [](Lists& l, TZQList* d) { TSIFromData(l[0], nullptr, d, l[1], l[2], l[3], l[4], l[5], l[6], 10, 5, 0, 0); },
         [](Lists& l, TZQList* d, int f) { TSIUpdate(l[0], nullptr, d, l[1], l[2], l[3], l[4], l[5], l[6], 10, 5, 0, 0, f); }},
        {"IMI", 1, 1, [](Lists& l, TZQList* d) { IMIFromData(l[0], d, 10); },
         [](Lists& l, TZQList* d, int f) { IMIUpdate(l[0], d, 10, f); }},
        {"MACD exponential", 3, 1, [](Lists& l, TZQList* d) { MACDFromData(l[0], d, l[1], l[2], 12, 26, 0, 1); },
         [](Lists& l, TZQList* d, int f) { MACDUpdate(l[0], d, l[1], l[2], 12, 26, 0, 1, f); }},
        {"MACD weighted", 3, 1, [](Lists& l, TZQList* d) { MACDFromData(l[0], d, l[1], l[2], 12, 26, 0, 2); },
         [](Lists& l, TZQList* d, int f) { MACDUpdate(l[0], d, l[1], l[2], 12, 26, 0, 2, f); }},
        {"MACD oscillator", 5, 1, [](Lists& l, TZQList* d) { MACDOSCFromData(l[0], d, l[1], l[2], l[3], l[4], 12, 26, 0, 0, 9); },
         [](Lists& l, TZQList* d, int f) { MACDOSCUpdate(l[0], d, l[1], l[2], l[3], l[4], 12, 26, 0, 0, 9, f); }},
        {"fast MACD", 5, 1, [](Lists& l, TZQList* d) { FastMACDFromData(l[0], d, l[1], l[2], l[3], l[4], 5, 12, 4, 0, 1); },
         [](Lists& l, TZQList* d, int f) { FastMACDUpdate(l[0], d, l[1], l[2], l[3], l[4], 5, 12, 4, 0, 1, f); }},
        {"fast MACD oscillator", 7, 1,
         [](Lists& l, TZQList* d) { FastMACDOSCFromData(l[0], l[1], l[2], d, l[3], l[4], l[5], l[6], 5, 12, 0, 1, 4); },
         [](Lists& l, TZQList* d, int f) { FastMACDOSCUpdate(l[0], l[1], l[2], d, l[3], l[4], l[5], l[6], 5, 12, 0, 1, 4, f); }},
        {"SONAR", 2, 1, [](Lists& l, TZQList* d) { SONARFromList(l[0], d, l[1], 9, 3, 0, 1); },
         [](Lists& l, TZQList* d, int f) { SONARUpdate(l[0], d, l[1], 9, 3, 0, 1, f); }},
        {"price oscillator", 3, 1, [](Lists& l, TZQList* d) { PriceOSCFromData(l[0], d, l[1], l[2], 5, 12, 0, 0); },
         [](Lists& l, TZQList* d, int f) { PriceOSCUpdateData(l[0], d, l[1], l[2], 5, 12, 0, 0, f); }},
        {"McClellan", 4, 1, [](Lists& l, TZQList* d) { McClellanOSCFromData(l[0], d, l[1], l[2], l[3], 19, 39, 1, 1); },
         [](Lists& l, TZQList* d, int f) { McClellanOSCUpdate(l[0], d, l[1], l[2], l[3], 19, 39, 1, 1, f); }},
    };
    ExpectUpdatesMatchWhole(bars, cases, 60);
}

// The bits of every value: NaN compares as itself.
std::vector<uint64_t> Bits(const TZQList* list)
{
    // Comparing bits is also stricter than comparing doubles: 0.0 and -0.0 are equal as numbers
    // but differ here.
    std::vector<uint64_t> b;
    for (double v : Vec(list)) b.push_back(std::bit_cast<uint64_t>(v));
    return b;
}

// The fast stochastic's update remembers the window extremes and %D's ratios between calls
// on the same lists. Whatever a caller changes between two calls, it gives what its four
// parts give on copies of the lists, bit for bit.
TEST(BrevanMathOscillators, FastStochasticUpdateGivesWhatItsPartsGive)
{
    struct Edit {
        const char* name;
        std::function<void(TZQList*, Lists&)> apply;  // day data, %K, %D, HH, LL
    };
    // The first entry is the control. Each other one alters something the update could have
    // remembered: a bar inside the window, a list value or a list length. Result lists run oldest
    // first, so count - 1 is the newest value there, while DayAt(0) is the newest bar.
    const std::vector<Edit> edits = {
        {"nothing", [](TZQList*, Lists&) {}},
        {"a late trade on the bar before the newest", [](TZQList* d, Lists&) {
             // DayAt(1) is inside the window even for the smallest period, 2. The close moves up
             // with the high, so it never lies above it.
             DAYDATA& b = d->DayAt(1);
             b.high += 50;
             b.close = b.high; }},
        {"the low of the bar before the newest", [](TZQList* d, Lists&) { d->DayAt(1).low -= 50; }},
        {"an older HH value", [](TZQList*, Lists& l) { SetListItem(l[2], l[2]->GetCount() - 2, 1e4); }},
        {"the last LL value", [](TZQList*, Lists& l) { SetListItem(l[3], l[3]->GetCount() - 1, -5.0); }},
        {"the last %K value", [](TZQList*, Lists& l) { SetListItem(l[0], l[0]->GetCount() - 1, 12.5); }},
        {"the last %D value dropped", [](TZQList*, Lists& l) { l[1]->PopLast(); }},
        {"a newest bar without a high", [](TZQList* d, Lists&) { d->DayAt(0).high = std::nan(""); }},
    };
    const auto walk = RandomWalk(400, 12);
    const int periods[][2] = {{2, 1}, {5, 5}, {14, 3}};
    for (const auto& e : edits) {
        for (const auto& p : periods) {
            const int n = p[0], m = p[1];
            SCOPED_TRACE(std::string(e.name) + " n " + std::to_string(n));
            // Day data and lists are new for each edit and period, so changes do not carry over
            // into the next combination. The whole-series call has to fill the lists before the
            // first update.
            auto d = Days(std::vector<Ohlcv>(walk.begin(), walk.begin() + 200));
            Lists l(4);
            FastStochcast(l[0], l[1], l[2], l[3], d.get(), n, m);
            int seq = 200;
            // Two of every three ticks insert a bar, so 150 ticks use bars 200 to 299 of the 400
            // in the walk.
            for (int t = 0; t < 150; ++t) {
                // Two new bars, then a trade on the newest; a flag that only some parts
                // take near the end.
                const bool newBar = t % 3 != 2;
                if (newBar) {
                    d->Insert(0, MakeBar(walk[static_cast<size_t>(seq)], seq));
                    ++seq;
                } else {
                    // If the high is NaN, std::max returns its first argument and the NaN stays,
                    // so a bar without a high remains so after a trade.
                    DAYDATA& b = d->DayAt(0);
                    b.close += 0.7;
                    b.high = std::max(b.high, b.close);
                }
                if (t % 10 == 9) e.apply(d.get(), l);
                // Tick 140 is a trade tick (140 % 3 is 2), so flag 2 replaces a 0 and no bar is
                // added. Nine more ticks then run on the lists it leaves behind.
                const int flag = t == 140 ? 2 : newBar ? 1 : 0;
                // The copies are taken after the edit and before the combined update, so both
                // sides start from the same state. They are new lists on each tick and carry no
                // history of earlier calls.
                Lists want(4);
                for (int i = 0; i < 4; ++i)
                    for (double v : Vec(l[i])) want[i]->Add(v);
                // The extremes must come first, since %K and %D both read them. %D is computed
                // from the extremes and the bars, not from the %K list, so an edited %K value must
                // not reach it.
                HighestHighUpdate(want[2], d.get(), n, flag);
                LowestLowUpdate(want[3], d.get(), n, flag);
                FastKUpdate(want[0], want[2], want[3], d.get(), flag);
                FastDUpdate(want[1], want[2], want[3], d.get(), m, flag);
                FastStochcastUpdate(l[0], l[1], l[2], l[3], d.get(), n, m, flag);
                // The assertion ends the test at the first difference. The next tick would copy
                // its reference from the lists that had already gone wrong.
                for (int i = 0; i < 4; ++i) ASSERT_EQ(Bits(l[i]), Bits(want[i])) << "tick " << t << " list " << i;
            }
        }
    }
}

}  // namespace
