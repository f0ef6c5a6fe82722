/*
 * Checks deviation, band, envelope, channel and regression functions, first on three bars that can
 * be worked out by hand, then on bad input, flat prices and a random walk fed bar by bar. Many of
 * these functions need working lists besides their outputs, and an update goes on from what the
 * earlier calls left in them, so a test keeps the same lists for the whole sequence. The
 * flat-price test asks for exact zeros, because a tiny rounding residue in a divisor would grow
 * into a large result.
 */
#include "signals/tests/BrevanmathTestUtil.h"

using namespace BrevanMath;
using namespace bmtest;

namespace {

// The deviation divides by n and not n - 1: around the mean 2 the squares are 1, 0 and 1, which
// gives the root of 2/3. The forecast extends the line through 1, 2, 3 by one bar to 4, while the
// line at the newest bar stays at 3.
TEST(BrevanMathBands, HandCheckedValues)
{
    auto d = Closes({1, 2, 3});
    struct Case {
        const char* name;
        std::function<void(TZQList*)> run;
        std::vector<double> want;
    };
    // The lambdas hold these lists and the bars by reference, so they have to be declared before
    // the table and outlive it. Each function that needs a working list gets an empty one of its
    // own.
    TZQList w1, w2, w3;
    // The per-mille case with period 2 has two windows, with forecasts 3 and 4. The change is
    // measured against the earlier forecast, 1000 * (4 - 3) / 3, and the first window has nothing
    // to compare with, so one value remains. The standard error needs more than two points, hence
    // no output for n = 2.
    const std::vector<Case> cases = {
        {"deviation", [&](TZQList* o) { DeviationFromData(o, d.get(), &w1, 3, 0); }, {std::sqrt(2.0 / 3)}},
        {"forecast line", [&](TZQList* o) { LinearFromData(o, d.get(), 3, 0); }, {4}},
        {"forecast line update", [&](TZQList* o) { LinearUpdate(o, d.get(), 3, 0, 1); }, {4}},
        {"line at the newest bar", [&](TZQList* o) { LRLFromData(o, d.get(), 0, 3); }, {3}},
        {"slope", [&](TZQList* o) { LRSFromData(o, nullptr, d.get(), 3, 0); }, {1}},
        {"slope of one bar", [&](TZQList* o) { LRSFromData(o, nullptr, d.get(), 1, 0); }, {0, 0, 0}},
        {"R squared of a line", [&](TZQList* o) { RSquaredFromData(o, d.get(), 0, 3); }, {1}},
        {"standard error of a line", [&](TZQList* o) { SDErrorFromData(o, d.get(), 0, 3); }, {0}},
        {"standard error n 2", [&](TZQList* o) { SDErrorFromData(o, d.get(), 0, 2); }, {}},
        {"per-mille line change n 0", [&](TZQList* o) { BREVANLRSFromData(o, &w2, d.get(), 0, 0); }, {}},
        {"per-mille line change", [&](TZQList* o) { BREVANLRSFromData(o, &w3, d.get(), 2, 0); }, {1000.0 * (4 - 3) / 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TZQList out;
        c.run(&out);
        ExpectNear(Vec(&out), c.want);
    }
}

// A period longer than the data, a period of 0, a null source and an empty source must all leave
// the lists as they were, with no partial output in the working list either.
TEST(BrevanMathBands, ShortOrBadInputGivesNothing)
{
    auto d = Closes({1, 2, 3});
    Lists l(6);
    BollingerFromData(l[0], l[1], l[2], d.get(), l[3], 4, 2, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(l[i]->GetCount(), 0);
    EnvelopeFromData(l[0], l[1], l[2], d.get(), 2, 0, 5, 3);  // MA type 3 computes no average
    EXPECT_EQ(l[0]->GetCount(), 0);
    EXPECT_EQ(l[2]->GetCount(), 0);
    // The last four calls share one output, so a single check at the end catches a value written
    // by any of them.
    DeviationFromData(l[0], d.get(), l[1], 0, 0);
    RSquaredFromData(l[0], d.get(), 0, 0);
    LRLFromData(l[0], nullptr, 0, 2);
    TZQList empty;
    SMAFromData(l[0], &empty, 0, 1);
    EXPECT_EQ(l[0]->GetCount(), 0);
}

TEST(BrevanMathBands, FlatWindowsGiveExactZeros)
{
    // A varied start, then a long flat run: running sums must not leave residues that
    // would turn %B and sigma into huge values.
    std::vector<double> closes = {101.3, 97.1, 104.9, 88.8, 120.2};
    // The product 0.1 * 3 has no exact binary form, so adding and subtracting it in a running sum
    // can leave a small error. After 55 such bars the window of 5 holds nothing but equal prices.
    closes.resize(60, 0.1 * 3);
    auto d = Closes(closes);
    Lists l(8);
    DeviationFromData(l[0], d.get(), l[1], 5, 0);
    EXPECT_EQ(Vec(l[0]).back(), 0.0);
    // In a flat window the upper and lower bands coincide and %B has a width of 0 to divide by;
    // the rule is to answer 0. Sigma, with a deviation of 0, and R squared follow the same rule.
    BandBFromData(l[2], l[3], l[4], l[5], d.get(), l[6], 5, 2, 0);
    EXPECT_EQ(Vec(l[2]).back(), 0.0);
    Lists s(3);
    SigmaFromData(s[0], s[1], s[2], d.get(), 5, 0);
    EXPECT_EQ(Vec(s[0]).back(), 0.0);
    Lists r(2);
    RSquaredFromData(r[0], d.get(), 0, 5);
    SDErrorFromData(r[1], d.get(), 0, 5);
    EXPECT_EQ(Vec(r[0]).back(), 0.0);
    EXPECT_EQ(Vec(r[1]).back(), 0.0);
    Lists w(2);
    BandWidthFromData(w[0], l[3], l[4], l[5], d.get(), w[1], 5, 2, 0);
    ExpectFinite(Vec(w[0]));
    // The same bar by bar: the updates carry their average forward from earlier outputs.
    Lists u(7);
    TZQList grow;
    for (size_t i = 0; i < closes.size(); ++i) {
        const double c = closes[i];
        // Bars are stored newest first, so a new one goes in at index 0. The updates run from the
        // very first bar, before a window of 5 exists, and have to cope with that too.
        grow.Insert(0, bmtest::MakeBar({c, c, c, c, 1000}, static_cast<int>(i)));
        DeviationUpdate(u[0], &grow, u[1], 5, 0, 1);
        SigmaUpdate(u[2], u[3], u[4], &grow, 5, 0, 1);
        CCIUpdate(u[5], &grow, u[6], 5, 1);
    }
    EXPECT_EQ(Vec(u[0]).back(), 0.0);
    EXPECT_EQ(Vec(u[2]).back(), 0.0);
    EXPECT_EQ(Vec(u[5]).back(), 0.0);
}

// The two averages begin at different bars, 4 and 19, and must be paired by bar and not by index.
// Pairing by index would divide the average of bars 0 to 4 by that of bars 0 to 19.
TEST(BrevanMathBands, AverageRatioAlignsTheShorterPeriod)
{
    const auto bars = RandomWalk(30);
    auto d = Days(bars);
    Lists l(3);
    MADifferFromData(l[0], l[1], l[2], d.get(), 5, 20, 0, 0);
    // Thirty bars and the longer period of 20 leave 30 - 20 + 1 = 11 ratios.
    ASSERT_EQ(l[0]->GetCount(), 11);
    // The first value is at the bar of the first 20-bar average: position 19.
    double s5 = 0, s20 = 0;
    for (int p = 15; p < 20; ++p) s5 += bars[p].c;
    for (int p = 0; p < 20; ++p) s20 += bars[p].c;
    EXPECT_TRUE(Close(l[0]->DoubleAt(0), (s5 / 5) / (s20 / 20) * 100));
}

TEST(BrevanMathBands, UpdatesMatchWholeSeriesBarByBar)
{
    const auto bars = RandomWalk(70, 11);
    // Argument order differs between the functions: the envelope update takes the flag before the
    // average type, and the channel update takes it as a bool, hence f != 0. In the band over a
    // series, list 5 holds a copy of the closes and has to be refreshed before the band reads it.
    const std::vector<UpdateCase> cases = {
        {"deviation", 2, 2, [](Lists& l, TZQList* d) { DeviationFromData(l[0], d, l[1], 10, 0); },
         [](Lists& l, TZQList* d, int f) { DeviationUpdate(l[0], d, l[1], 10, 0, f); }},
        {"deviation, odd window", 2, 2, [](Lists& l, TZQList* d) { DeviationFromData(l[0], d, l[1], 9, 8); },
         [](Lists& l, TZQList* d, int f) { DeviationUpdate(l[0], d, l[1], 9, 8, f); }},
        {"Bollinger", 4, 3, [](Lists& l, TZQList* d) { BollingerFromData(l[0], l[1], l[2], d, l[3], 10, 2, 4); },
         [](Lists& l, TZQList* d, int f) { BollingerUpdate(l[0], l[1], l[2], d, l[3], 10, 2, 4, f); }},
        {"band over a series", 6, 3,
         [](Lists& l, TZQList* d) { EMAFromData(l[5], d, 0, 1); BandFromData(l[0], l[1], l[2], l[5], l[4], l[3], 8, 2); },
         [](Lists& l, TZQList* d, int f) { EMAUpdateData(l[5], d, 0, 1, f); BandUpdate(l[0], l[1], l[2], l[5], l[4], l[3], 8, 2, f); }},
        {"band width", 5, 1, [](Lists& l, TZQList* d) { BandWidthFromData(l[0], l[1], l[2], l[3], d, l[4], 10, 2, 0); },
         [](Lists& l, TZQList* d, int f) { BandWidthUpdate(l[0], l[1], l[2], l[3], d, l[4], 10, 2, 0, f); }},
        {"%B", 5, 1, [](Lists& l, TZQList* d) { BandBFromData(l[0], l[1], l[2], l[3], d, l[4], 10, 2, 4); },
         [](Lists& l, TZQList* d, int f) { BandBUpdate(l[0], l[1], l[2], l[3], d, l[4], 10, 2, 4, f); }},
        {"sigma", 3, 1, [](Lists& l, TZQList* d) { SigmaFromData(l[0], l[1], l[2], d, 10, 0); },
         [](Lists& l, TZQList* d, int f) { SigmaUpdate(l[0], l[1], l[2], d, 10, 0, f); }},
        {"envelope weighted", 3, 3, [](Lists& l, TZQList* d) { EnvelopeFromData(l[0], l[1], l[2], d, 10, 0, 5, 2); },
         [](Lists& l, TZQList* d, int f) { EnvelopeUpdate(l[0], l[1], l[2], d, 10, 0, 5, f, 2); }},
        {"channel", 4, 4, [](Lists& l, TZQList* d) { MAChannelFromData(l[0], l[1], l[2], l[3], d, 10, 3); },
         [](Lists& l, TZQList* d, int f) { MAChannelUpdate(l[0], l[1], l[2], l[3], d, 10, 3, f != 0); }},
        {"channel exponential", 4, 4, [](Lists& l, TZQList* d) { MAChannelFromData(l[0], l[1], l[2], l[3], d, 10, 3, 1); },
         [](Lists& l, TZQList* d, int f) { MAChannelUpdate(l[0], l[1], l[2], l[3], d, 10, 3, 1, f != 0); }},
        {"average ratio", 3, 1, [](Lists& l, TZQList* d) { MADifferFromData(l[0], l[1], l[2], d, 5, 12, 0, 4); },
         [](Lists& l, TZQList* d, int f) { MADifferUpdate(l[0], l[1], l[2], d, 5, 12, 0, 4, f); }},
        {"weighted Bollinger", 5, 3, [](Lists& l, TZQList* d) { WBollingerFromData(l[0], l[1], l[2], l[3], d, l[4], 10, 2, 0); },
         [](Lists& l, TZQList* d, int f) { WBollingerUpdate(l[0], l[1], l[2], l[3], d, l[4], 10, 2, 0, f); }},
        {"forecast line", 1, 1, [](Lists& l, TZQList* d) { LinearFromData(l[0], d, 9, 0); },
         [](Lists& l, TZQList* d, int f) { LinearUpdate(l[0], d, 9, 0, f); }},
        {"slope", 1, 1, [](Lists& l, TZQList* d) { LRSFromData(l[0], nullptr, d, 9, 0); },
         [](Lists& l, TZQList* d, int f) { LRSUpdate(l[0], nullptr, d, 9, 0, f); }},
        {"line", 1, 1, [](Lists& l, TZQList* d) { LRLFromData(l[0], d, 0, 9); },
         [](Lists& l, TZQList* d, int f) { LRLUpdateData(l[0], d, 0, 9, f); }},
        {"R squared", 1, 1, [](Lists& l, TZQList* d) { RSquaredFromData(l[0], d, 0, 9); },
         [](Lists& l, TZQList* d, int f) { RSquaredUpdateData(l[0], d, 0, 9, f); }},
        {"standard error", 1, 1, [](Lists& l, TZQList* d) { SDErrorFromData(l[0], d, 0, 9); },
         [](Lists& l, TZQList* d, int f) { SDErrorUpdateData(l[0], d, 0, 9, f); }},
        {"per-mille line change", 2, 2, [](Lists& l, TZQList* d) { BREVANLRSFromData(l[0], l[1], d, 9, 0); },
         [](Lists& l, TZQList* d, int f) { BREVANLRSUpdate(l[0], l[1], d, 9, 0, f); }},
    };
    // The start at 15 lies above the longest period used here, 12.
    ExpectUpdatesMatchWhole(bars, cases, 15);
}

}  // namespace
