// Volume and sentiment indicators: cumulative lines, ease of movement, window ratios
// and the oscillators built on averages.
#include "signals/Brevanmath/Common.h"

namespace BrevanMath {

using namespace detail;

namespace {

// The previous value of a cumulative update: the last output for a new bar, the one
// before it for the same bar again; `missing` when the output is too short.
double Previous(TZQList* out, bool newBar, double missing)
{
    // Redoing the newest bar must start from the total before it, or its term would count twice.
    // With outputs 100, 130 and that bar's term revised from 30 to 40, the base is 100 and the
    // result 140.
    const int back = newBar ? 0 : 1;
    return Count(out) > back ? Last(out, back) : missing;
}

// An unchanged price adds nothing. OBVFromList writes the same rule out with masks, so a change to
// one has to be made in both.
double ObvTerm(double x, double px, double v) { return x < px ? -v : (x > px ? v : 0.0); }

// The close against the true low on a rise, against the true high on a fall, else 0; by
// bit masks, since whether a bar rises is unpredictable (the term that is not taken adds
// +0.0, which leaves the other as it is: neither can be -0.0).
double WilliamTerm(const DAYDATA& b, double pc)
{
    // The previous close widens the bar's range, so a gap counts as part of the move. With a
    // previous close of 10, a low of 11 and a close of 12, tl is 10 and the term is 2, not 1.
    const double th = b.high > pc ? b.high : pc, tl = b.low < pc ? b.low : pc;
    return KeptIf(b.close > pc, b.close - tl) + KeptIf(b.close < pc, b.close - th);
}

double ChaikinTerm(const DAYDATA& b)
{
    // The factor runs from -1 for a close at the low to +1 for a close at the high. High 12, low
    // 8, close 11 and volume 100 give 100 * (3 - 1) / 4 = 50. A bar without range would divide by
    // zero and gives 0.
    return b.high == b.low ? 0.0 : b.volume * ((b.close - b.low) - (b.high - b.close)) / (b.high - b.low);
}

// Volume weighted by the relative change of the close: volume 100 and a close going from 50 to 51
// give 2. A zero previous close has no relative change and gives 0.
double PvtTerm(const DAYDATA& b, double pc) { return pc == 0.0 || b.volume == 0.0 ? 0.0 : b.volume * (b.close - pc) / pc; }

double VolumeIndexStep(double x, const DAYDATA& b, const DAYDATA& prev, bool negative)
{
    // Only a strict fall or a strict rise in volume moves the index; equal volume leaves it as it
    // was in both modes. The step compounds: an index of 100 with the close going from 50 to 51
    // becomes 102.
    const bool on = negative ? b.volume < prev.volume : b.volume > prev.volume;
    return on && prev.close > 0.0 ? x + x * (b.close - prev.close) / prev.close : x;
}

double AcDiTerm(const DAYDATA& b)
{
    // The body's share of the range, signed by its direction and scaled by volume. Open 9, close
    // 11, high 12, low 8 and volume 100 give 50.
    return b.high == b.low ? 0.0 : b.volume * (b.close - b.open) / (b.high - b.low);
}

double EaseOfMovement(const DAYDATA& b, const DAYDATA& prev)
{
    // The shift of the bar's midpoint is divided by volume per unit of range. A shift of 2 on
    // volume 40000 and a range of 4 gives a box of 1 and a result of 2.
    const double move = (b.high + b.low) * 0.5 - (prev.high + prev.low) * 0.5;
    // A flat bar and a bar without volume both end with a box of 0, which the next line turns into
    // 0 instead of a division by zero.
    const double box = b.high == b.low ? 0.0 : b.volume * 0.0001 / (b.high - b.low);
    return box == 0.0 ? 0.0 : move / box;
}

// Sliding sums that give exact zeros when no term of a side is in the window.
using Side = CountedSum;

double MoneyFlowIndex(double pos, double neg)
{
    // No negative flow gives 100, even when there is no positive flow either. The exact comparison
    // works on sliding sums only because they return to a true zero.
    if (neg == 0.0) return 100.0;
    const double r = pos / neg;
    // Positive flow 300 against negative flow 100 gives r = 3 and 100 - 25 = 75. The test for -1
    // keeps the second divisor from being zero.
    return r == -1.0 ? 100.0 : 100.0 - 100.0 / (r + 1.0);
}

double VolumeRatio(double u, double d, double s)
{
    // Volume on unchanged closes is shared equally between the two sides. With u = 300, d = 100
    // and s = 200 the result is 400 / 200 * 100 = 200. A window with rises alone has no divisor
    // and gives 0.
    const double den = d + s * 0.5;
    return den > 0.0 ? (u + s * 0.5) / den * 100.0 : 0.0;
}

double NewPsychological(const std::vector<int>& d, int from, int n)
{
    // Each side has a sum of sizes and a count of changes. Zero changes enter neither, yet still
    // weigh on the result through the division by n.
    double rs = 0, fs = 0;
    int rc = 0, fc = 0;
    for (int j = from; j < from + n; ++j) {
        if (d[static_cast<size_t>(j)] > 0) { rs += d[static_cast<size_t>(j)]; ++rc; }
        else if (d[static_cast<size_t>(j)] < 0) { fs -= d[static_cast<size_t>(j)]; ++fc; }
    }
    const double t = rs + fs;
    if (t == 0.0) return 50.0;  // no whole-unit change: neither side leads
    // Each count is weighted by its side's share of the total movement. Changes 2, -1, 1, 0 with n
    // = 4 give (2 * 3/4 - 1 * 1/4) / 4 = 0.3125, which becomes 65.625. All rises give 100 and all
    // falls give 0.
    return ((rc * rs / t - fc * fs / t) / n) * 0.5 * 100.0 + 50.0;
}

std::vector<int> WholeChanges(const std::vector<double>& x)
{
    std::vector<int> d;
    // Truncation goes toward zero, so a change of 1.9 counts as 1 and one of -0.9 as 0. The result
    // is one shorter than x, and d[i] is the change from x[i] to x[i + 1].
    for (size_t i = 1; i < x.size(); ++i) d.push_back(static_cast<int>(std::trunc(x[i] - x[i - 1])));
    return d;
}

// A/B ratio terms of bar p; B has no term for the oldest bar (no close before it).
void AbTerms(const Bars& bars, int p, double& ah, double& al, double& bh, double& bl, bool& hasB)
{
    const DAYDATA& b = bars[p];
    ah = b.high - b.open;
    al = b.open - b.low;
    hasB = p >= 1;
    if (hasB) {
        const double pc = bars[p - 1].close;
        bh = b.high - pc;
        bl = pc - b.low;
    } else {
        // Zeros let ABRatioUpdateData add these terms without looking at hasB.
        bh = bl = 0.0;
    }
}

}  // namespace

void OBVFromList(TZQList* out, TZQList* dayData, int priceType)
{
    Bars bars(dayData);
    double* o = Extend(out, bars.count);  // every value is written below
    if (!o) return;
    // Bars lie newest first in memory, so oldest[-p] is the same bar as bars[p], and time runs
    // forward as p grows.
    const DAYDATA* oldest = bars.newest + (bars.count - 1);
    // The price type is turned into a compile-time constant once, outside the loop, so no bar has
    // to choose its price field at run time.
    WithPriceType(priceType, [&](auto t) {
        double s = 0.0, px = PriceOf<decltype(t)::value>(oldest[0]);
        // The oldest bar has no earlier price to compare with and takes 0, which keeps one output
        // for each bar.
        o[0] = 0.0;
        for (int p = 1; p < bars.count; ++p) {
            PrefetchAt(oldest, p, bars.count, PriceByte<decltype(t)::value>());
            const DAYDATA& b = oldest[-p];
            const double x = PriceOf<decltype(t)::value>(b);
            // ObvTerm by bit masks, as a rise is unpredictable. Where it gives -0.0 this
            // gives +0.0, the same to a sum that starts at +0.0 (it is never -0.0).
            s += KeptIf(x > px, b.volume) + KeptIf(x < px, -b.volume);
            o[p] = s;
            px = x;
        }
    });
}

void OBVUpdate(TZQList* out, TZQList* dayData, int priceType, int flag)
{
    Bars bars(dayData);
    // Nothing is written until the list holds three outputs and there are two bars to compare, so
    // OBVFromList has to fill the list first.
    if (Count(out) < 3 || bars.count < 2) return;
    const double term = ObvTerm(Price(bars[bars.count - 1], priceType), Price(bars[bars.count - 2], priceType),
                                bars[bars.count - 1].volume);
    // The same test of flag goes to Previous and to Put, so the total built upon matches the place
    // that is written.
    Put(out, Previous(out, flag != 0, 0.0) + term, flag != 0);
}

void WilliamADFromData(TZQList* out, TZQList* dayData)
{
    Bars bars(dayData);
    double* o = Extend(out, bars.count);  // every value is written below
    if (!o) return;
    const DAYDATA* oldest = bars.newest + (bars.count - 1);
    // The first close only serves as the reference for bar 1; the first output is the starting
    // total of 0.
    double s = 0.0, pc = oldest[0].close;
    o[0] = s;
    for (int p = 1; p < bars.count; ++p) {
        PrefetchAt(oldest, p, bars.count, offsetof(DAYDATA, low));
        const DAYDATA& b = oldest[-p];
        s += WilliamTerm(b, pc);
        o[p] = s;
        // The close moves on only after the term is taken, since WilliamTerm compares this bar
        // with the one before.
        pc = b.close;
    }
}

void WilliamADUpdate(TZQList* out, TZQList* dayData, int flag)
{
    Bars bars(dayData);
    if (bars.count == 0) return;
    // A single bar has no previous close, so its total is 0, the same start that WilliamADFromData
    // gives.
    if (bars.count == 1) {
        Put(out, 0.0, flag == 1);
        return;
    }
    const double prev = Previous(out, flag == 1, 0.0);
    Put(out, prev + WilliamTerm(bars[bars.count - 1], bars[bars.count - 2].close), flag == 1);
}

void ChaikinADFromData(TZQList* out, TZQList* dayData)
{
    Bars bars(dayData);
    double* o = Extend(out, bars.count);  // every value is written below
    if (!o) return;
    const DAYDATA* oldest = bars.newest + (bars.count - 1);
    // The term needs nothing from the bar before, so the sum takes in bar 0 too and the first
    // output is that bar's own term.
    double s = 0.0;
    for (int p = 0; p < bars.count; ++p) {
        PrefetchAt(oldest, p, bars.count, offsetof(DAYDATA, low));
        s += ChaikinTerm(oldest[-p]);
        o[p] = s;
    }
}

void ChaikinADUpdate(TZQList* out, TZQList* dayData, int flag)
{
    Bars bars(dayData);
    // The null test has to come before out->GetCount() below.
    if (bars.count == 0 || !out) return;
    // An empty output starts the total from 0, so the first value written is the newest bar's own
    // term.
    const double prev = out->GetCount() > 0 ? Previous(out, flag == 1, 0.0) : 0.0;
    Put(out, prev + ChaikinTerm(bars[bars.count - 1]), flag == 1);
}

void PVTFromData(TZQList* out, TZQList* dayData)
{
    Bars bars(dayData);
    // The oldest bar has no previous close and gets no output. The list is therefore one shorter
    // than the bars, and o[p - 1] belongs to bar p.
    if (bars.count < 2) return;
    double* o = Grow(out, bars.count - 1);
    if (!o) return;
    double s = 0.0;
    for (int p = 1; p < bars.count; ++p) {
        s += PvtTerm(bars[p], bars[p - 1].close);
        o[p - 1] = s;
    }
}

void PVTUpdate(TZQList* out, TZQList* dayData, int flag)
{
    Bars bars(dayData);
    if (bars.count < 2) return;
    const double prev = Previous(out, flag != 0, 0.0);
    Put(out, prev + PvtTerm(bars[bars.count - 1], bars[bars.count - 2].close), flag == 1);
}

namespace {
void VolumeIndex(TZQList* out, TZQList* dayData, bool negative)
{
    Bars bars(dayData);
    double* o = Grow(out, bars.count);
    if (!o) return;
    // Each step multiplies, so the index needs a base other than zero; from 0 it could never move.
    double x = 100.0;
    o[0] = x;
    for (int p = 1; p < bars.count; ++p) {
        x = VolumeIndexStep(x, bars[p], bars[p - 1], negative);
        o[p] = x;
    }
}

void VolumeIndexUpdate(TZQList* out, TZQList* dayData, int flag, bool negative)
{
    Bars bars(dayData);
    if (bars.count == 0) return;
    // With no earlier output the index starts from the same 100 that VolumeIndex uses.
    const double prev = Previous(out, flag != 0, 100.0);
    // A lone bar has no volume to compare with, so the base is written unchanged.
    const double v = bars.count < 2 ? prev : VolumeIndexStep(prev, bars[bars.count - 1], bars[bars.count - 2], negative);
    Put(out, v, flag != 0);
}
}  // namespace

// NVI compounds on bars with falling volume and PVI on bars with rising volume. The last argument
// is the only difference between the two pairs.
void NVIFromData(TZQList* out, TZQList* dayData) { VolumeIndex(out, dayData, true); }
void NVIUpdateData(TZQList* out, TZQList* dayData, int flag) { VolumeIndexUpdate(out, dayData, flag, true); }
void PVIFromData(TZQList* out, TZQList* dayData) { VolumeIndex(out, dayData, false); }
void PVIUpdateData(TZQList* out, TZQList* dayData, int flag) { VolumeIndexUpdate(out, dayData, flag, false); }

void AcDiLineFromData(TZQList* out, TZQList* dayData)
{
    Bars bars(dayData);
    double* o = Extend(out, bars.count);  // every value is written below
    if (!o) return;
    const DAYDATA* oldest = bars.newest + (bars.count - 1);
    double s = 0.0;
    for (int p = 0; p < bars.count; ++p) {
        PrefetchAt(oldest, p, bars.count, offsetof(DAYDATA, low));
        // AcDiTerm looks at one bar alone, so the total starts with bar 0 and there is one output
        // for each bar.
        s += AcDiTerm(oldest[-p]);
        o[p] = s;
    }
}

void AcDiLineUpdateData(TZQList* out, TZQList* dayData, int flag)
{
    Bars bars(dayData);
    // A new bar needs one earlier output and a repeated bar needs two. With that ensured, Previous
    // always finds a real total and its fallback of 0 is not used.
    if (bars.count == 0 || Count(out) < (flag != 0 ? 1 : 2)) return;
    Put(out, Previous(out, flag != 0, 0.0) + AcDiTerm(bars[bars.count - 1]), flag != 0);
}

void EOMFromData(TZQList* out, TZQList* dayData)
{
    Bars bars(dayData);
    if (bars.count < 2) return;
    double* o = Grow(out, bars.count - 1);
    if (!o) return;
    // Nothing accumulates here: each value comes from one pair of neighbouring bars. That is why
    // EOMUpdate needs no earlier output.
    for (int p = 1; p < bars.count; ++p) o[p - 1] = EaseOfMovement(bars[p], bars[p - 1]);
}

void EOMUpdate(TZQList* out, TZQList* dayData, int flag)
{
    Bars bars(dayData);
    if (bars.count < 2) return;  // one bar has no movement
    Put(out, EaseOfMovement(bars[bars.count - 1], bars[bars.count - 2]), flag == 1);
}

void MFIFromData(TZQList* out, TZQList* dayData, int n)
{
    Bars bars(dayData);
    // Each flow compares two bars, so n flows need n + 1 bars. With n = 14, 15 bars give a single
    // value.
    if (n < 1 || bars.count <= n) return;
    double* o = Extend(out, bars.count - n);  // every value is written below
    if (!o) return;
    // The flow of bar p (typical price times volume) is positive, negative or neither
    // against the bar before; the flows of the last n bars wait in a ring to leave.
    std::vector<double> ringPos(static_cast<size_t>(n)), ringNeg(static_cast<size_t>(n));
    size_t at = 0;
    double before = PriceOf<4>(bars[0]);
    // MoneyFlowIndex tests the negative side for exactly zero, so rounding left over in a plain
    // running sum would turn a result of 100 into something else.
    Side ps, ns;
    const DAYDATA* oldest = bars.newest + (bars.count - 1);
    for (int p = 1; p < bars.count; ++p) {
        PrefetchAt(oldest, p, bars.count, offsetof(DAYDATA, low));
        const double tp = PriceOf<4>(bars[p]), f = tp * bars[p].volume;
        const double pos = KeptIf(tp > before, f), neg = KeptIf(tp < before, f);
        before = tp;
        // Zero flows are added as well, because every bar that enters is later taken out with the
        // same value.
        ps.Add(pos, 1);
        ns.Add(neg, 1);
        // Bar 1 is the first with a flow, so removal starts at p = n + 1. With n = 3, bars 1 to 3
        // fill slots 0 to 2, and at bar 4 slot 0 still holds the flow of bar 1.
        if (p - n >= 1) {
            ps.Add(ringPos[at], -1);
            ns.Add(ringNeg[at], -1);
        }
        // The slot is overwritten only after its old flow has left the sums.
        ringPos[at] = pos;
        ringNeg[at] = neg;
        if (++at == ringPos.size()) at = 0;
        if (p >= n) o[p - n] = MoneyFlowIndex(ps.Value(), ns.Value());
    }
}

void MFIUpdate(TZQList* out, TZQList* dayData, int n, int flag)
{
    Bars bars(dayData);
    // The loop reads bars[p - 1] from p = count - n on, so there must be at least n + 1 bars.
    if (n < 1 || bars.count - 1 < n) return;
    // The sums are built anew from the last n bars. They keep no state between calls, so updating
    // the same bar repeatedly cannot let an error build up.
    double pos = 0.0, neg = 0.0;
    for (int p = bars.count - n; p < bars.count; ++p) {
        const double t = Price(bars[p], 4), pt = Price(bars[p - 1], 4);
        if (t > pt) pos += t * bars[p].volume;
        else if (t < pt) neg += t * bars[p].volume;
    }
    Put(out, MoneyFlowIndex(pos, neg), flag == 1);
}

void VRFromData(TZQList* out, TZQList* dayData, int n)
{
    Bars bars(dayData);
    if (n < 1 || bars.count <= n) return;
    double* o = Extend(out, bars.count - n);  // every value is written below
    if (!o) return;
    Side u, d, s;
    // Each side takes the volume or 0, so that no branch depends on the closes; the
    // three terms of a bar wait in a ring to leave the window as they came in.
    struct Terms {
        double up, down, same;
    };
    std::vector<Terms> ring(static_cast<size_t>(n));
    size_t at = 0;  // the slot of the bar n places back
    const DAYDATA* oldest = bars.newest + (bars.count - 1);
    double pc = oldest[0].close;
    for (int p = 1; p < bars.count; ++p) {
        PrefetchAt(oldest, p, bars.count, offsetof(DAYDATA, volume));
        const DAYDATA& b = oldest[-p];
        const bool up = b.close > pc, down = b.close < pc;
        const Terms t{KeptIf(up, b.volume), KeptIf(down, b.volume),
                      KeptIf(!(up | down), b.volume)};  // bitwise: no branch on either
        pc = b.close;
        u.Add(t.up, 1);
        d.Add(t.down, 1);
        s.Add(t.same, 1);
        // gone refers to the slot itself, so its old terms must leave the sums before t is stored
        // there.
        Terms& gone = ring[at];
        if (p > n) {
            u.Add(gone.up, -1);
            d.Add(gone.down, -1);
            s.Add(gone.same, -1);
        }
        gone = t;
        if (++at == ring.size()) at = 0;
        // The first full window covers bars 1 to n and goes to o[0].
        if (p >= n) o[p - n] = VolumeRatio(u.Value(), d.Value(), s.Value());
    }
}

// The oldest bar of the window needs the bar before it.
void VRUpdateData(TZQList* out, TZQList* dayData, int n, int flag)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n + 1) return;
    // Each volume goes to exactly one of the three sums, and a close equal to the one before goes
    // to s.
    double u = 0, d = 0, s = 0;
    for (int p = bars.count - n; p < bars.count; ++p) {
        const double c = bars[p].close, pc = bars[p - 1].close, v = bars[p].volume;
        (c > pc ? u : (c < pc ? d : s)) += v;
    }
    Put(out, VolumeRatio(u, d, s), flag != 0);
}

