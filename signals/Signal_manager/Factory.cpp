/*
 * Turns the numeric codes of a term record into newly created term objects, one switch for
 * indicators and one for conditions. Several codes may share a class, and the object is built
 * without being told its code. RegistSignal therefore stores the Search record, which holds the
 * codes, in the term before calling CalcTerm. A code with no case yields an error term rather than
 * null, so callers can use the result without a check. Ownership passes to the caller;
 * RegistSignal releases both pointers into the letter, and FreeLetter deletes them.
 */
#include "signals/Signal_manager/Factory.h"

#include "signals/Newsignaltype/Conditions.h"
#include "signals/Newsignaltype/Indicators.h"

namespace {

// T must derive from Base, and Base needs a virtual destructor, because the object is later
// deleted through a Base pointer.
template <class T, class Base>
std::unique_ptr<Base> Make()
{
    return std::make_unique<T>();
}

}  // namespace

// Covers 0 to 82, 103 and 115 to 121. Codes loaded from a file come from a signed byte, so
// negative values can arrive too; they end at the error term like the gaps.
std::unique_ptr<TJipyoExpression> CreateJipyoTerm(int code)
{
    using B = TJipyoExpression;
    switch (code) {
    case 0: case 1: case 2: case 3: return Make<TJipyo_Price, B>();
    // 115 stands apart from its group here, so look through all the cases before giving a number a
    // new meaning; a duplicate case label does not compile.
    case 4: case 5: case 6: case 115: return Make<TJipyo_YearMaxMin, B>();
    case 7: return Make<TJipyo_Gap, B>();
    case 8: return Make<TJipyo_Price_Position, B>();
    case 9: case 10: case 11: return Make<TJipyo_Price_Variation, B>();
    case 12: case 13: return Make<TJipyo_HighLowest, B>();
    case 14: return Make<TJipyo_Volume_Aver_Vari, B>();
    case 15: return Make<TJipyo_Volume_Digestion, B>();
    case 16: case 17: case 18: case 19: return Make<TJipyo_DealPrice, B>();
    case 20: case 21: case 22: case 23: return Make<TJipyo_PriceMA, B>();
    case 24: case 25: return Make<TJipyo_MaxMin_PriceMA, B>();
    case 26: case 27: return Make<TJipyo_MA_and_Price, B>();
    case 28: return Make<TJipyo_MADiffer, B>();
    case 29: return Make<TJipyo_MAChannel, B>();
    case 30: return Make<TJipyo_ilmok_Line, B>();
    case 31: return Make<TJipyo_ilmok_Croud, B>();
    case 32: return Make<TJipyo_Invesment, B>();
    case 33: return Make<TJipyo_ADX, B>();
    case 34: return Make<TJipyo_BandB, B>();
    case 35: return Make<TJipyo_BandWidth, B>();
    case 36: return Make<TJipyo_BinaryWave, B>();
    case 37: case 79: return Make<TJipyo_BollingerBand, B>();
    case 38: return Make<TJipyo_CCI, B>();
    case 39: return Make<TJipyo_Demark, B>();
    case 40: return Make<TJipyo_DMI, B>();
    case 41: return Make<TJipyo_Envelope, B>();
    case 42: return Make<TJipyo_EOM, B>();
    case 43: return Make<TJipyo_LRS, B>();
    case 44: return Make<TJipyo_MA_OSC, B>();
    case 45: return Make<TJipyo_MACD, B>();
    case 46: return Make<TJipyo_MACD_OSC, B>();
    case 47: return Make<TJipyo_FastMACD, B>();
    case 48: return Make<TJipyo_FastMACD_OSC, B>();
    case 49: return Make<TJipyo_MFI, B>();
    case 50: return Make<TJipyo_NCO, B>();
    case 51: return Make<TJipyo_OBV, B>();
    case 52: return Make<TJipyo_Parabolic, B>();
    case 53: return Make<TJipyo_Pivot, B>();
    case 54: return Make<TJipyo_ROC, B>();
    case 55: return Make<TJipyo_RSI, B>();
    case 56: return Make<TJipyo_Sigma, B>();
    case 57: return Make<TJipyo_SMI, B>();
    case 58: return Make<TJipyo_Sonar, B>();
    case 59: return Make<TJipyo_StochFast, B>();
    case 60: return Make<TJipyo_StochSlow, B>();
    case 61: return Make<TJipyo_TRIX, B>();
    case 62: return Make<TJipyo_TSF, B>();
    case 63: return Make<TJipyo_VHF, B>();
    case 64: return Make<TJipyo_VR, B>();
    case 65: return Make<TJipyo_VROC, B>();
    case 66: return Make<TJipyo_ZIGZAG, B>();
    // From here to 82 the groups interleave: 73 belongs with 67 and 68, while 74 to 78 belong with
    // 70.
    case 67: case 68: case 73: return Make<TJipyo_Data, B>();
    case 69: case 80: case 81: case 82: return Make<TJipyo_Hoga, B>();
    case 70: case 74: case 75: case 76: case 77: case 78: return Make<TJipyo_Forecast, B>();
    case 71: return Make<TJipyo_BrevanLRS, B>();
    case 72: return Make<TJipyo_StochModified, B>();
    case 103: return Make<TJipyo_William_PerR, B>();
    case 116: return Make<TJipyo_YR_UmChinA, B>();
    case 117: return Make<TJipyo_HullMA, B>();
    case 118: return Make<TJipyo_YR_OneAlive, B>();
    case 119: return Make<TJipyo_YR_JiMotMi, B>();
    case 120: case 121: return Make<TJipyo_YR_Bollinger, B>();
    }
    // Reached by 83 to 102, 104 to 114, anything above 121 and negative codes.
    return Make<TJipyo_Error, B>();
}

