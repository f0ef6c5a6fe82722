// Simple, exponential, weighted, Welles, double/triple exponential and Hull averages,
// highest high and lowest low.
#include "signals/Brevanmath/Common.h"

namespace BrevanMath {

using namespace detail;

namespace {

// What the loops below read: value i of a series, or the price of the bar at position i
// (oldest first). Ahead(i) asks for the price of a bar further on before the loop reads
// bar i: on the 120-byte bar stride the hardware prefetcher alone keeps the memory less
// busy than it can be. A series of doubles needs no help.
struct SeriesValues {
    const double* x;
    double operator()(int i) const { return x[i]; }
    void Ahead(int) const {}
};

template <int Type>
struct BarPrices {
    const DAYDATA* oldest;  // position p at oldest[-p]
    int count;
    double operator()(int p) const { return PriceOf<Type>(oldest[-p]); }
    [[gnu::always_inline]] void Ahead(int p) const  // always inlined: see Prefetch
    {
        PrefetchAt(oldest, p, count, PriceByte<Type>());
    }
};

// Running sum on values shifted by the first one: a flat window gives its value exactly.
template <class Get>
void SmaLoop(int count, int n, Get get, double* out)
{
    // Callers make sure that n is at least 1 and count at least n, so reading value 0 and the
    // first n values is in range.
    const double anchor = get(0);
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += get(i) - anchor;
    out[0] = anchor + s / n;
    for (int i = n; i < count; ++i) {
        get.Ahead(i);
        // The anchor cancels out when one shifted value enters and another leaves, so it is not
        // subtracted here. For 10, 12, 14, 13 with n = 3 the anchor is 10 and s starts at 6,
        // giving 12; then s becomes 6 + 13 - 10 = 9, giving 13.
        s += get(i) - get(i - n);
        out[i - n + 1] = anchor + s / n;
    }
}

// The recursion starts from the very first value, not from an average of the first n. Values 1 to
// n - 2 only warm it up; output starts at value n - 1, so out gets count - n + 1 values. For 10,
// 12, 14 with n = 3, k is 0.5 and e runs 10, 11, 12.5; out[0] is 12.5.
template <class Get>
void EmaLoop(int count, int n, Get get, double* out)
{
    const double k = 2.0 / (n + 1);
    double e = get(0);
    for (int i = 1; i < n - 1; ++i) e = (get(i) - e) * k + e;
    for (int i = n - 1; i < count; ++i) {
        get.Ahead(i);
        e = (get(i) - e) * k + e;
        // The zeroed value is stored back in e, so it also feeds the next step and not just the
        // output. The warm-up loop above does not do this.
        if (e > -0.0005 && e < 0.0005) e = 0.0;
        out[i - n + 1] = e;
    }
}

// Weighted sum slides in constant time: minus the plain sum of the old window, plus n
// times the entering value.
template <class Get>
void WmaLoop(int count, int n, Get get, double* out)
{
    const double anchor = get(0);
    // The weights run from 1 for the oldest value of the window to n for the newest, and this is
    // their sum: 6 for n = 3.
    const double div = n * (n + 1) / 2.0;
    double w = 0.0, s = 0.0;
    for (int i = 0; i < n; ++i) {
        const double x = get(i) - anchor;
        w += (i + 1) * x;
        s += x;
    }
    out[0] = anchor + w / div;
    for (int i = n; i < count; ++i) {
        get.Ahead(i);
        const double x = get(i) - anchor;
        // w must move before s, because dropping every weight by one takes away the plain sum of
        // the old window, still held in s. For 1, 2, 4 with n = 2 the shifted values are 0, 1, 3:
        // w = 2 and s = 1, then w = 2 + 2 * 3 - 1 = 7, and 1 + 7 / 3 equals (1 * 2 + 2 * 4) / 3.
        w += n * x - s;
        s += x - (get(i - n) - anchor);
        out[i - n + 1] = anchor + w / div;
    }
}

// Runs one of the loops above over the bars and appends its count - n + 1 values to out. With
// fewer than n bars, or n below 1, out is left as it was; that check is what the loops rely on for
// their ranges.
template <class Loop>
void FromBars(TZQList* out, TZQList* dayData, int type, int n, Loop loop)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n) return;
    double* o = Extend(out, bars.count - n + 1);
    if (!o) return;
    const DAYDATA* oldest = bars.newest + (bars.count - 1);
    // The price type becomes a compile-time constant here, so the loop is instantiated per type
    // and does not choose the price field again for each bar.
    WithPriceType(type, [&](auto t) {
        loop(bars.count, n, BarPrices<decltype(t)::value>{oldest, bars.count}, o);
    });
}