void VROCFromData(TZQList* out, TZQList* dayData, int n)
{
    Bars bars(dayData);
    if (n < 1 || bars.count <= n) return;
    double* o = Extend(out, bars.count - n);  // every value is written below
    if (!o) return;
    const DAYDATA* oldest = bars.newest + (bars.count - 1);
    for (int i = 0; i + n < bars.count; ++i) {
        PrefetchAt(oldest, i + n, bars.count, offsetof(DAYDATA, volume));
        const double v0 = bars[i].volume;
        // The percent change of volume over n bars: 50 followed by 80 gives 60. A base volume of
        // zero or less gives 0, since no percentage can be taken from it.
        o[i] = v0 <= 0.0 ? 0.0 : (bars[i + n].volume - v0) / v0 * 100.0;
    }
}

void VROCUpdateData(TZQList* out, TZQList* dayData, int n, int flag)
{
    Bars bars(dayData);
    if (n < 1 || bars.count <= n) return;
    // The base is the bar n places before the newest, which exists because count is greater than
    // n.
    const double v0 = bars[bars.count - 1 - n].volume;
    Put(out, v0 <= 0.0 ? 0.0 : (bars[bars.count - 1].volume - v0) / v0 * 100.0, flag != 0);
}

void CMFFromData(TZQList* out, TZQList* dayData, int n)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n) return;
    // The flow term needs no previous bar, so the first window is complete at bar n - 1. With 20
    // bars and n = 5 there are 16 values.
    double* o = Extend(out, bars.count - n + 1);  // every value is written below
    if (!o) return;
    Side flow, vol;
    // The flow term of each bar in the window, kept to be taken away again as it leaves
    // (one division a bar fewer), and the bars asked for a little ahead of the pass.
    std::vector<double> terms(static_cast<size_t>(n));
    const DAYDATA* oldest = bars.newest + (bars.count - 1);
    size_t at = 0;  // the slot of the bar n places back
    for (int p = 0; p < bars.count; ++p) {
        PrefetchAt(oldest, p, bars.count, offsetof(DAYDATA, low));
        // The old term is read before the next line overwrites the slot. During the first n bars
        // it is just the initial 0 and is not used.
        const double term = ChaikinTerm(bars[p]), gone = terms[at];
        terms[at] = term;
        if (++at == terms.size()) at = 0;
        flow.Add(term, 1);
        vol.Add(bars[p].volume, 1);
        if (p >= n) {
            flow.Add(gone, -1);
            // The leaving volume is read from its bar again; only the flow term costs a division
            // and is worth keeping.
            vol.Add(bars[p - n].volume, -1);
        }
        if (p >= n - 1) o[p - n + 1] = Ratio(flow.Value(), vol.Value());
    }
}

