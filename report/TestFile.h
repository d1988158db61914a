#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/CellTable.h"
#include "platform/core/Text.h"
#include "progress/Progress.h"

// Opening a saved test: the file the text export writes (the table section of the sociomatrix, two
// empty lines, the report text) read back into everything the test consists of.
//
// Files a spreadsheet saved as tab-separated text open too, when their table is intact: row lines
// without their last TABs, the separator lines holding TABs only, cells a spreadsheet quoted
// ("Сума ""+"":"), LF or CR line breaks, UTF-8 with or without a byte-order mark (see
// FileTextToAnsi).

// The largest table a test file can hold: the sociomatrix of the largest group.
inline constexpr int kMaxTestTableSize = 46341 + 4;
// What opening reads at most: a test of the largest group, every person with a long name, is
// about 2.2 GB. Cells that hold a text cost memory; a test holds one per mark, name and count.
inline constexpr std::size_t kMaxTestFileBytes = std::size_t{4} << 30;
// What the filled cells of a test file may take in memory at most: half of this computer's memory.
// Every table the program saves was held by it, so it fits; a file of millions of one-letter
// cells made to exhaust the memory is refused before it does.
std::size_t TestTableMemoryBudget();

// Everything a test consists of, as opening it restores it.
struct OpenedTest {
  // The table section's cells, sized n + 4 both ways with one fixed row and column as a build
  // sizes it, the header row in the vertical form of a build.
  CellTable sociomatrix;
  // n + 1 rows: the headers, then the names of the header column and the ranks the report's
  // person lines give for them (empty where no line names the person).
  CellTable roster;
  std::string groupSizeText;  // n = rows - 4
  std::string reportText;     // the report section as it stands, each line followed by CR LF
  // How the texts with letters beyond ASCII were read: a cell or report line that is well-formed
  // UTF-8 as UTF-8, any other as Windows-1251.
  long long utf8Texts = 0;
  long long cp1251Texts = 0;
  // For the user when the file mixes the two encodings, saying how many texts were read each way;
  // "" otherwise.
  std::string encodingWarning;
};

// The longest line of a test's report (a cell of its table: kMaxCellTextBytes): no report line comes
// near it, and longer lines would only slow every view of them.
inline constexpr std::size_t kMaxTestReportLineBytes = std::size_t{4} << 20;

// Reads a test file fed in pieces of any size. Every check runs before anything outside the reader
// changes, so a refused file leaves the program's state as it was.
class TestFileReader {
 public:
  // The name is the one the messages quote; the budget bounds what the table's cells take.
  explicit TestFileReader(std::string fileName, std::size_t memoryBudget = TestTableMemoryBudget());

  // Throws PlatformError "Файл "<full path>" не є тестом: <reason>." as soon as the bytes show
  // that the file is no test: no size line, rows other than columns, fewer than 5 or more than
  // kMaxTestTableSize rows, an empty line inside the table, a row line with a filled cell beyond
  // the columns, filled cells that would take more than the memory budget, text in the two lines
  // after the table, more than
  // kMaxTestFileBytes bytes, a cell over kMaxCellTextBytes, a report line over
  // kMaxTestReportLineBytes (the messages name the line).
  void Feed(std::string_view bytes);
  // Throws the same for a file that ends before its size line or inside its table section: short of
  // the rows its size line gives, or in a row line without its line break (a cut file; a
  // spreadsheet ends every line).
  OpenedTest Finish();

 private:
  void AppendToOpenLine(std::string_view piece);
  void CheckLength(long long lineIndex, std::size_t lineBytes, std::size_t longestCellBytes) const;
  void TakeLine(std::string_view line);
  void TakeSizeLine(std::string_view line);
  void TakeRowLine(int row, std::string_view line);
  void TakeLineAfterTable(std::string_view line);
  void DecodeAndUnquote(OpenedTest& test);
  [[noreturn]] void Refuse(const std::string& reason) const;
  [[noreturn]] void RefuseShortTable(int rows) const;

  std::string m_fileName;
  std::size_t m_bytesFed = 0;
  bool m_ended = false;     // a NUL ended the text
  bool m_afterCr = false;   // the last line ended with a CR, so an LF at once follows it
  bool m_lineOpen = false;  // m_line holds the start of a line
  std::string m_line;
  std::size_t m_openCellBytes = 0;  // bytes of m_line after its last TAB
  long long m_lineIndex = 0;        // lines taken

  int m_size = 0;  // rows and columns of the table
  CellTable m_cells;
  std::size_t m_memoryBudget;
  std::size_t m_cellBytes = 0;                     // what the cells read so far take, estimated
  bool m_spreadsheetForm = false;                  // some row line lacks its last TAB
  std::vector<std::pair<int, int>> m_quotedCells;  // cells in double quotes, (column, row)
  std::string m_report;
};

// Reads a test from its bytes; throws as TestFileReader does.
OpenedTest ReadTestBytes(std::string_view bytes, const std::string& fileName);

// Reads a test file, reporting the bytes read of the file's size. Throws PlatformError "Cannot
// open file ..." for a file that cannot be read, the messages of TestFileReader, and what the
// progress callback throws (OperationCancelled).
OpenedTest LoadTestFile(const std::string& path, const ProgressCallback& progress = {});
