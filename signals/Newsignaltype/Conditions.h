#pragma once
// Condition terms: each turns the series of its letter's indicator term into one
// true/false value per bar, newest bar first.

#include "signals/Candlepattern.h"
#include "signals/Newsignaltype/Expression.h"

#define DOVANTRIX_CALC_TERM(Name)                                                   \
    class Name : public TCalcExpression {                                           \
    public:                                                                         \
        int32_t CalcTerm() override;                                                \
        void CalcData(TZQList* series, int32_t count, bool* out, bool flag) override; \
    }

DOVANTRIX_CALC_TERM(TCalc_Compare);
DOVANTRIX_CALC_TERM(TCalc_Through);
DOVANTRIX_CALC_TERM(TCalc_Cross);
DOVANTRIX_CALC_TERM(TCalc_Invert);
DOVANTRIX_CALC_TERM(TCalc_Trend);
DOVANTRIX_CALC_TERM(TCalc_MaxMin);
DOVANTRIX_CALC_TERM(TCalc_Gap);
DOVANTRIX_CALC_TERM(TCalc_Continue);
DOVANTRIX_CALC_TERM(TCalc_Count);
DOVANTRIX_CALC_TERM(TCalc_HighLowest);
DOVANTRIX_CALC_TERM(TCalc_NewMaxMin);
DOVANTRIX_CALC_TERM(TCalc_Ranking);
DOVANTRIX_CALC_TERM(TCalc_MaxVolumeCandle);
DOVANTRIX_CALC_TERM(TCalc_Convergence);
DOVANTRIX_CALC_TERM(TCalc_ilmokCroud);
DOVANTRIX_CALC_TERM(TCalc_Zigzag);
DOVANTRIX_CALC_TERM(TCalc_Variation);
DOVANTRIX_CALC_TERM(TCalc_CandleDefine);
DOVANTRIX_CALC_TERM(TCalc_ParabolicTrend);
DOVANTRIX_CALC_TERM(TCalc_ParabolicInvert);
DOVANTRIX_CALC_TERM(TCalc_Error);

#undef DOVANTRIX_CALC_TERM

// Candlestick condition: true on the bars where the requested pattern code is found.
class TCalc_CandlePattern : public TCalcExpression {
public:
    int32_t CalcTerm() override;
    void CalcData(TZQList* series, int32_t count, bool* out, bool flag) override;

    TCandleDefine Candle;
};
