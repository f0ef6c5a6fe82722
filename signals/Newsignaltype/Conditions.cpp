/*
 * Turns indicator and day-record series into one true/false result per bar, with bar 0 the newest.
 * Each term first derives its look-back in CalcTerm from the search parameters and keeps it in
 * NeedBars; many CalcData methods read that field back, so CalcTerm has to run before them.
 * CalcData then hands a per-bar condition to Evaluate, which reads the series through TSeriesView
 * and empties them afterwards. The input therefore serves one CalcData call and must be filled
 * again for the next.
 */
#include "signals/Newsignaltype/Conditions.h"

#include <algorithm>
#include <cmath>

#include "signals/Newsignaltype/Compare.h"

using BrevanMath::COMPARE;
using SignalRules::ToInt;

namespace {

// Read access to the series a condition tests. Bars count from the newest (bar 0 is the
// last item of each series); bars are 64-bit so that huge parameters cannot overflow.
class TSeriesView {
public:
    // Takes up to four borrowed pointers and owns none of them. A null or wrongly typed list
    // leaves the count at 0, so the reads by bar or index below fail instead of touching memory.
    explicit TSeriesView(TZQList* list)
    {
        if (!list || list->Kind() != TZQList::ikList) return;
        count_ = std::min(list->GetCount(), 4);
        for (int k = 0; k < count_; ++k) s_[k] = list->ListAt(k);
    }

    int Count() const { return count_; }
    // Does not check k against the count, so k must stay within 0 to 3; a slot without a series
    // has length 0.
    int Length(int k) const { return s_[k] ? s_[k]->GetCount() : 0; }

    // The value of series k at a bar; false when the bar is missing or not a value.
    bool X(int k, long long bar, double& v) const
    {
        long long idx = Index(k, bar);
        if (idx < 0 || s_[k]->Kind() != TZQList::ikDouble) return false;
        v = s_[k]->DoubleAt(static_cast<int>(idx));
        return true;
    }
    // The day record of series k at a bar, or null.
    const DAYDATA* R(int k, long long bar) const
    {
        long long idx = Index(k, bar);
        if (idx < 0 || s_[k]->Kind() != TZQList::ikDayData) return nullptr;
        return &s_[k]->DayAt(static_cast<int>(idx));
    }
    // Item at an index of series k (oldest first), as a value.
    bool At(int k, long long idx, double& v) const
    {
        if (k >= count_ || !s_[k] || idx < 0 || idx >= Length(k) ||
            s_[k]->Kind() != TZQList::ikDouble)
            return false;
        v = s_[k]->DoubleAt(static_cast<int>(idx));
        return true;
    }
    TZQList* List(int k) const { return k < count_ ? s_[k] : nullptr; }

private:
    // Turns a bar into a list index: with 10 items, bar 0 is index 9, bar 9 is index 0 and bar 10
    // gives -1. A result of 0 or more also proves that the series pointer is set, which X and R
    // rely on before they use it.
    long long Index(int k, long long bar) const
    {
        if (k >= count_ || !s_[k] || bar < 0) return -1;
        long long idx = Length(k) - 1 - bar;
        return idx >= 0 ? idx : -1;
    }

