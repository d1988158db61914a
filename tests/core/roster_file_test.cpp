/*
 * Checks how a roster table is written to a file, read back and refused when it cannot be a
 * roster. Some tests pass lines straight between RosterLines and ReadRosterLines in memory; the
 * others put exact bytes in a temporary folder and go through LoadRosterFile or SaveRosterFile, so
 * that line breaks, encoding and file errors count too. Tests of a failed load fill a table first,
 * take a snapshot with StateOf, and compare it afterwards, because a load works on the caller's
 * existing table. The expected messages are compared in full, so a change of wording breaks these
 * tests.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "roster/RosterFile.h"

namespace {

namespace fs = std::filesystem;

// Stands before the reason when the content cannot be a roster. A size that is no integer and a
// file that cannot be opened give messages without it.
const std::string kRosterRefusal = "Файл не є базою о\\с: ";

// Ten persons under the header make eleven rows, 0 to 10. The number in each name equals its row,
// so a text left over from before a load shows which row it came from.
CellTable TenPersons() {
  Persons persons;
  for (int k = 1; k <= 10; ++k) persons.emplace_back(Ansi("солдат"), Ansi("Особа ") + std::to_string(k));
  return RosterTable(persons);
}

// Everything a load may change: sizes, fixed rows and columns, the current cell and every stored
// text (rows and columns far beyond the size included).
struct TableState {
  // These are compared as well as the texts because shrinking a table can move the current cell or
  // drop the fixed row while the stored texts stay the same.
  int rows, cols, fixedRows, fixedCols, col, row;
  // Each entry is column, row, text, in that order. The vectors compare in sequence, so both
  // snapshots must be collected the same way, as StateOf does.
  std::vector<std::tuple<int, int, std::string>> cells;
  bool operator==(const TableState&) const = default;
};

// Takes the snapshot that a later one is compared with. It holds copies, so the table may change
// freely in between.
TableState StateOf(const CellTable& table) {
  TableState state{
      table.RowCount(), table.ColCount(), table.FixedRows(), table.FixedCols(), table.Col(), table.Row(), {}};
  // The bound is a fixed 200 and not RowCount(), so that texts hidden below the last row are seen.
  // A test that stores texts at row 200 or further down needs a higher bound here.
  for (int row = 0; row < 200; ++row)
    table.ForEachInRow(row,
                       [&](int col, const std::string& text) { state.cells.emplace_back(col, row, text); });
  return state;
}

// Builds long runs of row lines or pieces for the limit tests; zero times gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

class RosterFileTest : public TempFolderTest {
 protected:
  // Loads the file and returns the message of the error it raised ("" for none).
  static std::string LoadError(const std::string& path, CellTable& table) {
    return ErrorOf([&] { LoadRosterFile(path, table); });
  }
};

TEST(RosterWriter, WritesTheSizeLineAndATabAfterEveryCellInside) {
  // Three persons and the header give 4 rows and 2 columns, so the first line is "4", TAB, "2".
  // The person with two empty texts still takes a line of two TABs; leaving it out would shift the
  // persons below.
  CellTable three = RosterTable({{Ansi("солдат"), Ansi("Іваненко І.І.")}, {"", ""}, {Ansi("сержант"), ""}});
  // Column 2 and row 4 are the first ones outside a table of 2 columns and 4 rows. Neither text
  // may reach the output.
  three.SetCells(2, 1, "beyond the columns");
  three.SetCells(0, 4, "beyond the rows");
  EXPECT_EQ(RosterLines(three), (LineList{"4\t2", Ansi("Військове звання\tПрізвище та ініціали\t"),
                                          Ansi("солдат\tІваненко І.І.\t"), "\t\t", Ansi("сержант\t\t")}));

  // Without persons the header row is still written, which makes the row count 1 and not 0.
  const CellTable nobody = RosterTable({});
  EXPECT_EQ(RosterLines(nobody), (LineList{"1\t2", Ansi("Військове звання\tПрізвище та ініціали\t")}));
}

TEST_F(RosterFileTest, RoundTripRestoresTheSizesAndEveryCellInsideTheTable) {
  // The last person's rank is raw bytes, not text. Windows-1251 assigns no character to 0x98, yet
  // the cell has to come back byte for byte, as do the blanks around "spaced".
  CellTable table =
      RosterTable({{Ansi("молодший сержант"), Ansi("Ґудзь Є.Ї.")}, {"", "  spaced  "}, {"\xFF\x98\x80", ""}});
  // The third column has to exist before the save, or the text put in column 2 would lie outside
  // the size and be left out of the file.
  table.SetColCount(3);
  // A header that differs from the usual one shows that row 0 is saved and loaded like the other
  // rows.
  table.SetCells(0, 0, Ansi("Звання"));
  table.SetCells(2, 2, "third column");
  const auto path = PathOf("group.GrpLst");
  SaveRosterFile(path, table);
  EXPECT_EQ(ReadBytes(path), RosterBytes((table)));
  // The row count comes before the column count. These five bytes also pin the line break of a
  // saved file to CR LF.
  EXPECT_EQ(ReadBytes(path).substr(0, 5), "4\t3\r\n");

  CellTable loaded;
  LoadRosterFile(path, loaded);
  EXPECT_EQ(loaded.RowCount(), 4);
  EXPECT_EQ(loaded.ColCount(), 3);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col)
      EXPECT_EQ(loaded.Cells(col, row), table.Cells(col, row)) << col << "," << row;
}

TEST_F(RosterFileTest, EveryKindOfLineBreakReadsTheSame) {
  // The last row starts with a TAB, so its first cell is empty. A reader that dropped empty pieces
  // would put "n2" in column 0.
  const std::string lines[] = {"3\t2", "H0\tH1\t", "r1\tn1\t", "\tn2\t"};
  // CR LF has to count as one break. Taken as two, it would add an empty line after each real one,
  // and "r1" would land in row 3 instead of row 1. The last case also ends without a break, and
  // its final line must still be read.
  const std::pair<const char*, std::string> cases[] = {
      {"CR LF", lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n" + lines[3] + "\r\n"},
      {"LF only", lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3] + "\n"},
      {"CR only", lines[0] + "\r" + lines[1] + "\r" + lines[2] + "\r" + lines[3] + "\r"},
      {"mixed, no final break", lines[0] + "\r" + lines[1] + "\n" + lines[2] + "\r\n" + lines[3]},
  };
  // The reference comes from the same lines handed over in memory, without any splitting of bytes
  // into lines.
  CellTable expected;
  ReadRosterLines(LineList(std::begin(lines), std::end(lines)), expected);
  // Two tables that both stayed empty would compare as equal, so the reference is checked first.
  ASSERT_EQ(expected.Cells(1, 2), "n2");
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WriteBytes(PathOf("breaks.GrpLst"), bytes);
    CellTable table;
    LoadRosterFile(PathOf("breaks.GrpLst"), table);
    EXPECT_EQ(StateOf(table), StateOf(expected));
  }
}

TEST_F(RosterFileTest, UnicodeAndWindows1251RostersLoadAlike) {
  const CellTable expected =
      RosterTable({{Ansi("солдат"), Ansi("Ґудзь Є.Ї.")}, {Ansi("сержант"), Ansi("Бондар І.П.")}});
  // These bytes are both the first input and the expected result for the other encodings.
  const std::string windows1251 = RosterBytes(expected);
  // The added line is row 3, one past the size of 3 rows, and its second piece is a single
  // character of three UTF-8 bytes. It is stored beyond the size and can be read there.
  const std::string lacking = Cp1251ToUtf8(windows1251) + "\t\xE2\x82\xBF\t\r\n";  // no byte for it
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"Windows-1251", windows1251},
      {"UTF-8", Cp1251ToUtf8(windows1251)},
      {"UTF-8 with byte-order mark", std::string(kUtf8Bom) + Cp1251ToUtf8(windows1251)},
      {"UTF-8 with LF",
       [&] {
         // Removing the CR bytes leaves bare LF breaks, so the encoding has to be recognised
         // whatever the line break is.
         std::string lf = Cp1251ToUtf8(windows1251);
         std::erase(lf, '\r');
         return lf;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(PathOf("roster.GrpLst"), c.bytes);
    CellTable table;
    LoadRosterFile(PathOf("roster.GrpLst"), table);
    // Writing the loaded table again gives Windows-1251 whichever encoding was read, so one
    // comparison covers the sizes and the texts inside them.
    EXPECT_EQ(RosterBytes(table), windows1251);
  }

  WriteBytes(PathOf("lacking.GrpLst"), lacking);
  CellTable table;
  LoadRosterFile(PathOf("lacking.GrpLst"), table);
  EXPECT_EQ(table.Cells(1, 3), "?") << "a character Windows-1251 lacks";
}

TEST_F(RosterFileTest, TextAfterANulByteIsNotRead) {
  // The array keeps the NUL in the middle of the third line. The length is passed as sizeof less
  // one, which drops just the terminator; a string built from the pointer alone would end at "ab".
  const char bytes[] = "3\t2\r\nH0\tH1\t\r\nab\0cd\tef\t\r\nlost\tlost\t\r\n";
  WriteBytes(PathOf("nul.GrpLst"), std::string(bytes, sizeof bytes - 1));
  // A filled table makes unread cells visible: the line is cut to "ab", so column 1 of row 1 and
  // the whole of row 2 keep their earlier texts. The row count of 3 was read before the NUL and
  // does apply.
  CellTable table = TenPersons();
  LoadRosterFile(PathOf("nul.GrpLst"), table);
  EXPECT_EQ(table.RowCount(), 3);
  EXPECT_EQ(table.Cells(0, 1), "ab");
  EXPECT_EQ(table.Cells(1, 1), Ansi("Особа 1"));
  EXPECT_EQ(table.Cells(0, 2), Ansi("солдат"));
}

TEST(RosterReader, SurplusLinesAndPiecesAreStoredBeyondTheSize) {
  CellTable table = RosterTable({});
  // The size allows columns 0 and 1 and rows 0 and 1. The third piece of a line goes to column 2
  // and the last line to row 2, so nothing in the file is lost.
  ReadRosterLines({"2\t2", "H0\tH1\tH2\t", "a\tb\tc\t", "d\te\t"}, table);
  EXPECT_EQ(table.RowCount(), 2);
  EXPECT_EQ(table.ColCount(), 2);
  EXPECT_EQ(table.Cells(2, 0), "H2");
  EXPECT_EQ(table.Cells(2, 1), "c");
  EXPECT_EQ(table.Cells(1, 2), "e");
  // Growing the table brings the surplus into view. Row 2 had two pieces, so its third cell is
  // written as empty.
  table.SetRowCount(3);
  table.SetColCount(3);
  EXPECT_EQ(RosterLines(table), (LineList{"3\t3", "H0\tH1\tH2\t", "a\tb\tc\t", "d\te\t\t"}));
}

// A load overwrites cell by cell. What the file doesn't mention stays, inside the new size and
// beyond it, and code that wants an empty table has to start with one.
TEST(RosterReader, NothingIsClearedBeforeLoading) {
  CellTable table = TenPersons();
  table.SetCells(5, 3, "far right");
  // The line at index i fills row i - 1. Here row 1 gets no piece, row 2 gets an empty piece and
  // "only name", and row 3 gets a single piece.
  ReadRosterLines({"4\t2", "H0\tH1\t", "", "\tonly name\t", "rank only\t"}, table);
  EXPECT_EQ(table.RowCount(), 4);
  EXPECT_EQ(table.Cells(0, 0), "H0");
  EXPECT_EQ(table.Cells(0, 1), Ansi("солдат")) << "an empty row line changes nothing";
  EXPECT_EQ(table.Cells(1, 1), Ansi("Особа 1"));
  EXPECT_EQ(table.Cells(0, 2), "") << "an empty piece empties its cell";
  EXPECT_EQ(table.Cells(1, 2), "only name");
  EXPECT_EQ(table.Cells(0, 3), "rank only");
  EXPECT_EQ(table.Cells(1, 3), Ansi("Особа 3")) << "cells right of the last piece keep their texts";
  EXPECT_EQ(table.Cells(5, 3), "far right");
  // The load cut eleven rows to four. Rows 4 to 10 were hidden by that, not erased.
  table.SetRowCount(11);
  EXPECT_EQ(table.Cells(1, 10), Ansi("Особа 10")) << "rows beyond the new size show again";
}

TEST_F(RosterFileTest, ACancelledLoadIsNeitherHeardNorRecordedAndAFinishedOneIsHeardOnce) {
  const std::string path = PathOf("group.GrpLst");
  WriteBytes(path, "4\t2\r\nH0\tH1\t\r\na\tb\t\r\nc\td\t\r\ne\tf\t\r\n");
  CellTable table = TenPersons();
  CellTableChanges recorded;
  table.SetRecorder(&recorded);
  int heard = 0;
  // Two listeners are registered in different ways and share the counter, so one finished load
  // must bring it to 2.
  table.SetChangeListener([&] { ++heard; });
  table.AddChangeListener([&] { ++heard; });
  const TableState before = StateOf(table);
  int calls = 0;
  // The sixth progress call throws. The load therefore has to report progress at least six times
  // for this small file and must not have touched the table by then.
  EXPECT_THROW(LoadRosterFile(path, table,
                              [&](long long, long long) {
                                if (++calls > 5) throw OperationCancelled();
                              }),
               OperationCancelled);
  EXPECT_EQ(StateOf(table), before);
  EXPECT_TRUE(recorded.empty()) << "an undo step of a load that changed nothing";
  EXPECT_EQ(heard, 0);

  // The same file then loads in full, which shows that the silence before came from the cancelling
  // and not from a recorder or listener that was not connected.
  LoadRosterFile(path, table);
  EXPECT_EQ(table.Cells(0, 1), "a");
  EXPECT_FALSE(recorded.empty());
  EXPECT_EQ(heard, 2) << "each listener once";
}

// A TAB ends a piece and does not merely separate two. So "a", TAB, TAB gives "a" and an empty
// cell, not three cells, and a lone TAB gives one empty cell.
TEST(RosterReader, PiecesAreCutAtEveryTabAndALastPieceWithoutTabIsACell) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"alone", {"alone"}}, {"a\tb", {"a", "b"}}, {"a\t\tb", {"a", "", "b"}},
      {"a\t\t", {"a", ""}}, {"\t", {""}},
  };
  for (const auto& [line, cells] : cases) {
    SCOPED_TRACE(line);
    // Row 1 starts with "x" in columns 0 to 2, so an empty piece is seen to clear its cell. The
    // longest case has three pieces, which leaves column 3 as it was.
    CellTable table = RosterTable({{"x", "x"}});
    table.SetCells(2, 1, "x");
    table.SetCells(3, 1, "kept");
    ReadRosterLines({"2\t2", "H0\tH1\t", line}, table);
    for (size_t col = 0; col < cells.size(); ++col)
      EXPECT_EQ(table.Cells(static_cast<int>(col), 1), cells[col]);
    EXPECT_EQ(table.Cells(3, 1), "kept");
  }
}

// Nothing marks a TAB that belongs to a text. The row is written as "rank", "first" and "second",
// each followed by a TAB, and reads back as three pieces, the last of them beyond the two columns.
TEST(RosterReader, ATabInsideACellReadsBackAsTwoCells) {
  CellTable table = RosterTable({{"rank", "first\tsecond"}});
  CellTable loaded;
  ReadRosterLines(RosterLines(table), loaded);
  EXPECT_EQ(loaded.Cells(1, 1), "first");
  EXPECT_EQ(loaded.Cells(2, 1), "second");
}

TEST(RosterReader, CountsMayHaveLeadingBlanksAndAreIntegerTexts) {
  CellTable table = RosterTable({});
  // A size line alone is enough; the row lines may be missing.
  ReadRosterLines({"   4\t  3"}, table);
  EXPECT_EQ(table.RowCount(), 4);
  EXPECT_EQ(table.ColCount(), 3);
  // A dollar sign and 0x both introduce hexadecimal, so $A is 10 rows.
  ReadRosterLines({"$A\t0x2"}, table);
  EXPECT_EQ(table.RowCount(), 10);
  EXPECT_EQ(table.ColCount(), 2);
  // A megabyte of leading blanks is skipped like a single one.
  ReadRosterLines({std::string(1 << 20, ' ') + "5\t2"}, table);
  EXPECT_EQ(table.RowCount(), 5);
}

// A table keeps at least one row and one column, so these counts all end as 1. With one row left
// the header can no longer be fixed, and growing the table later does not fix it again.
TEST(RosterReader, ARowCountOfOneOrLessLosesTheFixedRowForGood) {
  for (const char* rows : {"1", "0", "-5", "-2147483648"}) {
    SCOPED_TRACE(rows);
    CellTable table = TenPersons();
    // Starting from column 1, row 5 shows that the current cell is moved to the one cell left.
    table.SetCurrent(1, 5);
    // The row lines are still stored although the table has a single row: "r1" is at row 1,
    // outside the size.
    ReadRosterLines({std::string(rows) + "\t0", "H0\tH1\t", "r1\tn1\t"}, table);
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.ColCount(), 1);
    EXPECT_EQ(table.FixedRows(), 0);
    EXPECT_EQ(table.Col(), 0);
    EXPECT_EQ(table.Row(), 0);
    EXPECT_EQ(table.Cells(0, 1), "r1");
    table.SetRowCount(4);
    EXPECT_EQ(table.FixedRows(), 0);
  }
}

struct FailureCase {
  const char* name;
  std::string bytes;
  std::string message;
  bool rowCountSet;  // the row count of 4 is set, nothing else changed; otherwise nothing changed
};

// The row count is read and applied before the column count is looked at. A bad row count
// therefore changes nothing, while a bad column count leaves the table with 4 rows.
TEST_F(RosterFileTest, EveryFailureGivesItsMessageAndLeavesItsState) {
  // The rows after the size line are well formed, so the size line is the cause of the error where
  // they are used.
  const std::string rows = "H0\tH1\t\r\nr1\tn1\t\r\n";
  // The row count is the text before the first TAB and the column count is the whole rest of the
  // line, so a second TAB spoils the number. 4294967300 is 2^32 + 4 and would pass as 4 if it were
  // cut to 32 bits. The literal with the NUL is split because \04 would be one octal escape; its
  // length of 6 counts NUL, 4, TAB, 2, CR and LF.
  const FailureCase cases[] = {
      {"empty file", "", "List index out of bounds (0)", false},
      {"NUL as first byte",
       std::string("\0"
                   "4\t2\r\n",
                   6) +
           rows,
       "List index out of bounds (0)", false},
      {"no TAB in the size line", "4 2\r\n" + rows, "'' is not a valid integer value", false},
      {"row count no number", Ansi("чотири\t2\r\n") + rows, "'чотири' is not a valid integer value", false},
      {"blank after the row count", "4 \t2\r\n" + rows, "'4 ' is not a valid integer value", false},
      {"row count beyond 32 bits", "4294967300\t2\r\n" + rows, "'4294967300' is not a valid integer value",
       false},
      {"column count no number", "4\ttwo\r\n" + rows, "'two' is not a valid integer value", true},
      {"TAB after the column count", "4\t2\t\r\n" + rows, "'2\t' is not a valid integer value", true},
      {"empty column count", "4\t\r\n" + rows, "'' is not a valid integer value", true},
      // A message box would take minutes to lay out a megabyte of text.
      {"a megabyte before the first TAB", std::string(1 << 20, 'x') + "\t2\r\n" + rows,
       "'" + std::string(100, 'x') + "...' is not a valid integer value", false},
      {"a megabyte of column count", "4\t" + std::string(1 << 20, '7') + "z\r\n" + rows,
       "'" + std::string(100, '7') + "...' is not a valid integer value", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(PathOf("bad.GrpLst"), c.bytes);
    CellTable table = TenPersons();
    TableState expected = StateOf(table);
    // Going from 11 rows to 4 must leave the hidden texts, the fixed row and the current cell
    // alone.
    if (c.rowCountSet) expected.rows = 4;
    EXPECT_EQ(LoadError(PathOf("bad.GrpLst"), table), c.message);
    EXPECT_EQ(StateOf(table), expected);
  }
}

// Limits are checked before the table is touched. With 65 columns even the valid row count of 4 is
// not applied, unlike a column count that is no number.
TEST_F(RosterFileTest, WhatNoRosterCanBeIsRefusedAndChangesNothing) {
  const std::string header = "H0\tH1\t\r\n";
  const std::string tooManyRows = "кількість рядків (%) перевищує найбільшу можливу (46342).";
  const std::string tooManyCols = "кількість стовпців (%) перевищує найбільшу можливу (64).";
  const std::string tooManyLines = "рядків таблиці більше, ніж 46342.";
  // Puts the value in place of the first percent sign. The text must contain one: without it find
  // returns npos and replace throws.
  auto with = [](std::string text, const std::string& value) {
    return text.replace(text.find('%'), 1, value);
  };
  const std::tuple<const char*, std::string, std::string> cases[] = {
      {"2147483647 rows", "2147483647\t2\r\n" + header, with(tooManyRows, "2147483647")},
      {"one row more than the largest roster", "46343\t2\r\n" + header, with(tooManyRows, "46343")},
      {"65 columns", "4\t65\r\n" + header, with(tooManyCols, "65")},
      {"2147483647 columns in hexadecimal", "4\t$7FFFFFFF\r\n" + header, with(tooManyCols, "2147483647")},
      {"one row line too many, LF", "2\t2\n" + Repeat("a\t\n", kMaxRosterRows + 1), tooManyLines},
      {"one row line too many, CR LF", "2\t2\r\n" + Repeat("a\t\r\n", kMaxRosterRows + 1), tooManyLines},
      {"a megabyte of bare line breaks", "2\t2\r\n" + std::string(1 << 20, '\n'), tooManyLines},
      {"a row line of 65 pieces", "2\t2\r\n" + header + Repeat("a\t", 64) + "b\r\n",
       "рядок 3 має понад 64 клітинки."},
      {"a megabyte of TABs", "2\t2\r\n" + std::string(1 << 20, '\t'), "рядок 2 має понад 64 клітинки."},
  };
  for (const auto& [name, bytes, reason] : cases) {
    SCOPED_TRACE(name);
    WriteBytes(PathOf("wild.GrpLst"), bytes);
    CellTable table = TenPersons();
    const TableState before = StateOf(table);
    EXPECT_EQ(LoadError(PathOf("wild.GrpLst"), table), kRosterRefusal + reason);
    EXPECT_EQ(StateOf(table), before);
  }
}

// Whatever can be saved has to load again, so the reader's limits must admit the largest table. An
// empty row of 64 columns takes 64 TABs and CR LF, 66 bytes, which makes about 3 MB for 46342
// rows, far below the 64 MB limit.
TEST_F(RosterFileTest, TheLargestRosterTheProgramCanHoldSavesAndLoadsAgain) {
  CellTable table = RosterTable({});
  table.SetRowCount(kMaxRosterRows);
  table.SetColCount(kMaxRosterCols);
  // Filling one row in 97 keeps the test quick while the texts wander over the columns: row 98
  // uses column 34.
  for (int row = 1; row < kMaxRosterRows; row += 97)
    table.SetCells(row % kMaxRosterCols, row, Ansi("Петренко П.П."));
  // The corner cell is the last one written, so it shows that the file was read to its end.
  table.SetCells(kMaxRosterCols - 1, kMaxRosterRows - 1, "last");
  SaveRosterFile(PathOf("largest.GrpLst"), table);

  CellTable loaded;
  ASSERT_EQ(LoadError(PathOf("largest.GrpLst"), loaded), "");
  EXPECT_EQ(RosterLines(loaded), RosterLines(table));
}

TEST_F(RosterFileTest, AMegabyteCellLoads) {
  // Exactly 1048576 bytes, the longest cell accepted; the next test adds one byte.
  const std::string name(1 << 20, 'N');
  WriteBytes(PathOf("long.GrpLst"), "2\t2\r\nH0\tH1\t\r\nrank\t" + name + "\t\r\n");
  CellTable table;
  LoadRosterFile(PathOf("long.GrpLst"), table);
  EXPECT_EQ(table.Cells(1, 1), name);
}

TEST_F(RosterFileTest, ACellOverAMegabyteIsRefusedNamingItsLine) {
  const std::string name((1 << 20) + 1, 'N');
  WriteBytes(PathOf("long.GrpLst"), "2\t3\r\nH0\tH1\t\r\nrank\tname\t\r\nrank\t" + name + "\t\r\n");
  CellTable table = TenPersons();
  const TableState before = StateOf(table);
  EXPECT_EQ(LoadError(PathOf("long.GrpLst"), table),
            "Файл не є базою о\\с: рядок 4 має клітинку, довшу за 1 МБ.");
  EXPECT_EQ(StateOf(table), before);
}

TEST_F(RosterFileTest, OpeningFailuresNameTheFullPathAndTheReason) {
  WriteBytes(PathOf("private.GrpLst"), "2\t2\r\nH0\tH1\t\r\n");
  fs::permissions(PathOf("private.GrpLst"), fs::perms::none);
  // The names without a folder are resolved against the current folder, so the messages can be
  // checked for the full path.
  fs::current_path(m_dir);
  const std::pair<std::string, std::string> cases[] = {
      {"missing.GrpLst", "Cannot open file \"" + PathOf("missing.GrpLst") + "\". No such file or directory"},
      {m_dir.string(), "Cannot open file \"" + m_dir.string() + "\". Is a directory"},
      {"private.GrpLst", "Cannot open file \"" + PathOf("private.GrpLst") + "\". Permission denied"},
  };
  for (const auto& [path, message] : cases) {
    SCOPED_TRACE(path);
    CellTable table = TenPersons();
    const TableState before = StateOf(table);
    std::string error;
    {
      // Permission bits do not stop root, so the load has to run as another user for the denied
      // case. The braces end that before the results are compared.
      OrdinaryUser user;
      error = LoadError(path, table);
    }
    EXPECT_EQ(error, message);
    EXPECT_EQ(StateOf(table), before);
  }
}

TEST_F(RosterFileTest, HugeAndEndlessFilesAreRefusedWithoutReadingThemWhole) {
  WriteBytes(PathOf("huge.GrpLst"), "");
  // Resizing an empty file extends it with zero bytes, so no 64 MB buffer has to be built and
  // written here.
  fs::resize_file(PathOf("huge.GrpLst"), kMaxRosterFileBytes + 1);
  WriteBytes(PathOf("limit.GrpLst"), "");
  fs::resize_file(PathOf("limit.GrpLst"), kMaxRosterFileBytes);
  ASSERT_EQ(::mkfifo(PathOf("pipe.GrpLst").c_str(), 0600), 0);
  // /dev/zero has no end and reports no size, so the limit has to hold for the bytes actually read
  // and not just for the size the system gives.
  const std::pair<std::string, std::string> cases[] = {
      {PathOf("huge.GrpLst"),
       "Файл \"" + PathOf("huge.GrpLst") + "\" не є базою о\\с: він більший за 64 МБ."},
      {"/dev/zero", "Файл \"/dev/zero\" не є базою о\\с: він більший за 64 МБ."},
      // Exactly the largest size is read; its bytes are NULs, so it holds no line.
      {PathOf("limit.GrpLst"), "List index out of bounds (0)"},
      // A pipe nobody writes to reads as empty instead of waiting for a writer.
      {PathOf("pipe.GrpLst"), "List index out of bounds (0)"},
  };
  for (const auto& [path, message] : cases) {
    SCOPED_TRACE(path);
    CellTable table = TenPersons();
    const TableState before = StateOf(table);
    EXPECT_EQ(LoadError(path, table), message);
    EXPECT_EQ(StateOf(table), before);
  }
}

TEST(RosterFileName, AppendsTheExtensionUnlessTheNameEndsInItInAnyCase) {
  // The extension is added and does not replace another one, so group.txt becomes
  // group.txt.GrpLst. It has to come last and with its dot: a file named just GrpLst gets it too.
  // An extension already there keeps its upper and lower case.
  const std::pair<std::string, std::string> cases[] = {
      {"/home/u/group", "/home/u/group.GrpLst"},
      {"/home/u/group.GrpLst", "/home/u/group.GrpLst"},
      {"/home/u/group.grplst", "/home/u/group.grplst"},
      {"/home/u/GROUP.GRPLST", "/home/u/GROUP.GRPLST"},
      {"/home/u/group.txt", "/home/u/group.txt.GrpLst"},
      {"/home/u/group.GrpLst.bak", "/home/u/group.GrpLst.bak.GrpLst"},
      {"/home/u/GrpLst", "/home/u/GrpLst.GrpLst"},
      {Ansi("/home/u/рота.GrpLst"), Ansi("/home/u/рота.GrpLst")},
  };
  for (const auto& [chosen, written] : cases) EXPECT_EQ(RosterFileName(chosen), written) << chosen;
}

TEST_F(RosterFileTest, SavingReplacesTheChosenFileInPlace) {
  SaveRosterFile(RosterFileName(PathOf("group")), TenPersons());
  EXPECT_EQ(FileNames(), std::vector<std::string>{"group.GrpLst"});

  // Two persons need fewer bytes than ten, so a tail of the earlier file would show in the
  // comparison. The name already has its extension and must not get a second one.
  const CellTable two = RosterTable({{"a", "b"}, {"c", "d"}});
  SaveRosterFile(RosterFileName(PathOf("group.GrpLst")), two);
  EXPECT_EQ(FileNames(), std::vector<std::string>{"group.GrpLst"});
  EXPECT_EQ(ReadBytes(PathOf("group.GrpLst")), RosterBytes((two)));
}

TEST_F(RosterFileTest, SavingWhereItMayNotWriteKeepsTheOldFileAndLeavesNothingBehind) {
  const auto path = PathOf("group.GrpLst");
  SaveRosterFile(path, TenPersons());
  const std::string old = ReadBytes(path);
  // The folder becomes readable but not writable, mode 0555, so files in it cannot be created,
  // renamed or removed.
  fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::pair<std::string, std::string> cases[] = {
      {path, "Cannot create file \"" + path + "\". Permission denied"},
      {PathOf("new.GrpLst"), "Cannot create file \"" + PathOf("new.GrpLst") + "\". Permission denied"},
      {m_dir.string(), "Cannot create file \"" + m_dir.string() + "\". Is a directory"},
  };
  for (const auto& [target, message] : cases) {
    SCOPED_TRACE(target);
    OrdinaryUser user;
    // Only a PlatformError is caught; another kind of exception fails the test. A save that
    // returns normally is reported by ADD_FAILURE.
    try {
      SaveRosterFile(target, RosterTable({}));
      ADD_FAILURE() << "saved";
    } catch (const PlatformError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  EXPECT_EQ(ReadBytes(path), old);
  // A temporary file left by one of the refused saves would appear in this list.
  EXPECT_EQ(FileNames(), std::vector<std::string>{"group.GrpLst"});
}

}  // namespace
