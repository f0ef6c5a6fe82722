// Stochastics, momentum and MACD oscillators.
#include "signals/Brevanmath/Common.h"

#include <algorithm>

namespace BrevanMath {

using namespace detail;

namespace {

// For each value of b: a aligned at the newest value minus b; the count of the shorter.
void AlignedDifference(TZQList* out, TZQList* a, TZQList* b)
{
    const int ca = Count(a), cb = Count(b);
    const int c = ca < cb ? ca : cb;
    double* o = Grow(out, c);
    if (!o) return;
    const double* av = a->Doubles() + (ca - c);
    const double* bv = b->Doubles() + (cb - c);
    for (int i = 0; i < c; ++i) o[i] = av[i] - bv[i];
}

void LastDifference(TZQList* out, TZQList* a, TZQList* b, int flag)
{
    if (Count(a) == 0 || Count(b) == 0) return;
    Put(out, Last(a) - Last(b), flag != 0);
}

void EnsureExtremes(TZQList* hh, TZQList* ll, TZQList* dayData, int n)
{
    if (Count(hh) == 0) HighestHigh(hh, dayData, n);
    if (Count(ll) == 0) LowestLow(ll, dayData, n);
}

// How many HH and LL pairs a stochastic window reads (0 when it cannot start); fills
// the extremes when the caller left them empty.
int StochPairs(TZQList* hh, TZQList* ll, TZQList* dayData, int n)
{
    const int bars = Bars(dayData).count;
    if (n < 1 || bars < n || !hh || !ll) return 0;
    EnsureExtremes(hh, ll, dayData, n);
    const int c = Count(hh) < Count(ll) ? Count(hh) : Count(ll);
    return c < bars - n + 1 ? c : bars - n + 1;
}

double StochRatio(double close, double hh, double ll)
{
    return hh == ll ? 0.0 : (close - ll) / (hh - ll);
}

// The extremes, %K (when k is given) and %D of the fast stochastic in one pass over the
// bars, with the operations of HighestHigh, LowestLow, FastKFromData and FastDFromData,
// when every list starts empty and they are distinct (as the whole-series forms expect
// them); false leaves the work to the composed form.
bool StochasticOnePass(TZQList* k, TZQList* d, TZQList* hh, TZQList* ll, TZQList* dayData, int n,
                       int m, TZQList* slow = nullptr, int s = 0)
{
    TZQList* lists[] = {k, d, hh, ll, slow};
    for (size_t a = 0; a < 5; ++a) {
        if (Count(lists[a]) != 0) return false;
        for (size_t b = a + 1; b < 5; ++b)
            if (lists[a] && lists[a] == lists[b]) return false;
    }
    if (!d || !hh || !ll || (slow && s < 1)) return false;
    Bars bars(dayData);
    const int c = bars.count - n + 1;
    if (n < 1 || c < 1) return true;
    double* oh = Extend(hh, c);
    double* ol = Extend(ll, c);
    double* ok = k ? Extend(k, c) : nullptr;
    const int cd = m >= 1 && c >= m ? c - m + 1 : 0;
    double* od = cd ? Extend(d, cd) : nullptr;
    // The slow line: EMAFromList over %D (a period of 1 copies it).
    const int cs = !slow ? 0 : s == 1 ? cd : cd >= s ? cd - s + 1 : 0;
    double* os = cs ? Extend(slow, cs) : nullptr;
    EmaStep slowStep(s >= 2 ? s : 2);
    std::vector<double> ring(static_cast<size_t>(m >= 1 ? m : 1));
    double sum = 0.0;
    size_t at = 0;
    // Inlined into the pass: called a bar at a time, the step kept the sum, the ring's
    // place and the slow average in memory between calls.
    WindowHighLow<true, true>(bars, n, [&](int w, double h, double l) __attribute__((always_inline)) {
        oh[w] = h;
        ol[w] = l;
        const double r = StochRatio(bars[n - 1 + w].close, h, l);
        if (ok) ok[w] = r * 100.0;
        if (!od) return;
        sum += r;
        if (w >= m) sum -= ring[at];
        ring[at] = r;
        if (++at == ring.size()) at = 0;
        if (w < m - 1) return;
        const double dv = 100.0 * sum / m;
        od[w - m + 1] = dv;
        if (os && (s == 1 || slowStep.Feed(dv))) *os++ = s == 1 ? dv : slowStep.e;
    });
    return true;
}

// Up and down sums of a window with counts of the terms, so that a window without
// rises (falls) gives an exact 0 whatever the running sums left behind.
struct UpDown {
    double up = 0, down = 0;
    int ups = 0, downs = 0;
    // Selections rather than branches: whether a change rises is unpredictable. Adding
    // or taking away 0.0 leaves a sum as it is.
    void Add(double c)
    {
        up += c > 0 ? c : 0.0;
        ups += c > 0;
        down += c < 0 ? -c : 0.0;
        downs += c < 0;
    }
    void Remove(double c)
    {
        up -= c > 0 ? c : 0.0;
        ups -= c > 0;
        down -= c < 0 ? -c : 0.0;
        downs -= c < 0;
    }
    double Rsi() const
    {
        const double u = ups ? up : 0.0, d = downs ? down : 0.0;
        return u + d == 0.0 ? 0.0 : u / (u + d) * 100.0;
    }
};

// One value per window of n changes of c (sliding).
void RsiWindows(TZQList* out, const double* c, int count, int n)
{
    if (n < 1 || count < n) return;
    double* o = Grow(out, count - n + 1);
    if (!o) return;
    UpDown w;
    for (int i = 0; i < count; ++i) {
        w.Add(c[i]);
        if (i >= n) w.Remove(c[i - n]);
        if (i >= n - 1) o[i - n + 1] = w.Rsi();
    }
}

// From the plain and the absolute sums of the window: up = (S + A) / 2, down = (A - S) / 2.
// A window without rises has S = -A exactly (the same additions with the sign turned),
// so its up sum is an exact 0, and a flat window has A = 0.
double RsiOfLast(const double* c, int count, int n)
{
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0, a0 = 0, a1 = 0, a2 = 0, a3 = 0;
    int i = count - n;
    for (; i + 4 <= count; i += 4) {
        s0 += c[i];
        a0 += std::fabs(c[i]);
        s1 += c[i + 1];
        a1 += std::fabs(c[i + 1]);
        s2 += c[i + 2];
        a2 += std::fabs(c[i + 2]);
        s3 += c[i + 3];
        a3 += std::fabs(c[i + 3]);
    }
    for (; i < count; ++i) {
        s0 += c[i];
        a0 += std::fabs(c[i]);
    }
    const double sum = (s0 + s1) + (s2 + s3), abs = (a0 + a1) + (a2 + a3);
    if (abs == 0.0) return 0.0;
    return (sum + abs) * 0.5 / abs * 100.0;
}

// MACD on exponential averages and, when signal is given, its signal line and the
// oscillator (osc), in one pass over the bars with the operations of EMAFromData,
// EMAFromList and the aligned differences. Taken only when every list given starts
// empty and they are distinct, and the periods are at least 2 (a period of 1 copies);
// false leaves the work to the composed form.
bool ExponentialMacdOnePass(TZQList* macd, TZQList* shortMA, TZQList* longMA, TZQList* signal,
                            TZQList* osc, TZQList* dayData, int sp, int lp, int type, int signalPeriod)
{
    TZQList* lists[] = {macd, shortMA, longMA, signal, osc};
    for (size_t a = 0; a < 5; ++a) {
        if (Count(lists[a]) != 0) return false;
        for (size_t b = a + 1; b < 5; ++b)
            if (lists[a] && lists[a] == lists[b]) return false;
    }
    Bars bars(dayData);
    if (!macd || sp < 2 || lp < 2 || bars.count < sp || bars.count < lp ||
        (signal && (!osc || signalPeriod < 2)))
        return false;
    const int cm = bars.count - (sp > lp ? sp : lp) + 1;
    double* om = Extend(macd, cm);
    const int cg = signal && cm >= signalPeriod ? cm - signalPeriod + 1 : 0;
    double* og = cg ? Extend(signal, cg) : nullptr;
    double* oo = cg ? Extend(osc, cg) : nullptr;
    EmaStep g(signalPeriod >= 2 ? signalPeriod : 2);
    return TwoEmaOnePass(shortMA, longMA, dayData, sp, lp, type, [&](double a, double b) {
        const double m = a - b;
        *om++ = m;
        if (og && g.Feed(m)) {
            *og++ = g.e;
            *oo++ = m - g.e;
        }
    });
}

// MACD by the whole-series MA mapping (0 simple, 2 weighted, other exponential).
void MacdInto(TZQList* out, TZQList* dayData, TZQList* shortMA, TZQList* longMA, int sp, int lp,
              int type, int maType)
{
    if (maType != 0 && maType != 2 &&
        ExponentialMacdOnePass(out, shortMA, longMA, nullptr, nullptr, dayData, sp, lp, type, 0))
        return;
    AverageFromData(shortMA, dayData, type, sp, maType);
    AverageFromData(longMA, dayData, type, lp, maType);
    if (Count(shortMA) == 0 || Count(longMA) == 0) return;
    AlignedDifference(out, shortMA, longMA);
}

void MacdUpdateInto(TZQList* out, TZQList* dayData, TZQList* shortMA, TZQList* longMA, int sp,
                    int lp, int type, int maType, int flag)
{
    AverageUpdateData3(shortMA, dayData, type, sp, maType, flag);
    AverageUpdateData3(longMA, dayData, type, lp, maType, flag);
    LastDifference(out, shortMA, longMA, flag);
}

// Two series, each smoothed twice by exponential averages (r, then s); the count of
// the shorter doubly smoothed one.
int DoubleSmoothed(TZQList* a, TZQList* aE1, TZQList* aE2, TZQList* b, TZQList* bE1, TZQList* bE2,
                   int r, int s)
{
    EMAFromList(aE1, a, Count(a), r);
    EMAFromList(aE2, aE1, Count(aE1), s);
    EMAFromList(bE1, b, Count(b), r);
    EMAFromList(bE2, bE1, Count(bE1), s);
    return Count(aE2) < Count(bE2) ? Count(aE2) : Count(bE2);
}

bool DoubleSmoothedUpdate(TZQList* a, TZQList* aE1, TZQList* aE2, TZQList* b, TZQList* bE1,
                          TZQList* bE2, int r, int s, int flag)
{
    EMAUpdateList(aE1, a, r, flag);
    EMAUpdateList(aE2, aE1, s, flag);
    EMAUpdateList(bE1, b, r, flag);
    EMAUpdateList(bE2, bE1, s, flag);
    return Count(aE2) > 0 && Count(bE2) > 0;
}

std::vector<double> Changes(const std::vector<double>& x, int lag)
{
    std::vector<double> c;
    const int count = static_cast<int>(x.size());
    if (lag < 1 || count <= lag) return c;
    c.resize(static_cast<size_t>(count - lag));
    for (int i = 0; i + lag < count; ++i) c[static_cast<size_t>(i)] = x[static_cast<size_t>(i + lag)] - x[static_cast<size_t>(i)];
    return c;
}

}  // namespace

// ---- stochastics ----------------------------------------------------------------

void FastKFromData(TZQList* k, TZQList* hh, TZQList* ll, TZQList* dayData, int n)
{
    Bars bars(dayData);
    const int c = StochPairs(hh, ll, dayData, n);
    double* o = Grow(k, c);
    if (!o) return;
    for (int i = 0; i < c; ++i)
        o[i] = StochRatio(bars[n - 1 + i].close, hh->DoubleAt(i), ll->DoubleAt(i)) * 100.0;
}

void FastKUpdate(TZQList* k, TZQList* hh, TZQList* ll, TZQList* dayData, int flag)
{
    Bars bars(dayData);
    if (Count(hh) == 0 || Count(ll) == 0 || bars.count == 0) return;
    Put(k, StochRatio(bars[bars.count - 1].close, Last(hh), Last(ll)) * 100.0, flag != 0);
}

void FastDFromData(TZQList* d, TZQList* hh, TZQList* ll, TZQList* dayData, int n, int m)
{
    Bars bars(dayData);
    if (m < 1) return;
    const int c = StochPairs(hh, ll, dayData, n);
    if (c < m || c == 0) return;
    double* o = Grow(d, c - m + 1);
    if (!o) return;
    std::vector<double> r(static_cast<size_t>(c));
    for (int i = 0; i < c; ++i) r[static_cast<size_t>(i)] = StochRatio(bars[n - 1 + i].close, hh->DoubleAt(i), ll->DoubleAt(i));
    double s = 0.0;
    for (int i = 0; i < c; ++i) {
        s += r[static_cast<size_t>(i)];
        if (i >= m) s -= r[static_cast<size_t>(i - m)];
        if (i >= m - 1) o[i - m + 1] = 100.0 * s / m;
    }
}

// A zero range adds 0, as in the whole-series form.
void FastDUpdate(TZQList* d, TZQList* hh, TZQList* ll, TZQList* dayData, int m, int flag)
{
    Bars bars(dayData);
    if (m < 1 || bars.count < m || Count(hh) < m || Count(ll) < m) return;
    double s = 0.0;
    for (int j = 0; j < m; ++j)
        s += StochRatio(bars[bars.count - 1 - j].close, Last(hh, j), Last(ll, j));
    Put(d, 100.0 * s / m, flag != 0);
}

void FastStochcast(TZQList* k, TZQList* d, TZQList* hh, TZQList* ll, TZQList* dayData, int n, int m)
{
    if (n < 1 || !hh || !ll) return;
    if (k && StochasticOnePass(k, d, hh, ll, dayData, n, m)) return;
    HighestHigh(hh, dayData, n);
    LowestLow(ll, dayData, n);
    FastKFromData(k, hh, ll, dayData, n);
    FastDFromData(d, hh, ll, dayData, n, m);
}

namespace {

// The highest (High) or lowest of the last `width` values pushed, in constant time a
// value: the values come in blocks of `width`, and the last `width` of them are the end
// of the block before (whose suffix extremes are worked out once, when it is full) and
// the start of the current block (whose extreme runs along). A tie goes to the older
// value, as in a scan from the oldest that takes a value only when it passes the one
// held. Numbers only: a scan keeps or skips a NaN by where it stands, this does not.
template <bool High>
class BlockExtreme {
public:
    // Starts over with the `width` values value(0) (the oldest) to value(width - 1).
    template <class Value>
    void Fill(int width, Value value)
    {
        width_ = width;
        block_.assign(static_cast<size_t>(width), 0.0);
        suffix_.assign(static_cast<size_t>(width), 0.0);
        filled_ = 0;
        running_ = kNone;
        for (int i = 0; i < width; ++i) Push(value(i));
    }
    void Push(double v)
    {
        if (filled_ == width_) CloseBlock();
        block_[static_cast<size_t>(filled_)] = v;
        running_ = Passes(v, running_) ? v : running_;
        ++filled_;
    }
    double Newest() const { return block_[static_cast<size_t>(filled_ - 1)]; }
    // The extreme of the last `width` values pushed.
    double Extreme() const
    {
        if (filled_ == width_) return running_;
        const double older = suffix_[static_cast<size_t>(filled_)];
        return Passes(running_, older) ? running_ : older;
    }

private:
    // What every number passes or equals: the extreme of a block with no value yet.
    static constexpr double kNone = High ? -HUGE_VAL : HUGE_VAL;
    static bool Passes(double a, double b) { return High ? a > b : a < b; }
    [[gnu::noinline]] void CloseBlock()  // once a block: kept out of the step
    {
        double e = block_[static_cast<size_t>(width_ - 1)];
        suffix_[static_cast<size_t>(width_ - 1)] = e;
        for (int i = width_ - 2; i >= 0; --i) {
            const double v = block_[static_cast<size_t>(i)];
            e = Passes(e, v) ? e : v;
            suffix_[static_cast<size_t>(i)] = e;
        }
        filled_ = 0;
        running_ = kNone;
    }

