/*
 * These tests check that dates and times turn into text and back, that malformed text is refused,
 * and that format patterns give the expected Korean and separator-dependent output. Parsing and
 * the short conversions read the global FormatSettings, so the test that changes it restores it
 * through a guard; the pattern test passes its own settings instead.
 */
#include "platform/DateText.h"

#include <gtest/gtest.h>

namespace {
// Copies the global settings when created and puts them back when destroyed, also when a test
// returns early.
struct LocaleGuard {
    TFormatSettings Saved = FormatSettings;
    ~LocaleGuard() { FormatSettings = Saved; }
};
} // namespace

TEST(DateText, TextsRoundTripInTheDefaultLocale)
{
    TDateTime d = EncodeDate(2026, 3, 9);
    TDateTime t = EncodeTime(14, 5, 7, 0);
    EXPECT_EQ(DateToStr(d), "2026-03-09");
    EXPECT_EQ(TimeToStr(t), "14:05:07");
    EXPECT_EQ(DateTimeToStr(d + t), "2026-03-09 14:05:07");
    // A time of midnight is left out of the text, and the date alone still parses back to the same
    // value.
    EXPECT_EQ(DateTimeToStr(d), "2026-03-09");
    EXPECT_DOUBLE_EQ(StrToDateTime("2026-03-09 14:05:07"), d + t);
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(d)), d);
    // Text without a date gives just the fraction of a day. The tolerance of 1e-9 day is under a
    // tenth of a millisecond.
    EXPECT_NEAR(StrToDateTime("14:05"), EncodeTime(14, 5, 0, 0), 1e-9);
}

TEST(DateText, BadTextsRaise)
{
    // Covers empty text, an impossible month, day and hour, the wrong separator, and extra text
    // after a valid value.
    for (const char* bad : {"", "2026-13-01", "2026-02-30", "2026/03/09", "x", "2026-03-09 25:00",
                            "2026-03-09 10:00 extra"}) {
        TDateTime v;
        EXPECT_FALSE(TryStrToDateTime(bad, v)) << bad;
        EXPECT_THROW(StrToDateTime(bad), EConvertError) << bad;
    }
}

TEST(DateText, OtherLocales)
{
    LocaleGuard guard;
    FormatSettings.ShortDateFormat = "dd/mm/yyyy";
    // The '/' in the pattern stands for this separator, so the output has dots.
    FormatSettings.DateSeparator = '.';
    TDateTime d = EncodeDate(2026, 3, 9);
    EXPECT_EQ(DateToStr(d), "09.03.2026");
    EXPECT_DOUBLE_EQ(StrToDate("9.3.2026"), d);
    // The two-digit year 26 is read as 2026.
    EXPECT_DOUBLE_EQ(StrToDate("09.03.26"), d);
}

TEST(DateText, WiderPatterns)
{
    TFormatSettings fs;
    TDateTime v = EncodeDate(2026, 12, 21) + EncodeTime(15, 4, 5, 7); // a Monday
    struct Case { const char* fmt; const char* want; };
    const Case cases[] = {
        {"hh:mm:ss", "15:04:05"},           // m after an hour is minutes
        {"h:m", "15:4"},
        {"yyyy/mm/dd", "2026-12-21"},       // '/' is the date separator
        {"yy m d", "26 12 21"},
        {"ddd dddd", "월 월요일"},
        {"mmm mmmm", "12월 12월"},
        {"ddddd", "2026-12-21"},
        {"dddddd", "2026년 12월 21일 월요일"},
        {"t|tt", "15:04|15:04:05"},
        {"c", "2026-12-21 15:04:05"},
        {"hh:nn ampm", "03:04 오후"},
        {"h:nn am/pm", "3:04 pm"},
        {"h A/P", "3 P"},
        {"zzz 'ss' \"nn\"", "007 ss nn"},
        {"", "2026-12-21 15:04:05"},
    };
    // The pattern is added to the failure message because every row fails on the same line.
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.fmt, v, fs), c.want) << c.fmt;
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2026, 12, 21), fs), "2026-12-21");
    // This date is day zero, a value of 0.0, and must still be formatted as a real date.
    EXPECT_EQ(FormatDateTime("dddd", EncodeDate(1899, 12, 30), fs), "토요일");
    // Half past midnight is 12 on the twelve-hour clock, not 0.
    EXPECT_EQ(FormatDateTime("hh ampm", EncodeTime(0, 30, 0, 0), fs), "12 오전");
}
