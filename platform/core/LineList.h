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

// Reads a whole file as lines. Throws PlatformError "Cannot open file "<full path>". <reason>".
LineList LoadLinesFromFile(const std::string& path);
// Writes the lines, each followed by CR LF, replacing the file atomically: on any failure the
// file that was there stays as it was and no partial file is left behind.
// Throws PlatformError "Cannot create file "<full path>". <reason>" or "Stream write error".
void SaveLinesToFile(const std::string& path, const LineList& lines);
