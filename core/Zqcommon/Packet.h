#pragma once
// The packet frame shared by the login, real-time, user and query connections: a 16-byte
// header, the body, and the trailer FF 0D 0A. The header is read and written field by
// field in little-endian order; it never travels as a copied struct.
#include <cstddef>
#include <cstdint>

namespace ZQCommon {

constexpr size_t TR_HEADER_SIZE = 16;
constexpr size_t TR_TRAILER_SIZE = 3;
constexpr uint8_t TR_TRAILER[TR_TRAILER_SIZE] = {0xFF, 0x0D, 0x0A};

struct TR_HEADER {
    uint16_t TRCode = 0;        // never 0 on a real packet
    uint16_t HeaderLength = 0;  // 16 when sent
    int32_t TotalLength = 0;    // header, body and trailer
    int32_t BCode = 0;          // symbol code; for queries the requester's window handle
    int32_t Detail = 0;         // detail number of a real-time packet

    // Reads the first 16 bytes at p; the caller guarantees they arrived.
    static TR_HEADER Read(const uint8_t* p);
    void Write(uint8_t* p) const;
};

bool CheckTRHeader(const TR_HEADER& header);

// Writes the header (header length 16) at the start of a packet of `total` bytes and the
// trailer at its end. `packet` must hold `total` bytes, and total must be at least 19.
void PutTRFrame(uint8_t* packet, size_t total, uint16_t trCode, int32_t bcode = 0,
                int32_t detail = 0);
// True when the last three of `count` bytes are the trailer.
bool HasTRTrailer(const uint8_t* bytes, size_t count);

// Kinds of real-time packets, in the order the data components number them.
enum ERealTR : uint8_t {
    REAL_NO, REAL_J1, REAL_S1, REAL_S3, REAL_F1, REAL_F3, REAL_O1, REAL_O3, REAL_T1,
    REAL_PC1, REAL_P1, REAL_U1, REAL_N1, REAL_R1, REAL_C1, REAL_C2, REAL_ST2, REAL_UP1,
};
constexpr int REAL_TR_COUNT = 18;

// Kinds of queries. QUERY_UNKNOWN is what a code that is no query reply maps to.
enum EQueryTR : int8_t {
    QUERY_UNKNOWN = -1,
    QUERY_NO = 0,
    QUERY_B1, QUERY_B2, QUERY_B3, QUERY_B4, QUERY_B5, QUERY_B6, QUERY_B7, QUERY_B8, QUERY_B9,
    QUERY_B10, QUERY_B11, QUERY_B12, QUERY_B13, QUERY_B14, QUERY_B15, QUERY_B16, QUERY_B17,
    QUERY_B18, QUERY_B19,
};
constexpr int QUERY_TR_COUNT = 20;

// Wire TR code -> kind; REAL_NO for a code that is no real-time kind.
ERealTR GetLocalRealTR(int wireCode);
// Kind -> wire TR code; 0 for REAL_NO or a value out of range.
int GetWireRealTR(ERealTR kind);
// Reply code 12001 + 10(n-1) -> QUERY_Bn; any other code, request codes too, -> QUERY_UNKNOWN.
EQueryTR GetLocalQueryTR(int wireCode);
// QUERY_Bn -> its request code 12000 + 10(n-1); 0 for QUERY_NO or a value out of range.
int GetQueryRequestTR(EQueryTR kind);
// "REAL_NO" .. "REAL_UP1"; "" out of range.
const char* GetLocalRealTRStr(ERealTR kind);
// "QUERY_NO" .. "QUERY_B19"; "" out of range.
const char* GetLocalQueryTRStr(EQueryTR kind);

} // namespace ZQCommon
