#pragma once
// File dates in the packed form of the original platform's directory search (a DOS
// date-time: date in the high 16 bits, time in the low 16, local time, two-second
// resolution), and the conversions the updater compares with.

#include <cstdint>
#include <ctime>
#include <string_view>

// The packed local date-time of a file's last write; -1 when it is missing.
int FileAge(std::string_view FileName);
// Sets a file's last write to a packed date-time; 0 or an errno value.
int FileSetDate(std::string_view FileName, int Age);

// Packed date-time <-> seconds since 1970; false (and nothing set) for a packed value
// that names no date (month 0, day 0, second 60 ...).
bool FileDateToUnix(int Age, std::time_t& Out);
// Times before 1980 or after 2107 cannot be packed: 0.
int UnixToFileDate(std::time_t T);
