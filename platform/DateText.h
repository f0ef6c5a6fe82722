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
    std::string LongTimeFormat = "hh:nn:ss";
};
// The process's locale settings (tests change them to try other locales).
extern TFormatSettings FormatSettings;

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
