/*
 * Checks how CellTable, a grid of texts addressed as (column, row), behaves when seen only through
 * its own calls. Tests of single rules come first: sizes, current cell, selection, clearing,
 * visiting and listeners. The CellTableCompactRows tests write to a table and a std::map side by
 * side through CellTableModel, then compare reads and visits with the map. Two of them also
 * record: set the recorder, change the table, take the recorder off, call GroupByCell, and only
 * then undo or redo with Exchange. The last test gives two tables the same changes, one with its
 * column index held, and compares their visits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "platform/core/CellTable.h"

namespace {

// Tests below lean on these defaults without setting them: 5 x 5 cells with one fixed row and one
// fixed column, so indexes run from 0 to 4 and (1, 1) is the first cell that can be current.
TEST(CellTable, StartsAsTheDesignedGrid) {
  CellTable table;
  EXPECT_EQ(table.ColCount(), 5);
  EXPECT_EQ(table.RowCount(), 5);
  EXPECT_EQ(table.FixedCols(), 1);
  EXPECT_EQ(table.FixedRows(), 1);
  EXPECT_EQ(table.Col(), 1);
  EXPECT_EQ(table.Row(), 1);
  EXPECT_EQ(table.Cells(3, 3), "");
}

TEST(CellTable, CellsOutsideTheSizeKeepTheirTextsThroughResizing) {
  CellTable table;
  table.SetCells(10, 20, "far");
  table.SetCells(2, 2, "near");
  EXPECT_EQ(table.Cells(10, 20), "far");
  // The count now ends at row 1, so (2, 2) falls outside the table as (10, 20) did from the start.
  // Counts limit what belongs to the grid, not what is stored, and shrinking must not drop texts.
  table.SetRowCount(2);
  table.SetColCount(2);
  EXPECT_EQ(table.Cells(2, 2), "near");
  table.SetRowCount(30);
  table.SetColCount(30);
  EXPECT_EQ(table.Cells(10, 20), "far");
  EXPECT_EQ(table.Cells(2, 2), "near");
}

TEST(CellTable, CountsBelowOneAreOneAndLowerFixedHeadersForGood) {
  CellTable table;
  table.SetCurrent(3, 4);
  // A count of -7 is taken as 1. The fixed count has to stay below the row count, so it falls from
  // 1 to 0 and row 0 becomes an ordinary row. Lowering it also sends the current cell back to the
  // first non-fixed cell, which is why the column goes from 3 to 1 although only the rows changed.
  table.SetRowCount(-7);
  EXPECT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.FixedRows(), 0);
  EXPECT_EQ(table.Row(), 0);
  EXPECT_EQ(table.Col(), 1);  // first non-fixed cell: column 1 is still the first non-fixed column
  table.SetColCount(1);
  EXPECT_EQ(table.ColCount(), 1);
  EXPECT_EQ(table.FixedCols(), 0);
  EXPECT_EQ(table.Col(), 0);
  // Growing again does not bring the headers back: both fixed counts stay 0, so even the corner
  // cell (0, 0) may become current.
  table.SetRowCount(10);
  table.SetColCount(10);
  EXPECT_EQ(table.FixedRows(), 0);
  EXPECT_EQ(table.FixedCols(), 0);
  EXPECT_TRUE(table.SetCurrent(0, 0));
}

TEST(CellTable, RowCountEqualToFixedRowsLowersThemToo) {
  CellTable table;
  table.SetFixedRows(2);
  // Two fixed rows in a table of two would leave no row for the current cell. The fixed count
  // drops to 1 and the current row is 1, the only one left.
  table.SetRowCount(2);
  EXPECT_EQ(table.FixedRows(), 1);
  EXPECT_EQ(table.Row(), 1);
}

TEST(CellTable, CurrentCellMovesToTheLastRowAndColumnWhenTheTableShrinks) {
  CellTable table;
  table.SetRowCount(10);
  table.SetColCount(10);
  ASSERT_TRUE(table.SetCurrent(8, 9));
  // Rows now end at 3, so the current row 9 is pulled in to 3, while column 8 still fits and
  // stays. No fixed count is lowered here, so the current cell is clamped and not reset to the
  // first non-fixed cell.
  table.SetRowCount(4);
  EXPECT_EQ(table.Row(), 3);
  EXPECT_EQ(table.Col(), 8);
  table.SetColCount(3);
  EXPECT_EQ(table.Col(), 2);
}

TEST(CellTable, FixedAndOutsideCellsNeverBecomeCurrent) {
  CellTable table;
  EXPECT_FALSE(table.SetCurrent(0, 2));
  EXPECT_FALSE(table.SetCurrent(2, 0));
  // Index 5 is one past the last of the five rows, and in the next call of the five columns. A
  // refused call returns false and leaves the current cell at (1, 1).
  EXPECT_FALSE(table.SetCurrent(5, 2));
  EXPECT_FALSE(table.SetCurrent(2, 5));
  EXPECT_EQ(table.Col(), 1);
  EXPECT_EQ(table.Row(), 1);
}

TEST(CellTable, SelectionStretchesFromTheAnchor) {
  CellTable table;
  table.SetCurrent(3, 3);
  // The third argument keeps the anchor at (3, 3) and moves only the current cell, so the
  // selection is the rectangle of columns 1 to 3 and rows 2 to 3. Column 4 lies outside it. The
  // plain call further down moves the anchor too, leaving (4, 4) selected and (3, 3) not.
  table.SetCurrent(1, 2, true);
  EXPECT_TRUE(table.IsSelected(2, 3));
  EXPECT_TRUE(table.IsSelected(1, 2));
  EXPECT_FALSE(table.IsSelected(4, 3));
  table.SetCurrent(4, 4);
  EXPECT_FALSE(table.IsSelected(3, 3));
  EXPECT_TRUE(table.IsSelected(4, 4));
}

TEST(CellTable, DefaultSizesDropSingleSizes) {
  CellTable table;
  table.SetRowHeights(0, 150);
  table.SetColWidths(2, 7);
  EXPECT_EQ(table.RowHeights(0), 150);
  EXPECT_EQ(table.RowHeights(1), 24);
  // Setting a default drops the single sizes of its own direction only: the height of 150 is gone
  // at once, while the width of 7 stays until the default width is set.
  table.SetDefaultRowHeight(20);
  EXPECT_EQ(table.RowHeights(0), 20);
  EXPECT_EQ(table.ColWidths(2), 7);
  table.SetDefaultColWidth(30);
  EXPECT_EQ(table.ColWidths(2), 30);
  EXPECT_TRUE(table.CustomColWidths().empty());
}

TEST(CellTable, ClearColEmptiesOnlyRowsInsideTheRowCount) {
  CellTable table;
  table.SetRowCount(3);
  table.SetCells(1, 0, "a");
  table.SetCells(1, 2, "b");
  table.SetCells(1, 3, "beyond");
  table.SetCells(2, 1, "other column");
  // Three rows mean rows 0 to 2 are cleared, so the text in row 3 survives. ClearRow has no such
  // limit: it also empties cells beyond the column count.
  table.ClearCol(1);
  EXPECT_EQ(table.Cells(1, 0), "");
  EXPECT_EQ(table.Cells(1, 2), "");
  EXPECT_EQ(table.Cells(1, 3), "beyond");
  EXPECT_EQ(table.Cells(2, 1), "other column");
  EXPECT_EQ(ColCells(table, 1), (std::vector<std::pair<int, std::string>>{{3, "beyond"}}));
}

TEST(CellTable, ClearRowEmptiesEveryStoredCellOfTheRowAlsoBeyondTheColumnCount) {
  CellTable table;
  table.SetCells(0, 0, "corner");
  table.SetCells(3, 0, "in");
  table.SetCells(100, 0, "beyond");
  table.SetCells(3, 1, "next row");
  table.ClearRow(0);
  EXPECT_TRUE(RowCells(table, 0).empty());
  EXPECT_EQ(table.Cells(100, 0), "");
  EXPECT_EQ(table.Cells(3, 1), "next row");
  EXPECT_EQ(ColCells(table, 3), (std::vector<std::pair<int, std::string>>{{1, "next row"}}));
}

TEST(CellTable, VisitsStoredCellsInOrderWhateverOrderTheyWereWritten) {
  CellTable table;
  // The loop skips 5, so the crossing cell (5, 5) stays empty and the row and column visits share
  // no text. Emptying (9, 5) and (5, 0) afterwards takes 9 out of the row's list and 0 out of the
  // column's.
  for (int i : {7, 2, 9, 0, 4}) {
    table.SetCells(i, 5, "r" + std::to_string(i));
    table.SetCells(5, i, "c" + std::to_string(i));
  }
  table.SetCells(9, 5, "");
  table.SetCells(5, 0, "");
  EXPECT_EQ(RowCells(table, 5),
            (std::vector<std::pair<int, std::string>>{{0, "r0"}, {2, "r2"}, {4, "r4"}, {7, "r7"}}));
  EXPECT_EQ(ColCells(table, 5),
            (std::vector<std::pair<int, std::string>>{{2, "c2"}, {4, "c4"}, {7, "c7"}, {9, "c9"}}));
}

TEST(CellTable, RowsFarDownBehaveLikeNearOnes) {
  CellTable table;
  // The last row number is close to the largest 32-bit int, so storage may not grow with the row
  // number, only with what is written.
  for (int row : {3, 70000, 2000000000}) {
    table.SetCells(1, row, "a");
    table.SetCells(4, row, "b");
    EXPECT_EQ(table.Cells(4, row), "b");
    table.SetCells(4, row, "");
    EXPECT_EQ(RowCells(table, row), (std::vector<std::pair<int, std::string>>{{1, "a"}}));
  }
  EXPECT_EQ(ColCells(table, 1),
            (std::vector<std::pair<int, std::string>>{{3, "a"}, {70000, "a"}, {2000000000, "a"}}));
  table.ClearRow(70000);
  EXPECT_EQ(table.Cells(1, 70000), "");
  EXPECT_EQ(ColCells(table, 1), (std::vector<std::pair<int, std::string>>{{3, "a"}, {2000000000, "a"}}));
}

TEST(CellTable, ManyRemovalsAndRewritesKeepLookupsRight) {
  // Exercises the lazy removal of emptied cells from the row and column indexes.
  CellTable table;
  // Each round leaves the same final texts, so leftovers of an earlier round would show up as
  // doubled or stale visits. Row 1 ends with its odd columns filled. Column 3 is rewritten by the
  // last two loops: "y" in rows not divisible by 3, then "z" in every fourth row.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 200; ++i) table.SetCells(i, 1, "x");
    for (int i = 0; i < 200; i += 2) table.SetCells(i, 1, "");
    for (int i = 0; i < 200; ++i) table.SetCells(3, i, i % 3 ? "y" : "");
    for (int i = 0; i < 200; i += 4) table.SetCells(3, i, "z");
  }
  int rowCount = 0;
  table.ForEachInRow(1, [&](int col, const std::string& text) {
    ++rowCount;
    EXPECT_TRUE(col % 2 == 1 || col == 3) << col << text;
  });
  // The odd columns from 1 to 199 make 100. Column 3 is among them, since row 1 gets a "y" there.
  EXPECT_EQ(rowCount, 100);
  int colCount = 0;
  table.ForEachInCol(3, [&](int row, const std::string&) {
    ++colCount;
    EXPECT_TRUE(row % 3 != 0 || row % 4 == 0) << row;
  });
  int expected = 0;
  // Of 200 rows, 67 are multiples of 3 and were emptied, and 17 of those are also multiples of 4
  // and got a "z" again: 200 - 67 + 17 = 150.
  for (int i = 0; i < 200; ++i) expected += (i % 3 != 0 || i % 4 == 0);
  EXPECT_EQ(colCount, expected);
}

TEST(CellTable, ChangeListenerHearsEveryChange) {
  CellTable table;
  int changes = 0;
  table.SetChangeListener([&] { ++changes; });
  table.SetCells(1, 1, "+");
  table.SetRowCount(7);
  table.SetRowHeights(2, 40);
  table.SetCurrent(2, 2);
  // One call for each of the four changes. The two calls that follow count as well, because each
  // has a side effect even though the value passed is already set.
  EXPECT_EQ(changes, 4);
  // The same fixed count still moves the current cell; the same default height still drops the
  // single one.
  table.SetFixedRows(1);
  EXPECT_EQ(table.Row(), 1);
  table.SetDefaultRowHeight(24);
  EXPECT_EQ(table.RowHeights(2), 24);
  EXPECT_EQ(changes, 6);
}

// A drawing handler may set heights freely, and a command may set what is already there: neither
// makes the grid repaint.
// The table the listener tests change: 7 x 7, a "+" in cell (1, 1).
CellTable SevenBySevenWithOneMark() {
  CellTable table;
  table.SetColCount(7);
  table.SetRowCount(7);
  table.SetCells(1, 1, "+");
  return table;
}

TEST(CellTable, CallsThatChangeNothingStaySilent) {
  // These calls either set what is already there or are refused: a negative column, 7 fixed rows
  // out of 7, a current cell at 9 where the last index is 6. Setting the same fixed rows is silent
  // here because the current cell already stands at (1, 1); in the test above it had to move, and
  // that counted as a change.
  const struct {
    const char* name;
    std::function<void(CellTable&)> call;
  } cases[] = {
      {"same text", [](CellTable& t) { t.SetCells(1, 1, "+"); }},
      {"emptying an empty cell", [](CellTable& t) { t.SetCells(2, 2, ""); }},
      {"cell at a negative place", [](CellTable& t) { t.SetCells(-1, 2, "x"); }},
      {"same column count", [](CellTable& t) { t.SetColCount(7); }},
      {"same row count", [](CellTable& t) { t.SetRowCount(7); }},
      {"same fixed columns", [](CellTable& t) { t.SetFixedCols(1); }},
      {"same fixed rows", [](CellTable& t) { t.SetFixedRows(1); }},
      {"fixed rows not below the count", [](CellTable& t) { t.SetFixedRows(7); }},
      {"same default width", [](CellTable& t) { t.SetDefaultColWidth(64); }},
      {"same default height", [](CellTable& t) { t.SetDefaultRowHeight(24); }},
      {"single width equal to the default", [](CellTable& t) { t.SetColWidths(3, 64); }},
      {"same current cell", [](CellTable& t) { t.SetCurrent(1, 1); }},
      {"current cell outside", [](CellTable& t) { t.SetCurrent(9, 9); }},
      {"clearing an empty row", [](CellTable& t) { t.ClearRow(5); }},
      {"clearing an empty column", [](CellTable& t) { t.ClearCol(5); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a new table, and the listener is attached only after the table is
    // built, so the calls that build it are not counted.
    CellTable table = SevenBySevenWithOneMark();
    int changes = 0;
    table.SetChangeListener([&] { ++changes; });
    c.call(table);
    EXPECT_EQ(changes, 0);
  }
}

TEST(CellTable, FurtherListenersHearChangesUntilRemoved) {
  CellTable table;
  std::string heard;
  // The listener set here and those added later are kept apart: the set one is called first, then
  // the added ones in the order they came. Removing by the returned number silences just that one,
  // so the second change appends "g2".
  table.SetChangeListener([&] { heard += "g"; });
  const int first = table.AddChangeListener([&] { heard += "1"; });
  table.AddChangeListener([&] { heard += "2"; });
  table.SetCells(1, 1, "+");
  EXPECT_EQ(heard, "g12");
  table.RemoveChangeListener(first);
  table.SetCells(1, 1, "-");
  EXPECT_EQ(heard, "g12g2");
}

TEST(CellTable, FurtherListenersHearContentNotAppearance) {
  // The flag tells whether the added listeners hear the call too. The set listener hears each of
  // these exactly once, including a layout restored with several values in one call.
  const struct {
    const char* name;
    std::function<void(CellTable&)> call;
    bool content;
  } cases[] = {
      {"a text", [](CellTable& t) { t.SetCells(2, 2, "-"); }, true},
      {"a text emptied", [](CellTable& t) { t.SetCells(1, 1, ""); }, true},
      {"a row cleared", [](CellTable& t) { t.ClearRow(1); }, true},
      {"a column cleared", [](CellTable& t) { t.ClearCol(1); }, true},
      {"the row count", [](CellTable& t) { t.SetRowCount(4); }, true},
      {"the column count", [](CellTable& t) { t.SetColCount(9); }, true},
      {"the current cell", [](CellTable& t) { t.SetCurrent(3, 3); }, false},
      {"a selection", [](CellTable& t) { t.SetCurrent(3, 3, true); }, false},
      {"a width", [](CellTable& t) { t.SetColWidths(2, 30); }, false},
      {"a height", [](CellTable& t) { t.SetRowHeights(2, 30); }, false},
      {"the default width", [](CellTable& t) { t.SetDefaultColWidth(40); }, false},
      {"the fixed rows", [](CellTable& t) { t.SetFixedRows(2); }, false},
      {"a layout of other counts",
       [](CellTable& t) {
         CellTableLayout layout = t.Layout();
         // Only the row count differs from the present layout, 5 against 7. A changed count is
         // content, so both kinds of listener are called.
         layout.rowCount = 5;
         t.RestoreLayout(layout);
       },
       true},
      {"a layout of the same counts",
       [](CellTable& t) {
         CellTableLayout layout = t.Layout();
         // Moving only the current column, from 1 to 4, leaves the counts alone, so the added
         // listeners stay silent.
         layout.col = 4;
         t.RestoreLayout(layout);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CellTable table = SevenBySevenWithOneMark();
    int grid = 0, views = 0;
    table.SetChangeListener([&] { ++grid; });
    table.AddChangeListener([&] { ++views; });
    c.call(table);
    EXPECT_EQ(grid, 1) << "the grid hears every change";
    EXPECT_EQ(views, c.content ? 1 : 0);
  }
}

// Rows crowded with one-letter texts keep them as bytes; every other text, and rows with few of
// them, stay in sparse entries. Callers see no difference: these tests read the table only through
// its interface, against a plain map of what was written.
class CellTableModel {
 public:
  // Writing an empty text erases the map's entry, so the map holds exactly the cells the table
  // should visit. The map is keyed (row, column), the reverse of the argument order, which makes
  // it run row by row with columns ascending.
  void Set(CellTable& table, int col, int row, const std::string& text) {
    table.SetCells(col, row, text);
    if (text.empty())
      m_cells.erase({row, col});
    else
      m_cells[{row, col}] = text;
  }
  void ClearCol(CellTable& table, int col) {
    table.ClearCol(col);
    // Mirrors the table's own limit: rows at or beyond the current row count keep their text. The
    // result therefore depends on the row count at the time of the call.
    std::erase_if(m_cells, [&](const auto& cell) {
      return cell.first.second == col && cell.first.first < table.RowCount();
    });
  }
  void ClearRow(CellTable& table, int row) {
    table.ClearRow(row);
    std::erase_if(m_cells, [&](const auto& cell) { return cell.first.first == row; });
  }
  // Every cell read one by one, every row and column visited, all as the map has them.
  const std::map<std::pair<int, int>, std::string>& Cells() const { return m_cells; }
  // The bounds limit which cells are read and which rows and columns are visited, but a visit
  // returns its whole line. With 30 columns asked for, a text in column 3000 is still compared
  // through its row. A failed ASSERT leaves only this function, and the calling test goes on.
  void ExpectSameAs(const CellTable& table, int cols, int rows) const {
    for (int row = 0; row < rows; ++row) {
      std::vector<std::pair<int, std::string>> expected;
      for (int col = 0; col < cols; ++col) {
        auto found = m_cells.find({row, col});
        ASSERT_EQ(table.Cells(col, row), found != m_cells.end() ? found->second : "") << col << ", " << row;
      }
      for (const auto& [place, text] : m_cells)
        if (place.first == row) expected.emplace_back(place.second, text);
      ASSERT_EQ(RowCells(table, row), expected) << "row " << row;
    }
    for (int col = 0; col < cols; ++col) {
      std::vector<std::pair<int, std::string>> expected;
      for (const auto& [place, text] : m_cells)
        if (place.second == col) expected.emplace_back(place.first, text);
      std::sort(expected.begin(), expected.end());
      ASSERT_EQ(ColCells(table, col), expected) << "column " << col;
    }
  }

 private:
  std::map<std::pair<int, int>, std::string> m_cells;  // (row, col) -> text
};

// A row of `width` columns with a one-letter text in every column but the first, which holds a name.
void FillRow(CellTableModel& model, CellTable& table, int row, int width) {
  // The name takes more than one byte, so even a crowded row has one text that cannot be kept as a
  // byte.
  model.Set(table, 0, row, "Прізвище");
  for (int col = 1; col < width; ++col) model.Set(table, col, row, col % 3 ? "+" : "-");
}

TEST(CellTableCompactRows, CrowdedRowsTakeAboutAByteACellAndGiveItBackWhenThinned) {
  CellTable table;
  CellTableModel model;
  const std::size_t emptyBytes = table.StoredBytes();
  for (int row = 0; row < 50; ++row) FillRow(model, table, row, 1000);
  // Reads two columns and one row past the filled area, so texts that stray over the edge are
  // noticed as well.
  model.ExpectSameAs(table, 1002, 51);
  // The limit is three bytes a cell, 150,000 for 50 rows of 1000, after taking off what an empty
  // table already uses.
  EXPECT_LT(table.StoredBytes() - emptyBytes, 50u * 1000 * 3);
  // Thinned to a few cells a row, the rows are sparse again and hold exactly what is left.
  for (int row = 0; row < 50; ++row)
    for (int col = 1; col < 1000; ++col)
      if (col % 100 != 7) model.Set(table, col, row, "");
  // What is left in each row is the name in column 0 and columns 7, 107 and so on to 907: 11 texts
  // out of 1000.
  model.ExpectSameAs(table, 1002, 51);
  CellTable fresh;
  for (const auto& [place, text] : model.Cells()) fresh.SetCells(place.second, place.first, text);
  // The fresh table holds the same texts but was never crowded. Staying under twice its size shows
  // that the room of the crowded rows was given back.
  EXPECT_LT(table.StoredBytes(), 2 * fresh.StoredBytes());
  for (int row = 0; row < 50; ++row) model.ClearRow(table, row);
  model.ExpectSameAs(table, 1002, 51);
}

TEST(CellTableCompactRows, AOneLetterTextReplacedByALongerOneAndBackKeepsEveryOrder) {
  CellTable table;
  CellTableModel model;
  FillRow(model, table, 3, 40);
  FillRow(model, table, 4, 40);
  // All steps write to row 3 and build on one another, with row 4 as a neighbour that must not
  // change. Column 60 lies past the 40 filled ones. The text "NUL" is never written: the loop puts
  // a string of one zero byte in its place, since a const char* to that byte would read as an
  // empty text.
  const struct {
    int col;
    const char* text;
  } steps[] = {{5, "довгий"},
               {6, "NUL"},
               {7, "x"},
               {5, "+"},
               {8, "ab"},
               {8, ""},
               {39, "кінець"},
               {60, "?"},
               {39, "-"},
               {1, ""},
               {1, "дуже довгий текст, що не вміщується"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.col);
    // A one-byte text that is NUL cannot be told from "no text" among the bytes.
    model.Set(table, step.col, 3, step.col == 6 ? std::string(1, '\0') : std::string(step.text));
    model.ExpectSameAs(table, 62, 6);
  }
  EXPECT_EQ(table.Cells(6, 3), std::string(1, '\0'));
}

TEST(CellTableCompactRows, ClearingAColumnCrossesCrowdedAndSparseRowsInsideTheRowCount) {
  CellTable table;
  CellTableModel model;
  // Rows 0 to 7 are cleared, which covers the crowded rows 0, 2 and 5 and the sparse rows 1 and 3.
  // Rows 9 and 12 lie outside and keep their texts, one in each form.
  table.SetRowCount(8);
  for (int row : {0, 2, 5, 9}) FillRow(model, table, row, 30);
  model.Set(table, 4, 1, "+");      // a sparse row
  model.Set(table, 4, 3, "довго");  // a long text in a sparse row
  model.Set(table, 4, 5, "довго");  // a long text in a crowded row
  model.Set(table, 4, 12, "+");     // below the row count
  model.ClearCol(table, 4);
  model.ExpectSameAs(table, 32, 14);
  EXPECT_EQ(table.Cells(4, 9), "+");
  // A crowded row cleared column by column becomes sparse on the way and ends empty.
  for (int col = 0; col < 30; ++col) model.ClearCol(table, col);
  model.ExpectSameAs(table, 32, 14);
  EXPECT_EQ(RowCells(table, 2), (std::vector<std::pair<int, std::string>>{}));
  // Row 9 is outside the eight rows, so all 30 of its texts outlive the clearing of every column.
  EXPECT_EQ(RowCells(table, 9).size(), 30u);
}

TEST(CellTableCompactRows, VisitsMixTheFormsInColumnAndRowOrder) {
  CellTable table;
  CellTableModel model;
  for (int row : {70000, 1, 4}) FillRow(model, table, row, 20);
  for (int row : {0, 2, 3, 70001}) model.Set(table, 10, row, row % 2 ? "-" : "текст");
  model.Set(table, 10, 4, "між ними");
  model.Set(table, 25, 1, "+");
  model.Set(table, 3000, 1, "+");  // far beyond the row's bytes
  // Only rows 0 to 5 are read cell by cell. The column visits still reach rows 70000 and 70001, so
  // the far rows are compared too.
  model.ExpectSameAs(table, 30, 6);
  EXPECT_EQ(
      ColCells(table, 10),
      (std::vector<std::pair<int, std::string>>{
          {0, "текст"}, {1, "+"}, {2, "текст"}, {3, "-"}, {4, "між ними"}, {70000, "+"}, {70001, "-"}}));
  const auto row1 = RowCells(table, 1);
  EXPECT_EQ(row1.back(), (std::pair<int, std::string>{3000, "+"}));
  EXPECT_EQ(row1[row1.size() - 2], (std::pair<int, std::string>{25, "+"}));
}

// Random writes, clearings and count changes over a few crowded and sparse rows, recorded: the
// table always reads as the map does, and undoing and redoing the records brings back each state.
TEST(CellTableCompactRows, RandomChangesReadAsWrittenAndUndoAcrossSwitches) {
  std::mt19937 random(24);
  // Repeated entries act as weights: four of the nine are one-letter texts and two are empty, so
  // rows keep crossing between the crowded and the sparse form.
  const std::string texts[] = {"+", "-", "+", "-", "", "", "ab", "довгий", std::string(1, '\0')};
  CellTable table;
  CellTableModel model;
  for (int row = 0; row < 12; row += 3) FillRow(model, table, row, 60);
  const CellTable before = table.Detached();
  CellTableChanges changes;
  // Recording starts after the rows are filled and the first state is copied, so undoing
  // everything leads back to the filled rows and not to an empty table.
  table.SetRecorder(&changes);
  for (int step = 0; step < 4000; ++step) {
    // Out of 100, 0 to 89 write texts (0 to 29 of them as runs of 40), 90 to 93 clear a column, 94
    // to 96 clear a row, and 97 to 99 change the row count.
    const int kind = static_cast<int>(random() % 100);
    const int row = static_cast<int>(random() % 14);
    const int col = static_cast<int>(random() % 64);
    if (kind < 90) {
      // Runs along a row, so that rows fill up and empty out again.
      const std::string& text = texts[random() % std::size(texts)];
      const int run = kind < 30 ? 40 : 1;
      // Columns wrap at 64: a run from column 50 writes 50 to 63 and then 0 to 25.
      for (int c = col; c < col + run; ++c) model.Set(table, c % 64, row, text);
    } else if (kind < 94) {
      model.ClearCol(table, col);
    } else if (kind < 97) {
      model.ClearRow(table, row);
    } else {
      // The map needs no matching step because a count never removes texts. It does matter later,
      // as it decides how far the next ClearCol reaches.
      table.SetRowCount(1 + static_cast<int>(random() % 16));
    }
    if (step % 500 == 0) model.ExpectSameAs(table, 66, 16);
  }
  table.SetRecorder(nullptr);
  changes.GroupByCell();
  model.ExpectSameAs(table, 66, 16);
  const CellTable after = table.Detached();
  const auto expectSameAs = [&](const CellTable& expected) {
    for (int row = 0; row < 16; ++row) {
      for (int col = 0; col < 66; ++col)
        ASSERT_EQ(table.Cells(col, row), expected.Cells(col, row)) << col << ", " << row;
      ASSERT_EQ(RowCells(table, row), RowCells(expected, row)) << "row " << row;
    }
    for (int col = 0; col < 66; ++col)
      ASSERT_EQ(ColCells(table, col), ColCells(expected, col)) << "column " << col;
  };
  // False undoes the records and true applies them again. The redo must start from the undone
  // state, so the order of these two calls matters.
  table.Exchange(changes, false);
  expectSameAs(before);
  table.Exchange(changes, true);
  expectSameAs(after);
}

TEST(CellTableCompactRows, AssignAfterRecordedTextsCopiesCrowdedRowsCellByCell) {
  CellTable source;
  CellTableModel model;
  FillRow(model, source, 2, 100);
  model.Set(source, 50, 2, "довгий");
  CellTable table;
  table.SetCells(7, 2, "старий");
  table.SetCells(1, 5, "+");
  CellTableChanges changes;
  table.SetRecorder(&changes);
  table.SetCells(3, 3, "-");  // a text recorded first: Assign then goes cell by cell
  table.Assign(source.Detached());
  table.SetRecorder(nullptr);
  changes.GroupByCell();
  // The model mirrors the source, not this table. Matching it means Assign also removed the old
  // texts at (7, 2), (1, 5) and (3, 3), which the source does not have.
  model.ExpectSameAs(table, 102, 6);
  table.Exchange(changes, false);
  // Undoing takes out all 100 copied texts of row 2 and brings back the single old one. Cell (3,
  // 3) ends empty because it was empty when recording began.
  EXPECT_EQ(RowCells(table, 2), (std::vector<std::pair<int, std::string>>{{7, "старий"}}));
  EXPECT_EQ(RowCells(table, 5), (std::vector<std::pair<int, std::string>>{{1, "+"}}));
  EXPECT_EQ(table.Cells(3, 3), "");
}

}  // namespace

// Every text by row and by column, as the table's readers visit them.
std::vector<std::string> VisitedTexts(const CellTable& table, int size) {
  // A text at column 5, row 2 gives "r2,5=+" from the row visit and "c5,2=+" from the column
  // visit. Comparing whole lists thus checks both ways of visiting and their order.
  std::vector<std::string> seen;
  for (int k = 0; k < size; ++k) {
    table.ForEachInRow(k, [&](int col, const std::string& text) {
      seen.push_back("r" + std::to_string(k) + "," + std::to_string(col) + "=" + text);
    });
    table.ForEachInCol(k, [&](int row, const std::string& text) {
      seen.push_back("c" + std::to_string(k) + "," + std::to_string(row) + "=" + text);
    });
  }
  return seen;
}

TEST(CellTable, TextsAddedWhileTheColumnIndexIsHeldAreVisitedAsOthers) {
  // Rows filled in order and out of it, texts set and taken away again, rows gone dense, texts
  // over earlier ones: with the index held, the table reads as it does without.
  std::mt19937 random(5);
  std::uniform_int_distribution<int> place(0, 39);
  std::uniform_int_distribution<int> kind(0, 5);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::tuple<int, int, std::string>> changes;
    for (int k = 0; k < 300; ++k) {
      const int what = kind(random);
      // Even rounds fill rows in ascending order, eight changes to a row, ending at row 37; odd
      // rounds pick rows at random. The changes are listed first so that both tables get exactly
      // the same ones.
      changes.emplace_back(place(random), round % 2 == 0 ? k / 8 : place(random),
                           what == 0  ? ""
                           : what < 4 ? "+"
                                      : "long text " + std::to_string(what));
    }
    CellTable plain;
    CellTable held;
    for (CellTable* table : {&plain, &held}) {
      // The hold starts on a table that already has one text and one cell filled and emptied
      // again.
      table->SetCells(3, 3, "before");
      table->SetCells(5, 2, "gone");
      table->SetCells(5, 2, "");
    }
    for (const auto& [col, row, text] : changes) plain.SetCells(col, row, text);
    {
      // The hold lasts until the end of this inner block, so the comparison below runs after it
      // has been released.
      const CellTable::HeldColumnIndex hold(held);
      for (const auto& [col, row, text] : changes) {
        // Only the held table reserves room, so the comparison also shows that reserving does not
        // alter what is read.
        held.ReserveInRow(row, 2);
        held.SetCells(col, row, text);
      }
    }
    EXPECT_EQ(VisitedTexts(held, 40), VisitedTexts(plain, 40)) << round;
    // Changes after the hold keep the index sound.
    for (CellTable* table : {&plain, &held})
      for (int k = 0; k < 40; ++k) table->SetCells(k, k, k % 2 == 0 ? "" : "x");
    // The diagonal writes removed texts at even places and set them at odd ones, so both kinds of
    // change are checked once the hold is over.
    EXPECT_EQ(VisitedTexts(held, 40), VisitedTexts(plain, 40)) << round;
  }
}
