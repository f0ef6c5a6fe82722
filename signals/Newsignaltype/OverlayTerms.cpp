// Indicator terms of the price panel: moving averages, bands, envelopes, channels, the
// cloud lines, DeMark and pivot levels, the parabolic, the zigzag and least squares.
#include <algorithm>
#include <cmath>

#include "signals/Brevanmath.h"
#include "signals/Newsignaltype/Indicators.h"
#include "signals/Newsignaltype/TermLists.h"

using namespace SignalTerms;
using SignalRules::PercentChange;
using SignalRules::ToInt;

// These macros read the Search member, so they work inside the term methods; the free helpers
// below take the same structure as an argument. PD keeps the raw double where a fraction or a
// comparison with -1 matters, while P goes through ToInt first.
#define P(k) ToInt(Search.JipyoParam[k])
#define PD(k) Search.JipyoParam[k]
#define CPD(k) Search.CalcParam[k]
#define IND Search.JipyoCode
#define COND Search.CalcCode

namespace {

// Average of a series by type: 0 simple, 1 exponential, 2 weighted, else none.
void ListAverage(TZQList* out, TZQList* source, int type, int period)
{
    int count = Length(source);
    switch (type) {
    case 0: BrevanMath::SMAFromList(out, source, count, period); break;
    case 1: BrevanMath::EMAFromList(out, source, count, period); break;
    case 2: BrevanMath::WMAFromList(out, source, count, period); break;
    }
}

// Average of day data by type; weighted for every other type when otherWeighted is set.
void DataAverage(TZQList* out, TZQList* data, int type, int priceType, int period,
                 bool otherWeighted = false)
{
    if (type == 0) BrevanMath::SMAFromData(out, data, priceType, period);
    else if (type == 1) BrevanMath::EMAFromData(out, data, priceType, period);
    else if (type == 2 || otherWeighted) BrevanMath::WMAFromData(out, data, priceType, period);
}

void RemoveLast(TZQList* list, double keepBelow)
{
    // The double is the number of items to drop from the end: 25.0 drops 25, 2.5 drops three
    // because 2 is still below 2.5, and zero or less drops none. A shorter list ends up empty.
    for (int removed = 0; removed < keepBelow && list->GetCount() > 0; ++removed)
        list->Delete(list->GetCount() - 1);
}

// Bollinger selection shared by the plain band term and the finder's band on the typical
// price: a band line and a price, or the price against the band in percent.
void BandTerm(const _SearchStructer& s, TZQList* data, TZQList* out, int32_t n, int priceType,
              bool percent)
{
    TTermLists L(out, 4);
    BrevanMath::BollingerFromData(L[0], L[1], L[2], data, L[3], ToInt(s.JipyoParam[0]),
                                  ToInt(s.JipyoParam[1]), priceType);
    // Report ignores an index outside the four lists, so such a selection yields no band line.
    int sel = ToInt(s.JipyoParam[2]);
    L.Report(sel);
    TZQList* price = nullptr;
    // A price type of -1 or less means that no price is wanted, and price stays null.
    if (s.JipyoParam[3] > -1.0) {
        price = Field(data, ToInt(s.JipyoParam[3]), n, 0);
        L.ReportNew(price);
    }
    if (!percent) return;
    TZQList* a = sel >= 0 && sel < 4 ? L[sel] : nullptr;
    TZQList* pct = L.New();
    // The two series are matched at their ends, not their starts. With 30 band values and 20
    // prices, m is 20 and the first pair is band item 10 with price item 0.
    long long la = Length(a), lb = Length(price), m = std::min(la, lb);
    for (long long j = 0; j < m; ++j) {
        double av = At(a, la - m + j);
        double x = PercentChange(At(price, lb - m + j), av);
        // A band line can fall below zero, and the sign of the change is turned for those bars.
        pct->Add(av < 0 ? -x : x);
    }
    // The band line and the price were reported above as results. Unreport takes them back, so the
    // destructor frees them and the percent list, added last, is the one result.
    L.Unreport();
    L.Report(L.Size() - 1);
}

// Cloud bar rules.
int CloudRuleA(const _SearchStructer& s)
{
    // Bars needed when parameters 5 and 6 both select a cloud line. The leading spans, 3 and 4,
    // need p(3) - 1 more bars for their shift. With p(0), p(1), p(3), p(4) of 9, 26, 26, 52, span
    // 4 needs 52 + 25 = 77, span 3 needs 26 + 25 = 51, and the other lines need 26.
    auto p = [&](int k) { return ToInt(s.JipyoParam[k]); };
    int s5 = p(5), s6 = p(6);
    if (s5 == 3 || s5 == 4 || s6 == 3 || s6 == 4) {
        if (s5 == 4 || s6 == 4) return std::max({p(0), p(1), p(4)}) + p(3) - 1;
        return std::max(p(0), p(1)) + p(3) - 1;
    }
    return std::max(p(0), p(1));
}

// Bars needed when parameter 5 alone selects a line. With the periods 9, 26, 26, 52 the selections
// 0, 1, 3 and 4 give 9, 26, 51 and 77; any other selection, 2 included, falls through to 26 + 52 +
// 3 = 81.
int CloudRuleB(const _SearchStructer& s)
{
    auto p = [&](int k) { return ToInt(s.JipyoParam[k]); };
    switch (p(5)) {
    case 0: return p(0);
    case 1: return p(1);
    case 3: return std::max(p(0), p(1)) + p(3) - 1;
    case 4: return p(4) + p(3) - 1;
    }
    return p(3) + p(4) + 3;
}

// Uses the longest form whatever line is selected.
int CloudRuleC(const _SearchStructer& s) { return ToInt(s.JipyoParam[3]) + ToInt(s.JipyoParam[4]) + 3; }

int CloudCroudRule(const _SearchStructer& s)
{
    // The condition decides which parameters count as line selections: rule A looks at 5 and 6,
    // rule B at 5 alone, rule C at neither.
    int cond = s.CalcCode;
    if (cond == 0 || cond == 6) return CloudRuleA(s);
    if (cond == 7 || cond == 8) return CloudRuleB(s);
    return CloudRuleC(s);
}

// The five cloud lines into L0-L4; the first kind drops the leading spans' projection.
void Cloud(const _SearchStructer& s, TTermLists& L, TZQList* data, bool trim)
{
    auto p = [&](int k) { return ToInt(s.JipyoParam[k]); };
    // The periods go in as parameters 2, 1, 0, and parameter 4 is lowered by one. L must already
    // hold at least five lists, because the call writes through the array.
    BrevanMath::IlmokFromData(L.Data(), data, p(2), p(1), p(0), p(3), p(4) - 1);
    if (trim) {
        // A shift of 26 takes 25 items off the end of each span; lists 0 to 2 keep their length.
        RemoveLast(L[3], s.JipyoParam[3] - 1);
        RemoveLast(L[4], s.JipyoParam[3] - 1);
    }
}

// The price and the two leading spans.
void CloudSpans(const _SearchStructer& s, TZQList* data, TZQList* out, int32_t n, bool trim)
{
    TTermLists L(out, 5);
    Cloud(s, L, data, trim);
    L.ReportNew(Field(data, ToInt(s.JipyoParam[5]), n, 0));
    L.Report(3);
    L.Report(4);
}

}  // namespace

