#include "core/Zqcommon/PacketCollector.h"

#include "core/Zqcommon/Packet.h"
#include "platform/Endian.h"

#include <algorithm>
#include <cstring>

using namespace ZQCommon;

namespace {

constexpr size_t kMinFrame = TR_HEADER_SIZE + TR_TRAILER_SIZE;

// CheckTRHeader on the raw header, inline as it runs once per packet, and a total length
// that holds a header and a trailer and fits the buffer.
inline bool SoundHeader(const uint8_t* p)
{
    int32_t total = LE::GetI32(p + 4);
    return LE::Get16(p) != 0 && LE::Get16(p + 2) >= 8 && total >= static_cast<int32_t>(kMinFrame) &&
           total <= TZQPacketCollector::BufferSize;
}

// The end (index just past the 0A) of the first trailer in the bytes, or 0.
size_t FindTrailer(const uint8_t* p, size_t n)
{
    const uint8_t* end = p + n;
    const uint8_t* s = p;
    while (s < end) {
        const void* hit = std::memchr(s, 0xFF, static_cast<size_t>(end - s));
        if (!hit)
            return 0;
        const uint8_t* q = static_cast<const uint8_t*>(hit);
        if (end - q >= 3 && q[1] == 0x0D && q[2] == 0x0A)
            return static_cast<size_t>(q + 3 - p);
        s = q + 1;
    }
    return 0;
}

// The owner's lifetime token, taken before a sink runs. A collector without an owner (a
// test, a benchmark) is freed only by the code that feeds it, never from inside a sink.
class TOwnerGuard {
public:
    explicit TOwnerGuard(const std::weak_ptr<void>& Life) : FLife(Life), FOwned(!Life.expired()) {}
    bool Gone() const { return FOwned && FLife.expired(); }

private:
    std::weak_ptr<void> FLife;
    bool FOwned;
};

} // namespace

TZQPacketCollector::TZQPacketCollector(std::weak_ptr<void> OwnerLife)
    : FBuffer(new uint8_t[BufferSize]), FRetry(new uint8_t[BufferSize]), FOwnerLife(std::move(OwnerLife))
{
}

void TZQPacketCollector::Reset()
{
    FCount = 0;
    FTotal = 0;
    FSkipping = false;
    FWindowCount = 0;
    ++FResets;
}

void TZQPacketCollector::Feed(const uint8_t* Bytes, size_t Count, const TSink& Sink)
{
    const uint64_t resets = FResets;
    const TOwnerGuard owner(FOwnerLife);
    while (Count > 0) {
        // A whole sound frame at the start of the bytes goes out from where it lies; only
        // frames cut by a read, and bad ones, pass through the buffer.
        if (FCount == 0 && !FSkipping && Count >= kMinFrame && SoundHeader(Bytes)) {
            size_t total = LE::Get32(Bytes + 4);
            if (total <= Count && Bytes[total - 3] == 0xFF && Bytes[total - 2] == 0x0D && Bytes[total - 1] == 0x0A) {
                if (Count > total + 256)
                    __builtin_prefetch(Bytes + total + 256);
                Sink(Bytes, static_cast<int>(total));
                Bytes += total;
                Count -= total;
                if (owner.Gone() || FResets != resets)
                    return;
                continue;
            }
        }
        bool failed = false;
        size_t used = Step(Bytes, Count, Sink, failed);
        Bytes += used;
        Count -= used;
        if (owner.Gone() || FResets != resets)
            return;
        if (failed) {
            Rescan(Sink);
            if (owner.Gone() || FResets != resets)
                return;
        }
    }
}

size_t TZQPacketCollector::Step(const uint8_t* Bytes, size_t Count, const TSink& Sink, bool& Failed)
{
    Failed = false;
    if (FSkipping)
        return Skip(Bytes, Count);
    size_t used = 0;
    if (FCount < TR_HEADER_SIZE) {
        used = std::min(TR_HEADER_SIZE - FCount, Count);
        std::memcpy(FBuffer.get() + FCount, Bytes, used);
        FCount += used;
        if (FCount < TR_HEADER_SIZE)
            return used;
        if (!SoundHeader(FBuffer.get())) {
            Failed = DropFrame();
            return used;
        }
        FTotal = LE::Get32(FBuffer.get() + 4);
    }
    size_t take = std::min(FTotal - FCount, Count - used);
    std::memcpy(FBuffer.get() + FCount, Bytes + used, take);
    FCount += take;
    used += take;
    if (FCount < FTotal)
        return used;
    if (HasTRTrailer(FBuffer.get(), FTotal)) {
        // Handed over after the count was reset: a handler may close the connection.
        size_t total = FTotal;
        FCount = 0;
        FTotal = 0;
        Sink(FBuffer.get(), static_cast<int>(total));
        return used;
    }
    Failed = DropFrame();
    return used;
}

bool TZQPacketCollector::DropFrame()
{
    ++FDropped;
    FTotal = 0;
    size_t at = FindTrailer(FBuffer.get(), FCount);
    if (at == 0) {
        // No trailer in it: the frame ends somewhere ahead. The last two bytes may be the
        // start of that trailer.
        FWindowCount = std::min<size_t>(2, FCount);
        std::memcpy(FWindow, FBuffer.get() + FCount - FWindowCount, FWindowCount);
        FSkipping = true;
        FCount = 0;
        return false;
    }
    if (at == FCount) {
        FCount = 0;
        return false;
    }
    FTailAt = at;
    return true;
}

void TZQPacketCollector::Rescan(const TSink& Sink)
{
    const uint64_t resets = FResets;
    const TOwnerGuard owner(FOwnerLife);
    uint8_t* retry = FRetry.get();
    size_t len = FCount - FTailAt;
    std::memcpy(retry, FBuffer.get() + FTailAt, len);
    FCount = 0;
    size_t pos = 0;
    while (pos < len) {
        bool failed = false;
        pos += Step(retry + pos, len - pos, Sink, failed);
        if (owner.Gone() || FResets != resets)
            return;
        if (failed) {
            // The new tail came from the bytes already read here, so it fits in front of
            // the ones still to read.
            size_t tail = FCount - FTailAt;
            size_t rest = len - pos;
            std::memmove(retry + tail, retry + pos, rest);
            std::memcpy(retry, FBuffer.get() + FTailAt, tail);
            len = tail + rest;
            pos = 0;
            FCount = 0;
        }
    }
}

size_t TZQPacketCollector::Skip(const uint8_t* Bytes, size_t Count)
{
    auto found = [this](size_t used) {
        FSkipping = false;
        FWindowCount = 0;
        FCount = 0;
        return used;
    };
    if (FWindowCount > 0) {
        // A trailer that began in the bytes before.
        uint8_t joined[4];
        std::memcpy(joined, FWindow, FWindowCount);
        size_t head = std::min<size_t>(2, Count);
        std::memcpy(joined + FWindowCount, Bytes, head);
        size_t at = FindTrailer(joined, FWindowCount + head);
        if (at > FWindowCount)
            return found(at - FWindowCount);
    }
    size_t at = FindTrailer(Bytes, Count);
    if (at > 0)
        return found(at);
    if (Count >= 2) {
        std::memcpy(FWindow, Bytes + Count - 2, 2);
        FWindowCount = 2;
    } else {
        if (FWindowCount == 2)
            FWindow[0] = FWindow[1];
        FWindowCount = FWindowCount == 0 ? 1 : 2;
        FWindow[FWindowCount - 1] = Bytes[0];
    }
    return Count;
}
