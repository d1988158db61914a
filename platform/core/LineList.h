#pragma once

#include <string>
#include <string_view>
#include <vector>

// Texts stored as lists of lines, as the program's files are.
using LineList = std::vector<std::string>;

// Splits at CR LF, a lone CR and a lone LF; a NUL ends the text; a final line break adds no empty
// line. "a\r\r\nb" gives "a", "", "b".
LineList SplitLines(std::string_view text);
// Every line followed by CR LF, the last one too.
std::string JoinLines(const LineList& lines);