// The counterpart of FromBars for a list of doubles, with the same guard and the same output
// length.
template <class Loop>
void FromValues(TZQList* out, TZQList* series, int n, Loop loop)
{
    Values v(series);
    if (n < 1 || v.count < n) return;
    double* o = Extend(out, v.count - n + 1);
    if (!o) return;
    loop(v.count, n, SeriesValues{v.v}, o);
}

// Exponential update shared by the day-data and series forms; x(i) reads value i.
template <class Get>
void EmaUpdate(TZQList* out, int count, int n, int flag, Get x)
{
    if (!out || n < 1) return;
    const double k = 2.0 / (n + 1);
    const int outs = out->GetCount();
    // A non-zero flag appends a value for a new bar; zero recomputes the last value because the
    // newest bar changed.
    if (flag != 0) {
        if (outs == 0) {
            if (count < n) return;
            // Seed as the whole-series form does: its first value, whatever the bars.
            double e = x(0);
            // Reads the first n values, which is why count must be at least n. The result equals
            // the recursion at value n - 1, where EmaLoop writes its first output.
            for (int i = 1; i <= n - 1; ++i) e = (x(i) - e) * k + e;
            out->Add(e);
            return;
        }
        if (count < 1) return;
        const double last = out->DoubleAt(outs - 1);
        out->Add((x(count - 1) - last) * k + last);
    } else {
        // The last output already contains the newest bar's earlier price, so the step must start
        // from the one before it. With a single output there is no such value and the list stays
        // unchanged.
        if (outs < 2 || count < 1) return;
        const double prev = out->DoubleAt(outs - 2);
        out->SetLast((x(count - 1) - prev) * k + prev);
    }
}

// Double (depth 2) or triple (depth 3) exponential average in one pass: the averages go
// to their work lists, the combination to out, its first aligned value left out.
bool ChainedEma(TZQList* out, TZQList* dayData, TZQList* e1, TZQList* e2, TZQList* e3, int n,
                int priceType, int depth)
{
    Bars bars(dayData);
    // Each average uses up n - 1 values of the one before. With 10 bars and n = 3 the lengths are
    // 8, 6 and 4, so depth 2 writes 5 combined values and depth 3 writes 3.
    const int c1 = bars.count - n + 1, c2 = c1 - n + 1, c3 = c2 - n + 1;
    const int last = depth == 2 ? c2 : c3;
    // False means nothing has been touched and the caller must take the step-by-step way. Work
    // lists that already hold values go there, as do n = 1 and series too short for a combined
    // value.
    if (n < 2 || last < 2 || Count(e1) || Count(e2) || (depth == 3 && Count(e3))) return false;
    double* o1 = Extend(e1, c1);
    double* o2 = Extend(e2, c2);
    double* o3 = depth == 3 ? Extend(e3, c3) : nullptr;
    double* o = Extend(out, last - 1);
    // From the first Extend on, the lists may have grown, so even a failure returns true; the
    // caller would otherwise append to them a second time.
    if (!o1 || !o2 || (depth == 3 && !o3) || !o) return true;
    EmaStep a(n), b(n), c(n);
    int i2 = 0, i3 = 0;
    // Every average emits from this bar on: the rest runs without the start checks.
    const int steady = depth == 2 ? 2 * n - 1 : 3 * n - 2;
    WithPriceType(priceType, [&](auto t) {
        // This points at the oldest bar; bars lie newest first in memory, so newest[-p] moves
        // forward in time as p grows.
        const DAYDATA* newest = bars.newest + (bars.count - 1);
        int p = 0;
        for (; p < bars.count && p < steady; ++p) {
            if (!a.Feed(PriceOf<decltype(t)::value>(newest[-p]))) continue;
            *o1++ = a.e;
            if (!b.Feed(a.e)) continue;
            o2[i2] = b.e;
            if (depth == 2) {
                // Both averages have just taken in the same bar, so they are aligned without any
                // index offset. The first pair is skipped, which shifts the output index by one.
                if (i2 >= 1) o[i2 - 1] = 2.0 * a.e - b.e;
                ++i2;
                continue;
            }
            ++i2;
            if (!c.Feed(b.e)) continue;
            o3[i3] = c.e;
            if (i3 >= 1) o[i3 - 1] = 3.0 * a.e - 3.0 * b.e + c.e;
            ++i3;
        }
        const double k = a.k;
        double ea = a.e, eb = b.e, ec = c.e;
        // The same update and zeroing as in EmaLoop. A zeroed result is also what the next average
        // in the chain receives.
        auto step = [k](double e, double x) {
            e = (x - e) * k + e;
            return e > -0.0005 && e < 0.0005 ? 0.0 : e;
        };
        if (depth == 2) {
            for (; p < bars.count; ++p, ++i2) {
                Prefetch(newest, p, bars.count);
                // The order matters: eb takes the ea of this bar, and at depth 3 ec takes the eb
                // of this bar.
                ea = step(ea, PriceOf<decltype(t)::value>(newest[-p]));
                eb = step(eb, ea);
                *o1++ = ea;
                o2[i2] = eb;
                o[i2 - 1] = 2.0 * ea - eb;
            }
            return;
        }
        for (; p < bars.count; ++p, ++i2, ++i3) {
            Prefetch(newest, p, bars.count);
            ea = step(ea, PriceOf<decltype(t)::value>(newest[-p]));
            eb = step(eb, ea);
            ec = step(ec, eb);
            *o1++ = ea;
            o2[i2] = eb;
            o3[i3] = ec;
            o[i3 - 1] = 3.0 * ea - 3.0 * eb + ec;
        }
    });
    return true;
}

