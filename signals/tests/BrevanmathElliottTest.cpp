#include "signals/Brevanmath/Elliott.h"
#include "signals/tests/BrevanmathTestUtil.h"

#include <chrono>
#include <cstring>

using namespace BrevanMath;
using namespace bmtest;

namespace {

// Rows parallel to the day data, their fields set to a marker.
std::unique_ptr<TZQList> Rows(int count, double marker = 7.5)
{
    auto rows = std::make_unique<TZQList>();
    for (int i = 0; i < count; ++i) {
        DAYDATA d;
        d.open = d.high = d.low = d.close = d.volume = marker;
        d.value1 = d.value2 = d.value3 = d.value4 = marker;
        rows->Add(d);
    }
    return rows;
}

// Closes along straight legs through the given turning values, `step` bars a leg.
std::vector<double> Legs(const std::vector<double>& turns, int step)
{
    std::vector<double> c;
    for (size_t k = 0; k + 1 < turns.size(); ++k)
        for (int j = 0; j < step; ++j) c.push_back(turns[k] + (turns[k + 1] - turns[k]) * j / step);
    c.push_back(turns.back());
    return c;
}

bool Unchanged(const TZQList& rows, double marker)
{
    for (int i = 0; i < rows.GetCount(); ++i) {
        const DAYDATA& d = rows.DayAt(i);
        if (d.open != marker || d.close != marker || d.value4 != marker) return false;
    }
    return true;
}

TEST(BrevanMathElliott, BadArgumentsLeaveRowsAndResultAlone)
{
    auto d = Closes(Legs({100, 120, 110, 140}, 5));
    const int count = d->GetCount();
    DAYDATA result;
    result.open = 3.0;
    auto rows = Rows(count);
    ElliottFromData(d.get(), rows.get(), count, 1, 2, result);  // price type must be 0
    EXPECT_TRUE(Unchanged(*rows, 7.5));
    ElliottFromData(d.get(), rows.get(), count + 1, 0, 2, result);  // more bars than there are
    EXPECT_TRUE(Unchanged(*rows, 7.5));
    ElliottFromData(d.get(), rows.get(), 0, 0, 2, result);  // no window
    EXPECT_TRUE(Unchanged(*rows, 7.5));
    EXPECT_EQ(result.open, 3.0);
}

TEST(BrevanMathElliott, SwingThresholdByMode)
{
    // 100 up to 110, then a close 1 percent below it, then higher again.
    auto d = Closes({100, 105, 110, 108.9, 112, 113});
    std::vector<int> h0, l0, h2, l2;
    detail::ElliottSwings(d.get(), 0, 0, h0, l0);
    detail::ElliottSwings(d.get(), 0, 2, h2, l2);
    EXPECT_EQ(l0, (std::vector<int>{0, 3}));   // mode 0: the dip is a swing low
    EXPECT_EQ(h0, (std::vector<int>{2, 5}));
    EXPECT_EQ(l2, (std::vector<int>{0}));      // mode 2: it changes nothing
    EXPECT_EQ(h2, (std::vector<int>{5}));
    std::vector<int> h, l;
    detail::ElliottSwings(d.get(), 6, 0, h, l);  // nothing to start from
    EXPECT_TRUE(h.empty() && l.empty());
}

TEST(BrevanMathElliott, LabelsAnImpulseAndResetsTheOtherFields)
{
    // A clear rising impulse whose waves 1, 3 and 5 have their own three highs, then a
    // falling correction.
    const std::vector<double> turns = {100, 112, 106, 118, 112, 124,  // wave 1 in five
                                       116, 120, 114,                   // wave 2 in three
                                       128, 122, 140, 132, 150,         // wave 3
                                       140, 146, 136,                   // wave 4
                                       150, 144, 158, 150, 166,         // wave 5
                                       150, 156, 140, 146, 138, 150, 144, 148, 126};
    auto d = Closes(Legs(turns, 4));
    const int count = d->GetCount();
    auto rows = Rows(count);
    DAYDATA result;
    ElliottFromData(d.get(), rows.get(), count, 0, 2, result);
    std::vector<int> degree1;
    for (int i = count - 1; i >= 0; --i) {
        const DAYDATA& r = rows->DayAt(i);
        EXPECT_EQ(r.close, -1.0);
        EXPECT_EQ(r.volume, -1.0);
        EXPECT_EQ(r.value1, -1.0);
        EXPECT_EQ(r.value4, -1.0);
        for (double f : {r.open, r.high, r.low}) EXPECT_TRUE(f == -1.0 || (f >= 0 && f <= 19 && f == std::floor(f)));
        if (r.open >= 0) degree1.push_back(static_cast<int>(r.open));
    }
    // The impulse points appear in time order at degree 1.
    std::vector<int> impulse;
    for (int c : degree1)
        if (c <= 5 && (impulse.empty() || c == impulse.back() + 1)) impulse.push_back(c);
    EXPECT_GE(impulse.size(), 4u) << "degree-1 labels found: " << degree1.size();
    // The top ends the impulse and starts the correction: it keeps 5, not 6.
    for (int i = 0; i < count; ++i) {
        if (d->DayAt(i).close == 166) {
            EXPECT_EQ(rows->DayAt(i).open, 5.0);
        }
    }
    EXPECT_NE(result.code, 0);  // a wave in progress was named
}

TEST(BrevanMathElliott, ProjectionFromAStartLabel)
{
    auto d = Closes({90, 95, 100});
    auto rows = Rows(3, -1.0);
    rows->DayAt(0).open = 0;  // the newest bar starts an impulse
    DAYDATA result;
    detail::ElliottProject(d.get(), rows.get(), result);
    EXPECT_EQ(result.code, '1');
    EXPECT_EQ(result.date, 'S');
    const double P = 100;
    EXPECT_NEAR(result.open, 1.146 * P, 0.001 * P);
    EXPECT_NEAR(result.high, 1.236 * P, 0.001 * P);
    EXPECT_NEAR(result.low, 1.382 * P, 0.001 * P);
    EXPECT_NEAR(result.value1, 0.854 * P, 0.001 * P);
    EXPECT_NEAR(result.value2, 0.75 * P, 1e-9);
    EXPECT_NEAR(result.value3, 0.618 * P, 0.001 * P);
}

TEST(BrevanMathElliott, EndOfImpulseServesAsStartOfCorrection)
{
    auto d = Closes({100, 130, 120, 110});
    auto rows = Rows(4, -1.0);
    rows->DayAt(0).open = 7;  // newest: end of wave A
    rows->DayAt(2).open = 5;  // end of the impulse, start A0 of the correction
    DAYDATA result;
    detail::ElliottProject(d.get(), rows.get(), result);
    EXPECT_EQ(result.code, 'B');
    EXPECT_EQ(result.date, 'A');
    EXPECT_EQ(result.close, 130.0);  // R1 = the close of the bar labelled 5 (A0)
}

TEST(BrevanMathElliott, ZeroThresholdSearchStopsAtItsBound)
{
    // With mode 0 every reversal is a swing: thousands of them.
    auto d = Days(RandomWalk(6000, 31));
    auto rows = Rows(6000);
    DAYDATA result;
    const auto t0 = std::chrono::steady_clock::now();
    const long long used = detail::ElliottBounded(d.get(), rows.get(), 6000, 0, 0, result,
                                                  detail::kElliottSearchBudget);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(used, detail::kElliottSearchBudget);
    EXPECT_LT(seconds, 20.0);
    for (int i = 0; i < rows->GetCount(); ++i) {
        const double f = rows->DayAt(i).open;
        EXPECT_TRUE(f == -1.0 || (f >= 0 && f <= 19)) << i;
        EXPECT_EQ(rows->DayAt(i).value2, -1.0);
    }
    // A smaller budget is honoured exactly.
    auto again = Rows(6000);
    EXPECT_EQ(detail::ElliottBounded(d.get(), again.get(), 6000, 0, 0, result, 1000), 1000);
}

}  // namespace
