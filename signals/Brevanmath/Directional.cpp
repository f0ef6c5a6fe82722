// Directional movement, ADX, ADXR, vertical horizontal filter, true range averages,
// Chaikin volatility and the moving-average-relative range.
#include "signals/Brevanmath/Common.h"

#include <iterator>

namespace BrevanMath {

using namespace detail;

namespace {

struct Move {
    double plus, minus, tr;
};

// Comparison results of two Pairs: all bits set in a lane where it holds.
using Mask = long long __attribute__((vector_size(16)));

// A move counts when it beats the other one: an ordinary bar has one move and keeps it,
// an outside bar keeps only the larger of its two, neither when they are equal. On a
// random walk which way a bar moved is unpredictable, so nothing here may branch on the
// prices: each selection is a bit mask. IfAbove gives v when it is above `other`, else 0,
// lane by lane; the rise and the fall go through it together, in the floating-point
// registers, so the movement is ready a few cycles sooner for the divisions after it.
[[gnu::always_inline]] inline Pair IfAbove(Pair v, Pair other)
{
    return reinterpret_cast<Pair>(reinterpret_cast<Mask>(v) & (v > other));
}

[[gnu::always_inline]] inline Move DirectionalMove(const DAYDATA& b, const DAYDATA& prev)
{
    const double h = b.high, l = b.low;
    // Each lane pairs a field of this bar with one of the bar before: the newest bar's
    // fields were often just written one by one, and are read one by one.
    const Pair riseFall = IfAbove(Pair{h, prev.low} - Pair{prev.high, l}, Pair{0.0, 0.0});
    const Pair plusMinus = IfAbove(riseFall, __builtin_shufflevector(riseFall, riseFall, 1, 0));
    double tr = std::fabs(h - l);
    const double toHigh = std::fabs(prev.close - h), toLow = std::fabs(prev.close - l);
    tr = toHigh > tr ? toHigh : tr;
    tr = toLow > tr ? toLow : tr;
    return {plusMinus[0], plusMinus[1], tr};
}

double DI(double dm, double tr) { return tr == 0.0 ? 0.0 : dm / tr * 100.0; }

// DI of +DM and -DM against one true range, as DI gives them.
[[gnu::always_inline]] inline Pair DIPair(double plus, double minus, double tr)
{
    if (tr == 0.0) return Pair{0.0, 0.0};
    const Pair hundred = {100.0, 100.0};
    return Pair{plus, minus} / Pair{tr, tr} * hundred;
}

double DX(double plus, double minus)
{
    if (plus == 0.0 || minus == 0.0) return 0.0;
    return std::fabs(plus - minus) / (plus + minus) * 100.0;
}

// Newest value of the Welles recursion over the values from index `from` on, started at
// v[from]. Written as w * a + x * b with a = (n-1)/n, b = 1/n, the tail splits into four
// runs summed independently and joined with the powers of a, so the steps do not wait
// on one another.
double WellesTail(const double* v, int from, int count, int n)
{
    const double a = (n - 1) / static_cast<double>(n), b = 1.0 / n;
    const int len = count - 1 - from;
    const int q = len / 4;
    const double* p = v + from + 1;
    double h0 = 0, h1 = 0, h2 = 0, h3 = 0, aq = 1.0;
    for (int i = 0; i < q; ++i) {
        h0 = h0 * a + p[i] * b;
        h1 = h1 * a + p[q + i] * b;
        h2 = h2 * a + p[2 * q + i] * b;
        h3 = h3 * a + p[3 * q + i] * b;
        aq *= a;
    }
    double last = aq;  // the last run also takes the values left over
    for (int i = 4 * q; i < len; ++i) {
        h3 = h3 * a + p[i] * b;
        last *= a;
    }
    double w = v[from];
    w = w * aq + h0;
    w = w * aq + h1;
    w = w * aq + h2;
    return w * last + h3;
}

// Newest values of the Welles recursion over three series, aligned at their newest ends.
// Older values weigh ((n-1)/n)^k, so a bounded tail of the series reaches the full value
// within 1e-12 of it: the update costs O(period), not O(bars).
void WellesNewest3(const TZQList* a, const TZQList* b, const TZQList* c, int n, double& ra,
                   double& rb, double& rc, int drop = 0)
{
    Values va(a), vb(b), vc(c);
    va.count -= drop;
    vb.count -= drop;
    vc.count -= drop;
    const int count = va.count < vb.count ? (va.count < vc.count ? va.count : vc.count)
                                          : (vb.count < vc.count ? vb.count : vc.count);
    const int tail = 28 * n + 32;
    const int from = count > tail ? count - tail : 0;
    const int oa = va.count - count, ob = vb.count - count, oc = vc.count - count;
    ra = WellesTail(va.v + oa, from, count, n);
    rb = WellesTail(vb.v + ob, from, count, n);
    rc = WellesTail(vc.v + oc, from, count, n);
}

void DmiWork(TZQList* plusDM, TZQList* minusDM, TZQList* tr, const Bars& bars)
{
    if (bars.count < 2) return;
    double* p = Grow(plusDM, bars.count - 1);
    double* m = Grow(minusDM, bars.count - 1);
    double* t = Grow(tr, bars.count - 1);
    if (!p || !m || !t) return;
    for (int i = 1; i < bars.count; ++i) {
        const Move mv = DirectionalMove(bars[i], bars[i - 1]);
        p[i - 1] = mv.plus;
        m[i - 1] = mv.minus;
        t[i - 1] = mv.tr;
    }
}

void DiLists(TZQList* plusDI, TZQList* minusDI, TZQList* sTR, TZQList* sPlus, TZQList* sMinus)
{
    const int c = Count(sTR);
    if (c == 0 || Count(sPlus) != c || Count(sMinus) != c) return;
    double* p = Grow(plusDI, c);
    double* m = Grow(minusDI, c);
    if (!p || !m) return;
    for (int i = 0; i < c; ++i) {
        p[i] = DI(sPlus->DoubleAt(i), sTR->DoubleAt(i));
        m[i] = DI(sMinus->DoubleAt(i), sTR->DoubleAt(i));
    }
}

// The newest bar's movement into the work lists: appended on flag 1, else overwritten.
[[gnu::always_inline]] inline bool DmiUpdateWork(TZQList* plusDM, TZQList* minusDM, TZQList* tr, const Bars& bars, int flag)
{
    if (bars.count < 2) return false;
    const Move mv = DirectionalMove(bars[bars.count - 1], bars[bars.count - 2]);
    Put(plusDM, mv.plus, flag == 1);
    Put(minusDM, mv.minus, flag == 1);
    Put(tr, mv.tr, flag == 1);
    return true;
}

// Directional movement, its Welles smoothing, the DI lines and, when dx is given, DX and
// its smoothing (ADX) in one pass over the bars, with the operations of DmiWork,
// WellesMA, DiLists and ADXFromData; the smoothed lists are optional. Taken only when
// every list given starts empty and they are distinct (as the whole-series forms
// expect them); false leaves the work to the composed form.
bool DirectionalOnePass(TZQList* plusDI, TZQList* minusDI, TZQList* plusDM, TZQList* minusDM,
                        TZQList* tr, const Bars& bars, int n, TZQList* sTR, TZQList* sPlus,
                        TZQList* sMinus, TZQList* dx, TZQList* adx)
{
    TZQList* lists[] = {plusDI, minusDI, plusDM, minusDM, tr, sTR, sPlus, sMinus, dx, adx};
    for (size_t a = 0; a < std::size(lists); ++a) {
        if (Count(lists[a]) != 0) return false;
        for (size_t b = a + 1; b < std::size(lists); ++b)
            if (lists[a] && lists[a] == lists[b]) return false;
    }
    if (!plusDI || !minusDI || !plusDM || !minusDM || !tr || (dx && !adx) || (!dx && adx))
        return false;
    const int moves = bars.count - 1;
    if (n < 1 || moves < 1) return true;
    const int first = n > 1 ? n - 1 : 1;
    const int smoothed = moves >= n && moves > first ? moves - first : 0;
    const int adxCount = dx && smoothed >= n && smoothed > first ? smoothed - first : 0;
    double* p = Extend(plusDM, moves);
    double* m = Extend(minusDM, moves);
    double* t = Extend(tr, moves);
    double* st = smoothed && sTR ? Extend(sTR, smoothed) : nullptr;
    double* sp = smoothed && sPlus ? Extend(sPlus, smoothed) : nullptr;
    double* sm = smoothed && sMinus ? Extend(sMinus, smoothed) : nullptr;
    double* pd = smoothed ? Extend(plusDI, smoothed) : nullptr;
    double* md = smoothed ? Extend(minusDI, smoothed) : nullptr;
    double* ox = smoothed && dx ? Extend(dx, smoothed) : nullptr;
    double* oa = adxCount ? Extend(adx, adxCount) : nullptr;
    // The loop is bound by its divisions: the smoothing of the true range and +DM and
    // the two DI lines divide in pairs (each lane gives exactly the value of the one
    // division it stands for).
    const Pair keep = {n - 1.0, n - 1.0}, per = {static_cast<double>(n), static_cast<double>(n)};
    Pair wtp = {0.0, 0.0};  // smoothed true range and +DM
    double wm = 0.0, wa = 0.0;
    const DAYDATA* oldest = bars.newest + (bars.count - 1);
    for (int k = 0; k < moves; ++k) {
        Prefetch(oldest, k, bars.count);
        const Move mv = DirectionalMove(bars[k + 1], bars[k]);
        p[k] = mv.plus;
        m[k] = mv.minus;
        t[k] = mv.tr;
        if (k == 0) {
            wtp = Pair{mv.tr, mv.plus};
            wm = mv.minus;
        } else {
            wtp = (keep * wtp + Pair{mv.tr, mv.plus}) / per;
            wm = ((n - 1) * wm + mv.minus) / n;
        }
        if (!smoothed || k < first) continue;
        const double wt = wtp[0], wp = wtp[1];
        const int j = k - first;
        if (st) st[j] = wt;
        if (sp) sp[j] = wp;
        if (sm) sm[j] = wm;
        const Pair di = DIPair(wp, wm, wt);
        const double plus = di[0], minus = di[1];
        pd[j] = plus;
        md[j] = minus;
        if (!ox) continue;
        const double x = DX(plus, minus);
        ox[j] = x;
        wa = j == 0 ? x : ((n - 1) * wa + x) / n;
        if (oa && j >= first) oa[j - first] = wa;
    }
    return true;
}

double TrueRangeAt(const Bars& bars, int k)
{
    const DAYDATA& b = bars[k];
    if (k == 0 || bars.count == 1) return std::fabs(b.high - b.low);
    const double c = bars[k - 1].close;
    if (b.high < c) return std::fabs(c - b.low);
    if (b.low > c) return std::fabs(b.high - c);
    return std::fabs(b.high - b.low);
}

double AverageTrueRangeAt(const Bars& bars, int n, int k)
{
    if (n <= 0 || k < n - 1) return 0.0;
    double s = 0.0;
    for (int j = k - n + 1; j <= k; ++j) s += TrueRangeAt(bars, j);
    return s / n;
}

double Clamped(double hi, double lo, double& outLo)
{
    outLo = lo < 99999999.0 ? lo : 99999999.0;
    return hi > -999999999.0 ? hi : -999999999.0;
}

}  // namespace

namespace detail {

double TrueRange(TZQList* dayData, int position)
{
    Bars bars(dayData);
    return bars.Has(position) ? TrueRangeAt(bars, position) : 0.0;
}

double AverageTrueRange(TZQList* dayData, int n, int position)
{
    Bars bars(dayData);
    if (position >= bars.count) return 0.0;
    return AverageTrueRangeAt(bars, n, position);
}

}  // namespace detail

void DMIFromData(TZQList* plusDI, TZQList* minusDI, TZQList* plusDM, TZQList* minusDM,
                 TZQList* tr, TZQList* dayData, int n)
{
    if (DirectionalOnePass(plusDI, minusDI, plusDM, minusDM, tr, Bars(dayData), n, nullptr, nullptr,
                           nullptr, nullptr, nullptr))
        return;
    TZQList sTR, sPlus, sMinus;
    DMIFromData(plusDI, minusDI, plusDM, minusDM, tr, dayData, n, &sTR, &sPlus, &sMinus);
}

void DMIFromData(TZQList* plusDI, TZQList* minusDI, TZQList* plusDM, TZQList* minusDM,
                 TZQList* tr, TZQList* dayData, int n, TZQList* smoothedTR,
                 TZQList* smoothedPlusDM, TZQList* smoothedMinusDM)
{
    Bars bars(dayData);
    if (n < 1 || !plusDM || !minusDM || !tr) return;
    if (smoothedTR && smoothedPlusDM && smoothedMinusDM &&
        DirectionalOnePass(plusDI, minusDI, plusDM, minusDM, tr, bars, n, smoothedTR, smoothedPlusDM,
                           smoothedMinusDM, nullptr, nullptr))
        return;
    DmiWork(plusDM, minusDM, tr, bars);
    WellesMA(smoothedTR, tr, n);
    WellesMA(smoothedPlusDM, plusDM, n);
    WellesMA(smoothedMinusDM, minusDM, n);
    DiLists(plusDI, minusDI, smoothedTR, smoothedPlusDM, smoothedMinusDM);
}

namespace {
// The three smoothed values (true range, +DM, -DM) at one index.
struct Smoothed3 {
    double t = 0.0, p = 0.0, m = 0.0;
    // The true range and +DM lanes divide as a pair: two divisions for three values.
    Smoothed3 Step(int n, double tr, double plus, double minus) const
    {
        const Pair keep = {n - 1.0, n - 1.0}, per = {static_cast<double>(n), static_cast<double>(n)};
        const Pair tp = (keep * Pair{t, p} + Pair{tr, plus}) / per;
        return {tp[0], tp[1], ((n - 1) * m + minus) / n};
    }
};
}  // namespace

namespace {
// The lists of one DMI or ADX update (dx and adx null for DMI's).
struct DmiLists {
    TZQList *plusDI, *minusDI, *plusDM, *minusDM, *tr, *dx, *adx;
    // The same lists, but for +DI and +DM, which the memory checks itself (its output
    // and source lists).
    bool SameOthers(const DmiLists& o) const
    {
        return minusDI == o.minusDI && minusDM == o.minusDM && tr == o.tr && dx == o.dx && adx == o.adx;
    }
    // Every list given, and none twice: then each value put goes into a list of its own.
    bool Distinct() const
    {
        const TZQList* all[] = {plusDI, minusDI, plusDM, minusDM, tr, dx, adx};
        const size_t count = dx || adx ? 7 : 5;
        for (size_t a = 0; a < count; ++a) {
            if (!all[a]) return false;
            for (size_t b = a + 1; b < count; ++b)
                if (all[a] == all[b]) return false;
        }
        return true;
    }
};
}  // namespace

// What a DMI or ADX update leaves: the smoothed values before the newest bar and at it,
// with the newest bar's movement they were computed from, and the lists of the call.
struct DmiState {
    Smoothed3 before, newest;
    double tr = 0.0, plus = 0.0, minus = 0.0;
    DmiLists lists{};
    bool distinct = false;  // lists.Distinct()
};

// The smoothing has no window: each value continues from the one before. The one before
// the newest comes from the memory of the last call when it still holds (on a new bar,
// the newest value it computed, when the movement it was computed from is still the
// one in the lists), else from a bounded tail of the series, as the whole-series value
// within 1e-12 of it. The general form, for any lists: every value is put and read
// back through the list's own checks.
[[gnu::noinline]] static void DmiUpdateStep(TZQList* plusDI, TZQList* minusDI, TZQList* plusDM,
                                           TZQList* minusDM, TZQList* tr, TZQList* dx, TZQList* adx,
                                           TZQList* dayData, int n, int flag)
{
    Bars bars(dayData);
    if (n < 1 || !DmiUpdateWork(plusDM, minusDM, tr, bars, flag)) return;
    if (Count(plusDM) < n || Count(minusDM) < n) return;
    if (Count(plusDM) <= (n > 1 ? n - 1 : 1)) return;  // the smoothing emits nothing yet
    const int k = Count(plusDM);
    const bool newBar = flag == 1;
    auto& memo = UpdateMemo<DmiState>::For(plusDI);
    DmiState state;
    const bool same = Count(tr) == k && Count(minusDM) == k;
    const bool fresh = !same || !memo.Continues(plusDI, plusDM, k, n, newBar);
    if (!fresh && !newBar) {
        state.before = memo.before.before;
    } else if (!fresh) {
        // A new bar: the value that was newest now comes before it.
        const DmiState& m = memo.before;
        const double t = tr->DoubleAt(k - 2), p = plusDM->DoubleAt(k - 2), mi = minusDM->DoubleAt(k - 2);
        state.before = t == m.tr && p == m.plus && mi == m.minus ? m.newest : m.before.Step(n, t, p, mi);
    } else {
        WellesNewest3(tr, plusDM, minusDM, n, state.before.t, state.before.p, state.before.m, 1);
    }
    state.tr = Last(tr);
    state.plus = Last(plusDM);
    state.minus = Last(minusDM);
    state.newest = state.before.Step(n, state.tr, state.plus, state.minus);
    const Pair di = DIPair(state.newest.p, state.newest.m, state.newest.t);
    Put(plusDI, di[0], newBar);
    Put(minusDI, di[1], newBar);
    state.lists = {plusDI, minusDI, plusDM, minusDM, tr, dx, adx};
    state.distinct = state.lists.Distinct();
    memo.Keep(plusDM, k, n, state, fresh);
}

namespace {
[[gnu::always_inline]] inline bool Doubles(const TZQList* list) { return list->Kind() == TZQList::ikDouble; }

// The steady state of DMI's update (and of ADX's, with dx and adx): the memory
// continues, the lists are the distinct lists of the last call, each a list of
// doubles that holds its values so far, and ADX's average has a value to go on from.
// Then the tick gives what DmiUpdateStep and the ADX stage after it give, to the bit,
// with each value put straight into its list and each stage going on from the values
// of the one before instead of reading them back. False, before anything is put,
// leaves the tick to the general form.
//
// The tick is bound by its chain of divisions (the smoothing, DI, DX, the average),
// and the processor retires work in order: what comes after the first division waits
// for the chain. So every check and all the bookkeeping come first (the lists take
// their new places before the values for them are known), and after the divisions
// start only the stores of their results are left; the next tick can then begin
// while this one's chain runs out.
template <bool WithAdx>
[[gnu::always_inline]] inline bool SteadyUpdate(const DmiLists& l, TZQList* dayData, int n, int flag)
{
    Bars bars(dayData);
    if ((flag != 0 && flag != 1) || bars.count < 2) return false;
    const bool newBar = flag == 1;
    const int have = Count(l.plusDM);  // before this tick's movement is put
    const int k = have + newBar;
    // The period and the count the memory holds passed the general form's checks (a
    // period of at least 1, enough values to smooth), and a call that continues has
    // the same period and as many values or one more: no need to check them again.
    auto& memo = UpdateMemo<DmiState>::For(l.plusDI);
    DmiState& s = memo.before;
    if (!s.distinct || !s.lists.SameOthers(l) || !memo.Continues(l.plusDI, l.plusDM, k, n, newBar))
        return false;
    if (!Doubles(l.plusDM) || !Doubles(l.minusDM) || !Doubles(l.tr) || !Doubles(l.minusDI) ||
        l.minusDM->GetCount() != have || l.tr->GetCount() != have ||
        l.minusDI->GetCount() != l.plusDI->GetCount())
        return false;
    if constexpr (WithAdx) {
        // DX a series of at least n values after the put; the average's value before.
        if (!Doubles(l.dx) || !Doubles(l.adx) || l.dx->GetCount() < n || l.adx->GetCount() < 2) return false;
    }

    const double prevAdx = WithAdx ? l.adx->DoubleAt(l.adx->GetCount() - (newBar ? 1 : 2)) : 0.0;
    if (newBar) {
        // The value that was newest now comes before it, when its movement still stands.
        const double t = l.tr->DoubleAt(have - 1), p = l.plusDM->DoubleAt(have - 1),
                     mi = l.minusDM->DoubleAt(have - 1);
        if (t != s.tr || p != s.plus || mi != s.minus) s.newest = s.before.Step(n, t, p, mi);
        s.before = s.newest;
        // The places of the values to come: any growth of a list (a call) is over
        // before the first of them is computed.
        l.plusDM->Add(0.0);
        l.minusDM->Add(0.0);
        l.tr->Add(0.0);
        l.plusDI->Add(0.0);
        l.minusDI->Add(0.0);
        if constexpr (WithAdx) {
            l.dx->Add(0.0);
            l.adx->Add(0.0);
        }
    }
    const Move mv = DirectionalMove(bars[bars.count - 1], bars[bars.count - 2]);
    l.plusDM->SetLast(mv.plus);
    l.minusDM->SetLast(mv.minus);
    l.tr->SetLast(mv.tr);
    s.tr = mv.tr;
    s.plus = mv.plus;
    s.minus = mv.minus;

    s.newest = s.before.Step(n, mv.tr, mv.plus, mv.minus);
    const Pair di = DIPair(s.newest.p, s.newest.m, s.newest.t);
    l.plusDI->SetLast(di[0]);
    l.minusDI->SetLast(di[1]);
    memo.KeepContinued(k, newBar, di[0]);
    if constexpr (WithAdx) {
        const double x = DX(di[0], di[1]);
        l.dx->SetLast(x);
        l.adx->SetLast(((n - 1) * prevAdx + x) / n);
    }
    return true;
}
}  // namespace

[[gnu::flatten]] void DMIUpdate(TZQList* plusDI, TZQList* minusDI, TZQList* plusDM, TZQList* minusDM,
               TZQList* tr, TZQList* dayData, int n, int flag)
{
    if (SteadyUpdate<false>({plusDI, minusDI, plusDM, minusDM, tr, nullptr, nullptr}, dayData, n, flag))
        return;
    DmiUpdateStep(plusDI, minusDI, plusDM, minusDM, tr, nullptr, nullptr, dayData, n, flag);
}

void DMIUpdate(TZQList* plusDI, TZQList* minusDI, TZQList* plusDM, TZQList* minusDM,
               TZQList* tr, TZQList* dayData, int n, int flag, TZQList* smoothedTR,
               TZQList* smoothedPlusDM, TZQList* smoothedMinusDM)
{
    Bars bars(dayData);
    if (n < 1 || !DmiUpdateWork(plusDM, minusDM, tr, bars, flag)) return;
    if (Count(plusDM) < n || Count(minusDM) < n) return;
    WellesMAUpdate(smoothedTR, tr, n, flag);
    WellesMAUpdate(smoothedPlusDM, plusDM, n, flag);
    WellesMAUpdate(smoothedMinusDM, minusDM, n, flag);
    if (Count(smoothedTR) == 0 || Count(smoothedPlusDM) == 0 || Count(smoothedMinusDM) == 0) return;
    Put(plusDI, DI(Last(smoothedPlusDM), Last(smoothedTR)), flag == 1);
    Put(minusDI, DI(Last(smoothedMinusDM), Last(smoothedTR)), flag == 1);
}

void ADXFromData(TZQList* adx, TZQList* dx, TZQList* plusDI, TZQList* minusDI, TZQList* plusDM,
                 TZQList* minusDM, TZQList* tr, TZQList* dayData, int n)
{
    if (n < 1 || !dx || !plusDI || !minusDI) return;
    if (adx && DirectionalOnePass(plusDI, minusDI, plusDM, minusDM, tr, Bars(dayData), n, nullptr,
                                  nullptr, nullptr, dx, adx))
        return;
    DMIFromData(plusDI, minusDI, plusDM, minusDM, tr, dayData, n);
    const int c = Count(plusDI) < Count(minusDI) ? Count(plusDI) : Count(minusDI);
    const int d0 = Count(dx);
    double* o = Grow(dx, c);
    if (!o) return;
    for (int i = 0; i < c; ++i) o[i] = DX(plusDI->DoubleAt(i), minusDI->DoubleAt(i));
    TZQList view;
    if (double* t = Grow(&view, c))
        for (int i = 0; i < c; ++i) t[i] = dx->DoubleAt(d0 + i);
    WellesMA(adx, &view, n);
}

namespace {
// ADX's update in the general form: DMI's, then DX of the DI lines as they read and the
// average's own update.
[[gnu::noinline]] void AdxUpdateStep(TZQList* adx, TZQList* dx, TZQList* plusDI, TZQList* minusDI,
                                     TZQList* plusDM, TZQList* minusDM, TZQList* tr, TZQList* dayData,
                                     int n, int flag)
{
    DmiUpdateStep(plusDI, minusDI, plusDM, minusDM, tr, dx, adx, dayData, n, flag);
    if (Count(plusDI) == 0 || Count(minusDI) == 0) return;
    Put(dx, DX(Last(plusDI), Last(minusDI)), flag != 0);
    WellesMAUpdate(adx, dx, n, flag);
}
}  // namespace

[[gnu::flatten]] void ADXUpdate(TZQList* adx, TZQList* dx, TZQList* plusDI, TZQList* minusDI, TZQList* plusDM,
               TZQList* minusDM, TZQList* tr, TZQList* dayData, int n, int flag)
{
    if (SteadyUpdate<true>({plusDI, minusDI, plusDM, minusDM, tr, dx, adx}, dayData, n, flag)) return;
    AdxUpdateStep(adx, dx, plusDI, minusDI, plusDM, minusDM, tr, dayData, n, flag);
}

void ADXRFromData(TZQList* out, TZQList* adx, int n)
{
    Values a(adx);
    if (n < 1 || a.count < n) return;
    double* o = Grow(out, a.count - n + 1);
    if (!o) return;
    for (int i = n - 1; i < a.count; ++i) o[i - n + 1] = (a[i - n + 1] + a[i]) * 0.5;
}

void ADXRUpdate(TZQList* out, TZQList* adx, int n, int flag)
{
    Values a(adx);
    if (n < 1 || a.count < n) return;
    Put(out, (a[a.count - n] + a[a.count - 1]) * 0.5, flag != 0);
}

void VHFFromData(TZQList* out, TZQList* dayData, int priceType, int n)
{
    const auto x = Prices(dayData, priceType);
    const int count = static_cast<int>(x.size());
    if (n < 1 || count <= n) return;
    double* o = Grow(out, count - n);
    if (!o) return;
    MonoQueue hi(true, count), lo(false, count);
    double sum = 0.0;
    int moves = 0;  // non-zero changes in the window: none means an exact 0 sum
    for (int i = 0; i < count; ++i) {
        hi.Push(i, x.data());
        lo.Push(i, x.data());
        if (i >= 1) {
            const double c = std::fabs(x[static_cast<size_t>(i)] - x[static_cast<size_t>(i - 1)]);
            sum += c;
            if (c != 0.0) ++moves;
        }
        if (i - n >= 1) {
            const double c = std::fabs(x[static_cast<size_t>(i - n)] - x[static_cast<size_t>(i - n - 1)]);
            sum -= c;
            if (c != 0.0) --moves;
        }
        if (i < n) continue;
        hi.Expire(i - n + 1);
        lo.Expire(i - n + 1);
        const double range = std::fabs(x[static_cast<size_t>(hi.Front())] - x[static_cast<size_t>(lo.Front())]);
        o[i - n] = moves == 0 ? 0.0 : range / sum;
    }
}

// Needs the bar before the window for its first change.
void VHFUpdate(TZQList* out, TZQList* dayData, int priceType, int n, int flag)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n + 1) return;
    double hi = Price(bars[bars.count - n], priceType), lo = hi, sum = 0.0;
    for (int p = bars.count - n; p < bars.count; ++p) {
        const double x = Price(bars[p], priceType);
        if (x > hi) hi = x;
        if (x < lo) lo = x;
        sum += std::fabs(x - Price(bars[p - 1], priceType));
    }
    Put(out, sum == 0.0 ? 0.0 : std::fabs(hi - lo) / sum, flag == 1);
}

