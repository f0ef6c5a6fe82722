// Indicator terms of the oscillator and volume panels and the composite finders.
#include <algorithm>
#include <climits>
#include <utility>

#include "signals/Brevanmath.h"
#include "signals/Newsignaltype/Indicators.h"
#include "signals/Newsignaltype/TermLists.h"

using namespace SignalTerms;
using SignalRules::ToInt;

#define P(k) ToInt(Search.JipyoParam[k])
#define PD(k) Search.JipyoParam[k]
#define IND Search.JipyoCode
// Lets a term fit the number of series it reports to the condition that will read them.
#define COND Search.CalcCode

namespace {

// The exponential signal line of L0 into L1; count is how many values of L0 it reads.
void SignalLine(TTermLists& L, int period, long long count = -1)
{
    // A negative count stands for the whole list; larger counts are cut to the values L[0] holds.
    // L[0] must be filled before this is called.
    long long have = Length(L[0]);
    count = count < 0 ? have : std::clamp<long long>(count, 0, have);
    BrevanMath::EMAFromList(L[1], L[0], static_cast<int>(count), period);
}

// The shorter period first.
void Ordered(_SearchStructer& s, int a, int b)
{
    // Swaps inside Search itself, so the CalcJipyo that follows sees the same order as the bar
    // need.
    if (s.JipyoParam[a] > s.JipyoParam[b]) std::swap(s.JipyoParam[a], s.JipyoParam[b]);
}

// Oscillators of two averages: the longer period, plus 50 bars for a non-simple average.
int TwoAverageNeed(_SearchStructer& s, int typeParam)
{
    // Example: periods 20 and 5 become 5 and 20; the need is 70 with an average type above 0, and
    // 20 with type 0.
    Ordered(s, 0, 1);
    return ToInt(s.JipyoParam[1]) + (ToInt(s.JipyoParam[typeParam]) > 0 ? 50 : 0);
}

// Conditions 0 and 6 get both lines of a term; for other conditions the callers report a single
// line.
bool PairCondition(int cond) { return cond == 0 || cond == 6; }

// Expects p(1) to be the longer period, so Ordered has to run first. With periods 12 and 26 and
// signal 9, type 0 needs 35 + 18 = 53 bars and type 1 needs 85, or 110 when fast.
int MacdNeed(const _SearchStructer& s, bool fast)
{
    auto p = [&](int k) { return ToInt(s.JipyoParam[k]); };
    int need = p(1) + p(2);
    // The division is in whole numbers, so the fast reserve grows in steps: 75 bars for types 1 to
    // 19, 115 from 20 on.
    if (p(4) > 0) need += fast ? (p(4) / 20) * 40 + 75 : 50;
    else need += 2 * p(2);
    return need;
}

}  // namespace

// ---- signal-line terms ------------------------------------------------------------

// Signal-line terms: the main line into L0 (the other lists are its outputs and work
// lists), its exponential signal line into L1; the selected line, then the signal line.
#define DOVANTRIX_SIGNAL_LINE(Name, Lists, Need, Period, Selected, Call) \
    int32_t Name::CalcTerm() { return NeedBars = (Need); }               \
    void Name::CalcJipyo(TZQList* data, TZQList* out, int32_t)           \
    {                                                                    \
        TTermLists L(out, Lists);                                        \
        Call;                                                            \
        SignalLine(L, Period);                                           \
        L.Report(Selected);                                              \
        L.Report(1);                                                     \
    }

// Periods 14 and 9 ask for 20 * 14 + 9 = 289 bars. P(2) is the index of the line reported first, 0
// for the main line or 1 for the signal line; with 1 the signal line is reported twice.
DOVANTRIX_SIGNAL_LINE(TJipyo_ADX, 8, 20 * P(0) + P(1), P(1), P(2),
                      BrevanMath::ADXFromData(L[0], L[2], L[3], L[4], L[5], L[6], L[7], data, P(0)))
