#include <gtest/gtest.h>

#include "TestSupport.h"
#include "history/TableHistory.h"
#include "platform/core/Convert.h"

namespace {

// Everything a step can change in a table, for comparing two states.
struct TableState {
  CellTableLayout layout;
  std::vector<std::vector<std::pair<int, std::string>>> rows;
  std::map<int, int> widths;
  std::map<int, int> heights;
  bool operator==(const TableState&) const = default;
};

TableState StateOf(const CellTable& table, int rows = 40) {
  TableState state{table.Layout(), {}, table.CustomColWidths(), table.CustomRowHeights()};
  for (int row = 0; row < rows; ++row) state.rows.push_back(RowCells(table, row));
  return state;
}

// A sociomatrix and a roster with a history over them, the count field and the report text.
class TableHistoryTest : public testing::Test {
 protected:
  TableHistory MakeHistory(std::size_t memoryLimit = TableHistory::kDefaultMemoryLimit) {
    return TableHistory({[this] {
                           return std::vector<CellTable*>{&m_matrix, &m_roster};
                         },
                         {[this] { return m_count; }, [this](const std::string& text) { m_count = text; }},
                         {[this] { return m_report; }, [this](const std::string& text) { m_report = text; }}},
                        memoryLimit);
  }

  void Build(const std::string& n) { BuildSociomatrix(m_matrix, m_roster, n); }

  CellTable m_matrix;
  CellTable m_roster = RosterTable({{"r", "A"}, {"r", "B"}, {"r", "C"}});
  std::string m_count = "3";
  std::string m_report;
};

TEST_F(TableHistoryTest, UndoAndRedoRestoreTextsSizesLayoutAndCountField) {
  TableHistory history = MakeHistory();
  const TableState before = StateOf(m_matrix);
  history.Record("build", [&] { Build("3"); });
  const TableState built = StateOf(m_matrix);
  ASSERT_NE(before, built);
  history.Record("mark", [&] {
    m_matrix.SetCurrent(2, 1);
    StepMark(m_matrix);
  });
  history.Record("count", [&] {
    m_count = "2";
    ComputeTallies(m_matrix, "3");
  });
  const TableState counted = StateOf(m_matrix);
  EXPECT_EQ(history.UndoName(), "count");

  history.Undo();
  EXPECT_EQ(m_count, "3");
  EXPECT_EQ(history.RedoName(), "count");
  history.Undo();
  EXPECT_EQ(StateOf(m_matrix), built);
  history.Undo();
  EXPECT_EQ(StateOf(m_matrix), before);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.UndoName(), "");

  for (int k = 0; k < 3; ++k) history.Redo();
  EXPECT_EQ(StateOf(m_matrix), counted);
  EXPECT_EQ(m_count, "2");
  EXPECT_FALSE(history.CanRedo());
}

TEST_F(TableHistoryTest, CurrentCellComesBackWithTheStep) {
  TableHistory history = MakeHistory();
  Build("3");
  m_matrix.SetCurrent(3, 2);
  history.Record("mark", [&] { StepMark(m_matrix); });
  m_matrix.SetCurrent(1, 1);  // moving the current cell is no step
  history.Undo();
  EXPECT_EQ(std::pair(m_matrix.Col(), m_matrix.Row()), std::pair(3, 2));
  EXPECT_EQ(m_matrix.Cells(3, 2), "");
  m_matrix.SetCurrent(1, 3);
  history.Redo();
  EXPECT_EQ(std::pair(m_matrix.Col(), m_matrix.Row()), std::pair(3, 2));
  EXPECT_EQ(m_matrix.Cells(3, 2), "+");
}

TEST_F(TableHistoryTest, FailedCommandKeepsWhatItWroteAsOneStep) {
  TableHistory history = MakeHistory();
  Build("3");
  const TableState before = StateOf(m_matrix);
  EXPECT_THROW(history.Record("half",
                              [&] {
                                m_matrix.SetCells(1, 2, "+");
                                m_matrix.SetCells(2, 2, "x");
                                StrToInt("oops");
                              }),
               PlatformError);
  EXPECT_EQ(m_matrix.Cells(2, 2), "x");
  EXPECT_EQ(history.UndoName(), "half");
  history.Undo();
  EXPECT_EQ(StateOf(m_matrix), before);
  history.Redo();
  EXPECT_EQ(m_matrix.Cells(1, 2), "+");
  EXPECT_EQ(m_matrix.Cells(2, 2), "x");
}

TEST_F(TableHistoryTest, NothingChangedMakesNoStepAndKeepsRedo) {
  TableHistory history = MakeHistory();
  Build("3");
  history.Record("count", [&] { ComputeTallies(m_matrix, "3"); });
  history.Undo();
  history.Record("bad count", [&] { EXPECT_THROW(ComputeTallies(m_matrix, "x"), PlatformError); });
  history.Record("no-op", [] {});
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.RedoName(), "count");
  history.Record("mark", [&] { StepMark(m_matrix); });
  EXPECT_FALSE(history.CanRedo());
}

TEST_F(TableHistoryTest, InnerStepBelongsToTheOuterOneAndUndoWaitsForIt) {
  TableHistory history = MakeHistory();
  Build("3");
  history.Record("outer", [&] {
    m_matrix.SetCells(1, 2, "+");
    history.Record("inner", [&] { m_matrix.SetCells(1, 3, "-"); });
    history.Undo();  // a step is running: nothing happens
    EXPECT_EQ(m_matrix.Cells(1, 3), "-");
  });
  EXPECT_EQ(history.StepCount(), 1u);
  history.Undo();
  EXPECT_EQ(m_matrix.Cells(1, 2), "");
  EXPECT_EQ(m_matrix.Cells(1, 3), "");
}

