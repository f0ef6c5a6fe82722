#pragma once
// The forms unit: the application object and its loop (platform/Application.h). The
// visual part (forms, screens) adds its own headers to this list.

#include "platform/Application.h"
#include "platform/FormsCtl.h"
