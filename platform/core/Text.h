#pragma once

#include <string>
#include <string_view>

// The program's texts are Windows-1251 bytes, as its files hold them. These convert to and from
// UTF-8, which messages and the widgets use. A character Windows-1251 lacks becomes "?"; a byte
// Windows-1251 leaves undefined becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes);
std::string Utf8ToCp1251(std::string_view utf8);

// Whether Windows-1251 has a byte for every character of the UTF-8 text, so that converting it
// changes nothing into "?".
bool FitsCp1251(std::string_view utf8);

// Shorthand for the program's own Ukrainian texts, written in UTF-8 in the sources.
inline std::string Ansi(std::string_view utf8) { return Utf8ToCp1251(utf8); }
