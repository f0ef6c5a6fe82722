/*
 * Runs the finders on generated bars and checks how many values they append, which values those
 * may be, and a few results worked out by hand. The source list runs oldest bar first, and each
 * finder appends to an output list that the caller owns. One table covers the lengths around the
 * first result; the later tests compare two finders with each other, place a breakout by hand, and
 * set bar-by-bar updates against the whole series.
 */
#include "signals/tests/BrevanmathTestUtil.h"

using namespace BrevanMath;
using namespace bmtest;

namespace {

TEST(BrevanMathFinders, CountsAndValueSets)
{
    struct Case {
        const char* name;
        std::function<void(TZQList*, TZQList*)> run;
        int bars;
        int want;
    };
    // The short lengths pin where output starts: 15 bars give OneAlive nothing and 40 give 40 - 15
    // = 25 values, while UmChinA gives a single value at 32.
    const std::vector<Case> cases = {
        {"UmChinA 31", [](TZQList* o, TZQList* d) { YR_UmChinAFromData(o, d); }, 31, 0},
        {"UmChinA 32", [](TZQList* o, TZQList* d) { YR_UmChinAFromData(o, d); }, 32, 1},
        {"OneAlive 15", [](TZQList* o, TZQList* d) { YR_OneAliveFromData(o, d); }, 15, 0},
        {"OneAlive 40", [](TZQList* o, TZQList* d) { YR_OneAliveFromData(o, d); }, 40, 25},
        {"JiMotMi 14", [](TZQList* o, TZQList* d) { YR_JiMotMiFromData(o, d); }, 14, 0},
        {"JiMotMi 40", [](TZQList* o, TZQList* d) { YR_JiMotMiFromData(o, d); }, 40, 26},
        {"BBFind1 11", [](TZQList* o, TZQList* d) { YR_BBFind1(o, d); }, 11, 0},
        {"BBFind1 40", [](TZQList* o, TZQList* d) { YR_BBFind1(o, d); }, 40, 29},
        {"BBFind4 13", [](TZQList* o, TZQList* d) { YR_BBFind4(o, d); }, 13, 0},
        {"BBFind4 300", [](TZQList* o, TZQList* d) { YR_BBFind4(o, d); }, 300, 1},
        {"Noollim 25", [](TZQList* o, TZQList* d) { PZ_Noollim(o, d); }, 25, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Days(RandomWalk(c.bars, 4));
        TZQList out;
        c.run(&out, d.get());
        EXPECT_EQ(out.GetCount(), c.want);
        // The prefix test exempts both BBFind1 rows from the -1, 0, 1 set; their values are not
        // checked here.
        for (double v : Vec(&out)) EXPECT_TRUE(v == 1.0 || v == -1.0 || v == 0.0 || std::string(c.name).rfind("BBFind1", 0) == 0);
        // Work lists are the finder's own: a second call appends again.
        c.run(&out, d.get());
        EXPECT_EQ(out.GetCount(), 2 * c.want);
    }
}

TEST(BrevanMathFinders, LowerBandFindersAreTheSame)
{
    auto d = Days(RandomWalk(50, 8));
    TZQList a, b;
    YR_BBFind2(&a, d.get(), 0);
    YR_BBFind3(&b, d.get(), 0);
    // Without this count, two empty lists would also pass the comparison below.
    EXPECT_EQ(a.GetCount(), 39);
    EXPECT_EQ(Vec(&a), Vec(&b));
}

TEST(BrevanMathFinders, PullbackAfterABreakout)
{
    // The flat bars never trade above 101, and both pullback bars keep their lows above that on
    // less volume than the breakout.
    std::vector<Ohlcv> bars(26, Ohlcv{100, 101, 99, 100, 1000});
    bars.push_back({100, 112, 100, 110, 1000});  // breakout, two bars back
    bars.push_back({109, 110, 107, 108, 300});
    bars.push_back({109, 109, 106, 107, 400});
    auto d = Days(bars);
    TZQList out;
    PZ_Noollim(&out, d.get());
    EXPECT_EQ(Vec(&out), (std::vector<double>{1}));

    // A breakout on the newest bar is not looked at.
    std::vector<Ohlcv> late(28, Ohlcv{100, 101, 99, 100, 1000});
    // This makes 29 bars, as many as above, so a short series cannot explain the empty result.
    late.push_back({100, 130, 100, 125, 1000});
    auto l = Days(late);
    TZQList none;
    PZ_Noollim(&none, l.get());
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(BrevanMathFinders, ShiftLineOfEqualPricesAndItsUpdate)
{
    auto flat = Closes(std::vector<double>(11, 0.7));
    Lists l(3);
    YR_BBShiftLineFromData(l[0], l[1], l[2], flat.get());
    // Summed and divided rather than written as 0.7, because the comparisons are exact and
    // rounding may change the last bit.
    const double typical = (0.7 + 0.7 + 0.7) / 3;
    EXPECT_EQ(Vec(l[0]), (std::vector<double>{typical}));
    EXPECT_EQ(Vec(l[1]), (std::vector<double>{typical}));
    EXPECT_EQ(Vec(l[2]), (std::vector<double>{typical}));

    UpdateCheck check;
    check.lists = 3;
    check.outputs = 3;
    check.sameLength = true;
    ExpectUpdateMatchesWhole(RandomWalk(40, 2),
        [](Lists& s, TZQList* d) { YR_BBShiftLineFromData(s[0], s[1], s[2], d); },
        [](Lists& s, TZQList* d, int f) { YR_BBShiftLineUpdate(s[0], s[1], s[2], d, f); }, check);
}

}  // namespace
