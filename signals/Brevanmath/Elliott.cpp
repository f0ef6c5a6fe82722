// Elliott wave labelling: swing scan, impulse and correction searches between the
// largest swings, the open cycle, two subdivisions, label rows and price projections.
#include "signals/Brevanmath/Elliott.h"
#include "signals/Brevanmath/Common.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

namespace BrevanMath {

using namespace detail;

namespace {

// Added to a bar position to mark a sub-pattern that runs against the usual direction, so bar 120
// is stored as 10000120. Readers test for >= kOffset and take fmod to get 120 back, which needs
// bar positions to stay below this value.
constexpr double kOffset = 10000000.0;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Golden-ratio constants derived from sqrt(5): h is about 0.618, g 0.382, l 0.236, o 1.618, f2
// 2.618 and f4 4.236. The searches use g for the least retracement, and the projections use the
// whole set.
struct Ratios {
    double g, h, l, o, f2, f4;
    Ratios()
    {
        h = (std::sqrt(5.0) - 1) / 2;
        g = 1 - h;
        l = h - g;
        o = 1 + h;
        f2 = 2 + h;
        f4 = o + f2;
    }
};

// Range minimum / maximum over a fixed array in O(1) per query.
class SparseTable {
public:
    // Row k holds at index i the extreme of the 2^k values starting at i, made from two
    // neighbouring windows of row k - 1. An empty input leaves a single empty row.
    void Build(const std::vector<double>& v, bool maximum)
    {
        max_ = maximum;
        const size_t n = v.size();
        t_.assign(1, v);
        for (size_t k = 1; (size_t(1) << k) <= n; ++k) {
            std::vector<double> row(n - (size_t(1) << k) + 1);
            // Refers into t_, so it must not be used after the push_back below, which may
            // reallocate the outer vector.
            const auto& prev = t_.back();
            for (size_t i = 0; i < row.size(); ++i) {
                const double a = prev[i], b = prev[i + (size_t(1) << (k - 1))];
                row[i] = max_ ? std::max(a, b) : std::min(a, b);
            }
            t_.push_back(std::move(row));
        }
    }
    // Over [from, to]; the neutral value for an empty range.
    double Query(int from, int to) const
    {
        // Extreme asks for an empty range when its two swings are neighbours. The infinity
        // returned here makes its comparison succeed.
        if (from > to) return max_ ? -kInf : kInf;
        const int len = to - from + 1;
        // Finds the largest k with 2^k <= len. For len 6 that is k = 2, and the two windows of 4
        // starting at from and at to - 3 cover the range; their overlap does no harm to a minimum
        // or maximum.
        int k = 0;
        while ((2 << k) <= len) ++k;
        const double a = t_[static_cast<size_t>(k)][static_cast<size_t>(from)];
        const double b = t_[static_cast<size_t>(k)][static_cast<size_t>(to - (1 << k) + 1)];
        return max_ ? std::max(a, b) : std::min(a, b);
    }

private:
    bool max_ = true;
    std::vector<std::vector<double>> t_;
};

// Working state of one run. Scan fills the swing lists, BuildOrder merges them and builds the
// range tables, and after that the searches add patterns to pts. The searches depend on the merged
// order, so BuildOrder has to come first.
struct Elliott {
    // Swing lists, time order; highs and lows alternate.
    std::vector<int> hp, lp;
    // Closes at the positions in hp and lp, index for index; both pairs must change together.
    std::vector<double> hv, lv;
    // The swings merged in time order.
    std::vector<int> seqOfHigh, seqOfLow;
    // Tells whether the merged entry is a high, and so whether seqIndex at the same place points
    // into hp or into lp.
    std::vector<bool> seqIsHigh;
    std::vector<int> seqIndex;
    // Both tables are indexed by place in the merged sequence, not by high or low index.
    SparseTable lowMin, highMax;
    // Ten lists per degree, starting at 0, 10 and 20. Within a degree, lists 0 to 5 hold the
    // impulse points 0 to 5, and lists 6 to 9 hold A0, A, B and C. Entries are bar positions, and
    // the points of one pattern share an index across its lists.
    std::array<std::vector<double>, 30> pts;  // pattern point lists
    Ratios r;
    // Subtracted from g in Retraces, so a larger value accepts a shallower B wave.
    double tolerance = 0.2;
    // One allowance shared by the searches of a run. When it is used up they stop and keep what
    // was found so far.
    long long budget = 0, used = 0;
    // Nesting level of the impulse and correction searches, which call each other through the
    // Record methods to fill gaps.
    int depth = 0;

    // Charges one candidate. Once it has returned false it keeps doing so for the run, which is
    // what lets nested loops unwind.
    bool Spend()
    {
        if (used >= budget) return false;
        ++used;
        return true;
    }

    // Merges the two position lists, both ascending, in one pass. The sequence vectors are
    // appended to without being cleared, so this is meant for one call per object.
    void BuildOrder()
    {
        seqOfHigh.assign(hp.size(), 0);
        seqOfLow.assign(lp.size(), 0);
        size_t i = 0, j = 0;
        std::vector<double> lows, highs;
        while (i < hp.size() || j < lp.size()) {
            const bool high = j >= lp.size() || (i < hp.size() && hp[i] < lp[j]);
            const int s = static_cast<int>(seqIsHigh.size());
            seqIsHigh.push_back(high);
            if (high) {
                seqOfHigh[i] = s;
                seqIndex.push_back(static_cast<int>(i));
                highs.push_back(hv[i]);
                // A high takes a place in the low table too. Infinity there can never win the
                // minimum, so mixed ranges need no filtering; the low branch does the same with
                // minus infinity.
                lows.push_back(kInf);
                ++i;
            } else {
                seqOfLow[j] = s;
                seqIndex.push_back(static_cast<int>(j));
                lows.push_back(lv[j]);
                highs.push_back(-kInf);
                ++j;
            }
        }
        lowMin.Build(lows, false);
        highMax.Build(highs, true);
    }

    int Highs() const { return static_cast<int>(hp.size()); }
    int Lows() const { return static_cast<int>(lp.size()); }

    // The first high after low i in time, the first low after high j.
    int HighAfterLow(int i) const
    {
        const int s = seqOfLow[static_cast<size_t>(i)] + 1;
        for (int k = s; k < static_cast<int>(seqIsHigh.size()); ++k)
            if (seqIsHigh[static_cast<size_t>(k)]) return seqIndex[static_cast<size_t>(k)];
        // One past the last index, so a caller's loop starting from this value does not run.
        return Highs();
    }
    int LowAfterHigh(int j) const
    {
        const int s = seqOfHigh[static_cast<size_t>(j)] + 1;
        for (int k = s; k < static_cast<int>(seqIsHigh.size()); ++k)
            if (!seqIsHigh[static_cast<size_t>(k)]) return seqIndex[static_cast<size_t>(k)];
        return Lows();
    }

