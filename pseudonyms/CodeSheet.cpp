/*
 * Turns names into stable pseudonym codes and keeps the pairs in a delimited text file. Parse
 * indexes the rows by name key into one series for persons and one for sub-units, each with its
 * highest number; PersonCodes and SubunitCodes answer from that index and call Add for what it
 * lacks. Add also queues the new pair in m_added, which Bytes writes after the bytes as read. New
 * codes live only in memory until SaveCodeSheet, so saving comes after asking for codes.
 */
#include "pseudonyms/CodeSheet.h"

#include <filesystem>

#include "answers/DelimitedText.h"
#include "answers/NameMatcher.h"
#include "documents/DocumentFile.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"

namespace {

constexpr std::string_view kPersonPrefix = "О-";
constexpr std::string_view kSubunitPrefix = "П-";
// A sheet of a whole brigade's persons over years stays far below this.
constexpr std::size_t kMaxCodeSheetBytes = std::size_t{16} << 20;

// The number of a code "<prefix><digits>", 0 for any other text.
int CodeNumber(std::string_view code, std::string_view prefix) {
  // At most nine digits are taken, so the number stays below 1,000,000,000 and cannot overflow an
  // int: "О-017" gives 17, while "О-", "О-1a" and a ten-digit code give 0.
  if (code.substr(0, prefix.size()) != prefix || code.size() == prefix.size() ||
      code.size() > prefix.size() + 9)
    return 0;
  int number = 0;
  for (const char c : code.substr(prefix.size())) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::string Code(std::string_view prefix, int number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return std::string(prefix) + digits;
}

std::string CsvCell(const std::string& text, char separator) {
  if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// A UTF-8 text in the sheet's encoding.
std::string Encoded(const std::string& utf8, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return utf8;
  if (encoding == TextEncoding::Windows1251) return Utf8ToCp1251(utf8);
  std::string out;
  const auto unit = [&](char32_t value) {
    const auto high = static_cast<char>((value >> 8) & 0xFF);
    const auto low = static_cast<char>(value & 0xFF);
    out += encoding == TextEncoding::Utf16Le ? std::string{low, high} : std::string{high, low};
  };
  for (const char32_t c : DecodeUtf8(utf8)) {
    if (c < 0x10000) {
      unit(c);
    } else {
      // Above U+FFFF UTF-16 needs a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
      // bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string NotACodeSheet() {
  return "Це не кодова таблиця: її перший рядок має бути \"" + std::string(kCodeSheetHeader) + "\".";
}

}  // namespace

CodeSheet CodeSheet::Parse(std::string_view bytes) {
  CodeSheet sheet;
  if (bytes.empty()) return sheet;
  const DelimitedTable table = ParseDelimitedText(bytes);
  if (table.rows.empty() || table.rows[0].size() < 2 || TrimmedName(table.rows[0][0]) != "код" ||
      TrimmedName(table.rows[0][1]) != "прізвище та ініціали")
    throw PlatformError(NotACodeSheet());
  sheet.m_bytes = std::string(bytes);
  const std::string lastBreak = Encoded("\n", table.encoding);
  const std::string lastReturn = Encoded("\r", table.encoding);
  // Compared in the file's own encoding, since a UTF-16 line break is two bytes; a lone "\r"
  // counts too. Bytes relies on this to start its rows on a fresh line.
  sheet.m_endsWithLineBreak = bytes.ends_with(lastBreak) || bytes.ends_with(lastReturn);
  sheet.m_encoding = table.encoding;
  sheet.m_separator = table.separator;
  for (std::size_t r = 1; r < table.rows.size(); ++r) {
    const std::vector<std::string>& row = table.rows[r];
    const std::string code(TrimmedName(row[0]));
    const std::string name = row.size() > 1 ? std::string(TrimmedName(row[1])) : std::string();
    // A row without a code is left out of the index only; it stays in m_bytes and is written back.
    if (code.empty()) continue;
    const bool subunit = code.substr(0, kSubunitPrefix.size()) == kSubunitPrefix;
    Series& series = subunit ? sheet.m_subunits : sheet.m_persons;
    series.codesByKey[NameKey(name)].push_back(code);
    // A code of another form counts as 0 and so leaves highest alone, yet it still belongs to its
    // name.
    series.highest = std::max(series.highest, CodeNumber(code, subunit ? kSubunitPrefix : kPersonPrefix));
  }
  return sheet;
}

std::string CodeSheet::Add(Series& series, std::string_view prefix, const std::u32string& key,
                           const std::string& name) {
  // Counts on from the highest number and leaves gaps unfilled: with "О-001" and "О-005" in the
  // sheet the next is "О-006".
  std::string code = Code(prefix, ++series.highest);
  series.codesByKey[key].push_back(code);
  m_added.push_back({code, name});
  return code;
}

std::vector<std::string> CodeSheet::PersonCodes(const std::vector<std::string>& names) {
  std::unordered_map<std::u32string, std::size_t> seen;
  std::vector<std::string> codes;
  codes.reserve(names.size());
  for (const std::string& name : names) {
    const std::u32string key = NameKey(name);
    const std::size_t place = seen[key]++;
    // Add appends to this same list, so the next namesake sees the code just made. With "О-002"
    // known for a name and 5 the highest number, three namesakes get "О-002", "О-006" and "О-007".
    const std::vector<std::string>& known = m_persons.codesByKey[key];
    codes.push_back(place < known.size()
                        ? known[place]
                        : Add(m_persons, kPersonPrefix, key, std::string(TrimmedName(name))));
  }
  return codes;
}

std::vector<std::string> CodeSheet::SubunitCodes(const std::vector<std::string>& subunits) {
  std::vector<std::string> codes;
  codes.reserve(subunits.size());
  for (const std::string& subunit : subunits) {
    if (TrimmedName(subunit).empty()) {
      codes.emplace_back();
      continue;
    }
    const std::u32string key = NameKey(subunit);
    const std::vector<std::string>& known = m_subunits.codesByKey[key];
    // If the sheet lists several codes for a sub-unit, the first row wins.
    codes.push_back(!known.empty() ? known.front()
                                   : Add(m_subunits, kSubunitPrefix, key, std::string(TrimmedName(subunit))));
  }
  return codes;
}

std::string CodeSheet::Bytes() const {
  // Built afresh from m_bytes and m_added, which stay as they are, so a second call gives the same
  // bytes and repeats no row.
  std::string bytes = m_bytes.empty() ? std::string(kCodeSheetHeader) + "\r\n" : m_bytes;
  if (!m_bytes.empty() && !m_endsWithLineBreak) bytes += Encoded("\r\n", m_encoding);
  for (const Entry& entry : m_added) {
    const std::string row =
        CsvCell(entry.code, m_separator) + m_separator + CsvCell(entry.name, m_separator) + "\r\n";
    bytes += Encoded(row, m_encoding);
  }
  return bytes;
}

CodeSheet ReadCodeSheet(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return CodeSheet();
  const std::string bytes = LoadBytesFromFile(path, kMaxCodeSheetBytes);
  try {
    // Thrown inside the try so that the handler adds the file's path to the message.
    if (bytes.size() > kMaxCodeSheetBytes) throw PlatformError("Файл завеликий для кодової таблиці.");
    return CodeSheet::Parse(bytes);
  } catch (const PlatformError& failure) {
    throw PlatformError("Не вдалося прочитати кодову таблицю \"" + ExpandFileName(path) + "\".\n" +
                        failure.what());
  }
}

void SaveCodeSheet(const std::string& path, const CodeSheet& sheet) {
  const std::string bytes = sheet.Bytes();
  WriteDocumentFile(path, [&](TextFileWriter& writer) { writer.Write(bytes); });
}