    TZQList* s_[4] = {};
    int count_ = 0;
};

void ClearSeries(TZQList* series)
{
    if (!series || series->Kind() != TZQList::ikList) return;
    // Only the inner lists are emptied; the outer list keeps its entries.
    for (int k = 0; k < series->GetCount(); ++k)
        if (TZQList* s = series->ListAt(k)) s->Clear();
}

// Runs a per-bar condition over count bars, false everywhere when fewer than need series
// are there, then clears the series as every condition term does.
template <class F>
void Evaluate(TZQList* series, int32_t count, bool* out, int need, F condition)
{
    // Without an output array nothing is computed, but the series are still cleared below.
    if (out && count > 0) {
        TSeriesView v(series);
        bool enough = v.Count() >= need;
        // Bars are visited from newest to oldest, an order TCalc_MaxVolumeCandle depends on
        // because it carries positions from one bar to the next. When count exceeds the series
        // length, the extra bars are still passed to the condition, which has to cope with failed
        // reads.
        for (int32_t i = 0; i < count; ++i) out[i] = enough && condition(v, static_cast<long long>(i));
    }
    ClearSeries(series);
}

// Any int may be cast here because the enum has a fixed underlying type. Values outside it, such
// as -1, match no case in Compare and give false.
COMPARE Op(double p) { return static_cast<COMPARE>(ToInt(p)); }
// The operator travels as a double so that constants and raw parameters take the same path; a
// parameter of 2.9 truncates to 2, cmEqual.
bool Cmp(double a, double b, double op) { return BrevanMath::Compare(a, b, Op(op)); }

// '>' for selector 0, '<' for 1, anything else undefined (false).
int Direction(double selector)
{
    int s = ToInt(selector);
    return s == 0 ? BrevanMath::cmGreater : s == 1 ? BrevanMath::cmLess : -1;
}

// Percentage of the whole, guarded for a zero whole: 2 of 8 gives 25, while 0 of 0, as in a candle
// without any range, gives 0.0.
double Ratio99(double part, double whole)
{
    if (whole == 0) return part == 0 ? 0.0 : 99999999.0;
    return part / whole * 100;
}

// Candle parts: 0 upper shadow, 1 lower shadow, 2 body; -1 for any other part.
bool CandlePart(const DAYDATA& r, int part, double& v)
{
    switch (part) {
    case 0: v = r.high - std::max(r.open, r.close); return true;
    case 1: v = std::min(r.open, r.close) - r.low; return true;
    case 2: v = std::fabs(r.close - r.open); return true;
    }
    return false;
}

// Series a crossing series b between the bar before and the bar.
void SeriesCross(TZQList* series, int32_t count, bool* out, int a, int b, bool up)
{
    Evaluate(series, count, out, 2, [&](const TSeriesView& v, long long i) {
        double a1, a2, b1, b2;
        // The reads are joined by && so that IsCross runs only once all four values have been
        // filled in.
        return v.X(a, i + 1, a1) && v.X(a, i, a2) && v.X(b, i + 1, b1) && v.X(b, i, b2) &&
               BrevanMath::IsCross(a1, a2, b1, b2, up);
    });
}

}  // namespace

// These shorthands read the term's own Search member, so they work only inside the term classes.
// Used within a lambda, they read the parameter again for each bar.
#define CP(k) Search.CalcParam[k]
#define CI(k) ToInt(Search.CalcParam[k])
#define CODE Search.CalcCode

// Only code 36 looks back, by CI(1) bars; the other codes test values of the same bar.
int32_t TCalc_Compare::CalcTerm() { return NeedBars = CODE == 36 ? CI(1) : 0; }

void TCalc_Compare::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    int code = CODE;
    int need = code == 3 ? 3 : (code == 0 || code == 46) ? 2 : 1;
    double op = CP(0);
    // In this one combination the operator sits in parameter 1 instead of parameter 0.
    if (Search.JipyoCode == 30 && code == 0 && CP(2) == 1.0) op = CP(1);
    int n = CI(1);
    Evaluate(series, count, out, need, [&](const TSeriesView& v, long long i) {
        double x0, x1, x2;
        if (!v.X(0, i, x0)) return false;
        switch (code) {
        case 0:
        case 46: return v.X(1, i, x1) && Cmp(x0, x1, op);
        case 1:
        case 44: return Cmp(x0, CP(1), op);
        case 2:
        // A range test with the bounds on the outside: parameters 3, 10, 3, 20 read as 10 <= x0
        // and x0 <= 20.
        case 45: return Cmp(CP(1), x0, op) && Cmp(x0, CP(3), CP(2));
        case 3: return v.X(1, i, x1) && v.X(2, i, x2) && Cmp(x0, x1, CP(0)) && Cmp(x1, x2, CP(1));
        // The older value is the left operand, so cmLess is true when the series has risen over n
        // bars.
        case 36: return v.X(0, i + n, x1) && Cmp(x1, x0, op);
        }
        return false;
    });
}

int32_t TCalc_Through::CalcTerm() { return NeedBars = 1; }

void TCalc_Through::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    bool up = CI(0) == 0;
    bool level = CODE == 5;
    // Code 5 tests one series against a fixed level, so it needs only one series; the other form
    // needs two.
    Evaluate(series, count, out, level ? 1 : 2, [&](const TSeriesView& v, long long i) {
        double a1, a2, b1, b2;
        if (!v.X(0, i + 1, a1) || !v.X(0, i, a2)) return false;
        // The level is passed as both ends of the second line, making it flat. With level 50, 49
        // to 51 passes upwards but 50 to 51 does not, as both ends are strict.
        if (level) return BrevanMath::IsThrough(a1, a2, CP(1), CP(1), up);
        if (!v.X(1, i + 1, b1) || !v.X(1, i, b2)) return false;
        // With two series the roles turn: it is series 1 that passes through series 0.
        return BrevanMath::IsThrough(b1, b2, a1, a2, up);
    });
}

