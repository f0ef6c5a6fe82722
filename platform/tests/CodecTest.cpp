#include <gtest/gtest.h>

#include <cstring>

#include "platform/Codec.h"

TEST(Codec, KoreanRoundTripsThroughCodePage949)
{
    const std::string texts[] = {"", "abc", "가", "한빛전자 005930", "시스템 메세지", "똠방각하"};
    for (const std::string& t : texts)
        EXPECT_EQ(FromCp949(ToCp949(t)), t);
    EXPECT_EQ(ToCp949("가"), "\xB0\xA1");
    // 똠 lies outside the common 2,350 syllables: code page 949 still holds it.
    EXPECT_EQ(ToCp949("똠").size(), 2u);
}

TEST(Codec, EncodingRefusesWhatCodePage949CannotHold)
{
    std::string out;
    EXPECT_FALSE(TryToCp949("id\xF0\x9F\x98\x80", out));
    try {
        ToCp949("pw\xE0\xB8\x81");  // a Thai letter
        FAIL();
    } catch (const ECodecError& e) {
        EXPECT_NE(e.Message.find("\xE0\xB8\x81"), std::string::npos);
    }
    EXPECT_EQ(ToCp949Lossy("a\xF0\x9F\x98\x80" "b가"), "a?b\xB0\xA1");
}

TEST(Codec, DecodingDropsADanglingLeadAndReplacesInvalidBytes)
{
    EXPECT_EQ(FromCp949("ab\xB0"), "ab");                       // lead byte at the end
    EXPECT_EQ(FromCp949("\xB0\xA1\xB0"), "가");
    EXPECT_EQ(FromCp949("a\xFF" "b"), "a\xEF\xBF\xBD" "b");     // 0xFF is no character
}

TEST(Codec, CutsAtCharacterBoundaries)
{
    std::string cp = ToCp949("a가나");   // 1 + 2 + 2 bytes
    EXPECT_EQ(CutCp949(cp, 5), cp);
    EXPECT_EQ(CutCp949(cp, 4), cp.substr(0, 3));
    EXPECT_EQ(CutCp949(cp, 2), "a");
    EXPECT_EQ(CutCp949(cp, 0), "");
    EXPECT_EQ(CutCp949("a\xB0", 2), "a");          // a lead byte without its trail
    EXPECT_EQ(CutUtf8ToCp949("a가나", 4), "a가");
    EXPECT_EQ(CutUtf8ToCp949("a가나", 100), "a가나");
}

TEST(Codec, FixedFieldsAreZeroFilledBoundedAndReportTruncation)
{
    unsigned char field[6];
    std::memset(field, 0xEE, sizeof field);
    TFieldCopy r = WriteCp949Field(field, sizeof field, "가나다");
    // Five bytes of room before the terminator: two characters, never half of one.
    EXPECT_EQ(r.Bytes, 4u);
    EXPECT_TRUE(r.Truncated);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 6), ToCp949("가나") + std::string(2, '\0'));
    EXPECT_EQ(ReadCp949Field(field, sizeof field), "가나");

    r = WriteCp949Field(field, sizeof field, "abcdef", ftFullLength);
    EXPECT_FALSE(r.Truncated);
    EXPECT_EQ(ReadCp949Field(field, sizeof field), "abcdef");  // no terminator needed

    r = WriteCp949Field(field, sizeof field, "ab");
    EXPECT_EQ(r.Bytes, 2u);
    EXPECT_FALSE(r.Truncated);
    EXPECT_EQ(RawField(field, sizeof field), "ab");
    EXPECT_THROW(WriteCp949Field(field, sizeof field, "\xF0\x9F\x98\x80"), ECodecError);
}
