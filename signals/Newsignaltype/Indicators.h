/*
 * Declares the indicator terms as subclasses of TJipyoExpression with one shared calling pattern.
 * CalcTerm turns the parameters in Search into NeedBars, the number of extra bars the calculation
 * wants; CalcJipyo then reads the day data and adds its series to out. CalcTerm has to run first,
 * because several terms reuse what it leaves behind: NeedBars itself, periods it has swapped into
 * order in Search, or the members of TJipyo_TSF. Two classes are written out by hand because they
 * carry members of their own.
 */
#pragma once
// Indicator terms: each turns the day data of its letter into the value series that the
// letter's condition term tests.

#include <functional>

#include "signals/Newsignaltype/Expression.h"

// Declares the two overrides and nothing else, so a term made this way keeps its state in the
// inherited Search, NeedBars and SeriesCount. The semicolon is left to the place of use, and the
// macro is undefined below so that it does not reach including files.
#define DOVANTRIX_JIPYO_TERM(Name)                                          \
    class Name : public TJipyoExpression {                                  \
    public:                                                                 \
        int32_t CalcTerm() override;                                        \
        void CalcJipyo(TZQList* data, TZQList* out, int32_t n) override;    \
    }

// Data, price, volume, order-book and forecast terms.
DOVANTRIX_JIPYO_TERM(TJipyo_Data);
DOVANTRIX_JIPYO_TERM(TJipyo_Hoga);
DOVANTRIX_JIPYO_TERM(TJipyo_Forecast);
DOVANTRIX_JIPYO_TERM(TJipyo_Che_Power);
DOVANTRIX_JIPYO_TERM(TJipyo_Price);
DOVANTRIX_JIPYO_TERM(TJipyo_DealPrice);
DOVANTRIX_JIPYO_TERM(TJipyo_YearMaxMin);
DOVANTRIX_JIPYO_TERM(TJipyo_Gap);
DOVANTRIX_JIPYO_TERM(TJipyo_Price_Position);
DOVANTRIX_JIPYO_TERM(TJipyo_Price_Variation);
DOVANTRIX_JIPYO_TERM(TJipyo_HighLowest);
DOVANTRIX_JIPYO_TERM(TJipyo_Volume_Aver_Vari);
DOVANTRIX_JIPYO_TERM(TJipyo_Volume_Digestion);
// Produces no series: its CalcJipyo clears out, and its CalcTerm returns 0 without touching
// NeedBars.
DOVANTRIX_JIPYO_TERM(TJipyo_Error);

// Intraday volume against the time of day. Clock gives the time of day as hhmmss; the
// default reads the local wall clock.
class TJipyo_Volume_Time : public TJipyoExpression {
public:
    // Sets NeedBars to 0, as the calculation reads the list it is given from end to end.
    int32_t CalcTerm() override;
    void CalcJipyo(TZQList* data, TZQList* out, int32_t n) override;

    // Asked on each CalcJipyo call except for code 113, which works out its time from P(2). Half
    // past nine is 93000. Setting it gives a fixed time and so a repeatable result.
    std::function<int32_t()> Clock;
};

// Moving-average, band, cloud, overlay and regression terms.
DOVANTRIX_JIPYO_TERM(TJipyo_PriceMA);
DOVANTRIX_JIPYO_TERM(TJipyo_MaxMin_PriceMA);
DOVANTRIX_JIPYO_TERM(TJipyo_MA_and_Price);
DOVANTRIX_JIPYO_TERM(TJipyo_MADiffer);
DOVANTRIX_JIPYO_TERM(TJipyo_HullMA);
DOVANTRIX_JIPYO_TERM(TJipyo_BollingerBand);
DOVANTRIX_JIPYO_TERM(TJipyo_BandB);
DOVANTRIX_JIPYO_TERM(TJipyo_BandWidth);
DOVANTRIX_JIPYO_TERM(TJipyo_Envelope);
DOVANTRIX_JIPYO_TERM(TJipyo_MAChannel);
DOVANTRIX_JIPYO_TERM(TJipyo_Deviation);
DOVANTRIX_JIPYO_TERM(TJipyo_ilmok_Line);
DOVANTRIX_JIPYO_TERM(TJipyo_ilmok_Croud);
DOVANTRIX_JIPYO_TERM(TJipyo_ilmok_Average);
DOVANTRIX_JIPYO_TERM(TJipyo_ilmok2_Line);
DOVANTRIX_JIPYO_TERM(TJipyo_ilmok2_Croud);
DOVANTRIX_JIPYO_TERM(TJipyo_Demark);
DOVANTRIX_JIPYO_TERM(TJipyo_Pivot);
DOVANTRIX_JIPYO_TERM(TJipyo_PivotEX);
DOVANTRIX_JIPYO_TERM(TJipyo_Parabolic);
DOVANTRIX_JIPYO_TERM(TJipyo_ZIGZAG);
DOVANTRIX_JIPYO_TERM(TJipyo_WClose);
DOVANTRIX_JIPYO_TERM(TJipyo_LRS);
DOVANTRIX_JIPYO_TERM(TJipyo_BrevanLRS);
DOVANTRIX_JIPYO_TERM(TJipyo_LRL);
DOVANTRIX_JIPYO_TERM(TJipyo_RSquared);
DOVANTRIX_JIPYO_TERM(TJipyo_StandardError);