int32_t TCalc_Cross::CalcTerm() { return NeedBars = 1; }

void TCalc_Cross::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    // Series 0 is the moving side and series 1 the reference; equality on the earlier bar still
    // counts as a cross.
    SeriesCross(series, count, out, 0, 1, CI(0) == 0);
}

int32_t TCalc_Invert::CalcTerm() { return NeedBars = 2; }

void TCalc_Invert::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    bool trough = CI(0) == 0;
    Evaluate(series, count, out, 1, [&](const TSeriesView& v, long long i) {
        double x1, x2, x3;
        // The turn itself lies one bar back, so the result is set on the bar that confirms it: 7,
        // 5, 6 marks the bar with 6 as a trough.
        return v.X(0, i + 2, x1) && v.X(0, i + 1, x2) && v.X(0, i, x3) &&
               BrevanMath::IsInvert(x1, x2, x3, trough);
    });
}

int32_t TCalc_Trend::CalcTerm() { return NeedBars = CI(1); }

void TCalc_Trend::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    double op = CI(0) == 0 ? BrevanMath::cmGreater : BrevanMath::cmLess;
    long long n = NeedBars;
    Evaluate(series, count, out, 1, [&](const TSeriesView& v, long long i) {
        double a, b;
        // Checks the oldest bar of the run first, so a huge n fails at once instead of looping,
        // and a period of 0 still needs a value at bar i.
        if (n < 0 || !v.X(0, i + n, a)) return false;
        // n steps compare n + 1 values, each with its older neighbour. For n = 3, the values 9, 8,
        // 7, 5 from newest to oldest form a rise; one equal pair breaks it.
        for (long long l = 0; l < n; ++l)
            if (!v.X(0, i + l, a) || !v.X(0, i + l + 1, b) || !Cmp(a, b, op)) return false;
        return true;
    });
}

int32_t TCalc_MaxMin::CalcTerm() { return NeedBars = CI(1); }

void TCalc_MaxMin::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    double op = CI(0) == 0 ? BrevanMath::cmGreater : BrevanMath::cmLess;
    long long n = NeedBars;
    Evaluate(series, count, out, 1, [&](const TSeriesView& v, long long i) {
        double x, y;
        if (n < 0 || !v.X(0, i, x) || !v.X(0, i + n, y)) return false;
        // Bar i is compared with each of the n bars before it, whose own order does not matter: 9
        // after 8, 7, 8 is a new high, 9 after 9 is not.
        for (long long b = 1; b <= n; ++b)
            if (!v.X(0, i + b, y) || !Cmp(x, y, op)) return false;
        return true;
    });
}

// Only selector 2 covers several bars: CI(6) = 2 gives 3, the bar itself and the two before it.
int32_t TCalc_Gap::CalcTerm() { return NeedBars = CI(0) == 2 ? CI(6) + 1 : 1; }

void TCalc_Gap::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    int k = CI(0);
    // The direction is stored at index 1 + k, so k is checked first to keep that index between 1
    // and 11.
    bool valid = k >= 0 && 1 + k < 12;
    double op = valid && CI(1 + k) == 0 ? BrevanMath::cmGreater : BrevanMath::cmLess;
    bool sized = CP(0) == 1.0;
    long long n = NeedBars;
    Evaluate(series, count, out, 1, [&](const TSeriesView& v, long long i) {
        double x;
        // Probes the oldest bar of the run. The max keeps the probe on bar i when n is 0, rather
        // than on a newer bar.
        if (!valid || n < 0 || !v.X(0, i + std::max(n - 1, 0LL), x)) return false;
        for (long long b = 0; b < n; ++b) {
            if (!v.X(0, i + b, x) || !Cmp(x, 0, op)) return false;
            // Both sides lose their sign, so one size parameter serves rises and falls alike.
            if (sized && !Cmp(std::fabs(x), std::fabs(CP(4)), CP(5))) return false;
        }
        return true;
    });
}

// The run length sits in a different parameter for each mode, candles or field values.
int32_t TCalc_Continue::CalcTerm() { return NeedBars = CI(0) == 0 ? CI(1) : CI(4); }

