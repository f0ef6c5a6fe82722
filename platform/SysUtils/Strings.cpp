/*
 * Converts between numbers and text and does byte-wise trimming, case folding, comparison and
 * quoting. The integer parsers build on each other: TryStrToInt64 does the scanning, TryStrToInt
 * narrows its result to int, and the StrTo forms either throw EConvertError or return a default
 * when those report false. The text functions work on single bytes and change or fold only ASCII
 * letters, so multi-byte UTF-8 characters pass through unchanged.
 */
#include "platform/SysUtils/Strings.h"

#include <cstdarg>
#include <cstdio>
#include <limits>

#include "platform/SysUtils/Exceptions.h"

namespace {

char UpChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char LowChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
// The unsigned cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise be
// negative and be trimmed as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

} // namespace


std::string IntToHex(std::int64_t Value, int Digits)
{
    char buf[32];
    // Digits is a minimum width: 10 with 4 digits gives "000A". A negative Value prints its 64-bit
    // pattern, so -1 gives sixteen F's whatever Digits says. The buffer limits the result to 31
    // characters.
    std::snprintf(buf, sizeof buf, "%0*llX", Digits < 0 ? 0 : Digits,
                  static_cast<unsigned long long>(Value));
    return buf;
}

// Accepts blanks, then a sign, then a base prefix, so "-$10" is -16. Only spaces may lead and
// nothing may follow the digits: "12 " fails. Value is written only on success.
bool TryStrToInt64(std::string_view S, std::int64_t& Value)
{
    std::size_t i = 0;
    while (i < S.size() && S[i] == ' ')
        ++i;
    bool negative = false;
    if (i < S.size() && (S[i] == '-' || S[i] == '+'))
        negative = S[i++] == '-';
    unsigned base = 10;
    if (i < S.size() && S[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A text that is empty or holds just blanks, a sign or a prefix has no digits and is no
    // number.
    if (i == S.size())
        return false;
    unsigned long long acc = 0;
    // Decimal may reach 9223372036854775807, or one more when negative; hexadecimal may fill all
    // 64 bits.
    const unsigned long long limit =
        base == 16 ? std::numeric_limits<unsigned long long>::max()
                   : static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    for (; i < S.size(); ++i) {
        char c = S[i];
        unsigned d;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        // Tested before multiplying, so acc cannot wrap. At the positive decimal limit, after
        // 922337203685477580 a next digit 7 still passes and 8 is refused.
        if (acc > (limit - d) / base)
            return false;
        acc = acc * base + d;
    }
    // Negating as unsigned also gives the lowest int64 value, whose magnitude has no positive
    // signed counterpart.
    Value = negative ? static_cast<std::int64_t>(0ULL - acc) : static_cast<std::int64_t>(acc);
    return true;
}

bool TryStrToInt(std::string_view S, int& Value)
{
    std::int64_t v;
    if (!TryStrToInt64(S, v))
        return false;
    // Hexadecimal texts may give the bit pattern of a negative number ($FFFFFFFF is -1).
    bool hex = S.find('$') != std::string_view::npos || S.find('x') != std::string_view::npos ||
               S.find('X') != std::string_view::npos;
    // Only values that fit 32 bits are reinterpreted: $80000000 becomes -2147483648, while decimal
    // 4294967295 stays out of range and fails below.
    if (hex && v > std::numeric_limits<int>::max() && v <= 0xFFFFFFFFLL)
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    Value = static_cast<int>(v);
    return true;
}

int StrToInt(std::string_view S)
{
    int v;
    if (!TryStrToInt(S, v))
        throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
    return v;
}

std::int64_t StrToInt64(std::string_view S)
{
    std::int64_t v;
    if (!TryStrToInt64(S, v))
        throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
    return v;
}

// Default also stands in for a number that is well formed but too large for an int.
int StrToIntDef(std::string_view S, int Default)
{
    int v;
    return TryStrToInt(S, v) ? v : Default;
}

std::int64_t StrToInt64Def(std::string_view S, std::int64_t Default)
{
    std::int64_t v;
    return TryStrToInt64(S, v) ? v : Default;
}

std::string Format(const char* Fmt, ...)
{
    va_list args;
    va_start(args, Fmt);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass for long results needs its own copy.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, Fmt, args);
    va_end(args);
    std::string result;
    if (n < 0) {
        va_end(copy);
        return result;
    }
    // n excludes the terminator: 255 characters still fit the local buffer, 256 take the second
    // pass. That pass needs one extra byte for the terminator, which the last resize drops.
    if (static_cast<std::size_t>(n) < sizeof small) {
        result.assign(small, static_cast<std::size_t>(n));
    } else {
        result.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(result.data(), result.size(), Fmt, copy);
        result.resize(static_cast<std::size_t>(n));
    }
    va_end(copy);
    return result;
}

// TrimRight's temporary string lives until TrimLeft has made its own copy, so the view into it
// stays valid.
std::string Trim(std::string_view S) { return TrimLeft(TrimRight(S)); }

std::string TrimLeft(std::string_view S)
{
    std::size_t i = 0;
    while (i < S.size() && IsBlank(S[i]))
        ++i;
    return std::string(S.substr(i));
}

std::string TrimRight(std::string_view S)
{
    std::size_t n = S.size();
    while (n > 0 && IsBlank(S[n - 1]))
        --n;
    return std::string(S.substr(0, n));
}

std::string UpperCase(std::string_view S)
{
    std::string r(S);
    for (char& c : r)
        c = UpChar(c);
    return r;
}

std::string LowerCase(std::string_view S)
{
    std::string r(S);
    for (char& c : r)
        c = LowChar(c);
    return r;
}

int CompareStr(std::string_view S1, std::string_view S2)
{
    int c = S1.compare(S2);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Folds to upper case and compares as unsigned bytes, so '_' sorts after the letters and non-ASCII
// bytes after all ASCII. When one text is the start of the other, the shorter comes first: "ab"
// against "ABC" gives -1.
int CompareText(std::string_view S1, std::string_view S2)
{
    std::size_t n = std::min(S1.size(), S2.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto a = static_cast<unsigned char>(UpChar(S1[i]));
        auto b = static_cast<unsigned char>(UpChar(S2[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    return S1.size() == S2.size() ? 0 : (S1.size() < S2.size() ? -1 : 1);
}

bool SameText(std::string_view S1, std::string_view S2)
{
    return S1.size() == S2.size() && CompareText(S1, S2) == 0;
}

// Adds the surrounding quotes and doubles those inside: it's with a single quote becomes 'it''s'.
// An empty text gives just the two quotes.
std::string AnsiQuotedStr(std::string_view S, char Quote)
{
    std::string r(1, Quote);
    for (char c : S) {
        r += c;
        if (c == Quote)
            r += c;
    }
    r += Quote;
    return r;
}

// ASCII letters, digits and underscores only, with no digit in front: "a1" passes, "1a" and the
// empty text do not.
bool IsValidIdent(std::string_view Ident)
{
    if (Ident.empty())
        return false;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!alpha(Ident[0]))
        return false;
    for (char c : Ident)
        if (!alpha(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}