void CMFUpdate(TZQList* out, TZQList* dayData, int n, int flag)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n) return;
    // Flow and volume are summed over the window before they are divided, so a bar with more
    // volume weighs more in the result.
    double f = 0, v = 0;
    for (int p = bars.count - n; p < bars.count; ++p) {
        f += ChaikinTerm(bars[p]);
        v += bars[p].volume;
    }
    Put(out, Ratio(f, v), flag != 0);
}

namespace {
double RisePercent(double u, double d)
{
    // The falls arrive as a negative sum, hence the absolute value. Rises of 6 and falls of -2
    // give 75; a window without change gives 0.
    const double den = u + std::fabs(d);
    return den == 0.0 ? 0.0 : u * 100.0 / den;
}
}  // namespace

void RPIFromData(TZQList* out, TZQList* dayData, int n)
{
    Bars bars(dayData);
    if (n < 1 || n >= bars.count) return;
    double* o = Grow(out, bars.count - n);
    if (!o) return;
    Side u, d;
    // Taking a change out computes it from the same two bars again, so it leaves the side it
    // entered. An unchanged close goes to d with the value 0.
    const auto add = [&](int p, int sign) {
        const double c = bars[p].close - bars[p - 1].close;
        (c > 0 ? u : d).Add(c, sign);
    };
    for (int p = 1; p < bars.count; ++p) {
        add(p, 1);
        // The first change belongs to bar 1, so nothing leaves before p = n + 1; add must not be
        // called with p = 0, as it reads bars[p - 1].
        if (p - n >= 1) add(p - n, -1);
        if (p >= n) o[p - n] = RisePercent(u.Value(), d.Value());
    }
}

