#pragma once
// Unit Zqcommon: definitions and helpers shared by the core package.
#include "core/Zqcommon/Packet.h"
#include "core/Zqcommon/ClientInfo.h"
#include "core/Zqcommon/SockQueue.h"
