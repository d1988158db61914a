#include "report/TestFile.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "files/TableFile.h"
#include "files/TextFile.h"
#include "platform/core/Convert.h"
#include "platform/core/LineList.h"
#include "platform/core/PlatformError.h"
#include "roster/Roster.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

constexpr std::string_view kPersonLineMarker = " -  індекс статусу: ";

// What a filled cell takes in a table: its entry in the row, its row in the column's index; texts
// longer than a string keeps in itself take their length again. A one-letter cell (a mark) in a
// row crowded with them takes a byte; in a thin row it takes an entry, but then the empty cells
// around it take the file as many tabs, so two bytes is its fair share.
constexpr std::size_t kStoredCellBytes = sizeof(int) + sizeof(std::string) + sizeof(int) + 8;
constexpr std::size_t kOneLetterCellBytes = 2;
constexpr std::size_t kShortText = 15;

// A cell text as a spreadsheet quotes it: in double quotes, every quote inside doubled.
bool IsQuoted(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  const std::string_view inside = text.substr(1, text.size() - 2);
  for (size_t i = 0; i < inside.size(); ++i) {
    if (inside[i] != '"') continue;
    if (i + 1 == inside.size() || inside[i + 1] != '"') return false;
    ++i;
  }
  return true;
}

std::string Unquote(std::string_view quoted) {
  std::string text;
  const std::string_view inside = quoted.substr(1, quoted.size() - 2);
  for (size_t i = 0; i < inside.size(); ++i) {
    text += inside[i];
    if (inside[i] == '"') ++i;
  }
  return text;
}

std::string_view WithoutTrailingTabs(std::string_view line) {
  const size_t last = line.find_last_not_of('\t');
  return last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
}

// The count of a size line's text, from the integer text alone; a spreadsheet may have put empty
// cells after the column count.
std::optional<int> SizeCount(std::string_view text) { return TryStrToInt(WithoutTrailingTabs(text)); }

// Calls visit(index, line) for every line of a text whose lines each end with CR LF.
template <typename Visit>
void ForEachCrLfLine(std::string_view text, Visit visit) {
  size_t index = 0;
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    const size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    visit(index++, line);
    text.remove_prefix(end == text.size() ? end : end + 1);
  }
}

constexpr std::uint64_t kHashBase = 1000003;

// A hash of a text, built from its end, so that the hashes of every suffix of a line come in one
// pass from the right: hash(s) = s[0] + B * hash(s[1..]).
std::uint64_t SuffixHashStep(std::uint64_t suffixHash, char c) {
  return static_cast<unsigned char>(c) + kHashBase * suffixHash;
}
std::uint64_t TextKey(std::uint64_t hash, size_t length) { return hash ^ (length * 0x9E3779B97F4A7C15ULL); }
std::uint64_t TextKey(std::string_view text) {
  std::uint64_t hash = 0;
  for (auto it = text.rbegin(); it != text.rend(); ++it) hash = SuffixHashStep(hash, *it);
  return TextKey(hash, text.size());
}

// The text before a person line's name as the person's rank; none when it is longer than a cell
// may be, which no rank comes near: the roster holds nothing a file could not give it back.
std::string RankText(std::string_view head) {
  return head.size() <= kMaxCellTextBytes ? std::string(head) : std::string();
}

