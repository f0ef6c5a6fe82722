#pragma once
// Moved to the test support library; kept only so that code written before the move
// still builds. Include "platform/testing/InputSim.h" instead.
#include "platform/testing/InputSim.h"
