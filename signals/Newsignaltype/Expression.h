#pragma once
// The term model: the parameter record every term carries and the two base classes of
// the indicator terms (day data to series) and the condition terms (series to one
// true/false value per bar). Header-only: both the term library and the signal manager
// use it.

#include <cstdint>

#include "outside/ZQBaseLib/Zqbaselib.h"

struct _SearchStructer {
    int32_t JipyoCode;
    int32_t CalcCode;
    double JipyoParam[12];
    double CalcParam[12];
    int32_t BarsAgo;
    int32_t Lookback;
};
static_assert(sizeof(_SearchStructer) == 208);

class TJipyoExpression {
public:
    virtual int32_t CalcTerm() { return 0; }
    // Clears out, then adds one new list per series, each oldest value first.
    virtual void CalcJipyo(TZQList* data, TZQList* out, int32_t n) { (void)data, (void)out, (void)n; }
    virtual ~TJipyoExpression() = default;

    _SearchStructer Search{};
    int32_t NeedBars = 0;
    int32_t SeriesCount = -1;
};

class TCalcExpression {
public:
    virtual int32_t CalcTerm() { return 0; }
    // out[i] is the condition at the i-th bar from the newest; clears the series it read.
    virtual void CalcData(TZQList* series, int32_t count, bool* out, bool flag)
    {
        (void)series, (void)count, (void)out, (void)flag;
    }
    virtual ~TCalcExpression() = default;

    _SearchStructer Search{};
    int32_t NeedBars = 0;
    int32_t SeriesCount = -1;
};
