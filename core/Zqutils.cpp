/*
 * Maps a symbol code to its market kind by integer division.
 */
#include "core/Zqutils.h"

namespace ZQUtils {

int ZQGetMarketKind(int code)
{
    if (code < 0)
        return mkUnknown;
    // The division truncates: 29999999 gives 2, a stock; 9999999 gives 0, unknown.
    switch (code / 10000000) {
    case 1:
    case 2: return mkStock;
    case 3: return mkJisu;
    case 4: return mkFuture;
    case 5: return mkOption;
    case 7: return mkInvest;
    case 11: return mkUs;
    case 12: return mkPcr;
    default: return mkUnknown;
    }
}

} // namespace ZQUtils
