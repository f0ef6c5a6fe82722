#pragma once
// Shared helpers of the indicator functions: bar and price access without per-value
// calls, output writing by the new-bar flag, and the window structures that keep
// every whole-series form linear in the bars.

#include "signals/Brevanmath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace BrevanMath::detail {

inline int Count(const TZQList* list) { return list ? list->GetCount() : 0; }

inline bool IsDays(const TZQList* list)
{
    return list && list->Kind() == TZQList::ikDayData && list->GetCount() > 0;
}

inline bool IsSeries(const TZQList* list)
{
    return list && list->Kind() == TZQList::ikDouble && list->GetCount() > 0;
}

// Day-data bars by position, oldest first; the list keeps the newest bar at index 0.
struct Bars {
    const DAYDATA* newest = nullptr;  // item 0
    int count = 0;
    explicit Bars(const TZQList* list)
    {
        if (IsDays(list)) {
            newest = list->Days();
            count = list->GetCount();
        }
    }
    const DAYDATA& operator[](int position) const { return newest[count - 1 - position]; }
    bool Has(int position) const { return position >= 0 && position < count; }
};

// Loops that do more per bar than a plain sum fall behind the hardware prefetcher on the
// 120-byte bar stride; asking for the bar 32 places ahead keeps them fed. Always inlined,
// as every helper that calls it must be: the compiler finds that a small function holding
// only a prefetch changes nothing it can see, and drops the calls to it.
[[gnu::always_inline]] inline void Prefetch(const DAYDATA* oldest, int p, int count)
{
    __builtin_prefetch(oldest - (p + 32 < count ? p + 32 : p));
}

// The same for a loop that reads one field of each bar, or a few lying together: the
// line holding the given byte of the bar 64 places ahead. A bar's first line, which
// Prefetch asks for, holds its close in only 3 bars of 8, and the reads of such a loop
// come quickly enough that 32 bars ahead is too near on a busy memory.
[[gnu::always_inline]] inline void PrefetchAt(const DAYDATA* oldest, int p, int count, size_t byte)
{
    __builtin_prefetch(reinterpret_cast<const char*>(oldest - (p + 64 < count ? p + 64 : p)) + byte);
}

template <int Type>
inline double PriceOf(const DAYDATA& b)
{
    if constexpr (Type == 0) return b.close;
    else if constexpr (Type == 1) return b.open;
    else if constexpr (Type == 2) return b.high;
    else if constexpr (Type == 3) return b.low;
    else if constexpr (Type == 4) return (b.high + b.low + b.close) / 3.0;
    else if constexpr (Type == 5) return b.volume;
    else if constexpr (Type == 6) return static_cast<double>(b.date);
    else if constexpr (Type == 7) return static_cast<double>(b.time);
    else if constexpr (Type == 8) return (b.open + b.high + b.low + b.close) / 4.0;
    else return -1.0;
}

// Where in a bar PriceOf<Type> reads: the field, or the middle one of those it combines.
template <int Type>
constexpr size_t PriceByte()
{
    if constexpr (Type == 0) return offsetof(DAYDATA, close);
    else if constexpr (Type == 1) return offsetof(DAYDATA, open);
    else if constexpr (Type == 2) return offsetof(DAYDATA, high);
    else if constexpr (Type == 5) return offsetof(DAYDATA, volume);
    else if constexpr (Type == 6) return offsetof(DAYDATA, date);
    else if constexpr (Type == 7) return offsetof(DAYDATA, time);
    else return offsetof(DAYDATA, low);  // the low, and the middle of the combined prices
}

inline double Price(const DAYDATA& b, int type)
{
    switch (type) {
    case 0: return PriceOf<0>(b);
    case 1: return PriceOf<1>(b);
    case 2: return PriceOf<2>(b);
    case 3: return PriceOf<3>(b);
    case 4: return PriceOf<4>(b);
    case 5: return PriceOf<5>(b);
    case 6: return PriceOf<6>(b);
    case 7: return PriceOf<7>(b);
    case 8: return PriceOf<8>(b);
    default: return -1.0;
    }
}