TEST_F(TableHistoryTest, ReportTextOnlyWhenTheCommandReplacesIt) {
  TableHistory history = MakeHistory();
  Build("3");
  history.Record(
      "report", [&] { m_report = "first"; }, true);
  history.Record("edit", [&] {
    m_matrix.SetCells(1, 2, "+");
    m_report = "typed";  // not this command's: not recorded
  });
  history.Undo();
  EXPECT_EQ(m_report, "typed");
  history.Undo();
  EXPECT_EQ(m_report, "");
  history.Redo();
  EXPECT_EQ(m_report, "first");
}

TEST_F(TableHistoryTest, UnsavedChangesFollowStepsAndReportEdits) {
  TableHistory history = MakeHistory();
  EXPECT_FALSE(history.HasUnsavedChanges());
  Build("3");  // no step: the history sees no change
  history.Record("mark", [&] { StepMark(m_matrix); });
  EXPECT_TRUE(history.HasUnsavedChanges());
  history.Undo();
  EXPECT_FALSE(history.HasUnsavedChanges());
  history.Redo();
  history.MarkSaved();
  EXPECT_FALSE(history.HasUnsavedChanges());
  history.Undo();
  EXPECT_TRUE(history.HasUnsavedChanges());
  history.Redo();
  m_report = "edited by hand";
  EXPECT_TRUE(history.HasUnsavedChanges());
  history.MarkSaved();
  EXPECT_FALSE(history.HasUnsavedChanges());
  // A new step after an undo can never lead back to the saved state.
  history.Undo();
  history.Record("other mark", [&] { m_matrix.SetCells(3, 1, "-"); });
  history.Undo();
  EXPECT_TRUE(history.HasUnsavedChanges());
}

TEST_F(TableHistoryTest, MemoryLimitDropsOldestSteps) {
  TableHistory unbounded = MakeHistory();
  Build("3");
  const std::string longText(1000, 'x');
  m_matrix.SetCells(1, 2, longText + "y");
  unbounded.Record("one", [&] { m_matrix.SetCells(1, 2, longText); });
  const std::size_t oneStep = unbounded.MemoryBytes();
  ASSERT_GT(oneStep, longText.size());

  TableHistory history = MakeHistory(oneStep * 3);
  for (int k = 0; k < 10; ++k) {
    history.Record("step", [&] { m_matrix.SetCells(1, 2, k % 2 ? longText : longText + "y"); });
    EXPECT_LE(history.MemoryBytes(), oneStep * 3);
  }
  const std::size_t kept = history.StepCount();
  EXPECT_GE(kept, 2u);
  EXPECT_LE(kept, 3u);
  std::size_t undone = 0;
  for (; history.CanUndo(); ++undone) history.Undo();
  EXPECT_EQ(undone, kept);
  // Back where the oldest kept step began: after the dropped ones, which stay done.
  EXPECT_EQ(m_matrix.Cells(1, 2), kept == 3 ? longText + "y" : longText);
  EXPECT_TRUE(history.HasUnsavedChanges());

  // A step larger than the limit empties the history.
  TableHistory tiny = MakeHistory(oneStep / 2);
  tiny.Record("big", [&] { m_matrix.SetCells(1, 2, ""); });
  EXPECT_EQ(tiny.StepCount(), 0u);
  EXPECT_EQ(tiny.MemoryBytes(), 0u);
}

TEST_F(TableHistoryTest, HundredMarkStepsOfTheLargestTableFitTheDefaultLimit) {
  TableHistory history = MakeHistory();
  m_matrix.SetColCount(46345);
  m_matrix.SetRowCount(46345);
  for (int k = 1; k <= 100; ++k) {
    history.Record("mark", [&] { m_matrix.SetCells(k, k + 1, "+"); });
  }
  EXPECT_EQ(history.StepCount(), 100u);
  EXPECT_LT(history.MemoryBytes(), std::size_t{1} << 20);
}

TEST(CellTableExchange, RepeatedChangesOfOneCellUndoAndRedoInOrder) {
  CellTable table;
  CellTableChanges changes;
  table.SetRecorder(&changes);
  table.SetCells(1, 1, "a");
  table.SetCells(1, 1, "b");
  table.SetCells(1, 1, "");
  table.SetColWidths(2, 99);
  table.SetDefaultColWidth(30);
  table.ClearRow(1);  // nothing stored: nothing recorded
  table.SetRecorder(nullptr);
  EXPECT_EQ(changes.texts.size(), 3u);
  EXPECT_EQ(changes.sizes.size(), 2u);
  table.Exchange(changes, false);
  EXPECT_EQ(table.Cells(1, 1), "");
  EXPECT_TRUE(table.CustomColWidths().empty());
  table.SetDefaultColWidth(64);
  table.Exchange(changes, true);
  EXPECT_EQ(table.Cells(1, 1), "");
  table.Exchange(changes, false);
  table.SetCells(1, 1, "b");  // not recorded: the exchanges keep it as the state before
  table.Exchange(changes, true);
  EXPECT_EQ(table.Cells(1, 1), "");
  table.Exchange(changes, false);
  EXPECT_EQ(table.Cells(1, 1), "b");
  EXPECT_EQ(table.ColWidths(2), 64);
}

}  // namespace
