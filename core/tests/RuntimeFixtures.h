#pragma once
// Moved to the test support library; kept only so that code written before the move
// still builds. Include "core/testing/RuntimeFixtures.h" instead.
#include "core/testing/RuntimeFixtures.h"
