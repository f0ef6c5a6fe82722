// Commodity channel index, RAVI, rank correlation, detrended price oscillator, swing
// index, mass index, ultimate oscillator, Coppock curve, relative volatility index,
// Qstick, range indicator and binary wave.
#include "signals/Brevanmath/Common.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace BrevanMath {

using namespace detail;

namespace {

std::vector<double> Typical(TZQList* dayData) { return Prices(dayData, 4); }

// The values of a sliding window kept sorted, with the sum of those at or below a
// centre and of all of them, so that the sum of |x - centre| over the window costs a
// few steps per move of the window: a search each for the leaving and the entering
// value, a shift of the values between them, and a walk of the split to the new centre
// (the mean moves little from one window to the next). Sums are kept on values shifted
// by an anchor and summed afresh every few thousand moves, so that their residues stay
// bounded. Both searches start where the last ones ended: a price is close to the one
// before it, so the value entering lies near the one that entered last and the value
// leaving near the one that left last. The values lie amid room of kSlack places each
// side; every place before them holds -inf and every one after +inf (so neither search
// meets the ends of the storage), and a move may shift the values outside the two
// places instead of those between, which moves where the values start (a trend takes
// the highest value out and puts a new lowest in, or the other way round).
class SortedWindow {
public:
    SortedWindow() = default;
    SortedWindow(const double* first, int n)
        : w_(static_cast<size_t>(kCentre + (n / kBlock + 1) * kBlock + kSlack + kNear), HUGE_VAL), n_(n)
    {
        std::fill(w_.begin(), w_.begin() + kCentre, -HUGE_VAL);
        double* w = Sorted();
        std::copy(first, first + n, w);
        std::sort(w, w + n);
        if (n > 0) Resum();
    }

    // True when every value of the window equals x (an empty window counts as such).
    bool AllEqual(double x) const { return n_ == 0 || (Sorted()[0] == x && Sorted()[n_ - 1] == x); }

    // Takes `out` (a value of the window) away and puts `in` in.
    [[gnu::always_inline]] void Replace(double out, double in)
    {
        if (n_ == 0) return;
        const double* w = Sorted();
        Move<false>(out, in, LowerBound(w, n_, out, leftAt_), LowerBound(w, n_, in, enteredAt_));
        pending_ = false;
    }

    // Replace(out, in) for a run of moves known ahead, as the whole-series form makes
    // them: the places of the next move's values (nextOut, nextIn) are found on the
    // window before this move changes it, then moved by what it does (a count of the
    // values below v loses one when out is below v and gains one when in is). So the
    // searches never read places a shift has just written, which would wait for its
    // stores.
    [[gnu::always_inline]] void Slide(double out, double in, double nextOut, double nextIn)
    {
        if (n_ == 0) return;
        const double* w = Sorted();
        const int n = n_;
        const int p = pending_ ? nextP_ : LowerBound(w, n, out, leftAt_);
        const int q = pending_ ? nextQ_ : LowerBound(w, n, in, enteredAt_);
        nextP_ = LowerBound(w, n, nextOut, p) - (out < nextOut) + (in < nextOut);
        nextQ_ = LowerBound(w, n, nextIn, q) - (out < nextIn) + (in < nextIn);
        Move<true>(out, in, p, q);
        pending_ = true;
    }

    // Sum of |x - centre| over the window. The split moves by one value or none nearly
    // always; on a walk which of the two cannot be guessed, so with Branchless that
    // step takes no branch and only further ones are taken in the loops (w[n] is +inf
    // and w[-1] -inf, so the first reads are safe).
    template <bool Branchless = true>
    [[gnu::always_inline]] double AbsDeviation(double centre)
    {
        const double* w = Sorted();
        const int n = n_;
        if constexpr (Branchless) {
            // The values about the split, as the last move read them, or from the window.
            const double hi = split_ ? hi_ : w[low_], lo = split_ ? lo_ : w[low_ - 1];
            split_ = false;
            const bool up = (low_ < n) & (hi <= centre);
            sumLow_ -= KeptIf(up, anchor_ - hi);  // adds w[low_] - anchor_ exactly
            low_ += up;
            while (low_ < n && w[low_] <= centre) sumLow_ += w[low_++] - anchor_;
            // Without a step up, w[low_ - 1] is still lo; after one, it is at most centre.
            const bool down = !up & (low_ > 0) & (lo > centre);
            sumLow_ -= KeptIf(down, lo - anchor_);
            low_ -= down;
        } else {
            split_ = false;
            while (low_ < n && w[low_] <= centre) sumLow_ += w[low_++] - anchor_;
        }
        while (low_ > 0 && w[low_ - 1] > centre) sumLow_ -= w[--low_] - anchor_;
        const double c = centre - anchor_;
        const double d = (c * low_ - sumLow_) + ((sumAll_ - sumLow_) - c * (n - low_));
        return d > 0.0 ? d : 0.0;
    }

private:
    static constexpr int kBlock = 16;
    static constexpr int kNear = 32;  // values each side of a search's starting place
    static constexpr int kSlack = 64;  // how far the values may drift from the centre
    static constexpr int kCentre = kNear + kSlack;  // where the values start when centred