// Calls f with a std::integral_constant of the price type, so hot loops read the field
// without a switch per bar.
template <class F>
inline void WithPriceType(int type, F&& f)
{
    switch (type) {
    case 0: f(std::integral_constant<int, 0>{}); break;
    case 1: f(std::integral_constant<int, 1>{}); break;
    case 2: f(std::integral_constant<int, 2>{}); break;
    case 3: f(std::integral_constant<int, 3>{}); break;
    case 4: f(std::integral_constant<int, 4>{}); break;
    case 5: f(std::integral_constant<int, 5>{}); break;
    case 6: f(std::integral_constant<int, 6>{}); break;
    case 7: f(std::integral_constant<int, 7>{}); break;
    case 8: f(std::integral_constant<int, 8>{}); break;
    default: f(std::integral_constant<int, -1>{}); break;
    }
}

// Prices of every bar, oldest first.
inline std::vector<double> Prices(const TZQList* dayData, int type)
{
    Bars bars(dayData);
    std::vector<double> v(static_cast<size_t>(bars.count));
    WithPriceType(type, [&](auto t) {
        for (int p = 0; p < bars.count; ++p) v[static_cast<size_t>(p)] = PriceOf<t.value>(bars[p]);
    });
    return v;
}

// Prices of the bars from position `from` to the newest, oldest first: what an update
// form reads, never the whole series.
inline std::vector<double> PricesFrom(const TZQList* dayData, int type, int from)
{
    Bars bars(dayData);
    if (from < 0) from = 0;
    std::vector<double> v;
    if (from >= bars.count) return v;
    v.resize(static_cast<size_t>(bars.count - from));
    for (int p = from; p < bars.count; ++p) v[static_cast<size_t>(p - from)] = Price(bars[p], type);
    return v;
}

// Sum and weighted sum (the newest weighing n, the oldest 1) of the prices of the newest
// n bars, with independent partial sums so that a tick costs a few cycles per bar.
inline double SumOfNewest(const Bars& bars, int type, int n)
{
    double r = 0.0;
    WithPriceType(type, [&](auto t) {
        const DAYDATA* p = bars.newest;
        double a0 = 0, a1 = 0, a2 = 0, a3 = 0;
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            a0 += PriceOf<decltype(t)::value>(p[i]);
            a1 += PriceOf<decltype(t)::value>(p[i + 1]);
            a2 += PriceOf<decltype(t)::value>(p[i + 2]);
            a3 += PriceOf<decltype(t)::value>(p[i + 3]);
        }
        for (; i < n; ++i) a0 += PriceOf<decltype(t)::value>(p[i]);
        r = (a0 + a1) + (a2 + a3);
    });
    return r;
}

inline double WeightedSumOfNewest(const Bars& bars, int type, int n)
{
    double r = 0.0;
    WithPriceType(type, [&](auto t) {
        const DAYDATA* p = bars.newest;
        double a0 = 0, a1 = 0, a2 = 0, a3 = 0, w = n;
        int i = 0;
        for (; i + 4 <= n; i += 4, w -= 4) {
            a0 += w * PriceOf<decltype(t)::value>(p[i]);
            a1 += (w - 1) * PriceOf<decltype(t)::value>(p[i + 1]);
            a2 += (w - 2) * PriceOf<decltype(t)::value>(p[i + 2]);
            a3 += (w - 3) * PriceOf<decltype(t)::value>(p[i + 3]);
        }
        for (; i < n; ++i, w -= 1) a0 += w * PriceOf<decltype(t)::value>(p[i]);
        r = (a0 + a1) + (a2 + a3);
    });
    return r;
}

template <bool Squares>
inline double Dist(double d) { return Squares ? d * d : std::fabs(d); }

