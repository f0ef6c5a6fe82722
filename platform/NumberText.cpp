/*
 * Turns doubles and booleans into text and back, with '.' as the decimal mark whatever the user's
 * locale. For output, ToDecimal reduces a finite value to at most 15 significant digits and
 * RoundFixed rounds those digits, not the binary value. FormatFloat first picks one ';' section of
 * the format, which Parse reads and Apply fills in. For input, TryStrToFloat checks the whole text
 * itself before converting it, so half-read numbers, hex and words such as INF are refused.
 */
#include "platform/NumberText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

namespace {

constexpr int kDigits = 15;

// The value as kDigits significant decimal digits and the exponent of the first digit
// (value = 0.d1d2... * 10^(exp+1)). Zero gives "0" and 0.
struct Decimal {
    std::string Digits; // without trailing zeros, at least one digit
    int Exp = 0;
    bool Negative = false;
};

Decimal ToDecimal(double v)
{
    Decimal d;
    // Negative zero counts as plain zero, so no sign is shown for it.
    d.Negative = std::signbit(v) && v != 0;
    char buf[64];
    // buf: d.dddddddddddddde[+-]xx, whatever the user's decimal mark
    auto r = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific, kDigits - 1);
    *r.ptr = 0;
    // 1234.5 is written as 1.23450000000000e+03. The first digit is buf[0], the others start after
    // the point at buf[2], and the exponent is read behind the 'e', giving Digits "12345" and Exp
    // 3.
    d.Digits.push_back(buf[0]);
    const char* p = buf + 2;
    while (*p && *p != 'e')
        d.Digits.push_back(*p++);
    d.Exp = *p ? std::atoi(p + 1) : 0;
    while (d.Digits.size() > 1 && d.Digits.back() == '0')
        d.Digits.pop_back();
    if (d.Digits == "0")
        d.Exp = 0;
    return d;
}

// Rounds to `decimals` places after the point, half away from zero; returns the integer
// digits (at least "0") and exactly `decimals` fraction digits.
void RoundFixed(const Decimal& d, int decimals, std::string& intPart, std::string& fracPart)
{
    // Place digits: position k of Digits has weight 10^(Exp-k).
    int firstWeight = std::max(d.Exp, 0);
    // For 1234.56 to 1 place, Exp is 3, so count is 5 and the row holds "12345". The dropped 6
    // rounds it to "12346", which splits into "1234" and "6".
    int count = firstWeight + 1 + decimals; // digits from 10^firstWeight down to 10^-decimals
    std::string all(std::size_t(count), '0');
    for (std::size_t k = 0; k < d.Digits.size(); ++k) {
        int weight = d.Exp - int(k);
        int pos = firstWeight - weight;
        if (pos >= 0 && pos < count)
            all[std::size_t(pos)] = d.Digits[k];
    }
    // The first dropped digit decides the rounding.
    int droppedK = d.Exp + decimals + 1;
    // A negative droppedK means the value starts below the first dropped place, so it is under
    // half and stays down. Since the digits are already decimal, 1.005 to 2 places sees a clean 5
    // and gives 1.01, although the double lies slightly below 1.005.
    bool up = droppedK >= 0 && droppedK < int(d.Digits.size()) && d.Digits[std::size_t(droppedK)] >= '5';
    if (up) {
        int i = count - 1;
        // The carry runs left through nines. 9.99 to 1 place turns "99" into "00", and the
        // inserted 1 makes "100", so the split below counts from the end and gives "10" and "0".
        while (i >= 0 && all[std::size_t(i)] == '9')
            all[std::size_t(i--)] = '0';
        if (i >= 0)
            all[std::size_t(i)]++;
        else
            all.insert(all.begin(), '1');
    }
    intPart = all.substr(0, all.size() - std::size_t(decimals));
    fracPart = all.substr(all.size() - std::size_t(decimals));
    std::size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
}

