/*
 * Checks the sociomatrix functions on a grid addressed as Cells(column, row). For a group of n,
 * names head rows and columns 1 to n, and the tallies of "+", "-" and both together take rows and
 * columns n+1 to n+3. A mark in column c, row r means person r gave it to person c, so the tally
 * columns show marks given and the tally rows marks received. Most scenarios build the grid from a
 * roster, put in marks, count or clear, and then read single cells; the group size is passed as
 * text on every call.
 */
#include "sociomatrix/Sociomatrix.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TestSupport.h"

namespace {

// The expected texts go through Ansi like the names, because the comparisons are byte by byte and
// the size checks below expect one byte for each Cyrillic letter.
const std::string kPlusLabel = Ansi("Сума \"+\":");
const std::string kMinusLabel = Ansi("Сума \"-\":");
const std::string kTotalLabel = Ansi("Загальна сума:");
// Column headings are written downwards, one character per line. The quoted sign stays together on
// one line, and these captions end in ".." where a person's vertical name ends in a line break.
const std::string kVerticalPlus = Ansi("С\r\nу\r\nм\r\nа\r\n \r\n\"+\"\r\n..");
const std::string kVerticalMinus = Ansi("С\r\nу\r\nм\r\nа\r\n \r\n\"-\"\r\n..");
const std::string kVerticalTotal =
    Ansi("З\r\nа\r\nг\r\nа\r\nл\r\nь\r\nн\r\nа\r\n \r\nс\r\nу\r\nм\r\nа\r\n..");

// A roster of the given names (UTF-8), ranks left empty.
CellTable Roster(const std::vector<std::string>& names) {
  Persons persons;
  // Order matters: the first name becomes person 1, whose cells are in row 1 and column 1.
  for (const std::string& name : names) persons.emplace_back("", Ansi(name));
  return RosterTable(persons);
}

// The main window's grid before the first build.
CellTable InitialMatrix() {
  CellTable matrix;
  matrix.SetDefaultRowHeight(20);
  return matrix;
}

TEST(BuildSociomatrix, WritesSizesNamesAndLabels) {
  CellTable matrix = InitialMatrix();
  BuildSociomatrix(matrix, Roster({"Перший", "Другий", "Третій"}), "3");
  // Size is n + 4: one heading line, n persons and three tally lines. With n = 3 the persons take
  // 1 to 3 and the tallies 4, 5 and 6.
  EXPECT_EQ(matrix.RowCount(), 7);
  EXPECT_EQ(matrix.ColCount(), 7);
  EXPECT_EQ(matrix.RowHeights(0), 150);
  EXPECT_EQ(matrix.RowHeights(1), 20);
  EXPECT_EQ(matrix.ColWidths(0), 150);
  EXPECT_EQ(matrix.ColWidths(6), 20);
  EXPECT_EQ(matrix.Cells(0, 2), Ansi("Другий"));
  EXPECT_EQ(matrix.Cells(2, 0), Ansi("Д\r\nр\r\nу\r\nг\r\nи\r\nй\r\n"));
  EXPECT_EQ(matrix.Cells(0, 4), kPlusLabel);
  EXPECT_EQ(matrix.Cells(0, 5), kMinusLabel);
  EXPECT_EQ(matrix.Cells(0, 6), kTotalLabel);
  EXPECT_EQ(matrix.Cells(4, 0), kVerticalPlus);
  EXPECT_EQ(matrix.Cells(5, 0), kVerticalMinus);
  EXPECT_EQ(matrix.Cells(6, 0), kVerticalTotal);
  EXPECT_EQ(kPlusLabel.size(), 9u);
  EXPECT_EQ(kTotalLabel.size(), 14u);
  // The sum for 22: five characters, the space included, with two break bytes each make 15, the
  // quoted sign and its break 5, and the two dots 2.
  EXPECT_EQ(kVerticalPlus.size(), 22u);
  EXPECT_EQ(kVerticalTotal.size(), 41u);
  EXPECT_EQ(matrix.Cells(0, 0), "");
  EXPECT_EQ(matrix.Cells(1, 1), "");
}

// An empty name must leave both of its headings empty. In a vertical name spaces and dots get a
// line of their own too, so the 12 bytes of this name become 36.
TEST(BuildSociomatrix, NameFormsAndEmptyNames) {
  CellTable matrix = InitialMatrix();
  BuildSociomatrix(matrix, Roster({"", "Коваль І. П."}), "2");
  EXPECT_EQ(matrix.Cells(0, 1), "");
  EXPECT_EQ(matrix.Cells(1, 0), "");
  const std::string name = Ansi("Коваль І. П.");
  EXPECT_EQ(matrix.Cells(2, 0).size(), 3 * name.size());
  EXPECT_EQ(matrix.Cells(2, 0).substr(matrix.Cells(2, 0).size() - 2), "\r\n");
  EXPECT_NE(matrix.Cells(2, 0).find(" \r\n"), std::string::npos);
}

TEST(BuildSociomatrix, SmallAndNegativeGroupSizes) {
  struct Case {
    const char* n;
    int size;
    int fixed;
  };
  for (const Case& c : {Case{"0", 4, 1}, Case{"1", 5, 1}, Case{"-1", 3, 1}, Case{"-2", 2, 1},
                        Case{"-3", 1, 0}, Case{"-40", 1, 0}}) {
    SCOPED_TRACE(c.n);
    CellTable matrix = InitialMatrix();
    BuildSociomatrix(matrix, Roster({"A"}), c.n);
    EXPECT_EQ(matrix.RowCount(), c.size);
    EXPECT_EQ(matrix.ColCount(), c.size);
    EXPECT_EQ(matrix.FixedRows(), c.fixed);
    EXPECT_EQ(matrix.FixedCols(), c.fixed);
    const int r = std::string(c.n) == "1" ? 2 : 1;
    EXPECT_EQ(matrix.Cells(0, r), kPlusLabel);
    EXPECT_EQ(matrix.Cells(0, r + 2), kTotalLabel);
    EXPECT_EQ(matrix.Cells(r + 1, 0), kVerticalMinus);
    // The roster still holds "A" in the cases without persons, but the name is written only when n
    // reaches it; otherwise the label occupies its cell.
    EXPECT_EQ(matrix.Cells(0, 1), std::string(c.n) == "1" ? "A" : kPlusLabel);
  }
}

TEST(BuildSociomatrix, HeaderLossLastsAndRowZeroCanBeStepped) {
  CellTable matrix = InitialMatrix();
  BuildSociomatrix(matrix, Roster({}), "-3");
  // The table has shrunk to one cell, so the current cell can only be the corner.
  EXPECT_EQ(matrix.Col(), 0);
  EXPECT_EQ(matrix.Row(), 0);
  BuildSociomatrix(matrix, Roster({"A", "B"}), "2");
  // Growing again does not bring the fixed heading back. That is why the heading row and the
  // corner can become the current cell below.
  EXPECT_EQ(matrix.FixedRows(), 0);
  ASSERT_TRUE(matrix.SetCurrent(1, 0));
  StepMark(matrix);  // a vertical name is "any other text": unchanged
  EXPECT_EQ(matrix.Cells(1, 0), "A\r\n");
  ASSERT_TRUE(matrix.SetCurrent(0, 0));
  StepMark(matrix);
  EXPECT_EQ(matrix.Cells(0, 0), "+");
}

// Building again for the same n rewrites headings and sizes but leaves the inner cells alone. The
// row height set by hand goes back to 20, while the mark and its count in row n + 1 = 4 stay.
TEST(BuildSociomatrix, RebuildKeepsMarksAndCounts) {
  CellTable matrix = InitialMatrix();
  const CellTable roster = Roster({"A", "B", "C"});
  BuildSociomatrix(matrix, roster, "3");
  matrix.SetCells(2, 1, "+");
  ComputeTallies(matrix, "3");
  matrix.SetRowHeights(3, 99);
  BuildSociomatrix(matrix, roster, "3");
  EXPECT_EQ(matrix.Cells(2, 1), "+");
  EXPECT_EQ(matrix.Cells(2, 4), "1");
  EXPECT_EQ(matrix.RowHeights(3), 20);
}

// A build for a new size must not leave the earlier table's counts and labels among the marks.
TEST(BuildSociomatrix, NewSizeEmptiesTheEarlierTalliesOnly) {
  CellTable matrix = InitialMatrix();
  BuildSociomatrix(matrix, Roster({"A"}), "1");
  ComputeTallies(matrix, "1");
  std::vector<std::string> names(150, "N");
  BuildSociomatrix(matrix, Roster(names), "150");
  // Only the name in column 0 may be left. The tallies for one person stood in columns 2 to 4 of
  // row 1 and in rows 2 to 4 of column 1, where they would now pass for contents of the choice
  // area.
  for (int r = 1; r <= 150; ++r) EXPECT_TRUE(RowCells(matrix, r).size() == 1) << "row " << r;
  EXPECT_EQ(matrix.Cells(0, 2), "N");

  // Growing by one keeps the marks between persons, and what lies outside the earlier table.
  CellTable grown = InitialMatrix();
  const CellTable roster = Roster({"A", "B", "C", "D"});
  BuildSociomatrix(grown, roster, "3");
  grown.SetCells(2, 1, "+");
  grown.SetCells(3, 3, "-");
  // Column 9 lies right of the table, which has columns 0 to 6 for n = 3, so this text is no tally
  // and must survive.
  grown.SetCells(1, 9, "x");
  grown.SetCells(5, 9, "y");  // below the earlier table, in a tally column
  ComputeTallies(grown, "3");
  BuildSociomatrix(grown, roster, "4");
  EXPECT_EQ(grown.Cells(2, 1), "+");
  EXPECT_EQ(grown.Cells(3, 3), "-");
  EXPECT_EQ(grown.Cells(1, 9), "x");
  EXPECT_EQ(grown.Cells(5, 9), "y");
  EXPECT_EQ(grown.Cells(2, 4), "");  // was person 2's "+" count
  EXPECT_EQ(grown.Cells(4, 1), "");  // was person 1's "+" count
  EXPECT_EQ(grown.Cells(0, 4), "D");
  EXPECT_EQ(grown.Cells(6, 6), "");  // the earlier corner, inside the new choice area
  EXPECT_EQ(grown.Cells(5, 0), kVerticalPlus);
}

// The blacked-out cells are those with equal column and row from 1 to n, and n comes from the text
// passed in, not from the size the table was built with. StepVisibleMark leaves them alone and
// steps the others.
TEST(StepVisibleMark, BlackedOutCellsAreNotStepped) {
  CellTable matrix = InitialMatrix();
  BuildSociomatrix(matrix, Roster({"A", "B", "C"}), "3");
  struct Case {
    int col;
    int row;
    const char* groupSize;
    const char* after;
  } cases[] = {
      {2, 2, "3", ""},   // the diagonal of the group
      {2, 1, "3", "+"},  // a choice cell
      {4, 4, "3", "+"},  // the tally corner is not blacked out
      {2, 2, "1", "+"},  // beyond the diagonal of the group size typed now
      {2, 2, "x", "+"},  // a text that is no group size blacks out nothing
  };
  for (const Case& c : cases) {
    // Emptying the cell first keeps the cases independent, since three of them use cell (2, 2). A
    // step that takes place then gives "+".
    matrix.SetCells(c.col, c.row, "");
    ASSERT_TRUE(matrix.SetCurrent(c.col, c.row));
    StepVisibleMark(matrix, c.groupSize);
    EXPECT_EQ(matrix.Cells(c.col, c.row), c.after) << c.col << "," << c.row << " n=" << c.groupSize;
  }
  // An older file's mark on the diagonal stays as it is, and counts.
  matrix.SetCells(3, 3, "+");
  ASSERT_TRUE(matrix.SetCurrent(3, 3));
  StepVisibleMark(matrix, "3");
  EXPECT_EQ(matrix.Cells(3, 3), "+");
}

TEST(BuildSociomatrix, FailedConversionChangesNothing) {
  CellTable matrix = InitialMatrix();
  // The blank after the 3 is refused, though GroupSize accepts one in front of the number, and
  // 2147483648 is one more than a 32-bit int holds. The same matrix serves all four texts, so a
  // write before any of the failures would show in the checks after the loop.
  for (const char* text : {"", "abc", " 3 ", "2147483648"}) {
    EXPECT_EQ(ErrorOf([&] { BuildSociomatrix(matrix, Roster({"A"}), text); }),
              std::string("'") + text + "' is not a valid integer value");
  }
  EXPECT_EQ(matrix.RowCount(), 5);
  EXPECT_EQ(matrix.Cells(0, 1), "");
}

TEST(GroupSize, OutOfRangeIsRefusedInUkrainian) {
  // Both ends of the range are accepted and the next number beyond each is refused. TryGroupSize
  // answers nullopt both for a number out of range and for a text that is no number, where the
  // build throws.
  EXPECT_EQ(GroupSize(" 46341"), 46341);
  EXPECT_EQ(GroupSize("-46340"), -46340);
  EXPECT_EQ(TryGroupSize("46342"), std::nullopt);
  EXPECT_EQ(TryGroupSize("x"), std::nullopt);
  CellTable matrix = InitialMatrix();
  // These do convert to int, so the error must come from the range check and name the limits
  // instead of calling the text invalid.
  for (const char* text : {"46342", "-46341", "2147483647"}) {
    const std::string error = ErrorOf([&] { BuildSociomatrix(matrix, Roster({}), text); });
    EXPECT_NE(error.find("від -46340 до 46341"), std::string::npos) << error;
  }
  EXPECT_EQ(matrix.RowCount(), 5);
}

TEST(StepMark, CyclesEmptyPlusMinusAndLeavesOtherTexts) {
  CellTable matrix = InitialMatrix();
  ASSERT_TRUE(matrix.SetCurrent(2, 3));
  // The fourth step shows that the cycle starts over after the empty text.
  const char* expected[] = {"+", "-", "", "+"};
  for (const char* text : expected) {
    StepMark(matrix);
    EXPECT_EQ(matrix.Cells(2, 3), text);
  }
  for (const char* other : {"+ ", "++", "3", "0"}) {
    matrix.SetCells(2, 3, other);
    StepMark(matrix);
    EXPECT_EQ(matrix.Cells(2, 3), other);
  }
}

TEST(ClearSociomatrix, EmptiesColumnsUpToNPlusThree) {
  CellTable matrix = InitialMatrix();
  std::vector<std::string> names;
  for (int k = 1; k <= 10; ++k) names.push_back("P" + std::to_string(k));
  BuildSociomatrix(matrix, Roster(names), "10");
  matrix.SetCells(0, 0, "corner");
  matrix.SetCells(9, 9, "+");
  matrix.SetCells(12, 3, "-");
  matrix.SetCells(3, 20, "below");  // beyond the row count
  ASSERT_TRUE(matrix.SetCurrent(5, 6));
  // A clear for 5 empties columns 0 to 5 + 3 = 8 over the full row count of the table, 14, and not
  // just the rows of a group of 5. Columns from 9 on keep names, marks and labels.
  ClearSociomatrix(matrix, "5");
  for (int col = 0; col <= 8; ++col) {
    for (int row = 0; row < 14; ++row) EXPECT_EQ(matrix.Cells(col, row), "") << col << "," << row;
  }
  EXPECT_EQ(matrix.Cells(9, 9), "+");
  EXPECT_EQ(matrix.Cells(9, 0), Ansi("P\r\n9\r\n"));
  EXPECT_EQ(matrix.Cells(12, 3), "-");
  EXPECT_EQ(matrix.Cells(12, 0), kVerticalMinus);
  EXPECT_EQ(matrix.Cells(3, 20), "below");
  // Clearing touches texts only: the current cell and the table's size stay.
  EXPECT_EQ(matrix.Col(), 5);
  EXPECT_EQ(matrix.Row(), 6);
  EXPECT_EQ(matrix.RowCount(), 14);

  ClearSociomatrix(matrix, "10");
  for (int col = 0; col < 14; ++col) {
    for (int row = 0; row < 14; ++row) EXPECT_EQ(matrix.Cells(col, row), "");
  }
}

TEST(ClearSociomatrix, SmallGroupSizes) {
  CellTable matrix = InitialMatrix();
  for (int col = 0; col < 5; ++col) matrix.SetCells(col, 1, "x");
  // The last column to clear is n + 3, so -4 gives -1 and nothing is emptied, while 0 gives column
  // 3 and leaves column 4.
  ClearSociomatrix(matrix, "-4");
  EXPECT_EQ(matrix.Cells(0, 1), "x");
  ClearSociomatrix(matrix, "0");
  for (int col = 0; col < 4; ++col) EXPECT_EQ(matrix.Cells(col, 1), "");
  EXPECT_EQ(matrix.Cells(4, 1), "x");
  EXPECT_THROW(ClearSociomatrix(matrix, "n"), PlatformError);
  EXPECT_EQ(matrix.Cells(4, 1), "x");
}

class TalliesTest : public testing::Test {
 protected:
  void Build(int n) {
    // The names play no part in counting, so one placeholder text serves everybody.
    std::vector<std::string> names(n, "x");
    BuildSociomatrix(m_matrix, Roster(names), std::to_string(n));
  }
  CellTable m_matrix = InitialMatrix();
};

TEST_F(TalliesTest, CountsReceivedAndGivenMarks) {
  // Received and given counts differ person by person: a swap of rows and columns shows.
  const GroupFixture group = AsymmetricGroup();
  m_matrix = group.MarkedMatrix();
  ComputeTallies(m_matrix, group.Size());
  // Each line holds one person's "+", "-" and total. Both tables must add up alike, as a mark
  // given is a mark received: 3 choices and 2 rejections either way.
  const char* received[4][3] = {{"0", "1", "1"}, {"1", "1", "2"}, {"2", "0", "2"}, {"0", "0", "0"}};
  const char* given[4][3] = {{"2", "0", "2"}, {"1", "0", "1"}, {"0", "2", "2"}, {"0", "0", "0"}};
  for (int k = 1; k <= 4; ++k) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(m_matrix.Cells(k, 5 + i), received[k - 1][i]) << k << " " << i;
      EXPECT_EQ(m_matrix.Cells(5 + i, k), given[k - 1][i]) << k << " " << i;
    }
  }
  // The square where tally rows and columns cross gets no grand totals.
  for (int col = 5; col <= 7; ++col) {
    for (int row = 5; row <= 7; ++row) EXPECT_EQ(m_matrix.Cells(col, row), "");
  }
  EXPECT_EQ(m_matrix.Cells(0, 5), kPlusLabel);
}