// Spread of the prices of the newest n bars around a given centre, in one pass with no
// copy: the root mean square (squares) or the mean absolute distance; exactly 0 when
// the n prices are all equal.
template <bool Squares>
inline double SpreadOfNewest(const Bars& bars, int type, int n, double centre)
{
    if (n < 1 || bars.count < n) return 0.0;
    double r = 0.0;
    WithPriceType(type, [&](auto t) {
        const DAYDATA* p = bars.newest;
        const double first = PriceOf<decltype(t)::value>(p[0]);
        double hi = first, lo = first, a0 = 0, a1 = 0;
        int i = 0;
        for (; i + 2 <= n; i += 2) {
            const double x = PriceOf<decltype(t)::value>(p[i]), y = PriceOf<decltype(t)::value>(p[i + 1]);
            hi = x > hi ? x : hi;
            lo = x < lo ? x : lo;
            hi = y > hi ? y : hi;
            lo = y < lo ? y : lo;
            a0 += Dist<Squares>(x - centre);
            a1 += Dist<Squares>(y - centre);
        }
        if (i < n) {
            const double x = PriceOf<decltype(t)::value>(p[i]);
            hi = x > hi ? x : hi;
            lo = x < lo ? x : lo;
            a0 += Dist<Squares>(x - centre);
        }
        if (hi == lo) return;
        r = Squares ? std::sqrt((a0 + a1) / n) : (a0 + a1) / n;
    });
    return r;
}

// Series values, oldest first, as a read-only view.
struct Values {
    const double* v = nullptr;
    int count = 0;
    explicit Values(const TZQList* list)
    {
        if (IsSeries(list)) {
            v = list->Doubles();
            count = list->GetCount();
        }
    }
    Values(const double* values, int n) : v(values), count(n) {}
    double operator[](int i) const { return v[i]; }
    double At(int i) const { return i >= 0 && i < count ? v[i] : -1.0; }
};

// The value k places before the last (0 = the last); -1.0 when missing.
[[gnu::always_inline]] inline double Last(const TZQList* list, int back = 0)
{
    const int n = Count(list);
    if (list == nullptr || list->Kind() != TZQList::ikDouble || back < 0 || back >= n) return -1.0;
    return list->DoubleAt(n - 1 - back);
}

// Appends (new bar) or overwrites the last value (same bar); overwriting an empty
// list does nothing.
[[gnu::always_inline]] inline void Put(TZQList* out, double value, bool append)
{
    if (!out) return;
    if (append) out->Add(value);
    else if (out->GetCount() > 0 && out->Kind() == TZQList::ikDouble) out->SetLast(value);
}

// The value of the window before the newest one, when the output holds exactly one value
// per earlier window (as the whole-series form and bar-by-bar updates leave it); false
// when it cannot be trusted to stand for that window.
[[gnu::always_inline]] inline bool PreviousWindowValue(const TZQList* out, int count, int n, bool append, double& prev)
{
    if (!out || out->Kind() != TZQList::ikDouble || count <= n) return false;
    const int outs = out->GetCount();
    const int back = append ? 0 : 1;
    if (outs != count - n + 1 - (append ? 1 : 0) || outs <= back) return false;
    prev = out->DoubleAt(outs - 1 - back);
    return true;
}

// The simple average's update of the newest window: the running sum of the whole-series
// form (the newest price `in` enters, `gone`, the price n bars before it, leaves) when
// the output holds the window before, else the sum of the newest n prices afresh. True
// in the first case, with the value it put in `stepped` (the output, a list of values
// holding the window before, takes it).
[[gnu::always_inline]] inline bool SmaStep(TZQList* out, const Bars& bars, int type, int n, bool append, double in,
                                           double gone, double& stepped)
{
    double prev;
    if (PreviousWindowValue(out, bars.count, n, append, prev)) {
        stepped = prev + (in - gone) / n;
        Put(out, stepped, append);
        return true;
    }
    Put(out, SumOfNewest(bars, type, n) / n, append);
    return false;
}

// Bulk append of count values; null when count < 1 or out is no series list.
inline double* Grow(TZQList* out, int count)
{
    return out && count > 0 ? out->Grow(count) : nullptr;
}

// For loops that write every value: no zeroing pass first.
inline double* Extend(TZQList* out, int count)
{
    return out && count > 0 ? out->Extend(count) : nullptr;
}

inline void AppendAll(TZQList* out, const std::vector<double>& v)
{
    if (double* p = Grow(out, static_cast<int>(v.size())))
        for (size_t i = 0; i < v.size(); ++i) p[i] = v[i];
}

