#pragma once
// Date and time as the class library keeps them: a double count of days since
// 1899-12-30, the fraction being the time of day. Now() and Date() read the platform
// clock (platform/Clock.h), so tests can move time.

#include <cstdint>
#include <string>
#include <string_view>

using TDateTime = double;
using Word = std::uint16_t;

inline constexpr double MSecsPerDay = 86400000.0;

TDateTime Now();
TDateTime Date();
TDateTime Time();
// Raise EConvertError for values out of range.
TDateTime EncodeDate(Word Year, Word Month, Word Day);
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Result);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Result);
void DecodeDate(TDateTime DateTime, Word& Year, Word& Month, Word& Day);
void DecodeTime(TDateTime DateTime, Word& Hour, Word& Min, Word& Sec, Word& MSec);
bool IsLeapYear(Word Year);
// Patterns: yyyy yy mm m dd d hh h nn n ss s zzz ("m" after an hour is minutes),
// text in double or single quotes kept as it is; every other character is copied.
std::string FormatDateTime(std::string_view Format, TDateTime DateTime);