// ---- moving averages ------------------------------------------------------------

int32_t TJipyo_PriceMA::CalcTerm()
{
    if (IND == 22) {
        // An exponential average gets 20 extra bars to settle. Periods 5, 20 and 60 with only the
        // last one exponential give max(5, 20, 80) = 80.
        auto e = [&](int k) { return P(k) == 1 ? 20 : 0; };
        return NeedBars = std::max({P(1) + e(2), P(4) + e(5), P(7) + e(8)});
    }
    // Parameters 6 and 7 are the start offsets of the two price series. Periods 5 and 20 with
    // offsets 1 and 0 need 19 + 1 = 20 bars, or 30 when either average is not simple.
    int need = std::max(P(1), P(4)) - 1 + std::max(P(6), P(7));
    if (P(2) > 0 || P(5) > 0) need += 10;
    return NeedBars = need;
}

void TJipyo_PriceMA::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    int code = IND;
    // Each average takes three parameters in a row: price type, period, average type. Code 22 has
    // three such groups, so parameters 6 to 8 are its third group and cannot serve as start
    // offsets there.
    int k = code == 20 ? 1 : code == 22 ? 3 : 2;
    // The sum is made in 64 bits so that a large n cannot overflow, and a negative NeedBars counts
    // as zero.
    long long count = static_cast<long long>(std::max(NeedBars, 0)) + n;
    auto price = [&](int s) { return Field(data, P(3 * s), count, code == 22 ? 0 : P(6 + s)); };
    // Averages A0..A(k-1), then their price series Ak..A(2k-1).
    TTermLists L(out, k);
    // The price series must be added after the k averages, since the next loop finds the source of
    // average s at k + s.
    for (int s = 0; s < k; ++s) L.Add(price(s));
    for (int s = 0; s < k; ++s) ListAverage(L[s], L[k + s], P(3 * s + 2), P(3 * s + 1));
    switch (code) {
    case 20:
        L.Report(0);
        if (COND == 20) {
            // The new-high condition reads the average twice and clears what it reads.
            L.New();
            // With k = 1 the lists so far are the average at 0, its prices at 1 and the new list
            // at 2, so this price series lands at 3.
            L.Add(price(0));
            ListAverage(L[2], L[3], P(2), P(1));
            L.Report(2);
        }
        break;
    // The selection can reach past the averages: 0 and 1 are averages, 2 and 3 the price series
    // they were built from.
    case 21: L.Report(P(8)); L.Report(1); break;
    case 22: L.Report(P(9)); L.Report(P(10)); L.Report(P(11)); break;
    case 23: {
        TZQList* s = L.New();
        // The first average is the base and the second is the value compared with it, over at most
        // the last n bars.
        AlignedChange(s, L[0], L[1], n);
        L.Report(L.Size() - 1);
        break;
    }
    }
}

