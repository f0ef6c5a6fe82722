// Indicator terms over the fields of the day records, the order book and the forecast.
#include <algorithm>
#include <cmath>
#include <ctime>

#include "signals/Newsignaltype/Indicators.h"
#include "signals/Newsignaltype/TermLists.h"

using namespace SignalTerms;
using SignalRules::DayFieldValue;
using SignalRules::PercentChange;
using SignalRules::ToInt;

// P passes a parameter through ToInt for use as a field number, period or shift; PD keeps the
// stored double, for exact tests such as PD(0) == 0.0.
#define P(k) ToInt(Search.JipyoParam[k])
#define PD(k) Search.JipyoParam[k]
#define IND Search.JipyoCode

namespace {

// The newest n bars of a list of count bars, oldest first: bars first .. 0.
long long Newest(long long n, long long count) { return std::min(n, count) - 1; }

// Places x in the range from bottom to top as a percentage, without clamping: in 100 to 120, a
// value of 105 gives 25 and 130 gives 150.
double Ratio99(double x, double bottom, double top)
{
    // A range of no height cannot be divided by: x on it gives 0, x off it on either side gives
    // 99999999.
    if (top == bottom) return x != bottom ? 99999999.0 : 0.0;
    return (x - bottom) / (top - bottom) * 100;
}

double Variation(const DAYDATA& d) { return PercentChange(d.high, d.low); }

}  // namespace

int32_t TJipyo_Data::CalcTerm()
{
    SeriesCount = 0;
    return NeedBars = 0;
}

// Code 68 reads the input as plain doubles and sets SeriesCount to 1; the other codes copy whole
// day records and leave it at 0. Input index 0 is the newest bar, so counting i down writes the
// oldest first.
void TJipyo_Data::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 1);
    bool values = IND == 68;
    SeriesCount = values ? 1 : 0;
    long long count = values ? Length(data) : Bars(data);
    for (long long i = Newest(n, count); i >= 0; --i) {
        if (values) L[0]->Add(ItemDouble(data, static_cast<int>(i)));
        else L[0]->Add(data->DayAt(static_cast<int>(i)));
    }
    L.Report(0);
}

int32_t TJipyo_Hoga::CalcTerm() { return NeedBars = 0; }

// Item 0 is read as one HOGASTRUCT and yields series of a single value. If it cannot be read, the
// call ends before any series is reported.
void TJipyo_Hoga::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 0);
    HOGASTRUCT h;
    if (!ReadItem(data, 0, &h, sizeof h)) return;
    double a = h.value1, b = h.value2;
    auto one = [&](double v) {
        // The new list goes to the end of L, which makes Size() - 1 its index.
        TZQList* s = L.New();
        s->Add(v);
        L.Report(L.Size() - 1);
    };
    switch (IND) {
    case 69: one(PD(0) == 0.0 ? b : a); break;
    case 80: one(b); one(a); break;
    case 81: one(a - b); break;
    // value1 as a percentage of value2: 300 over 200 gives 150. A zero value2 gives 99999999, or 0
    // when both are zero.
    case 82: one(b != 0 ? a / b * 100 : (a != 0 ? 99999999.0 : 0.0)); break;
    }
}

int32_t TJipyo_Forecast::CalcTerm() { return NeedBars = 0; }

void TJipyo_Forecast::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 0);
    FORECASTSTRUCT r;
    if (!ReadItem(data, 0, &r, sizeof r)) return;
    // P(0) names a field of the bar for codes 74 and 75; for code 76 it instead chooses between
    // candle body and full range.
    double f = r.forecast, v = DayFieldValue(&r.bar, P(0));
    auto one = [&](double x) {
        L.New()->Add(x);
        L.Report(L.Size() - 1);
    };
    switch (IND) {
    case 70: one(f); break;
    case 77: one(r.value2); break;
    case 78: one(r.value3 * 0.000001); break;
    case 75: one(f); one(v); break;
    case 74: one(PercentChange(f, v)); break;
    case 76: {
        const DAYDATA& b = r.bar;
        double top = P(0) == 0 ? std::max(b.open, b.close) : b.high;
        double bottom = P(0) == 0 ? std::min(b.open, b.close) : b.low;
        // The forecast may lie outside the bar: open 100, close 110 and forecast 115 give 150 on
        // the body.
        one(Ratio99(f, bottom, top));
        break;
    }
    }
}