    // Takes out away from place p and puts in at its place (q, the first place not
    // below it before the move). Neither the side of the split a value leaves or joins
    // nor the direction of the shift can be guessed on a walk, so none of them is a
    // branch: x - (+0.0) is x for every x, so a sum that is not to change takes away a
    // masked zero. The whole-series form (WholeSeries) walks the split right after its
    // move, so the two values about the split after the move are read before the
    // shift, and the walk does not wait for the shift's stores either; the update form
    // does much else between the two and reads them from the window. In the
    // whole-series form a trend moves nearly every value each time (the highest leaves
    // and a new lowest enters, or the other way round): then the few values outside the
    // two places are shifted instead (MoveEnds).
    template <bool WholeSeries>
    [[gnu::always_inline]] void Move(double out, double in, int p, int q)
    {
        double* w = Sorted();
        const bool outLow = p < low_;
        low_ -= outLow;
        sumLow_ -= KeptIf(outLow, out - anchor_);
        sumAll_ += (in - anchor_) - (out - anchor_);
        // The values between the two places move one step toward the leaving one.
        const bool left = q > p;
        const int at = q - left;
        const bool inLow = at < low_;
        // The value at place j once the move is done, from the window before it.
        const auto after = [&](int j) {
            const int from = left ? j + (j >= p && j < at) : j - (j > q && j <= p);
            return j == at ? in : w[from];
        };
        if constexpr (WholeSeries) {
            hi_ = after(low_ + inLow);
            lo_ = after(low_ + inLow - 1);
        }
        split_ = WholeSeries;
        const int len = left ? at - p : p - q;
        if (!WholeSeries || 8 * len <= 7 * (n_ - 1)) [[likely]] {
            const int from = left ? p + 1 : q;
            std::memmove(w + (left ? p : q + 1), w + from, static_cast<size_t>(len) * sizeof(double));
            w[at] = in;
        } else {
            MoveEnds(left, p, at, in);
        }
        low_ += inLow;
        sumLow_ -= KeptIf(inLow, anchor_ - in);  // adds in - anchor_ exactly
        leftAt_ = p;
        enteredAt_ = at;
        if (++moves_ == 4096) Resum();
    }

    // The move of Move with the values outside the two places shifted instead, when
    // they are fewer than those between: n - 1 - len of them. With the leaving value
    // below the entering one, the values below it move up one (the values start a
    // place later) and those from `at` on move up one; else those above the leaving
    // value move down one and those below `at` down one (the values start a place
    // earlier). The places vacated at the ends take -inf and +inf again.
    void MoveEnds(bool left, int p, int at, double in)
    {
        double* w = Sorted();
        const int n = n_;
        if (left) {
            std::memmove(w + 1, w, static_cast<size_t>(p) * sizeof(double));
            w[0] = -HUGE_VAL;
            ++start_;
            w = Sorted();
            std::memmove(w + at + 1, w + at, static_cast<size_t>(n - 1 - at) * sizeof(double));
        } else {
            std::memmove(w + p, w + p + 1, static_cast<size_t>(n - 1 - p) * sizeof(double));
            w[n - 1] = HUGE_VAL;
            std::memmove(w - 1, w, static_cast<size_t>(at) * sizeof(double));
            --start_;
            w = Sorted();
        }
        w[at] = in;
        if (start_ == kNear || start_ == kCentre + kSlack) Centre();
    }

    // Puts the values back at the centre of the storage, with -inf before and +inf after.
    void Centre()
    {
        std::memmove(w_.data() + kCentre, Sorted(), static_cast<size_t>(n_) * sizeof(double));
        start_ = kCentre;
        std::fill(w_.begin(), w_.begin() + kCentre, -HUGE_VAL);
        std::fill(w_.begin() + kCentre + n_, w_.end(), HUGE_VAL);
    }

    double* Sorted() { return w_.data() + start_; }
    const double* Sorted() const { return w_.data() + start_; }

    // The first place whose value is not below x: counted among the kNear values each
    // side of `hint` (0..n) in two levels (the last value of each group of 8, then
    // within one group), else over the whole window.
    // A window of fewer values than a block is counted whole in one block (the places
    // past it hold +inf), with no starting place to look near.
    [[gnu::always_inline]] static int LowerBound(const double* w, int n, double x, int hint)
    {
        if (n < kBlock) return CountBelow<kBlock>(w, x);
        const double* s = w + hint - kNear;
        int g = 0;
#pragma GCC unroll 8
        for (int last = 7; last < 2 * kNear; last += 8) g += s[last] < x;
        const int below = 8 * g + CountBelow<8>(s + 8 * (g & 7), x);
        if (below > 0 && below < 2 * kNear) return hint - kNear + below;
        return LowerBoundOfAll(w, n, x);
    }

    // Up to 512 values, counted in two levels (the last value of each block of 16, then
    // within one block, two values a step): comparisons that do not wait on one
    // another. Beyond, a binary search. Neither branches on the values (the window's
    // order is unpredictable).
    static int LowerBoundOfAll(const double* w, int n, double x)
    {
        if (n <= 512) {
            int b = 0;
            for (int last = kBlock - 1; last <= n; last += kBlock) b += w[last] < x;
            return b * kBlock + CountBelow<kBlock>(w + b * kBlock, x);
        }
        size_t b = 0;
        for (size_t len = static_cast<size_t>(n); len > 1;) {
            const size_t half = len / 2;
            b += static_cast<size_t>(w[b + half - 1] < x) * half;
            len -= half;
        }
        return static_cast<int>(b) + (w[b] < x ? 1 : 0);
    }

    // The number of the k values from w on that are below x.
    template <int K>
    static int CountBelow(const double* w, double x)
    {
        const Pair xx = {x, x};
        auto below = xx < xx;  // the lanes of a comparison that holds are -1
#pragma GCC unroll 16
        for (int j = 0; j < K; j += 2) {
            Pair v;
            std::memcpy(&v, w + j, sizeof v);
            below -= v < xx;
        }
        return static_cast<int>(below[0] + below[1]);
    }