    // No swing strictly between the two points passes either end of the wave.
    bool Extreme(int lowIdx, int highIdx) const
    {
        // The low may come before or after the high, so rising and falling waves use the same
        // test.
        const int a = seqOfLow[static_cast<size_t>(lowIdx)], b = seqOfHigh[static_cast<size_t>(highIdx)];
        const int from = std::min(a, b) + 1, to = std::max(a, b) - 1;
        // Ties pass: an inner swing may equal an end of the wave but not go beyond it.
        return lowMin.Query(from, to) >= lv[static_cast<size_t>(lowIdx)]
               && highMax.Query(from, to) <= hv[static_cast<size_t>(highIdx)];
    }

    int HighAt(double pos) const
    {
        // Binary search for an exact match, relying on ascending positions. A position that is not
        // a high gives -1, and a kOffset mark must be removed beforehand.
        const auto it = std::lower_bound(hp.begin(), hp.end(), static_cast<int>(pos));
        return it != hp.end() && *it == static_cast<int>(pos) ? static_cast<int>(it - hp.begin()) : -1;
    }
    int LowAt(double pos) const
    {
        const auto it = std::lower_bound(lp.begin(), lp.end(), static_cast<int>(pos));
        return it != lp.end() && *it == static_cast<int>(pos) ? static_cast<int>(it - lp.begin()) : -1;
    }

    // ---- searches between the largest swings ------------------------------------

    // Later is preferred: true when b should replace a (same length, compared from
    // the end point, then from the first point on).
    static bool Later(const std::vector<double>& a, const std::vector<double>& b)
    {
        // The pattern that ends later wins outright; the remaining rules only break a tie on the
        // end point.
        if (b.back() != a.back()) return b.back() > a.back();
        // With the same end but a different start, the stored pattern stays. The searches try
        // starts in rising order, so the earliest start that works is kept.
        if (b.front() != a.front()) return false;
        // The first inner point that differs decides. With start and end equal, 10 20 35 replaces
        // 10 20 30 because 35 is later.
        for (size_t i = 1; i + 1 < a.size(); ++i)
            if (a[i] != b[i]) return b[i] > a[i];
        return false;
    }

    // Collects the newest entry of n neighbouring lists, which must not be empty.
    std::vector<double> LastPattern(int first, int n) const
    {
        std::vector<double> v;
        for (int k = 0; k < n; ++k) v.push_back(pts[static_cast<size_t>(first + k)].back());
        return v;
    }

    void SetLast(int first, const std::vector<double>& v)
    {
        for (size_t k = 0; k < v.size(); ++k) pts[static_cast<size_t>(first) + k].back() = v[k];
    }

    void Append(int first, const std::vector<double>& v)
    {
        for (size_t k = 0; k < v.size(); ++k) pts[static_cast<size_t>(first) + k].push_back(v[k]);
    }

    // Stores an impulse in lists 0 to 5. The first is appended, one that overlaps the last stored
    // impulse competes with it, and one that starts at or after its end is appended once the gap
    // has been searched.
    void RecordImpulse(const std::vector<double>& p, int start, bool& recorded)
    {
        if (pts[5].empty()) {
            Append(0, p);
        } else if (pts[5].back() > p[0]) {
            // The stored impulse ends after the new one begins, so only one of them can stay.
            if (Later(LastPattern(0, 6), p)) SetLast(0, p);
        } else {
            // The correction in the gap before this impulse first.
            const int from = recorded ? HighAt(pts[5].back()) : (start < Lows() ? HighAfterLow(start) : Highs());
            const int to = LowAt(p[0]);
            // The low where the new impulse starts is the end of the correction sought, passed as
            // to + 1 because the end argument is exclusive. This runs before the append so that
            // the gap is handled while the earlier impulse is still the last one.
            if (from >= 0 && to >= 0) FindFallingCorrection(from, to + 1);
            Append(0, p);
        }
        recorded = true;
    }

    // Mirror of RecordImpulse for lists 6 to 9, with a rising impulse sought in the gap between
    // two corrections.
    void RecordCorrection(const std::vector<double>& p, int start, bool& recorded)
    {
        if (pts[9].empty()) {
            Append(6, p);
        } else if (pts[9].back() > p[0]) {
            if (Later(LastPattern(6, 4), p)) SetLast(6, p);
        } else {
            // Until this search has recorded something, the gap begins at the first low after its
            // own starting high; later it begins where the last stored correction ended.
            const int from = recorded ? LowAt(pts[9].back()) : (start < Highs() ? LowAfterHigh(start) : Lows());
            const int to = HighAt(p[0]);
            if (from >= 0 && to >= 0) FindRisingImpulse(from, to + 1);
            Append(6, p);
        }
        recorded = true;
    }