int32_t TJipyo_Che_Power::CalcTerm() { return NeedBars = 0; }

void TJipyo_Che_Power::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 1);
    // The list exists before this test, so empty input still reports a series, one without values.
    if (Length(data) > 0) L[0]->Add(ItemDouble(data, 0));
    L.Report(0);
}

// Code 3 needs the period of its mean; the others use P(2), which codes 1 and 2 also apply to
// their first field.
int32_t TJipyo_Price::CalcTerm() { return NeedBars = IND == 3 ? P(1) : P(2); }

void TJipyo_Price::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    int k = IND == 1 || IND == 2 ? 2 : 1;
    TTermLists L(out, 0);
    // Widened before the addition so that a large NeedBars plus n cannot overflow int32_t.
    long long count = static_cast<long long>(NeedBars) + n;
    for (int j = 0; j < k; ++j) L.Add(Field(data, P(j), count, j == 0 && k == 2 ? P(2) : 0));
    switch (IND) {
    case 1: L.Report(0); L.Report(1); break;
    case 2: {
        TZQList* s = L.New();
        AlignedChange(s, L[0], L[1], std::min(Length(L[0]), Length(L[1])));
        L.Report(2);
        break;
    }
    case 3: {
        TZQList* s = L.New();
        SignalRules::MovingMean(s, L[0], P(1));
        L.Report(1);
        break;
    }
    default: L.Report(0);
    }
}

int32_t TJipyo_DealPrice::CalcTerm() { return NeedBars = P(0); }

// Reads the whole list whatever n is. P(0) is a shift for codes 17 and 19 but the averaging period
// for code 18.
void TJipyo_DealPrice::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    int k = IND == 17 || IND == 19 ? 2 : 1;
    TTermLists L(out, k);
    long long count = Length(data);
    for (int j = 0; j < k; ++j) {
        // Of two series, the first leaves out the P(0) newest items: with 5 items and P(0) = 2 it
        // takes indices 4 to 2, the second 4 to 0. A negative shift counts as 0.
        long long s = j == 0 && k == 2 ? std::max(P(0), 0) : 0;
        for (long long i = count - 1; i >= s; --i)
            L[j]->Add(ItemDouble(data, static_cast<int>(i)) * 0.000001);
    }
    switch (IND) {
    case 18: {
        TZQList* s = L.New();
        SignalRules::MovingMean(s, L[0], P(0));
        L.Report(1);
        break;
    }
    case 19: {
        TZQList* s = L.New();
        AlignedChange(s, L[0], L[1], std::min(Length(L[0]), Length(L[1])));
        L.Report(2);
        break;
    }
    default:
        for (int j = 0; j < k; ++j) L.Report(j);
    }
}

int32_t TJipyo_YearMaxMin::CalcTerm()
{
    return NeedBars = IND == 4 ? P(2) : IND == 115 ? P(1) : 0;
}