DOVANTRIX_SIGNAL_LINE(TJipyo_MFI, 2, P(0) + P(1), P(1), P(2),
                      BrevanMath::MFIFromData(L[0], data, P(0)))
DOVANTRIX_SIGNAL_LINE(TJipyo_NCO, 2, P(0) + P(2), P(2), P(3),
                      BrevanMath::MOFromData(L[0], data, P(0), P(1), 1))
DOVANTRIX_SIGNAL_LINE(TJipyo_ROC, 2, P(0) + P(2), P(2), P(3),
                      BrevanMath::MOFromData(L[0], data, P(0), P(1), 3))
DOVANTRIX_SIGNAL_LINE(TJipyo_OBV, 2, P(0) + 50, P(0), P(1),
                      BrevanMath::OBVFromList(L[0], data, 0))
DOVANTRIX_SIGNAL_LINE(TJipyo_RSI, 3, P(0) + P(1) + 50, P(1), P(2),
                      BrevanMath::RSIFromData(L[0], data, L[2], P(0), P(3)))
DOVANTRIX_SIGNAL_LINE(TJipyo_Sigma, 4, 2 * P(0), P(1), P(3),
                      BrevanMath::SigmaFromData(L[0], L[2], L[3], data, P(0), P(2)))
int32_t TJipyo_SMI::CalcTerm()
{
    // The longest of the three periods, then the signal period, then 50 bars of reserve: 5, 20, 5
    // and 9 give 79.
    return NeedBars = ToInt(std::max({PD(0), PD(1), PD(2)})) + P(3) + 50;
}

void TJipyo_SMI::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 10);
    // L[1] is passed over because the signal line goes there; L[2] to L[9] are work lists.
    BrevanMath::SMIFromData(L[0], data, P(0), P(1), P(2), L[2], L[3], L[4], L[5], L[6], L[7], L[8],
                            L[9]);
    SignalLine(L, P(3));
    L.Report(P(4));
    L.Report(1);
}

// The need counts the longer of the first two periods, the signal period P(2) and 50 more bars.
// P(5) selects the first reported line.
DOVANTRIX_SIGNAL_LINE(TJipyo_Sonar, 4, ToInt(std::max(PD(0), PD(1))) + P(2) + 50, P(2), P(5),
                      BrevanMath::SONARFromList(L[0], data, L[2], P(0), P(1), P(3), P(4)))
DOVANTRIX_SIGNAL_LINE(TJipyo_TRIX, 5, 3 * P(0) + P(1) + 50, P(1), P(2),
                      BrevanMath::TRIXFromList(L[0], data, L[2], L[3], L[4], P(0), P(3)))
DOVANTRIX_SIGNAL_LINE(TJipyo_NVI, 2, P(0), P(0), P(1),
                      BrevanMath::NVIFromData(L[0], data))
DOVANTRIX_SIGNAL_LINE(TJipyo_PVI, 2, P(0), P(0), P(1),
                      BrevanMath::PVIFromData(L[0], data))
DOVANTRIX_SIGNAL_LINE(TJipyo_PVT, 2, P(0) + 50, P(0), P(1),
                      BrevanMath::PVTFromData(L[0], data))
int32_t TJipyo_MACD::CalcTerm()
{
    // Has to come before MacdNeed, which counts P(1) as the longer period; CalcJipyo then relies
    // on the same order.
    Ordered(Search, 0, 1);
    return NeedBars = MacdNeed(Search, false);
}

void TJipyo_MACD::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 4);
    BrevanMath::MACDFromData(L[0], data, L[2], L[3], P(0), P(1), P(3), P(4));
    // Limits the signal line to as many values as there are bars with a full long window: 100 bars
    // and a period of 26 give 75.
    SignalLine(L, P(2), static_cast<long long>(Bars(data)) - P(1) + 1);
    L.Report(P(5));
    L.Report(1);
}

