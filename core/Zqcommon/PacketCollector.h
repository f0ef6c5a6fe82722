#pragma once
// TZQPacketCollector: the framing of the real-time connections, which cuts their byte
// streams into the packets of the frame in Packet.h.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// Cuts a byte stream into frames: a 16-byte header, the body and the trailer FF 0D 0A. A
// frame is whole when the trailer ends exactly at the header's total length. Trailer bytes
// earlier in a frame (an integer such as 0x000A0DFF holds them) are kept as body while the
// header is sound (CheckTRHeader, total length 19 to BufferSize); when the total length is
// reached without a trailer there, the length was wrong: the frame is dropped and the bytes
// after its first trailer are read again as new frames, so no good frame behind it is lost.
// A frame with an unsound header, or one without any trailer, is dropped up to the next
// trailer.
class TZQPacketCollector {
public:
    static constexpr int BufferSize = 102400;
    // A whole frame; the bytes (in the fed bytes or the collector) are valid during the call
    // only, and Feed must not be called again from inside it.
    using TSink = std::function<void(const uint8_t* Packet, int Length)>;

    // A sink may free the collector's owner: the owner hands its LifeToken(), and Feed
    // stops at once when it expires.
    explicit TZQPacketCollector(std::weak_ptr<void> OwnerLife = {});
    TZQPacketCollector(const TZQPacketCollector&) = delete;
    TZQPacketCollector& operator=(const TZQPacketCollector&) = delete;

    // Hands every frame completed by these bytes to Sink, in order. A Reset from inside
    // Sink drops the rest of the bytes (they belonged to the connection just closed).
    void Feed(const uint8_t* Bytes, size_t Count, const TSink& Sink);
    // Forgets the frame under way.
    void Reset();
    // Bytes of the frame under way.
    int Count() const { return static_cast<int>(FCount); }
    // Frames dropped since creation (wrong length, unsound header, no trailer).
    uint64_t Dropped() const { return FDropped; }

private:
    // Takes bytes into the frame under way until it is whole or dropped; answers the
    // bytes used. Failed is set when the frame was dropped with bytes to read again (from
    // FTailAt in FBuffer).
    size_t Step(const uint8_t* Bytes, size_t Count, const TSink& Sink, bool& Failed);
    // Drops the frame under way; the bytes after its first trailer are to be read again
    // (answers true), or, without a trailer in it, everything up to the next one is skipped.
    bool DropFrame();
    // Reads the dropped frame's bytes after its first trailer again, through FRetry.
    void Rescan(const TSink& Sink);
    size_t Skip(const uint8_t* Bytes, size_t Count);

    std::unique_ptr<uint8_t[]> FBuffer;
    std::unique_ptr<uint8_t[]> FRetry;  // bytes read again after a dropped frame
    size_t FCount = 0;
    size_t FTotal = 0;                  // the header's total length, once 16 bytes are in
    size_t FTailAt = 0;                 // where the bytes to read again start in FBuffer
    bool FSkipping = false;             // dropping bytes up to the next trailer
    uint8_t FWindow[2] = {};            // the last two bytes seen while skipping
    size_t FWindowCount = 0;
    uint64_t FResets = 0;
    uint64_t FDropped = 0;
    std::weak_ptr<void> FOwnerLife;
};
