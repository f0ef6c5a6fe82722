#pragma once
// What the two data components share: schema lines into a record set, and the packet
// queue that their own window drains.
#include "core/Zqclasses.h"
#include "core/Zqcommon/Packet.h"
#include "core/Zqcommon/SockQueue.h"

#include <cstdint>
#include <functional>
#include <string_view>

// Sender, the packet's bytes and their count.
using TZQPacketEvent = std::function<void(TObject* Sender, const uint8_t* ABuffer, int ASize)>;

namespace ZQDataset {

// Rebuilds the set's fields from the lines (name, type, size; visible flag and title are
// not read) and drops its records.
void ApplySchema(TZQRecordSet* set, const TStrings& lines);
// Replaces the set's lines by the text's and applies them.
void LoadSchema(TZQRecordSet* set, std::string_view text);

// Leaves the set with `count` empty records, the last one current, as clearing it and
// appending them would; the records already there are emptied and reused, so that a
// parser refilling the set for every packet allocates nothing in the steady state.
void ResetRecords(TZQRecordSet* set, int count);

// Copies the bytes into a new packet with the header's TR and header length; fewer
// than 4 bytes leave both 0. BodyLength stays for the caller.
TSockQueueData* CopyPacket(const uint8_t* bytes, int length);
// The header's total length, never more than what arrived.
int TotalLength(const TSockQueueData& packet);

// Hands out every queued packet in turn while the queue is not busy already; the busy
// mark is cleared also when `deliver` raises.
void DrainQueue(TSockQueue& queue, const std::function<void(TSockQueueData*)>& deliver);

} // namespace ZQDataset
