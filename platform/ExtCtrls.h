#pragma once
// The extra-controls unit: the timer component. Visual controls of this unit add their
// own headers here.

#include "platform/ExtCtrls/Timer.h"
