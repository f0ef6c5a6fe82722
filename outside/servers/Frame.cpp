/*
 * Builds packets, cuts them out of a byte stream, and reads and writes their text fields.
 * NewPacket writes the header and trailer that TakeFrame later checks on the receiving side.
 * TakeFrame changes the input only when it returns Packet, so a caller can append more bytes and
 * try again after NeedMore.
 */
#include "Frame.h"

#include "platform/Endian.h"

#include <algorithm>
#include <cstring>

namespace standin {

Header ReadHeader(const uint8_t* p)
{
    Header h;
    h.tr = LE::Get16(p);
    h.headerLength = LE::Get16(p + 2);
    h.total = LE::GetI32(p + 4);
    h.code = LE::GetI32(p + 8);
    h.detail = LE::GetI32(p + 12);
    return h;
}

std::vector<uint8_t> NewPacket(uint16_t tr, size_t total, int32_t code, int32_t detail)
{
    std::vector<uint8_t> p(total, 0);
    LE::Put16(p.data(), tr);
    LE::Put16(p.data() + 2, kHeaderSize);
    LE::PutI32(p.data() + 4, static_cast<int32_t>(total));
    LE::PutI32(p.data() + 8, code);
    LE::PutI32(p.data() + 12, detail);
    // total must be at least 19, or the trailer would overwrite the header or fall outside the
    // packet.
    p[total - 3] = 0xFF;
    p[total - 2] = 0x0D;
    p[total - 1] = 0x0A;
    return p;
}

FrameResult TakeFrame(std::vector<uint8_t>& input, std::vector<uint8_t>& packet, size_t maxTotal)
{
    if (input.size() < kHeaderSize)
        return FrameResult::NeedMore;
    Header h = ReadHeader(input.data());
    // The lower bound also stops a negative length before the cast to size_t would make it huge. A
    // bad length is refused here, without waiting for the bytes it announces.
    if (h.tr == 0 || h.total < static_cast<int32_t>(kHeaderSize + kTrailerSize) ||
        static_cast<size_t>(h.total) > maxTotal)
        return FrameResult::Bad;
    size_t total = static_cast<size_t>(h.total);
    if (input.size() < total)
        return FrameResult::NeedMore;
    if (input[total - 3] != 0xFF || input[total - 2] != 0x0D || input[total - 1] != 0x0A)
        return FrameResult::Bad;
    packet.assign(input.begin(), input.begin() + static_cast<long>(total));
    input.erase(input.begin(), input.begin() + static_cast<long>(total));
    return FrameResult::Packet;
}

void PutText(uint8_t* field, size_t fieldSize, const std::string_view& bytes)
{
    std::memset(field, 0, fieldSize);
    if (fieldSize == 0)
        return;
    // A 16-byte field takes at most 15 bytes, and the memset supplies the terminator. The cut is
    // by bytes, so callers with two-byte characters shorten the text with CutCp949 first.
    std::memcpy(field, bytes.data(), std::min(bytes.size(), fieldSize - 1));
}

std::string GetText(const uint8_t* field, size_t fieldSize)
{
    // With no zero in the field, find returns its end and the whole field is the text.
    const uint8_t* end = std::find(field, field + fieldSize, 0);
    return std::string(reinterpret_cast<const char*>(field), static_cast<size_t>(end - field));
}

} // namespace standin
