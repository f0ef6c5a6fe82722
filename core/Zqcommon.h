#pragma once
// Unit Zqcommon: definitions and helpers shared by the core package.
#include "core/Zqcommon/Packet.h"
#include "core/Zqcommon/PacketCollector.h"
#include "core/Zqcommon/ClientInfo.h"
#include "core/Zqcommon/SockQueue.h"
#include "core/Zqcommon/Meta.h"
#include "core/Zqcommon/Files.h"
#include "core/Zqcommon/Host.h"
#include "core/Zqcommon/LastCode.h"
#include "core/Zqcommon/FavChange.h"