// A weighted average fed value by value: the operations of WmaLoop in its order.
struct WmaStep {
    // at is the ring slot to be written next; once n values have been fed, it holds the oldest
    // value of the window.
    int n, fed = 0, at = 0;
    double anchor = 0.0, w = 0.0, s = 0.0, div;
    // Holds the last n values with the anchor already subtracted, so they can be taken from s as
    // they are.
    std::vector<double> ring;
    explicit WmaStep(int period) : n(period), div(period * (period + 1) / 2.0), ring(static_cast<size_t>(period)) {}
    // Returns false and leaves value untouched until n values have been fed; from the n-th on it
    // sets value and returns true each time.
    bool Feed(double x, double& value)
    {
        if (fed == 0) anchor = x;
        const double y = x - anchor;
        double& slot = ring[static_cast<size_t>(at)];
        if (++at == n) at = 0;
        if (fed < n) {
            w += (fed + 1) * y;
            s += y;
        } else {
            // As in WmaLoop, w needs the s of the old window, and s needs the old content of slot;
            // that is why slot is overwritten after both.
            w += n * y - s;
            s += y - slot;
        }
        slot = y;
        ++fed;
        if (fed < n) return false;
        value = anchor + w / div;
        return true;
    }
};

// The Hull average in one pass: both weighted averages, their difference and its
// short average, each into its list.
bool HullOnePass(TZQList* out, TZQList* dayData, TZQList* w, TZQList* h, TZQList* d, int n, int s,
                 int priceType)
{
    Bars bars(dayData);
    // n = 1 would give a half window of 0, so it is raised to 1, as WMAFromData does for the
    // fallback.
    const int half = n / 2 < 1 ? 1 : n / 2;
    // With 30 bars, n = 16 and s = 4, the half window is 8 and the lists get cw = 15, ch = 23 and
    // co = 12 values. D has as many values as the long average, since both averages are needed for
    // it.
    const int cw = bars.count - n + 1, ch = bars.count - half + 1, co = cw - s + 1;
    if (Count(w) || Count(h) || Count(d) || co < 1) return false;
    double* ow = Extend(w, cw);
    double* oh = Extend(h, ch);
    double* od = Extend(d, cw);
    double* oo = Extend(out, co);
    // True here as well: the lists may already have grown, so the caller must not run the fallback
    // on them.
    if (!ow || !oh || !od || !oo) return true;
    WmaStep sw(n), sh(half), sd(s);
    double hv = 0.0, v = 0.0;
    WithPriceType(priceType, [&](auto t) {
        const DAYDATA* newest = bars.newest + (bars.count - 1);
        auto price = [newest](int p) { return PriceOf<decltype(t)::value>(newest[-p]); };
        // From this bar on all three windows are full: the values leaving them are read
        // back from the bars and from D instead of from the rings (the same numbers), and
        // the divisors become multiplications by their inverses (a last-digit difference
        // from WMAFromData, three divisions a bar saved).
        const int steady = n - 1 + s;
        int p = 0;
        for (; p < bars.count && p < steady; ++p) {
            Prefetch(newest, p, bars.count);
            const double x = price(p);
            // The half window is never longer than the full one, so hv is already set for this bar
            // when sw emits. It must be fed before the continue below, because it emits on earlier
            // bars too.
            if (sh.Feed(x, hv)) *oh++ = hv;
            if (!sw.Feed(x, v)) continue;
            *ow++ = v;
            const double dv = 2.0 * hv - v;
            *od++ = dv;
            // v is reused for the Hull value; the long average in it has by now been stored and
            // used in dv.
            if (sd.Feed(dv, v)) *oo++ = v;
        }
        // Carry the sums over from the start-up loop. The anchors must come along unchanged, since
        // the sums are made of values shifted by them.
        double wh = sh.w, qh = sh.s, ww = sw.w, qw = sw.s, wd = sd.w, qd = sd.s;
        const double ah = sh.anchor, aw = sw.anchor, ad = sd.anchor;
        const double ih = 1.0 / sh.div, iw = 1.0 / sw.div, id = 1.0 / sd.div;
        for (; p < bars.count; ++p) {
            Prefetch(newest, p, bars.count);
            const double x = price(p);
            const double yh = x - ah, yw = x - aw;
            // Three copies of the WmaLoop slide follow, each moving the weighted sum before the
            // plain one.
            wh += half * yh - qh;
            qh += yh - (price(p - half) - ah);
            ww += n * yw - qw;
            qw += yw - (price(p - n) - aw);
            const double hvs = ah + wh * ih, vw = aw + ww * iw;
            *oh++ = hvs;
            *ow++ = vw;
            const double dv = 2.0 * hvs - vw;
            *od = dv;
            const double yd = dv - ad;
            wd += s * yd - qd;
            // od still points at this bar's difference, so od[-s] is the one that has just left
            // the window. Advancing od before this line would drop the wrong value.
            qd += yd - (od[-s] - ad);
            ++od;
            *oo++ = ad + wd * id;
        }
    });
    return true;
}

