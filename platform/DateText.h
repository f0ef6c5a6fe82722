// The class library's date and time texts in the user's locale, and their reading.
// The locale is FormatSettings; on this system it starts as the Korean user's
// year-month-day form "yyyy-mm-dd" and a 24-hour "hh:nn:ss".
#pragma once

#include <string>
#include <string_view>

#include "platform/SysUtils.h"

struct TFormatSettings {
    char DateSeparator = '-';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "yyyy-mm-dd";
    std::string LongDateFormat = "yyyy'년' m'월' d'일' dddd";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string TimeAMString = "오전";
    std::string TimePMString = "오후";
    std::string ShortDayNames[7] = {"일", "월", "화", "수", "목", "금", "토"};
    std::string LongDayNames[7] = {"일요일", "월요일", "화요일", "수요일", "목요일", "금요일", "토요일"};
    std::string ShortMonthNames[12] = {"1월", "2월", "3월", "4월", "5월", "6월",
                                       "7월", "8월", "9월", "10월", "11월", "12월"};
    std::string LongMonthNames[12] = {"1월", "2월", "3월", "4월", "5월", "6월",
                                      "7월", "8월", "9월", "10월", "11월", "12월"};
};
// The process's locale settings (tests change them to try other locales).
extern TFormatSettings FormatSettings;

// The class library's full pattern set with the given settings: y yy yyyy, m mm mmm
// mmmm (m right after an hour means minutes), d dd ddd dddd ddddd (short date) dddddd
// (long date), h hh n nn s ss z zzz, t (short time) tt (long time), c (short date and
// long time, the time left out at midnight), am/pm a/p ampm (12-hour clock), '/' and
// ':' as the locale's separators, and quoted texts.
std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings);

std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);
// The date and the time; the time is left out at midnight.
std::string DateTimeToStr(TDateTime value);

// A date in ShortDateFormat's order of year, month and day with DateSeparator, then
// optionally a time "h:n[:s[.z]]"; raises EConvertError "'x' is not a valid date and
// time" (StrToDate: "... valid date").
bool TryStrToDateTime(std::string_view text, TDateTime& value);
TDateTime StrToDateTime(std::string_view text);
TDateTime StrToDate(std::string_view text);