    void Resum()
    {
        const double* w = Sorted();
        anchor_ = w[0];
        sumAll_ = sumLow_ = 0.0;
        for (int j = 0; j < n_; ++j) {
            const double y = w[j] - anchor_;
            sumAll_ += y;
            if (j < low_) sumLow_ += y;
        }
        moves_ = 0;
    }

    std::vector<double> w_;  // -inf, n_ values sorted from start_ on, then +inf
    int start_ = kCentre;
    int n_ = 0, low_ = 0, moves_ = 0;  // values; those at or below the centre lead; moves since the last sum
    int leftAt_ = 0, enteredAt_ = 0;  // where the last value left and the last one entered
    int nextP_ = 0, nextQ_ = 0;       // Slide: the places of the next move's values
    bool pending_ = false, split_ = false;  // those places are known; hi_ and lo_ hold
    double hi_ = 0.0, lo_ = 0.0;      // the values just above and below the split
    double anchor_ = 0.0, sumLow_ = 0.0, sumAll_ = 0.0;
};

double Cci(double tp, double avg, double md) { return md == 0.0 ? 0.0 : (tp - avg) / (0.015 * md); }

// Rank correlation of one window, values oldest first.
double RankCorrelation(const double* v, int n, std::vector<std::pair<double, int>>& work)
{
    work.clear();
    for (int j = 0; j < n; ++j) work.push_back({v[j], n - j});  // time rank: newest 1
    std::sort(work.begin(), work.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    double d = 0.0;
    for (int g = 0; g < n;) {
        int e = g;
        while (e < n && work[static_cast<size_t>(e)].first == work[static_cast<size_t>(g)].first) ++e;
        const double rank = 1 + g + 0.5 * (e - g - 1);  // higher ones, plus half the ties
        for (int j = g; j < e; ++j) {
            const double diff = rank - work[static_cast<size_t>(j)].second;
            d += diff * diff;
        }
        g = e;
    }
    return (1.0 - 6.0 * d / (static_cast<double>(n) * (static_cast<double>(n) * n - 1))) * 100.0;
}

// Position of the price a detrended window compares with; negative before the oldest bar.
int DpoReference(int newest, int n)
{
    if (n == 1) return newest - 1;
    const int h = n % 2 == 0 ? n : n + 1;
    return newest - (h / 2 + 1);
}

double SwingIndex(const DAYDATA& b, const DAYDATA& prev, double t)
{
    const double a = std::fabs(b.high - prev.close), bb = std::fabs(b.low - prev.close);
    const double s = std::fabs(prev.close - prev.open), r0 = b.high - b.low;
    const double f = a >= r0 ? a + 0.5 * bb + 0.25 * s : r0 + 0.25 * s;
    const double g = bb >= r0 ? bb + 0.5 * a + 0.25 * s : r0 + 0.25 * s;
    const double r = a >= bb ? f : g, k = a >= bb ? a : bb;
    if (r == 0.0 || t == 0.0) return 0.0;
    return 50.0 * ((b.close - prev.close) + 0.5 * (b.close - b.open) + 0.25 * (prev.close - prev.open)) / r * k / t;
}

void MassAverage(TZQList* out, TZQList* series, int d, int maType)
{
    if (maType == 0) SMAFromList(out, series, Count(series), d);
    else if (maType == 1) EMAFromList(out, series, Count(series), d);
    else WMAFromList(out, series, Count(series), d);
}

void MassAverageUpdate(TZQList* out, TZQList* series, int d, int maType, int flag)
{
    if (maType == 0) SMAUpdateList(out, series, d, flag);
    else if (maType == 1) EMAUpdateList(out, series, d, flag);
    else WMAUpdateList(out, series, d, flag);
}

// Buying pressure and true range of bar k against the close before it.
void Pressure(const Bars& bars, int k, double& bp, double& tr)
{
    const double pc = bars[k - 1].close;
    const double tl = bars[k].low >= pc ? pc : bars[k].low;
    const double th = bars[k].high > pc ? bars[k].high : pc;
    bp = bars[k].close - tl;
    tr = th - tl;
}

double Ultimate(double bp1, double tr1, double bp2, double tr2, double bp4, double tr4)
{
    return (4 * Ratio(bp1, tr1) + 2 * Ratio(bp2, tr2) + Ratio(bp4, tr4)) * (1.0 / 7) * 100.0;
}

double Roc(double now, double earlier) { return earlier == 0.0 ? 0.0 : (now - earlier) / earlier * 100.0; }

double CoppockRate(const Bars& bars, int j)
{
    return Roc(bars[j].close, bars[j - 14].close) + Roc(bars[j].close, bars[j - 11].close);
}

double RangeQ(const Bars& bars, int r)
{
    const double cp = bars[r - 1].close;
    const DAYDATA& b = bars[r];
    double q = (b.high > cp ? b.high : cp) - (cp < b.low ? cp : b.low);
    if (b.close > cp) q /= b.close - cp;
    return q;
}

double RangeRatio(double q, double lo, double hi)
{
    if (lo > 999999999.0) lo = 999999999.0;
    if (hi < -1.0) hi = -1.0;
    return hi > lo ? (q - lo) / (hi - lo) * 100.0 : (q - lo) * 100.0;
}

double Vote(bool yes) { return yes ? 1.0 : -1.0; }

// Windows up to this size sum |x - average| directly: a few cycles a value, cheaper
// than keeping the window sorted.
constexpr int kDirectDeviation = 32;

// The update form's window for periods up to kDirectDeviation: the typical prices of the
// window without its newest bar in the order of their bars, whose deviations are summed
// directly, as the whole-series form does for these periods. Each value is kept twice,
// at its place and m places on, so that the window reads in one run from the oldest
// value's place.
class ShortWindow {
public:
    ShortWindow() = default;
    ShortWindow(const double* first, int m) : m_(m)
    {
        for (int j = 0; j < m; ++j) Push(first[j]);
    }

    // True when every value of the window equals x (an empty window counts as such).
    bool AllEqual(double x) const { return m_ == 0 || (run_ >= m_ && last_ == x); }

    // The oldest value (out) leaves and `in`, the bar that comes before the newest now,
    // enters.
    void Replace(double /*out*/, double in) { Push(in); }

    // Sum of |x - centre| over the window, in four running sums two values a step: the
    // tick waits on this sum, and one running sum would be a chain of m additions. (The
    // sorted window's step choice, which its argument names, does not arise here.)
    template <bool = true>
    double AbsDeviation(double centre) const
    {
        using Bits = long long __attribute__((vector_size(16)));
        const double* v = v_ + oldest_;
        const Pair c = {centre, centre};
        const Bits magnitude = {INT64_MAX, INT64_MAX};  // every bit but the sign
        const auto abs = [&](int j) {
            Pair x;
            std::memcpy(&x, v + j, sizeof x);
            return (Pair)((Bits)(x - c) & magnitude);
        };
        Pair s0 = {0.0, 0.0}, s1 = {0.0, 0.0};
        int j = 0;
        for (; j + 4 <= m_; j += 4) {
            s0 += abs(j);
            s1 += abs(j + 2);
        }
        if (j + 2 <= m_) {
            s0 += abs(j);
            j += 2;
        }
        const Pair s = s0 + s1;
        return s[0] + s[1] + (j < m_ ? std::fabs(v[j] - centre) : 0.0);
    }

private:
    void Push(double in)
    {
        if (m_ == 0) return;
        v_[oldest_] = v_[oldest_ + m_] = in;
        oldest_ = oldest_ + 1 == m_ ? 0 : oldest_ + 1;
        run_ = run_ > 0 && in == last_ ? run_ + 1 : 1;
        last_ = in;
    }

    double v_[2 * kDirectDeviation];
    int m_ = 0, oldest_ = 0;
    int run_ = 0;  // the newest values that equal last_
    double last_ = 0.0;
};

}  // namespace

namespace {

// The index of every window from position 2n - 1 on, from the typical prices x and
// their averages. ready(p) is called before x[p] and the average ending at p are first
// read (in order of p), so that a caller may figure them as the loop reaches them.
template <class Ready>
void CciSeries(const double* x, const double* avg, double* o, int count, int n, Ready ready)
{
    for (int p = 0; p < 2 * n; ++p) ready(p);
    // The first n averages are passed over: the first value is at position 2n - 1.
    const bool direct = n <= kDirectDeviation;
    SortedWindow window(x + n, direct ? 0 : n);
    EqualRun run;
    for (int j = n; j < 2 * n - 1; ++j) run.Push(x[j]);
    for (int i = 2 * n - 1; i < count; ++i) {
        if (i + 1 < count) ready(i + 1);
        run.Push(x[i]);
        if (!direct && i > 2 * n - 1) {
            const int next = i + 1 < count ? i + 1 : i;  // the next move, if any
            window.Slide(x[i - n], x[i], x[next - n], x[next]);
        }
        const double a = avg[i - (n - 1)];
        double md = 0.0;
        if (!run.Covers(n)) {
            if (direct) {
                for (int j = i - n + 1; j <= i; ++j) md += std::fabs(x[j] - a);
            } else {
                md = window.AbsDeviation(a);
            }
            md /= n;
        }
        o[i - (2 * n - 1)] = Cci(x[i], a, md);
    }
}

}  // namespace

void CCIFromData(TZQList* out, TZQList* dayData, TZQList* averageWork, int n)
{
    Bars bars(dayData);
    if (n < 1 || !averageWork || bars.count < n) return;
    double* avg = Extend(averageWork, bars.count - n + 1);
    if (!avg) return;
    double* o = bars.count >= 2 * n && out != averageWork ? Extend(out, bars.count - 2 * n + 1) : nullptr;
    if (o) {
        // One pass over the bars: each typical price and the average ending at it are
        // figured just before the window first needs them, with the operations of
        // Typical and SlidingMean, so that reading the bars overlaps the window's work
        // instead of taking a pass of its own.
        std::unique_ptr<double[]> tp(new double[static_cast<size_t>(bars.count)]);
        double* x = tp.get();
        const DAYDATA* oldest = &bars[0];  // position p at oldest[-p]
        const double anchor = PriceOf<4>(*oldest);
        double sum = 0.0;
        CciSeries(x, avg, o, bars.count, n, [&](int p) {
            Prefetch(oldest, p, bars.count);
            x[p] = PriceOf<4>(oldest[-p]);
            if (p < n) {
                sum += x[p] - anchor;
                if (p == n - 1) avg[0] = anchor + sum / n;
            } else {
                sum += x[p] - x[p - n];
                avg[p - n + 1] = anchor + sum / n;
            }
        });
        return;
    }
    // The average of the typical prices, as SMAFromData gives it, from the same prices.
    const auto tp = Typical(dayData);
    SlidingMean(tp.data(), bars.count, n, avg);
    if (bars.count < 2 * n) return;
    const int avgAt = Count(averageWork) - (bars.count - n + 1);
    o = Extend(out, bars.count - 2 * n + 1);  // every value is written below
    // One list for both gets the index after the averages, and may have moved them.
    if (o) CciSeries(tp.data(), averageWork->Doubles() + avgAt, o, bars.count, n, [](int) {});
}

namespace {

// The index of the newest window from its typical price x and average a, with the
// window without its newest bar kept in the memory of the last call while it holds (a
// new bar moves it one place: `gone`, the price n bars before x, leaves); else it is
// figured afresh from the bars.
template <class Window>
[[gnu::always_inline]] inline void CciStep(TZQList* out, TZQList* dayData, const Bars& bars, int n, bool newBar,
                                           double x, double gone, double a)
{
    const int newest = bars.count - 1;
    auto& memo = UpdateMemo<Window>::For(out);
    const bool fresh = !memo.Continues(out, dayData, bars.count, n, newBar);
    if (fresh) {
        std::vector<double> older;
        for (int p = newest - n + 1; p < newest; ++p) older.push_back(PriceOf<4>(bars[p]));
        memo.before = Window(older.data(), n - 1);
    } else if (newBar) {
        memo.before.Replace(gone, PriceOf<4>(bars[newest - 1]));
    }
    Window& window = memo.before;
    // A tick on the same bar moves the average a little: the split seldom moves.
    const double md = window.AllEqual(x) ? 0.0
                                         : ((newBar ? window.template AbsDeviation<true>(a)
                                                    : window.template AbsDeviation<false>(a)) +
                                            std::fabs(x - a)) / n;
    const double v = Cci(x, a, md);
    Put(out, v, newBar);
    // A call that continued put v on the list it checked (a list of values, not empty).
    if (fresh) memo.Keep(dayData, bars.count, n, window, true);
    else memo.KeepContinued(bars.count, newBar, v);
}

// The short windows' step out of line, so that each form keeps its registers to itself.
[[gnu::noinline]] void CciShortStep(TZQList* out, TZQList* dayData, const Bars& bars, int n, bool newBar, double x,
                                    double gone, double a)
{
    CciStep<ShortWindow>(out, dayData, bars, n, newBar, x, gone, a);
}

}  // namespace

void CCIUpdate(TZQList* out, TZQList* dayData, TZQList* averageWork, int n, int flag)
{
    if (flag != 0 && flag != 1) return;
    Bars bars(dayData);
    if (n < 1 || bars.count < n) return;
    const bool newBar = flag == 1;
    const int newest = bars.count - 1;
    // The typical prices of the newest bar and of the one leaving, each figured once for
    // the average and the window.
    const double x = PriceOf<4>(bars[newest]);
    const double gone = bars.count > n ? PriceOf<4>(bars[newest - n]) : 0.0;
    // The average's value as the step put it, else as the list holds it.
    double a;
    if (SmaStep(averageWork, bars, 4, n, newBar, x, gone, a)) {
        if (!out) return;
    } else {
        if (Count(averageWork) == 0 || !out) return;
        a = Last(averageWork);
    }
    if (n <= kDirectDeviation) CciShortStep(out, dayData, bars, n, newBar, x, gone, a);
    else CciStep<SortedWindow>(out, dayData, bars, n, newBar, x, gone, a);
}

void RAVIFromData(TZQList* out, TZQList* dayData, TZQList* firstMA, TZQList* secondMA,
                  int firstType, int firstPeriod, int secondType, int secondPeriod)
{
    Bars bars(dayData);
    if (bars.count < firstPeriod || bars.count < secondPeriod || !firstMA || !secondMA) return;
    const int f0 = Count(firstMA), s0 = Count(secondMA);
    SMAFromData(firstMA, dayData, firstType, firstPeriod);
    SMAFromData(secondMA, dayData, secondType, secondPeriod);
    const int fc = Count(firstMA) - f0, sc = Count(secondMA) - s0;
    const int c = fc < sc ? fc : sc;
    double* o = Grow(out, c);
    if (!o) return;
    for (int i = 0; i < c; ++i) {
        const double f = firstMA->DoubleAt(f0 + fc - c + i), s = secondMA->DoubleAt(s0 + sc - c + i);
        o[i] = Ratio(std::fabs(f - s) * 100.0, s);
    }
}

void RAVIUpdateData(TZQList* out, TZQList* dayData, TZQList* firstMA, TZQList* secondMA,
                    int firstType, int firstPeriod, int secondType, int secondPeriod, int flag)
{
    SMAUpdateData(firstMA, dayData, firstType, firstPeriod, flag);
    SMAUpdateData(secondMA, dayData, secondType, secondPeriod, flag);
    if (Count(firstMA) == 0 || Count(secondMA) == 0) return;
    Put(out, Ratio(std::fabs(Last(firstMA) - Last(secondMA)) * 100.0, Last(secondMA)), flag != 0);
}

void RCIFromData(TZQList* out, TZQList* dayData, int priceType, int n)
{
    const auto x = Prices(dayData, priceType);
    const int count = static_cast<int>(x.size());
    if (n <= 1 || n > count) return;
    double* o = Grow(out, count - n + 1);
    if (!o) return;
    std::vector<std::pair<double, int>> work;
    work.reserve(static_cast<size_t>(n));
    for (int i = 0; i + n <= count; ++i) o[i] = RankCorrelation(x.data() + i, n, work);
}

void RCIUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag)
{
    const int count = Bars(dayData).count;
    if (n <= 1 || n > count) return;
    const auto x = PricesFrom(dayData, priceType, count - n);
    std::vector<std::pair<double, int>> work;
    Put(out, RankCorrelation(x.data(), n, work), flag != 0);
}