    // Five rising waves from low index a, ending at high e - 1.
    void FindRisingImpulse(int a, int e)
    {
        // The depth limit bounds the recursion through RecordImpulse and RecordCorrection. Since e
        // is an exclusive end, 0 would mean that there is no high to end on.
        if (depth > 8 || a < 0 || e < 1 || e > Highs()) return;
        ++depth;
        bool recorded = false;
        // The end point is fixed; the nested loops vary the start and points 1 to 4, rejecting a
        // candidate as early as possible because each level multiplies the work.
        const int h5 = e - 1;
        const double H5 = hv[static_cast<size_t>(h5)];
        for (int l0 = a; l0 < Lows() && lp[static_cast<size_t>(l0)] < hp[static_cast<size_t>(h5)]; ++l0) {
            const double L0 = lv[static_cast<size_t>(l0)];
            // Starts at the third high after the low, so wave 1 has inner swings. If the first
            // high after it has index 4, the loop begins at 6.
            for (int h1 = HighAfterLow(l0) + 2; h1 < h5; ++h1) {
                if (!Spend()) goto done;
                const double H1 = hv[static_cast<size_t>(h1)];
                if (H1 <= L0 || !Extreme(l0, h1)) continue;
                // Wave 2 may be shorter: it can end at the second low after point 1.
                for (int l2 = LowAfterHigh(h1) + 1; l2 < Lows() && lp[static_cast<size_t>(l2)] < hp[static_cast<size_t>(h5)]; ++l2) {
                    if (!Spend()) goto done;
                    const double L2 = lv[static_cast<size_t>(l2)];
                    // Point 2 has to stay strictly above the start and below point 1, so wave 2
                    // never retraces the whole of wave 1.
                    if (!(L0 < L2 && L2 < H1) || !Extreme(l2, h1)) continue;
                    for (int h3 = HighAfterLow(l2) + 2; h3 < h5; ++h3) {
                        if (!Spend()) goto done;
                        const double H3 = hv[static_cast<size_t>(h3)];
                        // Waves 2 and 3 together must last at least as long as wave 1. With wave 1
                        // from bar 10 to bar 30, point 3 cannot come before bar 50.
                        if (H3 <= H1 || hp[static_cast<size_t>(h3)] - hp[static_cast<size_t>(h1)] < hp[static_cast<size_t>(h1)] - lp[static_cast<size_t>(l0)]
                            || !Extreme(l2, h3))
                            continue;
                        // The fixed end may equal point 3 but not lie below it.
                        if (H5 < H3) continue;
                        for (int l4 = LowAfterHigh(h3) + 1; l4 < Lows() && lp[static_cast<size_t>(l4)] < hp[static_cast<size_t>(h5)]; ++l4) {
                            if (!Spend()) goto done;
                            const double L4 = lv[static_cast<size_t>(l4)];
                            // Point 4 may touch the top of wave 1 but not enter its range.
                            if (!(L4 >= H1 && L4 < H3) || !Extreme(l4, h3)) continue;
                            // The end cannot move, so the spacing rule for wave 5 is checked
                            // against it here instead of through a loop start.
                            if (h5 < HighAfterLow(l4) + 2 || !Extreme(l4, h5)) continue;
                            RecordImpulse({static_cast<double>(lp[static_cast<size_t>(l0)]), static_cast<double>(hp[static_cast<size_t>(h1)]),
                                           static_cast<double>(lp[static_cast<size_t>(l2)]), static_cast<double>(hp[static_cast<size_t>(h3)]),
                                           static_cast<double>(lp[static_cast<size_t>(l4)]), static_cast<double>(hp[static_cast<size_t>(h5)])},
                                          a, recorded);
                        }
                    }
                }
            }
        }
    done:
        // The budget exits jump here as well, so depth is restored on each path that raised it.
        --depth;
    }

    // With tolerance 0.2, a fall from 100 to 80 needs a rebound of at least 0.182 * 20, about
    // 3.64, so b must reach roughly 83.64.
    bool Retraces(double start, double a, double b) const
    {
        return std::fabs(a - b) >= (r.g - tolerance) * std::fabs(start - a);
    }

    // Three falling waves from high index a, ending at low e - 1.
    void FindFallingCorrection(int a, int e)
    {
        if (depth > 8 || a < 0 || e < 1 || e > Lows()) return;
        ++depth;
        bool recorded = false;
        // As in the impulse search, the end point is fixed, and the loops vary A0, A and B.
        const int lc = e - 1;
        const double LC = lv[static_cast<size_t>(lc)];
        for (int h0 = a; h0 < Highs() && hp[static_cast<size_t>(h0)] < lp[static_cast<size_t>(lc)]; ++h0) {
            const double H0 = hv[static_cast<size_t>(h0)];
            for (int la = LowAfterHigh(h0) + 2; la < lc; ++la) {
                if (!Spend()) goto done;
                const double LA = lv[static_cast<size_t>(la)];
                // C has to end strictly below A, so a candidate A at or under the final low is
                // dropped before B is tried.
                if (LA >= H0 || LC >= LA || !Extreme(la, h0)) continue;
                for (int hb = HighAfterLow(la) + 1; hb < Highs() && hp[static_cast<size_t>(hb)] < lp[static_cast<size_t>(lc)]; ++hb) {
                    if (!Spend()) goto done;
                    const double HB = hv[static_cast<size_t>(hb)];
                    // B must stay below the start and win back enough of wave A; a rebound that is
                    // too small does not count as a separate wave.
                    if (!(H0 > HB && HB > LA) || !Retraces(H0, LA, HB) || !Extreme(la, hb)) continue;
                    if (lc < LowAfterHigh(hb) + 2 || !Extreme(lc, hb)) continue;
                    RecordCorrection({static_cast<double>(hp[static_cast<size_t>(h0)]), static_cast<double>(lp[static_cast<size_t>(la)]),
                                      static_cast<double>(hp[static_cast<size_t>(hb)]), static_cast<double>(lp[static_cast<size_t>(lc)])},
                                     a, recorded);
                }
            }
        }
    done:
        --depth;
    }

    // Highest high and lowest low from index k on (-1.0 values skipped, ties earlier).
    void NextExtremes(bool lastWasLow, int k, int& hStar, int& lStar) const
    {
        // Index k belongs to the kind used last, and the other kind's swing with that index may
        // lie before it. With high 0 at bar 3 and low 0 at bar 7, a search after low 0 has to take
        // highs from index 1.
        int hs = k, ls = k;
        if (k < Lows() && k < Highs()) {
            if (lastWasLow && lp[static_cast<size_t>(k)] > hp[static_cast<size_t>(k)]) hs = k + 1;
            if (!lastWasLow && lp[static_cast<size_t>(k)] < hp[static_cast<size_t>(k)]) ls = k + 1;
        }
        // If no swing qualifies, hStar or lStar keeps the value the caller passed in.
        double lo = 99999999.0, hi = -1.0;
        const int to = std::max(Lows(), Highs());
        for (int i = ls; i < to && i < Lows(); ++i)
            if (lv[static_cast<size_t>(i)] != -1.0 && lv[static_cast<size_t>(i)] < lo) { lo = lv[static_cast<size_t>(i)]; lStar = i; }
        for (int i = hs; i < to && i < Highs(); ++i)
            if (hv[static_cast<size_t>(i)] != -1.0 && hv[static_cast<size_t>(i)] > hi) { hi = hv[static_cast<size_t>(i)]; hStar = i; }
    }

    // ---- subdivision ------------------------------------------------------------