    std::vector<double> block_, suffix_;
    double running_ = 0.0;
    int width_ = 0, filled_ = 0;
};

[[gnu::always_inline]] inline bool SameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// One ratio of %D's sum and the close, HH and LL it was worked out from: taken again
// only while those three stand, to the bit.
struct StochTerm {
    double close = 0.0, hh = 0.0, ll = 0.0, ratio = 0.0;
    [[gnu::always_inline]] void Refresh(double c, double h, double l)
    {
        if (SameBits(c, close) && SameBits(h, hh) && SameBits(l, ll)) return;
        *this = {c, h, l, StochRatio(c, h, l)};
    }
};

// What the fast stochastic's update keeps between calls on one %K list: the other
// lists and %D's period it went with, the highs and lows of the n - 1 bars before the
// newest (as they stood when each became the bar before the newest), and the ratios
// of %D's sum by bar position.
struct StochState {
    TZQList *d = nullptr, *hh = nullptr, *ll = nullptr;
    int m = 0;
    bool usable = false;  // the four lists given and distinct, n >= 2, m >= 1
    bool built = false;   // the extremes and terms below hold the bars of the last call
    BlockExtreme<true> high;
    BlockExtreme<false> low;
    std::vector<StochTerm> terms;  // a ring of a power of two places, at least m
    int mask = 0;
    StochTerm& Term(int position) { return terms[static_cast<size_t>(position & mask)]; }
};

// The memory's first steady call: the highs and lows of the n - 1 bars before the newest
// (numbers only, else false) and the ratios of the m - 1 bars before it with the HH and
// LL values they go with (hv and lv: each list's value of the newest window at `last`).
[[gnu::noinline]] bool BuildStochastic(StochState& s, const DAYDATA* bar, int c, int n, int m,
                                       const double* hv, const double* lv, int last)
{
    for (int j = 1; j < n; ++j)
        if (std::isnan(bar[j].high) || std::isnan(bar[j].low)) return false;
    s.high.Fill(n - 1, [bar, n](int i) { return bar[n - 1 - i].high; });
    s.low.Fill(n - 1, [bar, n](int i) { return bar[n - 1 - i].low; });
    s.terms.assign(std::bit_ceil(static_cast<unsigned>(m)), StochTerm{});
    s.mask = static_cast<int>(s.terms.size()) - 1;
    for (int j = 1; j < m; ++j) {
        const double close = bar[j].close, h = hv[last - j], l = lv[last - j];
        s.Term(c - 1 - j) = {close, h, l, StochRatio(close, h, l)};
    }
    s.built = true;
    return true;
}

using StochMemo = UpdateMemo<StochState>;

// The steady state of the fast stochastic's update: the memory continues, with the same
// lists and periods, each list a list of doubles holding one value per window so far.
// Then the tick gives what HighestHighUpdate, LowestLowUpdate, FastKUpdate and
// FastDUpdate give, to the bit, with each list checked once: an extreme stands while
// the bar leaving the window was not it, else it comes from the block extremes in place
// of a scan of the window; %D's newest ratio is %K's and its older ones are taken again
// while what they came from stands. False, before anything is put, leaves the tick to
// the general form.
[[gnu::always_inline]] inline bool SteadyStochastic(StochMemo& memo, TZQList* k, TZQList* d, TZQList* hh,
                                                    TZQList* ll, TZQList* dayData, int n, int m, int flag)
{
    if (flag != 0 && flag != 1) return false;
    const bool newBar = flag == 1;
    Bars bars(dayData);
    const int c = bars.count;
    StochState& s = memo.before;
    if (!s.usable || s.d != d || s.hh != hh || s.ll != ll || s.m != m ||
        !memo.Continues(k, dayData, c, n, newBar))
        return false;
    const int windows = c - n + 1;          // HH and LL values after the put
    const int have = windows - newBar;      // and before it
    if (c <= n || windows < m || hh->Kind() != TZQList::ikDouble || ll->Kind() != TZQList::ikDouble ||
        d->Kind() != TZQList::ikDouble || hh->GetCount() != have || ll->GetCount() != have ||
        (!newBar && d->GetCount() == 0))
        return false;

    const DAYDATA* bar = bars.newest;  // bar[j]: j places before the newest
    const double* hv = hh->Doubles();
    const double* lv = ll->Doubles();
    if (!s.built) {
        if (!BuildStochastic(s, bar, c, n, m, hv, lv, windows - 1)) return false;
    } else if (newBar) {
        // The bar that was newest now comes before it, as it stands.
        if (std::isnan(bar[1].high) || std::isnan(bar[1].low)) return false;
        s.high.Push(bar[1].high);
        s.low.Push(bar[1].low);
    } else if (!SameBits(bar[1].high, s.high.Newest()) || !SameBits(bar[1].low, s.low.Newest())) {
        return false;  // a late trade on the bar before the newest: the memory starts over
    }

    const int before = have - 1 - (newBar ? 0 : 1);  // the value of the window before
    const DAYDATA& gone = bar[n];                     // the bar that left the window
    const DAYDATA& x = bar[0];
    const double olderHigh = gone.high < hv[before] ? hv[before] : s.high.Extreme();
    const double olderLow = gone.low > lv[before] ? lv[before] : s.low.Extreme();
    const double h = x.high > olderHigh ? x.high : olderHigh;
    const double l = x.low < olderLow ? x.low : olderLow;
    const double r = StochRatio(x.close, h, l);
    s.Term(c - 1) = {x.close, h, l, r};
    double sum = 0.0 + r;
    for (int j = 1; j < m; ++j) {
        StochTerm& t = s.Term(c - 1 - j);
        t.Refresh(bar[j].close, hv[windows - 1 - j], lv[windows - 1 - j]);
        sum += t.ratio;
    }
    const double kv = r * 100.0, dv = 100.0 * sum / m;
    if (newBar) {
        hh->Add(h);
        ll->Add(l);
        k->Add(kv);
        d->Add(dv);
    } else {
        hh->SetLast(h);
        ll->SetLast(l);
        k->SetLast(kv);
        d->SetLast(dv);
    }
    memo.KeepContinued(c, newBar, kv);
    return true;
}

// After the general form: what the next call checks to go on steadily.
void RememberStochastic(StochMemo& memo, TZQList* k, TZQList* d, TZQList* hh, TZQList* ll,
                        TZQList* dayData, int n, int m)
{
    StochState& s = memo.before;
    s.d = d;
    s.hh = hh;
    s.ll = ll;
    s.m = m;
    s.usable = d && hh && ll && d != hh && d != ll && hh != ll && k != d && k != hh && k != ll &&
               n >= 2 && m >= 1;
    s.built = false;
    memo.Keep(dayData, Bars(dayData).count, n, s, true);
}

// The four updates the fast stochastic is made of, then what the next call checks.
[[gnu::noinline]] void FastStochcastGeneral(StochMemo* memo, TZQList* k, TZQList* d, TZQList* hh,
                                            TZQList* ll, TZQList* dayData, int n, int m, int flag)
{
    HighestHighUpdate(hh, dayData, n, flag);
    LowestLowUpdate(ll, dayData, n, flag);
    FastKUpdate(k, hh, ll, dayData, flag);
    FastDUpdate(d, hh, ll, dayData, m, flag);
    if (memo) RememberStochastic(*memo, k, d, hh, ll, dayData, n, m);
}

}  // namespace

[[gnu::flatten]] void FastStochcastUpdate(TZQList* k, TZQList* d, TZQList* hh, TZQList* ll,
                                          TZQList* dayData, int n, int m, int flag)
{
    StochMemo* memo = k ? &StochMemo::For(k) : nullptr;
    if (memo && SteadyStochastic(*memo, k, d, hh, ll, dayData, n, m, flag)) return;
    FastStochcastGeneral(memo, k, d, hh, ll, dayData, n, m, flag);
}

void SlowStochcast(TZQList* d, TZQList* slow, TZQList* hh, TZQList* ll, TZQList* dayData, int n,
                   int m, int s)
{
    if (n < 1 || m < 1 || s < 1 || !hh || !ll) return;
    if (StochasticOnePass(nullptr, d, hh, ll, dayData, n, m, slow, s)) return;
    HighestHigh(hh, dayData, n);
    LowestLow(ll, dayData, n);
    FastDFromData(d, hh, ll, dayData, n, m);
    EMAFromList(slow, d, Count(d), s);
}

void SlowStochcastUpdate(TZQList* d, TZQList* slow, TZQList* hh, TZQList* ll, TZQList* dayData,
                         int n, int m, int s, int flag)
{
    HighestHighUpdate(hh, dayData, n, flag);
    LowestLowUpdate(ll, dayData, n, flag);
    FastDUpdate(d, hh, ll, dayData, m, flag);
    EMAUpdateList(slow, d, s, flag);
}

void ModifiedStochcast(TZQList* e1, TZQList* d, TZQList* e2, TZQList* hh, TZQList* ll,
                       TZQList* dayData, int n, int m, int s)
{
    if (n < 1 || !hh || !ll) return;
    if (!StochasticOnePass(nullptr, d, hh, ll, dayData, n, m)) {
        HighestHigh(hh, dayData, n);
        LowestLow(ll, dayData, n);
        FastDFromData(d, hh, ll, dayData, n, m);
    }
    EMAFromList(e1, d, Count(d), m);
    EMAFromList(e2, e1, Count(e1), s);
}

void ModifiedStochcastUpdate(TZQList* e1, TZQList* d, TZQList* e2, TZQList* hh, TZQList* ll,
                             TZQList* dayData, int n, int m, int s, int flag)
{
    HighestHighUpdate(hh, dayData, n, flag);
    LowestLowUpdate(ll, dayData, n, flag);
    FastDUpdate(d, hh, ll, dayData, m, flag);
    EMAUpdateList(e1, d, m, flag);
    EMAUpdateList(e2, e1, s, flag);
}

void FastStochasticOSCFromData(TZQList* out, TZQList* kWork, TZQList* dWork, TZQList* hh,
                               TZQList* ll, TZQList* dayData, int n, int m)
{
    if (n < 1 || m < 1) return;
    FastStochcast(kWork, dWork, hh, ll, dayData, n, m);
    if (Count(dWork) == 0) return;
    AlignedDifference(out, kWork, dWork);
}

void FastStochasticOSCUpdateData(TZQList* out, TZQList* kWork, TZQList* dWork, TZQList* hh,
                                 TZQList* ll, TZQList* dayData, int n, int m, int flag)
{
    if (n < 1 || m < 1) return;
    FastStochcastUpdate(kWork, dWork, hh, ll, dayData, n, m, flag);
    LastDifference(out, kWork, dWork, flag);
}

void SlowStochasticOSCFromData(TZQList* out, TZQList* dWork, TZQList* slowWork, TZQList* hh,
                               TZQList* ll, TZQList* dayData, int n, int m, int s, int)
{
    if (n < 1 || m < 1 || s < 1) return;
    SlowStochcast(dWork, slowWork, hh, ll, dayData, n, m, s);
    if (Count(slowWork) == 0) return;
    AlignedDifference(out, dWork, slowWork);
}

void SlowStochasticOSCUpdateData(TZQList* out, TZQList* dWork, TZQList* slowWork, TZQList* hh,
                                 TZQList* ll, TZQList* dayData, int n, int m, int s, int,
                                 int flag)
{
    if (n < 1 || m < 1 || s < 1) return;
    SlowStochcastUpdate(dWork, slowWork, hh, ll, dayData, n, m, s, flag);
    LastDifference(out, dWork, slowWork, flag);
}

void ModifiedStochasticOSCFromData(TZQList* out, TZQList* e1Work, TZQList* dWork,
                                   TZQList* e2Work, TZQList* hh, TZQList* ll, TZQList* dayData,
                                   int n, int m, int s)
{
    if (n < 1 || m < 1 || s < 1) return;
    ModifiedStochcast(e1Work, dWork, e2Work, hh, ll, dayData, n, m, s);
    if (Count(e2Work) == 0) return;
    AlignedDifference(out, e1Work, e2Work);
}

void ModifiedStochasticOSCUpdateData(TZQList* out, TZQList* e1Work, TZQList* dWork,
                                     TZQList* e2Work, TZQList* hh, TZQList* ll,
                                     TZQList* dayData, int n, int m, int s, int flag)
{
    if (n < 1 || m < 1 || s < 1) return;
    ModifiedStochcastUpdate(e1Work, dWork, e2Work, hh, ll, dayData, n, m, s, flag);
    LastDifference(out, e1Work, e2Work, flag);
}

namespace {
double WilliamR(double h, double l, double close)
{
    return h == l ? 0.0 : -100.0 * (h - close) / (h - l);
}
}  // namespace

void WilliamRFromData(TZQList* out, TZQList* hh, TZQList* ll, TZQList* dayData, int n)
{
    Bars bars(dayData);
    // With empty extremes lists, they are filled in the same pass as the values.
    if (out && hh && ll && hh != ll && out != hh && out != ll && Count(hh) == 0 && Count(ll) == 0) {
        const int c = bars.count - n + 1;
        if (n < 1 || c < 1) return;
        double* oh = Extend(hh, c);
        double* ol = Extend(ll, c);
        double* o = Extend(out, c);
        if (!oh || !ol || !o) return;
        WindowHighLow<true, true>(bars, n, [&](int w, double h, double l) {
            oh[w] = h;
            ol[w] = l;
            o[w] = WilliamR(h, l, bars[n - 1 + w].close);
        });
        return;
    }
    const int c = StochPairs(hh, ll, dayData, n);
    double* o = Grow(out, c);
    if (!o) return;
    for (int i = 0; i < c; ++i) {
        o[i] = WilliamR(hh->DoubleAt(i), ll->DoubleAt(i), bars[n - 1 + i].close);
    }
}

void WilliamRUpdate(TZQList* out, TZQList* hh, TZQList* ll, TZQList* dayData, int n, int flag)
{
    HighestHighUpdate(hh, dayData, n, flag);
    LowestLowUpdate(ll, dayData, n, flag);
    Bars bars(dayData);
    if (Count(hh) == 0 || Count(ll) == 0 || bars.count == 0) return;
    Put(out, WilliamR(Last(hh), Last(ll), bars[bars.count - 1].close), flag != 0);
}

void StochRSIFromData(TZQList* out, TZQList* dayData, TZQList* rsiWork, TZQList* changeWork,
                      int n, int m, int priceType)
{
    if (Bars(dayData).count < n || n < 1 || m < 1 || !rsiWork) return;
    const int r0 = Count(rsiWork);
    RSIFromData(rsiWork, dayData, changeWork, n, priceType);
    const int c = Count(rsiWork) - r0;
    if (c < m) return;
    const double* r = rsiWork->Doubles() + r0;
    std::vector<double> hi, lo;
    WindowExtremes(r, c, m, &hi, &lo);
    double* o = Grow(out, c - m + 1);
    if (!o) return;
    for (int i = 0; i + m - 1 < c; ++i) {
        const double h = hi[static_cast<size_t>(i)], l = lo[static_cast<size_t>(i)];
        o[i] = h == l ? 0.0 : (r[i + m - 1] - l) / (h - l) * 100.0;
    }
}

void StochRSIUpdate(TZQList* out, TZQList* dayData, TZQList* rsiWork, TZQList* changeWork, int n,
                    int m, int priceType, int flag)
{
    if (n < 1 || m < 1) return;
    RSIUpdate(rsiWork, dayData, changeWork, n, priceType, flag);
    Values r(rsiWork);
    if (r.count < m) return;
    double h, l;
    ScanExtremes(r.v, r.count - m, r.count - 1, h, l);
    Put(out, h == l ? 0.0 : (r[r.count - 1] - l) / (h - l) * 100.0, flag != 0);
}

void SMIFromData(TZQList* out, TZQList* dayData, int n, int r, int s, TZQList* distance,
                 TZQList* hh, TZQList* ll, TZQList* range, TZQList* distanceE1,
                 TZQList* distanceE2, TZQList* rangeE1, TZQList* rangeE2)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n || !hh || !ll || !distance || !range) return;
    const int h0 = Count(hh), l0 = Count(ll);
    HighestHigh(hh, dayData, n);
    LowestLow(ll, dayData, n);
    const int c = bars.count - n + 1;  // this call's extremes, one per window
    for (int i = 0; i < c; ++i) {
        const double h = hh->DoubleAt(h0 + i), l = ll->DoubleAt(l0 + i);
        distance->Add(bars[n - 1 + i].close - (h + l) * 0.5);
        range->Add(h - l);
    }
    const int e = DoubleSmoothed(distance, distanceE1, distanceE2, range, rangeE1, rangeE2, r, s);
    double* o = Grow(out, e);
    if (!o) return;
    for (int i = 0; i < e; ++i) {
        const double div = 0.5 * rangeE2->DoubleAt(i);
        o[i] = div == 0.0 ? 0.0 : distanceE2->DoubleAt(i) / div * 100.0;
    }
}