// Windows whose reference price would lie before the oldest bar give no value.
void DPOFromData(TZQList* out, TZQList* dayData, int priceType, int n)
{
    const auto x = Prices(dayData, priceType);
    const int count = static_cast<int>(x.size());
    if (n < 1 || n > count || !out) return;
    std::vector<double> avg(static_cast<size_t>(count - n + 1));
    SlidingMean(x.data(), count, n, avg.data());
    for (int i = 0; i + n <= count; ++i) {
        const int ref = DpoReference(i + n - 1, n);
        if (ref >= 0) out->Add(x[static_cast<size_t>(ref)] - avg[static_cast<size_t>(i)]);
    }
}

void DPOUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag)
{
    Bars bars(dayData);
    if (n < 1 || n > bars.count) return;
    const int ref = DpoReference(bars.count - 1, n);
    if (ref < 0) return;
    Put(out, Price(bars[ref], priceType) - SumOfNewest(bars, priceType, n) / n, flag != 0);
}

void SwingIndexFromData(TZQList* out, TZQList* dayData, double t)
{
    Bars bars(dayData);
    if (t == 0.0 || bars.count < 2) return;
    double* o = Grow(out, bars.count - 1);
    if (!o) return;
    for (int p = 1; p < bars.count; ++p) o[p - 1] = SwingIndex(bars[p], bars[p - 1], t);
}

