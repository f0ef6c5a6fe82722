// Deviation, Bollinger and related bands, envelopes, channels, the average ratio and
// the least-squares family.
#include "signals/Brevanmath/Common.h"

namespace BrevanMath {

using namespace detail;

namespace {

// Deviation of the newest n values around mean; exactly 0 when they are all equal.
double DeviationOfLast(const double* v, int count, int n, double mean)
{
    if (n < 1) return 0.0;
    double hi, lo;
    ScanExtremes(v, count - n, count - 1, hi, lo);
    // The mean passed in may carry rounding, so without this test equal values could show a tiny
    // spread instead of 0.
    if (hi == lo) return 0.0;
    double s = 0.0;
    for (int i = count - n; i < count; ++i) s += (v[i] - mean) * (v[i] - mean);
    return std::sqrt(s / n);
}

void DeviationOf(TZQList* out, const std::vector<double>& v, int n)
{
    const int count = static_cast<int>(v.size());
    if (n < 1 || count < n) return;
    if (double* o = Grow(out, count - n + 1)) SlidingDeviation(v.data(), count, n, o);
}

std::vector<double> SeriesValues(TZQList* series)
{
    Values s(series);
    return std::vector<double>(s.v, s.v + s.count);
}

// The newest n prices of the day data, oldest first.
std::vector<double> NewestPrices(TZQList* dayData, int type, int n)
{
    Bars bars(dayData);
    std::vector<double> v;
    if (n < 1 || bars.count < n) return v;
    v.reserve(static_cast<size_t>(n));
    for (int p = bars.count - n; p < bars.count; ++p) v.push_back(Price(bars[p], type));
    return v;
}

void BandsFrom(TZQList* upper, TZQList* lower, TZQList* middle, TZQList* dev, int k)
{
    // Reads middle and dev from index 0, so both must hold only this run's values; unequal counts
    // mean they do not pair up, and no band is written.
    const int c = Count(middle);
    if (c == 0 || c != Count(dev) || !upper || !lower) return;
    double* u = Grow(upper, c);
    double* l = Grow(lower, c);
    if (!u || !l) return;
    for (int i = 0; i < c; ++i) {
        const double m = middle->DoubleAt(i), d = dev->DoubleAt(i);
        u[i] = m + k * d;
        l[i] = m - k * d;
    }
}

void BandsUpdate(TZQList* upper, TZQList* lower, TZQList* middle, TZQList* dev, int k, int flag)
{
    if (Count(middle) == 0 || Count(dev) == 0) return;
    const bool append = flag != 0;
    // Checking both bands before writing keeps them in step: Put skips an empty list when
    // overwriting, so one band could otherwise change without the other.
    if (!append && (Count(upper) == 0 || Count(lower) == 0)) return;
    Put(upper, Last(middle) + k * Last(dev), append);
    Put(lower, Last(middle) - k * Last(dev), append);
}

double PercentB(double close, double upper, double middle, double lower)
{
    // Puts the close at 0 on the lower band and 100 on the upper: with bands 90 and 110 a close of
    // 105 gives 75, and closes beyond the bands fall outside 0 to 100. Collapsed bands give 0
    // rather than a division by zero.
    if (middle == upper || upper == lower) return 0.0;
    return (close - lower) / (upper - lower) * 100.0;
}

// Average by the band MA type: 0 simple, 1 exponential, 2 weighted, others none.
void BandAverage(TZQList* out, TZQList* dayData, int type, int n, int maType)
{
    if (maType == 0) SMAFromData(out, dayData, type, n);
    else if (maType == 1) EMAFromData(out, dayData, type, n);
    else if (maType == 2) WMAFromData(out, dayData, type, n);
}

// Least squares over x = 1..n. Sums of y shifted by an anchor slide in constant time; a
// flat window (one run of equal values) gives exact zeros.
struct Fit {
    // sx and sxx depend on n alone (6 and 14 for n = 3), while sy, sxy and syy are sums over
    // prices less anchor. Only Intercept has to add anchor back, since slope and scatter do not
    // change when all prices shift equally.
    double n, sx, sxx, sy, sxy, syy, anchor;
    bool flat;
    double Slope() const
    {
        // c is 0 for n = 1, where no slope exists. Prices 10, 12, 14 shift to 0, 2, 4, so sy = 6,
        // sxy = 16 and the slope is (48 - 36) / (42 - 36) = 2.
        const double c = n * sxx - sx * sx;
        return flat || c == 0.0 ? 0.0 : (n * sxy - sx * sy) / c;
    }
    // The line's value at x = 0, one bar before the window: 10 + 6 / 3 - 2 * 6 / 3 = 8 for prices
    // 10, 12, 14.
    double Intercept() const { return anchor + sy / n - Slope() * sx / n; }
    double RSquared() const
    {
        if (flat) return 0.0;
        const double vy = syy - sy * sy / n, vx = sxx - sx * sx / n;
        // Subtracting nearly equal sums can leave a zero or slightly negative variance, which
        // would make the quotient below meaningless; such windows count as having no fit.
        if (sy * sy / n == syy || sx * sx / n == sxx || vy <= 0.0 || vx <= 0.0) return 0.0;
        const double cxy = sxy - sx * sy / n;
        const double r = cxy * cxy / (vy * vx);
        return r > 1.0 ? 1.0 : r;
    }
    double StdError() const
    {
        if (flat || n <= 2) return 0.0;
        const double a = n * syy - sy * sy, b = n * sxy - sx * sy, c = n * sxx - sx * sx;
        if (c == 0.0) return 0.0;
        // r is n times the residual sum of squares, hence the extra n in the divisor. Prices 1, 2,
        // 4 give a = 14, b = 9, c = 6, r = 0.5 and an error of about 0.41.
        const double r = a - b * b / c;
        return r > 0.0 ? std::sqrt(r / (n * (n - 2))) : 0.0;
    }
};

// x(i) is the value at position i (oldest first), read once per window slide.
template <class Value, class Emit>
void FitWindows(int count, Value x, int n, Emit emit)
{
    if (n < 1 || count < n) return;
    const double anchor = x(0);
    Fit f{static_cast<double>(n), n * (n + 1) / 2.0, n * (n + 1) * (2.0 * n + 1) / 6.0, 0, 0, 0, anchor, false};
    EqualRun run;
    for (int i = 0; i < count; ++i) {
        const double v = x(i), y = v - anchor;
        run.Push(v);
        if (i < n) {
            f.sy += y;
            f.sxy += (i + 1) * y;
            f.syy += y * y;
        } else {
            const double out = x(i - n) - anchor;
            // This must run before sy changes: moving on one bar lowers each old weight by 1,
            // which takes off the old sy, and the new value enters with weight n. Shifted values
            // 0, 2, 6 with n = 2 take sxy from 4 to 4 + 12 - 2 = 14.
            f.sxy += n * y - f.sy;
            f.sy += y - out;
            f.syy += y * y - out * out;
        }
        if (i < n - 1) continue;
        f.flat = run.Covers(n);
        emit(f);
    }
}

// Builds one window from scratch and expects n between 1 and the bar count, since v[0] is read
// unchecked; FitUpdate tests this first. The anchor is the window's own oldest price, not the
// oldest of the series, so the last digits may differ from FitWindows.
Fit FitNewest(TZQList* dayData, int type, int n)
{
    const auto v = NewestPrices(dayData, type, n);
    Fit f{static_cast<double>(n), n * (n + 1) / 2.0, n * (n + 1) * (2.0 * n + 1) / 6.0, 0, 0, 0, v[0], true};
    for (int j = 0; j < n; ++j) {
        const double y = v[static_cast<size_t>(j)] - f.anchor;
        if (v[static_cast<size_t>(j)] != f.anchor) f.flat = false;
        f.sy += y;
        f.sxy += (j + 1) * y;
        f.syy += y * y;
    }
    return f;
}

// The simple average (the operations of SMAFromData) and the population deviation
// (those of SlidingDeviation) of every window of n prices, in one pass over the bars:
// emit(w, mean, deviation) for the window whose oldest bar is at position w.
template <class Emit>
void MeanAndDeviation(TZQList* dayData, int type, int n, Emit emit)
{
    Bars bars(dayData);
    WithPriceType(type, [&](auto t) {
        // Points at the oldest bar, so newest[-p] is the bar at position p. x(0) below needs at
        // least one bar, which both callers make sure of by leaving when no full window exists.
        const DAYDATA* newest = bars.newest + (bars.count - 1);
        auto x = [newest](int p) { return PriceOf<decltype(t)::value>(newest[-p]); };
        const double anchor = x(0);
        double sm = 0.0;
        Moments m;
        EqualRun run;
        for (int i = 0; i < bars.count; ++i) {
            Prefetch(newest, i, bars.count);
            const double v = x(i), y = v - anchor;
            run.Push(v);
            if (i < n) {
                sm += y;
            } else {
                // The anchor drops out here. sm and m.s are the same sum on paper but round
                // differently, so merging them could change the last digits of the mean.
                sm += v - x(i - n);
            }
            m.Enter(y);
            if (i >= n) m.Leave(x(i - n) - anchor);
            if (i >= n - 1) emit(i - n + 1, anchor + sm / n, m.Deviation(n, run.Covers(n)));
        }
    });
}

template <class Value>
void FitFromData(TZQList* out, TZQList* dayData, int type, int n, Value value)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n) return;
    double* o = Grow(out, bars.count - n + 1);
    if (!o) return;
    int w = 0;
    // Straight from the bars, without a copy of the prices first.
    WithPriceType(type, [&](auto t) {
        const DAYDATA* oldest = bars.newest + (bars.count - 1);
        auto x = [oldest, &bars](int p) {
            Prefetch(oldest, p, bars.count);
            return PriceOf<decltype(t)::value>(oldest[-p]);
        };
        FitWindows(bars.count, x, n, [&](const Fit& f) { o[w++] = value(f); });
    });
}