void SMIUpdate(TZQList* out, TZQList* dayData, int n, int r, int s, TZQList* distance,
               TZQList* hh, TZQList* ll, TZQList* range, TZQList* distanceE1,
               TZQList* distanceE2, TZQList* rangeE1, TZQList* rangeE2, int flag)
{
    if (flag != 0 && flag != 1) return;
    Bars bars(dayData);
    HighestHighUpdate(hh, dayData, n, flag);
    LowestLowUpdate(ll, dayData, n, flag);
    if (Count(hh) == 0 || Count(ll) == 0 || bars.count == 0) return;
    const double h = Last(hh), l = Last(ll);
    Put(distance, bars[bars.count - 1].close - (h + l) * 0.5, flag == 1);
    Put(range, h - l, flag == 1);
    if (!DoubleSmoothedUpdate(distance, distanceE1, distanceE2, range, rangeE1, rangeE2, r, s, flag)) return;
    const double div = 0.5 * Last(rangeE2);
    Put(out, div == 0.0 ? 0.0 : Last(distanceE2) / div * 100.0, flag == 1);
}

// ---- momentum -------------------------------------------------------------------

void MOFromData(TZQList* out, TZQList* dayData, int n, int priceType, int mode)
{
    const auto x = Prices(dayData, priceType);
    const int count = static_cast<int>(x.size());
    if (n < 1 || count <= n) return;
    double* o = Grow(out, count - n);
    if (!o) return;
    for (int i = 0; i + n < count; ++i) {
        const double d = x[static_cast<size_t>(i + n)] - x[static_cast<size_t>(i)];
        o[i] = mode == 3 ? Ratio(d, x[static_cast<size_t>(i)]) * 100.0 : d;
    }
}

