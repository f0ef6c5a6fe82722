#pragma once
// The signal manager package: the manager and its records, and the term factory.
#include "signals/Signal_manager/Factory.h"
#include "signals/Signal_manager/Manager.h"