// Appends one extreme per full window, count - n + 1 in all; high picks the highs, otherwise the
// lows are used.
void Extremes(TZQList* out, TZQList* dayData, int n, bool high)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n || !out) return;
    double* o = Extend(out, bars.count - n + 1);
    if (!o) return;
    if (high) WindowHighLow<true, false>(bars, n, [o](int w, double h, double) { o[w] = h; });
    else WindowHighLow<false, true>(bars, n, [o](int w, double, double l) { o[w] = l; });
}

// Flag 1 appends and flag 0 overwrites the last value; other flags do nothing. It tries to reuse
// the previous window's extreme and scans the last n bars when that is not possible.
void ExtremeUpdate(TZQList* out, TZQList* dayData, int n, int flag, bool high)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n || (flag != 0 && flag != 1)) return;
    double prev;
    // While the bar leaving the window was not its extreme, the extreme of the window
    // before stands, unless the newest bar passes it.
    if (PreviousWindowValue(out, bars.count, n, flag == 1, prev)) {
        const DAYDATA& gone = bars[bars.count - 1 - n];
        // The comparison is strict: a leaving bar equal to prev may have been the extreme, so the
        // window is scanned again. With n = 3 and highs 5, 9, 7, 8, prev is 9, 5 leaves and 9
        // stands. If 6 follows, the 9 itself leaves and the scan of 7, 8, 6 finds 8.
        if (high ? gone.high < prev : gone.low > prev) {
            const double x = high ? bars[bars.count - 1].high : bars[bars.count - 1].low;
            Put(out, (high ? x > prev : x < prev) ? x : prev, flag == 1);
            return;
        }
    }
    double e = high ? bars[bars.count - n].high : bars[bars.count - n].low;
    for (int p = bars.count - n + 1; p < bars.count; ++p) {
        const double x = high ? bars[p].high : bars[p].low;
        if (high ? x > e : x < e) e = x;
    }
    Put(out, e, flag == 1);
}

}  // namespace

