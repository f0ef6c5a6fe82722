/*
 * Pins down the byte-string helpers, mostly at their edges: which flag ignores case, what a start
 * outside the text gives and what an empty input does. Many helpers write to a destination and
 * also return a number, so both are checked. ZQToken keeps its place between calls, so a run has
 * to be ended before the next one.
 */
#include "core/Zqstrutils.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZQStrUtils;

TEST(StrUtils, PositionSearch)
{
    // nth counts matches from start, beginning at 1, and want is the offset from the front of the
    // text: in "a=b=c" the second = is at 3. An empty needle, an nth of 0 or a start past the end
    // gives -1.
    struct Case { const char* needle; const char* text; int start, nth; bool exact; int want; };
    const Case cases[] = {
        {"=", "a=b=c", 0, 2, true, 3},
        {"=", "a=b=c", 2, 1, true, 3},
        {"", "abc", 0, 1, true, -1},
        {"B", "abc", 0, 1, false, 1},
        {"B", "abc", 0, 1, true, -1},
        {"=", "a=b", 0, 0, true, -1},
        {"=", "a=b", 9, 1, true, -1},
        {"bc", "abc", 0, 1, true, 1},
        {"abcd", "abc", 0, 1, true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZQPosLeft(c.needle, c.text, c.start, c.nth, c.exact), c.want)
            << c.needle << " in " << c.text;

    EXPECT_EQ(ZQPosRight("=", "a=b=c", 0, 1, true), 3);
    EXPECT_EQ(ZQPosRight("=", "a=b=c", 0, 2, true), 1);
    EXPECT_EQ(ZQPosRight("=", "a=b=c", 2, 1, true), 1); // must end 2 bytes before the end
    EXPECT_EQ(ZQPos("=", "a=b=c", -2), 1);
    EXPECT_EQ(ZQPos("=", "a=b=c", 2), 3);
    // The last flag runs the other way round from exact above: true ignores case, so 'B' finds the
    // b at 1.
    EXPECT_EQ(ZQCharPos('B', "abcb", 0, true), 1);
    EXPECT_EQ(ZQCharPos('B', "abcb", 0, false), -1);
    EXPECT_EQ(ZQCharPos('b', "abcb", 2, false), 3);
}

TEST(StrUtils, CopyRules)
{
    std::string d = "old";
    // A start past the end empties the destination yet returns 3, so the result can't be taken as
    // the number of bytes copied.
    EXPECT_EQ(ZQCopy(d, "abc", 5, 2), 3);
    EXPECT_EQ(d, "");
    EXPECT_EQ(ZQCopy(d, "abc", 1, 5), 2);
    EXPECT_EQ(d, "bc");
    EXPECT_EQ(ZQCopy(d, "abc", -1, 2), 0);
    EXPECT_EQ(d, "");
    EXPECT_EQ(ZQCopy2(d, "abc", 0, 3), 2);
    EXPECT_EQ(d, "ab");
    // The last argument is an end offset, not a count: 1 to 3 takes bytes 1 and 2.
    EXPECT_EQ(ZQCopy2(d, "abcdef", 1, 3), 2);
    EXPECT_EQ(d, "bc");
    EXPECT_EQ(ZQCopy2(d, "abc", -1, 2), 3);
    EXPECT_EQ(d, "");
}

TEST(StrUtils, TrimPadDelete)
{
    // A fill of 0 cuts the trimmed bytes off; another value overwrites them and keeps the length,
    // as in "xxabxx" to "--ab--".
    struct Case { const char* in; char c, fill; bool left, right; const char* want; };
    const Case cases[] = {
        {"ab  ", ' ', 0, false, true, "ab"},
        {"   ", ' ', 0, false, true, ""},
        {"ab  ", ' ', '*', false, true, "ab**"},
        {"xxab", 'x', 0, true, false, "ab"},
        {"XxabX", 'x', 0, true, true, "XxabX"},
        {"xxabxx", 'x', '-', true, true, "--ab--"},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        if (c.left && c.right)
            ZQTrim(s, c.c, c.fill);
        else if (c.left)
            ZQTrimLeft(s, c.c, c.fill);
        else
            ZQTrimRight(s, c.c, c.fill);
        EXPECT_EQ(s, c.want) << c.in;
    }
    std::string s = "XxabX";
    ZQTrim(s, 'x', 0, false);
    EXPECT_EQ(s, "ab");

    std::string d = "keep";
    ZQLeftPad(d, "", "0");
    EXPECT_EQ(d, "keep");
    ZQLeftPad(d, "12", "00");
    EXPECT_EQ(d, "0012");
    ZQRightPad(d, "12", "  ");
    EXPECT_EQ(d, "12  ");

    std::string t = "abcdef";
    ZQDelete(t, 2, 2);
    EXPECT_EQ(t, "abef");
    ZQDelete(t, 1, 99);
    EXPECT_EQ(t, "a");
}

TEST(StrUtils, CompareLeavesInputsAlone)
{
    std::string a = "abc", b = "ABC";
    EXPECT_EQ(ZQComp(a, b, false), 0);
    EXPECT_EQ(a, "abc"); // compared, not upper-cased in place
    EXPECT_GT(ZQComp(a, b, true), 0);
    EXPECT_LT(ZQComp("ab", "abc"), 0);
    EXPECT_GT(ZQComp("\xb0\xa1", "a"), 0); // high bytes sort after ASCII
    EXPECT_EQ(ZQComp2("abX", "ABy", 2, false), 0);
    EXPECT_NE(ZQComp2("abX", "ABy", 3, false), 0);
    EXPECT_EQ(ZQCharComp('a', 'A', false), 0);
    // The result is the byte difference, 97 - 65 = 32. In the next check 0xB0 reads as -80 and
    // sorts below 'a', unlike in ZQComp.
    EXPECT_EQ(ZQCharComp('a', 'A', true), 32);
    EXPECT_LT(ZQCharComp('\xb0', 'a', true), 0); // signed bytes
}

TEST(StrUtils, Tokenizer)
{
    // Passing the text starts a run, null continues it and a null separator ends it. Text after
    // the last separator is not returned, so "A;B;C" gives A and B.
    auto run = [](const char* text) {
        std::vector<std::string> got;
        for (const char* t = ZQToken(text, ";"); t; t = ZQToken(nullptr, ";"))
            got.push_back(t);
        ZQToken(nullptr, nullptr);
        return got;
    };
    EXPECT_EQ(run("A;B;C"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(run("A;;B;"), (std::vector<std::string>{"A", "", "B"}));
    EXPECT_TRUE(run("no separator").empty());
    EXPECT_EQ(ZQToken(nullptr, ";"), nullptr); // the run ended

    std::string out;
    // The result counts the bytes consumed, separator included: 2 + 5 = 7, then 1 + 5 = 6. This
    // form matches the separator without regard to case.
    EXPECT_EQ(ZQToken(out, "ab<SEP>c<sep>", "<sep>"), 7);
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(ZQToken(out, nullptr, "<sep>"), 6);
    EXPECT_EQ(out, "c");
    EXPECT_EQ(ZQToken(out, nullptr, "<sep>"), -1);
    ZQToken(nullptr, nullptr);
}

TEST(StrUtils, Numbers)
{
    // Text that is not an integer gives the fallback 7. An empty text and a lone minus count as
    // integers of value 0, while a leading plus is refused.
    struct Case { const char* text; bool isInt; int value; };
    const Case cases[] = {
        {"-12", true, -12}, {"1 2", false, 7}, {"12a", false, 7}, {"", true, 0},
        {"-", true, 0}, {"0042", true, 42}, {"+1", false, 7}, {"2147483647", true, 2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZQIsIntStr(c.text), c.isInt) << c.text;
        EXPECT_EQ(ZQStrToInt(c.text, 7), c.value) << c.text;
    }
    EXPECT_EQ(ZQStrToInt2("12a", 0), 12);
    EXPECT_EQ(ZQStrToInt2("34", 12), 1234);
    EXPECT_EQ(ZQStrToInt3("x123456", 1, 3, 0), 123);
    // Far too many digits wraps rather than overflowing into undefined behaviour.
    (void)ZQStrToInt("99999999999999999999", 0);
}

TEST(StrUtils, ReplaceUpperGreatest)
{
    std::string d;
    ZQReplace(d, "a.b.c", ".", "::");
    EXPECT_EQ(d, "a::b::c");
    ZQReplace(d, "a.b.c", "-", "::");
    EXPECT_EQ(d, "a.b.c");
    ZQReplace(d, "aXbx", "x", "_", false);
    EXPECT_EQ(d, "a_b_");

    std::string u = "abc\xb0\xa1z";
    ZQUpper(u, 2);
    EXPECT_EQ(u, "ABc\xb0\xa1z");
    ZQUpper(u);
    EXPECT_EQ(u, "ABC\xb0\xa1Z"); // bytes above ASCII untouched

    std::string r = "aXbX";
    EXPECT_EQ(ZQCharReplace(r, 'x', '-', false), '-');
    EXPECT_EQ(r, "a-bX");

    const char* t1[] = {"c", "a", "b"};
    const char* t2[] = {"b", "c", "a"};
    EXPECT_STREQ(ZQGreatest(t1, 3), "b");
    EXPECT_STREQ(ZQGreatest(t2, 3), "c");
    EXPECT_STREQ(ZQLeast(t2, 3), "a");
    EXPECT_EQ(ZQGreatest(t1, 0), nullptr);
    EXPECT_STREQ(ZQGreatest(t1, 1), "c");

    char buf[8];
    // The result is the full length, 5 + 1 + 6 = 12, although the 8 bytes hold only 7 characters
    // and the terminator.
    EXPECT_EQ(ZQFormat(buf, sizeof buf, "%d-%s", 12345, "abcdef"), 12);
    EXPECT_STREQ(buf, "12345-a");
}