void TCalc_Continue::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    long long n = NeedBars;
    bool candles = CI(0) == 0;
    int field = CI(3);
    int sel = CI(5);
    double op = candles ? Direction(CP(2))
                        : (sel == 0 ? BrevanMath::cmGreater : sel == 1 ? BrevanMath::cmLess
                                                            : sel == 2 ? BrevanMath::cmEqual : -1);
    // Field 10 means that series 0 holds plain values; other fields are taken from day records,
    // where a missing record makes the read fail.
    auto value = [&](const TSeriesView& v, long long bar, double& x) {
        if (field == 10) return v.X(0, bar, x);
        const DAYDATA* r = v.R(0, bar);
        if (!r) return false;
        x = SignalRules::DayFieldValue(r, field);
        return true;
    };
    Evaluate(series, count, out, 1, [&](const TSeriesView& v, long long i) {
        double x;
        // An undefined direction or a missing current bar gives false here, before a run length of
        // 0 could skip the loop and return true.
        if (op < 0 || n < 0 || !(field == 10 ? v.X(0, i, x) : v.R(0, i) != nullptr)) return false;
        for (long long b = 0; b < n; ++b) {
            if (candles) {
                const DAYDATA* r = v.R(0, i + b);
                if (!r || !Cmp(r->close, r->open, op)) return false;
            } else {
                double a, c;
                // Each value is compared with the one a bar older, so this mode needs n + 1 bars
                // where the candle mode needs n.
                if (!value(v, i + b, a) || !value(v, i + b + 1, c) || !Cmp(a, c, op)) return false;
            }
        }
        return true;
    });
}

int32_t TCalc_Count::CalcTerm()
{
    return NeedBars = (CODE == 12 || CI(0) == 0) ? CI(1) : CI(4);
}

void TCalc_Count::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    long long n = NeedBars;
    bool code13 = CODE == 13;
    bool first = CI(0) == 0;
    int s = first ? CI(3) : CI(9);
    double op1 = code13 ? (s == 0 || s == 2 ? BrevanMath::cmGreater
                           : s == 1 || s == 3 ? BrevanMath::cmLess
                           : s == 4 ? BrevanMath::cmEqual : -1)
                        : CP(4);
    // Decides what a close is measured against: the same candle's open, or the close of the bar
    // before. The first mode uses the open whatever its selector.
    bool againstOpen = first || (CI(0) == 1 && CI(9) < 2);
    Evaluate(series, count, out, 1, [&](const TSeriesView& v, long long i) {
        if (op1 < 0) return false;
        long long c = 0;
        for (long long b = 0; b < n; ++b) {
            const DAYDATA* r = v.R(0, i + b);
            // A window running past the oldest record is not rejected; the count so far is still
            // tested below.
            if (!r) break;  // older bars are missing too
            if (code13) {
                if (againstOpen) {
                    c += Cmp(r->close, r->open, op1);
                } else if (const DAYDATA* before = v.R(0, i + b + 1)) {
                    c += Cmp(r->close, before->close, op1);
                }
            } else {
                double vol = r->volume;
                c += first ? Cmp(vol, CP(3), op1) : (Cmp(CP(5), vol, CP(6)) && Cmp(vol, CP(8), CP(7)));
            }
        }
        double cd = static_cast<double>(c);
        if (code13 && !first) return Cmp(CP(5), cd, CP(6)) && Cmp(cd, CP(8), CP(7));
        // The count must match exactly: with CP(2) = 3, four hits in the window fail just as two
        // do.
        return cd == CP(2);
    });
}

int32_t TCalc_HighLowest::CalcTerm()
{
    if (CODE == 14 || CODE == 15) {
        // Each selector keeps its window length in its own parameter; an unknown one gives 0.
        int s = CI(0);
        return NeedBars = s == 0 ? CI(1) : s == 1 ? CI(2) : s == 2 ? CI(4) : 0;
    }
    return NeedBars = 1;
}

