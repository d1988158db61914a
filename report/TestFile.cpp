#include "report/TestFile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "platform/core/Convert.h"
#include "platform/core/LineList.h"
#include "platform/core/PlatformError.h"
#include "platform/core/TableFile.h"
#include "platform/core/TextFile.h"
#include "roster/Roster.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

constexpr std::string_view kPersonLineMarker = " -  індекс статусу: ";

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

// The rank of every person whose name a report line gives: a person line begins with the rank, a
// space and the name. Person k's own line (line 3 + k) is looked at first; failing that, any person
// line that names the person.
std::vector<std::string> RanksFromReport(const CellTable& sociomatrix, int n, const std::string& report) {
  const std::string marker = Ansi(kPersonLineMarker);
  const LineList lines = SplitLines(report);
  // Every way a person line splits into rank, space and name, the first line for each name.
  std::unordered_map<std::string_view, std::string_view> rankOfName;
  std::vector<std::string_view> heads(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t end = lines[i].find(marker);
    if (end == std::string::npos) continue;
    heads[i] = std::string_view(lines[i]).substr(0, end);
    for (size_t space = heads[i].find(' '); space != std::string_view::npos;
         space = heads[i].find(' ', space + 1))
      rankOfName.emplace(heads[i].substr(space + 1), heads[i].substr(0, space));
  }
  std::vector<std::string> ranks(static_cast<size_t>(n) + 1);
  for (int k = 1; k <= n; ++k) {
    const std::string& name = sociomatrix.Cells(0, k);
    const size_t own = static_cast<size_t>(k) + 2;
    const std::string_view head = own < heads.size() ? heads[own] : std::string_view();
    if (head.size() > name.size() && head.ends_with(name) && head[head.size() - name.size() - 1] == ' ') {
      ranks[static_cast<size_t>(k)] = head.substr(0, head.size() - name.size() - 1);
    } else if (auto found = rankOfName.find(name); found != rankOfName.end()) {
      ranks[static_cast<size_t>(k)] = found->second;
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

TestFileReader::TestFileReader(std::string fileName) : m_fileName(std::move(fileName)) {}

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
  m_utf8.Feed(bytes);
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
      m_line.append(pos, end);
      m_lineOpen = true;
      break;
    }
    const std::string_view piece(pos, static_cast<size_t>(lineEnd - pos));
    if (m_lineOpen) {
      m_line += piece;
      TakeLine(m_line);
      m_line.clear();
      m_lineOpen = false;
    } else {
      TakeLine(piece);
    }
    m_afterCr = *lineEnd == '\r';
    pos = lineEnd + 1;
  }
}

void TestFileReader::TakeLine(std::string_view line) {
  const long long index = m_lineIndex++;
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
    if (col >= m_size)
      Refuse("рядок " + IntToStr(row + 2) + " має більше клітинок, ніж " + IntToStr(m_size) +
             " стовпців таблиці");
    if (++m_filledCells > kMaxTestFilledCells)
      Refuse("у таблиці понад " + IntToStr(static_cast<int>(kMaxTestFilledCells)) + " заповнених клітинок");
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

// A spreadsheet's quotes come off the cells of a file in its form; the program's own files hold
// every text as it is. Then UTF-8 texts become Windows-1251.
void TestFileReader::DecodeAndUnquote(OpenedTest& test) {
  CellTable& cells = test.sociomatrix;
  if (m_spreadsheetForm) {
    for (const auto& [col, row] : m_quotedCells) cells.SetCells(col, row, Unquote(cells.Cells(col, row)));
  }
  if (!m_utf8.IsUtf8()) return;
  for (int row = 0; row < m_size; ++row) {
    std::vector<std::pair<int, std::string>> decoded;
    cells.ForEachInRow(
        row, [&](int col, const std::string& text) { decoded.emplace_back(col, Utf8ToCp1251(text)); });
    for (auto& [col, text] : decoded) cells.SetCells(col, row, std::move(text));
  }
  test.reportText = Utf8ToCp1251(test.reportText);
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
