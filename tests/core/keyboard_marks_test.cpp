/*
 * Checks typing marks in three layers: the text a change gives, the position that follows, and
 * both together on a real CellTable. The first two are tables of inputs and expected results. The
 * later tests go through Type(), which asks whether the cell may be marked, marks it and only then
 * moves, so the matrix's current cell is the state carried from one keystroke to the next.
 * Positions are given as column, then row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TestSupport.h"
#include "sociomatrix/Sociomatrix.h"

// Marks typed on the keyboard: which text the current cell gets, and where the current cell goes
// next.

namespace {

TEST(KeyboardMarks, EachChangeGivesItsMarkAndOtherTextsStay) {
  const struct {
    std::string text;
    MarkChange change;
    // Empty optional and empty string differ here: {} says the text is no mark and must stay,
    // while "" is a real result that clears the cell, as Step does after "-".
    std::optional<std::string> mark;
  } cases[] = {
      {"", MarkChange::Step, "+"},   {"+", MarkChange::Step, "-"},   {"-", MarkChange::Step, ""},
      {"", MarkChange::Choose, "+"}, {"+", MarkChange::Choose, "+"}, {"-", MarkChange::Choose, "+"},
      {"", MarkChange::Reject, "-"}, {"+", MarkChange::Reject, "-"}, {"-", MarkChange::Reject, "-"},
      {"", MarkChange::Empty, ""},   {"+", MarkChange::Empty, ""},   {"-", MarkChange::Empty, ""},
      {"x", MarkChange::Step, {}},   {" +", MarkChange::Choose, {}}, {"3", MarkChange::Reject, {}},
      {"--", MarkChange::Empty, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" change " + std::to_string(static_cast<int>(c.change)));
    const std::optional<std::string_view> mark = MarkAfter(c.text, c.change);
    EXPECT_EQ(mark ? std::optional<std::string>(*mark) : std::nullopt, c.mark);
  }
}

// A table of three persons has 7 columns: 0 the names, 1..3 the persons, 4..6 the tallies.
TEST(KeyboardMarks, NextCellSkipsTheDiagonalAndStopsAtTheEdges) {
  const struct {
    const char* name;
    CellPosition from;
    int colCount;
    std::optional<int> n;
    // The current cell can stay in two ways: nullopt when no choice cell follows, or the unchanged
    // position at the table's last column. For n = 3, (2, 3) gives nullopt because (3, 3) is on
    // the diagonal and row 4 is past the persons; (6, 2) gives (6, 2) because it lies outside the
    // choice area, where the move is one column right, limited by colCount.
    std::optional<CellPosition> next;
  } cases[] = {
      {"along the row", {2, 1}, 7, 3, CellPosition{3, 1}},
      {"last person's column wraps to the next row", {3, 1}, 7, 3, CellPosition{1, 2}},
      {"past the diagonal", {1, 2}, 7, 3, CellPosition{3, 2}},
      {"into the last row", {3, 2}, 7, 3, CellPosition{1, 3}},
      {"from the diagonal", {1, 1}, 7, 3, CellPosition{2, 1}},
      {"last choice cell stays", {2, 3}, 7, 3, std::nullopt},
      {"last diagonal cell stays", {3, 3}, 7, 3, std::nullopt},
      {"tally column moves right", {4, 1}, 7, 3, CellPosition{5, 1}},
      {"last column stays", {6, 2}, 7, 3, CellPosition{6, 2}},
      {"tally row moves right", {1, 4}, 7, 3, CellPosition{2, 4}},
      {"tally row's diagonal moves right", {4, 4}, 7, 3, CellPosition{5, 4}},
      {"no group size moves right", {2, 1}, 7, std::nullopt, CellPosition{3, 1}},
      {"no group size, last column", {6, 1}, 7, std::nullopt, CellPosition{6, 1}},
      {"group of one has no choice cell", {1, 1}, 5, 1, std::nullopt},
      {"group of two", {2, 1}, 6, 2, CellPosition{1, 2}},
      {"group of two, last", {1, 2}, 6, 2, std::nullopt},
      {"count lowered: old person's column is outside", {3, 1}, 7, 2, CellPosition{4, 1}},
      {"count raised: wraps at the count", {5, 1}, 7, 5, CellPosition{1, 2}},
      {"no persons", {1, 1}, 4, 0, CellPosition{2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NextMarkCell(c.from, c.colCount, c.n), c.next);
  }
}

// The main window's way with a typed mark: none on a blacked-out cell, then on to the next cell.
void Type(CellTable& matrix, MarkChange change, std::optional<int> n) {
  // Returning before the move is what keeps the current cell on a blacked-out cell.
  if (!IsMarkable(matrix.Col(), matrix.Row(), n)) return;
  // Mark before moving: both calls work on the current cell, so the other order would write the
  // mark one cell too far.
  MarkCurrentCell(matrix, change);
  MoveToNextMarkCell(matrix, n);
}

CellPosition Current(const CellTable& matrix) { return {matrix.Col(), matrix.Row()}; }

TEST(KeyboardMarks, TypingFillsTheChoiceCellsInReadingOrder) {
  CellTable matrix = WorkedExampleGroup().MarkedMatrix();
  // Emptying the whole choice area makes the results depend on the typed changes alone; Step, for
  // one, gives "+" only from an empty cell.
  for (int col = 1; col <= 3; ++col) {
    for (int row = 1; row <= 3; ++row) matrix.SetCells(col, row, "");
  }
  matrix.SetCells(3, 2, "x");  // no mark: it stays, and the current cell passes it
  ASSERT_TRUE(matrix.SetCurrent(2, 1));
  // One change for each of the six choice cells of three persons: (2, 1), (3, 1), (1, 2), (3, 2),
  // (1, 3), (2, 3). The fourth, Choose, meets the "x" and is used up there without changing it.
  const MarkChange typed[] = {MarkChange::Choose, MarkChange::Reject, MarkChange::Step,
                              MarkChange::Choose, MarkChange::Reject, MarkChange::Choose};
  for (MarkChange change : typed) Type(matrix, change, 3);
  EXPECT_EQ(matrix.Cells(2, 1), "+");
  EXPECT_EQ(matrix.Cells(3, 1), "-");
  EXPECT_EQ(matrix.Cells(1, 2), "+");
  EXPECT_EQ(matrix.Cells(3, 2), "x");
  EXPECT_EQ(matrix.Cells(1, 3), "-");
  EXPECT_EQ(matrix.Cells(2, 3), "+");  // the last one: the current cell stays on it
  EXPECT_EQ(Current(matrix), (CellPosition{2, 3}));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(matrix.Cells(k, k), "") << k;
}

TEST(KeyboardMarks, ABlackedOutCellTakesNoMarkAndKeepsTheCurrentCell) {
  CellTable matrix = WorkedExampleGroup().MarkedMatrix();
  ASSERT_TRUE(matrix.SetCurrent(2, 2));
  Type(matrix, MarkChange::Choose, 3);
  EXPECT_EQ(matrix.Cells(2, 2), "");
  EXPECT_EQ(Current(matrix), (CellPosition{2, 2}));
  // With a count that gives no group size nothing is blacked out.
  Type(matrix, MarkChange::Choose, std::nullopt);
  // Without a group size the diagonal means nothing to the move either: it goes one column right,
  // from (2, 2) to (3, 2).
  EXPECT_EQ(matrix.Cells(2, 2), "+");
  EXPECT_EQ(Current(matrix), (CellPosition{3, 2}));
}

TEST(KeyboardMarks, TallyCellsTakeMarksAndTheCurrentCellStopsAtTheLastColumn) {
  CellTable matrix = WorkedExampleGroup().MarkedMatrix();
  ComputeTallies(matrix, "3");
  ASSERT_TRUE(matrix.SetCurrent(5, 1));
  Type(matrix, MarkChange::Choose, 3);  // a count is no mark: it stays
  EXPECT_EQ(matrix.Cells(5, 1), "1");
  EXPECT_EQ(Current(matrix), (CellPosition{6, 1}));
  // Column 6 is the last of the seven. Emptying its cell lets it take a mark, which shows that
  // staying in place does not stop the marking.
  matrix.SetCells(6, 1, "");
  Type(matrix, MarkChange::Reject, 3);
  EXPECT_EQ(matrix.Cells(6, 1), "-");
  EXPECT_EQ(Current(matrix), (CellPosition{6, 1}));
}

}  // namespace