void RPIUpdateData(TZQList* out, TZQList* dayData, int n, int flag)
{
    Bars bars(dayData);
    if (n < 1 || n >= bars.count) return;
    double u = 0, d = 0;
    for (int p = bars.count - n; p < bars.count; ++p) {
        const double c = bars[p].close - bars[p - 1].close;
        (c > 0 ? u : d) += c;
    }
    Put(out, RisePercent(u, d), flag != 0);
}

void InvesmentFromData(TZQList* out, TZQList* dayData, int n, int priceType)
{
    const auto x = Prices(dayData, priceType);
    const int count = static_cast<int>(x.size());
    if (n < 0 || n >= count) return;
    double* o = Grow(out, count - n);
    if (!o) return;
    if (n == 0) return;  // zeros
    int rises = 0;
    for (int j = 0; j < count - 1; ++j) {
        // The comparison counts as 1 or 0. Step j looks at the change from price j to j + 1, and
        // the count stays exact because it is an integer.
        rises += x[static_cast<size_t>(j + 1)] > x[static_cast<size_t>(j)];
        // The change n steps back leaves, so rises covers the last n changes. Three rises in four
        // changes give 75.
        if (j >= n) rises -= x[static_cast<size_t>(j - n + 1)] > x[static_cast<size_t>(j - n)];
        if (j >= n - 1) o[j - n + 1] = static_cast<double>(rises) / n * 100.0;
    }
}

