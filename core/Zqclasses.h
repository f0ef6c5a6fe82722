#pragma once
// Unit Zqclasses: the item tree and the windowed component that the core classes stand on.
#include "core/Zqclasses/Pack.h"
#include "core/Zqclasses/Component.h"