template <class Value>
void FitUpdate(TZQList* out, TZQList* dayData, int type, int n, int flag, Value value)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n) return;
    // Refits the newest n bars instead of sliding, so a tick costs time in proportion to n but
    // depends on no earlier output.
    Put(out, value(FitNewest(dayData, type, n)), flag != 0);
}

// With prices 10, 12, 14 the line is 8 + 2x, so the point after the window, x = 4, is 16. The next
// function stops at x = 3, giving 14.
double LinearNext(const Fit& f) { return f.Intercept() + f.Slope() * (f.n + 1); }
double LinearAtNewest(const Fit& f) { return f.Intercept() + f.Slope() * f.n; }

}  // namespace

void DeviationFromData(TZQList* out, TZQList* dayData, TZQList* maWork, int n, int priceType)
{
    const int c = Bars(dayData).count - n + 1;
    if (n < 1 || c < 1) return;
    // Offsets first: out and maWork may be the same list.
    const int ma0 = Count(maWork), out0 = Count(out);
    // Both lists are lengthened before either address is taken, in case lengthening one moves
    // storage that a pointer already refers to.
    const bool hasMa = Extend(maWork, c) != nullptr;
    const bool hasOut = Extend(out, c) != nullptr;
    double* ma = hasMa ? maWork->Doubles() + ma0 : nullptr;
    // When the lists are one, the averages fill the first c new places and the deviations the next
    // c: five bars and n = 3 on an empty list give averages at 0 to 2 and deviations at 3 to 5.
    double* dev = hasOut ? out->Doubles() + (out == maWork ? out0 + c : out0) : nullptr;
    MeanAndDeviation(dayData, priceType, n, [&](int w, double mean, double d) {
        if (ma) ma[w] = mean;
        if (dev) dev[w] = d;
    });
}

