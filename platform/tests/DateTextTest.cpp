#include "platform/DateText.h"

#include <gtest/gtest.h>

namespace {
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
    EXPECT_EQ(DateTimeToStr(d), "2026-03-09");
    EXPECT_DOUBLE_EQ(StrToDateTime("2026-03-09 14:05:07"), d + t);
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(d)), d);
    EXPECT_NEAR(StrToDateTime("14:05"), EncodeTime(14, 5, 0, 0), 1e-9);
}

TEST(DateText, BadTextsRaise)
{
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
    FormatSettings.DateSeparator = '.';
    TDateTime d = EncodeDate(2026, 3, 9);
    EXPECT_EQ(DateToStr(d), "09.03.2026");
    EXPECT_DOUBLE_EQ(StrToDate("9.3.2026"), d);
    EXPECT_DOUBLE_EQ(StrToDate("09.03.26"), d);
}