    // Sub-waves of the wave from position start to end; kind 13/23 three waves,
    // 15/25 five. Results go to the next degree's lists.
    void SubdivideWave(double startPos, double endPos, int kind, bool rising, int nextDegree)
    {
        // pts has room for degrees 0 to 2 only.
        if (nextDegree > 2) return;
        const int base = 10 * nextDegree;
        // Only the last digit of kind is read here.
        const bool five = kind % 10 == 5;
        // Work on mirrored values for a falling wave: lows become highs.
        const int s0 = rising ? LowAt(startPos) : HighAt(startPos);
        const int se = rising ? HighAt(endPos) : LowAt(endPos);
        // Both ends must be recorded swings of the expected kind, otherwise the wave gets no
        // sub-waves.
        if (s0 < 0 || se < 0) return;
        // Negating the prices of a falling wave turns its lows into highs, so one set of
        // comparisons serves both directions.
        const auto up = [&](int hiIdx) { return rising ? hv[static_cast<size_t>(hiIdx)] : -lv[static_cast<size_t>(hiIdx)]; };
        const auto dn = [&](int loIdx) { return rising ? lv[static_cast<size_t>(loIdx)] : -hv[static_cast<size_t>(loIdx)]; };
        const auto upPos = [&](int i) { return rising ? hp[static_cast<size_t>(i)] : lp[static_cast<size_t>(i)]; };
        const auto dnPos = [&](int i) { return rising ? lp[static_cast<size_t>(i)] : hp[static_cast<size_t>(i)]; };
        const auto nextUp = [&](int dnIdx) { return rising ? HighAfterLow(dnIdx) : LowAfterHigh(dnIdx); };
        const auto nextDn = [&](int upIdx) { return rising ? LowAfterHigh(upIdx) : HighAfterLow(upIdx); };
        // Extreme takes the low index first. In a falling wave dnIdx is a high index, so the
        // arguments are swapped.
        const auto ext = [&](int dnIdx, int upIdx) { return rising ? Extreme(dnIdx, upIdx) : Extreme(upIdx, dnIdx); };
        const int ups = rising ? Highs() : Lows(), dns = rising ? Lows() : Highs();
        const double V0 = dn(s0);
        const int p0 = dnPos(s0), pe = upPos(se);
        bool found = false;
        std::vector<double> best;
        // Unlike the main searches, this one asks for no extra swings inside a wave: candidates
        // begin at the very next swing.
        for (int u1 = nextUp(s0); u1 < ups && upPos(u1) < pe; ++u1) {
            // This leaves just one loop, but the outer ones stop at their own next Spend call. A
            // pattern already in best is still stored.
            if (!Spend()) break;
            const double V1 = up(u1);
            if (!ext(s0, u1)) continue;
            for (int d2 = nextDn(u1); d2 < dns && dnPos(d2) < pe; ++d2) {
                if (!Spend()) break;
                const double V2 = dn(d2);
                if (!(V0 < V2 && V2 < V1) || !ext(d2, u1)) continue;
                for (int u3 = nextUp(d2); u3 < ups && upPos(u3) <= pe; ++u3) {
                    if (!Spend()) break;
                    const double V3 = up(u3);
                    if (V3 <= V1 || !ext(d2, u3)) continue;
                    // The same duration rule as in the impulse search: the right side adds up to
                    // the time from point 1 to point 3.
                    if (upPos(u1) - p0 > (dnPos(d2) - upPos(u1)) + (upPos(u3) - dnPos(d2))) continue;
                    if (!five) {
                        // A three-wave move has to finish exactly on the end of the wave being
                        // divided.
                        if (u3 != se) continue;
                        // Later matches overwrite earlier ones, so the last one in loop order is
                        // stored, and at most one pattern per wave.
                        best = {double(p0), double(upPos(u1)), double(dnPos(d2)), double(upPos(u3))};
                        found = true;
                        continue;
                    }
                    for (int d4 = nextDn(u3); d4 < dns && dnPos(d4) < pe; ++d4) {
                        if (!Spend()) break;
                        const double V4 = dn(d4);
                        // A rising wave lets point 4 equal point 1, while a falling one needs it
                        // strictly inside.
                        const bool inRange = rising ? (V1 <= V4 && V4 < V3) : (V1 < V4 && V4 < V3);
                        if (!inRange || !ext(d4, u3)) continue;
                        // The end swing must come after point 4, reach at least point 3 and bound
                        // the last wave.
                        if (se < nextUp(d4) || up(se) < V3 || !ext(d4, se)) continue;
                        best = {double(p0), double(upPos(u1)), double(dnPos(d2)), double(upPos(u3)), double(dnPos(d4)), double(pe)};
                        found = true;
                    }
                }
            }
        }
        if (!found) return;
        // Rising three waves and falling five waves run against the usual direction.
        const bool against = five ? !rising : rising;
        // The mark goes on each point, because the label writer later sees single list entries
        // without their pattern.
        if (against)
            for (double& p : best) p += kOffset;
        // Five waves go to the impulse lists and three waves to the correction lists. A three-wave
        // result at degree 1 fills lists 16 to 19.
        Append(base + (five ? 0 : 6), best);
    }

    // The waves of a pattern by direction: impulse waves 0-1, 2-3, 4-5 and correction
    // waves A0-A, B-C are five-wave moves; the others three-wave moves.
    void SubdivideImpulse(const std::vector<double>& p, bool rising, int degree)
    {
        const int five = degree == 1 ? 15 : 25, three = degree == 1 ? 13 : 23;
        for (int w = 0; w + 1 < static_cast<int>(p.size()); ++w) {
            // Even waves follow the pattern and odd ones oppose it. In a rising impulse, wave 1 to
            // 2 has w = 1, so it falls and is searched as three waves.
            const bool waveUp = (w % 2 == 0) == rising;
            SubdivideWave(p[static_cast<size_t>(w)], p[static_cast<size_t>(w + 1)], w % 2 == 0 ? five : three, waveUp, degree);
        }
    }

    void SubdivideCorrection(const std::vector<double>& p, bool falling, int degree)
    {
        const int five = degree == 1 ? 15 : 25, three = degree == 1 ? 13 : 23;
        for (int w = 0; w + 1 < static_cast<int>(p.size()); ++w) {
            // The parity is reversed compared with the impulse, because the flag here says that
            // the pattern falls: w = 0 then goes down and w = 1 up.
            const bool waveUp = (w % 2 == 1) == falling;
            SubdivideWave(p[static_cast<size_t>(w)], p[static_cast<size_t>(w + 1)], w % 2 == 0 ? five : three, waveUp, degree);
        }
    }