void InvesmentUpdate(TZQList* out, TZQList* dayData, int n, int priceType, int flag)
{
    const int count = Bars(dayData).count;
    if (n < 0 || n >= count) return;
    // The n changes need n + 1 prices, so the read starts one price before the window.
    const auto x = PricesFrom(dayData, priceType, count - n - 1);  // n changes
    int rises = 0;
    for (int j = 1; j <= n; ++j) rises += x[static_cast<size_t>(j)] > x[static_cast<size_t>(j - 1)];
    // n = 0 is accepted above and has to be caught here before the division.
    Put(out, n == 0 ? 0.0 : static_cast<double>(rises) / n * 100.0, flag != 0);
}

void NewInvesmentFromData(TZQList* out, TZQList* dayData, int n, int priceType)
{
    const auto x = Prices(dayData, priceType);
    const int count = static_cast<int>(x.size());
    if (n < 0 || n >= count) return;
    double* o = Grow(out, count - n);
    if (!o || n == 0) return;  // n = 0 repeats the starting 0
    const auto d = WholeChanges(x);
    // Each window is summed from scratch, so the cost grows with n times the number of outputs. d
    // holds count - 1 changes, which gives count - n windows, one for each slot.
    for (int i = 0; i + n <= static_cast<int>(d.size()); ++i) o[i] = NewPsychological(d, i, n);
}

