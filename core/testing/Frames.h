#pragma once
// Packets for the link tests, built as a peer would send them.
#include "core/Zqcommon/Packet.h"
#include "platform/Endian.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace testframes {

using Bytes = std::vector<uint8_t>;

// A frame of `total` bytes whose body is a running pattern without trailer bytes; with
// `claimed` set, its header states that total length instead.
inline Bytes Frame(uint16_t tr, size_t total, int32_t code = 0, int32_t claimed = -1)
{
    Bytes p(total);
    for (size_t i = 16; i + 3 < total; ++i)
        p[i] = static_cast<uint8_t>(i % 200);
    ZQCommon::PutTRFrame(p.data(), total, tr, code);
    if (claimed >= 0)
        LE::PutI32(p.data() + 4, claimed);
    return p;
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& b : parts)
        all.insert(all.end(), b.begin(), b.end());
    return all;
}

} // namespace testframes