void DeviationFromList(TZQList* out, TZQList* series, TZQList* maWork, int n)
{
    if (n < 1 || Values(series).count < n) return;
    SMAFromList(maWork, series, Count(series), n);
    DeviationOf(out, SeriesValues(series), n);
}

void DeviationUpdate(TZQList* out, TZQList* dayData, TZQList* maWork, int n, int priceType,
                     int flag)
{
    // The average goes first because its newest value is the centre for the deviation below. The
    // whole-series form differs here: it takes the centre from its own running sums.
    SMAUpdateData(maWork, dayData, priceType, n, flag);
    Bars bars(dayData);
    if (Count(maWork) == 0 || n < 1 || bars.count < n) return;
    Put(out, SpreadOfNewest<true>(bars, priceType, n, Last(maWork)), flag != 0);
}

void DeviationUpdateList(TZQList* out, TZQList* series, TZQList* maWork, int n, int flag)
{
    SMAUpdateList(maWork, series, n, flag);
    Values v(series);
    if (Count(maWork) == 0 || n < 1 || v.count < n) return;
    Put(out, DeviationOfLast(v.v, v.count, n, Last(maWork)), flag != 0);
}

// The bands in the same pass as the average and the deviation, when all four lists
// start empty (as the whole-series form expects them) and are distinct; false leaves
// the work to the composed form.
bool BandsOnePass(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* dayData,
                  TZQList* devWork, int n, int k, int priceType, TZQList* percentB)
{
    const int c = Bars(dayData).count - n + 1;
    TZQList* lists[] = {upper, middle, lower, devWork, percentB};
    for (TZQList* l : lists)
        if (Count(l) != 0) return false;
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b)
            if (lists[a] && lists[a] == lists[b]) return false;
    if (!upper || !middle || !lower || !devWork) return false;
    // True even though nothing was written: there is no full window, so the composed form has
    // nothing to add.
    if (n < 1 || c < 1) return true;
    double* u = Extend(upper, c);
    double* m = Extend(middle, c);
    double* l = Extend(lower, c);
    double* dv = Extend(devWork, c);
    double* pb = Extend(percentB, c);
    Bars bars(dayData);
    MeanAndDeviation(dayData, priceType, n, [&](int w, double mean, double d) {
        m[w] = mean;
        dv[w] = d;
        u[w] = mean + k * d;
        l[w] = mean - k * d;
        // Window w ends at position n - 1 + w, so with n = 20 the first value belongs to bar 19.
        // The close is used whatever priceType the bands were built on.
        if (pb) pb[w] = PercentB(bars[n - 1 + w].close, u[w], mean, l[w]);
    });
    return true;
}