// Mode 3 gives the percentage here too, as the whole-series form does.
void MOUpdateData(TZQList* out, TZQList* dayData, int n, int priceType, int mode, int flag)
{
    Bars bars(dayData);
    if (n < 1) return;
    double v = 0.0;
    if (bars.count >= n + 1) {
        const double a = Price(bars[bars.count - 1], priceType);
        const double b = Price(bars[bars.count - 1 - n], priceType);
        v = mode == 3 ? Ratio(a - b, b) * 100.0 : a - b;
    }
    Put(out, v, flag != 0);
}

void MomentumFromData(TZQList* out, TZQList* dayData, int priceType, int n)
{
    const auto x = Prices(dayData, priceType);
    const int count = static_cast<int>(x.size());
    if (n < 0 || n >= count) return;
    double* o = Grow(out, count - n);
    if (!o) return;
    for (int i = 0; i + n < count; ++i) {
        const double b = x[static_cast<size_t>(i)];
        o[i] = b > 0.0 ? x[static_cast<size_t>(i + n)] / b * 100.0 : 0.0;
    }
}

void MomentumUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag)
{
    Bars bars(dayData);
    if (n < 0 || bars.count < n) return;
    double v = 0.0;
    if (bars.count > n) {
        const double b = Price(bars[bars.count - 1 - n], priceType);
        v = b > 0.0 ? Price(bars[bars.count - 1], priceType) / b * 100.0 : 0.0;
    }
    Put(out, v, flag != 0);
}

