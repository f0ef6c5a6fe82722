#pragma once
// Wave labelling with an explicit bound on the pattern searches: every candidate point
// tried costs one step of the budget, and the searches stop once it is spent. With a
// zero threshold the swings are many and the searches grow as the sixth power of their
// count; the budget keeps one call within a fixed amount of work.

#include "signals/Brevanmath.h"

#include <vector>

namespace BrevanMath::detail {

constexpr long long kElliottSearchBudget = 3000000;

// ElliottFromData with a chosen budget; gives the steps used.
long long ElliottBounded(TZQList* dayData, TZQList* rows, int n, int priceType, int mode,
                         DAYDATA& result, long long budget);

// The swing scan alone: positions of the swing highs and lows from start.
void ElliottSwings(TZQList* dayData, int start, int mode, std::vector<int>& highs,
                   std::vector<int>& lows);

// The projection step alone, from labels already in the rows.
void ElliottProject(TZQList* dayData, TZQList* rows, DAYDATA& result);

}  // namespace BrevanMath::detail
