#pragma once
// Unit Zqcommon: definitions and helpers shared by the core package.
#include "core/Zqcommon/Packet.h"