void BollingerFromData(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* dayData,
                       TZQList* devWork, int n, int k, int priceType)
{
    // A false return comes before any list is touched, so the two-step form below starts from the
    // lists as the caller passed them.
    if (BandsOnePass(upper, middle, lower, dayData, devWork, n, k, priceType, nullptr)) return;
    DeviationFromData(devWork, dayData, middle, n, priceType);
    BandsFrom(upper, lower, middle, devWork, k);
}

void BollingerUpdate(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* dayData,
                     TZQList* devWork, int n, int k, int priceType, int flag)
{
    DeviationUpdate(devWork, dayData, middle, n, priceType, flag);
    BandsUpdate(upper, lower, middle, devWork, k, flag);
}

void BandFromData(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* series, TZQList*,
                  TZQList* devWork, int n, int k)
{
    DeviationFromList(devWork, series, middle, n);
    BandsFrom(upper, lower, middle, devWork, k);
}

void BandUpdate(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* series, TZQList*,
                TZQList* devWork, int n, int k, int flag)
{
    DeviationUpdateList(devWork, series, middle, n, flag);
    BandsUpdate(upper, lower, middle, devWork, k, flag);
}

void BandWidthFromData(TZQList* out, TZQList* upper, TZQList* middle, TZQList* lower,
                       TZQList* dayData, TZQList* devWork, int n, int k, int priceType)
{
    BollingerFromData(upper, middle, lower, dayData, devWork, n, k, priceType);
    const int c = Count(middle);
    // The three lists are read by one index, so they must be equally long. Bands at 90 and 110
    // around 100 give a width of 20 percent.
    if (c == 0 || c != Count(upper) || c != Count(lower)) return;
    double* o = Grow(out, c);
    if (!o) return;
    for (int i = 0; i < c; ++i)
        o[i] = Ratio(upper->DoubleAt(i) - lower->DoubleAt(i), middle->DoubleAt(i)) * 100.0;
}

void BandWidthUpdate(TZQList* out, TZQList* upper, TZQList* middle, TZQList* lower,
                     TZQList* dayData, TZQList* devWork, int n, int k, int priceType, int flag)
{
    BollingerUpdate(upper, middle, lower, dayData, devWork, n, k, priceType, flag);
    if (Count(middle) == 0 || Count(upper) == 0 || Count(lower) == 0) return;
    Put(out, Ratio(Last(upper) - Last(lower), Last(middle)) * 100.0, flag != 0);
}

