/*
 * Pins how numbers and booleans turn into text and back, mostly through tables of input and
 * expected result. Writing has a general form of at most 15 significant digits and a form driven
 * by a pattern; reading takes the whole text or reports failure. Both directions must also hold
 * under a locale with a decimal comma.
 */
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <locale.h>

TEST(NumberText, FloatToStrIsShortestGeneral)
{
    struct Case { double v; const char* want; };
    // Fifteen digits hide binary noise, so 0.3 - 0.1, which is 0.19999999999999998, gives 0.2. The
    // exponent form starts where the integer part needs a 16th digit, as 1e15 does, and is also
    // used for 0.00001.
    const Case cases[] = {
        {0, "0"}, {1.5, "1.5"}, {-2, "-2"}, {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"},
        {0.0001, "0.0001"}, {0.00001, "1E-5"}, {123456789012345.0, "123456789012345"},
        {1e15, "1E15"}, {1234567890123456789.0, "1.23456789012346E18"}, {2.5e-7, "2.5E-7"},
        {0.3 - 0.1, "0.2"}, {99.995, "99.995"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.v), c.want) << c.v;
}

TEST(NumberText, FormatFloatPatterns)
{
    struct Case { const char* fmt; double v; const char* want; };
    // Ties round away from zero: -1234.5 gives -1,235 and 0.125 gives 0.13. A value that rounds to
    // zero loses its minus sign, a percent sign scales by 100, and semicolons part the positive,
    // negative and zero patterns.
    const Case cases[] = {
        {"#,##0", 1234567.4, "1,234,567"}, {"#,##0", 0.4, "0"}, {"#,##0", -1234.5, "-1,235"},
        {"#,##0", 999.5, "1,000"}, {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", 0.125, "0.13"}, {"#,##0.00", -0.001, "0.00"},
        {"0.00%", 0.1234, "12.34%"}, {"#,##0.00%", 12.5, "1,250.00%"},
        {"0.0#", 1.5, "1.5"}, {"0.0#", 1.234, "1.23"}, {"000", 7, "007"},
        {"#,##0;(#,##0)", -1234, "(1,234)"}, {"0;-0;'zero'", 0, "zero"},
        {"'Rs' #,##0", 1000, "Rs 1,000"}, {"", 2.5, "2.5"}, {"#,##0", 1e18, "1,000,000,000,000,000,000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.fmt, c.v), c.want) << c.fmt << " " << c.v;
}

TEST(NumberText, StrictReading)
{
    struct Case { const char* text; bool ok; double v; };
    const Case cases[] = {
        {"1.5", true, 1.5}, {" -2 ", true, -2}, {"1e3", true, 1000}, {".5", true, 0.5},
        {"5.", true, 5}, {"1,000", false, 0}, {"", false, 0}, {"abc", false, 0},
        {"1e", false, 0}, {"1.5x", false, 0}, {"-", false, 0}, {"nan", false, 0},
    };
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.v) << c.text;
        }
    }
    EXPECT_EQ(StrToFloatDef("x", 7), 7);
}

// The application takes the user's locale; number texts stay in the file and wire form.
TEST(NumberText, ReadingIgnoresTheUsersDecimalComma)
{
    locale_t comma = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr);
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    locale_t before = uselocale(comma);
    double v = 0;
    bool ok = TryStrToFloat("1.5", v);
    std::string text = FloatToStr(2.25);
    // The old locale goes back before the other is freed, since freeing one in use is undefined;
    // the checks wait until the thread is restored.
    uselocale(before);
    freelocale(comma);
    EXPECT_TRUE(ok);
    EXPECT_EQ(v, 1.5);
    EXPECT_EQ(text, "2.25");
}

TEST(NumberText, Booleans)
{
    EXPECT_EQ(BoolToStr(true), "True");
    EXPECT_EQ(BoolToStr(false), "False");
    // Without words true is written as -1, which TryStrToBool reads back as true.
    EXPECT_EQ(BoolToStr(true, false), "-1");
    struct Case { const char* text; bool ok, v; };
    const Case cases[] = {{"true", true, true}, {"FALSE", true, false}, {"1", true, true},
                          {"0", true, false}, {"-1", true, true}, {"yes", false, false}, {"", false, false}};
    for (const auto& c : cases) {
        bool v = false;
        EXPECT_EQ(TryStrToBool(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.v) << c.text;
        }
    }
}
