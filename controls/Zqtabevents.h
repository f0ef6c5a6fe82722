// Events shared by the library's tab controls.
#pragma once

#include "platform/Classes.h"

#include <functional>

// Asked before the selected tab changes; clearing AllowChange keeps the old one.
using TZQTabChangingEvent = std::function<void(TObject* Sender, int Index, bool& AllowChange)>;
// After the selected tab changed.
using TZQTabChangeEvent = std::function<void(TObject* Sender, int ActiveIndex)>;