int32_t TJipyo_FastMACD::CalcTerm()
{
    Ordered(Search, 0, 1);
    return NeedBars = MacdNeed(Search, true);
}

void TJipyo_FastMACD::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 6);
    // Unlike the plain MACD call, this one also takes the signal period P(2); the signal line
    // itself is still made by the next line.
    BrevanMath::FastMACDFromData(L[0], data, L[2], L[3], L[4], L[5], P(0), P(1), P(2), P(3), P(4));
    SignalLine(L, P(2), static_cast<long long>(Bars(data)) - P(1) + 1);
    L.Report(P(5));
    L.Report(1);
}

int32_t TJipyo_EOM::CalcTerm() { return NeedBars = P(0) + 50; }

void TJipyo_EOM::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 2);
    BrevanMath::EOMFromData(L[0], data);
    SignalLine(L, P(0));
    // The signal line alone is reported; L[0] serves as its input.
    L.Report(1);
}

// ---- two-line terms ---------------------------------------------------------------

int32_t TJipyo_DMI::CalcTerm() { return NeedBars = 20 * P(0); }

// L[0] and L[1] are the two lines a condition can read and the other six are work lists. P(1)
// selects the first reported line; the second is L[1] in every case.
void TJipyo_DMI::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 8);
    BrevanMath::DMIFromData(L[0], L[1], L[2], L[3], L[4], data, P(0), L[5], L[6], L[7]);
    L.Report(P(1));
    L.Report(1);
}

// The larger of the two periods plus 50 bars: 14 and 3 give 64.
int32_t TJipyo_StochFast::CalcTerm() { return NeedBars = ToInt(std::max(PD(0), PD(1))) + 50; }

void TJipyo_StochFast::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 4);
    BrevanMath::FastStochcast(L[0], L[1], L[2], L[3], data, P(0), P(1));
    L.Report(P(2));
    L.Report(1);
}

// The third period comes on top of the larger of the first two: 14, 3 and 5 give 69.
int32_t TJipyo_StochSlow::CalcTerm() { return NeedBars = ToInt(std::max(PD(0), PD(1))) + P(2) + 50; }

void TJipyo_StochSlow::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 4);
    BrevanMath::SlowStochcast(L[0], L[1], L[2], L[3], data, P(0), P(1), P(2));
    L.Report(P(3));
    L.Report(1);
}

int32_t TJipyo_StochModified::CalcTerm()
{
    return NeedBars = ToInt(std::max(PD(0), PD(1))) + P(2) + 50;
}

void TJipyo_StochModified::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 5);
    // L[1] is the third argument here, not the second as in the other stochastic calls, so that
    // Report(1) picks up what the routine writes there.
    BrevanMath::ModifiedStochcast(L[0], L[2], L[1], L[3], L[4], data, P(0), P(1), P(2));
    L.Report(P(3));
    L.Report(1);
}

int32_t TJipyo_ADX_DMI::CalcTerm()
{
    int a = P(3), b = P(4);
    int adx = 20 * P(0) + P(1), dmi = 20 * P(2);
    if ((a == 0 && b == 1) || (a == 1 && b == 0)) return NeedBars = adx;
    if ((a == 2 && b == 3) || (a == 3 && b == 2)) return NeedBars = dmi;
    return NeedBars = std::max(adx, dmi);
}

void TJipyo_ADX_DMI::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    // Lists 0 to 3 are the lines that P(3) and P(4) select, 4 to 9 the work lists of the ADX call
    // and 10 to 15 those of the DMI call.
    TTermLists L(out, 16);
    BrevanMath::ADXFromData(L[0], L[4], L[5], L[6], L[7], L[8], L[9], data, P(0));
    // Reads L[0] and writes L[1], so it must follow the ADX call; the DMI lines start at L[2] and
    // stay clear of it.
    SignalLine(L, P(1));
    BrevanMath::DMIFromData(L[2], L[3], L[10], L[11], L[12], data, P(2), L[13], L[14], L[15]);
    L.Report(P(3));
    L.Report(P(4));
}