void SMAFromData(TZQList* out, TZQList* dayData, int priceType, int n)
{
    FromBars(out, dayData, priceType, n, [](int c, int m, auto g, double* o) { SmaLoop(c, m, g, o); });
}

void SMAFromList(TZQList* out, TZQList* series, int, int n)
{
    FromValues(out, series, n, [](int c, int m, auto g, double* o) { SmaLoop(c, m, g, o); });
}

void SMAUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n) return;
    const bool append = (flag & 1) != 0;  // odd appends, even overwrites
    WithPriceType(priceType, [&](auto t) {
        constexpr int type = decltype(t)::value;
        double stepped;
        // The last two prices are the one entering and the one leaving the window. With exactly n
        // bars nothing has left, so the offset 0 passes the newest price again and keeps the index
        // in range.
        SmaStep(out, bars, type, n, append, PriceOf<type>(bars[bars.count - 1]),
                PriceOf<type>(bars[bars.count - 1 - (bars.count > n ? n : 0)]), stepped);
    });
}

void SMAUpdateList(TZQList* out, TZQList* series, int n, int flag)
{
    Values v(series);
    if (n < 1 || v.count < n) return;
    double prev;
    if (PreviousWindowValue(out, v.count, n, flag != 0, prev)) {
        // One value in, one out: a previous mean of 12 over 10, 12, 14 becomes 12 + (13 - 10) / 3
        // = 13. Without a previous value the mean is taken over the whole window below.
        Put(out, prev + (v[v.count - 1] - v[v.count - 1 - n]) / n, flag != 0);
        return;
    }
    Put(out, MeanOfLast(v.v, v.count, n), flag != 0);
}

void EMAFromData(TZQList* out, TZQList* dayData, int priceType, int n)
{
    // A period of 1 is a plain copy of the prices. EmaLoop would also turn prices within 0.0005 of
    // zero into 0.
    if (n == 1) {
        Bars bars(dayData);
        double* o = Extend(out, bars.count);  // every value is written below
        if (!o) return;
        WithPriceType(priceType, [&](auto t) {
            for (int p = 0; p < bars.count; ++p) o[p] = PriceOf<t.value>(bars[p]);
        });
        return;
    }
    FromBars(out, dayData, priceType, n, [](int c, int m, auto g, double* o) { EmaLoop(c, m, g, o); });
}

// m matters for n = 1 alone; for longer periods the length comes from the series itself.
void EMAFromList(TZQList* out, TZQList* series, int m, int n)
{
    if (n == 1) {
        // The first m values, no more than the series holds.
        Values v(series);
        const int take = m < v.count ? m : v.count;
        if (double* o = Grow(out, take))
            for (int i = 0; i < take; ++i) o[i] = v[i];
        return;
    }
    FromValues(out, series, n, [](int c, int w, auto g, double* o) { EmaLoop(c, w, g, o); });
}

void EMAUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag)
{
    Bars bars(dayData);
    EmaUpdate(out, bars.count, n, flag, [&](int p) { return Price(bars[p], priceType); });
}

void EMAUpdateList(TZQList* out, TZQList* series, int n, int flag)
{
    Values v(series);
    EmaUpdate(out, v.count, n, flag, [&](int i) { return v[i]; });
}

void WMAFromData(TZQList* out, TZQList* dayData, int priceType, int n)
{
    // The Hull average passes n / 2, which is 0 for n = 1; a window of 1 makes that the price
    // itself.
    if (n < 1) n = 1;
    FromBars(out, dayData, priceType, n, [](int c, int m, auto g, double* o) { WmaLoop(c, m, g, o); });
}

void WMAFromList(TZQList* out, TZQList* series, int, int n)
{
    FromValues(out, series, n, [](int c, int m, auto g, double* o) { WmaLoop(c, m, g, o); });
}

void WMAUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag)
{
    if (n < 1) n = 1;  // as the whole-series form takes it
    Bars bars(dayData);
    if (bars.count < n) return;
    // The sum is built anew from the last n bars, so no earlier output is needed and the flag
    // decides just between appending and overwriting.
    Put(out, WeightedSumOfNewest(bars, priceType, n) / (n * (n + 1) / 2.0), flag != 0);
}

void WMAUpdateList(TZQList* out, TZQList* series, int n, int flag)
{
    Values v(series);
    if (n < 1 || v.count < n) return;
    Put(out, WeightedOfLast(v.v, v.count, n), flag != 0);
}