// Code 115 gives the position of a field between the extremes of a window; the other codes give
// its percent change against a window extreme (code 4) or the constant PD(2).
void TJipyo_YearMaxMin::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 0);
    TZQList* series = L.New();
    long long need = std::max(NeedBars, 0);
    if (IND == 115) {
        TZQList* A = L[L.Add(Field(data, P(0), n, 0))];
        TZQList* H = L[L.Add(Field(data, P(2), need + n, 0))];
        TZQList* Lo = L[L.Add(Field(data, P(3), need + n, 0))];
        // With inc the window takes in the bar itself. For 12 highs, need = 5 and the newest bar,
        // h0 is 11 and covers items 6 to 10 without inc, or 12 and covers items 7 to 11 with it.
        int inc = PD(4) != 0.0 ? 1 : 0;
        long long la = Length(A), lh = Length(H), ll = Length(Lo);
        std::vector<double> hiH, loH, hiL, loL;
        WindowExtremes(H, need, hiH, loH);
        WindowExtremes(Lo, need, hiL, loL);
        for (long long i = la - 1; i >= 0; --i) {
            double a = At(A, la - i - 1);
            // The window is the need items before h0 (l0), which is the bar itself with inc.
            long long h0 = std::clamp<long long>(lh - i - 1 + inc, 0, lh);
            long long l0 = std::clamp<long long>(ll - i - 1 + inc, 0, ll);
            double hi = hiH[static_cast<size_t>(h0)], lo = loL[static_cast<size_t>(l0)];
            // A flat window gives 0 here, not the 99999999 of Ratio99.
            series->Add(hi - lo == 0 ? 0.0 : (a - lo) / (hi - lo) * 100);
        }
    } else {
        TZQList* A = L[L.Add(Field(data, P(1), n, 0))];
        TZQList* H = IND == 4 ? L[L.Add(Field(data, P(3), need + n, 0))] : nullptr;
        long long la = Length(A), lh = Length(H);
        std::vector<double> hi, lo;
        if (H) WindowExtremes(H, need, hi, lo);
        for (long long i = la - 1; i >= 0; --i) {
            double a = At(A, la - i - 1), ref = PD(2);
            if (H) {
                // The window ends just before the bar itself, so a new high is measured against
                // earlier highs and not against itself.
                size_t h0 = static_cast<size_t>(std::clamp<long long>(lh - i - 1, 0, lh));
                ref = P(0) == 0 ? hi[h0] : lo[h0];
            }
            series->Add(PercentChange(a, ref));
        }
    }
    L.Report(0);
}

int32_t TJipyo_Gap::CalcTerm() { return NeedBars = 1; }

void TJipyo_Gap::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 1);
    long long bars = Bars(data);
    bool body = P(0) == 0;
    // Starts one bar lower than the other loops so that bar i + 1 exists: n = 5 over 20 bars
    // covers bars 3 to 0, four values.
    for (long long i = std::min<long long>(n, bars) - 2; i >= 0; --i) {
        const DAYDATA& c = data->DayAt(static_cast<int>(i));
        const DAYDATA& p = data->DayAt(static_cast<int>(i + 1));
        double a = body ? std::min(c.open, c.close) : c.low;
        double b = body ? std::max(c.open, c.close) : c.high;
        double pt = body ? std::max(p.open, p.close) : p.high;
        double pb = body ? std::min(p.open, p.close) : p.low;
        double v = 0.0;
        // A gap needs ranges that do not overlap: a previous top of 110 and a current bottom of
        // 121 give 10, a previous bottom of 100 and a current top of 95 give -5. Otherwise, or
        // with a zero previous edge, the value is 0.
        if (pt == 0 || pb == 0) v = 0.0;
        else if (pt < a) v = (a - pt) / pt * 100;
        else if (pb > b) v = (b - pb) / pb * 100;
        L[0]->Add(v);
    }
    L.Report(0);
}

int32_t TJipyo_Price_Position::CalcTerm() { return NeedBars = P(2); }

void TJipyo_Price_Position::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 1);
    long long bars = Bars(data), back = P(2);
    for (long long i = Newest(n, bars); i >= 0; --i) {
        long long ref = i + back;
        // Bars without a reference bar are skipped, which shortens the series: with 10 bars and
        // P(2) = 3, bars 9 to 7 drop out.
        if (ref < 0 || ref >= bars) continue;
        const DAYDATA& r = data->DayAt(static_cast<int>(ref));
        double v = DayFieldValue(&data->DayAt(static_cast<int>(i)), P(1));
        double top = P(0) == 0 ? std::max(r.open, r.close) : r.high;
        double bottom = P(0) == 0 ? std::min(r.open, r.close) : r.low;
        L[0]->Add(Ratio99(v, bottom, top));
    }
    L.Report(0);
}