void NewInvesmentUpdate(TZQList* out, TZQList* dayData, int n, int priceType, int flag)
{
    const int count = Bars(dayData).count;
    if (n < 0 || n >= count) return;
    const auto x = PricesFrom(dayData, priceType, count - n - 1);  // n changes
    if (n == 0) {
        // A window of zero changes has nothing to measure, so the last output is carried on, or 0
        // when there is none.
        Put(out, Count(out) > 0 ? Last(out) : 0.0, flag != 0);
        return;
    }
    const auto d = WholeChanges(x);
    Put(out, NewPsychological(d, static_cast<int>(d.size()) - n, n), flag != 0);
}

void ABRatioFromData(TZQList* aOut, TZQList* bOut, TZQList* dayData, int n)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n || !aOut || !bOut) return;
    double* a = Grow(aOut, bars.count - n + 1);
    double* b = Grow(bOut, bars.count - n + 1);
    if (!a || !b) return;
    Side sah, sal, sbh, sbl;
    // The terms are computed from the bar again when it leaves, so the same values come out as
    // went in. The oldest bar is left out of the B sums both times.
    const auto add = [&](int p, int sign) {
        double ah, al, bh, bl;
        bool hasB;
        AbTerms(bars, p, ah, al, bh, bl, hasB);
        sah.Add(ah, sign);
        sal.Add(al, sign);
        if (hasB) {
            sbh.Add(bh, sign);
            sbl.Add(bl, sign);
        }
    };
    for (int p = 0; p < bars.count; ++p) {
        add(p, 1);
        if (p >= n) add(p - n, -1);
        // The first window includes bar 0, so its B sums have n - 1 terms while its A sums have n.
        if (p >= n - 1) {
            a[p - n + 1] = Ratio(sah.Value() * 100.0, sal.Value());
            b[p - n + 1] = Ratio(sbh.Value() * 100.0, sbl.Value());
        }
    }
}

