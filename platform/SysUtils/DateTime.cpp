/*
 * Converts between day counts with a fraction and calendar fields, and formats them as text.
 * Encoding counts days from 1 January of year 1 and shifts by kDateDelta; decoding first splits
 * the value into whole days and milliseconds, then undoes the shift and peels off calendar cycles.
 * The Try functions report bad fields by returning false, and their plain counterparts raise
 * EConvertError instead.
 */
#include "platform/SysUtils/DateTime.h"

#include <cmath>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/SysUtils/Exceptions.h"

namespace {

// The first index is 1 for a leap year, the second is the month minus 1.
const Word kDaysInMonth[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                  {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Days 1899-12-30 .. 0001-01-01 as the library counts them.
constexpr int kDateDelta = 693594;

// Milliseconds of the time part, rounded to the nearest millisecond; a time that
// rounds up to midnight carries into the next day.
void SplitDateTime(TDateTime dt, std::int64_t& days, std::int64_t& msOfDay)
{
    std::int64_t total = static_cast<std::int64_t>(std::llround(dt * MSecsPerDay));
    // Negative dates keep the time part positive (the library's convention: the time
    // of day is the absolute fraction).
    if (dt < 0) {
        double whole = std::trunc(dt);
        // -1.25 is thus day -1 at 6:00, not day -2 at 18:00.
        double frac = std::fabs(dt - whole);
        days = static_cast<std::int64_t>(whole);
        msOfDay = static_cast<std::int64_t>(std::llround(frac * MSecsPerDay));
    } else {
        // The total was rounded before this split, so a time a fraction of a millisecond before
        // midnight has already moved to 0:00 of the next day.
        days = total / 86400000;
        msOfDay = total % 86400000;
    }
    if (msOfDay >= 86400000) {
        msOfDay -= 86400000;
        days += dt < 0 ? -1 : 1;
    }
}

} // namespace

bool IsLeapYear(Word Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

TDateTime Now() { return Clock().Now(); }
TDateTime Date() { return std::floor(Now()); }
TDateTime Time()
{
    // The clock is read once, so both terms belong to the same day even around midnight.
    TDateTime n = Now();
    return n - std::floor(n);
}

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Result)
{
    // Month is checked before it is used as an index. Result is left untouched on failure.
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12)
        return false;
    const Word* table = kDaysInMonth[IsLeapYear(Year) ? 1 : 0];
    if (Day < 1 || Day > table[Month - 1])
        return false;
    int days = Day;
    for (int m = 0; m < Month - 1; ++m)
        days += table[m];
    int y = Year - 1;
    // Full years before this one, with one day more for each leap year among them. For 30 December
    // 1899, y is 1898 and gives 693230 days; with day 364 of the year that makes 693594, so Result
    // is 0.
    days += y * 365 + y / 4 - y / 100 + y / 400;
    Result = static_cast<double>(days - kDateDelta);
    return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day)
{
    TDateTime r;
    if (!TryEncodeDate(Year, Month, Day, r))
        throw EConvertError("Invalid argument to date encode");
    return r;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Result)
{
    if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000)
        return false;
    // Computed in double as a share of the day: 6:00 is 21600000 ms, which gives 0.25.
    Result = (Hour * 3600000.0 + Min * 60000.0 + Sec * 1000.0 + MSec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec)
{
    TDateTime r;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, r))
        throw EConvertError("Invalid argument to time encode");
    return r;
}

