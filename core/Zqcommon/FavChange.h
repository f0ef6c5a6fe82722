// The favourites change record handed with every favourites broadcast, and the item
// record of the single-item operations, which begins with a whole change record so that
// an operation can pass the caller's item itself as the change.
#pragma once

#include <cstdint>

namespace ZQCommon {

struct _FAV_CHANGE {
    std::int32_t Index;     // position of the group or item concerned
    std::int32_t NewIndex;  // target position of a move
    std::int32_t Code;      // symbol code of the item; -1 for group changes
    char Text[260];         // code page 949, zero-terminated: the item's text, or the old name of a renamed group
    std::int32_t Data1;
    std::int32_t Data2;
};

// The change parameter of the managers' favourites event: one pointer wide.
using TZQFavChange = _FAV_CHANGE*;

struct TZQFavData : _FAV_CHANGE {
    std::int32_t BuyAim;
    std::int32_t SellAim;
    std::int32_t BuyAimTag;
    std::int32_t SellAimTag;
    std::int32_t Reserved1;
    std::int32_t Reserved2;
    std::int32_t Reserved3;
    std::int32_t Reserved4;
    std::int32_t Reserved5;
};

static_assert(sizeof(_FAV_CHANGE) == 280, "the change record's fields are packed as declared");
static_assert(sizeof(TZQFavData) == 316, "the item record is the change record and nine integers");

} // namespace ZQCommon