void ABRatioUpdateData(TZQList* aOut, TZQList* bOut, TZQList* dayData, int n, int flag)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n) return;
    double sah = 0, sal = 0, sbh = 0, sbl = 0;
    for (int p = bars.count - n; p < bars.count; ++p) {
        double ah, al, bh, bl;
        bool hasB;
        AbTerms(bars, p, ah, al, bh, bl, hasB);
        sah += ah;
        sal += al;
        // For the oldest bar AbTerms has set both B terms to 0, so they can be added without a
        // test.
        sbh += bh;
        sbl += bl;
    }
    Put(aOut, Ratio(sah * 100.0, sal), flag != 0);
    Put(bOut, Ratio(sbh * 100.0, sbl), flag != 0);
}

void ChaikinOSCFromData(TZQList* out, TZQList* dayData, TZQList* adWork, TZQList* shortEMA,
                        TZQList* longEMA, int shortPeriod, int longPeriod)
{
    if (!adWork || !shortEMA || !longEMA) return;
    // The cumulative line has to be complete before the two averages are taken, since both read
    // adWork.
    ChaikinADFromData(adWork, dayData);
    EMAFromList(shortEMA, adWork, Count(adWork), shortPeriod);
    EMAFromList(longEMA, adWork, Count(adWork), longPeriod);
    const int sc = Count(shortEMA), lc = Count(longEMA);
    if (sc == 0 || lc == 0) return;
    // The averages can differ in length, and both end at the newest bar. With 18 short and 11 long
    // values, c is 11 and the short list is read from index 7, so each pair belongs to the same
    // bar.
    const int c = sc < lc ? sc : lc;
    double* o = Grow(out, c);
    if (!o) return;
    for (int i = 0; i < c; ++i) o[i] = shortEMA->DoubleAt(sc - c + i) - longEMA->DoubleAt(lc - c + i);
}

