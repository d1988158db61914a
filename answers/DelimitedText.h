#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "progress/Progress.h"

// Tables as forms and spreadsheets save them: comma-, semicolon- or TAB-separated text, UTF-8
// (with or without a byte-order mark), UTF-16 with its byte-order mark (a spreadsheet's "Unicode
// text") or Windows-1251, cells in double quotes where they hold a separator, a quote ("" inside)
// or a line break.

// Files larger than this, tables with more rows or cells in a row are refused: an answers file
// of a whole brigade is a few hundred kilobytes.
inline constexpr size_t kMaxDelimitedBytes = size_t{64} << 20;
inline constexpr size_t kMaxDelimitedRows = 200'000;
inline constexpr size_t kMaxDelimitedColumns = 1'000;

enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Windows1251 };

// The encoding's name as the user reads it: "UTF-8", "UTF-16", "Windows-1251".
const char* TextEncodingName(TextEncoding encoding);

struct DelimitedTable {
  std::vector<std::vector<std::string>> rows;  // cells in UTF-8, as the file has them, unquoted
  char separator = ',';
  TextEncoding encoding = TextEncoding::Windows1251;
};

// Reads the table from the file's bytes in one pass. A byte-order mark tells UTF-8 or UTF-16;
// without one the text is UTF-8 when it is well-formed UTF-8 with a byte above 127, else
// Windows-1251. The separator is the one of TAB, ";" and ","
// the first line holds (TAB first, then the more frequent of the other two; "," when none). Line
// breaks are CR LF, LF or CR; empty lines are skipped. Throws PlatformError with a Ukrainian
// message for a text that is not one of these encodings (a UTF-8 or UTF-16 mark over bytes that
// are not, a NUL character: UTF-16 without its mark, UTF-32 or no text at all), for a quote left
// open at the end, for a table over the limits above, and for a cell of more than
// kMaxCellTextBytes characters (naming the line it starts on).
// `progress`, when given, is called with the bytes of the text read at the end of each row.
DelimitedTable ParseDelimitedText(std::string_view bytes, const ProgressCallback& progress = {});
// The same from a file. Throws PlatformError "Cannot open file ..." when it cannot be read.
DelimitedTable ReadDelimitedFile(const std::string& path, const ProgressCallback& progress = {});

// The names of one cell: split at ";", "," and line breaks, trimmed, empty pieces dropped; they
// are pieces of the cell.
std::vector<std::string_view> SplitNames(std::string_view cell);