void ATRFromData(TZQList* out, TZQList* dayData, int n, bool plain)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n) return;
    double* o = Grow(out, bars.count - n + 1);
    if (!o) return;
    std::vector<double> tr(static_cast<size_t>(bars.count));
    for (int k = 0; k < bars.count; ++k) tr[static_cast<size_t>(k)] = TrueRangeAt(bars, k);
    double s = 0.0;
    int nonzero = 0;
    for (int k = 0; k < n; ++k) {
        s += tr[static_cast<size_t>(k)];
        if (tr[static_cast<size_t>(k)] != 0.0) ++nonzero;
    }
    double a = s / n;
    o[0] = a;
    for (int k = n; k < bars.count; ++k) {
        const double in = tr[static_cast<size_t>(k)], gone = tr[static_cast<size_t>(k - n)];
        if (plain) {
            s += in - gone;
            nonzero += (in != 0.0) - (gone != 0.0);
            a = nonzero ? s / n : 0.0;
        } else {
            a = ((n - 1) * a + in) / n;
        }
        o[k - n + 1] = a;
    }
}

namespace {
// The true ranges of a window: their sum, which knows when none of them is 0.
using RangeSum = CountedSum;

// The plain average continues from the memory of the last call (the sum of the window
// without its newest bar), else sums the window afresh.
double PlainAtrUpdate(TZQList* out, const Bars& bars, TZQList* dayData, int n, bool newBar)
{
    auto& memo = UpdateMemo<RangeSum>::For(out);
    const int newest = bars.count - 1;
    RangeSum before;
    const bool fresh = !memo.Continues(out, dayData, bars.count, n, newBar);
    if (!fresh) {
        before = memo.before;
        if (newBar) {
            before.Add(TrueRangeAt(bars, newest - 1), 1);
            before.Add(TrueRangeAt(bars, newest - n), -1);
        }
    } else {
        for (int j = newest - n + 1; j < newest; ++j) before.Add(TrueRangeAt(bars, j), 1);
    }
    RangeSum w = before;
    w.Add(TrueRangeAt(bars, newest), 1);
    const double v = w.Value() / n;
    Put(out, v, newBar);
    memo.Keep(dayData, bars.count, n, before, fresh);
    return v;
}
}  // namespace