// Only the "+" of person 1 for themselves counts, once as received in (1, 3) and once as given in
// (3, 1). The total in (1, 5) stays 1 because "++" is no mark.
TEST_F(TalliesTest, OnlyExactMarksCountAndTheDiagonalCounts) {
  Build(2);
  m_matrix.SetCells(1, 1, "+");
  m_matrix.SetCells(2, 1, "+ ");
  m_matrix.SetCells(1, 2, "++");
  m_matrix.SetCells(2, 2, "7");
  ComputeTallies(m_matrix, "2");
  EXPECT_EQ(m_matrix.Cells(1, 3), "1");
  EXPECT_EQ(m_matrix.Cells(3, 1), "1");
  EXPECT_EQ(m_matrix.Cells(1, 5), "1");
  EXPECT_EQ(m_matrix.Cells(2, 3), "0");
  EXPECT_EQ(m_matrix.Cells(2, 4), "0");
  EXPECT_EQ(m_matrix.Cells(3, 2), "0");
}

TEST_F(TalliesTest, EmptyAreaGivesZerosAndAPersonChoosingEveryoneElse) {
  Build(4);
  // Counting writes "0" where there is nothing to count; it does not leave the cell empty.
  ComputeTallies(m_matrix, "4");
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(m_matrix.Cells(k, 7), "0");
    EXPECT_EQ(m_matrix.Cells(7, k), "0");
  }
  for (int c = 1; c <= 4; ++c) {
    // Row 2 is person 2 as the giver, so the 3 choices appear in column 5 of that row, while
    // person 2's own column still receives nothing.
    if (c != 2) m_matrix.SetCells(c, 2, "+");
  }
  ComputeTallies(m_matrix, "4");
  EXPECT_EQ(m_matrix.Cells(5, 2), "3");
  EXPECT_EQ(m_matrix.Cells(6, 2), "0");
  EXPECT_EQ(m_matrix.Cells(7, 2), "3");
  EXPECT_EQ(m_matrix.Cells(2, 5), "0");
  EXPECT_EQ(m_matrix.Cells(2, 6), "0");
  EXPECT_EQ(m_matrix.Cells(2, 7), "0");
}

