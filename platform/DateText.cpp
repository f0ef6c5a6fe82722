#include "platform/DateText.h"

#include <cmath>
#include <vector>

TFormatSettings FormatSettings;

namespace {

// Replaces the format's '/' and ':' by the locale's separators.
std::string Localise(const std::string& f)
{
    std::string r;
    for (char c : f)
        r.push_back(c == '/' ? FormatSettings.DateSeparator
                             : c == ':' ? FormatSettings.TimeSeparator : c);
    return r;
}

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
    if (parts[std::size_t(order.find('y'))].size() <= 2)
        y += y < 50 ? 2000 : 1900;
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
    return FormatDateTime(Localise(FormatSettings.ShortDateFormat), value);
}

std::string TimeToStr(TDateTime value)
{
    return FormatDateTime(Localise(FormatSettings.LongTimeFormat), value);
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
    if (space != std::string_view::npos && !ParseTime(Blanks(text.substr(space)), t))
        return false;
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
    if (!ParseDate(Blanks(text), v))
        throw EConvertError("'" + std::string(text) + "' is not a valid date");
    return v;
}
