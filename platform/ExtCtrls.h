#pragma once
// The extra-controls unit: the timer component, the paint box and the splitter bar.
// Visual controls of this unit add their own headers here.

#include "platform/ExtCtrls/PaintBox.h"
#include "platform/ExtCtrls/Splitter.h"
#include "platform/ExtCtrls/Timer.h"
