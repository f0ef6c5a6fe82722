#include "signals/tests/BrevanmathTestUtil.h"

using namespace BrevanMath;
using namespace bmtest;

namespace {

TEST(BrevanMathFurther, CommodityChannelIndexAgainstADirectSum)
{
    const auto bars = RandomWalk(60, 3);
    auto d = Days(bars);
    TZQList out, avg;
    CCIFromData(&out, d.get(), &avg, 20);
    ASSERT_EQ(out.GetCount(), 21);
    // Position 39: window 20..39 around its own average.
    std::vector<double> tp;
    for (const auto& b : bars) tp.push_back((b.h + b.l + b.c) / 3);
    for (int i : {39, 50, 59}) {
        double a = 0;
        for (int j = i - 19; j <= i; ++j) a += tp[j];
        a /= 20;
        double md = 0;
        for (int j = i - 19; j <= i; ++j) md += std::fabs(tp[j] - a);
        md /= 20;
        EXPECT_TRUE(Close(out.DoubleAt(i - 39), (tp[i] - a) / (0.015 * md))) << i;
    }
    auto flat = Closes(std::vector<double>(12, 7.3));
    TZQList f, fa;
    CCIFromData(&f, flat.get(), &fa, 5);
    EXPECT_EQ(Vec(&f), std::vector<double>(3, 0.0));
}

TEST(BrevanMathFurther, CommodityChannelIndexStaysExactOverALongSeries)
{
    // Short windows sum directly, long ones keep a sorted window with running sums:
    // both must agree with the plain sum at every value, far from the start, on a walk
    // near 50,000, on a falling series with flat stretches, on a rising one with pauses
    // and drops (a trend moves the values outside the window's two places, so that
    // where the values start drifts and is centred again), and on a walk on a coarse
    // grid (many equal values) with jumps far beyond the neighbourhood the window's
    // searches start in.
    auto walk = RandomWalk(30000, 5, 50000.0);
    std::vector<Ohlcv> falling;
    for (int i = 0; i < 30000; ++i) {
        const double c = i % 1000 < 300 ? 2.0e6 - 1000.0 * (i / 1000) : 2.0e6 - 1.5 * i;
        falling.push_back({c, c, c, c, 100});
    }
    std::vector<Ohlcv> rising;
    for (int i = 0; i < 30000; ++i) {
        const double c = 100.0 + 0.75 * i - (i % 500 < 120 ? 0.75 * (i % 500) : 0.0) - (i % 1777 == 0 ? 50.0 : 0.0);
        rising.push_back({c, c + 0.5, c - 0.25, c, 100});
    }
    auto jumps = RandomWalk(30000, 9, 1000.0);
    for (size_t i = 0; i < jumps.size(); ++i) {
        auto& b = jumps[i];
        const double shift = i % 97 == 0 ? 60.0 : i % 89 == 0 ? -60.0 : 0.0;
        b.c = std::round(b.c * 4 + shift) / 4;
        b.h = b.l = b.c;
    }
    for (const auto* bars : {&walk, &falling, &rising, &jumps}) {
        auto d = Days(*bars);
        std::vector<double> tp;
        for (const auto& b : *bars) tp.push_back((b.h + b.l + b.c) / 3);
        for (int n : {14, 33, 200, 600}) {
            TZQList out, avg;
            CCIFromData(&out, d.get(), &avg, n);
            ASSERT_EQ(out.GetCount(), static_cast<int>(bars->size()) - 2 * n + 1);
            for (int i = 2 * n - 1; i < static_cast<int>(bars->size()); i += 7) {
                const double a = avg.DoubleAt(i - n + 1);
                double md = 0;
                for (int j = i - n + 1; j <= i; ++j) md += std::fabs(tp[j] - a);
                md /= n;
                const double want = md == 0 ? 0 : (tp[i] - a) / (0.015 * md);
                ASSERT_TRUE(Close(out.DoubleAt(i - 2 * n + 1), want)) << n << " " << i;
            }
        }
    }
}

TEST(BrevanMathFurther, CommodityChannelIndexIntoOneListOrWithoutOne)
{
    // The whole-series form reads the bars once when it has an output list of its own;
    // one list for the index and its averages gets the averages and then the index, and
    // no output list the averages alone, with the same values as two lists get.
    auto d = Days(RandomWalk(3000, 4));
    for (int n : {5, 40, 200}) {
        TZQList out, avg, both, only;
        CCIFromData(&out, d.get(), &avg, n);
        CCIFromData(&both, d.get(), &both, n);
        CCIFromData(nullptr, d.get(), &only, n);
        auto want = Vec(&avg);
        for (double v : Vec(&out)) want.push_back(v);
        EXPECT_EQ(Vec(&both), want) << n;
        EXPECT_EQ(Vec(&only), Vec(&avg)) << n;
    }
}

TEST(BrevanMathFurther, HandCheckedValuesAndGuards)
{
    const std::vector<CloseCase> cases = {
        {"RCI falling", {5, 4, 3, 2}, [](TZQList* o, TZQList* d) { RCIFromData(o, d, 0, 4); }, {-100}},
        {"RCI rising", {1, 2, 3, 4, 5}, [](TZQList* o, TZQList* d) { RCIFromData(o, d, 0, 3); }, {100, 100, 100}},
        {"RCI ties", {1, 1, 1}, [](TZQList* o, TZQList* d) { RCIFromData(o, d, 0, 3); }, {50}},
        {"RCI n 1", {1, 2}, [](TZQList* o, TZQList* d) { RCIFromData(o, d, 0, 1); }, {}},
        {"DPO n 2 starts where its price exists", {1, 2, 4, 8}, [](TZQList* o, TZQList* d) { DPOFromData(o, d, 0, 2); },
         {1 - 3.0, 2 - 6.0}},
        {"DPO n 0", {1, 2}, [](TZQList* o, TZQList* d) { DPOFromData(o, d, 0, 0); }, {}},
        {"Ultimate too short", std::vector<double>(28, 5), [](TZQList* o, TZQList* d) { UltimateOSCFromData(o, d, 7); }, {}},
        {"Ultimate flat", std::vector<double>(29, 5), [](TZQList* o, TZQList* d) { UltimateOSCFromData(o, d, 7); }, {0}},
        {"Coppock ignores its ints", std::vector<double>(33, 5),
         [](TZQList* o, TZQList* d) { TZQList r; CoppockFromData(o, d, &r, 1, 2, 3); }, std::vector<double>(10, 0.0)},
        {"swing index T 0", {1, 2}, [](TZQList* o, TZQList* d) { SwingIndexFromData(o, d, 0); }, {}},
        {"swing index of a still bar", {5, 5}, [](TZQList* o, TZQList* d) { SwingIndexFromData(o, d, 1); }, {0}},
        {"ASI", {5, 5, 5}, [](TZQList* o, TZQList* d) { ASIFromData(o, d, 1); }, {0, 0, 0}},
    };
    ExpectCloseCases(cases);
    // DPO with n = 20: the window's average against the price 11 bars before its newest bar.
    std::vector<double> x;
    for (int i = 0; i < 25; ++i) x.push_back(i * i);
    auto d = Closes(x);
    TZQList out;
    DPOFromData(&out, d.get(), 0, 20);
    double a = 0;
    for (int i = 0; i < 20; ++i) a += x[i];
    EXPECT_TRUE(Close(out.DoubleAt(0), x[19 - 11] - a / 20));
}

TEST(BrevanMathFurther, SwingIndexByHand)
{
    // prev: O 10 C 11; bar: O 11 H 14 L 10 C 13. A = 3, B = 1, S = 1, R0 = 4.
    // F = R0 + 0.25 S = 4.25 (A < R0); A >= B so R = 4.25, K = 3.
    auto d = Days({{10, 12, 9, 11, 1}, {11, 14, 10, 13, 1}});
    TZQList out;
    SwingIndexFromData(&out, d.get(), 10);
    ExpectNear(Vec(&out), {50.0 * (2 + 0.5 * 2 + 0.25 * 1) / 4.25 * 3 / 10});
    TZQList one;
    auto single = Days({{10, 12, 9, 11, 1}});
    SwingIndexUpdateData(&one, single.get(), 10, 1);  // no earlier bar: nothing
    EXPECT_EQ(one.GetCount(), 0);
}

TEST(BrevanMathFurther, MassIndexRefillsItsRangeListAndRangeIndicatorOfEqualRatios)
{
    const auto bars = RandomWalk(40);
    auto d = Days(bars);
    Lists l(4);
    for (int i = 0; i < 5; ++i) l[1]->Add(99.0);
    MassIndexFromData(l[0], d.get(), l[1], l[2], l[3], 1, 9, 5);
    EXPECT_EQ(l[1]->GetCount(), 40);
    EXPECT_EQ(l[0]->GetCount(), 40 - 18 - 5 + 3);
    ExpectFinite(Vec(l[0]));

    auto flat = Days(std::vector<Ohlcv>(8, Ohlcv{10, 11, 9, 10, 1}));
    TZQList out, ratio;
    RangeIndicatorUpdate(&out, flat.get(), &ratio, 5, 3, 1);
    EXPECT_EQ(Vec(&ratio), (std::vector<double>{0}));
}

TEST(BrevanMathFurther, BinaryWaveAtEveryThresholdGivesMinusFour)
{
    auto d = Closes({10, 10});
    auto macd = Series({1, 1}), signal = Series({1, 1}), avg = Series({10, 10});
    auto mo = Series({0, 0}), st = Series({50, 50});
    TZQList out;
    BinaryWaveFromData(&out, d.get(), macd.get(), signal.get(), avg.get(), mo.get(), st.get());
    EXPECT_EQ(Vec(&out), (std::vector<double>{-4, -4}));
}

TEST(BrevanMathFurther, CommodityChannelIndexUpdateKeepsItsWindowOverShortAndLongPeriods)
{
    // The update's window (summed directly up to 32 bars, kept sorted beyond) moves by a
    // new bar at a time: on a coarse grid (many equal values) with jumps far outside the
    // sorted window's starting neighbourhood, on a falling series and on a walk that
    // stands still for longer than a window (where the index is exactly 0), it must
    // give the whole series' values bar after bar.
    auto jumps = RandomWalk(700, 13, 300.0);
    for (size_t i = 0; i < jumps.size(); ++i) {
        auto& b = jumps[i];
        b.c = std::round(b.c * 2 + (i % 41 == 0 ? 90.0 : i % 37 == 0 ? -90.0 : 0.0)) / 2;
        b.h = std::max(b.c, std::round(b.h * 2) / 2);
        b.l = std::min(b.c, std::round(b.l * 2) / 2);
    }
    std::vector<Ohlcv> falling;
    for (int i = 0; i < 700; ++i) falling.push_back({1e5 - 1.5 * i, 1e5 - 1.5 * i, 1e5 - 1.5 * i, 1e5 - 1.5 * i, 1});
    auto pauses = RandomWalk(300, 17);
    for (size_t i = 100; i < 160; ++i) pauses[i] = Ohlcv{7.3, 7.3, 7.3, 7.3, 1};
    for (const auto* bars : {&jumps, &falling, &pauses})
        for (int n : {5, 32, 33, 200}) {
            if (2 * n + 5 >= static_cast<int>(bars->size())) continue;
            SCOPED_TRACE(n);
            UpdateCheck check;
            check.lists = 2;
            check.warmup = 2 * n + 5;
            ExpectUpdateMatchesWhole(
                *bars, [n](Lists& l, TZQList* d) { CCIFromData(l[0], d, l[1], n); },
                [n](Lists& l, TZQList* d, int f) { CCIUpdate(l[0], d, l[1], n, f); }, check);
        }
}

TEST(BrevanMathFurther, UpdatesMatchWholeSeriesBarByBar)
{
    const auto bars = RandomWalk(120, 21);
    const std::vector<UpdateCase> cases = {
        {"CCI", 2, 1, [](Lists& l, TZQList* d) { CCIFromData(l[0], d, l[1], 14); },
         [](Lists& l, TZQList* d, int f) { CCIUpdate(l[0], d, l[1], 14, f); }},
        {"CCI, odd window", 2, 1, [](Lists& l, TZQList* d) { CCIFromData(l[0], d, l[1], 15); },
         [](Lists& l, TZQList* d, int f) { CCIUpdate(l[0], d, l[1], 15, f); }},
        {"RAVI", 3, 1, [](Lists& l, TZQList* d) { RAVIFromData(l[0], d, l[1], l[2], 0, 7, 4, 30); },
         [](Lists& l, TZQList* d, int f) { RAVIUpdateData(l[0], d, l[1], l[2], 0, 7, 4, 30, f); }},
        {"RCI", 1, 1, [](Lists& l, TZQList* d) { RCIFromData(l[0], d, 0, 9); },
         [](Lists& l, TZQList* d, int f) { RCIUpdateData(l[0], d, 0, 9, f); }},
        {"DPO", 1, 1, [](Lists& l, TZQList* d) { DPOFromData(l[0], d, 0, 7); },
         [](Lists& l, TZQList* d, int f) { DPOUpdateData(l[0], d, 0, 7, f); }},
        {"swing index", 1, 1, [](Lists& l, TZQList* d) { SwingIndexFromData(l[0], d, 3); },
         [](Lists& l, TZQList* d, int f) { SwingIndexUpdateData(l[0], d, 3, f); }},
        {"ASI", 1, 1, [](Lists& l, TZQList* d) { ASIFromData(l[0], d, 3); },
         [](Lists& l, TZQList* d, int f) { ASIUpdateData(l[0], d, 3, f); }},
        {"mass index simple", 4, 1, [](Lists& l, TZQList* d) { MassIndexFromData(l[0], d, l[1], l[2], l[3], 0, 9, 5); },
         [](Lists& l, TZQList* d, int f) { MassIndexUpdateData(l[0], d, l[1], l[2], l[3], 0, 9, 5, f); }},
        {"mass index exponential", 4, 1, [](Lists& l, TZQList* d) { MassIndexFromData(l[0], d, l[1], l[2], l[3], 1, 9, 5); },
         [](Lists& l, TZQList* d, int f) { MassIndexUpdateData(l[0], d, l[1], l[2], l[3], 1, 9, 5, f); }},
        {"ultimate", 1, 1, [](Lists& l, TZQList* d) { UltimateOSCFromData(l[0], d, 7); },
         [](Lists& l, TZQList* d, int f) { UltimateOSCUpdateData(l[0], d, 7, f); }},
        {"Coppock", 2, 2, [](Lists& l, TZQList* d) { CoppockFromData(l[0], d, l[1], 0, 0, 0); },
         [](Lists& l, TZQList* d, int f) { CoppockUpdateData(l[0], d, l[1], 0, 0, 0, f); }},
        {"RVI", 3, 1, [](Lists& l, TZQList* d) { RVIFromData(l[0], d, l[1], l[2], 10, 0, 14); },
         [](Lists& l, TZQList* d, int f) { RVIUpdate(l[0], d, l[1], l[2], 10, 0, 14, f); }},
        {"Qstick weighted", 2, 2, [](Lists& l, TZQList* d) { QstickIndicatorFromData(l[0], d, l[1], 8, 2); },
         [](Lists& l, TZQList* d, int f) { QstickIndicatorUpdate(l[0], d, l[1], 8, 2, f); }},
        {"range indicator", 2, 2, [](Lists& l, TZQList* d) { RangeIndicatorFromData(l[0], d, l[1], 10, 3); },
         [](Lists& l, TZQList* d, int f) { RangeIndicatorUpdate(l[0], d, l[1], 10, 3, f); }},
        {"binary wave", 11, 1,
         [](Lists& l, TZQList* d) {
             EMAFromData(l[3], d, 0, 20);
             MOFromData(l[4], d, 12, 0, 3);
             FastStochcast(l[6], l[5], l[7], l[8], d, 5, 3);
             MACDFromData(l[1], d, l[9], l[10], 12, 26, 0, 1);
             EMAFromList(l[2], l[1], l[1]->GetCount(), 9);
             BinaryWaveFromData(l[0], d, l[1], l[2], l[3], l[4], l[5]);
         },
         [](Lists& l, TZQList* d, int f) { BinaryWaveUpdate(l[0], d, l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10], f); }},
    };
    ExpectUpdatesMatchWhole(bars, cases, 60);
}

}  // namespace