    // Reads the lists of degree - 1 and appends to those of degree, so degree 1 has to be finished
    // before degree 2 is run.
    void SubdivideDegree(int degree)
    {
        const int base = 10 * (degree - 1);
        const size_t impulses = pts[static_cast<size_t>(base + 5)].size();
        for (size_t i = 0; i < impulses; ++i) {
            std::vector<double> p;
            bool against = false;
            for (int k = 0; k < 6; ++k) {
                double v = pts[static_cast<size_t>(base + k)][i];
                // One marked point is enough to flag the pattern. The mark is removed because the
                // swing lookup needs plain bar positions.
                if (v >= kOffset) { v = std::fmod(v, kOffset); against = true; }
                p.push_back(v);
            }
            SubdivideImpulse(p, !against, degree);
        }
        const size_t corrections = pts[static_cast<size_t>(base + 9)].size();
        for (size_t i = 0; i < corrections; ++i) {
            std::vector<double> p;
            bool against = false;
            for (int k = 6; k < 10; ++k) {
                if (i >= pts[static_cast<size_t>(base + k)].size()) return;
                double v = pts[static_cast<size_t>(base + k)][i];
                if (v >= kOffset) { v = std::fmod(v, kOffset); against = true; }
                p.push_back(v);
            }
            // An unmarked correction falls, whereas an unmarked impulse rises.
            SubdivideCorrection(p, !against, degree);
        }
    }

    // ---- the open cycle -----------------------------------------------------------

    struct Point {
        // Selects the list that idx refers to: highs when true, lows when false.
        bool high;
        int idx;
    };

    // Point kinds of the cycle: after a low 0..5 then A, B, C (A0 = 5); after a high
    // A, B, C then 1..5 (0 = C). Spacing: 1, 3, 5, A, C at least the third swing of
    // their kind after the previous point, 2, 4, B the second.
    int LabelCurrentWave(int k, bool afterLow)
    {
        // The label of cur[i] is order[i], so the length of cur alone tells which point comes
        // next.
        static const char* kAfterLow = "012345ABC";
        static const char* kAfterHigh = "SABC12345";  // S = A0 at k
        const char* order = afterLow ? kAfterLow : kAfterHigh;
        const int total = 9;
        std::vector<Point> cur, best;
        // The starting swing is fixed and never tried against other candidates.
        cur.push_back({!afterLow, k});
        if (afterLow ? k >= Lows() : k >= Highs()) return -1;
        const auto val = [&](const Point& p) { return p.high ? hv[static_cast<size_t>(p.idx)] : lv[static_cast<size_t>(p.idx)]; };
        const auto pos = [&](const Point& p) { return p.high ? hp[static_cast<size_t>(p.idx)] : lp[static_cast<size_t>(p.idx)]; };
        // Value of a point by its label in the current assignment.
        const auto find = [&](char label) -> const Point* {
            for (int i = 0; i < static_cast<int>(cur.size()); ++i)
                if (order[i] == label) return &cur[static_cast<size_t>(i)];
            // The fourth point of a cycle that begins at a high is both C and the start of the
            // next impulse, so label 0 has no entry of its own in the order string.
            if (label == '0' && !afterLow) return cur.size() > 3 ? &cur[3] : nullptr;  // 0 = C
            if (label == 'S' && afterLow) return cur.size() > 5 ? &cur[5] : nullptr;   // A0 = 5
            return nullptr;
        };
        // Checks one candidate against points already placed. Each label looks back only to
        // earlier ones in both orders, so the fallback zeros of the lookups do not enter the
        // comparisons.
        const auto fits = [&](char label, const Point& p) {
            const double v = val(p);
            const auto V = [&](char c) { const Point* q = find(c); return q ? val(*q) : 0.0; };
            const auto P = [&](char c) { const Point* q = find(c); return q ? pos(*q) : 0; };
            switch (label) {
            case '1': return v > V('0');
            case '2': return V('0') < v && v < V('1');
            case '3': return v > V('1') && (pos(p) - P('1')) >= (P('1') - P('0'));
            case '4': return V('1') <= v && v < V('3');
            case '5': return v >= V('3');
            case 'A': return v < V('S');
            case 'B': return V('A') < v && v < V('S') && Retraces(V('S'), V('A'), v);
            case 'C': return v < V('A');
            default: return false;
            }
        };
        const auto spacing = [&](char label) { return (label == '2' || label == '4' || label == 'B') ? 1 : 2; };
        // Depth-first, candidates in index order; the deepest assignment wins, a later one
        // of equal depth replacing an earlier.
        std::function<void()> dfs = [&]() {
            // Partial assignments count too, so an unfinished cycle still gets labels up to the
            // deepest point reached.
            if (cur.size() >= best.size()) best = cur;
            if (static_cast<int>(cur.size()) == total) return;
            const char label = order[cur.size()];
            const Point prev = cur.back();
            const bool high = !prev.high;
            int from = high ? HighAfterLow(prev.idx) : LowAfterHigh(prev.idx);
            from += spacing(label);
            const int end = high ? Highs() : Lows();
            for (int i = from; i < end; ++i) {
                if (!Spend()) return;
                const Point p{high, i};
                // Extreme wants the low first; when the candidate is a high, the previous point is
                // the low.
                const bool ext = high ? Extreme(prev.idx, i) : Extreme(i, prev.idx);
                if (!ext || !fits(label, p)) continue;
                cur.push_back(p);
                dfs();
                cur.pop_back();
            }
        };
        dfs();
        cur = best;
        // An open end that a later swing passes is not an extreme: drop it.
        while (cur.size() > 1) {
            const Point& e = cur.back();
            bool passed = false;
            if (e.high) {
                // An equal later high also counts as passing. After a drop the new end is tested
                // in turn, but the starting point always stays.
                for (int i = e.idx + 1; i < Highs() && !passed; ++i) passed = hv[static_cast<size_t>(i)] >= hv[static_cast<size_t>(e.idx)];
            } else {
                for (int i = e.idx + 1; i < Lows() && !passed; ++i) passed = lv[static_cast<size_t>(i)] <= lv[static_cast<size_t>(e.idx)];
            }
            if (!passed) break;
            cur.pop_back();
        }
        // Record the points and subdivide the waves between them.
        for (size_t i = 0; i < cur.size(); ++i) {
            const char label = order[i];
            const double p = pos(cur[i]);
            // Digits map to lists 0 to 5, S to 6, and A, B, C to 7, 8, 9.
            const int list = label >= '0' && label <= '5' ? label - '0' : (label == 'S' ? 6 : 7 + (label - 'A'));
            pts[static_cast<size_t>(list)].push_back(p);
            // The shared point goes into both lists, so the impulse and the correction each have
            // their start or end.
            if (afterLow && label == '5') pts[6].push_back(p);   // A0 = 5
            if (!afterLow && label == 'C') pts[0].push_back(p);  // 0 = C
            if (i > 0) {
                const bool rising = cur[i].high;
                const bool impulseWave = (label == '1' || label == '3' || label == '5' || label == 'A' || label == 'C');
                // These waves are divided here directly. The pass over the degree 0 lists has
                // already run by then, so nothing is divided twice.
                SubdivideWave(pos(cur[i - 1]), p, impulseWave ? 15 : 13, rising, 1);
            }
        }
        // A full cycle has eight waves and so ends on the kind of swing it began with. The
        // returned index can therefore start a second call with the same afterLow; -1 means the
        // cycle is incomplete.
        if (static_cast<int>(cur.size()) < total) return -1;
        return cur.back().idx;
    }