void TCalc_HighLowest::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    int code = CODE;
    int sel = CI(0);
    long long n = NeedBars;
    Evaluate(series, count, out, 2, [&](const TSeriesView& v, long long i) {
        double x;
        const DAYDATA* r;
        // Series 0 holds the limit price and series 1 the day record. The close must equal the
        // limit exactly, with no tolerance.
        auto atLimit = [&](long long bar) {
            const DAYDATA* rec = v.R(1, bar);
            double lim;
            return rec && v.X(0, bar, lim) && rec->close == lim;
        };
        switch (code) {
        case 14:
        case 15: {
            // The number of limit closes required: the full window for selector 0, CP(3) for
            // selector 1, exactly one for selector 2. An unknown selector yields -1 and is
            // rejected.
            double target = sel == 0 ? static_cast<double>(n) : sel == 1 ? CP(3) : sel == 2 ? 1.0 : -1.0;
            if (target < 0) return false;
            long long c = 0;
            for (long long b = 0; b < n && v.R(1, i + b); ++b) c += atLimit(i + b);
            if (static_cast<double>(c) != target) return false;
            // For selector 2 the single hit has to be bar i itself, so with n = 5 the four bars
            // before it must not have closed at the limit.
            return sel != 2 || atLimit(i);
        }
        case 16:
        case 17:
            r = v.R(1, i);
            if (!r || !v.X(0, i, x)) return false;
            // With CP(0) at 1.0 the bar must have touched the value with its high but closed below
            // it; code 17 mirrors this with the low.
            if (code == 16) return r->high == x && (CP(0) != 1.0 || x > r->close);
            return r->low == x && (CP(0) != 1.0 || x < r->close);
        case 18:
        case 19: {
            r = v.R(1, i);
            if (!r || !v.X(0, i, x)) return false;
            double f = SignalRules::DayFieldValue(r, sel);
            // The distance is relative to the series value x, not to the price: x = 100 and a
            // field of 98 give 2 percent. An exact hit gives 0 and is excluded on the next line.
            double d = x == 0 ? (f == 0 ? 0.0 : 99999999.0) : std::fabs(x - f) / x * 100;
            return d != 0 && CP(1) <= d;
        }
        }
        return false;
    });
}

int32_t TCalc_NewMaxMin::CalcTerm()
{
    SeriesCount = 0;
    bool both = Search.JipyoCode == 20 && CODE == 20;
    return NeedBars = both ? CI(1) : CI(0);
}

void TCalc_NewMaxMin::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    bool both = Search.JipyoCode == 20 && CODE == 20;
    double op = Search.JipyoCode == 1 && CI(2) == 0 ? BrevanMath::cmGreaterEqual
                                                   : BrevanMath::cmLessEqual;
    long long n = NeedBars;
    bool useHigh = both ? CI(3) == 0 : CI(2) == 0;
    Evaluate(series, count, out, 2, [&](const TSeriesView& v, long long i) {
        double c, x;
        if (!v.X(1, i, c)) return false;
        double hi = 0.0, lo = 99999999.0;
        // Starts at 1 so that the bar is not part of its own reference. If history ends early, the
        // extremes of the values found so far are used.
        for (long long b = 1; b <= n && v.X(0, i + b, x); ++b) {
            hi = std::max(hi, x);
            lo = std::min(lo, x);
        }
        double ref = useHigh ? hi : lo;
        // Percentage distance of the series 1 value from the reference taken from series 0: 210
        // against 200 gives 5.
        double d = ref == 0 ? (c == ref ? 0.0 : 99999999.0) : (c - ref) / ref * 100;
        // Comparing magnitudes drops the side of the reference on which the value lies; only the
        // last return below looks at the sign.
        if (both) return Cmp(std::fabs(d), std::fabs(CP(2)), op);
        if (CP(1) != 0) return Cmp(std::fabs(d), std::fabs(CP(1)), op);
        return Cmp(d, 0, op);
    });
}

int32_t TCalc_Ranking::CalcTerm() { return NeedBars = CI(0); }

void TCalc_Ranking::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    double op = CI(1) == 0 ? BrevanMath::cmGreater : BrevanMath::cmLess;
    long long k = CI(3), n = NeedBars;
    Evaluate(series, count, out, 1, [&](const TSeriesView& v, long long i) {
        double ref, x;
        if (!v.X(0, i + k, ref)) return false;
        long long c = 0;
        // Counts the bars of the window that strictly beat the reference value k bars back. With
        // CP(2) = 3, up to two may beat it; ties do not count against it.
        for (long long b = 0; b < n && v.X(0, i + b, x); ++b) c += Cmp(x, ref, op);
        return static_cast<double>(c) < CP(2);
    });
}

// One bar more than the window, because the candle found is also measured against the close before
// it.
int32_t TCalc_MaxVolumeCandle::CalcTerm() { return NeedBars = CI(1) + 1; }