void RSIFromData(TZQList* out, TZQList* dayData, TZQList* changeWork, int n, int priceType)
{
    Bars bars(dayData);
    // The changes go straight into the work list and the windows slide in the same pass.
    if (changeWork && changeWork != out && bars.count >= 2 &&
        (Count(changeWork) == 0 || changeWork->Kind() == TZQList::ikDouble)) {
        double* c = Extend(changeWork, bars.count - 1);
        const bool windows = n >= 1 && bars.count - 1 >= n;
        double* o = windows ? Grow(out, bars.count - n) : nullptr;
        UpDown w;
        WithPriceType(priceType, [&](auto t) {
            const DAYDATA* oldest = bars.newest + (bars.count - 1);
            double prev = PriceOf<decltype(t)::value>(oldest[0]);
            for (int i = 0; i + 1 < bars.count; ++i) {
                const double x = PriceOf<decltype(t)::value>(oldest[-(i + 1)]);
                c[i] = x - prev;
                prev = x;
                if (!o) continue;
                w.Add(c[i]);
                if (i >= n) w.Remove(c[i - n]);
                if (i >= n - 1) o[i - n + 1] = w.Rsi();
            }
        });
        return;
    }
    const auto c = Changes(Prices(dayData, priceType), 1);
    if (c.empty()) return;
    const int c0 = Count(changeWork);
    AppendAll(changeWork, c);
    (void)c0;
    RsiWindows(out, c.data(), static_cast<int>(c.size()), n);
}