// The rank of every person whose name a report line gives: a person line begins with the rank, a
// space and the name. Person k's own line (line 3 + k) is looked at first; failing that, the first
// person line that names the person. The lines are looked at once each, from the right, with the
// names found by hash: time linear in the report's and names' lengths, whatever the lines hold.
std::vector<std::string> RanksFromReport(const CellTable& sociomatrix, int n, const std::string& report) {
  const std::string marker = Ansi(kPersonLineMarker);
  std::vector<std::pair<size_t, std::string_view>> heads;  // (line index, text before the marker)
  ForEachCrLfLine(report, [&](size_t index, std::string_view line) {
    const size_t end = line.find(marker);
    if (end != std::string_view::npos) heads.emplace_back(index, line.substr(0, end));
  });
  std::vector<std::string> ranks(static_cast<size_t>(n) + 1);
  std::unordered_map<std::string_view, std::vector<int>> unranked;  // name -> persons
  size_t next = 0;
  for (int k = 1; k <= n; ++k) {
    const std::string& name = sociomatrix.Cells(0, k);
    const size_t own = static_cast<size_t>(k) + 2;
    while (next < heads.size() && heads[next].first < own) ++next;
    const std::string_view head =
        next < heads.size() && heads[next].first == own ? heads[next].second : std::string_view();
    if (head.size() > name.size() && head.ends_with(name) && head[head.size() - name.size() - 1] == ' ') {
      ranks[static_cast<size_t>(k)] = RankText(head.substr(0, head.size() - name.size() - 1));
    } else {
      unranked[name].push_back(k);
    }
  }
  std::unordered_multimap<std::uint64_t, std::string_view> byKey;
  for (const auto& [name, persons] : unranked) byKey.emplace(TextKey(name), name);
  for (const auto& [index, head] : heads) {
    if (byKey.empty()) break;
    std::uint64_t hash = 0;
    for (size_t space = head.size(); space-- > 0;) {
      if (head[space] == ' ') {
        const std::string_view name = head.substr(space + 1);
        const auto [first, last] = byKey.equal_range(TextKey(hash, name.size()));
        for (auto it = first; it != last; ++it) {
          if (it->second != name) continue;
          for (int k : unranked[name]) ranks[static_cast<size_t>(k)] = RankText(head.substr(0, space));
          byKey.erase(it);
          break;
        }
      }
      hash = SuffixHashStep(hash, head[space]);
    }
  }
  return ranks;
}

CellTable RosterOf(const CellTable& sociomatrix, int n, const std::string& report) {
  const std::vector<std::string> ranks = RanksFromReport(sociomatrix, n, report);
  CellTable roster;
  ShapeRosterTable(roster);
  WriteRosterHeaders(roster);
  roster.SetRowCount(n + 1);
  for (int k = 1; k <= n; ++k) {
    roster.SetCells(0, k, ranks[static_cast<size_t>(k)]);
    roster.SetCells(1, k, sociomatrix.Cells(0, k));
  }
  return roster;
}

}  // namespace

std::size_t TestTableMemoryBudget() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::size_t{8} << 30;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize) / 2;
}

TestFileReader::TestFileReader(std::string fileName, std::size_t memoryBudget)
    : m_fileName(std::move(fileName)), m_memoryBudget(memoryBudget) {}

void TestFileReader::Refuse(const std::string& reason) const {
  throw PlatformError("Файл \"" + ExpandFileName(m_fileName) + "\" не є тестом: " + reason + ".");
}

void TestFileReader::Feed(std::string_view bytes) {
  if (m_ended) return;
  m_bytesFed += bytes.size();
  if (m_bytesFed > kMaxTestFileBytes)
    Refuse("він більший за " + IntToStr(static_cast<int>(kMaxTestFileBytes >> 30)) + " ГБ");
  if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
    bytes = bytes.substr(0, nul);
    m_ended = true;
  }
  const char* pos = bytes.data();
  const char* const end = pos + bytes.size();
  // The next CR and LF, each looked for again only once passed, so that a file with one kind of
  // line break is not searched to its end for the other at every line.
  const auto next = [&](char c) {
    auto found = static_cast<const char*>(std::memchr(pos, c, static_cast<size_t>(end - pos)));
    return found ? found : end;
  };
  const char* cr = next('\r');
  const char* lf = next('\n');
  while (pos < end) {
    if (m_afterCr && *pos == '\n') ++pos;
    m_afterCr = false;
    if (pos == end) break;
    if (cr < pos) cr = next('\r');
    if (lf < pos) lf = next('\n');
    const char* lineEnd = std::min(cr, lf);
    if (lineEnd == end) {
      AppendToOpenLine(std::string_view(pos, static_cast<size_t>(end - pos)));
      m_lineOpen = true;
      break;
    }
    const std::string_view piece(pos, static_cast<size_t>(lineEnd - pos));
    if (m_lineOpen) {
      AppendToOpenLine(piece);
      TakeLine(m_line);
      m_line.clear();
      m_openCellBytes = 0;
      m_lineOpen = false;
    } else {
      TakeLine(piece);
    }
    m_afterCr = *lineEnd == '\r';
    pos = lineEnd + 1;
  }
}

// A line still coming is checked as it grows, so that a file of one endless line or cell is refused
// before it fills the memory.
void TestFileReader::AppendToOpenLine(std::string_view piece) {
  const size_t tab = piece.rfind('\t');
  m_openCellBytes = tab == std::string_view::npos ? m_openCellBytes + piece.size() : piece.size() - tab - 1;
  CheckLength(m_lineIndex, m_line.size() + piece.size(), m_openCellBytes);
  m_line += piece;
}