int32_t TJipyo_Price_Variation::CalcTerm() { return NeedBars = IND == 10 ? 0 : P(1); }

// Code 9 reports a reference range and each bar's own range, code 10 the own range alone, and the
// other codes the span between the highest and lowest field value over w bars.
void TJipyo_Price_Variation::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 2);
    long long bars = Bars(data), w = P(1);
    auto bar = [&](long long i) -> const DAYDATA& { return data->DayAt(static_cast<int>(i)); };
    if (IND == 9) {
        for (long long i = Newest(n, bars); i >= 0; --i) {
            // PD(0) = 0 refers to the single bar w bars back; any other value takes the mean over
            // w bars, bar i included.
            if (PD(0) == 0.0) {
                if (i + w < 0 || i + w >= bars) continue;
                L[0]->Add(Variation(bar(i + w)));
            } else {
                // The window is bars i to i + w - 1: with 10 bars and w = 3 the oldest usable i is
                // 7. Refusing w below 1 also keeps the division from zero.
                if (w < 1 || i + w > bars) continue;
                double sum = 0;
                for (long long b = 0; b < w; ++b) sum += Variation(bar(i + b));
                L[0]->Add(sum / static_cast<double>(w));
            }
        }
        for (long long i = Newest(n, bars); i >= 0; --i) L[1]->Add(Variation(bar(i)));
        L.Report(0);
        L.Report(1);
        return;
    }
    if (IND == 10) {
        for (long long i = Newest(static_cast<long long>(NeedBars) + n, bars); i >= 0; --i)
            L[0]->Add(Variation(bar(i)));
    } else {
        // With PD(0) = 4 the low side reads its own field, P(3); otherwise both extremes come from
        // P(2).
        bool twoFields = PD(0) == 4.0;
        for (long long i = Newest(n, bars); i >= 0; --i) {
            if (w < 1 || i + w > bars) continue;
            double hi = 0.0, lo = 99999999.0;
            for (long long b = 0; b < w; ++b) {
                const DAYDATA& r = bar(i + b);
                hi = std::max(hi, DayFieldValue(&r, P(2)));
                lo = std::min(lo, DayFieldValue(&r, twoFields ? P(3) : P(2)));
            }
            L[0]->Add(PercentChange(hi, lo));
        }
    }
    L.Report(0);
}

int32_t TJipyo_HighLowest::CalcTerm()
{
    SeriesCount = 0;
    return NeedBars = 1;
}

void TJipyo_HighLowest::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 2);
    long long bars = Bars(data);
    // The limit price derives from the previous close, so bars - 1 keeps i + 1 inside the list; a
    // single bar gives no value.
    for (long long i = Newest(n, bars - 1); i >= 0; --i) {
        const DAYDATA& c = data->DayAt(static_cast<int>(i));
        const DAYDATA& p = data->DayAt(static_cast<int>(i + 1));
        bool flag = SignalRules::MarketFlag(p);
        L[0]->Add(IND == 12 ? SignalRules::UpperLimitPrice(c.date, flag, p.close)
                            : SignalRules::LowerLimitPrice(c.date, flag, p.close));
        // Added in step with the limit prices, so the same position in both series means the same
        // bar.
        L[1]->Add(c);
    }
    L.Report(0);
    L.Report(1);
}

int32_t TJipyo_Volume_Aver_Vari::CalcTerm() { return NeedBars = P(1); }

