#include "signals/tests/BrevanmathTestUtil.h"

using namespace BrevanMath;
using namespace bmtest;

namespace {

// Where the two forms of a function are meant to differ: the update never snaps small
// values to 0, a same-bar update starts from the second-to-last output, and the start
// of a series is filled differently.
TEST(BrevanMathForms, DocumentedDifferencesBetweenTheTwoForms)
{
    struct Case {
        const char* name;
        std::function<std::vector<double>()> run;
        std::vector<double> want;
    };
    const std::vector<Case> cases = {
        {"force index update does not snap to 0", [] {
             auto d = Days({{1, 1, 1, 1, 1}, {1, 1, 1, 1.0003, 1}});
             TZQList out;
             ForceIndexUpdate(&out, d.get(), 1, 1);
             return Vec(&out); }, {0.0003}},
        {"smoothed ATR update starts from 0", [] {
             auto d = Days({{10, 12, 8, 10, 1}, {10, 13, 9, 11, 1}});
             TZQList out;
             ATRUpdateData(&out, d.get(), 2, 1, false);
             return Vec(&out); }, {4.0 / 2}},
        {"same-bar ATR from the second-to-last output", [] {
             auto d = Days({{10, 12, 8, 10, 1}, {10, 13, 9, 11, 1}});
             TZQList out;
             out.Add(6.0);
             out.Add(99.0);
             ATRUpdateData(&out, d.get(), 2, 0, false);
             return Vec(&out); }, {6.0, (6.0 + 4.0) / 2}},
        {"same-bar Welles from the second-to-last output", [] {
             auto s = Series({1, 2, 3});
             TZQList out;
             out.Add(2.0);
             out.Add(99.0);
             WellesMAUpdate(&out, s.get(), 2, 0);
             return Vec(&out); }, {2.0, (2.0 + 3.0) / 2}},
        {"NVI update starts at 100", [] {
             auto d = Days({{10, 10, 10, 10, 5}, {11, 11, 11, 11, 4}});
             TZQList out;
             NVIUpdateData(&out, d.get(), 1);
             return Vec(&out); }, {110}},
        {"CCI update before the whole series starts", [] {
             auto d = Closes({1, 2, 3});
             TZQList out, avg;
             CCIUpdate(&out, d.get(), &avg, 3, 1);  // the whole series needs 6 bars
             return Vec(&out); }, {(3 - 2) / (0.015 * (2.0 / 3))}},
        {"CCI whole series on the same bars", [] {
             auto d = Closes({1, 2, 3});
             TZQList out, avg;
             CCIFromData(&out, d.get(), &avg, 3);
             return Vec(&out); }, {}},
        {"TEMA update from the second aligned value on", [] {
             auto d = Closes({1, 2, 3, 4});
             Lists l(4);
             for (int i = 0; i < 3; ++i) TEMAUpdate(l[0], d.get(), l[1], l[2], l[3], 2, 0, 1);
             return Vec(l[0]); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.run(), c.want);
    }
}

}  // namespace

namespace {

// The update forms that remember their last call: whatever a caller does between two
// calls (edits or drops the last output, switches the source list or the period), a
// call gives what the same call gives on copies of its lists, which it has never seen
// (to the last bits: without its memory, the DMI smoothing starts from a bounded tail).
TEST(BrevanMathForms, UpdateMemoryNeverDecidesAResult)
{
    struct Case {
        const char* name;
        int lists, n;
        std::function<void(Lists&, TZQList*, int)> whole;                // lists, data, n
        std::function<void(Lists&, TZQList*, int, int)> update;          // lists, data, n, flag
    };
    const std::vector<Case> cases = {
        {"CCI", 2, 40, [](Lists& l, TZQList* d, int n) { CCIFromData(l[0], d, l[1], n); },
         [](Lists& l, TZQList* d, int n, int f) { CCIUpdate(l[0], d, l[1], n, f); }},
        {"RSI", 2, 14, [](Lists& l, TZQList* d, int n) { RSIFromData(l[0], d, l[1], n, 0); },
         [](Lists& l, TZQList* d, int n, int f) { RSIUpdate(l[0], d, l[1], n, 0, f); }},
        {"ATR", 1, 14, [](Lists& l, TZQList* d, int n) { ATRFromData(l[0], d, n, true); },
         [](Lists& l, TZQList* d, int n, int f) { ATRUpdateData(l[0], d, n, f, true); }},
        {"ADX", 7, 14, [](Lists& l, TZQList* d, int n) { ADXFromData(l[0], l[1], l[2], l[3], l[4], l[5], l[6], d, n); },
         [](Lists& l, TZQList* d, int n, int f) { ADXUpdate(l[0], l[1], l[2], l[3], l[4], l[5], l[6], d, n, f); }},
    };
    const auto walk = RandomWalk(400, 9), other = RandomWalk(321, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Days(std::vector<Ohlcv>(walk.begin(), walk.begin() + 300));
        auto e = Days(other);
        Lists l(c.lists);
        c.whole(l, d.get(), c.n);
        int seq = 300;
        auto newBar = [&] {
            d->Insert(0, MakeBar(walk[static_cast<size_t>(seq)], seq));
            ++seq;
        };
        auto tick = [&](TZQList* data, int n, int flag) {
            Lists fresh(c.lists);
            for (int i = 0; i < c.lists; ++i)
                for (double v : Vec(l[i])) fresh[i]->Add(v);
            c.update(l, data, n, flag);
            c.update(fresh, data, n, flag);
            for (int i = 0; i < c.lists; ++i) {
                const auto got = Vec(l[i]), want = Vec(fresh[i]);
                ASSERT_EQ(got.size(), want.size()) << "list " << i;
                for (size_t j = 0; j < got.size(); ++j)
                    ASSERT_TRUE(Close(got[j], want[j])) << "list " << i << " value " << j;
            }
        };
        for (int k = 0; k < 20; ++k) {  // the memory warms up
            newBar();
            c.update(l, d.get(), c.n, 1);
            c.update(l, d.get(), c.n, 0);
        }
        SetListItem(l[0], l[0]->GetCount() - 1, 12.5);  // the last output edited
        tick(d.get(), c.n, 0);
        l[0]->PopLast();  // the last output dropped
        newBar();
        tick(d.get(), c.n, 1);
        tick(e.get(), c.n, 0);      // another source of the same length
        tick(d.get(), c.n + 1, 0);  // another period
        newBar();
        tick(d.get(), c.n, 1);
        tick(d.get(), c.n, 0);
    }
}

}  // namespace

namespace {

// Several whole-series forms fill all their lists in one pass when the lists start
// empty, and compose the simpler functions otherwise (here: the first list holds a value
// already). Both must give the same numbers, bit for bit.
TEST(BrevanMathForms, OnePassFormsGiveTheComposedValuesBitForBit)
{
    struct Case {
        const char* name;
        int lists;
        std::function<void(Lists&, TZQList*, int)> run;  // lists, data, n
    };
    const std::vector<Case> cases = {
        {"Bollinger", 4, [](Lists& l, TZQList* d, int n) { BollingerFromData(l[0], l[1], l[2], d, l[3], n, 2, 4); }},
        {"%B", 5, [](Lists& l, TZQList* d, int n) { BandBFromData(l[0], l[1], l[2], l[3], d, l[4], n, 2, 0); }},
        {"fast stochastic", 4, [](Lists& l, TZQList* d, int n) { FastStochcast(l[0], l[1], l[2], l[3], d, n, 3); }},
        {"slow stochastic", 4, [](Lists& l, TZQList* d, int n) {
             // The slow line holds a value already: the composed form.
             SlowStochcast(l[1], l[0], l[2], l[3], d, n, 3, n % 4 == 2 ? 1 : 5); }},
        {"Williams %R", 3, [](Lists& l, TZQList* d, int n) { WilliamRFromData(l[0], l[1], l[2], d, n); }},
        {"DMI", 5, [](Lists& l, TZQList* d, int n) { DMIFromData(l[0], l[1], l[2], l[3], l[4], d, n); }},
        {"ADX", 7, [](Lists& l, TZQList* d, int n) { ADXFromData(l[0], l[1], l[2], l[3], l[4], l[5], l[6], d, n); }},
        {"MACD", 3, [](Lists& l, TZQList* d, int n) { MACDFromData(l[0], d, l[1], l[2], n / 2 + 2, n, 0, 1); }},
        {"price oscillator", 3, [](Lists& l, TZQList* d, int n) { PriceOSCFromData(l[0], d, l[1], l[2], n / 2 + 2, n, 4, 1); }},
        {"volume oscillator", 3, [](Lists& l, TZQList* d, int n) { VolumeOSCFromData(l[0], d, l[1], l[2], n, n / 2 + 2, 3); }},
        {"MACD oscillator", 5, [](Lists& l, TZQList* d, int n) { MACDOSCFromData(l[0], d, l[1], l[2], l[3], l[4], n, n / 2 + 2, 0, 3, 9); }},
    };
    auto walk = RandomWalk(3000, 4, 2000.0);
    for (int i = 1000; i < 1100; ++i) walk[static_cast<size_t>(i)] = walk[999];  // a flat stretch
    auto d = Days(walk);
    for (const auto& c : cases) {
        for (int n : {2, 14, 200}) {
            SCOPED_TRACE(std::string(c.name) + " n " + std::to_string(n));
            Lists onePass(c.lists), composed(c.lists);
            composed[0]->Add(-7.0);
            c.run(onePass, d.get(), n);
            c.run(composed, d.get(), n);
            for (int k = 0; k < c.lists; ++k) {
                auto got = Vec(onePass[k]), want = Vec(composed[k]);
                if (k == 0 && !want.empty()) want.erase(want.begin());
                EXPECT_EQ(got, want) << "list " << k;
            }
        }
    }
    // Forms without a composed path, against the functions they stand for.
    auto closes = Series([&] {
        std::vector<double> v;
        for (const auto& b : walk) v.push_back(b.c);
        return v;
    }());
    for (int n : {2, 14, 200}) {
        TZQList dev, ma, devList, maList, hh;
        DeviationFromData(&dev, d.get(), &ma, n, 0);
        DeviationFromList(&devList, closes.get(), &maList, n);
        EXPECT_EQ(Vec(&dev), Vec(&devList));
        EXPECT_EQ(Vec(&ma), Vec(&maList));
        HighestHigh(&hh, d.get(), n);
        ASSERT_EQ(hh.GetCount(), static_cast<int>(walk.size()) - n + 1);
        for (int w = 0; w < hh.GetCount(); w += 5) {
            double m = walk[static_cast<size_t>(w)].h;
            for (int j = w; j < w + n; ++j) m = std::max(m, walk[static_cast<size_t>(j)].h);
            ASSERT_EQ(hh.DoubleAt(w), m) << n << " " << w;
        }
    }
}

}  // namespace