void ATRUpdateData(TZQList* out, TZQList* dayData, int n, int flag, bool plain)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n || !out) return;
    if (plain) {
        PlainAtrUpdate(out, bars, dayData, n, flag != 0);
        return;
    }
    const int back = flag != 0 ? 0 : 1;
    const double prev = out->GetCount() > back ? Last(out, back) : 0.0;
    Put(out, ((n - 1) * prev + TrueRangeAt(bars, bars.count - 1)) / n, flag != 0);
}

namespace {
double ChaikinChange(double now, double earlier) { return earlier <= 0.0 ? 0.0 : (now - earlier) / earlier * 100.0; }

void ChaikinEma(TZQList* emaWork, const Bars& bars, int n)
{
    TZQList ranges;
    if (double* r = Grow(&ranges, bars.count))
        for (int p = 0; p < bars.count; ++p) r[p] = bars[p].high - bars[p].low;
    EMAFromList(emaWork, &ranges, bars.count, n);
}
}  // namespace

void ChaikinVolFromData(TZQList* out, TZQList* dayData, TZQList* emaWork, int n, int d)
{
    Bars bars(dayData);
    if (n < 1 || d < 1 || bars.count < n || bars.count < d || !emaWork) return;
    const int e0 = Count(emaWork);
    ChaikinEma(emaWork, bars, n);
    const int c = Count(emaWork) - e0;
    if (c <= d) return;
    const double* e = emaWork->Doubles() + e0;
    double* o = Grow(out, c - d);
    if (!o) return;
    for (int j = 0; j + d < c; ++j) o[j] = ChaikinChange(e[j + d], e[j]);
}