void SwingIndexUpdateData(TZQList* out, TZQList* dayData, double t, int flag)
{
    Bars bars(dayData);
    if (t == 0.0 || bars.count < 2) return;  // one bar has no earlier bar to swing from
    Put(out, SwingIndex(bars[bars.count - 1], bars[bars.count - 2], t), flag != 0);
}

void ASIFromData(TZQList* out, TZQList* dayData, double t)
{
    Bars bars(dayData);
    if (t == 0.0 || bars.count < 1) return;
    double* o = Grow(out, bars.count);
    if (!o) return;
    double s = 0.0;
    o[0] = 0.0;
    for (int p = 1; p < bars.count; ++p) {
        s += SwingIndex(bars[p], bars[p - 1], t);
        o[p] = s;
    }
}

void ASIUpdateData(TZQList* out, TZQList* dayData, double t, int flag)
{
    Bars bars(dayData);
    if (t == 0.0 || bars.count < 1 || !out) return;
    const int outs = out->GetCount();
    if (bars.count == 1) {  // the first bar starts the sum at 0
        Put(out, 0.0, flag != 0);
        return;
    }
    const double si = SwingIndex(bars[bars.count - 1], bars[bars.count - 2], t);
    if (flag != 0) {
        if (outs >= 1) out->Add(Last(out) + si);
    } else if (outs >= 2) {
        out->SetLast(Last(out, 1) + si);
    }
}