int32_t TJipyo_William_PerR::CalcTerm() { return NeedBars = P(0) + P(1); }

void TJipyo_William_PerR::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 4);
    BrevanMath::WilliamRFromData(L[0], L[2], L[3], data, P(0));
    SignalLine(L, P(1));
    // A pair condition gets main line and signal line whatever P(2) says; any other condition gets
    // the one line P(2) selects.
    if (PairCondition(COND)) {
        L.Report(0);
        L.Report(1);
    } else {
        L.Report(P(2));
    }
}

int32_t TJipyo_ABRatio::CalcTerm() { return NeedBars = P(0); }

void TJipyo_ABRatio::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 2);
    BrevanMath::ABRatioFromData(L[0], L[1], data, P(0));
    // Same choice as in TJipyo_William_PerR, with P(1) selecting the single line.
    if (PairCondition(COND)) {
        L.Report(0);
        L.Report(1);
    } else {
        L.Report(P(1));
    }
}

// Covers both periods even when the condition reads just the first line.
int32_t TJipyo_RCI::CalcTerm() { return NeedBars = std::max(P(0), P(2)); }

void TJipyo_RCI::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 2);
    BrevanMath::RCIFromData(L[0], data, P(1), P(0));
    L.Report(0);
    // The second line, with its own parameters P(3) and P(2), is calculated only when a pair
    // condition will read it.
    if (PairCondition(COND)) {
        BrevanMath::RCIFromData(L[1], data, P(3), P(2));
        L.Report(1);
    }
}

int32_t TJipyo_RAVI::CalcTerm()
{
    // Puts the two periods, P(0) and P(2), in order, so that P(2) below is the longer one; P(4)
    // adds the signal line's bars.
    Ordered(Search, 0, 2);
    return NeedBars = P(2) + P(4);
}

void TJipyo_RAVI::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 4);
    BrevanMath::RAVIFromData(L[0], data, L[2], L[3], P(0), P(1), P(2), P(3));
    SignalLine(L, P(4));
    if ((COND == 7 || COND == 8 || COND == 9) && (P(1) == 0 || P(1) == 1)) {
        L.Report(P(1));
    } else {
        L.Report(0);
        L.Report(1);
    }
}

int32_t TJipyo_TSF::CalcTerm()
{
    t0 = P(0);
    t1 = P(1);
    t4 = P(2);
    t5 = P(11);
    NeedBars = t0;
    if (t5 == 0) {
        // t4 is the index of the first reported line, so the signal bars count only when it is 1:
        // t0 = 14 and t1 = 9 give 22 bars with t4 = 1 and 14 with t4 = 0. The product is formed in
        // 64 bits and clamped, since large parameters would overflow int32_t.
        long long need = (static_cast<long long>(t1) - 1) * t4 + t0;
        NeedBars = static_cast<int32_t>(std::clamp<long long>(need, INT_MIN, INT_MAX));
    }
    else if (t5 == 1) NeedBars = std::max(t0, t1) - 1;
    return NeedBars;
}

// Takes periods and mode from CalcTerm, which must have run on the same Search. A mode other than
// 0 or 1 fills neither list, and the reported series are empty.
void TJipyo_TSF::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    t2 = P(3);
    t3 = P(4);
    TTermLists L(out, 2);
    if (t5 == 0) {
        BrevanMath::LinearFromData(L[0], data, t0, t2);
        SignalLine(L, t1);
    } else if (t5 == 1) {
        BrevanMath::LinearFromData(L[0], data, t0, t2);
        BrevanMath::LinearFromData(L[1], data, t1, t3);
    }
    L.Report(t4);
    L.Report(1);
}

// ---- single-series terms ------------------------------------------------------------