void TCalc_MaxVolumeCandle::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    // Positions are indexes into the record series (oldest first); a bar without a
    // qualifying volume keeps the position found for the bar before.
    long long maxPos = 1, minPos = 1;
    long long window = CI(1);
    bool wantMax = CI(0) == 0;
    Evaluate(series, count, out, 1, [&](const TSeriesView& v, long long i) {
        int len = v.Length(0);
        double hi = 0.0, lo = 99999999.0;
        long long foundMax = -1, foundMin = -1;
        for (long long b = 0; b < window; ++b) {
            const DAYDATA* r = v.R(0, i + b);
            if (!r) break;
            // The strict comparison keeps the newest of several equal volumes, as b runs from new
            // to old. A zero volume can never become the maximum.
            if (r->volume > 0.0 && r->volume > hi) hi = r->volume, foundMax = len - 1 - (i + b);
            if (r->volume < 99999999.0 && r->volume < lo) lo = r->volume, foundMin = len - 1 - (i + b);
        }
        if (foundMax >= 0) maxPos = foundMax;
        if (foundMin >= 0) minPos = foundMin;
        long long m = wantMax ? maxPos : minPos;
        // Converts the stored index back into a bar: len - 1 - m is the record at index m, and len
        // - m the one before it. With len 10 and m 7 these are bars 2 and 3.
        const DAYDATA* M = v.R(0, len - 1 - m);
        const DAYDATA* P = v.R(0, len - m);
        if (!M || !P || m < 1 || m >= len) return false;
        if (CODE == 22) {
            bool flag = SignalRules::MarketFlag(*P);
            switch (CI(2)) {
            case 0: return M->close > M->open;
            case 1: return M->close < M->open;
            // The limit is recomputed from the close before the found candle, using that candle's
            // own date.
            case 2: return M->close >= SignalRules::UpperLimitPrice(M->date, flag, P->close);
            case 3: return M->close <= SignalRules::LowerLimitPrice(M->date, flag, P->close);
            }
            return false;
        }
        // Outside code 22, the candle's change against the previous close must lie between CP(3)
        // and CP(5), each bound with its own operator.
        double d = SignalRules::PercentChange(M->close, P->close);
        return Cmp(CP(3), d, CP(2)) && Cmp(d, CP(5), CP(4));
    });
}

int32_t TCalc_Convergence::CalcTerm() { return NeedBars = 0; }

void TCalc_Convergence::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    Evaluate(series, count, out, 1, [&](const TSeriesView& v, long long i) {
        double x;
        // The bound is inclusive and works on both sides of zero: 0.5 accepts values from -0.5 to
        // 0.5.
        return v.X(0, i, x) && std::fabs(x) <= CP(0);
    });
}

int32_t TCalc_Variation::CalcTerm() { return NeedBars = CI(0); }

void TCalc_Variation::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    long long n = NeedBars;
    Evaluate(series, count, out, 1, [&](const TSeriesView& v, long long i) {
        double x, y;
        // Exact equality suits series whose differences are exact, such as small whole numbers: 2
        // now and 1 n bars ago match CP(1) = 1.
        return v.X(0, i, x) && v.X(0, i + n, y) && x - y == CP(1);
    });
}

int32_t TCalc_ilmokCroud::CalcTerm() { return NeedBars = 1; }

void TCalc_ilmokCroud::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    int code = CODE;
    int s = CI(0);
    bool first = CI(0) == 0;
    Evaluate(series, count, out, 3, [&](const TSeriesView& v, long long i) {
        double x, a, b;
        if (!v.X(0, i, x) || !v.X(1, i, a) || !v.X(2, i, b)) return false;
        // Series 1 and 2 may lie either way round, so the band edges are sorted for each bar. A
        // value on an edge counts as inside.
        double lo = std::min(a, b), hi = std::max(a, b);
        bool inside = lo <= x && x <= hi;
        auto crossed = [&](bool high, bool up) {
            double x1, a1, b1;
            if (!v.X(0, i + 1, x1) || !v.X(1, i + 1, a1) || !v.X(2, i + 1, b1)) return false;
            // The earlier bar's edge is worked out from its own values, since the two lines may
            // have swapped places in between.
            double l1 = high ? std::max(a1, b1) : std::min(a1, b1);
            return BrevanMath::IsCross(x1, x, l1, high ? hi : lo, up);
        };
        switch (code) {
        case 24:
            // The selector doubles as the operator: 0 and 1 test > and >= against the upper edge,
            // 3 and 4 test <= and < against the lower one.
            if (s == 0 || s == 1) return Cmp(x, hi, s);
            if (s == 3 || s == 4) return Cmp(x, lo, s);
            return false;
        case 25: return CP(0) == 1.0 ? !inside : inside;
        // Entering the band requires ending inside it. With a band of 10 to 12, 9 to 11 enters
        // from below, while 9 to 13 jumps across and satisfies only code 27.
        case 26: return inside && (first ? crossed(false, true) : crossed(true, false));
        case 27: return first ? crossed(true, true) : crossed(false, false);
        }
        return false;
    });
}

