#pragma once
// Number and text conversions of the class library. Texts are UTF-8; case rules
// (UpperCase, SameText, CompareText) fold ASCII letters only, as the library does.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
std::string IntToStr(T Value)
{
    return std::to_string(Value);
}
std::string IntToHex(std::int64_t Value, int Digits);

// Decimal with optional sign and leading blanks, or hexadecimal with "$" or "0x".
// StrToInt raises EConvertError "'x' is not a valid integer value".
int StrToInt(std::string_view S);
std::int64_t StrToInt64(std::string_view S);
int StrToIntDef(std::string_view S, int Default);
std::int64_t StrToInt64Def(std::string_view S, std::int64_t Default);
bool TryStrToInt(std::string_view S, int& Value);
bool TryStrToInt64(std::string_view S, std::int64_t& Value);

// printf-style formatting into a std::string.
std::string Format(const char* Fmt, ...) __attribute__((format(printf, 1, 2)));

// Trim removes characters up to and including the blank (control characters too).
std::string Trim(std::string_view S);
std::string TrimLeft(std::string_view S);
std::string TrimRight(std::string_view S);
std::string UpperCase(std::string_view S);
std::string LowerCase(std::string_view S);
// < 0, 0, > 0 like strcmp; CompareText ignores ASCII case.
int CompareStr(std::string_view S1, std::string_view S2);
int CompareText(std::string_view S1, std::string_view S2);
bool SameText(std::string_view S1, std::string_view S2);
// Text between a pair of quote characters with doubled quotes undone.
std::string AnsiQuotedStr(std::string_view S, char Quote);
bool IsValidIdent(std::string_view Ident);