// Each value counts 1 / n and the running average (n - 1) / n, starting from v[0]. For 3, 6, 9
// with n = 3 the average runs 3, 4, 5.67, and 5.67 is the first output.
void WellesMA(TZQList* out, TZQList* series, int n)
{
    Values v(series);
    if (n < 1 || v.count < n) return;
    // Value 0 is the seed and is never written, so n = 1 starts at value 1 and gives count - 1
    // outputs.
    const int first = n > 1 ? n - 1 : 1;
    if (v.count <= first) return;
    double* o = Extend(out, v.count - first);  // every value is written below
    if (!o) return;
    double w = v[0];
    for (int i = 1; i < v.count; ++i) {
        w = ((n - 1) * w + v[i]) / n;
        if (i >= first) o[i - first] = w;
    }
}

void WellesMAUpdate(TZQList* out, TZQList* series, int n, int flag)
{
    Values v(series);
    if (!out || n < 1 || n > v.count) return;
    const int outs = out->GetCount();
    const int back = flag != 0 ? 0 : 1;  // previous output: last, or second-to-last
    if (outs > back) {
        const double prev = out->DoubleAt(outs - 1 - back);
        Put(out, ((n - 1) * prev + v[v.count - 1]) / n, flag != 0);
        return;
    }
    // No previous output yet: the newest value of the whole-series recursion.
    const int first = n > 1 ? n - 1 : 1;
    if (v.count <= first) return;
    double w = v[0];
    // Runs through the entire series, because the average depends on all values since the seed and
    // not just on the last n.
    for (int i = 1; i < v.count; ++i) w = ((n - 1) * w + v[i]) / n;
    Put(out, w, flag != 0);
}

void DEMAFromList(TZQList* out, TZQList* dayData, TZQList* e1, TZQList* e2, int n, int priceType)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n) return;
    if (ChainedEma(out, dayData, e1, e2, nullptr, n, priceType, 2)) return;
    // The work lists may already hold values, so the start of what this call appends is
    // remembered, and the second average reads e1 from there on.
    const int base1 = Count(e1);
    EMAFromData(e1, dayData, priceType, n);
    const int base2 = Count(e2);
    EMAFromList(e2, Tail(e1, base1).get(), bars.count - n + 1, n);
    const int c2 = Count(e2) - base2;
    if (c2 < 2) return;
    double* o = Grow(out, c2 - 1);
    if (!o) return;
    const double* a = e1->Doubles() + base1;
    const double* b = e2->Doubles() + base2;
    // b[0] sums up the first n values of a and so belongs to the bar of a[n - 1]. With n = 3, b[1]
    // is paired with a[3].
    for (int i = 1; i < c2; ++i) o[i - 1] = 2.0 * a[i + n - 1] - b[i];
}

void DEMAUpdate(TZQList* out, TZQList* dayData, TZQList* e1, TZQList* e2, int n, int priceType,
                int flag)
{
    // e1 must be updated first: the second call reads its newest value. Both get the same flag, so
    // they append or overwrite together.
    EMAUpdateData(e1, dayData, priceType, n, flag);
    EMAUpdateList(e2, e1, n, flag);
    // The whole-series form leaves out the first aligned value; so does the update.
    if (Count(e2) < 2) return;
    Put(out, 2.0 * Last(e1) - Last(e2), flag != 0);
}

void TEMAFromList(TZQList* out, TZQList* dayData, TZQList* e1, TZQList* e2, TZQList* e3, int n,
                  int priceType)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n) return;
    if (ChainedEma(out, dayData, e1, e2, e3, n, priceType, 3)) return;
    const int base1 = Count(e1);
    EMAFromData(e1, dayData, priceType, n);
    const int base2 = Count(e2);
    EMAFromList(e2, Tail(e1, base1).get(), bars.count - n + 1, n);
    const int base3 = Count(e3);
    // The third average has count - 2 * n + 2 input values, the length of what was just added to
    // e2; EMAFromList uses this number when n is 1.
    EMAFromList(e3, Tail(e2, base2).get(), bars.count - 2 * n + 2, n);
    const int c3 = Count(e3) - base3;
    if (c3 < 2) return;
    double* o = Grow(out, c3 - 1);
    if (!o) return;
    const double* a = e1->Doubles() + base1;
    const double* b = e2->Doubles() + base2;
    const double* c = e3->Doubles() + base3;
    // Two averages lie between a and c, so the offset is n - 1 for b and twice that for a: with n
    // = 3, c[1] goes with b[3] and a[5]. The factors 3, -3 and 1 add up to 1, so a constant price
    // gives itself.
    for (int i = 1; i < c3; ++i) o[i - 1] = 3.0 * a[i + 2 * n - 2] - 3.0 * b[i + n - 1] + c[i];
}