// The values of a list from index `from` on as a series of their own: the list itself
// when the call found it empty (the usual case, no copy), else a copy of the tail, so
// that what a call computes never mixes with what a caller left in a work list.
class Tail {
public:
    Tail(TZQList* list, int from) : list_(list)
    {
        if (list && from > 0) {
            const int n = list->GetCount() - from;
            if (double* p = Grow(&copy_, n))
                for (int i = 0; i < n; ++i) p[i] = list->DoubleAt(from + i);
            list_ = &copy_;
        }
    }
    TZQList* get() { return list_; }

private:
    TZQList copy_;
    TZQList* list_;
};

// a / b, 0 when b is 0: the library's rule for every ratio.
inline double Ratio(double a, double b) { return b == 0.0 ? 0.0 : a / b; }

// One exponential average fed value by value, with the whole-series start and reset:
// the same operations in the same order as EmaLoop, so chained averages can run in
// one pass over the bars.
struct EmaStep {
    double k, e = 0.0;
    int n, fed = 0;
    explicit EmaStep(int period) : k(2.0 / (period + 1)), n(period) {}
    // True when the value fed is emitted (then in e).
    bool Feed(double x)
    {
        if (fed++ == 0) {
            e = x;
            return false;
        }
        e = (x - e) * k + e;
        if (fed < n) return false;
        if (e > -0.0005 && e < 0.0005) e = 0.0;
        return true;
    }
};

// Two exponential averages of one price in one pass over the bars, with the operations
// of EMAFromData, into their lists; pair(a, b) for each bar where both exist, oldest
// first. Only for lists that start empty and are distinct, periods of at least 2 (a
// period of 1 copies) and enough bars: else false, and nothing is done.
template <class Pair>
bool TwoEmaOnePass(TZQList* first, TZQList* second, TZQList* dayData, int p1, int p2, int type,
                   Pair pair)
{
    Bars bars(dayData);
    if (!first || !second || first == second || Count(first) || Count(second) || p1 < 2 || p2 < 2 ||
        bars.count < p1 || bars.count < p2)
        return false;
    double* o1 = first->Extend(bars.count - p1 + 1);
    double* o2 = second->Extend(bars.count - p2 + 1);
    if (!o1 || !o2) return true;
    EmaStep a(p1), b(p2);
    WithPriceType(type, [&](auto t) {
        const DAYDATA* oldest = bars.newest + (bars.count - 1);
        for (int p = 0; p < bars.count; ++p) {
            const double x = PriceOf<decltype(t)::value>(oldest[-p]);
            const bool hasA = a.Feed(x), hasB = b.Feed(x);
            if (hasA) *o1++ = a.e;
            if (hasB) *o2++ = b.e;
            if (hasA && hasB) pair(a.e, b.e);
        }
    });
    return true;
}

// v when keep holds, else 0, by a bit mask: the compiler may turn a selection between two
// doubles into a branch, which a random walk mispredicts half the time.
[[gnu::always_inline]] inline double KeptIf(bool keep, double v)
{
    const uint64_t mask = 0 - static_cast<uint64_t>(keep);
    return std::bit_cast<double>(std::bit_cast<uint64_t>(v) & mask);
}

// Two doubles operated on together, lane by lane: each lane gives exactly what the one
// operation it stands for gives (two divisions for the time of one, two comparisons).
using Pair = double __attribute__((vector_size(16)));

// Running sums of a window's values (shifted by an anchor) and of their squares, and
// the population deviation from them: 0 on a flat window, never negative under the root.
struct Moments {
    double s = 0.0, q = 0.0;
    void Enter(double y)
    {
        s += y;
        q += y * y;
    }
    void Leave(double y)
    {
        s -= y;
        q -= y * y;
    }
    double Deviation(int n, bool flat) const
    {
        if (flat) return 0.0;
        const double mean = s / n;
        const double var = q / n - mean * mean;
        return var > 0.0 ? std::sqrt(var) : 0.0;
    }
};

// A sliding sum that knows when every term in it is zero. No branch: adding sign * 0.0
// leaves the sum as it is.
struct CountedSum {
    double sum = 0.0;
    int nonzero = 0;
    void Add(double x, int sign)
    {
        sum += sign * x;
        nonzero += sign * (x != 0.0);
    }
    double Value() const { return nonzero ? sum : 0.0; }
};