TEST_F(TalliesTest, NonPositiveOrBadGroupSizeWritesNothing) {
  Build(2);
  m_matrix.SetCells(2, 1, "+");
  // Sizes below 1 return quietly and a text that is no number throws; neither may write a tally.
  for (const char* n : {"0", "-1", "-5"}) ComputeTallies(m_matrix, n);
  EXPECT_THROW(ComputeTallies(m_matrix, "two"), PlatformError);
  EXPECT_EQ(m_matrix.Cells(2, 3), "");
  EXPECT_EQ(m_matrix.Cells(3, 1), "");
}

TEST_F(TalliesTest, StaleExactlyWhenCountingWouldChangeATally) {
  // Each step changes the table of the step before it.
  struct Step {
    const char* what;
    std::function<void(CellTable&)> change;
    bool stale;
  };
  const std::vector<Step> steps = {
      {"built, nothing marked: empty tallies agree with counts of 0", [](CellTable&) {}, false},
      {"a choice not counted yet", [](CellTable& m) { m.SetCells(2, 1, "+"); }, true},
      {"counted", [](CellTable& m) { ComputeTallies(m, "3"); }, false},
      {"a rejection given after counting", [](CellTable& m) { m.SetCells(1, 3, "-"); }, true},
      {"the same rejection taken back", [](CellTable& m) { m.SetCells(1, 3, ""); }, false},
      {"a text that is no mark", [](CellTable& m) { m.SetCells(3, 2, "+ "); }, false},
      {"a mark on the diagonal, which counting counts", [](CellTable& m) { m.SetCells(3, 3, "+"); }, true},
      {"counted again", [](CellTable& m) { ComputeTallies(m, "3"); }, false},
      {"a mark moved to another cell of the same row",
       [](CellTable& m) {
         // Person 1 still gives one "+", so the tally columns agree. Only the received counts
         // differ, with person 2 going from 1 to 0 and person 3 from 1 to 2, so the check must
         // compare the tally rows as well.
         m.SetCells(2, 1, "");
         m.SetCells(3, 1, "+");
       },
       true},
      {"counted once more", [](CellTable& m) { ComputeTallies(m, "3"); }, false},
      {"a tally cell typed over", [](CellTable& m) { m.SetCells(4, 1, "7"); }, true},
      {"cleared", [](CellTable& m) { ClearSociomatrix(m, "3"); }, false},
  };
  Build(3);
  for (const Step& step : steps) {
    step.change(m_matrix);
    EXPECT_EQ(TalliesAreStale(m_matrix, "3"), step.stale) << step.what;
  }
}

