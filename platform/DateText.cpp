/*
 * Turns day-count date values into text and reads such text back, both steered by locale settings.
 * Writing goes through Expand, which walks a format from left to right and calls itself for
 * patterns that stand for another format. Reading splits the text at the separators, checks each
 * number and leaves the encoding to TryEncodeDate and TryEncodeTime. The parsers and DateToStr,
 * TimeToStr and DateTimeToStr read the global FormatSettings at each call, so a change there shows
 * in the next one; FormatDateTime uses the settings it is given.
 */
#include "platform/DateText.h"

#include <cmath>
#include <vector>

TFormatSettings FormatSettings;

namespace {

// The parts are views into s and last only as long as its characters. Empty input gives one empty
// part, and neighbouring or trailing separators give empty parts too, which Number rejects.
std::vector<std::string_view> Split(std::string_view s, char sep)
{
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    for (;;) {
        std::size_t p = s.find(sep, pos);
        parts.push_back(s.substr(pos, p == std::string_view::npos ? std::string_view::npos : p - pos));
        if (p == std::string_view::npos)
            return parts;
        pos = p + 1;
    }
}

bool Number(std::string_view s, int& v)
{
    // At most nine digits keep the value within a 32-bit int. After a failure v may hold a partial
    // value.
    if (s.empty() || s.size() > 9)
        return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

bool ParseDate(std::string_view s, TDateTime& out)
{
    auto parts = Split(s, FormatSettings.DateSeparator);
    if (parts.size() != 3)
        return false;
    // The order of year, month and day follows the short date format.
    std::string order;
    // Only the first appearance of a letter counts: "yyyy-mm-dd" gives "ymd" and "d/m/yy" gives
    // "dmy". A format lacking one of the three falls back to year, month, day.
    for (char c : FormatSettings.ShortDateFormat) {
        char l = char(c | 0x20);
        if ((l == 'y' || l == 'm' || l == 'd') && order.find(l) == std::string::npos)
            order.push_back(l);
    }
    if (order.size() != 3)
        order = "ymd";
    int y = 0, m = 0, d = 0;
    for (int i = 0; i < 3; ++i) {
        int v;
        if (!Number(parts[std::size_t(i)], v))
            return false;
        (order[std::size_t(i)] == 'y' ? y : order[std::size_t(i)] == 'm' ? m : d) = v;
    }
    // The number of digits typed decides, not the value: 49 becomes 2049 and 50 becomes 1950,
    // while 0049 stays year 49.
    if (parts[std::size_t(order.find('y'))].size() <= 2)
        y += y < 50 ? 2000 : 1900;
    // This must come before the casts: Word has 16 bits, so 65537 would wrap to 1. Zeros and month
    // lengths are left to TryEncodeDate.
    if (y > 9999 || m > 12 || d > 31)
        return false;
    return TryEncodeDate(Word(y), Word(m), Word(d), out);
}

bool ParseTime(std::string_view s, TDateTime& out)
{
    auto parts = Split(s, FormatSettings.TimeSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int h, n, sec = 0, ms = 0;
    if (!Number(parts[0], h) || !Number(parts[1], n))
        return false;
    if (parts.size() == 3) {
        auto secParts = Split(parts[2], '.');
        if (secParts.size() > 2 || !Number(secParts[0], sec))
            return false;
        // The digits after the point are a plain count of milliseconds: .5 is 5 and .050 is 50.
        // Three digits at most keep ms within 999, so the range check below leaves it out.
        if (secParts.size() == 2 && (!Number(secParts[1], ms) || secParts[1].size() > 3))
            return false;
    }
    if (h > 23 || n > 59 || sec > 59)
        return false;
    return TryEncodeTime(Word(h), Word(n), Word(sec), Word(ms), out);
}

std::string_view Blanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string DateToStr(TDateTime value)
{
    return FormatDateTime(FormatSettings.ShortDateFormat, value, FormatSettings);
}

std::string TimeToStr(TDateTime value)
{
    return FormatDateTime(FormatSettings.LongTimeFormat, value, FormatSettings);
}

std::string DateTimeToStr(TDateTime value)
{
    double day;
    if (std::modf(value, &day) == 0)
        return DateToStr(value);
    return DateToStr(value) + " " + TimeToStr(value);
}

bool TryStrToDateTime(std::string_view text, TDateTime& value)
{
    text = Blanks(text);
    auto space = text.find(' ');
    std::string_view datePart = text.substr(0, space);
    TDateTime d = 0, t = 0;
    if (!ParseDate(datePart, d)) {
        // A time alone is a time on day 0, as the class library reads it.
        if (space != std::string_view::npos || !ParseTime(text, t))
            return false;
        value = t;
        return true;
    }
    // The rest starts at the space itself; trimming it allows several blanks between date and
    // time.
    if (space != std::string_view::npos && !ParseTime(Blanks(text.substr(space)), t))
        return false;
    // Before day 0 the whole part is negative, but the size of the fraction still counts the time
    // forward, so it is subtracted: day -2 at 06:00 is -2 - 0.25 = -2.25, where adding would give
    // -1.75, which is day -1 at 18:00.
    value = d < 0 ? d - t : d + t;
    return true;
}

TDateTime StrToDateTime(std::string_view text)
{
    TDateTime v;
    if (!TryStrToDateTime(text, v))
        throw EConvertError("'" + std::string(text) + "' is not a valid date and time");
    return v;
}

TDateTime StrToDate(std::string_view text)
{
    TDateTime v;
    // Nothing is split at a blank here, so a date followed by a time is refused.
    if (!ParseDate(Blanks(text), v))
        throw EConvertError("'" + std::string(text) + "' is not a valid date");
    return v;
}

namespace {

bool StartsNoCase(std::string_view s, std::size_t i, std::string_view what)
{
    // i must not exceed s.size(), or the unsigned difference wraps around.
    if (s.size() - i < what.size())
        return false;
    for (std::size_t k = 0; k < what.size(); ++k)
        if (char(s[i + k] | 0x20) != char(what[k] | 0x20))
            return false;
    return true;
}

// depth counts nested formats. The patterns ddddd, dddddd, t and c expand another format only
// below depth 2, so settings whose formats refer to themselves still come to an end. A nested call
// looks for am/pm in its own format alone.
void Expand(std::string& out, std::string_view f, TDateTime value, const TFormatSettings& fs, int depth)
{
    Word y, mo, d, h, mi, s, ms;
    DecodeDate(value, y, mo, d);
    DecodeTime(value, h, mi, s, ms);
    // A 12-hour clock when the format has an am/pm part anywhere.
    bool twelve = false;
    for (std::size_t i = 0; i < f.size(); ++i)
        twelve = twelve || StartsNoCase(f, i, "am/pm") || StartsNoCase(f, i, "a/p") || StartsNoCase(f, i, "ampm");
    auto num = [&out](int v, int width) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%0*d", width, v);
        out += buf;
    };
    int dow = (int(std::floor(value)) % 7 + 7 + 6) % 7; // day 0 (1899-12-30) was a Saturday
    bool lastWasHour = false;
    std::size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        char lc = char(c | 0x20);
        if (c == '"' || c == '\'') {
            // An unclosed quote runs to the end of the format; i then passes f.size() and the loop
            // ends.
            std::size_t end = f.find(c, i + 1);
            if (end == std::string_view::npos)
                end = f.size();
            out.append(f.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (lc == 'a' && (StartsNoCase(f, i, "am/pm") || StartsNoCase(f, i, "a/p") || StartsNoCase(f, i, "ampm"))) {
            // Only "ampm" writes the locale's strings. The other two write fixed letters in the
            // case of the pattern's first letter: "AM/PM" gives "PM", "a/p" gives "p".
            std::size_t len = StartsNoCase(f, i, "am/pm") ? 5 : StartsNoCase(f, i, "ampm") ? 4 : 3;
            if (len == 4)
                out += h < 12 ? fs.TimeAMString : fs.TimePMString;
            else if (len == 5)
                out += h < 12 ? (c == 'A' ? "AM" : "am") : (c == 'A' ? "PM" : "pm");
            else
                out += h < 12 ? (c == 'A' ? "A" : "a") : (c == 'A' ? "P" : "p");
            i += len;
            continue;
        }
        std::size_t run = 1;
        // Only these letters are gathered into runs. Other characters go one at a time, so "cc"
        // expands twice and the bytes of UTF-8 text pass through unchanged.
        if (std::string_view("ymdhnszt").find(lc) != std::string_view::npos)
            while (i + run < f.size() && char(f[i + run] | 0x20) == lc)
                ++run;
        bool hour = false;
        switch (lc) {
        case 'y': num(run >= 3 ? y : y % 100, run >= 3 ? 4 : 2); break;
        case 'm':
            // In "hh:mm mm" the first mm gives the minutes and clears the flag, so the second
            // gives the month. Three or more m are a month name even after an hour.
            if (lastWasHour && run <= 2)
                num(mi, run == 2 ? 2 : 1);
            else if (run >= 4)
                out += fs.LongMonthNames[mo - 1];
            else if (run == 3)
                out += fs.ShortMonthNames[mo - 1];
            else
                num(mo, run == 2 ? 2 : 1);
            break;
        case 'd':
            if (run >= 6 && depth < 2)
                Expand(out, fs.LongDateFormat, value, fs, depth + 1);
            else if (run == 5 && depth < 2)
                Expand(out, fs.ShortDateFormat, value, fs, depth + 1);
            else if (run == 4)
                out += fs.LongDayNames[dow];
            else if (run == 3)
                out += fs.ShortDayNames[dow];
            else
                num(d, run == 2 ? 2 : 1);
            break;
        case 'h': {
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            int hh = twelve ? (h % 12 == 0 ? 12 : h % 12) : h;
            num(hh, run >= 2 ? 2 : 1);
            hour = true;
            break;
        }
        case 'n': num(mi, run >= 2 ? 2 : 1); break;
        case 's': num(s, run >= 2 ? 2 : 1); break;
        case 'z': num(ms, run >= 3 ? 3 : 1); break;
        case 't':
            if (depth < 2)
                Expand(out, run >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, value, fs, depth + 1);
            break;
        case 'c':
            if (depth < 2) {
                Expand(out, fs.ShortDateFormat, value, fs, depth + 1);
                double day;
                if (std::modf(value, &day) != 0) {
                    out += ' ';
                    Expand(out, fs.LongTimeFormat, value, fs, depth + 1);
                }
            }
            break;
        case '/': out += fs.DateSeparator; break;
        case ':': out += fs.TimeSeparator; break;
        default: out.append(f.substr(i, run)); break;
        }
        // Separators between an hour and its minutes keep the hour in view.
        if (hour)
            lastWasHour = true;
        else if (std::string_view("ymdnszt").find(lc) != std::string_view::npos)
            lastWasHour = false;
        i += run;
    }
}

} // namespace

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings)
{
    std::string out;
    Expand(out, format.empty() ? std::string_view("c") : format, value, settings, 0);
    return out;
}