// Terms of one reported line: the call fills L0, the other lists are its work lists.
#define DOVANTRIX_ONE_LINE(Name, Lists, Need, Shown, Call)            \
    int32_t Name::CalcTerm() { return NeedBars = (Need); }            \
    void Name::CalcJipyo(TZQList* data, TZQList* out, int32_t)        \
    {                                                                 \
        TTermLists L(out, Lists);                                     \
        Call;                                                         \
        L.Report(Shown);                                              \
    }

// Reserves twice the period, 28 bars for a period of 14. L[1] is a work list and is not reported.
DOVANTRIX_ONE_LINE(TJipyo_CCI, 2, 2 * P(0), 0, BrevanMath::CCIFromData(L[0], data, L[1], P(0)))
DOVANTRIX_ONE_LINE(TJipyo_Invesment, 1, P(0), 0,
                   BrevanMath::InvesmentFromData(L[0], data, P(0), P(1)))
DOVANTRIX_ONE_LINE(TJipyo_NewInvesment, 1, P(0), 0,
                   BrevanMath::NewInvesmentFromData(L[0], data, P(0), P(1)))
DOVANTRIX_ONE_LINE(TJipyo_VHF, 1, P(0), 0, BrevanMath::VHFFromData(L[0], data, P(1), P(0)))
DOVANTRIX_ONE_LINE(TJipyo_VR, 1, P(0), 0, BrevanMath::VRFromData(L[0], data, P(0)))
DOVANTRIX_ONE_LINE(TJipyo_VROC, 1, P(0), 0, BrevanMath::VROCFromData(L[0], data, P(0)))
DOVANTRIX_ONE_LINE(TJipyo_Momentum, 1, P(0), 0, BrevanMath::MomentumFromData(L[0], data, P(1), P(0)))
DOVANTRIX_ONE_LINE(TJipyo_SwingIndex, 1, 10, 0, BrevanMath::SwingIndexFromData(L[0], data, static_cast<double>(P(0))))
DOVANTRIX_ONE_LINE(TJipyo_ATR, 1, P(0), 0, BrevanMath::ATRFromData(L[0], data, P(0), false))
DOVANTRIX_ONE_LINE(TJipyo_ChaikinVola, 2, P(0) + P(1), 0,
                   BrevanMath::ChaikinVolFromData(L[0], data, L[1], P(0), P(1)))
// The three periods are fixed; the parameters enter only the bar need.
DOVANTRIX_ONE_LINE(TJipyo_Coppock, 2, ToInt(std::max(PD(0), PD(1))) + P(2), 0,
                   BrevanMath::CoppockFromData(L[0], data, L[1], 14, 11, 10))

int32_t TJipyo_MA_OSC::CalcTerm() { return NeedBars = TwoAverageNeed(Search, 3); }

void TJipyo_MA_OSC::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 3);
    // Same routine as TJipyo_MACD, but without a signal period the last two arguments move down to
    // P(2) and P(3). The result is reported directly.
    BrevanMath::MACDFromData(L[0], data, L[1], L[2], P(0), P(1), P(2), P(3));
    L.Report(0);
}

int32_t TJipyo_MACD_OSC::CalcTerm()
{
    Ordered(Search, 0, 1);
    return NeedBars = MacdNeed(Search, false);
}

void TJipyo_MACD_OSC::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 5);
    // The signal period P(2) goes last, after P(3) and P(4). The routine gets all five lists, of
    // which only L[0] is reported.
    BrevanMath::MACDOSCFromData(L[0], data, L[1], L[2], L[3], L[4], P(0), P(1), P(3), P(4), P(2));
    L.Report(0);
}

int32_t TJipyo_FastMACD_OSC::CalcTerm()
{
    Ordered(Search, 0, 1);
    // The fast need applies to the oscillator too, after the same ordering of P(0) and P(1).
    return NeedBars = MacdNeed(Search, true);
}