void BandBFromData(TZQList* out, TZQList* upper, TZQList* middle, TZQList* lower,
                   TZQList* dayData, TZQList* devWork, int n, int k, int priceType)
{
    if (out && BandsOnePass(upper, middle, lower, dayData, devWork, n, k, priceType, out)) return;
    BollingerFromData(upper, middle, lower, dayData, devWork, n, k, priceType);
    const int c = Count(middle);
    Bars bars(dayData);
    // The last test keeps n - 1 + i within the bars when middle already held values and c exceeds
    // the number of windows.
    if (c == 0 || c != Count(upper) || c != Count(lower) || bars.count < n + c - 1) return;
    double* o = Grow(out, c);
    if (!o) return;
    for (int i = 0; i < c; ++i)
        o[i] = PercentB(bars[n - 1 + i].close, upper->DoubleAt(i), middle->DoubleAt(i), lower->DoubleAt(i));
}

void BandBUpdate(TZQList* out, TZQList* upper, TZQList* middle, TZQList* lower,
                 TZQList* dayData, TZQList* devWork, int n, int k, int priceType, int flag)
{
    BollingerUpdate(upper, middle, lower, dayData, devWork, n, k, priceType, flag);
    Bars bars(dayData);
    if (Count(middle) == 0 || Count(upper) == 0 || Count(lower) == 0 || bars.count == 0) return;
    Put(out, PercentB(bars[bars.count - 1].close, Last(upper), Last(middle), Last(lower)), flag != 0);
}

void SigmaFromData(TZQList* out, TZQList* maWork, TZQList* devWork, TZQList* dayData, int n,
                   int priceType)
{
    const int ma0 = Count(maWork), dev0 = Count(devWork);
    DeviationFromData(devWork, dayData, maWork, n, priceType);
    const int c = Count(devWork) - dev0;
    if (c <= 0 || c != Count(maWork) - ma0) return;
    Bars bars(dayData);
    for (int i = 0; i < c; ++i) {
        const double x = Price(bars[n - 1 + i], priceType);
        if (x == -1.0) continue;  // an invalid type gives no value
        // How many deviations the price lies from its average: 12 against a mean of 10 and a
        // deviation of 2 gives 1, and a flat window gives 0.
        Put(out, Ratio(x - maWork->DoubleAt(ma0 + i), devWork->DoubleAt(dev0 + i)), true);
    }
}

void SigmaUpdate(TZQList* out, TZQList* maWork, TZQList* devWork, TZQList* dayData, int n,
                 int priceType, int flag)
{
    DeviationUpdate(devWork, dayData, maWork, n, priceType, flag);
    Bars bars(dayData);
    if (Count(devWork) == 0 || Count(maWork) == 0 || bars.count == 0) return;
    const double x = Price(bars[bars.count - 1], priceType);
    if (x == -1.0) return;
    Put(out, Ratio(x - Last(maWork), Last(devWork)), flag != 0);
}

void EnvelopeFromData(TZQList* upper, TZQList* maWork, TZQList* lower, TZQList* dayData, int n,
                      int priceType, int p, int maType)
{
    // The whole of maWork is read from index 0 below, so it should come in empty. An unknown
    // maType adds nothing, and with c = 0 Grow returns null and no band is written.
    BandAverage(maWork, dayData, priceType, n, maType);
    const int c = Count(maWork);
    if (!upper || !lower) return;
    double* u = Grow(upper, c);
    double* l = Grow(lower, c);
    if (!u || !l) return;
    for (int i = 0; i < c; ++i) {
        const double a = maWork->DoubleAt(i);
        // p is a whole percentage: an average of 200 with p = 5 gives 210 above and 190 below.
        u[i] = a * (1 + p * 0.01);
        l[i] = a * (1 - p * 0.01);
    }
}

void EnvelopeUpdate(TZQList* upper, TZQList* maWork, TZQList* lower, TZQList* dayData, int n,
                    int priceType, int p, int flag, int maType)
{
    AverageUpdateData3(maWork, dayData, priceType, n, maType, flag);
    if (Count(maWork) == 0) return;
    const bool append = flag != 0;
    if (!append && (Count(upper) == 0 || Count(lower) == 0)) return;
    Put(upper, Last(maWork) * (1 + p * 0.01), append);
    Put(lower, Last(maWork) * (1 - p * 0.01), append);
}