void RSIUpdate(TZQList* out, TZQList* dayData, TZQList* changeWork, int n, int priceType,
               int flag)
{
    Bars bars(dayData);
    const double change = bars.count >= 2
        ? Price(bars[bars.count - 1], priceType) - Price(bars[bars.count - 2], priceType) : 0.0;
    Put(changeWork, change, flag != 0);
    Values c(changeWork);
    if (n < 1 || c.count < n || !out) return;
    // The window's up and down sums without its newest change continue from the memory
    // of the last call when it still holds; else they are summed afresh.
    const bool newBar = flag != 0;
    auto& memo = UpdateMemo<UpDown>::For(out);
    UpDown before;
    const bool fresh = !memo.Continues(out, changeWork, c.count, n, newBar);
    if (!fresh) {
        before = memo.before;
        if (newBar) {
            before.Add(c[c.count - 2]);
            before.Remove(c[c.count - 1 - n]);
        }
    } else {
        for (int j = c.count - n; j < c.count - 1; ++j) before.Add(c[j]);
    }
    UpDown w = before;
    w.Add(c[c.count - 1]);
    Put(out, w.Rsi(), newBar);
    memo.Keep(changeWork, c.count, n, before, fresh);
}

void RMIFromData(TZQList* out, TZQList* dayData, TZQList* changeWork, int d, int priceType, int n)
{
    const auto x = Prices(dayData, priceType);
    if (n < 1 || d < 1 || static_cast<int>(x.size()) < n + d) return;
    const auto c = Changes(x, d);
    AppendAll(changeWork, c);
    RsiWindows(out, c.data(), static_cast<int>(c.size()), n);
}

void RMIUpdate(TZQList* out, TZQList* dayData, TZQList* changeWork, int d, int priceType, int n,
               int flag)
{
    Bars bars(dayData);
    if (n < 1 || d < 1 || bars.count <= d) return;
    Put(changeWork, Price(bars[bars.count - 1], priceType) - Price(bars[bars.count - 1 - d], priceType),
        flag != 0);
    Values c(changeWork);
    if (c.count < n) return;
    Put(out, RsiOfLast(c.v, c.count, n), flag != 0);
}

namespace {
double Chande(const UpDown& w)
{
    const double u = w.ups ? w.up : 0.0, d = w.downs ? w.down : 0.0;
    return u + d == 0.0 ? 0.0 : (u - d) / (u + d) * 100.0;
}
}  // namespace

void ChandeMomentumOSCFromData(TZQList* out, TZQList* dayData, int n)
{
    const auto c = Changes(Prices(dayData, 0), 1);
    const int count = static_cast<int>(c.size());
    if (n < 1 || count < n) return;
    double* o = Grow(out, count - n + 1);
    if (!o) return;
    UpDown w;
    for (int i = 0; i < count; ++i) {
        w.Add(c[static_cast<size_t>(i)]);
        if (i >= n) w.Remove(c[static_cast<size_t>(i - n)]);
        if (i >= n - 1) o[i - n + 1] = Chande(w);
    }
}

void ChandeMomentumOSCUpdate(TZQList* out, TZQList* dayData, int n, int flag)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n + 1) return;
    UpDown w;
    for (int p = bars.count - n; p < bars.count; ++p) w.Add(bars[p].close - bars[p - 1].close);
    Put(out, Chande(w), flag != 0);
}

namespace {
int DynamicPeriod(double smoothed, double dev)
{
    if (dev == 0.0) return 30;
    const double p = std::trunc(14.0 * smoothed / dev);
    if (!(p >= 5.0)) return 5;  // also catches NaN
    return p > 30.0 ? 30 : static_cast<int>(p);
}
}  // namespace