int32_t TJipyo_MaxMin_PriceMA::CalcTerm()
{
    // The window of parameter 6 is read back from each bar, on top of the longer period. Periods 5
    // and 20 with a window of 10 need 19 + 10 = 29 bars, or 79 when either average is not simple.
    int need = std::max(P(1), P(4)) - 1 + P(6);
    if (P(2) > 0 || P(5) > 0) need += 50;
    return NeedBars = need;
}

void TJipyo_MaxMin_PriceMA::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 2);
    long long count = static_cast<long long>(std::max(NeedBars, 0)) + n;
    TZQList* a2 = L[L.Add(Field(data, P(0), count, 0))];
    TZQList* a3 = L[L.Add(Field(data, P(3), count, 0))];
    ListAverage(L[0], a2, P(2), P(1));
    ListAverage(L[1], a3, P(5), P(4));
    TZQList* s = L.New();
    long long w = P(6), l0 = Length(L[0]), l1 = Length(L[1]);
    bool both = IND == 25;
    // Bars are counted back from the end of each average, with i = 0 the last one, so averages of
    // different length stay matched and results come out oldest first.
    for (long long i = n - 1; i >= 0; --i) {
        long long x0 = l0 - i - 1, x1 = l1 - i - 1;
        // An average shorter than the window gives no value for the bar.
        if (x0 < 0 || x1 < 0 || x0 - (w - 1) < 0 || (both && x1 - (w - 1) < 0)) continue;
        // The starting values also bound the result: an average outside 0 to 99999999 would not
        // register as an extreme.
        double hi = 0.0, lo = 99999999.0;
        for (long long b = 0; b < w; ++b) {
            double v = At(L[0], x0 - b);
            if (v > hi) hi = v;
            if (v < lo) lo = v;
        }
        // The first average supplies the reference, its window high for 0 and its low otherwise.
        // It is compared with the second average at the same bar, or with that average's own
        // window extreme for code 25.
        double ref = PD(7) == 0.0 ? hi : lo, cmp = At(L[1], x1);
        if (both) {
            hi = 0.0, lo = 99999999.0;
            for (long long b = 0; b < w; ++b) {
                double v = At(L[1], x1 - b);
                if (v > hi) hi = v;
                if (v < lo) lo = v;
            }
            cmp = PD(8) == 0.0 ? hi : lo;
        }
        s->Add(PercentChange(cmp, ref));
    }
    L.Report(L.Size() - 1);
}

int32_t TJipyo_MA_and_Price::CalcTerm() { return NeedBars = P(1) - 1 + (P(2) > 0 ? 50 : 0); }

void TJipyo_MA_and_Price::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 1);
    // The average runs over all the data, while the price list holds at most n bars; AlignedChange
    // matches them at the end.
    DataAverage(L[0], data, P(2), P(0), P(1));
    L.Add(Field(data, P(3), n, 0));
    if (IND == 26) {
        L.Report(0);
        L.Report(1);
        return;
    }
    TZQList* s = L.New();
    AlignedChange(s, L[0], L[1], n);
    L.Report(2);
}