void MassIndexFromData(TZQList* out, TZQList* dayData, TZQList* rangeWork, TZQList* e1,
                       TZQList* e2, int maType, int d, int w)
{
    Bars bars(dayData);
    if (d < 1 || w < 1 || bars.count < 2 * d + w - 2 || !rangeWork || !e1 || !e2) return;
    rangeWork->Clear();
    double* r = Grow(rangeWork, bars.count);
    if (!r) return;
    for (int p = 0; p < bars.count; ++p) r[p] = bars[p].high - bars[p].low;
    const int b1 = Count(e1), b2 = Count(e2);
    MassAverage(e1, rangeWork, d, maType);
    const int c1 = Count(e1) - b1;
    if (c1 < 1) return;
    Values v1(e1->Doubles() + b1, c1);
    // The second average over this call's first average only.
    TZQList tmp;
    if (double* t = Grow(&tmp, c1))
        for (int i = 0; i < c1; ++i) t[i] = v1[i];
    MassAverage(e2, &tmp, d, maType);
    const int c2 = Count(e2) - b2;
    if (c2 < w) return;
    const double* v2 = e2->Doubles() + b2;
    std::vector<double> ratio(static_cast<size_t>(c2));
    for (int j = 0; j < c2; ++j) ratio[static_cast<size_t>(j)] = v2[j] == 0.0 ? 0.0 : v1[j + d - 1] / v2[j];
    double* o = Grow(out, c2 - w + 1);
    if (!o) return;
    double s = 0.0;
    for (int j = 0; j < c2; ++j) {
        s += ratio[static_cast<size_t>(j)];
        if (j >= w) s -= ratio[static_cast<size_t>(j - w)];
        if (j >= w - 1) o[j - w + 1] = s;
    }
}

void MassIndexUpdateData(TZQList* out, TZQList* dayData, TZQList* rangeWork, TZQList* e1,
                         TZQList* e2, int maType, int d, int w, int flag)
{
    Bars bars(dayData);
    if (d < 1 || w < 1 || !rangeWork) return;
    rangeWork->Clear();
    const int take = bars.count < w + 2 * d ? bars.count : w + 2 * d;
    for (int p = bars.count - take; p < bars.count; ++p) rangeWork->Add(bars[p].high - bars[p].low);
    MassAverageUpdate(e1, rangeWork, d, maType, flag);
    MassAverageUpdate(e2, e1, d, maType, flag);
    if (Count(e2) < w || Count(e1) < w) return;
    double s = 0.0;
    for (int j = 0; j < w; ++j) {
        const double b = Last(e2, j);
        if (b != 0.0) s += Last(e1, j) / b;
    }
    Put(out, s, flag != 0);
}

