/*
 * Checks the number, text, file name and date helpers against fixed inputs and expected results,
 * with the edge cases in tables or next to the plain ones. Dates are day counts with the time of
 * day as the fraction, so a date and a time are joined by adding them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/SysUtils.h"

TEST(SysUtils, StrToIntAcceptsTheLibraryFormsAndRejectsTheRest)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Hexadecimal text fills all 32 bits, so $FFFFFFFF is -1, while decimal 2147483648 is out of
    // range. Leading blanks pass, trailing ones do not.
    const Case cases[] = {
        {"42", true, 42},         {"  -7", true, -7},       {"+5", true, 5},
        {"$FF", true, 255},       {"0x10", true, 16},       {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"12 ", false, 0},        {"", false, 0},
        {"-", false, 0},          {"1.5", false, 0},        {"abc", false, 0},
    };
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
        // -99 is not among the valid values, so it can only come from the default.
        EXPECT_EQ(StrToIntDef(c.text, -99), c.ok ? c.value : -99) << c.text;
    }
    try {
        StrToInt("12x");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'12x' is not a valid integer value");
        EXPECT_EQ(e.ClassName(), "EConvertError");
        // A copy keeps its class and text.
        std::exception_ptr p = std::make_exception_ptr(e);
        EXPECT_THROW(std::rethrow_exception(p), EConvertError);
    }
}

TEST(SysUtils, TextHelpersFoldAsciiOnly)
{
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(UpperCase("abc가z"), "ABC가Z");
    EXPECT_EQ(LowerCase("ABC가"), "abc가");
    EXPECT_TRUE(SameText("Login", "LOGIN"));
    EXPECT_FALSE(SameText("Login", "Logi"));
    // Without folding, "a" (97) would sort after "A" (65) and the sign would flip.
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    EXPECT_LT(CompareText("ab", "abc"), 0);
    EXPECT_EQ(Format("%04d%s", 100, "ZQabc"), "0100ZQabc");
    // The pieces are "7", "-3" and 2 to the power 40, which needs the 64-bit overload.
    EXPECT_EQ(IntToStr(std::size_t{7}) + IntToStr(-3) + IntToStr(std::int64_t{1} << 40), "7-31099511627776");
    std::string longText(1000, 'x');
    EXPECT_EQ(Format("[%s]", longText.c_str()).size(), 1002u);
}

TEST(SysUtils, FileNameHelpers)
{
    EXPECT_EQ(ExtractFilePath("/opt/zq/Dovantrix"), "/opt/zq/");
    EXPECT_EQ(ExtractFileName("/opt/zq/Dovantrix"), "Dovantrix");
    EXPECT_EQ(ExtractFileDir("/opt/zq/a.ini"), "/opt/zq");
    // The dot belongs to a folder, so it starts no extension.
    EXPECT_EQ(ExtractFileExt("/opt/z.q/a"), "");
    EXPECT_EQ(ExtractFileExt("a.tar.gz"), ".gz");
    EXPECT_EQ(ChangeFileExt("/opt/zq/Dovantrix", ".ini"), "/opt/zq/Dovantrix.ini");
    EXPECT_EQ(ChangeFileExt("/opt/z.q/main.exe", ".ini"), "/opt/z.q/main.ini");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/opt"), "/opt/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/opt/"), "/opt/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/opt/"), "/opt");
    EXPECT_TRUE(DirectoryExists("/tmp"));
    // The path exists, but a folder does not count as a file.
    EXPECT_FALSE(FileExists("/tmp"));
}

TEST(SysUtils, DatesRoundTripFromTheLibraryEpoch)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    // 1 January 1900 is day 2; adding 31 and 28 days gives 61, as 1900 was not a leap year.
    EXPECT_EQ(EncodeDate(1900, 3, 1), 61.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);

    for (TDateTime d : {1.0, 36526.0, 45000.0, 2958465.0}) {
        Word y, m, dd;
        DecodeDate(d, y, m, dd);
        EXPECT_EQ(EncodeDate(y, m, dd), d);
    }
    // The last millisecond of a leap day: a rounding error in the fraction would show up as 998 or
    // spill into the next day.
    TDateTime t = EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999);
    Word y, m, d, h, n, s, ms;
    DecodeDate(t, y, m, d);
    DecodeTime(t, h, n, s, ms);
    EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}), (std::vector<int>{2024, 2, 29, 23, 59, 59, 999}));
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t), "2024-02-29 23:59:59.999");
    EXPECT_EQ(FormatDateTime("yyyymmdd\"T\"hhnn", t), "20240229T2359");
    // "mm" means the month, except after the hours, where it means minutes: March gives 03 and
    // 7:08 gives 08.
    EXPECT_EQ(FormatDateTime("mm/dd hh:mm", EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 0, 0)), "03/05 07:08");
}