    // ---- swing scan -------------------------------------------------------------

    void Scan(const Bars& bars, int start, double threshold, int& hStar, int& lStar)
    {
        const auto x = [&](int i) { return bars.Has(i) ? bars[i].close : -1.0; };
        int i = start;
        while (i < bars.count && x(i) == x(i + 1)) ++i;
        if (i >= bars.count) return;
        // The first move sets the kind of the first swing: a fall makes the starting bar a high, a
        // rise makes it a low.
        bool high = x(i) > x(i + 1);
        double last = x(i), highest = last, lowest = last;
        if (high) { hp.push_back(i); hv.push_back(last); }
        else { lp.push_back(i); lv.push_back(last); }
        // A move replaces the newest swing when price extends it, while an add opens the opposite
        // one. This keeps the kinds alternating.
        const auto moveHigh = [&](int j, double v) { hp.back() = j; hv.back() = v; highest = std::max(highest, v); };
        const auto moveLow = [&](int j, double v) { lp.back() = j; lv.back() = v; lowest = std::min(lowest, v); };
        const auto addHigh = [&](int j, double v) { hp.push_back(j); hv.push_back(v); highest = std::max(highest, v); };
        const auto addLow = [&](int j, double v) { lp.push_back(j); lv.push_back(v); lowest = std::min(lowest, v); };
        for (int j = i + 1; j < bars.count; ++j) {
            const double v = x(j);
            // Covers the -1.0 that x gives for a bar without data.
            if (v < 0.0) continue;
            // The final bar ends the scan as a swing whatever the threshold, so the open move is
            // represented.
            if (j == bars.count - 1) {
                if (high) { if (v >= last) moveHigh(j, v); else addLow(j, v); }
                else { if (v > last) addHigh(j, v); else moveLow(j, v); }
                break;
            }
            if (high) {
                // A reversal needs more than threshold per cent. With threshold 1 and a last high
                // of 200, a close must fall below 198 to add a low; with threshold 0, a lower
                // close is enough.
                if (v < last - last * threshold * 0.01) { addLow(j, v); high = false; last = v; }
                else if (v >= last) { moveHigh(j, v); last = v; }
            } else {
                if (v > last + last * threshold * 0.01) { addHigh(j, v); high = true; last = v; }
                else if (v <= last) { moveLow(j, v); last = v; }
            }
        }
        // Takes the first swing that equals the overall extreme. The exact comparison works
        // because highest and lowest are copies of closes.
        hStar = lStar = 0;
        for (int k = 0; k < Highs(); ++k)
            if (hv[static_cast<size_t>(k)] == highest) { hStar = k; break; }
        for (int k = 0; k < Lows(); ++k)
            if (lv[static_cast<size_t>(k)] == lowest) { lStar = k; break; }
    }
};

// ---- result record ----------------------------------------------------------------

double* Field(DAYDATA& d, int byte)
{
    // The numbers act as keys for the fields. The label writer uses 16, 24 and 32, that is open,
    // high and low, for the three degrees.
    switch (byte) {
    case 16: return &d.open;
    case 24: return &d.high;
    case 32: return &d.low;
    case 40: return &d.close;
    case 48: return &d.volume;
    case 64: return &d.value1;
    case 72: return &d.value2;
    case 80: return &d.value3;
    default: return &d.value4;
    }
}

// From row i towards older rows, the first whose degree-1 label is c (0 also takes 9,
// 6 also takes 5).
bool FindOlderLabel(TZQList* rows, int i, int c, int& row)
{
    for (int k = i; k < rows->GetCount(); ++k) {
        const double v = rows->DayAt(k).open;
        // The extra matches are needed because a row keeps one code per degree even when its bar
        // both ends one pattern and starts the next.
        if (v == c || (c == 0 && v == 9) || (c == 6 && v == 5)) {
            row = k;
            return true;
        }
    }
    return false;
}

// a when it meets the mark, else b when it does, else the field is left as it is.
void Level(double& field, double p, bool atLeast, std::initializer_list<double> options)
{
    // With p = 105 and atLeast set, options 104 and 110 give 110. The order of the options
    // matters, as the first that fits is taken even if a later one is closer.
    for (double v : options)
        if (atLeast ? v >= p : v <= p) {
            field = v;
            return;
        }
}

// Finds the newest row with a degree 0 label, gathers the closes of the labels before it, and
// fills result for the wave that follows. Without a label, result is left untouched.
void ProjectWaveTargets(TZQList* dayData, TZQList* rows, DAYDATA& result)
{
    const int count = rows->GetCount();
    int row = -1, code = -1;
    for (int k = 0; k < count; ++k) {
        const double v = rows->DayAt(k).open;
        if (v >= 0 && v <= 9 && v == std::floor(v)) {
            row = k;
            code = static_cast<int>(v);
            break;
        }
    }
    if (row < 0) return;
    // Row r of the labels and item r of the day data are taken as the same bar. Outside the data
    // the close is 0.0.
    const auto close = [&](int r) { return r >= 0 && r < dayData->GetCount() ? dayData->DayAt(r).close : 0.0; };
    const double P = close(row);
    // Closes of the earlier labels, each found one row older than the last.
    double Pk[10] = {};
    {
        int from = row + 1;
        // A correction label needs history only back to its own start at 6. Code 8, for example,
        // looks up 7 and then 6.
        const int stop = code >= 6 ? 6 : 0;
        for (int c = code - 1; c >= stop; --c) {
            int found;
            // When a label is not found the search ends, and the closes of that label and the
            // earlier ones stay 0.
            if (!FindOlderLabel(rows, from, c, found)) break;
            Pk[c] = close(found);
            from = found + 1;
        }
    }
    const Ratios r;
    const double g = r.g, h = r.h, l = r.l, o = r.o, F2 = r.f2, F4 = r.f4;
    // These are references, so each assignment below writes straight into result. R1 and R2 are
    // set in some cases only; elsewhere the caller's value remains.
    double &T1 = result.open, &T2 = result.high, &T3 = result.low, &R1 = result.close;
    double &U1 = result.value1, &U2 = result.value2, &U3 = result.value3, &R2 = result.value4;
    // Stores two characters: the wave now expected in code, and the point just completed in date.
    const auto tag = [&](char now, char done) {
        result.code = static_cast<unsigned char>(now);
        result.date = static_cast<unsigned char>(done);
    };
    switch (code) {
    case 9: {
        tag('1', 'C');
        // Retracements of the last fall. With B at 110 and C at 100, the targets are about 103.82,
        // 105 and 106.18.
        T1 = P + (Pk[8] - P) * g; T2 = P + (Pk[8] - P) * 0.5; T3 = P + (Pk[8] - P) * h;
        const double W = Pk[6] - Pk[7];
        Level(U1, P, false, {Pk[8] - W * g, Pk[8] - W});
        Level(U2, P, false, {Pk[8] - W * 0.5, Pk[8] - W * (1 + g)});
        Level(U3, P, false, {Pk[8] - W * h, Pk[8] - W * o});
        break;
    }
    case 8: {
        tag('C', 'B');
        const double W = Pk[6] - Pk[7];
        // The first target is held at or below the end of wave A, matching the search rule that C
        // ends under A.
        T1 = P - W * h; if (T1 > Pk[7]) T1 = Pk[7];
        T2 = P - W; T3 = P - W * o;
        Level(U1, P, true, {Pk[7] + W * l, Pk[7] + W * h});
        Level(U2, P, true, {Pk[7] + W * g, Pk[7] + W * (l + 0.5)});
        Level(U3, P, true, {Pk[7] + W * 0.5, Pk[7] + W * (l + h)});
        R2 = Pk[6];
        break;
    }
    case 7:
        tag('B', 'A');
        T1 = P + (Pk[6] - P) * g; T2 = P + (Pk[6] - P) * 0.5; T3 = P + (Pk[6] - P) * h;
        Level(U1, P, false, {(0.75 + l) * Pk[6], h * Pk[6]});
        Level(U2, P, false, {(l + h) * Pk[6]});
        Level(U3, P, false, {0.75 * Pk[6]});
        R1 = Pk[6];
        break;
    case 6:
        tag('A', 'S');
        // No earlier wave is available at the start of a correction, so the levels are plain
        // multiples of the current close, from about 0.618 to 0.854 below it and 1.146 to 1.382
        // above.
        T1 = (l + h) * P; T2 = 0.75 * P; T3 = h * P;
        U1 = (1 + g) * P; U2 = (1 + l) * P; U3 = (1 + g - l) * P;
        break;
    case 5: {
        tag('A', '5');
        T1 = P - (P - Pk[4]) * h; T2 = P - (P - Pk[4]); T3 = P - (P - Pk[4]) * o;
        // Chooses the yardstick: if wave 3 is at least 1.618 times wave 1, wave 1 is used,
        // otherwise the whole move from 0 to 3. With a wave 1 of 10 points, the switch comes at a
        // wave 3 of about 16.18.
        if (o * (Pk[1] - Pk[0]) <= Pk[3] - Pk[2]) {
            const double W = Pk[1] - Pk[0];
            Level(U1, P, true, {Pk[4] + W * h, Pk[4] + W * (1 + g)});
            Level(U2, P, true, {Pk[4] + W, Pk[4] + W * o});
            Level(U3, P, true, {Pk[4] + W * (1 + l), Pk[4] + W * F2});
        } else {
            const double W = Pk[3] - Pk[0];
            Level(U1, P, true, {Pk[4] + W * h, Pk[4] + W * o});
            Level(U2, P, true, {Pk[4] + W, Pk[4] + W * F2});
            Level(U3, P, true, {Pk[4] + W * (1 + g), Pk[4] + W * F4});
        }
        break;
    }
    case 4: {
        tag('5', '4');
        if (o * (Pk[1] - Pk[0]) <= Pk[3] - Pk[2]) {
            T1 = P + (Pk[1] - Pk[0]) * 0.5; T2 = P + (Pk[1] - Pk[0]) * h; T3 = P + (Pk[1] - Pk[0]) * o;
        } else {
            T1 = P + (Pk[3] - Pk[0]) * h; T2 = P + (Pk[3] - Pk[0]); T3 = P + (Pk[3] - Pk[0]) * o;
        }
        // Wave 5 has to reach at least the top of wave 3, so lower targets are raised to it.
        for (double* t : {&T1, &T2, &T3}) if (*t < Pk[3]) *t = Pk[3];
        const double W = Pk[3] - Pk[2];
        Level(U1, P, false, {Pk[3] - W * l, Pk[3] - W * h});
        Level(U2, P, false, {Pk[3] - W * g, Pk[3] - W * (l + 0.5)});
        Level(U3, P, false, {Pk[3] - W * 0.5, Pk[3] - W * (l + h)});
        // Also applies when Level found no fitting option and left the old field value, so a low
        // leftover becomes the close of point 1.
        for (double* u : {&U1, &U2, &U3}) if (*u < Pk[1]) *u = Pk[1];
        R2 = Pk[1];
        break;
    }
    case 3: {
        tag('4', '3');
        T1 = P - (P - Pk[2]) * l; T2 = P - (P - Pk[2]) * g; T3 = P - (P - Pk[2]) * 0.5;
        // Same rule as in the impulse search: wave 4 may come down to the top of wave 1 but no
        // further.
        for (double* t : {&T1, &T2, &T3}) if (*t < Pk[1]) *t = Pk[1];
        const double W = Pk[1] - Pk[0];
        Level(U1, P, true, {Pk[2] + W, Pk[2] + W * o});
        Level(U2, P, true, {Pk[2] + W * (1 + l), Pk[2] + W * F2});
        Level(U3, P, true, {Pk[2] + W * (1 + g), Pk[2] + W * F4});
        R1 = Pk[1];
        break;
    }
    case 2: {
        tag('3', '2');
        const double W = Pk[1] - Pk[0];
        T1 = P + W; T2 = P + W * o; T3 = P + W * F2;
        Level(U1, P, false, {Pk[1] - W * l, Pk[1] - W * h});
        Level(U2, P, false, {Pk[1] - W * g, Pk[1] - W * (l + 0.5)});
        // The start of wave 1 is the last choice, taken when the close is already below both
        // retracements.
        Level(U3, P, false, {Pk[1] - W * 0.5, Pk[1] - W * (l + h), Pk[0]});
        R2 = Pk[0];
        break;
    }
    case 1:
        tag('2', '1');
        T1 = P - (P - Pk[0]) * g; T2 = P - (P - Pk[0]) * 0.5; T3 = P - (P - Pk[0]) * h;
        Level(U1, P, true, {(1 + g - l) * Pk[0], 1.5 * Pk[0]});
        Level(U2, P, true, {(1 + l) * Pk[0], (1 + h) * Pk[0]});
        Level(U3, P, true, {(1 + g) * Pk[0], (1 + l + h) * Pk[0]});
        R1 = Pk[0];
        break;
    // Reached for code 0 alone, since 1 to 9 have their own cases.
    default:
        tag('1', 'S');
        T1 = (1 + g - l) * P; T2 = (1 + l) * P; T3 = (1 + g) * P;
        U1 = (l + h) * P; U2 = 0.75 * P; U3 = h * P;
        break;
    }
}

}  // namespace

namespace detail {

// Runs the whole analysis and returns the number of candidates spent. Input that fails the first
// check gives 0 and leaves rows and result unchanged.
long long ElliottBounded(TZQList* dayData, TZQList* rows, int n, int priceType, int mode,
                         DAYDATA& result, long long budget)
{
    Bars bars(dayData);
    if (n < 1 || bars.count < n || priceType != 0 || !rows || rows->Kind() != TZQList::ikDayData) return 0;
    // Rows past the day data are not ours to touch; missing rows are simply not written.
    const int rowCount = std::min(rows->GetCount(), bars.count);
    // -1.0 stands for an empty field. Clearing first matters because the label writer refuses to
    // replace most codes, so labels of an earlier run would block new ones.
    for (int k = 0; k < rowCount; ++k)
        for (int byte : {16, 24, 32, 40, 48, 64, 72, 80, 88}) *Field(rows->DayAt(k), byte) = -1.0;

    Elliott e;
    e.budget = budget;
    e.tolerance = mode == 0 ? 0.2 : (mode == 1 ? 0.15 : 0.1);
    const double threshold = mode == 0 ? 0.0 : (mode == 1 ? 1.0 : 2.0);
    int hStar = 0, lStar = 0;
    e.Scan(bars, bars.count - n, threshold, hStar, lStar);
    if (e.Highs() == 0 && e.Lows() == 0) return e.used;
    e.BuildOrder();

    // Searches between the largest swings until the last extreme lies within 500 bars.
    int last = 0;
    // Tells which list last points into: highs or lows. The two must change together.
    enum { none, low, high } kind = none;
    int startPos = 0;
    // The guard bounds the number of passes by the number of swings, even if the extremes stop
    // advancing.
    for (int guard = 0; guard <= e.Highs() + e.Lows() + 1; ++guard) {
        // A rising search comes first when the lowest low is the first low or the point just
        // reached, a falling one when the same holds for the highest high. Otherwise the smaller
        // index decides, with a tie going to the rise.
        const bool impulse = lStar == 0 || (lStar == last && kind == low) ? true
                             : (hStar == 0 || (hStar == last && kind == high)) ? false
                             : hStar <= lStar;
        if (impulse) {
            if (hStar < e.Highs()) {
                e.FindRisingImpulse(last, hStar + 1);
                // Position of the extreme just reached; the loop condition measures the remaining
                // bars from it.
                startPos = e.hp[static_cast<size_t>(hStar)];
            }
            last = hStar;
            kind = high;
        } else {
            if (lStar < e.Lows()) {
                e.FindFallingCorrection(last, lStar + 1);
                startPos = e.lp[static_cast<size_t>(lStar)];
            }
            last = lStar;
            kind = low;
        }
        e.NextExtremes(kind == low, last, hStar, lStar);
        // Also stops when either extreme is the last swing of its kind, as what follows belongs to
        // the open cycle.
        if (!(bars.count - 1 - startPos > 500 && lStar != e.Lows() - 1 && hStar != e.Highs() - 1)) break;
    }

    // Has to run before the open cycle is labelled, because LabelCurrentWave adds to the degree 0
    // lists and divides its own waves.
    e.SubdivideDegree(1);
    const bool afterLow = kind == low;
    const int r = e.LabelCurrentWave(last, afterLow);
    // A complete first cycle is followed by one more attempt from its end point.
    if (r != -1) e.LabelCurrentWave(r, afterLow);
    // Comes last so that it sees the degree 1 sub-waves from both the main patterns and the open
    // cycle.
    e.SubdivideDegree(2);

    // Labels into the rows: lists in order 0 to 29, a field taking a code only while
    // it is empty or holds a start code (0, 6, 10, 16).
    for (int j = 0; j < 30; ++j) {
        const int byte = j / 10 == 0 ? 16 : (j / 10 == 1 ? 24 : 32);
        for (double entry : e.pts[static_cast<size_t>(j)]) {
            double code = j % 10;
            if (entry >= kOffset) {
                entry = std::fmod(entry, kOffset);
                // Codes 10 to 19 are labels 0 to 9 of patterns against the usual direction.
                code += 10;
            }
            const int p = static_cast<int>(entry);
            if (p < 0 || p >= bars.count) continue;
            // Swing positions count from the oldest bar and rows from the newest. With 100 bars,
            // position 99 is row 0.
            const int rowIdx = bars.count - 1 - p;
            if (rowIdx >= rowCount) continue;
            double* f = Field(rows->DayAt(rowIdx), byte);
            // A bar that is both 0 and 9 first takes 0 and ends up with 9, while one that is both
            // 5 and 6 keeps 5. Reordering the lists would change which label survives.
            if (*f == -1.0 || *f == 0 || *f == 6 || *f == 10 || *f == 16) *f = code;
        }
    }
    // Reads the labels just written to the open field, so it must follow the loop above.
    ProjectWaveTargets(dayData, rows, result);
    return e.used;
}

// Runs the scan alone, with the thresholds of the full analysis, and replaces the contents of both
// output lists with bar positions.
void ElliottSwings(TZQList* dayData, int start, int mode, std::vector<int>& highs,
                   std::vector<int>& lows)
{
    Elliott e;
    int h = 0, l = 0;
    e.Scan(Bars(dayData), start, mode == 0 ? 0.0 : (mode == 1 ? 1.0 : 2.0), h, l);
    highs = e.hp;
    lows = e.lp;
}

// Projects from labels already present in rows, without searching again. A null list leaves result
// as it is.
void ElliottProject(TZQList* dayData, TZQList* rows, DAYDATA& result)
{
    if (rows && dayData) ProjectWaveTargets(dayData, rows, result);
}

}  // namespace detail

// Entry point with the standard search budget; the count of candidates spent is dropped.
void ElliottFromData(TZQList* dayData, TZQList* rows, int n, int priceType, int mode,
                     DAYDATA& result)
{
    detail::ElliottBounded(dayData, rows, n, priceType, mode, result, detail::kElliottSearchBudget);
}

}  // namespace BrevanMath