// The averaged ranges are the whole-series average of every bar's range. When the work
// list already holds it up to the bar before (new bar) or up to this bar (same bar
// again), one recursion step keeps it so; otherwise it is rebuilt.
void ChaikinVolUpdateData(TZQList* out, TZQList* dayData, TZQList* emaWork, int n, int d,
                          int flag)
{
    Bars bars(dayData);
    if (n < 1 || d < 1 || bars.count < n || bars.count < d || !emaWork) return;
    const int want = bars.count - n + 1;
    const int have = emaWork->GetCount();
    const double range = bars[bars.count - 1].high - bars[bars.count - 1].low;
    const bool step = (flag != 0 && have == want - 1 && have >= 1) || (flag == 0 && have == want && have >= 2);
    if (step) {
        double e = range;  // a period of 1 copies the ranges
        if (n > 1) {
            const double k = 2.0 / (n + 1);
            const double prev = Last(emaWork, flag != 0 ? 0 : 1);
            e = (range - prev) * k + prev;
            if (e > -0.0005 && e < 0.0005) e = 0.0;
        }
        Put(emaWork, e, flag != 0);
    } else {
        emaWork->Clear();
        ChaikinEma(emaWork, bars, n);
    }
    const double last = Count(emaWork) > 0 ? Last(emaWork) : 0.0;
    const double earlier = Count(emaWork) >= d + 1 ? Last(emaWork, d) : 0.0;
    Put(out, ChaikinChange(last, earlier), flag != 0);
}