void ChaikinOSCUpdate(TZQList* out, TZQList* dayData, TZQList* adWork, TZQList* shortEMA,
                      TZQList* longEMA, int shortPeriod, int longPeriod, int flag)
{
    // The order matters: adWork gets its newest value first, then both averages take it in, and
    // only then are their last values subtracted.
    ChaikinADUpdate(adWork, dayData, flag);
    EMAUpdateList(shortEMA, adWork, shortPeriod, flag);
    EMAUpdateList(longEMA, adWork, longPeriod, flag);
    if (Count(shortEMA) == 0 || Count(longEMA) == 0) return;
    Put(out, Last(shortEMA) - Last(longEMA), flag != 0);
}

void VolumeOSCFromData(TZQList* out, TZQList* dayData, TZQList* shortMA, TZQList* longMA,
                       int shortPeriod, int longPeriod, int maType)
{
    if (shortPeriod < 1 || longPeriod < 1 || !out) return;
    // Both ways of computing below finish each pair here, so they share the formula and the rule
    // for zero. A short average of 80 and a long one of 100 give -25.
    auto value = [out](double s, double l) {
        if (s != 0.0) out->Add((s - l) / s * 100.0);  // a zero short average gives no value
    };
    // The single pass is tried only when out is neither of the average lists and maType is not 0
    // or 2. If it returns false, the averages are built one after the other.
    if (out != shortMA && out != longMA && maType != 0 && maType != 2 &&
        TwoEmaOnePass(shortMA, longMA, dayData, shortPeriod, longPeriod, 5, value))
        return;
    AverageFromData(shortMA, dayData, 5, shortPeriod, maType);
    AverageFromData(longMA, dayData, 5, longPeriod, maType);
    const int sc = Count(shortMA), lc = Count(longMA);
    if (sc == 0 || lc == 0) return;
    const int c = sc < lc ? sc : lc;
    // Pairs are aligned at the newest end. Skipped pairs leave no gap, so out can hold fewer than
    // c values.
    for (int i = 0; i < c; ++i) value(shortMA->DoubleAt(sc - c + i), longMA->DoubleAt(lc - c + i));
}

void VolumeOSCUpdateData(TZQList* out, TZQList* dayData, TZQList* shortMA, TZQList* longMA,
                         int shortPeriod, int longPeriod, int maType, int flag)
{
    if (shortPeriod < 1 || longPeriod < 1) return;
    AverageUpdateData3(shortMA, dayData, 5, shortPeriod, maType, flag);
    AverageUpdateData3(longMA, dayData, 5, longPeriod, maType, flag);
    if (Count(shortMA) == 0 || Count(longMA) == 0) return;
    // The short average is the divisor, so it is tested for zero before it is used.
    const double s = Last(shortMA);
    Put(out, s == 0.0 ? 0.0 : (s - Last(longMA)) / s * 100.0, flag != 0);
}

namespace {
// p must be at least 1, since the change is taken against the bar before.
double RawForce(const Bars& bars, int p) { return bars[p].volume * (bars[p].close - bars[p - 1].close); }
}  // namespace

void ForceIndexFromData(TZQList* out, TZQList* dayData, int n)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n || bars.count < 2) return;
    // An average over one value is the value itself, so the raw forces are written without
    // smoothing or rounding to zero.
    if (n == 1) {
        double* o = Grow(out, bars.count - 1);
        if (!o) return;
        for (int p = 1; p < bars.count; ++p) o[p - 1] = RawForce(bars, p);
        return;
    }
    if (bars.count <= n) return;
    double* o = Grow(out, bars.count - n);
    if (!o) return;
    const double k = 2.0 / (n + 1);
    // The average starts from the first raw force and runs through every later bar, but values
    // before bar n are not written. With n = 3, k is 0.5, and e = 10 followed by a force of 20
    // gives 15.
    double e = RawForce(bars, 1);
    for (int p = 2; p < bars.count; ++p) {
        e = (RawForce(bars, p) - e) * k + e;
        if (p < n) continue;
        // The rounded zero is also what the next step starts from, so this changes later values as
        // well as the one written.
        if (e > -0.0005 && e < 0.0005) e = 0.0;
        o[p - n] = e;
    }
}

void ForceIndexUpdate(TZQList* out, TZQList* dayData, int n, int flag)
{
    Bars bars(dayData);
    if (n < 1 || n >= bars.count) return;
    const double prev = Previous(out, flag != 0, 0.0);
    // The same smoothing step as in ForceIndexFromData, with the last output standing in for e.
    Put(out, prev + (RawForce(bars, bars.count - 1) - prev) * 2.0 / (n + 1), flag != 0);
}

}  // namespace BrevanMath
