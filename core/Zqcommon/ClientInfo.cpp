/*
 * Reads and writes the login record in place by byte offset. Accessors taking an offset clamp it
 * to the record first; the others use constants that lie inside it.
 */
#include "core/Zqcommon/ClientInfo.h"

#include "platform/Codec.h"
#include "platform/Endian.h"

#include <algorithm>
#include <cstring>

namespace ZQCommon {

double CLIENT_INFO_CLIENT::LoginTime() const { return LE::GetF64(Bytes + LoginTimeAt); }

void CLIENT_INFO_CLIENT::SetLoginTime(double value) { LE::PutF64(Bytes + LoginTimeAt, value); }

void CLIENT_INFO_CLIENT::ClearMessage() { std::memset(Bytes + MessageAt, 0, MessageSize); }

// The source must hold 1288 readable bytes. The login time and site number lie behind them and
// survive.
void CLIENT_INFO_CLIENT::StoreInfo(const uint8_t* info) { std::memcpy(Bytes, info, InfoSize); }

namespace {
// Bytes of a field that lie inside the record.
size_t Inside(size_t at, size_t size)
{
    // Testing the offset first keeps the unsigned subtraction from wrapping: offset 1300 with size
    // 32 gives 4, offset 1304 gives 0.
    return at >= CLIENT_INFO_CLIENT::Size ? 0 : std::min(size, CLIENT_INFO_CLIENT::Size - at);
}
} // namespace

std::string CLIENT_INFO_CLIENT::RawText(size_t at, size_t size) const
{
    size = Inside(at, size);
    return size ? std::string(RawField(Bytes + at, size)) : std::string();
}

std::string CLIENT_INFO_CLIENT::Text(size_t at, size_t size) const
{
    size = Inside(at, size);
    return size ? ReadCp949Field(Bytes + at, size) : std::string();
}

int32_t CLIENT_INFO_CLIENT::Int(size_t at) const
{
    // An integer is read whole or not at all: at 1301 only three bytes remain, so the result is 0.
    return Inside(at, 4) == 4 ? LE::GetI32(Bytes + at) : 0;
}

void CLIENT_INFO_CLIENT::SetInt(size_t at, int32_t value)
{
    if (Inside(at, 4) == 4)
        LE::PutI32(Bytes + at, value);
}

} // namespace ZQCommon
