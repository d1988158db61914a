/*
 * Checks the operations behind the roster window on a table with a header and one empty person.
 * ApplyRosterSize turns the typed group size into a row count, and WritePersonRow puts a rank and
 * a name into the row whose number is given as text. Both parse their text first, so a text that
 * is no integer must leave the table as it was. Shrinking hides rows without erasing them, but a
 * fixed header row once lost does not return.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "roster/Roster.h"

namespace {

// The roster table as the roster window creates it: the header row and one empty person row.
CellTable NewRoster() { return RosterTable(Persons(1)); }

TEST(RosterHeaders, HeaderRowAndFirstPersonCurrent) {
  const CellTable roster = NewRoster();
  EXPECT_EQ(roster.Cells(0, 0), Ansi("Військове звання"));
  EXPECT_EQ(roster.Cells(1, 0), Ansi("Прізвище та ініціали"));
  EXPECT_EQ(roster.Col(), 0);
  EXPECT_EQ(roster.Row(), 1);
}

TEST(ApplyRosterSize, RowCountIsGroupSizePlusOne) {
  struct Case {
    const char* text;
    int rows;
  };
  // The header adds one row to the group size. The dollar sign marks hexadecimal: $10 is 16
  // persons and 17 rows.
  for (const Case& c : {Case{"3", 4}, Case{"1", 2}, Case{"150", 151}, Case{"  7", 8}, Case{"$10", 17}}) {
    SCOPED_TRACE(c.text);
    CellTable roster = NewRoster();
    ApplyRosterSize(roster, c.text);
    EXPECT_EQ(roster.RowCount(), c.rows);
    EXPECT_EQ(roster.FixedRows(), 1);
    EXPECT_EQ(roster.ColCount(), 2);
  }
}

TEST(ApplyRosterSize, ShrinkingKeepsPersonsBeyondTheCount) {
  CellTable roster = NewRoster();
  ApplyRosterSize(roster, "3");
  for (int k = 1; k <= 3; ++k) {
    roster.SetCells(0, k, Ansi("солдат"));
    roster.SetCells(1, k, "P" + std::to_string(k));
  }
  // The current cell is put in the last row so that the next shrinking has to move it.
  ASSERT_TRUE(roster.SetCurrent(1, 3));

  ApplyRosterSize(roster, "1");
  EXPECT_EQ(roster.RowCount(), 2);
  EXPECT_EQ(roster.Row(), 1) << "the current cell follows the last row";

  // Growing again brings back the texts of persons 2 and 3, so a size typed by mistake costs no
  // data.
  ApplyRosterSize(roster, "3");
  EXPECT_EQ(roster.RowCount(), 4);
  EXPECT_EQ(roster.Cells(1, 2), "P2");
  EXPECT_EQ(roster.Cells(1, 3), "P3");
  EXPECT_EQ(roster.Cells(0, 3), Ansi("солдат"));
}

// Size 0 asks for one row and -1 for none, but one row always stays. It cannot be a fixed header
// and scrollable row at once, so the fixed row goes.
TEST(ApplyRosterSize, ZeroOrNegativeLosesTheFixedRowForGood) {
  for (const char* text : {"0", "-1", "-46340"}) {
    SCOPED_TRACE(text);
    CellTable roster = NewRoster();
    ApplyRosterSize(roster, text);
    EXPECT_EQ(roster.RowCount(), 1);
    EXPECT_EQ(roster.FixedRows(), 0);
    EXPECT_EQ(roster.Col(), 0);
    EXPECT_EQ(roster.Row(), 0);

    // The header texts survive in row 0, which is now an ordinary row.
    ApplyRosterSize(roster, "3");
    EXPECT_EQ(roster.RowCount(), 4);
    EXPECT_EQ(roster.FixedRows(), 0);
    EXPECT_EQ(roster.Cells(1, 0), Ansi("Прізвище та ініціали"));
  }
}

TEST(ApplyRosterSize, TextThatGivesNoGroupSizeChangesNothing) {
  struct Case {
    const char* text;
    std::string message;
  };
  // The last case is an integer but one too large: 46342 persons would need 46343 rows, while
  // 46341 persons fill the limit of 46342.
  const Case cases[] = {
      {"", "'' is not a valid integer value"},
      {"5 ", "'5 ' is not a valid integer value"},
      {"abc", "'abc' is not a valid integer value"},
      {"2147483648", "'2147483648' is not a valid integer value"},
      {"46342", "Кількість військовослужбовців 46342 поза межами: допустимо від -46340 до 46341"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CellTable roster = NewRoster();
    // A size, a text and a current cell unlike those of a new roster make a reset visible.
    ApplyRosterSize(roster, "3");
    roster.SetCells(1, 3, "P3");
    ASSERT_TRUE(roster.SetCurrent(1, 3));

    EXPECT_EQ(ErrorOf([&] { ApplyRosterSize(roster, c.text); }), c.message);
    EXPECT_EQ(roster.RowCount(), 4);
    EXPECT_EQ(roster.FixedRows(), 1);
    EXPECT_EQ(roster.Row(), 3);
    EXPECT_EQ(roster.Cells(1, 3), "P3");
  }
}

TEST(WritePersonRow, WritesRankAndNameAsTheyStand) {
  CellTable roster = NewRoster();
  ApplyRosterSize(roster, "3");
  roster.SetCells(0, 1, "keep0");
  roster.SetCells(1, 3, "keep3");

  // Blanks around the name are kept. Rows 1 and 3 and column 2 are checked because only the two
  // cells of row 2 may change.
  WritePersonRow(roster, "2", Ansi("сержантка"), Ansi("  Іваненко І.І. "));
  EXPECT_EQ(roster.Cells(0, 2), Ansi("сержантка"));
  EXPECT_EQ(roster.Cells(1, 2), Ansi("  Іваненко І.І. "));
  EXPECT_EQ(roster.Cells(0, 1), "keep0");
  EXPECT_EQ(roster.Cells(1, 3), "keep3");
  EXPECT_EQ(roster.Cells(2, 2), "");
  EXPECT_EQ(roster.RowCount(), 4);

  // Empty texts overwrite too, so this clears the person.
  WritePersonRow(roster, "2", "", "");
  EXPECT_EQ(roster.Cells(0, 2), "");
  EXPECT_EQ(roster.Cells(1, 2), "");
}

TEST(WritePersonRow, RowZeroAfterFixedRowLossReplacesTheHeaders) {
  CellTable roster = NewRoster();
  // Size 0 removes the fixed row, and row 0 then accepts a person like any other row.
  ApplyRosterSize(roster, "0");
  WritePersonRow(roster, "0", Ansi("майор"), "M");
  EXPECT_EQ(roster.Cells(0, 0), Ansi("майор"));
  EXPECT_EQ(roster.Cells(1, 0), "M");
}

TEST(WritePersonRow, RowTextThatIsNoIntegerChangesNothing) {
  CellTable roster = NewRoster();
  // Were the empty text taken as 0, the header would be overwritten, so both row 0 and row 1 are
  // checked.
  EXPECT_EQ(ErrorOf([&] { WritePersonRow(roster, "", "rank", "name"); }), "'' is not a valid integer value");
  EXPECT_EQ(roster.Cells(0, 0), Ansi("Військове звання"));
  EXPECT_EQ(roster.Cells(0, 1), "");
}

}  // namespace
