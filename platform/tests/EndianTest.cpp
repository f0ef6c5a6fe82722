/*
 * Checks that the LE helpers store numbers lowest byte first and read the same value back.
 */
#include "platform/Endian.h"

#include <gtest/gtest.h>

TEST(Endian, WritesLowByteFirstAndReadsBack)
{
    uint8_t b[8] = {};
    LE::Put16(b, 0x2711);
    EXPECT_EQ(b[0], 0x11);
    EXPECT_EQ(b[1], 0x27);
    EXPECT_EQ(LE::Get16(b), 0x2711);

    // -2 is 0xFFFFFFFE, so FE comes first and the sign fills the rest with FF.
    LE::PutI32(b, -2);
    EXPECT_EQ(b[0], 0xFE);
    EXPECT_EQ(b[3], 0xFF);
    EXPECT_EQ(LE::GetI32(b), -2);

    LE::PutI16(b, -300);
    EXPECT_EQ(LE::GetI16(b), -300);
}

TEST(Endian, DoubleTravelsAsIeeeLittleEndian)
{
    uint8_t b[8] = {};
    LE::PutF64(b, 1.0); // 0x3FF0000000000000
    EXPECT_EQ(b[7], 0x3F);
    EXPECT_EQ(b[6], 0xF0);
    EXPECT_EQ(b[0], 0x00);
    LE::PutF64(b, 46377.5);
    EXPECT_DOUBLE_EQ(LE::GetF64(b), 46377.5);
}
