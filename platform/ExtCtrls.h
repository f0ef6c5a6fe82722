#pragma once
// The extra-controls unit: the timer component and the paint box. Visual controls of this unit add their
// own headers here.

#include "platform/ExtCtrls/PaintBox.h"
#include "platform/ExtCtrls/Timer.h"
