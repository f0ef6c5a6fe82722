// Composite finder signals on fixed averages and the fixed 12-bar, 2-deviation bands
// of the typical price.
#include "signals/Brevanmath/Common.h"

namespace BrevanMath {

using namespace detail;

namespace {

// Runs the band calculation once and keeps the lists together. They can be shorter than the bar
// list, so signals that pair them with bars align both at the newest end.
struct FixedBands {
    TZQList upper, middle, lower, dev;
    explicit FixedBands(TZQList* dayData) { BollingerFromData(&upper, &middle, &lower, dayData, &dev, 12, 2, 4); }
};

// Value of a list aligned at the newest value, for bar position p of a source of count bars.
inline double At(const TZQList& l, int count, int p) { return l.DoubleAt(l.GetCount() - (count - p)); }

// Returns the mean and hands the population deviation back through sd. Callers must pass newest >=
// 10, since the window reaches ten bars back.
double ShiftLineMean(const Bars& bars, int newest, double& sd)
{
    // The newest bar of the window counts twice: 12 samples over 11 bars.
    const double anchor = Price(bars[newest], 4);
    // Summing differences from the newest price keeps the squares small, so less precision is lost
    // in the subtraction below. The newest bar's own difference is 0, so its double weight acts
    // through the divisor 12. Ten bars at 10 and a newest of 22 give s = -120, m = -10 and a mean
    // of 12.
    double s = 0.0, q = 0.0;
    for (int p = newest - 10; p <= newest; ++p) {
        const double y = Price(bars[p], 4) - anchor;
        const int w = p == newest ? 2 : 1;
        s += w * y;
        q += w * y * y;
    }
    const double m = s / 12;
    // Rounding can leave a tiny negative variance on flat prices; fabs keeps sqrt from giving NaN.
    sd = std::sqrt(std::fabs(q / 12 - m * m));
    return anchor + m;
}

// Percentage distance of price from the lower band, positive when price is above it even if the
// band is negative: price -8 against -10 gives -20, returned as 20. A zero band gives 0 instead of
// a division by zero.
double LowerBandChange(double price, double lower)
{
    if (lower == 0.0) return 0.0;
    const double v = (price - lower) / lower * 100.0;
    return lower < 0.0 ? -v : v;
}

}  // namespace

void YR_UmChinAFromData(TZQList* out, TZQList* dayData)
{
    Bars bars(dayData);
    // Dropping 12 bars from 32 leaves 20, just enough for one 20-bar window, which is why output
    // starts at bar 31.
    if (bars.count < 32 || !out) return;
    TZQList shifted;
    shifted.Reserve(bars.count - 12);
    for (int i = 12; i < bars.count; ++i) shifted.Add(dayData->DayAt(i));
    TZQList w5s, w20s, w5, w20, hh, ll;
    WMAFromData(&w5s, &shifted, 0, 5);
    WMAFromData(&w20s, &shifted, 0, 20);
    WMAFromData(&w5, dayData, 0, 5);
    WMAFromData(&w20, dayData, 0, 20);
    HighestHigh(&hh, dayData, 21);
    LowestLow(&ll, dayData, 21);
    const int c = bars.count;
    for (int p = 31; p < c; ++p) {
        const double close = bars[p].close;
        // The shifted lists start later but end on the same newest bar, so At works with the full
        // count c here too.
        const double a = At(w5s, c, p), b = At(w20s, c, p);
        const bool one = a > b && close > a;
        const bool two = a < b && At(w5, c, p) > At(w20, c, p) && close > b;
        const bool yes = (one || two) && close > At(w20, c, p) && close > (At(hh, c, p) + At(ll, c, p)) * 0.5;
        out->Add(yes ? 1.0 : -1.0);
    }
}

void YR_OneAliveFromData(TZQList* out, TZQList* dayData)
{
    Bars bars(dayData);
    // The oldest value read is um(4), and bar 15 - 4 = 11 is the first with a full 12-bar window.
    if (bars.count <= 15 || !out) return;
    FixedBands b(dayData);
    TZQList wu, wm, wl, sma, dev;
    WBollingerFromData(&wu, &wm, &wl, &sma, dayData, &dev, 12, 2, 4);
    const int c = bars.count;
    for (int p = 15; p < c; ++p) {
        const auto bu = [&](int k) { return At(b.upper, c, p - k); };
        const auto bl = [&](int k) { return At(b.lower, c, p - k); };
        const auto um = [&](int k) { return At(wm, c, p - k); };
        const auto uu = [&](int k) { return At(wu, c, p - k); };
        const auto ul = [&](int k) { return At(wl, c, p - k); };
        const bool one = bars[p - 1].low < bl(1) && bars[p - 2].close < bl(2) && bu(0) < bu(1);
        // The weighted middle and lower lines are falling, while the weighted upper line peaked
        // one bar ago.
        const bool two = um(3) < um(4) && um(0) < um(3) && ul(0) < ul(1) && uu(1) > uu(2) && uu(0) < uu(1);
        out->Add(one || two ? 1.0 : -1.0);
    }
}

void YR_JiMotMiFromData(TZQList* out, TZQList* dayData)
{
    Bars bars(dayData);
    // Bar 14 is the first usable one because d(3) reaches back to bar 11.
    if (bars.count <= 14 || !out) return;
    FixedBands b(dayData);
    const int c = bars.count;
    for (int p = 14; p < c; ++p) {
        const auto u = [&](int k) { return At(b.upper, c, p - k); };
        const auto d = [&](int k) { return At(b.lower, c, p - k); };
        // Two highs in a row above the upper band, which is still rising, while the lower band
        // turns up after two falls.
        const bool one = bars[p - 2].high > u(2) && bars[p - 1].high > u(1) && u(0) > u(1) && d(2) < d(3)
                         && d(1) < d(2) && d(0) > d(1);
        const bool two = bars[p - 1].high > bars[p - 2].high || bars[p - 1].close > bars[p - 2].close;
        out->Add(one && two ? 1.0 : -1.0);
    }
}

void YR_BBFind1(TZQList* out, TZQList* dayData)
{
    if (Bars(dayData).count <= 11 || !out) return;
    FixedBands b(dayData);
    for (int i = 0; i < b.middle.GetCount(); ++i)
        out->Add(Ratio(b.upper.DoubleAt(i) - b.middle.DoubleAt(i), b.middle.DoubleAt(i)) * 100.0);
}

// priceType selects only the price being compared; the bands stay on the typical price.
void YR_BBFind2(TZQList* out, TZQList* dayData, int priceType)
{
    Bars bars(dayData);
    if (bars.count <= 11 || !out) return;
    FixedBands b(dayData);
    const int c = b.lower.GetCount();
    for (int i = 0; i < c; ++i)
        out->Add(LowerBandChange(Price(bars[bars.count - c + i], priceType), b.lower.DoubleAt(i)));
}

void YR_BBFind3(TZQList* out, TZQList* dayData, int priceType) { YR_BBFind2(out, dayData, priceType); }

// Adds at most one value, 1 or 0, rather than a series of 1 and -1.
void YR_BBFind4(TZQList* out, TZQList* dayData)
{
    Bars bars(dayData);
    if (bars.count <= 13 || !out) return;
    // Only the three newest band values matter: the bands of the newest 14 bars.
    TZQList tail;
    for (int i = 13; i >= 0; --i) tail.Insert(0, dayData->DayAt(i));
    FixedBands b(&tail);
    const int c = b.upper.GetCount();
    if (c < 3) return;
    const auto u = [&](int k) { return b.upper.DoubleAt(c - 1 - k); };
    const auto m = [&](int k) { return b.middle.DoubleAt(c - 1 - k); };
    const auto d = [&](int k) { return b.lower.DoubleAt(c - 1 - k); };
    const auto h = [&](int k) { return bars[bars.count - 1 - k].high; };
    const bool yes = bars[bars.count - 1].close > m(0) && d(2) < d(1) && d(1) > d(0) && u(2) > u(1) && u(1) < u(0)
                     && ((u(1) > h(1) && u(0) < h(0)) || (u(2) > h(2) && u(1) < h(1)));
    out->Add(yes ? 1.0 : 0.0);
}

void YR_BBShiftLineFromData(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* dayData)
{
    Bars bars(dayData);
    if (bars.count < 11 || !upper || !middle || !lower) return;
    // Each list gains count - 10 values, the first belonging to bar 10.
    for (int p = 10; p < bars.count; ++p) {
        double sd;
        const double m = ShiftLineMean(bars, p, sd);
        middle->Add(m);
        upper->Add(m + 2 * sd);
        lower->Add(m - 2 * sd);
    }
}

// Computes just the newest window, with the same helper as the full pass, so both agree on that
// bar.
void YR_BBShiftLineUpdate(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* dayData,
                          int flag)
{
    Bars bars(dayData);
    if (bars.count < 11) return;  // a window needs 11 bars
    // With flag 0, nothing is written unless upper and lower already hold values.
    if (flag == 0 && (Count(upper) == 0 || Count(lower) == 0)) return;
    double sd;
    const double m = ShiftLineMean(bars, bars.count - 1, sd);
    Put(middle, m, flag != 0);
    Put(upper, m + 2 * sd, flag != 0);
    Put(lower, m - 2 * sd, flag != 0);
}

void PZ_Noollim(TZQList* out, TZQList* dayData)
{
    Bars bars(dayData);
    // With 26 bars, k = 5 gives b = 20, and the high before it is read at bar 19, the first full
    // 20-bar window.
    if (bars.count <= 25 || !out) return;
    TZQList hh;
    HighestHigh(&hh, dayData, 20);
    const int newest = bars.count - 1;
    // Searches from the more recent bars backwards for a rising bar that closed above the prior
    // 20-bar high. If none is found, nothing is added to out.
    for (int k = 2; k <= 5; ++k) {
        const int b = newest - k;
        const DAYDATA& bb = bars[b];
        // Reading the high at b - 1 keeps the bar's own high out of the level it must beat.
        if (!(bb.close > At(hh, bars.count, b - 1) && bb.close > bb.open)) continue;
        const double mid = bb.low + (bb.high - bb.low) * 0.5;
        bool above = true;
        // Every close after the breakout, the newest included, must hold above the middle of its
        // range: above 105 for a bar from 100 to 110.
        for (int p = newest - k + 1; p <= newest; ++p) above = above && bars[p].close > mid;
        const DAYDATA& now = bars[newest];
        const bool yes = bb.volume * 0.5 > now.volume && above && now.close < bb.close && now.close < now.open;
        out->Add(yes ? 1.0 : 0.0);
        // The first breakout found decides the result; an older one is not tried even when this
        // one gave 0.
        return;
    }
}

}  // namespace BrevanMath
