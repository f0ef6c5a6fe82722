#pragma once
// The packet frame every service speaks: a 16-byte header (TR code, header length 16, total
// length, symbol code or routing key, detail), the body, and the trailer FF 0D 0A.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

constexpr size_t kHeaderSize = 16;
constexpr size_t kTrailerSize = 3;

struct Header {
    uint16_t tr = 0;
    uint16_t headerLength = 0;
    int32_t total = 0;
    int32_t code = 0;
    int32_t detail = 0;
};

Header ReadHeader(const uint8_t* p);

// A zero-filled packet of `total` bytes with its header and trailer in place.
std::vector<uint8_t> NewPacket(uint16_t tr, size_t total, int32_t code = 0, int32_t detail = 0);

enum class FrameResult { NeedMore, Packet, Bad };

// Takes one whole packet off the front of `input` into `packet`. A length outside
// [19, maxTotal] or a missing trailer is Bad: the peer speaks garbage.
FrameResult TakeFrame(std::vector<uint8_t>& input, std::vector<uint8_t>& packet, size_t maxTotal);

// Copies a zero-terminated text into a fixed field, cut to leave room for the terminator.
void PutText(uint8_t* field, size_t fieldSize, const std::string_view& bytes);
// The bytes of a zero-terminated text inside a fixed field, never past the field.
std::string GetText(const uint8_t* field, size_t fieldSize);

} // namespace standin
