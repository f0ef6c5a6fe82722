/*
 * Checks the frame header, byte by byte, and the tables that turn wire codes into local kinds and
 * back. PutTRFrame writes the header and trailer into a buffer, TR_HEADER::Read takes the header
 * apart again, and CheckTRHeader judges its values. The code tests walk the real and query kinds
 * in both directions, including codes that belong to no kind.
 */
#include "core/Zqcommon.h"

#include <gtest/gtest.h>

#include <climits>

using namespace ZQCommon;

TEST(TRHeader, CheckRejectsZeroCodeAndShortLengths)
{
    // Code 0 is refused, and both lengths must be at least 8, so 7 fails and 8 passes. The total
    // is signed: -5 has to fail rather than pass as a huge unsigned number.
    struct Case {
        uint16_t tr, headerLength;
        int32_t total;
        bool ok;
    } cases[] = {
        {0, 16, 100, false}, {1, 7, 100, false}, {1, 16, 7, false},
        {1, 8, 8, true},     {10001, 16, 88, true}, {1, 16, -5, false},
    };
    for (const Case& c : cases) {
        TR_HEADER h;
        h.TRCode = c.tr;
        h.HeaderLength = c.headerLength;
        h.TotalLength = c.total;
        EXPECT_EQ(CheckTRHeader(h), c.ok) << c.tr << "/" << c.headerLength << "/" << c.total;
    }
}

TEST(TRHeader, FrameIsLittleEndianFieldByField)
{
    uint8_t p[24] = {};
    PutTRFrame(p, sizeof p, 0x2711, -2, 0x01020304);
    // 0x2711 is stored as 11 27, the 24-byte size as 18 00 00 00 in hexadecimal, and -2 as FE FF
    // FF FF. Comparing bytes catches a swapped order that writing and reading back would hide.
    const uint8_t head[16] = {0x11, 0x27, 16, 0, 24, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1};
    EXPECT_EQ(0, memcmp(p, head, 16));
    EXPECT_TRUE(HasTRTrailer(p, sizeof p));
    // The trailer is looked for at the end of the given size, so one byte less misses it, and a
    // size of 2 cannot hold it.
    EXPECT_FALSE(HasTRTrailer(p, sizeof p - 1));
    EXPECT_FALSE(HasTRTrailer(p, 2));

    TR_HEADER h = TR_HEADER::Read(p);
    EXPECT_EQ(h.TRCode, 0x2711);
    EXPECT_EQ(h.HeaderLength, 16);
    EXPECT_EQ(h.TotalLength, 24);
    EXPECT_EQ(h.BCode, -2);
    EXPECT_EQ(h.Detail, 0x01020304);
}

TEST(TRCodes, RealKindsMapBothWays)
{
    EXPECT_EQ(GetLocalRealTR(11191), REAL_ST2);
    EXPECT_EQ(GetLocalRealTR(10020), REAL_C1);
    EXPECT_EQ(GetLocalRealTR(11999), REAL_NO);
    EXPECT_EQ(GetLocalRealTR(0), REAL_NO);
    // Starts at 1 because REAL_NO has no wire code to return from. Coming back to the same k also
    // proves that no two kinds share a code.
    for (int k = 1; k < REAL_TR_COUNT; ++k)
        EXPECT_EQ(GetLocalRealTR(GetWireRealTR(static_cast<ERealTR>(k))), k);
    EXPECT_STREQ(GetLocalRealTRStr(REAL_S3), "REAL_S3");
    EXPECT_STREQ(GetLocalRealTRStr(REAL_NO), "REAL_NO");
    EXPECT_STREQ(GetLocalRealTRStr(REAL_UP1), "REAL_UP1");
}

TEST(TRCodes, QueryRepliesMapAndRequestsDoNot)
{
    // Replies lie ten apart from 12001: 12111 is 110 further on, which makes it the twelfth,
    // QUERY_B12.
    EXPECT_EQ(GetLocalQueryTR(12001), QUERY_B1);
    EXPECT_EQ(GetLocalQueryTR(12181), QUERY_B19);
    EXPECT_EQ(GetLocalQueryTR(12111), QUERY_B12);
    // Requests, the codes just outside the range, numbers between two replies, and the extremes of
    // int, where careless arithmetic would overflow.
    for (int code : {12000, 12180, 12191, 12002, 11991, 0, -12001, INT_MIN, INT_MAX})
        EXPECT_EQ(GetLocalQueryTR(code), QUERY_UNKNOWN) << code;
    EXPECT_EQ(GetQueryRequestTR(QUERY_B1), 12000);
    EXPECT_EQ(GetQueryRequestTR(QUERY_B19), 12180);
    EXPECT_EQ(GetQueryRequestTR(QUERY_NO), 0);
    EXPECT_STREQ(GetLocalQueryTRStr(QUERY_B10), "QUERY_B10");
    EXPECT_STREQ(GetLocalQueryTRStr(QUERY_NO), "QUERY_NO");
    // An unknown kind has an empty name, which sets it apart from QUERY_NO.
    EXPECT_STREQ(GetLocalQueryTRStr(QUERY_UNKNOWN), "");
}