int32_t TJipyo_MADiffer::CalcTerm() { return NeedBars = std::max({P(1), P(4), P(7)}) - 1; }

void TJipyo_MADiffer::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 6);
    // Both calls use the average of parameters 0 and 1, first against the one of 3 and 4, then
    // against the one of 6 and 7. Lists 0 and 1 are the results; 2 to 5 receive the other outputs.
    BrevanMath::MADifferFromData(L[0], L[2], L[3], data, P(1), P(4), P(0), P(3));
    BrevanMath::MADifferFromData(L[1], L[4], L[5], data, P(1), P(7), P(0), P(6));
    L.Report(P(9));
    L.Report(1);
}

int32_t TJipyo_HullMA::CalcTerm()
{
    // A Hull average needs its period plus the square root of it: a period of 16 takes 16 + 4 =
    // 20, so condition 4 asks for 18 bars and condition 46 for 19. The max keeps a negative period
    // out of the square root.
    auto h = [](int p) { return p + std::sqrt(static_cast<double>(std::max(p, 0))); };
    switch (COND) {
    case 0: return NeedBars = ToInt(std::max(h(P(1)) + P(6), h(P(4)) + P(7)) - 2);
    case 6: return NeedBars = ToInt(std::max(h(P(1)), h(P(4))) - 2);
    case 4: return NeedBars = ToInt(h(P(1)) - 2);
    case 46: return NeedBars = ToInt(h(P(1)) - 1);
    }
    return NeedBars = 0;
}

void TJipyo_HullMA::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    int cond = COND;
    bool two = cond == 0 || cond == 6, withPrice = cond == 4 || cond == 46;
    TTermLists L(out, 1);
    // Slot 1 holds either the price or the second average, and the loop then fills up to eight
    // lists. The fixed numbering matters, as 2 to 4 serve the first average and 5 to 7 the second.
    if (withPrice) L.Add(Field(data, P(3), n, 0));
    else L.New();
    for (int i = 2; i < 8; ++i) L.New();
    if (two || withPrice) BrevanMath::HullMAFromData(L[0], data, L[2], L[3], L[4], P(1), P(0));
    if (two) BrevanMath::HullMAFromData(L[1], data, L[5], L[6], L[7], P(4), P(3));
    L.Report(0);
    L.Report(1);
}

// ---- bands, envelopes and channels ----------------------------------------------

int32_t TJipyo_BollingerBand::CalcTerm() { return NeedBars = 2 * P(0); }

void TJipyo_BollingerBand::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    // Price type 0 feeds the bands, and code 79 asks for the percent form.
    BandTerm(Search, data, out, n, 0, IND == 79);
}

int32_t TJipyo_YR_Bollinger::CalcTerm() { return NeedBars = 2 * P(0); }

void TJipyo_YR_Bollinger::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    // The same selection on price type 4, with code 121 for the percent form.
    BandTerm(Search, data, out, n, 4, IND == 121);
}

int32_t TJipyo_BandB::CalcTerm() { return NeedBars = 2 * P(0); }

void TJipyo_BandB::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 5);
    BrevanMath::BandBFromData(L[0], L[1], L[2], L[3], data, L[4], P(0), P(1), 0);
    L.Report(0);
}

int32_t TJipyo_BandWidth::CalcTerm() { return NeedBars = 2 * P(0); }

void TJipyo_BandWidth::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 5);
    BrevanMath::BandWidthFromData(L[0], L[1], L[2], L[3], data, L[4], P(0), P(1), 0);
    // Scales the result in place, so 12.0 becomes 0.12.
    for (int i = 0; i < L[0]->GetCount(); ++i) L[0]->DoubleAt(i) *= 0.01;
    L.Report(0);
}

// The averaging period in parameter 5 is added to the envelope period: 20 and 5 give 25.
int32_t TJipyo_Envelope::CalcTerm() { return NeedBars = P(0) + (PD(5) > 0.0 ? P(5) : 0); }