void TJipyo_FastMACD_OSC::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 7);
    BrevanMath::FastMACDOSCFromData(L[0], L[1], L[2], data, L[3], L[4], L[5], L[6], P(0), P(1), P(3),
                                    P(4), P(2));
    L.Report(0);
}

int32_t TJipyo_PriceOSC::CalcTerm() { return NeedBars = TwoAverageNeed(Search, 2); }

void TJipyo_PriceOSC::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 3);
    // P(3) is passed ahead of P(2), the average type, so the last two arguments are not in
    // parameter order.
    BrevanMath::PriceOSCFromData(L[0], data, L[1], L[2], P(0), P(1), P(3), P(2));
    L.Report(0);
}

int32_t TJipyo_VolumeOSC::CalcTerm() { return NeedBars = TwoAverageNeed(Search, 2); }

void TJipyo_VolumeOSC::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    TTermLists L(out, 3);
    BrevanMath::VolumeOSCFromData(L[0], data, L[1], L[2], P(0), P(1), P(2));
    L.Report(0);
}

// Every period below is fixed, so the need is a constant too and does not depend on the
// parameters.
int32_t TJipyo_BinaryWave::CalcTerm() { return NeedBars = 50; }

void TJipyo_BinaryWave::CalcJipyo(TZQList* data, TZQList* out, int32_t)
{
    // L[0] is the result, L[1] to L[5] are its inputs, and the rest are outputs not used further
    // or work lists.
    TTermLists L(out, 11);
    BrevanMath::EMAFromData(L[3], data, 0, 20);
    BrevanMath::MOFromData(L[4], data, 12, 0, 3);
    // The first output goes to L[6] and is not used again; the second, in L[5], is the one the
    // final call reads.
    BrevanMath::FastStochcast(L[6], L[5], L[7], L[8], data, 5, 3);
    BrevanMath::MACDFromData(L[1], data, L[9], L[10], 12, 26, 0, 1);
    // The long period is 26, so bars - 26 + 1 values are read: 60 bars give 35. With fewer than 25
    // bars the clamp makes it 0 rather than negative.
    int count = std::clamp(Bars(data) - 25, 0, Length(L[1]));
    BrevanMath::EMAFromList(L[2], L[1], count, 9);
    // Combines the five finished lines, so it has to come after all the calls above.
    BrevanMath::BinaryWaveFromData(L[0], data, L[1], L[2], L[3], L[4], L[5]);
    L.Report(0);
}

// ---- composite finders: one line, which p1 must select --------------------------------

DOVANTRIX_ONE_LINE(TJipyo_YR_UmChinA, 1, P(0) + 32, P(1), BrevanMath::YR_UmChinAFromData(L[0], data))
DOVANTRIX_ONE_LINE(TJipyo_YR_OneAlive, 1, P(0) + 16, P(1), BrevanMath::YR_OneAliveFromData(L[0], data))
DOVANTRIX_ONE_LINE(TJipyo_YR_JiMotMi, 1, P(0) + 15, P(1), BrevanMath::YR_JiMotMiFromData(L[0], data))
DOVANTRIX_ONE_LINE(TJipyo_YR_BBFind1, 1, 12, P(1), BrevanMath::YR_BBFind1(L[0], data))
DOVANTRIX_ONE_LINE(TJipyo_YR_BBFind2, 1, 12, P(1), BrevanMath::YR_BBFind2(L[0], data, 0))
DOVANTRIX_ONE_LINE(TJipyo_YR_BBFind3, 1, 12, P(1), BrevanMath::YR_BBFind3(L[0], data, 3))
DOVANTRIX_ONE_LINE(TJipyo_YR_BBFind4, 1, 14, P(1), BrevanMath::YR_BBFind4(L[0], data))
DOVANTRIX_ONE_LINE(TJipyo_PZ_Noollim, 1, 26, P(1), BrevanMath::PZ_Noollim(L[0], data))

#undef DOVANTRIX_ONE_LINE
#undef DOVANTRIX_SIGNAL_LINE
