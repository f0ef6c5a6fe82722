#pragma once
// The term factory: indicator and condition terms by their numeric codes. A code outside
// the tables gives the error term of its kind.

#include <memory>

#include "signals/Newsignaltype/Expression.h"

std::unique_ptr<TJipyoExpression> CreateJipyoTerm(int code);
std::unique_ptr<TCalcExpression> CreateCalcTerm(int code);