void UltimateOSCFromData(TZQList* out, TZQList* dayData, int n)
{
    Bars bars(dayData);
    if (n < 1 || 4 * n >= bars.count) return;
    double* o = Grow(out, bars.count - 4 * n);
    if (!o) return;
    std::vector<double> bp(static_cast<size_t>(bars.count)), tr(static_cast<size_t>(bars.count));
    for (int k = 1; k < bars.count; ++k) Pressure(bars, k, bp[static_cast<size_t>(k)], tr[static_cast<size_t>(k)]);
    CountedSum b1, t1, b2, t2, b4, t4;
    for (int k = 1; k < bars.count; ++k) {
        const auto add = [&](CountedSum& b, CountedSum& t, int len) {
            b.Add(bp[static_cast<size_t>(k)], 1);
            t.Add(tr[static_cast<size_t>(k)], 1);
            if (k - len >= 1) {
                b.Add(bp[static_cast<size_t>(k - len)], -1);
                t.Add(tr[static_cast<size_t>(k - len)], -1);
            }
        };
        add(b1, t1, n);
        add(b2, t2, 2 * n);
        add(b4, t4, 4 * n);
        if (k >= 4 * n)
            o[k - 4 * n] = Ultimate(b1.Value(), t1.Value(), b2.Value(), t2.Value(), b4.Value(), t4.Value());
    }
}

void UltimateOSCUpdateData(TZQList* out, TZQList* dayData, int n, int flag)
{
    Bars bars(dayData);
    if (n < 1 || 4 * n >= bars.count) return;
    double s[3][2] = {};
    const int len[3] = {n, 2 * n, 4 * n};
    for (int j = 0; j < 4 * n; ++j) {
        double bp, tr;
        Pressure(bars, bars.count - 1 - j, bp, tr);
        for (int w = 0; w < 3; ++w)
            if (j < len[w]) { s[w][0] += bp; s[w][1] += tr; }
    }
    Put(out, Ultimate(s[0][0], s[0][1], s[1][0], s[1][1], s[2][0], s[2][1]), flag != 0);
}

void CoppockFromData(TZQList* out, TZQList* dayData, TZQList* rateWork, int, int, int)
{
    Bars bars(dayData);
    if (bars.count < 15 || !rateWork) return;
    const int r0 = Count(rateWork);
    double* r = Grow(rateWork, bars.count - 14);
    if (!r) return;
    for (int j = 14; j < bars.count; ++j) r[j - 14] = CoppockRate(bars, j);
    Values rates(rateWork->Doubles() + r0, bars.count - 14);
    if (rates.count < 10) return;
    TZQList view;
    if (double* t = Grow(&view, rates.count))
        for (int i = 0; i < rates.count; ++i) t[i] = rates[i];
    WMAFromList(out, &view, rates.count, 10);
}

void CoppockUpdateData(TZQList* out, TZQList* dayData, TZQList* rateWork, int, int, int, int flag)
{
    Bars bars(dayData);
    if (bars.count < 15) return;
    Put(rateWork, CoppockRate(bars, bars.count - 1), flag != 0);
    if (Count(rateWork) < 10) return;
    WMAUpdateList(out, rateWork, 10, flag);
}

namespace {
// A bar without an earlier bar counts in neither sum.
double RviWindow(const Bars& bars, const double* dev, int devStartPos, int from, int w)
{
    CountedSum up, down;
    for (int j = from; j < from + w; ++j) {
        const int p = devStartPos + j;
        if (p < 1) continue;
        (bars[p].close > bars[p - 1].close ? up : down).Add(dev[j], 1);
    }
    const double u = up.Value(), d = down.Value();
    return u + d == 0.0 ? 0.0 : u / (u + d) * 100.0;
}
}  // namespace

void RVIFromData(TZQList* out, TZQList* dayData, TZQList* devWork, TZQList* devAverageWork,
                 int devPeriod, int priceType, int w)
{
    Bars bars(dayData);
    if (devPeriod < 1 || w < 1 || bars.count < w + devPeriod || !devWork) return;
    const int d0 = Count(devWork);
    DeviationFromData(devWork, dayData, devAverageWork, devPeriod, priceType);
    const int dc = Count(devWork) - d0;
    if (dc < w) return;
    const double* dev = devWork->Doubles() + d0;
    double* o = Grow(out, dc - w + 1);
    if (!o) return;
    // Sliding sums with term counts: a window of zero deviations gives exactly 0.
    CountedSum up, down;
    const auto add = [&](int j, int sign) {
        const int p = devPeriod - 1 + j;
        if (p < 1) return;
        (bars[p].close > bars[p - 1].close ? up : down).Add(dev[j], sign);
    };
    for (int j = 0; j < dc; ++j) {
        add(j, 1);
        if (j >= w) add(j - w, -1);
        if (j >= w - 1) {
            const double u = up.Value(), d = down.Value();
            o[j - w + 1] = u + d == 0.0 ? 0.0 : u / (u + d) * 100.0;
        }
    }
}

void RVIUpdate(TZQList* out, TZQList* dayData, TZQList* devWork, TZQList* devAverageWork,
               int devPeriod, int priceType, int w, int flag)
{
    DeviationUpdate(devWork, dayData, devAverageWork, devPeriod, priceType, flag);
    Bars bars(dayData);
    Values dev(devWork);
    if (devPeriod < 1 || w < 1 || dev.count < w || bars.count < w + devPeriod) return;
    // The newest w deviations belong to the newest w bars.
    const int firstPos = bars.count - w;
    Put(out, RviWindow(bars, dev.v + dev.count - w, firstPos, 0, w), flag != 0);
}

