#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TestSupport.h"
#include "platform/core/CellTable.h"

namespace {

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
  table.SetRowCount(-7);
  EXPECT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.FixedRows(), 0);
  EXPECT_EQ(table.Row(), 0);
  EXPECT_EQ(table.Col(), 1);  // first non-fixed cell: column 1 is still the first non-fixed column
  table.SetColCount(1);
  EXPECT_EQ(table.ColCount(), 1);
  EXPECT_EQ(table.FixedCols(), 0);
  EXPECT_EQ(table.Col(), 0);
  table.SetRowCount(10);
  table.SetColCount(10);
  EXPECT_EQ(table.FixedRows(), 0);
  EXPECT_EQ(table.FixedCols(), 0);
  EXPECT_TRUE(table.SetCurrent(0, 0));
}

TEST(CellTable, RowCountEqualToFixedRowsLowersThemToo) {
  CellTable table;
  table.SetFixedRows(2);
  table.SetRowCount(2);
  EXPECT_EQ(table.FixedRows(), 1);
  EXPECT_EQ(table.Row(), 1);
}

TEST(CellTable, CurrentCellMovesToTheLastRowAndColumnWhenTheTableShrinks) {
  CellTable table;
  table.SetRowCount(10);
  table.SetColCount(10);
  ASSERT_TRUE(table.SetCurrent(8, 9));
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
  EXPECT_FALSE(table.SetCurrent(5, 2));
  EXPECT_FALSE(table.SetCurrent(2, 5));
  EXPECT_EQ(table.Col(), 1);
  EXPECT_EQ(table.Row(), 1);
}

TEST(CellTable, SelectionStretchesFromTheAnchor) {
  CellTable table;
  table.SetCurrent(3, 3);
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
  EXPECT_EQ(rowCount, 100);
  int colCount = 0;
  table.ForEachInCol(3, [&](int row, const std::string&) {
    ++colCount;
    EXPECT_TRUE(row % 3 != 0 || row % 4 == 0) << row;
  });
  int expected = 0;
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
      {"a layout of other counts", [](CellTable& t) {
         CellTableLayout layout = t.Layout();
         layout.rowCount = 5;
         t.RestoreLayout(layout);
       }, true},
      {"a layout of the same counts", [](CellTable& t) {
         CellTableLayout layout = t.Layout();
         layout.col = 4;
         t.RestoreLayout(layout);
       }, false},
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

}  // namespace