void MAChannelFromData(TZQList* upper, TZQList* highMA, TZQList* lowMA, TZQList* lower,
                       TZQList* dayData, int n, int p)
{
    MAChannelFromData(upper, highMA, lowMA, lower, dayData, n, p, 0);
}

void MAChannelFromData(TZQList* upper, TZQList* highMA, TZQList* lowMA, TZQList* lower,
                       TZQList* dayData, int n, int p, int maType)
{
    // Types 2 and 3 select the highs and the lows, so the upper band rests on one average and the
    // lower band on another, with no shared middle line.
    BandAverage(highMA, dayData, 2, n, maType);
    BandAverage(lowMA, dayData, 3, n, maType);
    const int c = Count(highMA);
    if (c == 0 || c != Count(lowMA) || !upper || !lower) return;
    double* u = Grow(upper, c);
    double* l = Grow(lower, c);
    if (!u || !l) return;
    for (int i = 0; i < c; ++i) {
        u[i] = highMA->DoubleAt(i) * (1 + p * 0.01);
        l[i] = lowMA->DoubleAt(i) * (1 - p * 0.01);
    }
}

void MAChannelUpdate(TZQList* upper, TZQList* highMA, TZQList* lowMA, TZQList* lower,
                     TZQList* dayData, int n, int p, bool newBar)
{
    MAChannelUpdate(upper, highMA, lowMA, lower, dayData, n, p, 0, newBar);
}

void MAChannelUpdate(TZQList* upper, TZQList* highMA, TZQList* lowMA, TZQList* lower,
                     TZQList* dayData, int n, int p, int maType, bool newBar)
{
    const int flag = newBar ? 1 : 0;
    AverageUpdateData3(highMA, dayData, 2, n, maType, flag);
    AverageUpdateData3(lowMA, dayData, 3, n, maType, flag);
    if (Count(highMA) == 0 || Count(lowMA) == 0) return;
    if (!newBar && (Count(upper) == 0 || Count(lower) == 0)) return;
    Put(upper, Last(highMA) * (1 + p * 0.01), newBar);
    Put(lower, Last(lowMA) * (1 - p * 0.01), newBar);
}

void MADifferFromData(TZQList* out, TZQList* firstMA, TZQList* secondMA, TZQList* dayData,
                      int firstPeriod, int secondPeriod, int firstType, int secondType)
{
    const int f0 = Count(firstMA), s0 = Count(secondMA);
    SMAFromData(firstMA, dayData, firstType, firstPeriod);
    SMAFromData(secondMA, dayData, secondType, secondPeriod);
    const int fc = Count(firstMA) - f0, sc = Count(secondMA) - s0;
    if (fc <= 0 || sc <= 0) return;
    const int c = fc < sc ? fc : sc;  // the longer period's count
    // Both averages end at the newest bar, so the surplus of the shorter period is skipped at the
    // old end. Ten bars with periods 3 and 5 give 8 and 6 values, and f starts 2 places in.
    const double* f = firstMA->Doubles() + f0 + (fc - c);
    const double* s = secondMA->Doubles() + s0 + (sc - c);
    double* o = Grow(out, c);
    if (!o) return;
    for (int i = 0; i < c; ++i) o[i] = Ratio(f[i], s[i]) * 100.0;
}

void MADifferUpdate(TZQList* out, TZQList* firstMA, TZQList* secondMA, TZQList* dayData,
                    int firstPeriod, int secondPeriod, int firstType, int secondType, int flag)
{
    SMAUpdateData(firstMA, dayData, firstType, firstPeriod, flag);
    SMAUpdateData(secondMA, dayData, secondType, secondPeriod, flag);
    if (Count(firstMA) == 0 || Count(secondMA) == 0) return;
    Put(out, Ratio(Last(firstMA), Last(secondMA)) * 100.0, flag != 0);
}

void WBollingerFromData(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* smaWork,
                        TZQList* dayData, TZQList* devWork, int n, int k, int priceType)
{
    // The spread is measured around the simple average in smaWork, while the bands are centred on
    // the weighted average in middle. BandsFrom writes nothing unless both steps left the same
    // number of values.
    DeviationFromData(devWork, dayData, smaWork, n, priceType);
    WMAFromData(middle, dayData, priceType, n);
    BandsFrom(upper, lower, middle, devWork, k);
}