void QstickIndicatorFromData(TZQList* out, TZQList* dayData, TZQList* diffWork, int n, int maType)
{
    Bars bars(dayData);
    if (n < 1 || n > bars.count || !diffWork) return;
    const int d0 = Count(diffWork);
    double* d = Grow(diffWork, bars.count);
    if (!d) return;
    for (int p = 0; p < bars.count; ++p) d[p] = bars[p].open - bars[p].close;
    if (d0 == 0) {
        AverageFromList(out, diffWork, n, maType);
    } else {
        TZQList view;
        if (double* t = Grow(&view, bars.count))
            for (int p = 0; p < bars.count; ++p) t[p] = diffWork->DoubleAt(d0 + p);
        AverageFromList(out, &view, n, maType);
    }
}

void QstickIndicatorUpdate(TZQList* out, TZQList* dayData, TZQList* diffWork, int n, int maType,
                           int flag)
{
    Bars bars(dayData);
    if (n < 1 || bars.count == 0) return;
    Put(diffWork, bars[bars.count - 1].open - bars[bars.count - 1].close, flag != 0);
    AverageUpdateList(out, diffWork, n, maType, flag);
}

void RangeIndicatorFromData(TZQList* out, TZQList* dayData, TZQList* ratioWork, int w, int e)
{
    Bars bars(dayData);
    if (w < 1 || e < 1 || bars.count < w + e || !ratioWork) return;
    std::vector<double> q(static_cast<size_t>(bars.count - 1));
    for (int r = 1; r < bars.count; ++r) q[static_cast<size_t>(r - 1)] = RangeQ(bars, r);
    std::vector<double> hi, lo;
    WindowExtremes(q.data(), static_cast<int>(q.size()), w, &hi, &lo);
    const int r0 = Count(ratioWork);
    const int c = static_cast<int>(hi.size());
    double* o = Grow(ratioWork, c);
    if (!o) return;
    for (int i = 0; i < c; ++i)
        o[i] = RangeRatio(q[static_cast<size_t>(i + w - 1)], lo[static_cast<size_t>(i)], hi[static_cast<size_t>(i)]);
    TZQList view;
    if (double* t = Grow(&view, c))
        for (int i = 0; i < c; ++i) t[i] = ratioWork->DoubleAt(r0 + i);
    EMAFromList(out, &view, c, e);
}

void RangeIndicatorUpdate(TZQList* out, TZQList* dayData, TZQList* ratioWork, int w, int e,
                          int flag)
{
    Bars bars(dayData);
    if (w < 1 || e < 1 || bars.count < w + 1) return;
    double hi = -1e308, lo = 1e308, q = 0.0;
    for (int r = bars.count - w; r < bars.count; ++r) {
        q = RangeQ(bars, r);
        if (q > hi) hi = q;
        if (q < lo) lo = q;
    }
    Put(ratioWork, RangeRatio(q, lo, hi), flag != 0);
    EMAUpdateList(out, ratioWork, e, flag);
}

void BinaryWaveFromData(TZQList* out, TZQList* dayData, TZQList* macd, TZQList* macdSignal,
                        TZQList* closeAverage, TZQList* momentum, TZQList* stochastic)
{
    Bars bars(dayData);
    int c = Count(macdSignal);
    for (TZQList* l : {macd, closeAverage, momentum, stochastic})
        if (Count(l) < c) c = Count(l);
    if (bars.count < c) c = bars.count;
    double* o = Grow(out, c);
    if (!o) return;
    // Every input aligned at the newest value.
    const auto at = [c](TZQList* l, int i) { return l->DoubleAt(l->GetCount() - c + i); };
    for (int i = 0; i < c; ++i) {
        o[i] = Vote(bars[bars.count - c + i].close > at(closeAverage, i)) + Vote(at(macd, i) > at(macdSignal, i))
             + Vote(at(momentum, i) > 0.0) + Vote(at(stochastic, i) > 50.0);
    }
}

void BinaryWaveUpdate(TZQList* out, TZQList* dayData, TZQList* macdWork, TZQList* signalWork,
                      TZQList* closeAverageWork, TZQList* momentumWork, TZQList* dWork,
                      TZQList* kWork, TZQList* hh, TZQList* ll, TZQList* shortMA,
                      TZQList* longMA, int flag)
{
    EMAUpdateData(closeAverageWork, dayData, 0, 20, flag);
    MOUpdateData(momentumWork, dayData, 12, 0, 3, flag);
    FastStochcastUpdate(kWork, dWork, hh, ll, dayData, 5, 3, flag);
    MACDUpdate(macdWork, dayData, shortMA, longMA, 12, 26, 0, 1, flag);
    EMAUpdateList(signalWork, macdWork, 9, flag);
    Bars bars(dayData);
    if (bars.count == 0 || Count(closeAverageWork) == 0 || Count(momentumWork) == 0
        || Count(dWork) == 0 || Count(macdWork) == 0 || Count(signalWork) == 0)
        return;
    Put(out, Vote(bars[bars.count - 1].close > Last(closeAverageWork)) + Vote(Last(macdWork) > Last(signalWork))
             + Vote(Last(momentumWork) > 0.0) + Vote(Last(dWork) > 50.0), flag != 0);
}

}  // namespace BrevanMath
