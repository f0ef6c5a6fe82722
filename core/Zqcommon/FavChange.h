#pragma once
// The favourites change record: what a favourites operation tells every open screen about
// the group or item it changed. It is passed by pointer with the broadcast and zeroed
// before it is filled.
#include <cstdint>

namespace ZQCommon {

struct _FAV_CHANGE {
    int32_t Index = 0;      // position of the group or item concerned
    int32_t NewIndex = 0;   // target position of a move
    int32_t Code = 0;       // symbol code of the item; -1 for group changes
    char Text[260] = {};    // the item's text, or the old name on a group rename
    int32_t Data1 = 0;
    int32_t Data2 = 0;
};
static_assert(sizeof(_FAV_CHANGE) == 3 * 4 + 260 + 2 * 4, "the record is laid out without padding");

// What the managers' favourite event carries: the record itself, one pointer wide.
using TZQFavChange = _FAV_CHANGE*;

// The item record of the single-item favourites operations: a whole change record (so
// that an operation passes the caller's item itself as the change) and the targets,
// their tags and five reserved numbers. Text is the item's text in code page 949.
struct TZQFavData : _FAV_CHANGE {
    int32_t BuyAim = 0;
    int32_t SellAim = 0;
    int32_t BuyAimTag = 0;
    int32_t SellAimTag = 0;
    int32_t Reserved1 = 0;
    int32_t Reserved2 = 0;
    int32_t Reserved3 = 0;
    int32_t Reserved4 = 0;
    int32_t Reserved5 = 0;
};
static_assert(sizeof(TZQFavData) == sizeof(_FAV_CHANGE) + 9 * 4, "the item record is the change record and nine integers");

} // namespace ZQCommon