void TJipyo_Volume_Aver_Vari::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 0);
    long long w = P(1);
    TZQList* V = L[L.Add(Field(data, 5, std::max<long long>(w, 0) + n, 0))];
    TZQList* M = L.New();
    SignalRules::MovingMean(M, V, P(1));
    TZQList* s = L.New();
    long long lv = Length(V), lm = Length(M);
    std::vector<double> hi, lo;
    WindowExtremes(V, w, hi, lo);
    int sel = P(0);
    // V and M can differ in length, so both are indexed back from their newest end.
    for (long long i = std::min<long long>(n, lm) - 1; i >= 0; --i) {
        long long x = lv - i - 1;  // bar i; its window is x - w + 1 .. x
        // The last volume read is the one w - 1 bars back, or the oldest there is.
        double last = w > 0 ? At(V, std::max<long long>(x - (w - 1), 0)) : 0.0;
        // hi and lo are indexed by the position just after the window, hence x + 1.
        size_t e = static_cast<size_t>(x + 1);
        double compared = sel == 0 ? At(V, x) : sel == 1 ? hi[e] : sel == 2 ? lo[e] : last;
        s->Add(PercentChange(compared, At(M, lm - i - 1)));
    }
    L.Report(2);
}

int32_t TJipyo_Volume_Digestion::CalcTerm() { return NeedBars = P(0); }

// Sums the volumes of w bars as a percentage of the volume just before them: with w = 3, 100 + 150
// + 50 over a base of 200 gives 150.
void TJipyo_Volume_Digestion::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 0);
    long long w = P(0);
    TZQList* V = L[L.Add(Field(data, 5, std::max<long long>(w, 0) + n, 0))];
    TZQList* s = L.New();
    long long lv = Length(V);
    for (long long i = std::min<long long>(n, lv) - 1; i >= 0; --i) {
        long long x = lv - i - 1;
        // Skips bars with no base that far back; the second test catches a negative w.
        if (x - w < 0 || x - w >= lv) continue;
        double base = At(V, x - w), sum = 0;
        for (long long b = 0; b < w; ++b) sum += At(V, x - b);
        s->Add(base != 0 ? sum / base * 100 : (sum != 0 ? 99999999.0 : 0.0));
    }
    L.Report(1);
}

int32_t TJipyo_Volume_Time::CalcTerm() { return NeedBars = 0; }

void TJipyo_Volume_Time::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 2);
    bool scheduled = IND == 113;
    long long t;  // hhmmss; a scheduled time of many days' minutes passes int32
    if (scheduled) {
        long long m = P(2);
        // Turns minutes after 09:00:00 into hhmmss: 95 minutes become 10000 + 3500 + 90000 =
        // 103500.
        t = (m / 60) * 10000 + (m % 60) * 100 + 90000;
    } else if (Clock) {
        t = Clock();
    } else {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        t = local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec;
    }
    long long bars = Bars(data);
    auto volume = [&](long long i) { return i < bars ? data->DayAt(static_cast<int>(i)).volume : 0.0; };
    double a = 0, b = 0;
    if (t >= 90000) {
        a = volume(0);
        b = volume(1);
        // Up to 153000 a running total replaces one of the two volumes: a for code 113, b for the
        // others. Later both bar volumes stand as they are, and before 90000 both stay 0.
        if (t <= 153000) {
            double& acc = scheduled ? a : b;
            acc = 0;
            // Adds the records strictly earlier than t, from the oldest down to index 2, and stops
            // at the first that is not. Their times must therefore rise toward index 2.
            for (long long idx = bars - 1; idx >= 2; --idx) {
                const DAYDATA& r = data->DayAt(static_cast<int>(idx));
                if (!(t > r.time)) break;
                acc += r.volume;
            }
        }
    }
    if (IND == 110) {
        L[0]->Add(a);
        L[1]->Add(b);
    } else if (IND == 111 || scheduled) {
        L[0]->Add(PercentChange(a, b));
    }
    // Both lists are reported for every code, so the percentage codes leave an empty second
    // series.
    L.Report(0);
    L.Report(1);
}

int32_t TJipyo_Error::CalcTerm() { return 0; }

// Leaves the caller with no series at all; a null out is accepted.
void TJipyo_Error::CalcJipyo(TZQList*, TZQList* out, int32_t)
{
    if (out) out->Clear();
}
