#pragma once
// Little-endian field access for fixed wire and file records. Records are written field by
// field through these, never by copying a struct, so layout and host byte order never leak
// onto the wire. Header-only and free of Qt, so stand-in programs may use it too.
#include <cstdint>
#include <cstring>

namespace LE {

inline void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void Put64(uint8_t* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void PutI16(uint8_t* p, int16_t v) { Put16(p, static_cast<uint16_t>(v)); }
inline void PutI32(uint8_t* p, int32_t v) { Put32(p, static_cast<uint32_t>(v)); }

// IEEE 754 double in little-endian byte order.
inline void PutF64(uint8_t* p, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Put64(p, bits);
}

inline uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t Get32(const uint8_t* p)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

inline uint64_t Get64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

inline int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(Get16(p)); }
inline int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(Get32(p)); }

inline double GetF64(const uint8_t* p)
{
    uint64_t bits = Get64(p);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace LE
