/*
 * Converts packet headers between their 16 wire bytes and TR_HEADER, frames outgoing packets, and
 * maps wire codes to local kinds and names. Real-time kinds go through a table searched by code
 * and indexed by kind, so its rows must stay in ERealTR order. Query codes are computed instead:
 * requests step by 10 from 12000, and each reply is its request plus 1.
 */
#include "core/Zqcommon/Packet.h"

#include "platform/Endian.h"

#include <cstring>

namespace ZQCommon {

TR_HEADER TR_HEADER::Read(const uint8_t* p)
{
    TR_HEADER h;
    h.TRCode = LE::Get16(p);
    h.HeaderLength = LE::Get16(p + 2);
    h.TotalLength = LE::GetI32(p + 4);
    h.BCode = LE::GetI32(p + 8);
    h.Detail = LE::GetI32(p + 12);
    return h;
}

void TR_HEADER::Write(uint8_t* p) const
{
    LE::Put16(p, TRCode);
    LE::Put16(p + 2, HeaderLength);
    LE::PutI32(p + 4, TotalLength);
    LE::PutI32(p + 8, BCode);
    LE::PutI32(p + 12, Detail);
}

bool CheckTRHeader(const TR_HEADER& header)
{
    return header.TRCode != 0 && header.HeaderLength >= 8 && header.TotalLength >= 8;
}

void PutTRFrame(uint8_t* packet, size_t total, uint16_t trCode, int32_t bcode, int32_t detail)
{
    TR_HEADER h;
    h.TRCode = trCode;
    h.HeaderLength = TR_HEADER_SIZE;
    h.TotalLength = static_cast<int32_t>(total);
    h.BCode = bcode;
    h.Detail = detail;
    h.Write(packet);
    // With the least total of 19, the header fills bytes 0 to 15 and the trailer 16 to 18; a
    // smaller total would overwrite the header.
    std::memcpy(packet + total - TR_TRAILER_SIZE, TR_TRAILER, TR_TRAILER_SIZE);
}

bool HasTRTrailer(const uint8_t* bytes, size_t count)
{
    // The count is tested first because count is unsigned and the subtraction would wrap for fewer
    // than three bytes.
    return count >= TR_TRAILER_SIZE &&
           std::memcmp(bytes + count - TR_TRAILER_SIZE, TR_TRAILER, TR_TRAILER_SIZE) == 0;
}

namespace {

struct RealKind {
    int wire;
    const char* name;
};

// Indexed by ERealTR.
constexpr RealKind kRealKinds[REAL_TR_COUNT] = {
    {0, "REAL_NO"},       {11110, "REAL_J1"}, {11100, "REAL_S1"},  {11101, "REAL_S3"},
    {11120, "REAL_F1"},   {11121, "REAL_F3"}, {11130, "REAL_O1"},  {11131, "REAL_O3"},
    {11140, "REAL_T1"},   {11160, "REAL_PC1"}, {11170, "REAL_P1"}, {11150, "REAL_U1"},
    {11180, "REAL_N1"},   {11200, "REAL_R1"}, {10020, "REAL_C1"},  {10021, "REAL_C2"},
    {11191, "REAL_ST2"},  {11210, "REAL_UP1"},
};

// Indexed by EQueryTR from QUERY_NO, so the order must follow the enum.
constexpr const char* kQueryNames[QUERY_TR_COUNT] = {
    "QUERY_NO",  "QUERY_B1",  "QUERY_B2",  "QUERY_B3",  "QUERY_B4",  "QUERY_B5",  "QUERY_B6",
    "QUERY_B7",  "QUERY_B8",  "QUERY_B9",  "QUERY_B10", "QUERY_B11", "QUERY_B12", "QUERY_B13",
    "QUERY_B14", "QUERY_B15", "QUERY_B16", "QUERY_B17", "QUERY_B18", "QUERY_B19",
};

constexpr int kQueryBase = 12000;
constexpr int kQueryStep = 10;

} // namespace

ERealTR GetLocalRealTR(int wireCode)
{
    for (int i = 1; i < REAL_TR_COUNT; ++i)
        if (kRealKinds[i].wire == wireCode)
            return static_cast<ERealTR>(i);
    return REAL_NO;
}

int GetWireRealTR(ERealTR kind)
{
    // ERealTR is unsigned, so the upper bound is the only one to test.
    return kind < REAL_TR_COUNT ? kRealKinds[kind].wire : 0;
}

EQueryTR GetLocalQueryTR(int wireCode)
{
    // Wire codes are 16-bit; anything outside is no reply (and no overflow here).
    if (wireCode <= kQueryBase || wireCode > 0xFFFF)
        return QUERY_UNKNOWN;
    // 12001 gives offset 0 and QUERY_B1; 12181 gives 180 and QUERY_B19. 12010 gives 9, no multiple
    // of 10, and 12191 would be number 20, so both are unknown.
    int offset = wireCode - (kQueryBase + 1);
    if (offset % kQueryStep != 0)
        return QUERY_UNKNOWN;
    int n = offset / kQueryStep + 1;
    return n <= QUERY_B19 ? static_cast<EQueryTR>(n) : QUERY_UNKNOWN;
}

int GetQueryRequestTR(EQueryTR kind)
{
    if (kind < QUERY_B1 || kind > QUERY_B19)
        return 0;
    // QUERY_B3 gives 12020, whose reply code is 12021.
    return kQueryBase + kQueryStep * (kind - 1);
}

const char* GetLocalRealTRStr(ERealTR kind)
{
    return kind < REAL_TR_COUNT ? kRealKinds[kind].name : "";
}

const char* GetLocalQueryTRStr(EQueryTR kind)
{
    // The kind is signed and QUERY_UNKNOWN is -1, so the lower bound matters here.
    return kind >= 0 && kind < QUERY_TR_COUNT ? kQueryNames[kind] : "";
}

} // namespace ZQCommon
