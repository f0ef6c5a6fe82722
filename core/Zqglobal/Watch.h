// A reference to a component that is not owned: stored, and cleared by the holder's
// Notification when that component is freed.
#pragma once

#include "platform/Classes.h"

namespace ZQGlobalWatch {

// Points `slot` at `value` and asks `holder` to hear when it is freed (forgetting the old
// one). False when nothing changed.
template <class T, class V>
bool Watch(TComponent* holder, T*& slot, V* value)
{
    if (slot == value)
        return false;
    if (slot)
        holder->RemoveFreeNotification(slot);
    slot = value;
    if (value)
        holder->FreeNotification(value);
    return true;
}

} // namespace ZQGlobalWatch
