/*
 * Checks the two factories that turn numeric codes into indicator and condition terms, and the bar
 * counts those terms ask for. The tables pair a code with the exact class expected back, including
 * codes in gaps and outside the range, which must yield an error term. The remaining tests fill a
 * term's Search record first and then read its need, either through the manager's RegistSignal or
 * by calling CalcTerm directly.
 */
#include "signals/Signal_manager.h"

#include <gtest/gtest.h>

#include <typeindex>
#include <typeinfo>

#include "signals/Newsignaltype/Conditions.h"
#include "signals/Newsignaltype/Indicators.h"

namespace {

// Wraps the type_info in a type_index, which can be copied into the case tables and compared with
// ==; a type_info cannot be copied.
template <class T>
std::type_index Type()
{
    return std::type_index(typeid(T));
}

TEST(Factory, IndicatorCodesIncludingTheTableEdges)
{
    // Codes next to a boundary matter most here: 103 is an indicator while 102 and 104 are errors,
    // and 121 is valid while 122 is not.
    struct {
        int code;
        std::type_index type;
    } cases[] = {
        {0, Type<TJipyo_Price>()},          {3, Type<TJipyo_Price>()},        {4, Type<TJipyo_YearMaxMin>()},
        {115, Type<TJipyo_YearMaxMin>()},   {19, Type<TJipyo_DealPrice>()},   {23, Type<TJipyo_PriceMA>()},
        {31, Type<TJipyo_ilmok_Croud>()},   {37, Type<TJipyo_BollingerBand>()}, {79, Type<TJipyo_BollingerBand>()},
        {52, Type<TJipyo_Parabolic>()},     {62, Type<TJipyo_TSF>()},         {67, Type<TJipyo_Data>()},
        {73, Type<TJipyo_Data>()},          {74, Type<TJipyo_Forecast>()},    {82, Type<TJipyo_Hoga>()},
        {83, Type<TJipyo_Error>()},         {102, Type<TJipyo_Error>()},      {103, Type<TJipyo_William_PerR>()},
        {104, Type<TJipyo_Error>()},        {114, Type<TJipyo_Error>()},      {117, Type<TJipyo_HullMA>()},
        {121, Type<TJipyo_YR_Bollinger>()}, {122, Type<TJipyo_Error>()},      {-1, Type<TJipyo_Error>()},
    };
    for (auto& c : cases) {
        // The pointer is dereferenced inside typeid to get the dynamic class, so an unknown code
        // has to give an error object, not null.
        std::unique_ptr<TJipyoExpression> t = CreateJipyoTerm(c.code);
        EXPECT_EQ(std::type_index(typeid(*t)), c.type) << c.code;
    }
}

TEST(Factory, ConditionCodesIncludingTheTableEdges)
{
    // Codes 32, 39 and 42 are gaps inside the range, 47 lies just past the last valid code 46, and
    // -3 lies below it.
    struct {
        int code;
        std::type_index type;
    } cases[] = {
        {0, Type<TCalc_Compare>()},       {36, Type<TCalc_Compare>()},      {46, Type<TCalc_Compare>()},
        {5, Type<TCalc_Through>()},       {19, Type<TCalc_HighLowest>()},   {22, Type<TCalc_MaxVolumeCandle>()},
        {35, Type<TCalc_MaxVolumeCandle>()}, {32, Type<TCalc_Error>()},     {33, Type<TCalc_CandlePattern>()},
        {38, Type<TCalc_CandleDefine>()}, {39, Type<TCalc_Error>()},        {41, Type<TCalc_ParabolicInvert>()},
        {42, Type<TCalc_Error>()},        {47, Type<TCalc_Error>()},        {-3, Type<TCalc_Error>()},
    };
    for (auto& c : cases) {
        std::unique_ptr<TCalcExpression> t = CreateCalcTerm(c.code);
        EXPECT_EQ(std::type_index(typeid(*t)), c.type) << c.code;
    }
}

TEST(Factory, RegisteredTermsCarryTheirCodesAndNeeds)
{
    TSignalManager m("/nonexistent");
    TZQList values;
    _SearchStructer s{};
    s.JipyoCode = 90;  // an error term keeps the codes it was created for
    s.CalcCode = 8;
    s.CalcParam[1] = 4;
    s.Lookback = 3;
    // The error term needs 0 bars, condition 8 with parameter 4 needs 4 and the lookback adds 3,
    // so 7 in total.
    EXPECT_EQ(m.RegistSignal(s, &values, 0), 0 + 4 + 3);
    s.JipyoCode = 45;
    s.JipyoParam[0] = 12, s.JipyoParam[1] = 26, s.JipyoParam[2] = 9;
    // The indicator's 53 replaces the error term's 0, giving 60; keeping the first registration's
    // 7 as well would give 67.
    EXPECT_EQ(m.RegistSignal(s, &values, 0), 53 + 4 + 3);  // registering again drops the old terms
}

// Periods far beyond any data (a text such as "1e12" in a term record) make a term need
// more bars than there are, never a negative or wrapped count.
TEST(Factory, HugeParametersNeedManyBarsNeverNegative)
{
    // 3e9 is just beyond the int32_t maximum of 2147483647, so an unchecked conversion shows up
    // here. For -1e12 the calls only have to run through, as the sign is asserted for positive
    // values alone.
    for (double big : {1e12, -1e12, 3e9}) {
        _SearchStructer s{};
        for (double& p : s.JipyoParam) p = big;
        for (double& p : s.CalcParam) p = big;
        for (int code = 0; code <= 121; ++code) {
            std::unique_ptr<TJipyoExpression> t = CreateJipyoTerm(code);
            t->Search = s;
            t->Search.JipyoCode = code;
            for (int cond : {0, 4, 6, 7, 20, 46}) {
                t->Search.CalcCode = cond;
                int32_t need = t->CalcTerm();
                if (big > 0) {
                    EXPECT_GE(need, 0) << "indicator " << code << " cond " << cond;
                    EXPECT_GE(t->NeedBars, 0) << "indicator " << code << " cond " << cond;
                }
            }
        }
        for (int code = 0; code <= 46; ++code) {
            std::unique_ptr<TCalcExpression> t = CreateCalcTerm(code);
            t->Search = s;
            t->Search.CalcCode = code;
            int32_t need = t->CalcTerm();
            if (big > 0) {
                EXPECT_GE(need, 0) << "condition " << code;
            }
        }
    }
}

}  // namespace