void WBollingerUpdate(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* smaWork,
                      TZQList* dayData, TZQList* devWork, int n, int k, int priceType, int flag)
{
    DeviationUpdate(devWork, dayData, smaWork, n, priceType, flag);
    WMAUpdateData(middle, dayData, priceType, n, flag);
    BandsUpdate(upper, lower, middle, devWork, k, flag);
}

void LinearFromData(TZQList* out, TZQList* dayData, int n, int priceType)
{
    // This function takes n before priceType, whereas LRLFromData takes them the other way round;
    // both are ints, so a swapped call still compiles.
    FitFromData(out, dayData, priceType, n, LinearNext);
}

// The newest value of the whole-series form: the line one bar beyond the window.
void LinearUpdate(TZQList* out, TZQList* dayData, int n, int priceType, int flag)
{
    FitUpdate(out, dayData, priceType, n, flag, LinearNext);
}

void LRSFromData(TZQList* out, TZQList*, TZQList* dayData, int n, int priceType)
{
    FitFromData(out, dayData, priceType, n, [](const Fit& f) { return f.Slope(); });
}

void LRSUpdate(TZQList* out, TZQList*, TZQList* dayData, int n, int priceType, int flag)
{
    FitUpdate(out, dayData, priceType, n, flag, [](const Fit& f) { return f.Slope(); });
}

void LRLFromData(TZQList* out, TZQList* dayData, int priceType, int n)
{
    FitFromData(out, dayData, priceType, n, LinearAtNewest);
}

void LRLUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag)
{
    FitUpdate(out, dayData, priceType, n, flag, LinearAtNewest);
}

void RSquaredFromData(TZQList* out, TZQList* dayData, int priceType, int n)
{
    FitFromData(out, dayData, priceType, n, [](const Fit& f) { return f.RSquared(); });
}

void RSquaredUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag)
{
    FitUpdate(out, dayData, priceType, n, flag, [](const Fit& f) { return f.RSquared(); });
}

void SDErrorFromData(TZQList* out, TZQList* dayData, int priceType, int n)
{
    // A line passes exactly through two points, so there is no residual to measure. Returning here
    // leaves out untouched, where StdError alone would have filled it with zeros.
    if (n <= 2) return;
    FitFromData(out, dayData, priceType, n, [](const Fit& f) { return f.StdError(); });
}

void SDErrorUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag)
{
    if (n <= 2) return;
    FitUpdate(out, dayData, priceType, n, flag, [](const Fit& f) { return f.StdError(); });
}

void BREVANLRSFromData(TZQList* out, TZQList* lineWork, TZQList* dayData, int n, int priceType)
{
    if (n < 1 || !lineWork) return;
    // l0 marks where this call's line values begin, so the first difference is not taken against
    // an older value left in lineWork.
    const int l0 = Count(lineWork);
    LinearFromData(lineWork, dayData, n, priceType);
    const int c = Count(lineWork) - l0;
    if (c < 2) return;
    const double* l = lineWork->Doubles() + l0;
    double* o = Grow(out, c - 1);
    if (!o) return;
    // The change of the line in thousandths of its previous value: 100 to 101 gives 10. The oldest
    // line value has no predecessor, so out gets c - 1 values.
    for (int i = 1; i < c; ++i) o[i - 1] = Ratio(1000.0 * (l[i] - l[i - 1]), l[i - 1]);
}

void BREVANLRSUpdate(TZQList* out, TZQList* lineWork, TZQList* dayData, int n, int priceType,
                     int flag)
{
    if (n < 1) return;
    LinearUpdate(lineWork, dayData, n, priceType, flag);
    if (Count(lineWork) < 2) return;  // no earlier line value to compare with
    // On the same bar LinearUpdate replaces the last line value, so prev remains that of the bar
    // before and repeated ticks do not compound.
    const double prev = Last(lineWork, 1);
    Put(out, Ratio(1000.0 * (Last(lineWork) - prev), prev), flag != 0);
}

}  // namespace BrevanMath