void VolatilityFromData(TZQList* out, TZQList* dayData, TZQList* maWork, int n, int priceType,
                        int maType)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n || !maWork) return;
    const int m0 = Count(maWork);
    AverageFromData(maWork, dayData, priceType, n, maType);
    const int mc = Count(maWork) - m0;
    if (mc == 0) return;
    const auto x = Prices(dayData, priceType);
    std::vector<double> hi, lo;
    WindowExtremes(x.data(), bars.count, n, &hi, &lo);
    const int c = mc < static_cast<int>(hi.size()) ? mc : static_cast<int>(hi.size());
    double* o = Grow(out, c);
    if (!o) return;
    for (int i = 0; i < c; ++i) {
        double l;
        const double h = Clamped(hi[static_cast<size_t>(i)], lo[static_cast<size_t>(i)], l);
        const double m = maWork->DoubleAt(m0 + i);
        o[i] = m <= 0.0 ? 0.0 : (h - l) / (2 * m) * 100.0;
    }
}

void VolatilityUpdateData(TZQList* out, TZQList* dayData, TZQList* maWork, int n, int priceType,
                          int maType, int flag)
{
    if (maType == 0) SMAUpdateData(maWork, dayData, priceType, n, flag);
    else if (maType == 2) WMAUpdateData(maWork, dayData, priceType, n, flag);
    else EMAUpdateData(maWork, dayData, priceType, n, flag);
    Bars bars(dayData);
    if (n < 1 || bars.count < n || Count(maWork) == 0) return;
    const auto x = PricesFrom(dayData, priceType, bars.count - n);
    double h, l;
    ScanExtremes(x.data(), 0, n - 1, h, l);
    h = Clamped(h, l, l);
    const double m = Last(maWork);
    Put(out, m <= 0.0 ? 0.0 : (h - l) / (2 * m) * 100.0, flag != 0);
}

}  // namespace BrevanMath
