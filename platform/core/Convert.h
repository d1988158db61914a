#pragma once

#include <optional>
#include <string>
#include <string_view>

// Integer text: decimal digits, "-" first when negative.
std::string IntToStr(long long value);

// Reads integer text: leading spaces, an optional sign, then decimal digits or hexadecimal digits
// after "$", "x", "X", "0x" or "0X"; nothing may follow. The value must fit a signed 32-bit integer.
// Throws PlatformError "'<text>' is not a valid integer value" otherwise.
int StrToInt(std::string_view text);
std::optional<int> TryStrToInt(std::string_view text);

// Real text: 15 significant digits, fixed or exponent form, with the given decimal separator.
std::string FloatToStr(double value, char decimalSeparator);