int32_t TCalc_Zigzag::CalcTerm() { return NeedBars = 0; }

void TCalc_Zigzag::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    int code = CODE;
    double mode = CP(0);
    TSeriesView view(series);
    // Turning points are ascending positions in the zigzag series' own indexing.
    TZQList* points = view.List(2);
    bool pointsOk = points && points->Kind() == TZQList::ikDouble;
    auto previousTurn = [&](const TSeriesView& v, long long i, double& pv) {
        if (!pointsOk || points->GetCount() < 2) return false;
        double pos = static_cast<double>(v.Length(0) - 1 - i);
        const double* p = points->Doubles();
        // The search needs ascending positions and leaves j at the last turn strictly before this
        // bar; the value read is that of the turn before j. For turns at 3, 8 and 14 and a bar at
        // 10, j is 1 and the turn at 3 is used. With fewer than two earlier turns the result is
        // false.
        long long j = std::lower_bound(p, p + points->GetCount(), pos) - p - 1;
        return j >= 1 && v.At(3, j - 1, pv);
    };
    auto stateOk = [&](double state) {
        // Mode 1.0 accepts only state 2 and mode 2.0 only state 1; other modes accept any state.
        return mode == 1.0 ? state == 2 : mode == 2.0 ? state == 1 : true;
    };
    Evaluate(series, count, out, 4, [&](const TSeriesView& v, long long i) {
        double x0, x1, s0, s1, pv;
        switch (code) {
        case 28:
            if (!v.X(1, i, s0) || !v.X(1, i + 1, s1)) return false;
            // Tests for a change of state between two neighbouring bars, 1 to 2 in mode 1.0 and 2
            // to 1 otherwise.
            return mode == 1.0 ? (s1 == 1 && s0 == 2) : (s1 == 2 && s0 == 1);
        case 29:
            if (!v.X(0, i, x0) || !v.X(0, i + 1, x1) || !v.X(1, i, s0)) return false;
            if (!previousTurn(v, i, pv) || !stateOk(s0)) return false;
            // The turn value serves as a flat level that the series must pass strictly between the
            // two bars.
            return BrevanMath::IsThrough(x1, x0, pv, pv, CI(1) == 0);
        case 30: {
            if (!v.X(0, i, x0) || !v.X(1, i, s0) || !previousTurn(v, i, pv)) return false;
            double op = CI(1) == 0 ? BrevanMath::cmGreater : BrevanMath::cmLess;
            double jp0 = Search.JipyoParam[0];
            // State 2 must stand above the turn value by more than jp0 percent, state 1 below it
            // by as much: with 100 and 5, over 105 or under 95. Mismatched pairs of selector and
            // state fail.
            if (CI(0) == 0 && s0 == 2) {
                if (!(x0 > pv * (1 + jp0 * 0.01))) return false;
            } else if (CI(0) == 1 && s0 == 1) {
                if (!(x0 < pv * (1 - jp0 * 0.01))) return false;
            } else {
                return false;
            }
            long long steps = CI(2);
            // The last steps must also all run in the chosen direction, each strictly; 0 steps
            // leaves the percentage test alone to decide.
            for (long long t = 0; t < steps; ++t) {
                double a, b;
                if (!v.X(0, i + t, a) || !v.X(0, i + t + 1, b) || !Cmp(a, b, op)) return false;
            }
            return true;
        }
        case 31: {
            double x2;
            if (!v.X(0, i + 2, x2) || !v.X(0, i + 1, x1) || !v.X(0, i, x0) || !v.X(1, i, s0))
                return false;
            return stateOk(s0) && BrevanMath::IsInvert(x2, x1, x0, CI(1) == 0);
        }
        }
        return false;
    });
}

int32_t TCalc_CandleDefine::CalcTerm()
{
    // The look-back matches the offset CalcData uses to reach the earlier candle; forms that judge
    // a single candle need none.
    if (CODE == 37) return NeedBars = CI(0) == 1 ? CI(2) : 0;
    return NeedBars = CI(0) == 0 ? CI(1) : 0;
}

