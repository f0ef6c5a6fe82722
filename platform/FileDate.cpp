/*
 * Converts between packed local date-times and time_t, and reads or sets a file's last write
 * through those conversions.
 */
#include "platform/FileDate.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <utime.h>

#include "platform/FileOps.h"

bool FileDateToUnix(int Age, std::time_t& Out)
{
    // Unsigned, because years from 2044 on set the top bit and make Age negative. 0x586F53CA
    // unpacks to 1980 + 44 = 2024, month 3, day 15, 10:30 and 10 * 2 = 20 seconds.
    auto packed = static_cast<std::uint32_t>(Age);
    int day = packed >> 16 & 31, month = packed >> 21 & 15, year = 1980 + int(packed >> 25);
    int sec = int(packed & 31) * 2, min = packed >> 5 & 63, hour = packed >> 11 & 31;
    if (day < 1 || month < 1 || month > 12 || hour > 23 || min > 59 || sec > 59)
        return false;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = min;
    tm.tm_sec = sec;
    // Leaves it to mktime to find out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    // mktime moves 31 February to March: that is no date.
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != day || tm.tm_mon != month - 1)
        return false;
    Out = t;
    return true;
}

int UnixToFileDate(std::time_t T)
{
    std::tm tm{};
    // The year gets seven bits counted from 1980, so tm_year must lie in 80..207.
    if (!localtime_r(&T, &tm) || tm.tm_year < 80 || tm.tm_year > 207)
        return 0;
    std::uint32_t packed = std::uint32_t(tm.tm_year - 80) << 25 | std::uint32_t(tm.tm_mon + 1) << 21 |
                           std::uint32_t(tm.tm_mday) << 16 | std::uint32_t(tm.tm_hour) << 11 |
                           std::uint32_t(tm.tm_min) << 5 | std::uint32_t(tm.tm_sec / 2);
    return static_cast<int>(packed);
}

int FileAge(std::string_view FileName)
{
    struct stat st {};
    // The -1 cannot be mistaken for a date, since all bits set would mean month 15.
    if (::stat(ResolvePath(FileName).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return UnixToFileDate(st.st_mtime);
}

int FileSetDate(std::string_view FileName, int Age)
{
    std::time_t t;
    if (!FileDateToUnix(Age, t))
        return EINVAL;
    utimbuf times{t, t};
    return ::utime(ResolvePath(FileName).c_str(), &times) == 0 ? 0 : errno;
}