// Each value reads the period's changes that end at its own bar (the window the update
// form uses), fewer where the series begins.
void DynamicMomentumFromData(TZQList* out, TZQList* dayData, TZQList* changeWork,
                             TZQList* devWork, TZQList* devAverageWork, TZQList* smoothedWork)
{
    Bars bars(dayData);
    if (bars.count < 15 || !devWork || !smoothedWork) return;
    const auto c = Changes(Prices(dayData, 0), 1);
    AppendAll(changeWork, c);
    const int d0 = Count(devWork), s0 = Count(smoothedWork);
    DeviationFromData(devWork, dayData, devAverageWork, 5, 0);
    SMAFromList(smoothedWork, Tail(devWork, d0).get(), Count(devWork) - d0, 10);
    const int dc = Count(devWork) - d0, sc = Count(smoothedWork) - s0;
    double* o = Grow(out, sc);
    if (!o) return;
    for (int i = 0; i < sc; ++i) {
        const int period = DynamicPeriod(smoothedWork->DoubleAt(s0 + i), devWork->DoubleAt(d0 + i + dc - sc));
        const int end = i + 13;  // value i is at bar position i + 13: its changes end there
        const int take = period < end ? period : end;
        o[i] = RsiOfLast(c.data(), end, take);
    }
}

void DynamicMomentumUpdate(TZQList* out, TZQList* dayData, TZQList* changeWork,
                           TZQList* devWork, TZQList* devAverageWork, TZQList* smoothedWork,
                           int flag)
{
    Bars bars(dayData);
    if (bars.count < 15) return;
    DeviationUpdate(devWork, dayData, devAverageWork, 5, 0, flag);
    SMAUpdateList(smoothedWork, devWork, 10, flag);
    if (Count(devWork) == 0 || Count(smoothedWork) == 0) return;
    const int period = DynamicPeriod(Last(smoothedWork), Last(devWork));
    Put(changeWork, bars[bars.count - 1].close - bars[bars.count - 2].close, flag != 0);
    Values c(changeWork);
    const int take = period < c.count ? period : c.count;
    if (take < 1) return;
    Put(out, RsiOfLast(c.v, c.count, take), flag != 0);
}

void TRIXFromList(TZQList* out, TZQList* dayData, TZQList* e1, TZQList* e2, TZQList* e3, int n,
                  int priceType)
{
    if (n < 1 || !e3) return;
    EMAFromData(e1, dayData, priceType, n);
    EMAFromList(e2, e1, Count(e1), n);
    const int b3 = Count(e3);
    EMAFromList(e3, e2, Count(e2), n);
    const int c = Count(e3) - b3;
    if (c < 2) return;
    const double* v = e3->Doubles() + b3;
    double* o = Grow(out, c - 1);
    if (!o) return;
    for (int i = 1; i < c; ++i) o[i - 1] = Ratio(v[i] - v[i - 1], v[i - 1]) * 100.0;
}

void TRIXUpdate(TZQList* out, TZQList* dayData, TZQList* e1, TZQList* e2, TZQList* e3, int n,
                int priceType, int flag)
{
    TripleEmaUpdate(e1, e2, e3, dayData, priceType, n, flag);
    if (Count(e3) < 2) return;
    Put(out, Ratio(Last(e3) - Last(e3, 1), Last(e3, 1)) * 100.0, flag != 0);
}

// Changes are later minus earlier in both forms, so a rising series gives +100.
void TSIFromData(TZQList* out, TZQList*, TZQList* dayData, TZQList* changeWork,
                 TZQList* absWork, TZQList* changeE1, TZQList* changeE2, TZQList* absE1,
                 TZQList* absE2, int r, int s, int, int priceType)
{
    if (!changeWork || !absWork) return;
    const auto c = Changes(Prices(dayData, priceType), 1);
    if (c.empty()) return;
    AppendAll(changeWork, c);
    for (double x : c) absWork->Add(std::fabs(x));
    const int e = DoubleSmoothed(changeWork, changeE1, changeE2, absWork, absE1, absE2, r, s);
    double* o = Grow(out, e);
    if (!o) return;
    for (int i = 0; i < e; ++i) o[i] = Ratio(changeE2->DoubleAt(i), absE2->DoubleAt(i)) * 100.0;
}

void TSIUpdate(TZQList* out, TZQList*, TZQList* dayData, TZQList* changeWork,
               TZQList* absWork, TZQList* changeE1, TZQList* changeE2, TZQList* absE1,
               TZQList* absE2, int r, int s, int, int priceType, int flag)
{
    Bars bars(dayData);
    if (bars.count < 2) return;
    const double c = Price(bars[bars.count - 1], priceType) - Price(bars[bars.count - 2], priceType);
    Put(changeWork, c, flag != 0);
    Put(absWork, std::fabs(c), flag != 0);
    if (!DoubleSmoothedUpdate(changeWork, changeE1, changeE2, absWork, absE1, absE2, r, s, flag)) return;
    Put(out, Ratio(Last(changeE2), Last(absE2)) * 100.0, flag != 0);
}

void IMIFromData(TZQList* out, TZQList* dayData, int n)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n) return;
    double* o = Grow(out, bars.count - n + 1);
    if (!o) return;
    UpDown w;
    for (int p = 0; p < bars.count; ++p) {
        w.Add(bars[p].close - bars[p].open);
        if (p >= n) w.Remove(bars[p - n].close - bars[p - n].open);
        if (p >= n - 1) o[p - n + 1] = w.Rsi();
    }
}

void IMIUpdate(TZQList* out, TZQList* dayData, int n, int flag)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n) return;
    UpDown w;
    for (int p = bars.count - n; p < bars.count; ++p) w.Add(bars[p].close - bars[p].open);
    Put(out, w.Rsi(), flag != 0);
}

// ---- MACD family ----------------------------------------------------------------

void MACDFromData(TZQList* out, TZQList* dayData, TZQList* shortMA, TZQList* longMA,
                  int shortPeriod, int longPeriod, int priceType, int maType)
{
    MacdInto(out, dayData, shortMA, longMA, shortPeriod, longPeriod, priceType, maType);
}

void MACDUpdate(TZQList* out, TZQList* dayData, TZQList* shortMA, TZQList* longMA,
                int shortPeriod, int longPeriod, int priceType, int maType, int flag)
{
    MacdUpdateInto(out, dayData, shortMA, longMA, shortPeriod, longPeriod, priceType, maType, flag);
}

void MACDOSCFromData(TZQList* out, TZQList* dayData, TZQList* macdWork, TZQList* signalWork,
                     TZQList* shortMA, TZQList* longMA, int shortPeriod, int longPeriod,
                     int priceType, int maType, int signalPeriod)
{
    if (maType != 0 && maType != 2 &&
        ExponentialMacdOnePass(macdWork, shortMA, longMA, signalWork, out, dayData, shortPeriod,
                               longPeriod, priceType, signalPeriod))
        return;
    MacdInto(macdWork, dayData, shortMA, longMA, shortPeriod, longPeriod, priceType, maType);
    EMAFromList(signalWork, macdWork, Count(macdWork), signalPeriod);
    if (Count(signalWork) == 0) return;
    AlignedDifference(out, macdWork, signalWork);
}