// Oscillator, volume-indicator and composite finder terms.
DOVANTRIX_JIPYO_TERM(TJipyo_ADX);
DOVANTRIX_JIPYO_TERM(TJipyo_MFI);
DOVANTRIX_JIPYO_TERM(TJipyo_NCO);
DOVANTRIX_JIPYO_TERM(TJipyo_ROC);
DOVANTRIX_JIPYO_TERM(TJipyo_OBV);
DOVANTRIX_JIPYO_TERM(TJipyo_RSI);
DOVANTRIX_JIPYO_TERM(TJipyo_Sigma);
DOVANTRIX_JIPYO_TERM(TJipyo_SMI);
DOVANTRIX_JIPYO_TERM(TJipyo_Sonar);
DOVANTRIX_JIPYO_TERM(TJipyo_TRIX);
DOVANTRIX_JIPYO_TERM(TJipyo_NVI);
DOVANTRIX_JIPYO_TERM(TJipyo_PVI);
DOVANTRIX_JIPYO_TERM(TJipyo_PVT);
DOVANTRIX_JIPYO_TERM(TJipyo_MACD);
DOVANTRIX_JIPYO_TERM(TJipyo_FastMACD);
DOVANTRIX_JIPYO_TERM(TJipyo_EOM);
DOVANTRIX_JIPYO_TERM(TJipyo_DMI);
DOVANTRIX_JIPYO_TERM(TJipyo_StochFast);
DOVANTRIX_JIPYO_TERM(TJipyo_StochSlow);
DOVANTRIX_JIPYO_TERM(TJipyo_StochModified);
DOVANTRIX_JIPYO_TERM(TJipyo_ADX_DMI);
DOVANTRIX_JIPYO_TERM(TJipyo_William_PerR);
DOVANTRIX_JIPYO_TERM(TJipyo_ABRatio);
DOVANTRIX_JIPYO_TERM(TJipyo_RCI);
DOVANTRIX_JIPYO_TERM(TJipyo_RAVI);
DOVANTRIX_JIPYO_TERM(TJipyo_CCI);
DOVANTRIX_JIPYO_TERM(TJipyo_MA_OSC);
DOVANTRIX_JIPYO_TERM(TJipyo_MACD_OSC);
DOVANTRIX_JIPYO_TERM(TJipyo_FastMACD_OSC);
DOVANTRIX_JIPYO_TERM(TJipyo_Invesment);
DOVANTRIX_JIPYO_TERM(TJipyo_NewInvesment);
DOVANTRIX_JIPYO_TERM(TJipyo_VHF);
DOVANTRIX_JIPYO_TERM(TJipyo_VR);
DOVANTRIX_JIPYO_TERM(TJipyo_VROC);
DOVANTRIX_JIPYO_TERM(TJipyo_Momentum);
DOVANTRIX_JIPYO_TERM(TJipyo_SwingIndex);
DOVANTRIX_JIPYO_TERM(TJipyo_ATR);
DOVANTRIX_JIPYO_TERM(TJipyo_ChaikinVola);
DOVANTRIX_JIPYO_TERM(TJipyo_PriceOSC);
DOVANTRIX_JIPYO_TERM(TJipyo_VolumeOSC);
DOVANTRIX_JIPYO_TERM(TJipyo_Coppock);
DOVANTRIX_JIPYO_TERM(TJipyo_BinaryWave);
DOVANTRIX_JIPYO_TERM(TJipyo_YR_Bollinger);
DOVANTRIX_JIPYO_TERM(TJipyo_YR_UmChinA);
DOVANTRIX_JIPYO_TERM(TJipyo_YR_OneAlive);
DOVANTRIX_JIPYO_TERM(TJipyo_YR_JiMotMi);
DOVANTRIX_JIPYO_TERM(TJipyo_YR_BBFind1);
DOVANTRIX_JIPYO_TERM(TJipyo_YR_BBFind2);
DOVANTRIX_JIPYO_TERM(TJipyo_YR_BBFind3);
DOVANTRIX_JIPYO_TERM(TJipyo_YR_BBFind4);
DOVANTRIX_JIPYO_TERM(TJipyo_PZ_Noollim);

#undef DOVANTRIX_JIPYO_TERM

// Linear forecast with a signal line, or two forecast lines.
class TJipyo_TSF : public TJipyoExpression {
public:
    int32_t CalcTerm() override;
    // Relies on t0, t1, t4 and t5 from the last CalcTerm call, so a change to Search takes full
    // effect only after CalcTerm has run again.
    void CalcJipyo(TZQList* data, TZQList* out, int32_t n) override;

    // CalcTerm fills t0, t1, t4 and t5, CalcJipyo fills t2 and t3. t5 is the mode: 0 makes t1 the
    // period of the signal line, 1 makes it the period of a second forecast. t4 is the index of
    // the line reported first.
    int32_t t0 = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0;
};