void TEMAUpdate(TZQList* out, TZQList* dayData, TZQList* e1, TZQList* e2, TZQList* e3, int n,
                int priceType, int flag)
{
    TripleEmaUpdate(e1, e2, e3, dayData, priceType, n, flag);
    if (Count(e3) < 2) return;
    Put(out, 3.0 * Last(e1) - 3.0 * Last(e2) + Last(e3), flag != 0);
}

void HullMAFromData(TZQList* out, TZQList* dayData, TZQList* w, TZQList* h, TZQList* d, int n,
                    int priceType)
{
    Bars bars(dayData);
    if (n < 1 || !w || !h || !d) return;
    // The square root is cut down to a whole number, 4 for n = 16 and also for n = 20. As n is at
    // least 1, s is too.
    const int s = static_cast<int>(std::sqrt(static_cast<double>(n)));
    if (bars.count < n + s - 1) return;
    if (HullOnePass(out, dayData, w, h, d, n, s, priceType)) return;
    const int bw = Count(w), bh = Count(h);
    WMAFromData(w, dayData, priceType, n);
    WMAFromData(h, dayData, priceType, n / 2);
    const int cw = Count(w) - bw, ch = Count(h) - bh;
    if (cw < 1 || ch < cw) return;
    const int bd = Count(d);
    double* o = Grow(d, cw);
    if (!o) return;
    const double* wv = w->Doubles() + bw;
    // The half-window average starts earlier and so has more values; skipping the surplus lines
    // both up on the same bars. With 30 bars and n = 16 that is 23 - 15 = 8 values.
    const double* hv = h->Doubles() + bh + (ch - cw);
    for (int i = 0; i < cw; ++i) o[i] = 2.0 * hv[i] - wv[i];
    // Covers just the differences added by this call, so older content of d does not enter the
    // final average.
    Values dv(d->Doubles() + bd, cw);
    if (dv.count < s) return;
    double* r = Grow(out, dv.count - s + 1);
    if (!r) return;
    WmaLoop(dv.count, s, SeriesValues{dv.v}, r);
}

void HullMAUpdate(TZQList* out, TZQList* dayData, TZQList* w, TZQList* h, TZQList* d, int n,
                  int priceType, int flag)
{
    if (n < 1) return;
    // The order follows the data: w and h from the bars, d from their last values, out from the
    // last values of d. One flag goes to all four, so the lists grow or are overwritten together.
    WMAUpdateData(w, dayData, priceType, n, flag);
    WMAUpdateData(h, dayData, priceType, n / 2, flag);
    if (Count(w) < 1 || Count(h) < 1) return;
    Put(d, 2.0 * Last(h) - Last(w), flag != 0);
    // Adds nothing until d holds as many values as the short window is long.
    WMAUpdateList(out, d, static_cast<int>(std::sqrt(static_cast<double>(n))), flag);
}

namespace detail {
// Outside the unnamed namespace, so it can be linked from other source files. Each average reads
// the newest value of the one before, so the three calls must stay in this order.
void TripleEmaUpdate(TZQList* e1, TZQList* e2, TZQList* e3, TZQList* dayData, int priceType, int n,
                     int flag)
{
    EMAUpdateData(e1, dayData, priceType, n, flag);
    EMAUpdateList(e2, e1, n, flag);
    EMAUpdateList(e3, e2, n, flag);
}
}  // namespace detail

void HighestHigh(TZQList* out, TZQList* dayData, int n) { Extremes(out, dayData, n, true); }
void LowestLow(TZQList* out, TZQList* dayData, int n) { Extremes(out, dayData, n, false); }

void HighestHighUpdate(TZQList* out, TZQList* dayData, int n, int flag)
{
    ExtremeUpdate(out, dayData, n, flag, true);
}

void LowestLowUpdate(TZQList* out, TZQList* dayData, int n, int flag)
{
    ExtremeUpdate(out, dayData, n, flag, false);
}

}  // namespace BrevanMath