void MACDOSCUpdate(TZQList* out, TZQList* dayData, TZQList* macdWork, TZQList* signalWork,
                   TZQList* shortMA, TZQList* longMA, int shortPeriod, int longPeriod,
                   int priceType, int maType, int signalPeriod, int flag)
{
    MacdUpdateInto(macdWork, dayData, shortMA, longMA, shortPeriod, longPeriod, priceType, maType, flag);
    EMAUpdateList(signalWork, macdWork, signalPeriod, flag);
    LastDifference(out, macdWork, signalWork, flag);
}

void FastMACDFromData(TZQList* out, TZQList* dayData, TZQList* shortMA, TZQList* longMA,
                      TZQList* macdWork, TZQList* averageWork, int shortPeriod, int longPeriod,
                      int smoothPeriod, int priceType, int maType)
{
    MACDOSCFromData(out, dayData, macdWork, averageWork, shortMA, longMA, shortPeriod, longPeriod,
                    priceType, maType, smoothPeriod);
}

void FastMACDUpdate(TZQList* out, TZQList* dayData, TZQList* shortMA, TZQList* longMA,
                    TZQList* macdWork, TZQList* averageWork, int shortPeriod, int longPeriod,
                    int smoothPeriod, int priceType, int maType, int flag)
{
    MACDOSCUpdate(out, dayData, macdWork, averageWork, shortMA, longMA, shortPeriod, longPeriod,
                  priceType, maType, smoothPeriod, flag);
}

void FastMACDOSCFromData(TZQList* out, TZQList* fastMacdWork, TZQList* signalWork,
                         TZQList* dayData, TZQList* macdWork, TZQList* averageWork,
                         TZQList* shortMA, TZQList* longMA, int shortPeriod, int longPeriod,
                         int priceType, int maType, int p)
{
    FastMACDFromData(fastMacdWork, dayData, shortMA, longMA, macdWork, averageWork, shortPeriod,
                     longPeriod, p, priceType, maType);
    EMAFromList(signalWork, fastMacdWork, Count(fastMacdWork), p);
    if (Count(signalWork) == 0) return;
    AlignedDifference(out, fastMacdWork, signalWork);
}

void FastMACDOSCUpdate(TZQList* out, TZQList* fastMacdWork, TZQList* signalWork,
                       TZQList* dayData, TZQList* macdWork, TZQList* averageWork,
                       TZQList* shortMA, TZQList* longMA, int shortPeriod, int longPeriod,
                       int priceType, int maType, int p, int flag)
{
    FastMACDUpdate(fastMacdWork, dayData, shortMA, longMA, macdWork, averageWork, shortPeriod,
                   longPeriod, p, priceType, maType, flag);
    EMAUpdateList(signalWork, fastMacdWork, p, flag);
    LastDifference(out, fastMacdWork, signalWork, flag);
}

void SONARFromList(TZQList* out, TZQList* dayData, TZQList* averageWork, int n, int d,
                   int priceType, int maType)
{
    if (d < 0 || !averageWork) return;
    const int a0 = Count(averageWork);
    AverageFromData(averageWork, dayData, priceType, n, maType);
    const int c = Count(averageWork) - a0;
    if (c <= d) return;
    const double* a = averageWork->Doubles() + a0;
    double* o = Grow(out, c - d);
    if (!o) return;
    for (int i = 0; i + d < c; ++i) o[i] = a[i + d] - a[i];
}

void SONARUpdate(TZQList* out, TZQList* dayData, TZQList* averageWork, int n, int d,
                 int priceType, int maType, int flag)
{
    if (d < 0) return;
    AverageUpdateData3(averageWork, dayData, priceType, n, maType, flag);
    if (Count(averageWork) <= d) return;
    Put(out, Last(averageWork) - Last(averageWork, d), flag != 0);
}

void PriceOSCFromData(TZQList* out, TZQList* dayData, TZQList* firstMA, TZQList* secondMA,
                      int firstPeriod, int secondPeriod, int priceType, int maType)
{
    if (firstPeriod < 0 || secondPeriod < 0) return;
    // f = 0 skips the bar: the whole-series form can be shorter than its update's.
    auto value = [out](double f, double s) {
        if (f != 0.0) out->Add((f - s) / f * 100.0);
    };
    if (out && out != firstMA && out != secondMA && maType != 0 && maType != 2 &&
        TwoEmaOnePass(firstMA, secondMA, dayData, firstPeriod, secondPeriod, priceType, value))
        return;
    AverageFromData(firstMA, dayData, priceType, firstPeriod, maType);
    AverageFromData(secondMA, dayData, priceType, secondPeriod, maType);
    const int fc = Count(firstMA), sc = Count(secondMA);
    if (fc == 0 || sc == 0 || !out) return;
    const int c = fc < sc ? fc : sc;
    for (int i = 0; i < c; ++i) {
        value(firstMA->DoubleAt(fc - c + i), secondMA->DoubleAt(sc - c + i));
    }
}

void PriceOSCUpdateData(TZQList* out, TZQList* dayData, TZQList* firstMA, TZQList* secondMA,
                        int firstPeriod, int secondPeriod, int priceType, int maType, int flag)
{
    if (firstPeriod < 0 || secondPeriod < 0) return;
    AverageUpdateData3(firstMA, dayData, priceType, firstPeriod, maType, flag);
    AverageUpdateData3(secondMA, dayData, priceType, secondPeriod, maType, flag);
    if (Count(firstMA) == 0 || Count(secondMA) == 0) return;
    const double f = Last(firstMA);
    Put(out, f == 0.0 ? 0.0 : (f - Last(secondMA)) / f * 100.0, flag != 0);
}

void McClellanOSCFromData(TZQList* out, TZQList* dayData, TZQList* diffWork, TZQList* shortMA,
                          TZQList* longMA, int a, int b, int shortMAType, int longMAType)
{
    const int sp = a < b ? a : b, lp = a < b ? b : a;
    Bars bars(dayData);
    if (sp < 1 || bars.count < lp || !diffWork) return;
    const int d0 = Count(diffWork);
    double* d = Grow(diffWork, bars.count);
    if (!d) return;
    for (int p = 0; p < bars.count; ++p) d[p] = bars[p].open - bars[p].close;
    (void)d0;
    AverageFromList(shortMA, diffWork, sp, shortMAType);
    AverageFromList(longMA, diffWork, lp, longMAType);
    if (Count(shortMA) == 0 || Count(longMA) == 0) return;
    AlignedDifference(out, shortMA, longMA);
}

void McClellanOSCUpdate(TZQList* out, TZQList* dayData, TZQList* diffWork, TZQList* shortMA,
                        TZQList* longMA, int a, int b, int shortMAType, int longMAType, int flag)
{
    const int sp = a < b ? a : b, lp = a < b ? b : a;
    Bars bars(dayData);
    if (sp < 1 || bars.count == 0) return;
    Put(diffWork, bars[bars.count - 1].open - bars[bars.count - 1].close, flag != 0);
    AverageUpdateList(shortMA, diffWork, sp, shortMAType, flag);
    AverageUpdateList(longMA, diffWork, lp, longMAType, flag);
    LastDifference(out, shortMA, longMA, flag);
}

}  // namespace BrevanMath