void DecodeDate(TDateTime DateTime, Word& Year, Word& Month, Word& Day)
{
    std::int64_t days, ms;
    SplitDateTime(DateTime, days, ms);
    std::int64_t t = days + kDateDelta; // days since 0001-01-01, day 1 = 1 Jan 0001
    // Days before year 1 have no calendar fields here and decode as zeros.
    if (t <= 0) {
        Year = Month = Day = 0;
        return;
    }
    // From here t counts from 0, as the divisions need. They take off cycles of 400, 100, 4 and 1
    // years, which have 146097, 36524, 1461 and 365 days.
    --t;
    std::int64_t y = 1;
    std::int64_t n400 = t / 146097;
    t %= 146097;
    std::int64_t n100 = t / 36524;
    t %= 36524;
    // The last day of a 400-year cycle divides to 4 centuries, as the cycle is one day longer than
    // four of them. 31 December 2000 leaves t at 146096; without this step it would land in 2001.
    if (n100 == 4) {
        n100 = 3;
        t += 36524;
    }
    std::int64_t n4 = t / 1461;
    t %= 1461;
    std::int64_t n1 = t / 365;
    t %= 365;
    // The same for the leap day that ends a 4-year cycle: t of 1460 gives 4 years, and is put back
    // as day 365 of the fourth.
    if (n1 == 4) {
        n1 = 3;
        t += 365;
    }
    y += n400 * 400 + n100 * 100 + n4 * 4 + n1;
    Year = static_cast<Word>(y);
    const Word* table = kDaysInMonth[IsLeapYear(Year) ? 1 : 0];
    Word m = 0;
    while (t >= table[m]) {
        t -= table[m];
        ++m;
    }
    Month = static_cast<Word>(m + 1);
    Day = static_cast<Word>(t + 1);
}

void DecodeTime(TDateTime DateTime, Word& Hour, Word& Min, Word& Sec, Word& MSec)
{
    std::int64_t days, ms;
    SplitDateTime(DateTime, days, ms);
    Hour = static_cast<Word>(ms / 3600000);
    Min = static_cast<Word>(ms / 60000 % 60);
    Sec = static_cast<Word>(ms / 1000 % 60);
    MSec = static_cast<Word>(ms % 1000);
}

std::string FormatDateTime(std::string_view Format, TDateTime DateTime)
{
    Word y, mo, d, h, mi, s, ms;
    DecodeDate(DateTime, y, mo, d);
    DecodeTime(DateTime, h, mi, s, ms);
    std::string out;
    auto num = [&out](int v, int width) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%0*d", width, v);
        out += buf;
    };
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    char lastToken = 0;   // "m" right after an hour is minutes, as in "hh:mm"
    std::size_t i = 0;
    while (i < Format.size()) {
        char c = Format[i];
        char lc = lower(c);
        // A run is the same letter repeated in either case, so "YYyy" is one token of length 4.
        std::size_t run = 1;
        while (i + run < Format.size() && lower(Format[i + run]) == lc)
            ++run;
        if (c == '"' || c == '\'') {
            auto end = Format.find(c, i + 1);
            // A quote that is never closed takes the rest of the pattern as text.
            if (end == std::string_view::npos)
                end = Format.size();
            out.append(Format.substr(i + 1, end - i - 1));
            i = end + 1;
            // Quoted text leaves lastToken alone, so the m in "hh'h'mm" still means minutes.
            continue;
        }
        switch (lc) {
        case 'y':
            if (run >= 3)
                num(y, 4);
            else
                num(y % 100, 2);
            break;
        case 'm':
            num(lastToken == 'h' ? mi : mo, run >= 2 ? 2 : 1);
            break;
        case 'd':
            num(d, run >= 2 ? 2 : 1);
            break;
        case 'h':
            num(h, run >= 2 ? 2 : 1);
            break;
        case 'n':
            num(mi, run >= 2 ? 2 : 1);
            break;
        case 's':
            num(s, run >= 2 ? 2 : 1);
            break;
        case 'z':
            num(ms, run >= 3 ? 3 : 1);
            break;
        default:
            out.append(Format.substr(i, run));
            break;
        }
        // Separators do not reset lastToken, which is why "hh:mm" finds the hour. In "yyyy-mm-dd
        // hh:mm" the first mm follows a year and gives the month, the second gives minutes.
        if (std::string_view("ymdhnsz").find(lc) != std::string_view::npos)
            lastToken = lc;
        i += run;
    }
    return out;
}