// One parsed section. FirstZero is the index of the first '0' among the integer places, or -1 if
// there is none. MinInt and MinFrac are the digits that must be shown, MaxFrac the place to round
// to.
struct Section {
    std::string Prefix, Suffix;
    int MinInt = 0, IntPlaces = 0, FirstZero = -1;
    int MinFrac = 0, MaxFrac = 0;
    bool Thousands = false, Percent = false, HasPoint = false;
};

// Splits format into its ';' sections, ignoring ';' inside quotes.
std::vector<std::string> Sections(std::string_view f)
{
    // Starting with one empty section means the caller can always read the first. Quotes stay in
    // the text, because Parse needs them.
    std::vector<std::string> out(1);
    char quote = 0;
    for (char c : f) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            out.emplace_back();
            continue;
        }
        out.back().push_back(c);
    }
    return out;
}

// Text before the first place becomes Prefix. The first other character after it ends the number,
// and all that follows is Suffix, even a '0' or '#'. "#,##0.0# kg" gives MinInt 1, MinFrac 1,
// MaxFrac 2, Thousands and the suffix " kg".
Section Parse(std::string_view f)
{
    Section s;
    bool inNumber = false, afterNumber = false;
    char quote = 0;
    for (char c : f) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                (afterNumber ? s.Suffix : s.Prefix).push_back(c);
            continue;
        }
        bool place = c == '0' || c == '#' || c == '.' || c == ',';
        if (place && !afterNumber) {
            inNumber = true;
            if (c == '.')
                s.HasPoint = true;
            else if (c == ',')
                s.Thousands = s.Thousands || !s.HasPoint;
            else if (!s.HasPoint) {
                // Every place from the first '0' on is always shown.
                if (c == '0' && s.FirstZero < 0)
                    s.FirstZero = s.IntPlaces;
                s.IntPlaces++;
                // In "#0#", FirstZero is 1 and IntPlaces 3, so 2 digits are always shown.
                s.MinInt = s.FirstZero < 0 ? 0 : s.IntPlaces - s.FirstZero;
            } else {
                s.MaxFrac++;
                if (c == '0')
                    s.MinFrac = s.MaxFrac;
            }
            continue;
        }
        // Done before the quote test, so quoted text behind the digits lands in Suffix.
        if (inNumber)
            afterNumber = true;
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        // The sign is also kept as text. A quoted '%' never gets here and does not scale the
        // value.
        if (c == '%')
            s.Percent = true;
        (afterNumber ? s.Suffix : s.Prefix).push_back(c);
    }
    return s;
}

std::string Group(const std::string& digits)
{
    std::string r;
    int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in wherever a multiple of three digits remains: "1234567" gets one before
        // index 1 and one before index 4.
        if (i > 0 && (n - i) % 3 == 0)
            r.push_back(',');
        r.push_back(digits[std::size_t(i)]);
    }
    return r;
}

std::string Apply(const Section& s, double v, bool withSign)
{
    if (s.Percent)
        v *= 100;
    Decimal d = ToDecimal(v);
    std::string ip, fp;
    RoundFixed(d, s.MaxFrac, ip, fp);
    // Only optional places are dropped: 2.5 in "0.0#" is rounded to "50" and shown as 2.5.
    while (int(fp.size()) > s.MinFrac && fp.back() == '0')
        fp.pop_back();
    // Without a '0' before the point, 0.5 in "#.##" is shown as ".5".
    if (ip == "0" && s.MinInt == 0)
        ip.clear();
    while (int(ip.size()) < s.MinInt)
        ip.insert(ip.begin(), '0');
    // Tested after rounding, so -0.001 in "0.00" gives "0.00" without a minus sign.
    bool zero = ip.find_first_not_of('0') == std::string::npos
                && fp.find_first_not_of('0') == std::string::npos;
    std::string r;
    if (withSign && d.Negative && !zero)
        r.push_back('-');
    r += s.Prefix;
    r += s.Thousands ? Group(ip) : ip;
    if (!fp.empty())
        r.append(".").append(fp);
    r += s.Suffix;
    return r;
}

