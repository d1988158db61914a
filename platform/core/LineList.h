#pragma once

#include <cstddef>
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

// Reads a file's bytes, at most maxBytes + 1 of them, so that a caller that takes no more than
// maxBytes can refuse a larger file without reading all of it. A named pipe nobody writes to
// reads as empty instead of blocking. Throws PlatformError "Cannot open file "<full path>". <reason>"
// for a missing or unreadable file and for a folder.
std::string LoadBytesFromFile(const std::string& path, size_t maxBytes);
// Writes the lines, each followed by CR LF, replacing the file atomically: on any failure the
// file that was there stays as it was and no partial file is left behind.
// Throws PlatformError "Cannot create file "<full path>". <reason>" or "Stream write error".
void SaveLinesToFile(const std::string& path, const LineList& lines);
