/*
 * Compares values for the condition terms and works out daily price limits. UpperLimitPrice and
 * LowerLimitPrice chain the price helpers: rate by date, raw limit, tick size, then rounding
 * towards the previous price. Nothing here keeps state between calls, and the list helpers append
 * to the caller's list without emptying it first.
 */
#include "signals/Newsignaltype/Compare.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace BrevanMath {

// Touching on the earlier bar still counts: 5 to 6 against a flat 5 is a cross up here, while
// IsThrough rejects it because both of its ends are strict.
bool IsCross(double a1, double a2, double b1, double b2, bool up)
{
    return up ? (a1 <= b1 && a2 > b2) : (a1 >= b1 && a2 < b2);
}

bool IsThrough(double a1, double a2, double b1, double b2, bool up)
{
    return up ? (a1 < b1 && a2 > b2) : (a1 > b1 && a2 < b2);
}

bool IsInvert(double x1, double x2, double x3, bool trough)
{
    return trough ? (x1 >= x2 && x2 < x3) : (x1 <= x2 && x2 > x3);
}

// One of the two steps may be flat but not both: 5, 5, 6 is an up trend, 5, 5, 5 is neither.
bool IsTrend(double x1, double x2, double x3, bool up)
{
    if (up) return (x1 <= x2 && x2 < x3) || (x1 < x2 && x2 <= x3);
    return (x1 >= x2 && x2 > x3) || (x1 > x2 && x2 >= x3);
}

bool IsTrendEx(TZQList* series, int from, int to, bool up)
{
    if (!series || from >= to || from < 0 || to < 0) return false;
    if (to - from + 1 >= series->GetCount()) return false;
    auto item = [&](int i) {
        const void* p = series->Items(i);
        return p && series->Kind() == TZQList::ikDouble ? *static_cast<const double*>(p) : -1.0;
    };
    // Each gap to the last item is divided by the item's 1-based place in the range, so early
    // items weigh most. For 1, 2, 3 the sum is 2/1 + 1/2 + 0 = 2.5, an up trend.
    double last = item(to), s = 0;
    for (int j = from; j <= to; ++j) s += (last - item(j)) / (j - from + 1);
    return up ? s > 0 : s < 0;
}

bool Compare(double a, double b, COMPARE op)
{
    switch (op) {
    case cmGreater: return a > b;
    case cmGreaterEqual: return a >= b;
    case cmEqual: return a == b;
    case cmLessEqual: return a <= b;
    case cmLess: return a < b;
    case cmNotEqual: return a != b;
    }
    return false;
}

bool Compare(int a, int b, COMPARE op, int)
{
    return Compare(static_cast<double>(a), static_cast<double>(b), op);
}

}  // namespace BrevanMath

namespace SignalRules {

int ToInt(double x)
{
    // Parameters saturate far beyond any bar count a list can hold, so that the bar
    // needs the terms add up from several of them (20 x a period plus another) stay
    // within int32.
    constexpr int kLimit = 1 << 25;
    // NaN and the limits are handled before the cast, because converting an out-of-range double to
    // int is undefined.
    if (!(x == x)) return 0;
    if (x >= kLimit) return kLimit;
    if (x <= -kLimit) return -kLimit;
    return static_cast<int>(x);
}

double DayFieldValue(const DAYDATA* r, int type)
{
    if (!r) return -1.0;
    switch (type) {
    case 0: return r->close;
    case 1: return r->open;
    case 2: return r->high;
    case 3: return r->low;
    case 4: return (r->high + r->low + r->close) / 3;
    case 5: return r->volume;
    case 6: return r->date;
    case 7: return r->time;
    }
    return -1.0;
}

// Appends from the highest index down to start. With 4 records, start 2 and count 3, items 3 and 2
// are added.
void CopyDayField(TZQList* out, TZQList* dayData, int count, int type, int start)
{
    if (!out || !dayData || count <= 0 || dayData->Kind() != TZQList::ikDayData) return;
    int n = dayData->GetCount();
    // Only indexes inside the list are visited; 64 bits because start + count may overflow.
    long long last = std::min<long long>(static_cast<long long>(start) + count - 1, n - 1);
    long long first = std::max(start, 0);
    for (long long i = last; i >= first; --i) {
        const DAYDATA& d = dayData->DayAt(static_cast<int>(i));
        out->Add(type >= 0 && type <= 5 ? DayFieldValue(&d, type) : 0.0);
    }
}

void MovingMean(TZQList* out, TZQList* source, int n)
{
    if (!out || !source || n < 0) return;
    int count = source->GetCount();
    if (count < n || source->Kind() != TZQList::ikDouble) return;
    const double* x = source->Doubles();
    // The zero period has its own branch to avoid dividing by zero; it still yields count - n + 1
    // items, like any other period.
    if (n == 0) {
        for (int i = 0; i <= count; ++i) out->Add(0.0);
        return;
    }
    // A fresh sum per window keeps each mean exactly the plain sum the rule asks for.
    for (int i = 0; i + n <= count; ++i) {
        double sum = 0;
        for (int j = i; j < i + n; ++j) sum += x[j];
        out->Add(sum / n);
    }
}

double TickSize(int date, bool flag, double price)
{
    if (price >= 500000) return date > 20030719 ? (flag ? 1000 : 100) : 1000;
    if (price >= 100000) return date > 20030719 ? (flag ? 500 : 100) : 500;
    if (price >= 50000) return 100;
    if (price >= 10000) return 50;
    if (price >= 5000) return 10;
    if (date >= 20101004) return price >= 1000 ? 5 : 1;
    if (date >= 20030720) return 5;
    return flag ? 5 : 10;
}

// The 0.0001 absorbs rounding noise: 114.99999999 with tick 5 gives 115, not 110. CeilToTick
// subtracts it for the same reason.
double FloorToTick(double price, double tick)
{
    if (tick == 1.0) return std::floor(price);
    return std::floor((price + 0.0001) / tick) * tick;
}

double CeilToTick(double price, double tick)
{
    if (tick == 1.0) return std::ceil(price);
    return std::ceil((price - 0.0001) / tick) * tick;
}

// The flag matters only for dates from 19000000 to 20050326; a smaller date, such as 0, gets 0.15.
double PriceLimitRate(int date, bool flag)
{
    if (date >= 20150615) return 0.30;
    if (date > 20050326) return 0.15;
    if (date < 19000000) return 0.15;
    return flag ? 0.15 : 0.12;
}

// For p = 1234 in 2020, raw is 1604.2, the tick 5 and the limit 1600. A move smaller than one tick
// gives 0.0.
double UpperLimitPrice(int date, bool flag, double p)
{
    double raw = (1 + PriceLimitRate(date, flag)) * p;
    double tick = TickSize(date, flag, raw);
    if (raw - p < tick) return 0.0;
    return FloorToTick(raw, tick);
}

double LowerLimitPrice(int date, bool flag, double p)
{
    double raw = (1 - PriceLimitRate(date, flag)) * p;
    // The tick comes from p, not from the raw limit: 1234 gives raw 863.8, tick 5 and limit 865.
    double tick = TickSize(date, flag, p);
    if (p - raw < tick) return 0.0;
    return CeilToTick(raw, tick);
}

double PercentChange(double x, double r)
{
    if (r == 0) return x != 0 ? 99999999.0 : 0.0;
    return (x - r) / r * 100;
}

}  // namespace SignalRules
