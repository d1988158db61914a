#include "answers/DelimitedText.h"

#include <iconv.h>

#include <algorithm>

#include "answers/NameMatcher.h"
#include "files/TextFile.h"
#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"

namespace {

constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

const char kSaveAgain[] = " Збережіть таблицю ще раз як CSV у UTF-8.";

// The text after a byte-order mark of `markSize` bytes as UTF-8, by glibc's iconv. Throws
// PlatformError naming the offset in the file of the first byte that is no character or is cut off.
std::string MarkedTextToUtf8(std::string_view text, TextEncoding encoding, size_t markSize) {
  const char* const from = encoding == TextEncoding::Utf16Le   ? "UTF-16LE"
                           : encoding == TextEncoding::Utf16Be ? "UTF-16BE"
                                                               : "UTF-8";
  const std::string shown = TextEncodingName(encoding);
  const iconv_t cd = iconv_open("UTF-8", from);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's failure value, as its interface defines it.
  if (cd == reinterpret_cast<iconv_t>(-1)) throw PlatformError("Немає перетворення з " + shown + " у UTF-8.");
  // A byte of UTF-8 stays one; two of UTF-16 give at most three, four (a surrogate pair) four.
  std::string out(text.size() / 2 * 3 + text.size() % 2 + 4, '\0');
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): iconv only reads its input.
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* outAt = out.data();
  size_t outLeft = out.size();
  const size_t converted = iconv(cd, &in, &inLeft, &outAt, &outLeft);
  iconv_close(cd);
  if (converted == static_cast<size_t>(-1) || inLeft > 0) {
    throw PlatformError("Файл відповідей позначено як " + shown + ", але байт " +
                        IntToStr(static_cast<int>(markSize + text.size() - inLeft)) +
                        " і далі не є текстом " + shown + "." + kSaveAgain);
  }
  out.resize(out.size() - outLeft);
  return out;
}

char GuessSeparator(std::string_view text) {
  size_t tabs = 0;
  size_t semicolons = 0;
  size_t commas = 0;
  bool quoted = false;
  for (char c : text) {
    // A doubled quote flips the flag twice and so changes nothing. Separators and line breaks
    // inside quotes are passed over, so a quoted header may span several lines. On a tie, as in
    // one ";" and one ",", the comma wins.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\r' || c == '\n') break;
    tabs += c == '\t';
    semicolons += c == ';';
    commas += c == ',';
  }
  if (tabs > 0) return '\t';
  return semicolons > commas ? ';' : ',';
}

std::string TooLarge(const char* what, size_t limit) {
  return std::string("Файл відповідей завеликий: ") + what + " більше " + IntToStr(static_cast<int>(limit)) +
         ".";
}

// Reads cells and rows from text decoded to UTF-8; every byte is looked at once.
class Parser {
 public:
  Parser(std::string_view text, char separator, const ProgressCallback& progress)
      : m_text(text), m_separator(separator), m_progress(progress) {}

  std::vector<std::vector<std::string>> Rows() {
    while (m_pos < m_text.size()) {
      ReadCell();
      if (m_pos >= m_text.size()) break;
      const char c = m_text[m_pos++];
      if (c == m_separator) continue;
      if (c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
      EndRow();
    }
    // Closes a last row that has no line break after it. When the text did end with a break, m_row
    // is empty here and EndRow drops it.
    EndRow();
    return std::move(m_rows);
  }

 private:
  // Reads one cell up to the separator or line break after it, which it leaves in place.
  void ReadCell() {
    std::string cell;
    const size_t startLine = m_line;
    if (m_pos < m_text.size() && m_text[m_pos] == '"') {
      ++m_pos;
      for (;;) {
        const size_t quote = m_text.find('"', m_pos);
        if (quote == std::string_view::npos) {
          throw PlatformError("У файлі відповідей лапки, відкриті в рядку " +
                              IntToStr(static_cast<int>(startLine)) + ", не закрито до кінця файлу.");
        }
        const std::string_view piece = m_text.substr(m_pos, quote - m_pos);
        m_line += static_cast<size_t>(std::count(piece.begin(), piece.end(), '\n'));
        cell += piece;
        m_pos = quote + 1;
        // A quote right after a quote stands for one quote character and the cell goes on: "a""b"
        // yields the piece a, then a quote, then the piece b.
        if (m_pos < m_text.size() && m_text[m_pos] == '"') {
          cell += '"';
          ++m_pos;
        } else {
          break;
        }
      }
    }
    // Unquoted text, or what follows a closing quote before the separator, is taken as it is.
    const size_t end = std::min(m_text.find_first_of(m_stops, m_pos), m_text.size());
    cell += m_text.substr(m_pos, end - m_pos);
    m_pos = end;
    if (CharacterCount(cell) > kMaxCellTextBytes) {
      throw PlatformError("У файлі відповідей рядок " + IntToStr(static_cast<int>(startLine)) +
                          " має клітинку, довшу за " + IntToStr(static_cast<int>(kMaxCellTextBytes >> 20)) +
                          " МБ.");
    }
    if (m_row.size() == kMaxDelimitedColumns)
      throw PlatformError(TooLarge("комірок у рядку", kMaxDelimitedColumns));
    m_row.push_back(std::move(cell));
  }

  // The characters of a UTF-8 cell: the bytes it takes as the program holds its texts. Counted only
  // for cells longer in bytes than any cell may be in characters.
  static size_t CharacterCount(std::string_view cell) {
    // A character takes at least one byte, so a cell within the limit in bytes is within it in
    // characters and needs no counting.
    if (cell.size() <= kMaxCellTextBytes) return cell.size();
    return static_cast<size_t>(std::count_if(cell.begin(), cell.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // not a continuation byte
    }));
  }