// Covers 0 to 46 except 32, 39, 42 and 43. The code comes from one of the two condition bytes of
// the record, as chosen by Set_SearchStructer.
std::unique_ptr<TCalcExpression> CreateCalcTerm(int code)
{
    using B = TCalcExpression;
    switch (code) {
    // Eight codes share this class, so the term can tell them apart only by the Search record it
    // gets after creation. A code moved to another line changes the class that reads the same
    // stored parameters.
    case 0: case 1: case 2: case 3: case 36: case 44: case 45: case 46:
        return Make<TCalc_Compare, B>();
    case 4: case 5: return Make<TCalc_Through, B>();
    case 6: return Make<TCalc_Cross, B>();
    case 7: return Make<TCalc_Invert, B>();
    case 8: return Make<TCalc_Trend, B>();
    case 9: return Make<TCalc_MaxMin, B>();
    case 10: return Make<TCalc_Gap, B>();
    case 11: return Make<TCalc_Continue, B>();
    case 12: case 13: return Make<TCalc_Count, B>();
    case 14: case 15: case 16: case 17: case 18: case 19: return Make<TCalc_HighLowest, B>();
    case 20: return Make<TCalc_NewMaxMin, B>();
    case 21: return Make<TCalc_Ranking, B>();
    case 22: case 35: return Make<TCalc_MaxVolumeCandle, B>();
    case 23: return Make<TCalc_Convergence, B>();
    case 24: case 25: case 26: case 27: return Make<TCalc_ilmokCroud, B>();
    case 28: case 29: case 30: case 31: return Make<TCalc_Zigzag, B>();
    case 33: return Make<TCalc_CandlePattern, B>();
    case 34: return Make<TCalc_Variation, B>();
    case 37: case 38: return Make<TCalc_CandleDefine, B>();
    case 40: return Make<TCalc_ParabolicTrend, B>();
    case 41: return Make<TCalc_ParabolicInvert, B>();
    }
    // Reached by the gaps, by codes from 47 up and by negative codes. The slot can still be
    // evaluated, since the letter has a condition term.
    return Make<TCalc_Error, B>();
}