void TestFileReader::CheckLength(long long lineIndex, size_t lineBytes, size_t longestCellBytes) const {
  const auto line = [&] { return "рядок " + std::to_string(lineIndex + 1); };
  if (lineIndex > m_size + 2 && lineBytes > kMaxTestReportLineBytes)
    Refuse(line() + " звіту довший за " + IntToStr(static_cast<int>(kMaxTestReportLineBytes >> 20)) + " МБ");
  if (lineIndex <= m_size + 2 && longestCellBytes > kMaxCellTextBytes)
    Refuse(line() + " має клітинку, довшу за " + IntToStr(static_cast<int>(kMaxCellTextBytes >> 20)) + " МБ");
}

void TestFileReader::TakeLine(std::string_view line) {
  const long long index = m_lineIndex;
  if (index == 0 || index > m_size) {
    // Row lines check their cells as they are taken.
    size_t longest = 0;
    ForEachFilledCellText(
        line, [&](long long, std::string_view text) { longest = std::max(longest, text.size()); });
    CheckLength(index, line.size(), longest);
  }
  ++m_lineIndex;
  if (index == 0)
    TakeSizeLine(line);
  else if (index <= m_size)
    TakeRowLine(static_cast<int>(index - 1), line);
  else if (index <= m_size + 2)
    TakeLineAfterTable(line);
  else {
    m_report += m_spreadsheetForm ? WithoutTrailingTabs(line) : line;
    m_report += "\r\n";
  }
}

void TestFileReader::TakeSizeLine(std::string_view line) {
  if (line.starts_with(kUtf8Bom)) line.remove_prefix(kUtf8Bom.size());
  const auto [rowText, colText] = SplitSizeLine(line);
  const std::optional<int> rows = TryStrToInt(rowText);
  const std::optional<int> cols = SizeCount(colText);
  if (!rows || !cols)
    Refuse("у першому рядку немає розміру таблиці (кількість рядків, TAB, кількість стовпців)");
  if (*rows != *cols)
    Refuse("таблиця має " + IntToStr(*rows) + " рядків і " + IntToStr(*cols) +
           " стовпців, а соціоматриця квадратна");
  if (*rows < 5) Refuse("таблиця має " + IntToStr(*rows) + " рядків, а соціоматриця — щонайменше 5");
  if (*rows > kMaxTestTableSize)
    Refuse("таблиця має " + IntToStr(*rows) + " рядків, більше за найбільшу можливу (" +
           IntToStr(kMaxTestTableSize) + ")");
  m_size = *rows;
}

void TestFileReader::TakeRowLine(int row, std::string_view line) {
  // A row line holds a TAB for every cell but the last; an empty line is where the table ended.
  if (line.empty()) RefuseShortTable(row);
  if (!line.ends_with('\t')) m_spreadsheetForm = true;
  ForEachFilledCellText(line, [&](long long col, std::string_view text) {
    CheckLength(row + 1, line.size(), text.size());
    if (col >= m_size)
      Refuse("рядок " + IntToStr(row + 2) + " має більше клітинок, ніж " + IntToStr(m_size) +
             " стовпців таблиці");
    m_cellBytes += text.size() == 1 ? kOneLetterCellBytes
                                    : kStoredCellBytes + (text.size() > kShortText ? text.size() + 1 : 0);
    if (m_cellBytes > m_memoryBudget)
      Refuse("його заповнені клітинки зайняли б понад " +
             IntToStr(static_cast<long long>(m_memoryBudget >> 20)) +
             " МБ пам'яті, більше, ніж можна взяти на цьому комп'ютері");
    if (IsQuoted(text)) m_quotedCells.emplace_back(static_cast<int>(col), row);
    m_cells.SetCells(static_cast<int>(col), row, std::string(text));
  });
}

void TestFileReader::RefuseShortTable(int rows) const {
  Refuse("у таблиці " + IntToStr(rows) + " рядків, а не " + IntToStr(m_size) + ", як у першому рядку");
}

void TestFileReader::TakeLineAfterTable(std::string_view line) {
  if (!WithoutTrailingTabs(line).empty()) Refuse("після таблиці немає двох порожніх рядків");
}