// Length of the run of equal values that ends at the newest value pushed: a window of
// n values is flat (its highest equals its lowest) exactly when the run covers it.
class EqualRun {
public:
    void Push(double x)
    {
        run_ = run_ > 0 && x == last_ ? run_ + 1 : 1;
        last_ = x;
    }
    bool Covers(int n) const { return run_ >= n; }

private:
    int run_ = 0;
    double last_ = 0.0;
};

// What an update form carried over from its last call on one output list, for the forms
// whose arguments do not keep what a constant-time step needs (a window's sums, a
// smoothed value): `before` is the state of the newest window without its newest
// value. It is trusted only when everything the call can see agrees with how the last
// call left things: the same output list, holding as many values as that call left and
// ending in the value it gave; the same source list, as long as then (one longer for a
// new bar); the same period. Anything else, and every kFreshStart steps, means a fresh
// start from the source, so a result never depends on the memory being right and the
// residues of the running sums stay bounded. Kept per thread, a few output lists a form.
template <class State>
struct UpdateMemo {
    static constexpr int kFreshStart = 4096;
    const TZQList* out = nullptr;
    const TZQList* source = nullptr;
    int outCount = -1, sourceCount = -1, n = 0, steps = 0;
    double given = 0.0;
    State before{};

    // The memory for this output list (a free or the oldest slot when there is none).
    // One thread-local object, so one lookup of the thread's storage a call.
    static UpdateMemo& For(const TZQList* out)
    {
        struct Slots {
            UpdateMemo slot[8];
            unsigned next = 0;
        };
        thread_local Slots slots;
        for (UpdateMemo& m : slots.slot)
            if (m.out == out) return m;
        UpdateMemo& m = slots.slot[slots.next++ % 8];
        m = UpdateMemo{};
        m.out = out;
        return m;
    }
    // True when `before` still describes the window of this call.
    bool Continues(const TZQList* list, const TZQList* src, int srcCount, int period, bool newBar) const
    {
        const int outs = Count(list);
        return list == out && src == source && period == n && outs == outCount && outs > 0 &&
               srcCount == sourceCount + (newBar ? 1 : 0) && list->Kind() == TZQList::ikDouble &&
               list->DoubleAt(outs - 1) == given && steps < kFreshStart;
    }
    // After the call has put its value: what the next call checks.
    void Keep(const TZQList* src, int srcCount, int period, const State& s, bool fresh)
    {
        source = src;
        sourceCount = srcCount;
        n = period;
        outCount = Count(out);
        given = outCount > 0 && out->Kind() == TZQList::ikDouble ? out->DoubleAt(outCount - 1) : 0.0;
        if (&s != &before) before = s;  // the caller often kept its state here already
        steps = fresh ? 0 : steps + 1;
    }
    // Keep after a call that continued (Continues held) with the same lists and period,
    // and put `last` as the newest value of the output list (one more on a new bar):
    // what Keep leaves, without reading the output back.
    void KeepContinued(int srcCount, bool newBar, double last)
    {
        sourceCount = srcCount;
        outCount += newBar ? 1 : 0;
        given = last;
        ++steps;
    }
};

// Sliding-window maximum or minimum over indexes that only grow, amortised O(1) per
// value; capacity is the number of values that will be pushed.
class MonoQueue {
public:
    MonoQueue(bool maximum, int capacity)
        : max_(maximum), idx_(static_cast<size_t>(capacity > 0 ? capacity : 1)) {}
    void Push(int index, const double* values)
    {
        const double value = values[index];
        while (tail_ > head_) {
            const double back = values[idx_[tail_ - 1]];
            if (max_ ? back <= value : back >= value) --tail_;
            else break;
        }
        idx_[tail_++] = index;
    }
    void Expire(int oldestKept)
    {
        while (idx_[head_] < oldestKept) ++head_;
    }
    int Front() const { return idx_[head_]; }

private:
    bool max_;
    std::vector<int> idx_;
    size_t head_ = 0, tail_ = 0;
};

