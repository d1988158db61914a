#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "answers/DelimitedText.h"

// The code sheet ("кодова таблиця") of pseudonymised exports: a CSV file "код,прізвище та ініціали"
// that the user keeps apart from the data, one row per person ("О-017,Іваненко І. І.") and one per
// sub-unit ("П-003,2 взвод"). Known names keep their codes, so that tests of one unit exported with
// the same sheet carry the same codes; a new name gets the next free code, added to the sheet.

// The sheet's header, UTF-8.
inline constexpr std::string_view kCodeSheetHeader = "код,прізвище та ініціали";

class CodeSheet {
 public:
  // A new sheet: its header only.
  CodeSheet() = default;
  // A sheet from its file's bytes, as a spreadsheet may save it (UTF-8, UTF-16 or Windows-1251, as
  // the answers import reads them; comma, semicolon or TAB). Empty bytes give a new sheet. Throws
  // PlatformError with a Ukrainian message when the first row is not the header.
  static CodeSheet Parse(std::string_view bytes);

  // The codes of persons of these names (UTF-8), in order: names compare by the answers import's
  // name key, and the j-th person of one name takes the j-th code the sheet holds for it, so that
  // namesakes keep codes of their own. Every code of the sheet but the sub-units' is a person's,
  // whatever its form; names the sheet lacks get new codes "О-<number>", past the highest one of
  // that form it holds.
  std::vector<std::string> PersonCodes(const std::vector<std::string>& names);
  // The same for sub-units, coded "П-<number>"; every person of a sub-unit takes its one code, and ""
  // (no sub-unit) stays "".
  std::vector<std::string> SubunitCodes(const std::vector<std::string>& subunits);

  // Whether codes were added since the sheet was read.
  bool Changed() const { return !m_added.empty(); }
  // The sheet's bytes: those read, unchanged, then a row for each code added, in the sheet's
  // encoding and separator.
  std::string Bytes() const;

 private:
  struct Entry {
    std::string code;
    std::string name;
  };
  struct Series {
    std::unordered_map<std::u32string, std::vector<std::string>> codesByKey;
    int highest = 0;
  };
  std::string Add(Series& series, std::string_view prefix, const std::u32string& key,
                  const std::string& name);

  std::string m_bytes;  // "" for a new sheet
  TextEncoding m_encoding = TextEncoding::Utf8;
  bool m_endsWithLineBreak = true;
  char m_separator = ',';
  Series m_persons;
  Series m_subunits;
  std::vector<Entry> m_added;
};

// Reads the sheet from a file; a file that does not exist gives a new sheet. Throws PlatformError
// naming the file when it cannot be read or is no code sheet.
CodeSheet ReadCodeSheet(const std::string& path);
// Writes the sheet, replacing the file atomically. Throws PlatformError naming the file.
void SaveCodeSheet(const std::string& path, const CodeSheet& sheet);