void TJipyo_Envelope::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 3);
    BrevanMath::EnvelopeFromData(L[0], L[1], L[2], data, P(0), P(2), P(1), P(6));
    int sel = P(3);
    if (COND == 44 || COND == 45) {
        long long need = NeedBars;
        TZQList* price = L[L.Add(Field(data, P(4), need + n, 0))];
        TZQList* s = L.New();
        // A selection outside the three lines leaves the result empty, but an empty list is still
        // reported.
        if (sel >= 0 && sel < 3) {
            long long m = std::min(Length(L[sel]), Length(price));
            // Pairing runs from the start here: line item j goes with price item need - 1 + j.
            // With need = 20, line item 0 meets price item 19, the twentieth bar.
            for (long long j = 0; j < m && need - 1 + j < Length(price); ++j) {
                if (need - 1 + j < 0) continue;
                s->Add(PercentChange(At(price, need - 1 + j), At(L[sel], j)));
            }
        }
        L.Report(L.Size() - 1);
        return;
    }
    L.Report(sel);
    // Parameter 4 is the price type of an extra simple average over parameter 5 bars; -1 leaves it
    // out.
    if (P(4) > -1) {
        TZQList* avg = L.New();
        BrevanMath::SMAFromData(avg, data, P(4), P(5));
        L.Report(L.Size() - 1);
    }
}

int32_t TJipyo_MAChannel::CalcTerm() { return NeedBars = P(0) - 1; }

void TJipyo_MAChannel::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 4);
    BrevanMath::MAChannelFromData(L[0], L[1], L[2], L[3], data, P(0), P(1), 0);
    L.Report(P(2));
    // A price type of -1 or less leaves the channel line as the sole result.
    if (PD(3) > -1.0) L.ReportNew(Field(data, P(3), n, 0));
}

int32_t TJipyo_Deviation::CalcTerm() { return NeedBars = P(0); }

void TJipyo_Deviation::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 2);
    BrevanMath::DeviationFromData(L[0], data, L[1], P(0), P(1));
    L.Report(0);
}

// ---- cloud lines ----------------------------------------------------------------

int32_t TJipyo_ilmok_Line::CalcTerm()
{
    // This variant keeps its selections in parameters 7 and 8. They are copied into 5 and 6 before
    // the rules read them, and CalcJipyo relies on the copy too, so CalcTerm must run first.
    // Running it again changes nothing, as 7 and 8 stay as they were.
    if (IND == 30 && COND == 0 && CPD(2) == 1.0) {
        Search.JipyoParam[5] = P(7);
        Search.JipyoParam[6] = P(8);
    }
    bool ruleA = (COND == 0 && CPD(2) == 0.0) || COND == 6;
    NeedBars = ruleA ? CloudRuleA(Search) : CloudRuleB(Search);
    // Returns one less than it stores in NeedBars, unlike the moving average terms above, which
    // return the stored value.
    return NeedBars - 1;
}

void TJipyo_ilmok_Line::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 5);
    Cloud(Search, L, data, true);
    L.Report(P(5));
    // Parameter 6 is a price type in these variants and a cloud line index in the others.
    if (COND == 4 || (COND == 0 && CPD(2) == 1.0)) L.ReportNew(Field(data, P(6), n, 0));
    else L.Report(P(6));
}

int32_t TJipyo_ilmok_Croud::CalcTerm() { return (NeedBars = CloudCroudRule(Search)) - 1; }

void TJipyo_ilmok_Croud::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    CloudSpans(Search, data, out, n, true);
}

int32_t TJipyo_ilmok_Average::CalcTerm()
{
    // As in the line term, the selection is moved to where the rule and CalcJipyo read it.
    if (IND == 86 && COND == 6 && CPD(2) == 1.0) Search.JipyoParam[5] = P(9);
    NeedBars = (COND == 0 || COND == 6) ? CloudRuleB(Search) : CloudRuleC(Search);
    // The average's own period in parameter 6 counts toward the returned value but not toward
    // NeedBars.
    return std::max(NeedBars, P(6)) - 1;
}

void TJipyo_ilmok_Average::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 6);
    // The average sits in list 5, behind the five cloud lines, so the line indexes 0 to 4 keep
    // their meaning.
    DataAverage(L[5], data, P(8), P(7), P(6), true);
    Cloud(Search, L, data, true);
    // This variant swaps the two results: average first, then cloud line.
    if (COND == 6 && CPD(2) == 1.0) {
        L.Report(5);
        L.Report(P(5));
    } else {
        L.Report(P(5));
        L.Report(5);
    }
}

int32_t TJipyo_ilmok2_Line::CalcTerm() { return (NeedBars = CloudCroudRule(Search)) - 1; }

void TJipyo_ilmok2_Line::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 5);
    Cloud(Search, L, data, false);
    L.Report(P(5));
    L.Report(P(6));
}

int32_t TJipyo_ilmok2_Croud::CalcTerm() { return (NeedBars = CloudCroudRule(Search)) - 1; }

