#include "core/Zqcommon/ClientInfo.h"

#include "platform/Codec.h"
#include "platform/Endian.h"

#include <cstring>

namespace ZQCommon {

double CLIENT_INFO_CLIENT::LoginTime() const { return LE::GetF64(Bytes + LoginTimeAt); }

void CLIENT_INFO_CLIENT::SetLoginTime(double value) { LE::PutF64(Bytes + LoginTimeAt, value); }

void CLIENT_INFO_CLIENT::ClearMessage() { std::memset(Bytes + MessageAt, 0, MessageSize); }

void CLIENT_INFO_CLIENT::StoreInfo(const uint8_t* info) { std::memcpy(Bytes, info, InfoSize); }

std::string CLIENT_INFO_CLIENT::RawText(size_t at, size_t size) const
{
    return std::string(RawField(Bytes + at, size));
}

std::string CLIENT_INFO_CLIENT::Text(size_t at, size_t size) const
{
    return ReadCp949Field(Bytes + at, size);
}

int32_t CLIENT_INFO_CLIENT::Int(size_t at) const { return LE::GetI32(Bytes + at); }

void CLIENT_INFO_CLIENT::SetInt(size_t at, int32_t value) { LE::PutI32(Bytes + at, value); }

} // namespace ZQCommon