// Highest high and lowest low of every window of n bars, oldest window first, in one
// pass over the bars without a branch that depends on the prices: the bars are taken
// in blocks of n; a window starting inside a block is the block's suffix from its
// start plus the next block's prefix up to its end, and both extremes run along as
// the window slides. emit(w, high, low) for the window whose oldest bar is at w.
template <bool High, bool Low, class Emit>
void WindowHighLow(const Bars& bars, int n, Emit emit)
{
    if (n < 1 || bars.count < n) return;
    std::vector<double> suffixHigh(High ? n : 0), suffixLow(Low ? n : 0);
    const DAYDATA* oldest = bars.newest + (bars.count - 1);  // position p at oldest[-p]
    for (int start = 0; start + n - 1 < bars.count; start += n) {
        double h = oldest[-(start + n - 1)].high, l = oldest[-(start + n - 1)].low;
        for (int t = n - 1; t >= 0; --t) {
            const DAYDATA& b = oldest[-(start + t)];
            if constexpr (High) suffixHigh[t] = h = b.high > h ? b.high : h;
            if constexpr (Low) suffixLow[t] = l = b.low < l ? b.low : l;
        }
        emit(start, High ? suffixHigh[0] : 0.0, Low ? suffixLow[0] : 0.0);
        double ph = -HUGE_VAL, pl = HUGE_VAL;  // the next block's prefix
        const int last = std::min(n - 1, bars.count - n - start);
        for (int t = 1; t <= last; ++t) {
            // The first read of these bars.
            PrefetchAt(oldest, start + n + t - 1, bars.count, offsetof(DAYDATA, low));
            const DAYDATA& b = oldest[-(start + n + t - 1)];
            double wh = 0.0, wl = 0.0;
            if constexpr (High) {
                ph = b.high > ph ? b.high : ph;
                wh = suffixHigh[t] > ph ? suffixHigh[t] : ph;
            }
            if constexpr (Low) {
                pl = b.low < pl ? b.low : pl;
                wl = suffixLow[t] < pl ? suffixLow[t] : pl;
            }
            emit(start + t, wh, wl);
        }
    }
}

// Window max and min of a plain array, one value per window of n ending at i >= n-1.
void WindowExtremes(const double* v, int count, int n, std::vector<double>* hi,
                    std::vector<double>* lo);

// Reads a window of n values ending at 'end' (inclusive) and gives its extremes.
inline void ScanExtremes(const double* v, int begin, int end, double& hi, double& lo)
{
    hi = v[begin];
    lo = v[begin];
    for (int i = begin + 1; i <= end; ++i) {
        if (v[i] > hi) hi = v[i];
        if (v[i] < lo) lo = v[i];
    }
}

// Simple average of every window of n values of v, oldest first, kept on values shifted
// by the first one so that a flat window gives its value exactly.
void SlidingMean(const double* v, int count, int n, double* out);
// Population deviation of every window of n values around its mean; exactly 0 on a
// flat window, never negative under the root.
void SlidingDeviation(const double* v, int count, int n, double* out);
// Exponential average over v with reset band, emitted from index n-1 (n >= 2).
int ExponentialInto(const double* v, int count, int n, double* out);

// Newest-window helpers of the update forms (O(period)).
double MeanOfLast(const double* v, int count, int n);
double WeightedOfLast(const double* v, int count, int n);

// The averages by MA type used across the families.
void AverageFromList(TZQList* out, TZQList* series, int n, int maType);  // 0 S, 2 W, else E
void AverageUpdateList(TZQList* out, TZQList* series, int n, int maType, int flag);
void AverageFromData(TZQList* out, TZQList* dayData, int type, int n, int maType);  // 0 S, 2 W, else E
// MA-type mapping of the update forms that leave other types alone: 0 S, 1 E, 2 W.
void AverageUpdateData3(TZQList* out, TZQList* dayData, int type, int n, int maType, int flag);

// The exponential average of the price, of that average and of the second one, each
// updated with the flag (the triple average and TRIX).
void TripleEmaUpdate(TZQList* e1, TZQList* e2, TZQList* e3, TZQList* dayData, int priceType, int n,
                     int flag);

// True range of the bar at a position against the close before it, and its n-bar mean
// ending there (0 for n <= 0 or a position before n - 1).
double TrueRange(TZQList* dayData, int position);
double AverageTrueRange(TZQList* dayData, int n, int position);

}  // namespace BrevanMath::detail