void TJipyo_ilmok2_Croud::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    CloudSpans(Search, data, out, n, false);
}

// ---- levels, parabolic, zigzag --------------------------------------------------

int32_t TJipyo_Demark::CalcTerm() { return NeedBars = 1; }

void TJipyo_Demark::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 3);
    BrevanMath::DemarkFromData(L.Data(), data);
    L.Report(P(0));
    if (PD(1) > -1.0) L.ReportNew(Field(data, P(1), n, 0));
}

int32_t TJipyo_Pivot::CalcTerm() { return NeedBars = 1; }

void TJipyo_Pivot::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 5);
    BrevanMath::PivotFromData(L.Data(), data);
    L.Report(P(0));
    L.ReportNew(Field(data, P(1), n, 0));
}

int32_t TJipyo_PivotEX::CalcTerm() { return NeedBars = 1; }

void TJipyo_PivotEX::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 11);
    BrevanMath::PivotExFromData(L.Data(), data);
    L.Report(P(0));
    L.ReportNew(Field(data, P(1), n, 0));
}

int32_t TJipyo_Parabolic::CalcTerm() { return NeedBars = 50; }

void TJipyo_Parabolic::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 2);
    // The state starts from zero and a falling direction on every call.
    double sar = 0, ep = 0, af = 0, extreme = 0, savedSar = 0, savedEp = 0, savedAf = 0, savedExtreme = 0;
    bool rising = false, savedRising = false;
    // The saved state is written into locals and dropped on return, so nothing carries over
    // between calls.
    BrevanMath::SARFromData(L[0], L[1], sar, ep, af, extreme, rising, PD(0), PD(1), data, savedSar,
                            savedEp, savedAf, savedExtreme, savedRising);
    L.Report(0);
    L.Report(1);
}

int32_t TJipyo_ZIGZAG::CalcTerm()
{
    SeriesCount = 0;
    return NeedBars = 200;
}

void TJipyo_ZIGZAG::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 4);
    // The threshold is a whole percentage; the library takes it as a double.
    BrevanMath::ZigZagFromData(L[2], L[3], data, L[0], L[1], static_cast<double>(P(0)), P(1));
    for (int i = 0; i < 4; ++i) L.Report(i);
}

int32_t TJipyo_WClose::CalcTerm() { return NeedBars = 20; }

void TJipyo_WClose::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 1);
    BrevanMath::WCloseFromData(L[0], data);
    L.Report(0);
    // Code 101 uses the computed line alone; other codes add a price to compare it with.
    if (IND != 101) L.ReportNew(Field(data, P(0), n, 0));
}

// ---- least squares ----------------------------------------------------------------

int32_t TJipyo_LRS::CalcTerm() { return NeedBars = P(0); }

void TJipyo_LRS::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 2);
    BrevanMath::LRSFromData(L[0], L[1], data, P(0), 0);
    L.Report(0);
}

int32_t TJipyo_BrevanLRS::CalcTerm() { return NeedBars = P(0); }

void TJipyo_BrevanLRS::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 2);
    BrevanMath::BREVANLRSFromData(L[0], L[1], data, P(0), 0);
    L.Report(0);
}

// Parameter 2 is the second period for code 92 and a price type otherwise.
int32_t TJipyo_LRL::CalcTerm() { return NeedBars = std::max(P(0), P(2)); }

void TJipyo_LRL::CalcJipyo(TZQList* data, TZQList* out, int32_t n)
{
    TTermLists L(out, 2);
    BrevanMath::LRLFromData(L[0], data, P(1), P(0));
    if (IND == 92) {
        BrevanMath::LRLFromData(L[1], data, P(3), P(2));
        L.Report(0);
        // Conditions 7, 8 and 9 use one line; the second is still computed, then freed with the
        // other unreported lists.
        if (COND != 7 && COND != 8 && COND != 9) L.Report(1);
        return;
    }
    L.Report(0);
    L.ReportNew(Field(data, P(2), n, 0));
}

int32_t TJipyo_RSquared::CalcTerm() { return NeedBars = P(0); }

void TJipyo_RSquared::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 1);
    BrevanMath::RSquaredFromData(L[0], data, P(1), P(0));
    L.Report(0);
}

int32_t TJipyo_StandardError::CalcTerm() { return NeedBars = P(0); }

void TJipyo_StandardError::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 1);
    BrevanMath::SDErrorFromData(L[0], data, P(1), P(0));
    L.Report(0);
}