  void EndRow() {
    ++m_line;
    if (m_progress) m_progress(static_cast<long long>(m_pos), static_cast<long long>(m_text.size()));
    const bool empty =
        std::all_of(m_row.begin(), m_row.end(), [](const std::string& cell) { return cell.empty(); });
    if (!empty) {
      if (m_rows.size() == kMaxDelimitedRows) throw PlatformError(TooLarge("рядків", kMaxDelimitedRows));
      m_rows.push_back(std::move(m_row));
    }
    m_row.clear();
  }

  std::string_view m_text;
  char m_separator;
  const ProgressCallback& m_progress;
  // Initialised from m_separator, so it must stay declared after it. The closing zero ends the
  // string for find_first_of and is not itself a stop.
  char m_stops[4] = {m_separator, '\r', '\n', '\0'};
  size_t m_pos = 0;
  size_t m_line = 1;
  std::vector<std::string> m_row;
  std::vector<std::vector<std::string>> m_rows;
};

}  // namespace

const char* TextEncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return "UTF-8";
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
      return "UTF-16";
    case TextEncoding::Windows1251:
      break;
  }
  return "Windows-1251";
}

DelimitedTable ParseDelimitedText(std::string_view bytes, const ProgressCallback& progress) {
  if (bytes.size() > kMaxDelimitedBytes) throw PlatformError(TooLarge("байтів", kMaxDelimitedBytes));
  DelimitedTable table;
  std::string decoded;
  std::string_view text = bytes;
  if (bytes.starts_with(kUtf8Bom)) {
    table.encoding = TextEncoding::Utf8;
    text.remove_prefix(kUtf8Bom.size());
    // Checked, not kept: the text is UTF-8 already.
    MarkedTextToUtf8(text, table.encoding, kUtf8Bom.size());
  } else if (bytes.starts_with(kUtf16LeBom) || bytes.starts_with(kUtf16BeBom)) {
    const bool bigEndian = bytes.starts_with(kUtf16BeBom);
    table.encoding = bigEndian ? TextEncoding::Utf16Be : TextEncoding::Utf16Le;
    decoded = MarkedTextToUtf8(bytes.substr(kUtf16LeBom.size()), table.encoding, kUtf16LeBom.size());
    text = decoded;
  } else {
    Utf8Detector detector;
    detector.Feed(bytes);
    if (detector.IsUtf8()) {
      table.encoding = TextEncoding::Utf8;
    } else {
      decoded = Cp1251ToUtf8(bytes);
      text = decoded;
    }
  }
  // No table's text holds NUL: such bytes are UTF-16 without its mark, UTF-32 or no text at all,
  // which read as Windows-1251 would only give rows of gibberish.
  if (text.find('\0') != std::string_view::npos) {
    throw PlatformError(
        std::string("Файл відповідей не є текстом у UTF-8, UTF-16 з позначкою порядку байтів ") +
        "чи Windows-1251: у ньому є нульові символи." + kSaveAgain);
  }
  table.separator = GuessSeparator(text);
  table.rows = Parser(text, table.separator, progress).Rows();
  return table;
}

DelimitedTable ReadDelimitedFile(const std::string& path, const ProgressCallback& progress) {
  const std::string bytes = LoadBytesFromFile(path, kMaxDelimitedBytes);
  return ParseDelimitedText(bytes, progress);
}

std::vector<std::string_view> SplitNames(std::string_view cell) {
  std::vector<std::string_view> names;
  size_t start = 0;
  for (size_t at = 0; at <= cell.size(); ++at) {
    if (at < cell.size() && cell[at] != ';' && cell[at] != ',' && cell[at] != '\r' && cell[at] != '\n')
      continue;
    const std::string_view name = TrimmedName(cell.substr(start, at - start));
    if (!name.empty()) names.push_back(name);
    start = at + 1;
  }
  return names;
}
