// Access functions and the shared window helpers.
#include "signals/Brevanmath/Common.h"

namespace BrevanMath {

using namespace detail;

// Position 0 is the oldest bar, although the list stores the newest bar at index 0. A bad
// position, a list without bars and an unknown priceType give the same -1.0.
double GetData(TZQList* dayData, int position, int priceType)
{
    Bars bars(dayData);
    if (!bars.Has(position)) return -1.0;
    return Price(bars[position], priceType);
}

double GetListItem(TZQList* list, int index)
{
    if (!list || list->Kind() != TZQList::ikDouble || index < 0 || index >= list->GetCount())
        return -1.0;
    return list->DoubleAt(index);
}

void SetListItem(TZQList* list, int index, double value)
{
    if (!list || list->Kind() != TZQList::ikDouble || index < 0 || index >= list->GetCount())
        return;
    list->DoubleAt(index) = value;
}

double GetCandleLenth(DAYDATA* bar, int part)
{
    if (!bar) return -1.0;
    // With open 10, close 12, high 15 and low 9 the upper wick is 3, the body 2 and the lower wick
    // 1. A bar closing at its open takes the other branch and has a body of 0.
    const bool rising = bar->close > bar->open;
    switch (part) {
    case 0: return rising ? bar->high - bar->close : bar->high - bar->open;
    case 1: return rising ? bar->close - bar->open : bar->open - bar->close;
    case 2: return rising ? bar->open - bar->low : bar->close - bar->low;
    default: return -1.0;
    }
}

namespace detail {

void WindowExtremes(const double* v, int count, int n, std::vector<double>* hi,
                    std::vector<double>* lo)
{
    if (n < 1 || count < n) return;
    const int values = count - n + 1;
    if (hi) {
        hi->resize(static_cast<size_t>(values));
        MonoQueue q(true, count);
        for (int i = 0; i < count; ++i) {
            q.Push(i, v);
            if (i >= n - 1) {
                // The push of index i comes first, so the queue holds an index inside the window
                // and Expire, which does not test for an empty queue, stops there.
                q.Expire(i - n + 1);
                (*hi)[static_cast<size_t>(i - n + 1)] = v[q.Front()];
            }
        }
    }
    if (lo) {
        lo->resize(static_cast<size_t>(values));
        MonoQueue q(false, count);
        for (int i = 0; i < count; ++i) {
            q.Push(i, v);
            if (i >= n - 1) {
                q.Expire(i - n + 1);
                (*lo)[static_cast<size_t>(i - n + 1)] = v[q.Front()];
            }
        }
    }
}

void SlidingMean(const double* v, int count, int n, double* out)
{
    if (n < 1 || count < n) return;
    const double anchor = v[0];
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += v[i] - anchor;
    out[0] = anchor + s / n;
    for (int i = n; i < count; ++i) {
        // The anchor cancels out of this difference. For 10, 12, 14 and n = 2 the sum goes from 2
        // to 6, giving means 11 and 13.
        s += v[i] - v[i - n];
        out[i - n + 1] = anchor + s / n;
    }
}

void SlidingDeviation(const double* v, int count, int n, double* out)
{
    if (n < 1 || count < n) return;
    // Sums of values shifted by an anchor keep the cancellation small; a window of one
    // run of equal values is flat and gives exactly 0.
    const double anchor = v[0];
    Moments m;
    EqualRun run;
    for (int i = 0; i < count; ++i) {
        m.Enter(v[i] - anchor);
        run.Push(v[i]);
        // The leaving value is shifted by the same anchor as when it entered; otherwise the sums
        // would drift away from the window.
        if (i >= n) m.Leave(v[i - n] - anchor);
        if (i >= n - 1) out[i - n + 1] = m.Deviation(n, run.Covers(n));
    }
}

int ExponentialInto(const double* v, int count, int n, double* out)
{
    if (n < 2 || count < n) return 0;
    const double k = 2.0 / (n + 1);
    double e = v[0];
    // The average starts at the oldest value and runs through index n - 2 without output. For 3, 6
    // and n = 2, k is 2/3 and the first value written is 5.
    for (int i = 1; i < n - 1; ++i) e = (v[i] - e) * k + e;
    int w = 0;
    for (int i = n - 1; i < count; ++i) {
        e = (v[i] - e) * k + e;
        // The zeroed value stays in e, so the reset also affects the values after it.
        if (e > -0.0005 && e < 0.0005) e = 0.0;
        out[w++] = e;
    }
    return w;
}

double MeanOfLast(const double* v, int count, int n)
{
    // Needs n no larger than count, as the loop starts at count - n without a check.
    double s = 0.0;
    for (int i = count - n; i < count; ++i) s += v[i];
    return n == 0 ? 0.0 : s / n;
}

double WeightedOfLast(const double* v, int count, int n)
{
    double s = 0.0;
    int w = 1;
    for (int i = count - n; i < count; ++i, ++w) s += w * v[i];
    // The weights 1 to n add up to this. Values 4 and 7 give (4 + 14) / 3 = 6.
    const double div = n * (n + 1) / 2.0;
    return div == 0.0 ? 0.0 : s / div;
}

void AverageFromList(TZQList* out, TZQList* series, int n, int maType)
{
    if (maType == 0) SMAFromList(out, series, Count(series), n);
    else if (maType == 2) WMAFromList(out, series, Count(series), n);
    else EMAFromList(out, series, Count(series), n);
}

void AverageUpdateList(TZQList* out, TZQList* series, int n, int maType, int flag)
{
    if (maType == 0) SMAUpdateList(out, series, n, flag);
    else if (maType == 2) WMAUpdateList(out, series, n, flag);
    else EMAUpdateList(out, series, n, flag);
}

void AverageFromData(TZQList* out, TZQList* dayData, int type, int n, int maType)
{
    if (maType == 0) SMAFromData(out, dayData, type, n);
    else if (maType == 2) WMAFromData(out, dayData, type, n);
    else EMAFromData(out, dayData, type, n);
}

void AverageUpdateData3(TZQList* out, TZQList* dayData, int type, int n, int maType, int flag)
{
    if (maType == 0) SMAUpdateData(out, dayData, type, n, flag);
    else if (maType == 1) EMAUpdateData(out, dayData, type, n, flag);
    else if (maType == 2) WMAUpdateData(out, dayData, type, n, flag);
}

}  // namespace detail
}  // namespace BrevanMath
