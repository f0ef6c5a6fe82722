#pragma once
// What the server links share with their receivers: the packet and capture callbacks and
// the private message by which a link has its own window hand out received packets.
#include "core/Zqcommon/SockQueue.h"
#include "platform/Messages.h"

#include <cstdint>
#include <functional>

class TSockQueueData;


// One whole received packet; the link frees it when the callback returns.
using TPacketEvent = std::function<void(TSockQueueData* Packet)>;
// A copy of the bytes a link sent or received, offered to the capture channel.
using TCaptureEvent =
    std::function<void(uint16_t Channel, uint16_t Kind, const uint8_t* Bytes, int Length)>;
