/*
 * Tests the writing of a test as text, byte for byte: a size line, the table rows with a TAB after
 * each cell, two empty lines and the report. Most cases write into a temporary folder and read the
 * file back. The header row cases work on the table in memory, because RewriteHeaderRow has to run
 * before an export for row 0 to be right. The last cases make the write fail and check both the
 * message and that an earlier file with the same name is still whole.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "report/Report.h"
#include "report/TextExport.h"
#include "sociomatrix/Sociomatrix.h"

namespace fs = std::filesystem;

namespace {

class TextExportTest : public TempFolderTest {};

// A one-cell table "x": its section is the size line and one row line.
CellTable OneCellTable() {
  CellTable table;
  table.SetRowCount(1);
  table.SetColCount(1);
  table.SetCells(0, 0, "x");
  return table;
}
// The TAB closes a cell instead of parting two, so even a row of one cell ends in a TAB.
const std::string kOneCellSection = "1\t1\r\nx\t\r\n";

TEST_F(TextExportTest, ExampleTestFileByteForByte) {
  WorkedExample test = WorkedExample().Tally();
  const std::string report = BuildReportText("3", test.roster, test.matrix, ',');
  // The report is built first and the header row refilled next; the export then takes the table as
  // it stands.
  RewriteHeaderRow(test.matrix, "3");
  const fs::path file = m_dir / "test.txt";
  WriteTextExport(file.string(), test.matrix, report);

  const std::string expected = WorkedExampleTableSection() + "\r\n\r\n" + WorkedExampleReport(',');
  const std::string bytes = ReadBytes(file);
  EXPECT_EQ(bytes, expected);
  size_t lines = 0;
  // The search steps 2 bytes so that it goes past the pair just counted. The 21 lines are 1 size
  // line, 7 table rows, 2 empty lines and 11 report lines.
  for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 21u);
}

TEST_F(TextExportTest, SecondExportAfterAnotherRewriteWritesTheSameFile) {
  WorkedExample test = WorkedExample().Tally();
  const fs::path first = m_dir / "first.txt";
  const fs::path second = m_dir / "second.txt";
  RewriteHeaderRow(test.matrix, "3");
  WriteTextExport(first.string(), test.matrix, "");
  // A second rewrite must find the header row already right. If it appended or shifted something,
  // saving twice would give two different files.
  RewriteHeaderRow(test.matrix, "3");
  WriteTextExport(second.string(), test.matrix, "");
  EXPECT_EQ(ReadBytes(first), ReadBytes(second));
}

TEST(HeaderRewrite, RefillsFromTheHeaderColumnForTheCountField) {
  const std::string p = Ansi("Перший"), d = Ansi("Другий"), t = Ansi("Третій");
  const std::string plus = Ansi("Сума \"+\":"), minus = Ansi("Сума \"-\":"), total = Ansi("Загальна сума:");
  // `size` is the text of the count field and `row0` the filled cells expected in row 0. The
  // columns filled are 1 to size + 3: "3" gives 1 to 6, "2" stops at 5, "-2" leaves just column 1
  // and "-3" none. With "5" columns 7 and 8 lie beyond the table.
  const struct {
    const char* size;
    std::vector<std::pair<int, std::string>> row0;
    const char* error;
  } cases[] = {
      {"3", {{1, p}, {2, d}, {3, t}, {4, plus}, {5, minus}, {6, total}}, nullptr},
      {"2", {{1, p}, {2, d}, {3, t}, {4, plus}, {5, minus}}, nullptr},
      // (0, 8) lies below the table; its text lands in (8, 0), outside it.
      {"5", {{1, p}, {2, d}, {3, t}, {4, plus}, {5, minus}, {6, total}, {8, "below"}}, nullptr},
      {"-2", {{1, p}}, nullptr},
      {"-3", {}, nullptr},
      {"abc", {}, "'abc' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    WorkedExample test = WorkedExample().Tally();
    // Cells takes the column first, and a table keeps texts outside its 7 by 7 size. This one is
    // in row 8, below the table, where a size of "5" reaches it.
    test.matrix.SetCells(0, 8, "below");
    // A leftover in row 0, far to the right. No expected row lists it, so the rewrite must clear
    // row 0 beyond the table's columns too.
    test.matrix.SetCells(20, 0, "beyond the columns");
    if (c.error) {
      try {
        RewriteHeaderRow(test.matrix, c.size);
        ADD_FAILURE() << "no error";
      } catch (const PlatformError& error) {
        EXPECT_EQ(std::string(error.what()), c.error);
      }
    } else {
      RewriteHeaderRow(test.matrix, c.size);
    }
    // Checked after an error as well: "abc" must leave row 0 empty, so the old row is cleared even
    // when the size cannot be read.
    EXPECT_EQ(RowCells(test.matrix, 0), c.row0);
    EXPECT_EQ(test.matrix.Cells(0, 1), p) << "the header column stays";
  }
}

// Saving twice rewrites a header row that is already right: that changes no cell, so the undo
// history gets no step of it; a row that is partly right changes only where it differs.
TEST(HeaderRewrite, WritesOnlyTheCellsThatDiffer) {
  WorkedExample test = WorkedExample().Tally();
  RewriteHeaderRow(test.matrix, "3");
  CellTableChanges changes;
  // From here on the table reports its changes to `changes`, until the recorder is taken off
  // again.
  test.matrix.SetRecorder(&changes);
  RewriteHeaderRow(test.matrix, "3");
  EXPECT_TRUE(changes.empty());
  test.matrix.SetCells(2, 0, "stale");
  test.matrix.SetCells(30, 0, "beyond");
  // The two SetCells calls above were recorded too. They are dropped here so that what remains is
  // the rewrite's own work.
  changes = {};
  RewriteHeaderRow(test.matrix, "3");
  // `changes` is destroyed before `test`, so the table must not keep a pointer to it.
  test.matrix.SetRecorder(nullptr);
  // One change puts "Другий" back in column 2 and one empties column 30. The other header cells
  // were right and give no record.
  ASSERT_EQ(changes.texts.size(), 2u) << "only the two cells put right";
  EXPECT_EQ(test.matrix.Cells(2, 0), Ansi("Другий"));
  EXPECT_EQ(test.matrix.Cells(30, 0), "");
}

TEST_F(TextExportTest, RowZeroTextsOutsideTheTableAreNotWritten) {
  WorkedExample test = WorkedExample().Tally();
  test.matrix.SetCells(0, 8, "below");
  // A size of "5" fills columns up to 8, so the text from row 8 is copied to column 8 of row 0.
  // Both places are outside the table, and the export goes by the table's size.
  RewriteHeaderRow(test.matrix, "5");
  const fs::path file = m_dir / "test.txt";
  WriteTextExport(file.string(), test.matrix, "");
  const std::string bytes = ReadBytes(file);
  EXPECT_EQ(bytes.find("below"), std::string::npos);
  // The size line "7 7" with its TAB and break takes 5 bytes, so a search from 6 passes that break
  // and stops at the end of row 0.
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n", 6)),
            Ansi("7\t7\r\n\tПерший\tДругий\tТретій\tСума \"+\":\tСума \"-\":\tЗагальна сума:\t"));
}

// The memo's text goes through the same line splitting as the table: every break becomes CR LF,
// a NUL ends the content, a last line gets its break.
TEST_F(TextExportTest, MemoTextLineBreaks) {
  // `afterTable` starts with the two empty lines that are written even for an empty memo. In "CR
  // CR LF" the first CR ends "a" and the CR LF ends an empty line. The NUL case gives its length,
  // since a plain literal would stop at the NUL.
  const struct {
    const char* name;
    std::string memo;
    std::string afterTable;
  } cases[] = {
      {"empty memo", "", "\r\n\r\n"},
      {"report text", "a\r\nb\r\n", "\r\n\r\na\r\nb\r\n"},
      {"no final break", "a\r\nb", "\r\n\r\na\r\nb\r\n"},
      {"lone CR and LF", "a\rb\nc", "\r\n\r\na\r\nb\r\nc\r\n"},
      {"CR CR LF", "a\r\r\nb", "\r\n\r\na\r\n\r\nb\r\n"},
      {"final lone CR", "a\r", "\r\n\r\na\r\n"},
      {"leading LF", "\nz", "\r\n\r\n\r\nz\r\n"},
      {"NUL ends the content", std::string("a\0b\r\n", 5), "\r\n\r\na\r\n"},
  };
  const CellTable table = OneCellTable();
  const fs::path file = m_dir / "memo.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTextExport(file.string(), table, c.memo);
    EXPECT_EQ(ReadBytes(file), kOneCellSection + c.afterTable);
  }
}

TEST_F(TextExportTest, LineBreaksAndNulInCells) {
  CellTable table;
  table.SetRowCount(2);
  table.SetColCount(2);
  table.SetCells(1, 0, "a\nb\rc");
  table.SetCells(0, 1, std::string("d\0e", 3));
  // This cell comes after the NUL in writing order, rows from the top and cells from the left.
  table.SetCells(1, 1, "never written");
  const fs::path file = m_dir / "cells.txt";
  WriteTextExport(file.string(), table, "memo");
  // A NUL ends the whole content and not just its cell: the rest of that cell, its TAB, the last
  // cell, the empty lines and the memo are gone, and "d" gets the closing break. Breaks inside a
  // cell become CR LF and split the row over several lines.
  EXPECT_EQ(ReadBytes(file), "2\t2\r\n\ta\r\nb\r\nc\t\r\nd\r\n");
}

TEST_F(TextExportTest, OnlyCellsInsideTheTableAreWritten) {
  CellTable table;
  table.SetRowCount(3);
  table.SetColCount(3);
  table.SetCells(2, 0, "c");
  table.SetCells(3, 0, "beyond the columns");
  table.SetCells(1, 2, "e");
  table.SetCells(0, 3, "below the rows");
  const fs::path file = m_dir / "sizes.txt";
  WriteTextExport(file.string(), table, "");
  // Empty cells still write their TAB, so row 1 is three TABs. "e" was set at column 1, row 2 and
  // comes after one TAB in the last row.
  EXPECT_EQ(ReadBytes(file), "3\t3\r\n\t\tc\t\r\n\t\t\t\r\n\te\t\t\r\n\r\n\r\n");
}

TEST_F(TextExportTest, ReplacesAnEarlierFile) {
  const fs::path file = m_dir / "test.txt";
  // The earlier file is much longer than the new one, so a write that did not drop the old content
  // would leave a tail of it.
  WriteBytes(file, std::string(100000, 'o'));
  WriteTextExport(file.string(), OneCellTable(), "m");
  EXPECT_EQ(ReadBytes(file), kOneCellSection + "\r\n\r\nm\r\n");
  // No helper file may stay beside the result.
  EXPECT_EQ(FileNames(), std::vector<std::string>{"test.txt"});
}

TEST_F(TextExportTest, MissingFolderCannotBeCreated) {
  const fs::path file = m_dir / "missing" / "test.txt";
  try {
    WriteTextExport(file.string(), OneCellTable(), "");
    FAIL() << "no error";
  } catch (const PlatformError& error) {
    // Only the beginning of the message is compared; the text after it is left open.
    EXPECT_EQ(std::string(error.what()).rfind("Cannot create file \"" + file.string() + "\". ", 0), 0u)
        << error.what();
  }
  // The missing folder must not be made on the way.
  EXPECT_TRUE(FileNames().empty());
}

// A table whose section is about 200 KB: more than the room the full-disk cases leave.
CellTable BigTable() {
  CellTable table;
  // The cells stay empty, so a row is 500 TABs and a break, 502 bytes; 400 rows give 200,800
  // bytes.
  table.SetRowCount(400);
  table.SetColCount(500);
  return table;
}

void ExpectStreamWriteErrorKeepsEarlierFile(const fs::path& file) {
  try {
    WriteTextExport(file.string(), BigTable(), "");
    ADD_FAILURE() << "no error";
  } catch (const PlatformError& error) {
    EXPECT_EQ(std::string(error.what()), "Stream write error");
  }
  // The old content must survive a write that broke off part way.
  EXPECT_EQ(ReadBytes(file), "earlier export");
  // One entry in the folder means that the unfinished output was removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(TextExportTest, FileSizeLimitGivesStreamWriteErrorAndKeepsEarlierFile) {
  const fs::path file = m_dir / "test.txt";
  WriteBytes(file, "earlier export");

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process when a file passes the limit. Ignored, the write call
  // fails with an error that the export can report.
  auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, because a process may raise that again up to the hard limit
  // without privileges.
  small.rlim_cur = rlim_t{64} * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The checks in this helper do not stop the test, so a failed one still reaches the lines that
  // restore the limit and the signal. Left in place, they would affect later tests in the same
  // process.
  ExpectStreamWriteErrorKeepsEarlierFile(file);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);
}

TEST_F(TextExportTest, FullDiskGivesStreamWriteErrorAndKeepsEarlierFile) {
  const fs::path mountPoint = m_dir / "disk";
  fs::create_directory(mountPoint);
  // A 64 KB file system held in memory is a truly full disk once the table of about 200 KB is
  // written to it. Where mounting is not allowed the test is skipped, not failed.
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "mounting a small file system needs privileges this run lacks";
  }
  const fs::path file = mountPoint / "test.txt";
  WriteBytes(file, "earlier export");
  // The earlier file lies on the small disk itself, so replacing it has to cope with that disk
  // being full.
  ExpectStreamWriteErrorKeepsEarlierFile(file);
  ::umount2(mountPoint.c_str(), MNT_DETACH);
}

}  // namespace