std::string_view TrimBlanks(std::string_view t)
{
    while (!t.empty() && (unsigned char)t.front() <= ' ')
        t.remove_prefix(1);
    while (!t.empty() && (unsigned char)t.back() <= ' ')
        t.remove_suffix(1);
    return t;
}

} // namespace

std::string FloatToStr(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    Decimal d = ToDecimal(value);
    std::string r = d.Negative ? "-" : "";
    // Exponents from -4 to 14 are written plainly. 1e15 becomes "1E15" and 0.00001 becomes "1E-5".
    if (d.Exp >= kDigits || d.Exp < -4) {
        r += d.Digits.substr(0, 1);
        if (d.Digits.size() > 1)
            r.append(".").append(d.Digits.substr(1));
        r.append("E").append(std::to_string(d.Exp));
        return r;
    }
    std::string ip, fp;
    // Asks for just enough places to keep every digit, so nothing is rounded here. 0.05 has one
    // digit and Exp -2, which gives 2 places.
    RoundFixed(d, std::max(0, int(d.Digits.size()) - 1 - d.Exp), ip, fp);
    while (!fp.empty() && fp.back() == '0')
        fp.pop_back();
    r += ip;
    if (!fp.empty())
        r.append(".").append(fp);
    return r;
}

std::string FormatFloat(std::string_view format, double value)
{
    if (format.empty() || std::isnan(value) || std::isinf(value))
        return FloatToStr(value);
    auto secs = Sections(format);
    Section pos = Parse(secs[0]);
    // An empty or absent section falls back to the first one.
    if (value == 0 && secs.size() >= 3 && !secs[2].empty())
        return Apply(Parse(secs[2]), 0, false);
    // The section supplies its own mark for negatives, so it gets the positive value: -5 in
    // "0;(0)" gives "(5)". The choice is made before rounding.
    if (value < 0 && secs.size() >= 2 && !secs[1].empty())
        return Apply(Parse(secs[1]), -value, false);
    return Apply(pos, value, true);
}

// Blanks around the number are allowed, and value is written only on success.
bool TryStrToFloat(std::string_view text, double& value)
{
    text = TrimBlanks(text);
    std::size_t i = 0;
    auto digits = [&] {
        std::size_t start = i;
        while (i < text.size() && std::isdigit((unsigned char)text[i]))
            ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t n = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        n += digits();
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass but "." does not.
    if (n == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    if (i != text.size())
        return false;
    // In the C locale: the application runs in the user's, whose decimal mark may be ','.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    // The copy provides the terminating null that a string_view need not have.
    value = strtod_l(std::string(text).c_str(), nullptr, c);
    return true;
}

double StrToFloatDef(std::string_view text, double defaultValue)
{
    double v;
    return TryStrToFloat(text, v) ? v : defaultValue;
}

std::string BoolToStr(bool value, bool useBoolStrs)
{
    if (useBoolStrs)
        return value ? "True" : "False";
    return value ? "-1" : "0";
}

// The words match in any case but without blanks around them, while numbers may have them: " 1 "
// is true and " true " is refused. Any nonzero number is true, so the "-1" of BoolToStr reads
// back.
bool TryStrToBool(std::string_view text, bool& value)
{
    auto same = [](std::string_view a, const char* b) {
        if (a.size() != std::strlen(b))
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower((unsigned char)a[i]) != b[i])
                return false;
        return true;
    };
    if (same(text, "true")) {
        value = true;
        return true;
    }
    if (same(text, "false")) {
        value = false;
        return true;
    }
    double d;
    if (TryStrToFloat(text, d)) {
        value = d != 0;
        return true;
    }
    return false;
}

bool StrToBoolDef(std::string_view text, bool defaultValue)
{
    bool b;
    return TryStrToBool(text, b) ? b : defaultValue;
}