void TCalc_CandleDefine::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    bool code37 = CODE == 37;
    bool first = CI(0) == 0;
    Evaluate(series, count, out, 1, [&](const TSeriesView& v, long long i) {
        const DAYDATA* r = v.R(0, i);
        if (!r) return false;
        if (code37) {
            if (first) {
                int op = Direction(CP(1));
                return op >= 0 && Cmp(r->close - r->open, 0, op);
            }
            const DAYDATA* m = v.R(0, i + CI(2));
            // The current candle's field is on the left and the earlier candle's on the right.
            return m && Cmp(SignalRules::DayFieldValue(r, CI(5)),
                            SignalRules::DayFieldValue(m, CI(3)), CP(4));
        }
        double a, b;
        if (first) {
            const DAYDATA* m = v.R(0, i + CI(1));
            // Here the order is the other way round: the earlier candle's part is the left
            // operand, so cmGreater asks for the earlier one to be larger.
            return m && CandlePart(*m, CI(2), a) && CandlePart(*r, CI(4), b) && Cmp(a, b, CP(3));
        }
        if (!CandlePart(*r, CI(7), a)) return false;
        // The part is measured against the full range from low to high: a shadow of 4 in a range
        // of 10 gives 40, which must then lie between CP(5) and CP(9).
        double p = Ratio99(a, r->high - r->low);
        return Cmp(CP(5), p, CP(6)) && Cmp(p, CP(9), CP(8));
    });
}

int32_t TCalc_ParabolicTrend::CalcTerm() { return NeedBars = CI(1); }

void TCalc_ParabolicTrend::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    double op = CI(0) == 0 ? BrevanMath::cmGreater : BrevanMath::cmLess;
    long long n = NeedBars;
    Evaluate(series, count, out, 2, [&](const TSeriesView& v, long long i) {
        double a, b;
        // Both series need a value at bar i even when n is 0, as the loop would not check them
        // then.
        if (n < 0 || !v.X(0, i, a) || !v.X(1, i, a)) return false;
        for (long long k = 0; k < n; ++k)
            if (!v.X(1, i + k, a) || !v.X(0, i + k, b) || !Cmp(a, b, op)) return false;
        return true;
    });
}

int32_t TCalc_ParabolicInvert::CalcTerm() { return NeedBars = 1; }

void TCalc_ParabolicInvert::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    // Uses the same test as TCalc_Cross with the series swapped: series 1 crosses series 0.
    SeriesCross(series, count, out, 1, 0, CI(0) == 0);
}

int32_t TCalc_Error::CalcTerm() { return NeedBars = 0; }

void TCalc_Error::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    // Still goes through Evaluate so that the output is filled with false and the series are
    // cleared like those of the other terms.
    Evaluate(series, count, out, 0, [](const TSeriesView&, long long) { return false; });
}

int32_t TCalc_CandlePattern::CalcTerm() { return NeedBars = 11; }

void TCalc_CandlePattern::CalcData(TZQList* series, int32_t count, bool* out, bool)
{
    int requested = CI(0);
    Evaluate(series, count, out, 1, [&](const TSeriesView& v, long long i) {
        if (!v.R(0, i)) return false;
        double o[10], h[10], l[10], c[10];
        for (int k = 0; k < 10; ++k) {
            const DAYDATA* r = v.R(0, i + k);
            // Index 0 is the bar under test and higher indexes are older. Candles before the start
            // of history are passed as zeros rather than failing the bar.
            o[k] = r ? r->open : 0.0;
            h[k] = r ? r->high : 0.0;
            l[k] = r ? r->low : 0.0;
            c[k] = r ? r->close : 0.0;
        }
        // The arrays are rebuilt for each bar, so they have to be handed over before the pattern
        // calls below.
        Candle.SetGrobalData(o, h, l, c, 10);
        auto matches = [&](int found) {
            int d = requested - found;
            // A request matches the found number itself or that number plus 1000: a found 5
            // answers requests 5 and 1005.
            return d == 0 || d == 1000;
        };
        int code = 0;
        // Evaluation stops at the first match, so the later pattern calls run only when the
        // earlier ones did not give the requested number.
        return matches(Candle.THreeDLL(code)) || matches(Candle.TWoDLL(code)) ||
               matches(Candle.OneDLL(code));
    });
}
