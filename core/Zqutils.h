// Small integer helpers and the market kind of a symbol code.
#pragma once

namespace ZQUtils {

inline int Max(int a, int b) { return a > b ? a : b; }
inline int Min(int a, int b) { return a < b ? a : b; }
// Between the two bounds inclusive, the bounds in either order.
inline bool Range(int value, int bound1, int bound2)
{
    return bound1 <= bound2 ? (value >= bound1 && value <= bound2)
                            : (value >= bound2 && value <= bound1);
}

enum { mkUnknown = 0, mkStock = 1, mkJisu = 2, mkFuture = 3, mkOption = 4, mkInvest = 5,
       mkUs = 6, mkPcr = 7, mkPosition = 8 };

// From code / 10,000,000: 1-2 stock, 3 index, 4 futures, 5 options, 7 investor, 11 US
// stock, 12 put/call ratio; anything else, and negative codes, 0.
int ZQGetMarketKind(int code);

} // namespace ZQUtils
