// The class library's number and boolean text rules: the shortest float text, format
// strings such as "#,##0" / "#,##0.00" / "0.00%", and strict text-to-number reading.
// Texts use '.' as the decimal point and ',' between thousands, as the system's users
// see them.
#pragma once

#include <string>
#include <string_view>

// General format with 15 significant digits: "1.5", "0.0001", "1E-5", "1E15".
std::string FloatToStr(double value);

// Format strings: sections "positive;negative;zero", digit places '0' (always shown) and
// '#' (shown when significant), '.' decimal point, ',' anywhere in the integer places for
// thousands grouping, '%' multiplies by 100, quoted texts and other characters literal.
// Rounds half away from zero on the 15-digit decimal form. An empty format gives
// FloatToStr.
std::string FormatFloat(std::string_view format, double value);

// Blanks around the text, an optional sign, digits with one optional '.', and an optional
// exponent ("E-3"). No thousands separators.
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloatDef(std::string_view text, double defaultValue);

// "True"/"False" (or "-1"/"0" when useBoolStrs is false).
std::string BoolToStr(bool value, bool useBoolStrs = true);
// "true"/"false" without regard to case, or a number (not 0 is true).
bool TryStrToBool(std::string_view text, bool& value);
bool StrToBoolDef(std::string_view text, bool defaultValue);