TEST_F(TalliesTest, NothingIsStaleWithoutAGroupToCount) {
  Build(2);
  m_matrix.SetCells(2, 1, "+");
  // The table must be stale for its own size first; otherwise the answers below would prove
  // nothing about the group size passed.
  ASSERT_TRUE(TalliesAreStale(m_matrix, "2"));
  for (const char* n : {"0", "-1", "two", "", "46342"}) EXPECT_FALSE(TalliesAreStale(m_matrix, n)) << n;
}

TEST_F(TalliesTest, ChangedGroupSizeAndStaleCounts) {
  Build(3);
  m_matrix.SetCells(3, 1, "+");  // person 1 chooses person 3
  m_matrix.SetCells(3, 4, "+");  // a mark stepped into an empty tally cell before counting
  ComputeTallies(m_matrix, "3");
  EXPECT_EQ(m_matrix.Cells(3, 4), "1");
  // A smaller n puts the tallies on person 3's row and column, over its marks.
  ComputeTallies(m_matrix, "2");
  EXPECT_EQ(m_matrix.Cells(3, 1), "0");
  EXPECT_EQ(m_matrix.Cells(1, 3), "0");
  // Counting twice on an unchanged table changes nothing; marks changed later leave stale counts.
  m_matrix.SetCells(2, 1, "-");
  ComputeTallies(m_matrix, "3");
  CellTable once = m_matrix;
  ComputeTallies(m_matrix, "3");
  // Eight lines take in the 7 by 7 table and one line beyond it.
  for (int c = 0; c < 8; ++c) {
    for (int r = 0; r < 8; ++r) EXPECT_EQ(m_matrix.Cells(c, r), once.Cells(c, r));
  }
  m_matrix.SetCells(1, 2, "+");
  EXPECT_EQ(m_matrix.Cells(1, 4), "0");
  // A larger n counts beyond the built table and writes outside it.
  ComputeTallies(m_matrix, "5");
  EXPECT_EQ(m_matrix.Cells(1, 6), "1");
  EXPECT_EQ(m_matrix.RowCount(), 7);
}

}  // namespace