OpenedTest TestFileReader::Finish() {
  if (m_lineOpen) {
    // A row line cut short reads as a row with fewer cells: the table's marks and tallies would be
    // lost without a word.
    if (m_lineIndex >= 1 && m_lineIndex <= m_size)
      Refuse("файл обірвано посеред рядка " + std::to_string(m_lineIndex + 1) + ", у таблиці");
    TakeLine(m_line);
    m_line.clear();
    m_lineOpen = false;
  }
  if (m_lineIndex == 0)
    Refuse("у першому рядку немає розміру таблиці (кількість рядків, TAB, кількість стовпців)");
  if (m_lineIndex - 1 < m_size) RefuseShortTable(static_cast<int>(m_lineIndex - 1));

  OpenedTest test;
  test.sociomatrix = std::move(m_cells);
  test.reportText = std::move(m_report);
  DecodeAndUnquote(test);

  const int n = m_size - 4;
  test.groupSizeText = IntToStr(n);
  test.roster = RosterOf(test.sociomatrix, n, test.reportText);
  // A build gives the sizes and the vertical header row; the tally labels of the header column
  // stay as the file has them. The table has the file's size first, so the build finds no earlier
  // table of another size whose tallies it would empty.
  test.sociomatrix.SetRowCount(m_size);
  test.sociomatrix.SetColCount(m_size);
  std::string labels[3];
  for (int i = 0; i < 3; ++i) labels[i] = test.sociomatrix.Cells(0, n + 1 + i);
  BuildSociomatrix(test.sociomatrix, test.roster, test.groupSizeText);
  for (int i = 0; i < 3; ++i) test.sociomatrix.SetCells(0, n + 1 + i, std::move(labels[i]));
  return test;
}

// How one text with letters beyond ASCII is read: well-formed UTF-8 is converted, anything else
// is Windows-1251 already. Counts each way.
class TextDecoder {
 public:
  // Nothing when the text stays as it is.
  std::optional<std::string> Decode(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      return std::nullopt;
    Utf8Detector detector;
    detector.Feed(text);
    if (!detector.IsUtf8()) {
      ++m_cp1251;
      return std::nullopt;
    }
    ++m_utf8;
    return Utf8ToCp1251(text);
  }
  long long Utf8() const { return m_utf8; }
  long long Cp1251() const { return m_cp1251; }

 private:
  long long m_utf8 = 0;
  long long m_cp1251 = 0;
};

// A spreadsheet's quotes come off the cells of a file in its form; the program's own files hold
// every text as it is. Then each cell and report line is decoded on its own: a file may mix a
// UTF-8 editor's texts with the program's Windows-1251 ones.
void TestFileReader::DecodeAndUnquote(OpenedTest& test) {
  CellTable& cells = test.sociomatrix;
  if (m_spreadsheetForm) {
    for (const auto& [col, row] : m_quotedCells) cells.SetCells(col, row, Unquote(cells.Cells(col, row)));
  }
  TextDecoder decoder;
  for (int row = 0; row < m_size; ++row) {
    std::vector<std::pair<int, std::string>> decoded;
    cells.ForEachInRow(row, [&](int col, const std::string& text) {
      if (std::optional<std::string> converted = decoder.Decode(text))
        decoded.emplace_back(col, std::move(*converted));
    });
    for (auto& [col, text] : decoded) cells.SetCells(col, row, std::move(text));
  }
  std::string report;
  report.reserve(test.reportText.size());
  ForEachCrLfLine(test.reportText, [&](size_t, std::string_view line) {
    const std::optional<std::string> converted = decoder.Decode(line);
    report += converted ? std::string_view(*converted) : line;
    report += "\r\n";
  });
  test.reportText = std::move(report);
  test.utf8Texts = decoder.Utf8();
  test.cp1251Texts = decoder.Cp1251();
  if (test.utf8Texts > 0 && test.cp1251Texts > 0) {
    test.encodingWarning = "Файл змішує два кодування: " + std::to_string(test.utf8Texts) +
                           " текстів прочитано як UTF-8, " + std::to_string(test.cp1251Texts) +
                           " — як Windows-1251. Перевірте імена та звання.";
  }
}

OpenedTest ReadTestBytes(std::string_view bytes, const std::string& fileName) {
  TestFileReader reader(fileName);
  reader.Feed(bytes);
  return reader.Finish();
}

OpenedTest LoadTestFile(const std::string& path, const ProgressCallback& progress) {
  TestFileReader reader(path);
  size_t done = 0;
  ReadFileInChunks(path, kMaxTestFileBytes, [&](std::string_view chunk, size_t fileSize) {
    reader.Feed(chunk);
    done += chunk.size();
    if (progress) progress(static_cast<long long>(done), static_cast<long long>(std::max(fileSize, done)));
  });
  return reader.Finish();
}
