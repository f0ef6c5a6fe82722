// Price overlays: weighted close, pivot, extended pivot and DeMark levels, the cloud
// lines, parabolic SAR and the zigzag.
#include "signals/Brevanmath/Common.h"

namespace BrevanMath {

using namespace detail;

namespace {

// Accepts the list array only when the array itself and its first n entries are non-null, so
// callers can use every slot without further checks.
bool AllLists(TZQList** lists, int n)
{
    if (!lists) return false;
    for (int i = 0; i < n; ++i)
        if (!lists[i]) return false;
    return true;
}

// Slots run from highest to lowest: p + r, 2p - low, p, 2p - high, p - r. For high 12, low 9,
// close 12, p is 11 and r is 3, which gives 14, 13, 11, 10, 8. The slot order fixes which list
// each level lands in.
void PivotLevels(const DAYDATA& b, double* v)
{
    const double p = (b.high + b.low + b.close) / 3.0, r = b.high - b.low;
    v[0] = p + r;
    v[1] = 2 * p - b.low;
    v[2] = p;
    v[3] = 2 * p - b.high;
    v[4] = p - r;
}

// Slot order differs from PivotLevels: the pivot comes first, then pairs of one level above and
// one below, each further out. With p = 11 and r = 3 from high 12 and low 9, r1 is 13 and s1 is
// 10, so the outermost pair is 19 and 4.
void PivotExLevels(const DAYDATA& b, double* v)
{
    const double p = (b.high + b.low + b.close) / 3.0, r = b.high - b.low;
    const double r1 = 2 * p - b.low, s1 = 2 * p - b.high;
    const double levels[11] = {p, r1, s1, p + r, p - r, r1 + r, s1 - r, p + 2 * r, p - 2 * r, r1 + 2 * r, s1 - 2 * r};
    for (int i = 0; i < 11; ++i) v[i] = levels[i];
}

// The bar's direction picks which price counts twice in x: the low after a falling bar, the close
// when open equals close, the high after a rising bar. Open 10, high 12, low 9, close 11 gives x =
// 44, hence 13, 11 and 10.
void DemarkLevels(const DAYDATA& b, double* v)
{
    double x;
    if (b.open > b.close) x = b.high + b.close + 2 * b.low;
    else if (b.open == b.close) x = 2 * b.close + b.high + b.low;
    else x = 2 * b.high + b.close + b.low;
    v[0] = x / 2 - b.low;
    v[1] = x / 4;
    v[2] = x / 2 - b.high;
}

// Levels of each bar from the bar before it, into k lists.
template <int K, class Levels>
void LevelsFromData(TZQList** lists, TZQList* dayData, Levels levels)
{
    // N bars yield N - 1 results per list, because the first bar has no predecessor. Fewer than
    // two bars add nothing.
    Bars bars(dayData);
    if (!AllLists(lists, K) || bars.count < 2) return;
    double* o[K];
    for (int j = 0; j < K; ++j) o[j] = Grow(lists[j], bars.count - 1);
    for (int j = 0; j < K; ++j)
        if (!o[j]) return;
    double v[K];
    for (int i = 1; i < bars.count; ++i) {
        // Slot i - 1 of the new room belongs to bar i but is computed from bar i - 1, so a bar's
        // own prices never enter its levels.
        levels(bars[i - 1], v);
        for (int j = 0; j < K; ++j) o[j][i - 1] = v[j];
    }
}

template <int K, class Levels>
void LevelsUpdate(TZQList** lists, TZQList* dayData, int flag, Levels levels)
{
    Bars bars(dayData);
    if (!AllLists(lists, K) || bars.count < 2) return;
    double v[K];
    // The source is the last but one bar, matching LevelsFromData, so the levels of the newest bar
    // stay put while its own prices change.
    levels(bars[bars.count - 2], v);
    for (int j = 0; j < K; ++j) Put(lists[j], v[j], flag != 0);
}

// Midpoint of the highest high and lowest low of bars from..to.
double Midpoint(const Bars& bars, int from, int to, double highStart)
{
    // highStart and 99999999 are only starting values that real prices are expected to replace. If
    // from is greater than to, the loop does not run and the result is just the mean of these two.
    double hi = highStart, lo = 99999999.0;
    for (int p = from; p <= to; ++p) {
        if (bars[p].high > hi) hi = bars[p].high;
        if (bars[p].low < lo) lo = bars[p].low;
    }
    return (hi + lo) * 0.5;
}

// Midpoints of every window of w bars, sliding.
void Midpoints(TZQList* out, const Bars& bars, int w)
{
    // A window below one bar or longer than the data adds nothing, so callers must compare list
    // counts to learn how many values arrived.
    if (w < 1 || bars.count < w) return;
    std::vector<double> h(static_cast<size_t>(bars.count)), l(static_cast<size_t>(bars.count));
    for (int p = 0; p < bars.count; ++p) {
        h[static_cast<size_t>(p)] = bars[p].high;
        l[static_cast<size_t>(p)] = bars[p].low;
    }
    std::vector<double> hi, lo;
    // Highs and lows are scanned separately, each call asking for one extreme and passing null for
    // the other.
    WindowExtremes(h.data(), bars.count, w, &hi, nullptr);
    WindowExtremes(l.data(), bars.count, w, nullptr, &lo);
    double* o = Grow(out, static_cast<int>(hi.size()));
    if (!o) return;
    for (size_t i = 0; i < hi.size(); ++i) {
        const double a = hi[i] > -999999999.0 ? hi[i] : -999999999.0;
        const double b = lo[i] < 99999999.0 ? lo[i] : 99999999.0;
        o[i] = (a + b) * 0.5;
    }
}

// Running state between bars. sar is the current stop, ep the price it is drawn towards, and af
// the fraction of that distance covered per bar. extreme is only recorded and never feeds back
// into sar.
struct SarState {
    double sar, ep, af, extreme;
    bool rising;
};

void SarStep(SarState& s, const DAYDATA& b, double step, double maximum)
{
    // The stop moves before the bar is tested, using ep and af from the previous bar. With sar 10,
    // ep 12 and af 0.02 it becomes 10.04, so a new high in this bar affects the stop only from the
    // next one.
    s.sar = s.sar + s.af * (s.ep - s.sar);
    if (s.rising) {
        // Touching the stop is enough to reverse. The stop then jumps to the old ep, ep restarts
        // at this bar's low and af falls back to step. The old ep must be copied into sar before
        // it is overwritten.
        if (s.sar >= b.low) {
            s.af = step;
            s.sar = s.ep;
            s.ep = b.low;
            s.rising = false;
        } else {
            if (b.high > s.ep) {
                // af grows only when the bar sets a new ep, and it is capped: 0.19 with step 0.02
                // and maximum 0.2 gives 0.2, not 0.21.
                s.af = s.af + step > maximum ? maximum : s.af + step;
                s.ep = b.high;
            }
            if (b.high > s.extreme) s.extreme = b.high;
        }
    } else {
        // Mirror of the rising case: the bar's high reaching the stop turns the direction up, and
        // otherwise only a lower low speeds the stop up.
        if (s.sar <= b.high) {
            s.sar = s.ep;
            s.ep = b.high;
            s.af = step;
            s.rising = true;
        } else {
            if (b.low < s.ep) {
                s.af = s.af + step > maximum ? maximum : s.af + step;
                s.ep = b.low;
            }
            if (b.low < s.extreme) s.extreme = b.low;
        }
    }
}

// Shared by both SARFromData forms. With withStart, both outputs get one entry for every bar;
// without it, sarOut starts at the third bar and closeOut is not touched, which is why it may be
// null.
void SarRun(TZQList* sarOut, TZQList* closeOut, double& sar, double& ep, double& af,
            double& extreme, bool& rising, double step, double maximum, TZQList* dayData,
            double& savedSar, double& savedEp, double& savedAf, double& savedExtreme,
            bool& savedRising, bool withStart)
{
    Bars bars(dayData);
    if (withStart) {
        // The first two bars carry the incoming SAR.
        for (int p = 0; p < 2 && p < bars.count; ++p) {
            Put(sarOut, sar, true);
            Put(closeOut, bars[p].close, true);
        }
    }
    if (bars.count < 3) return;  // no direction without three closes
    const double c0 = bars[0].close, c1 = bars[1].close, c2 = bars[2].close;
    // Three equal closes satisfy both tests and count as rising, since that test comes first. A
    // mixed run such as 10, 12, 11 satisfies neither and keeps the direction the caller passed in.
    if (c0 <= c1 && c1 <= c2) rising = true;
    else if (c0 >= c1 && c1 >= c2) rising = false;
    SarState s{sar, ep, af, extreme, rising};
    for (int i = 2; i < bars.count; ++i) {
        if (i == 2) {
            // The third bar seeds the whole state from its own prices, so the incoming sar, ep, af
            // and extreme have no influence from here on; only rising carries over.
            s.ep = s.rising ? bars[2].low : bars[2].high;
            s.sar = s.ep;
            s.extreme = s.ep;
            s.af = step;
        } else if (i == bars.count - 1) {
            // Snapshot of the state before the newest bar is applied. Handing it to SARUpdate lets
            // that bar be computed again without counting it twice. It is taken only when there
            // are at least four bars, as the third bar goes through the seeding branch.
            savedSar = s.sar;
            savedEp = s.ep;
            savedAf = s.af;
            savedExtreme = s.extreme;
            savedRising = s.rising;
        }
        SarStep(s, bars[i], step, maximum);
        Put(sarOut, s.sar, true);
        if (withStart) Put(closeOut, bars[i].close, true);
    }
    sar = s.sar;
    ep = s.ep;
    af = s.af;
    extreme = s.extreme;
    rising = s.rising;
}

// ---- zigzag ---------------------------------------------------------------------

enum class Swing { None, Up, Down };

// Builds turning points one bar at a time. points holds bar positions and values the prices at
// them, always changed together so their indexes match. last equals the price of the final point,
// and state tells whether that point ends an upward or downward leg.
struct ZigZag {
    TZQList* points;
    TZQList* values;
    double last;
    Swing state;
    void Append(int i, double x)
    {
        points->Add(static_cast<double>(i));
        values->Add(x);
    }
    void MoveLast(int i, double x)
    {
        points->SetLast(static_cast<double>(i));
        values->SetLast(x);
    }
    // One bar of the scan; reports whether the last point is moved.
    bool Step(int i, double x, double r, bool newest)
    {
        bool moved = false;
        if (state == Swing::None || state == Swing::Up) {
            // r is a percentage of the last point's price. From 100 with r = 5, a price of 95 or
            // less starts a downward leg, and the former point becomes fixed as a high.
            if (x <= last - last * r * 0.01) {
                Append(i, x);
                state = Swing::Down;
                last = x;
                return false;
            }
            if (state == Swing::Up && x > last) {
                MoveLast(i, x);
                last = x;
                moved = true;
            } else if (newest) {
                // The newest bar drags the final point to itself even without a new high, so the
                // zigzag reaches the end of the data. That final point is therefore provisional,
                // and ZigZagUpdateData drops it before scanning again.
                MoveLast(i, x);
                last = x;
                moved = true;
            }
            if (state == Swing::Up) return moved;
        }
        // Reached in the Down state or before any direction exists. Without a direction the first
        // point is the reference, and a rise of r percent opens an upward leg.
        if (x >= last + r * last * 0.01) {
            Append(i, x);
            state = Swing::Up;
            last = x;
        } else if (state == Swing::Down && x < last) {
            MoveLast(i, x);
            last = x;
            moved = true;
        } else if (newest) {
            MoveLast(i, x);
            last = x;
            moved = true;
        }
        return moved;
    }
};

void ZigZagScan(TZQList* points, TZQList* values, const std::vector<double>& x, double r, int start)
{
    const int count = static_cast<int>(x.size());
    // The range test also covers an empty price vector, since start >= count then holds for every
    // start.
    if (!points || !values || start < 0 || start >= count) return;
    ZigZag z{points, values, x[static_cast<size_t>(start)], Swing::None};
    z.Append(start, z.last);
    for (int i = start + 1; i < count; ++i) {
        const double v = x[static_cast<size_t>(i)];
        // Negative prices are skipped altogether: they neither open nor extend a leg, and a
        // negative newest price leaves the final point where it was.
        if (v < 0.0) continue;
        z.Step(i, v, r, i == count - 1);
    }
}

// Line values and direction codes of the legs after turning point `from` (exclusive of
// its bar), continuing from code.
void ZigZagLegs(TZQList* line, TZQList* direction, const TZQList* points, const TZQList* values,
                int from, double code)
{
    const int n = points->GetCount();
    for (int k = from + 1; k < n; ++k) {
        const double p0 = points->DoubleAt(k - 1), p1 = points->DoubleAt(k);
        const double y0 = values->DoubleAt(k - 1), y1 = values->DoubleAt(k);
        // Slope per bar of the straight line between two points. Two points on the same bar would
        // divide by zero, so they get slope 0, and the loop below then adds nothing.
        const double s = p0 == p1 ? 0.0 : (y0 - y1) / (p0 - p1);
        for (int j = static_cast<int>(p0) + 1; j <= static_cast<int>(p1); ++j) {
            const double f = y0 + (j - p0) * s;
            if (k >= 2) {
                const double y2 = values->DoubleAt(k - 2);
                // y2 is the turning point before the leg's start, on the same side as its end.
                // Falling below it sets 1, rising above it sets 2, and otherwise the code
                // persists. With points 100 at bar 0, 120 at bar 4 and 90 at bar 8, bar 6 is at
                // 105 and bar 7 at 97.5, so code 1 begins at bar 7.
                if (s < 0 && y2 > f) code = 1.0;
                else if (s > 0 && y2 < f) code = 2.0;
            }
            line->Add(f);
            direction->Add(code);
        }
    }
}

void ZigZagLines(TZQList* points, TZQList* values, TZQList* line, TZQList* direction)
{
    if (!line || !direction || Count(points) < 2) return;
    // The first leg includes its starting bar.
    line->Add(values->DoubleAt(0));
    // -1 stands until a leg first passes the turning point two back, which cannot happen before
    // the second leg.
    direction->Add(-1.0);
    ZigZagLegs(line, direction, points, values, 0, -1.0);
}

}  // namespace

void WCloseFromData(TZQList* out, TZQList* dayData)
{
    Bars bars(dayData);
    double* o = Grow(out, bars.count);
    if (!o) return;
    // The close weighs twice as much as the high or the low: close 11, high 12, low 10 gives 11.
    for (int p = 0; p < bars.count; ++p) o[p] = (2 * bars[p].close + bars[p].high + bars[p].low) * 0.25;
}

void WCloseUpdate(TZQList* out, TZQList* dayData, int flag)
{
    Bars bars(dayData);
    if (bars.count == 0) return;
    const DAYDATA& b = bars[bars.count - 1];
    Put(out, (2 * b.close + b.high + b.low) * 0.25, flag != 0);
}

void PivotFromData(TZQList** lists, TZQList* dayData) { LevelsFromData<5>(lists, dayData, PivotLevels); }
void PivotUpdate(TZQList** lists, TZQList* dayData, int flag) { LevelsUpdate<5>(lists, dayData, flag, PivotLevels); }
void PivotExFromData(TZQList** lists, TZQList* dayData) { LevelsFromData<11>(lists, dayData, PivotExLevels); }
void PivotExUpdate(TZQList** lists, TZQList* dayData, int flag) { LevelsUpdate<11>(lists, dayData, flag, PivotExLevels); }
void DemarkFromData(TZQList** lists, TZQList* dayData) { LevelsFromData<3>(lists, dayData, DemarkLevels); }
void DemarkUpdate(TZQList** lists, TZQList* dayData, int flag) { LevelsUpdate<3>(lists, dayData, flag, DemarkLevels); }

// Fills five lists: window midpoints for w0, w1 and wB + 1 bars in 0, 1 and 4, closes in 2, and
// the mean of lists 0 and 1 in 3. Each is indexed from its own first value, so equal indexes in
// two lists need not mean the same bar.
void IlmokFromData(TZQList** lists, TZQList* dayData, int shift, int w1, int w0, int, int wB)
{
    Bars bars(dayData);
    if (!AllLists(lists, 5) || bars.count == 0) return;
    if (shift < 0) shift = 0;
    // The first shift closes are left out, so entry 0 is the close of bar shift. A shift at or
    // beyond the bar count adds no closes.
    if (shift < bars.count)
        if (double* o = Grow(lists[2], bars.count - shift))
            for (int p = shift; p < bars.count; ++p) o[p - shift] = bars[p].close;
    // Counts taken before the midpoints are added mark where this call's values begin, so earlier
    // list contents stay out of the mean.
    const int c1 = Count(lists[1]), c0 = Count(lists[0]);
    Midpoints(lists[1], bars, w1);
    Midpoints(lists[0], bars, w0);
    const int n1 = Count(lists[1]) - c1, n0 = Count(lists[0]) - c0;
    if (n1 > 0 && n0 > 0) {
        const int c = n1 < n0 ? n1 : n0;
        if (double* o = Grow(lists[3], c))
            for (int i = 0; i < c; ++i)
                o[i] = (lists[1]->DoubleAt(c1 + n1 - c + i) + lists[0]->DoubleAt(c0 + n0 - c + i)) * 0.5;
    }
    if (wB >= 0) Midpoints(lists[4], bars, wB + 1);
}

void IlmokUpdate(TZQList** lists, TZQList* dayData, int, int w1, int w0, int, int wB, int flag)
{
    Bars bars(dayData);
    if (!AllLists(lists, 5) || bars.count == 0) return;
    const bool append = flag != 0;
    const int newest = bars.count - 1;
    Put(lists[2], bars[newest].close, append);
    // Each window ends at the newest bar and is skipped while there are too few bars to fill it,
    // as in IlmokFromData.
    if (w1 >= 1 && bars.count >= w1) Put(lists[1], Midpoint(bars, bars.count - w1, newest, -99999999.0), append);
    if (w0 >= 1 && bars.count >= w0) Put(lists[0], Midpoint(bars, bars.count - w0, newest, -99999999.0), append);
    // Must follow the updates of lists 0 and 1, because it reads their last entries.
    if (Count(lists[0]) > 0 && Count(lists[1]) > 0) Put(lists[3], (Last(lists[0]) + Last(lists[1])) * 0.5, append);
    if (wB >= 0 && bars.count >= wB + 1) Put(lists[4], Midpoint(bars, bars.count - wB - 1, newest, -99999999.0), append);
}

void SARFromData(TZQList* sarOut, TZQList* closeOut, double& sar, double& ep, double& af,
                 double& extreme, bool& rising, double step, double maximum, TZQList* dayData,
                 double& savedSar, double& savedEp, double& savedAf, double& savedExtreme,
                 bool& savedRising)
{
    SarRun(sarOut, closeOut, sar, ep, af, extreme, rising, step, maximum, dayData, savedSar,
           savedEp, savedAf, savedExtreme, savedRising, true);
}

void SARFromData(TZQList* sarOut, double& sar, double& ep, double& af, double& extreme,
                 bool& rising, double step, double maximum, TZQList* dayData, double& savedSar,
                 double& savedEp, double& savedAf, double& savedExtreme, bool& savedRising)
{
    SarRun(sarOut, nullptr, sar, ep, af, extreme, rising, step, maximum, dayData, savedSar,
           savedEp, savedAf, savedExtreme, savedRising, false);
}

// Advances the caller's state by one bar, the newest. When that bar is computed again after a
// price change, the caller must first restore the state from before it, or the step is applied
// twice.
void SARUpdate(TZQList* sarOut, double& sar, double& ep, double& af, double& extreme,
               bool& rising, double step, double maximum, TZQList* dayData, int flag)
{
    Bars bars(dayData);
    if (bars.count == 0) return;
    SarState s{sar, ep, af, extreme, rising};
    SarStep(s, bars[bars.count - 1], step, maximum);
    sar = s.sar;
    ep = s.ep;
    af = s.af;
    extreme = s.extreme;
    rising = s.rising;
    Put(sarOut, sar, flag == 1);
}

void ZigZagFromData(TZQList* turningPoints, TZQList* values, TZQList* dayData, TZQList* line,
                    TZQList* direction, double threshold, int priceType)
{
    const int p0 = Count(turningPoints);
    ZigZagFromData(turningPoints, values, dayData, threshold, priceType);
    // The line and codes are built only if the point lists started empty, because ZigZagLines
    // walks from point 0 and would otherwise repeat the earlier legs.
    if (p0 == 0) ZigZagLines(turningPoints, values, line, direction);
}

void ZigZagFromData(TZQList* turningPoints, TZQList* values, TZQList* dayData,
                    double threshold, int priceType)
{
    // Positions and prices are matched by index, so lists of unequal length are left alone.
    if (Count(turningPoints) != Count(values)) return;
    ZigZagScan(turningPoints, values, Prices(dayData, priceType), threshold, 0);
}

void ZigZagFromDataLimit(TZQList* turningPoints, TZQList* values, TZQList* dayData,
                         int threshold, int priceType, int startPosition)
{
    if (Count(turningPoints) != Count(values)) return;
    ZigZagScan(turningPoints, values, Prices(dayData, priceType), threshold, startPosition);
}

// Drops the last one or two turning points, scans again from the one before them, and rebuilds
// only the affected tail of the line. Positions and prices before that base point are kept.
void ZigZagUpdateData(TZQList* turningPoints, TZQList* values, TZQList* dayData, TZQList* line,
                      TZQList* direction, double threshold, int priceType, int flag)
{
    const int count = Bars(dayData).count;
    const int n = Count(turningPoints);
    if (count < 2 || !line || !direction || n != Count(values)) return;
    const bool odd = (flag & 1) != 0;
    // h is the base point. With 6 points an odd flag gives h = 4 and drops one point; an even flag
    // gives h = 3 and drops two.
    int h = n - (odd ? 2 : 3);
    if (h < 0) return;
    const int pb = static_cast<int>(turningPoints->DoubleAt(h));
    const double yb = values->DoubleAt(h);
    // The direction of the leg after the base must be read before its points are deleted. A
    // falling leg means the base was a high, so the scan resumes in the Up state; a rising one
    // means Down.
    const double t = values->DoubleAt(h + 1) - yb;
    // Deleting from the back keeps the remaining indexes valid.
    for (int k = n - 1; k > h; --k) {
        turningPoints->Delete(k);
        values->Delete(k);
    }
    if (pb < 0 || pb >= count) return;
    const auto x = PricesFrom(dayData, priceType, pb);  // the bars after the base point
    ZigZag z{turningPoints, values, yb, t < 0 ? Swing::Up : Swing::Down};
    bool baseMoved = false;
    if (t != 0.0) {
        for (int i = pb + 1; i < count; ++i) {
            const bool before = Count(turningPoints) == h + 1;
            // x[0] is the base bar itself, hence the offset by pb. A move reported while the base
            // is still the final point means that the base itself was shifted.
            const bool moved = z.Step(i, x[static_cast<size_t>(i - pb)], threshold, i == count - 1);
            if (moved && before) baseMoved = true;
        }
    }
    if (baseMoved) {
        if (h == 0) return;
        // A shifted base also changes the leg leading to it, so rebuilding starts one point
        // earlier.
        --h;
    }
    // Cut the line back to the base point's bar and rebuild the legs after it.
    const double first = Count(turningPoints) > 0 ? turningPoints->DoubleAt(0) : 0.0;
    const int base = static_cast<int>(turningPoints->DoubleAt(h));
    // The line has one entry per bar, beginning at the first turning point. With first 10 and base
    // 25, 16 entries are kept, the last being bar 25.
    const int keep = base - static_cast<int>(first) + 1;
    if (keep < 1 || keep > Count(line) || keep > Count(direction)) return;
    // The code at the base bar seeds the rebuilt legs, so a direction set earlier carries on
    // across the cut.
    const double code = direction->DoubleAt(keep - 1);
    while (Count(line) > keep) line->PopLast();
    while (Count(direction) > keep) direction->PopLast();
    ZigZagLegs(line, direction, turningPoints, values, h, code);
}

}  // namespace BrevanMath
