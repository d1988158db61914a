/*
 * Tests undo and redo over a sociomatrix, a roster, the count field and the report text. A command
 * runs inside Record, which gathers its table changes into one named step; Undo and Redo then swap
 * the old and new contents, and the tests compare full table snapshots taken around them. Writes
 * made outside Record are no step, which the tests use to set up tables and to imitate typing.
 * Later tests cover the memory limit, cancelling during a command, packing or applying, and the
 * two layers below the history: packed changes and the table's own exchange.
 */
#include <gtest/gtest.h>

#include <random>

#include "TestSupport.h"
#include "history/PackedTextChanges.h"
#include "history/TableHistory.h"
#include "platform/core/Convert.h"
#include "progress/Progress.h"

namespace {

// Everything a step can change in a table, for comparing two states.
struct TableState {
  CellTableLayout layout;
  std::vector<std::vector<std::pair<int, std::string>>> rows;
  std::map<int, int> widths;
  std::map<int, int> heights;
  // Compares member by member, so a field added to the struct takes part in each comparison by
  // itself.
  bool operator==(const TableState&) const = default;
};

// Cells in rows from `rows` on are not compared, though layout and custom sizes are. Tests with a
// larger table must pass their own row count.
TableState StateOf(const CellTable& table, int rows = 40) {
  TableState state{table.Layout(), {}, table.CustomColWidths(), table.CustomRowHeights()};
  for (int row = 0; row < rows; ++row) state.rows.push_back(RowCells(table, row));
  return state;
}

// A sociomatrix and a roster with a history over them, the count field and the report text.
class TableHistoryTest : public testing::Test {
 protected:
  // The callbacks capture the fixture, so the history reads and writes the live members and must
  // not outlive it. The sociomatrix comes before the roster, an order the cancelled undo test
  // counts on.
  TableHistory MakeHistory(std::size_t memoryLimit = TableHistory::kDefaultMemoryLimit) {
    return TableHistory({[this] {
                           return std::vector<CellTable*>{&m_matrix, &m_roster};
                         },
                         {[this] { return m_count; }, [this](const std::string& text) { m_count = text; }},
                         {[this] { return m_report; }, [this](const std::string& text) { m_report = text; }},
                         {}},
                        memoryLimit);
  }

  // Called bare it changes the tables without a step; inside Record the same call becomes one. It
  // reads the roster as it is at that moment.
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
  // If building changed nothing, the comparisons after the undos could pass without proving
  // anything.
  ASSERT_NE(before, built);
  history.Record("mark", [&] {
    m_matrix.SetCurrent(2, 1);
    StepMark(m_matrix);
  });
  // The command changes both the count field and the table, so this one step has to carry both
  // back and forth.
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
  // Coordinates are column, then row. This is the current cell as the step begins, and the one
  // both undo and redo must return to.
  m_matrix.SetCurrent(3, 2);
  history.Record("mark", [&] { StepMark(m_matrix); });
  m_matrix.SetCurrent(1, 1);  // moving the current cell is no step
  history.Undo();
  EXPECT_EQ(std::pair(m_matrix.Col(), m_matrix.Row()), std::pair(3, 2));
  EXPECT_EQ(m_matrix.Cells(3, 2), "");
  // Moved away once more, so that finding (3, 2) after the redo cannot be a leftover of the undo.
  m_matrix.SetCurrent(1, 3);
  history.Redo();
  EXPECT_EQ(std::pair(m_matrix.Col(), m_matrix.Row()), std::pair(3, 2));
  EXPECT_EQ(m_matrix.Cells(3, 2), "+");
}

TEST_F(TableHistoryTest, FailedCommandKeepsWhatItWroteAsOneStep) {
  TableHistory history = MakeHistory();
  Build("3");
  const TableState before = StateOf(m_matrix);
  // The conversion fails after two writes. Record lets the PlatformError through but still closes
  // the step, so the half-done work can be undone. An OperationCancelled is treated differently:
  // it takes the writes back.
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
  // The exception is caught inside the command, so Record sees an ordinary return with no change
  // made.
  history.Record("bad count", [&] { EXPECT_THROW(ComputeTallies(m_matrix, "x"), PlatformError); });
  history.Record("no-op", [] {});
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.RedoName(), "count");
  // A command that does change something drops the steps waiting for redo.
  history.Record("mark", [&] { StepMark(m_matrix); });
  EXPECT_FALSE(history.CanRedo());
}

TEST_F(TableHistoryTest, InnerStepBelongsToTheOuterOneAndUndoWaitsForIt) {
  TableHistory history = MakeHistory();
  Build("3");
  history.Record("outer", [&] {
    m_matrix.SetCells(1, 2, "+");
    // A nested Record runs its command at once and adds the changes to the step already open, so
    // its own name never becomes a step.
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
  // The last argument says that the command replaces the report; only then does the step keep the
  // text before and after.
  history.Record(
      "report", [&] { m_report = "first"; }, true);
  history.Record("edit", [&] {
    m_matrix.SetCells(1, 2, "+");
    m_report = "typed";  // not this command's: not recorded
  });
  // Undoing "edit" leaves "typed" alone. Undoing "report" then restores the text from before that
  // command, "", even though the report no longer holds "first".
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
  // Back at the state the history started from, which counts as saved although MarkSaved was never
  // called.
  history.Undo();
  EXPECT_FALSE(history.HasUnsavedChanges());
  history.Redo();
  history.MarkSaved();
  EXPECT_FALSE(history.HasUnsavedChanges());
  // The saved state now has the mark in it, so undoing is what creates a difference and redoing
  // removes it.
  history.Undo();
  EXPECT_TRUE(history.HasUnsavedChanges());
  history.Redo();
  m_report = "edited by hand";
  // No step was recorded: the report text itself is compared with the saved one.
  EXPECT_TRUE(history.HasUnsavedChanges());
  history.MarkSaved();
  EXPECT_FALSE(history.HasUnsavedChanges());
  // A new step after an undo can never lead back to the saved state.
  history.Undo();
  // The saved state lay beyond "mark", and recording here drops that step from redo.
  history.Record("other mark", [&] { m_matrix.SetCells(3, 1, "-"); });
  history.Undo();
  EXPECT_TRUE(history.HasUnsavedChanges());
}

TEST_F(TableHistoryTest, MemoryLimitDropsOldestSteps) {
  TableHistory unbounded = MakeHistory();
  Build("3");
  const std::string longText(1000, 'x');
  // Written outside a step, so that the measured step replaces a long text by another long one, as
  // the steps in the loop below do.
  m_matrix.SetCells(1, 2, longText + "y");
  unbounded.Record("one", [&] { m_matrix.SetCells(1, 2, longText); });
  const std::size_t oneStep = unbounded.MemoryBytes();
  ASSERT_GT(oneStep, longText.size());

  // Even k writes 1001 characters and odd k 1000, so each write changes the cell and makes a step.
  TableHistory history = MakeHistory(oneStep * 3);
  for (int k = 0; k < 10; ++k) {
    history.Record("step", [&] { m_matrix.SetCells(1, 2, k % 2 ? longText : longText + "y"); });
    EXPECT_LE(history.MemoryBytes(), oneStep * 3);
  }
  const std::size_t kept = history.StepCount();
  // Step sizes may differ by a few bytes with the two text lengths, so either two or three may
  // fit.
  EXPECT_GE(kept, 2u);
  EXPECT_LE(kept, 3u);
  std::size_t undone = 0;
  // The last step is k = 9. With three kept, the oldest is k = 7 and undoing it brings back what k
  // = 6 wrote, the text with "y"; with two kept, the oldest is k = 8 and k = 7 had written the
  // text without it.
  for (; history.CanUndo(); ++undone) history.Undo();
  EXPECT_EQ(undone, kept);
  // Back where the oldest kept step began: after the dropped ones, which stay done.
  EXPECT_EQ(m_matrix.Cells(1, 2), kept == 3 ? longText + "y" : longText);
  // The dropped steps cannot be undone, so the starting state is out of reach even with nothing
  // left to undo.
  EXPECT_TRUE(history.HasUnsavedChanges());

  // A step larger than the limit empties the history.
  TableHistory tiny = MakeHistory(oneStep / 2);
  // The new text is empty, but the step must keep the long one it replaces. With no
  // ConfirmStepWithoutUndo set, the command goes through unasked.
  tiny.Record("big", [&] { m_matrix.SetCells(1, 2, ""); });
  EXPECT_EQ(tiny.StepCount(), 0u);
  EXPECT_EQ(tiny.MemoryBytes(), 0u);
}

TEST_F(TableHistoryTest, HundredMarkStepsOfTheLargestTableFitTheDefaultLimit) {
  TableHistory history = MakeHistory();
  // Over two billion cells, so a step has to cost by what it changes, not by the size of the
  // table.
  m_matrix.SetColCount(46345);
  m_matrix.SetRowCount(46345);
  for (int k = 1; k <= 100; ++k) {
    history.Record("mark", [&] { m_matrix.SetCells(k, k + 1, "+"); });
  }
  EXPECT_EQ(history.StepCount(), 100u);
  // One mebibyte for 100 steps allows roughly 10 000 bytes for each.
  EXPECT_LT(history.MemoryBytes(), std::size_t{1} << 20);
}

TEST_F(TableHistoryTest, ACountTypedBeforeACommandComesBackWithItsUndo) {
  TableHistory history = MakeHistory();
  history.Record("build", [&] { Build("3"); });
  const TableState three = StateOf(m_matrix);
  // Changed outside a step, so that the next build has five names to place; the undos below are
  // checked on the sociomatrix and the count only.
  m_roster = RosterTable({{"r", "A"}, {"r", "B"}, {"r", "C"}, {"r", "D"}, {"r", "E"}});
  m_count = "5";  // typed, then applied
  // The typed "5" differs from the count the last step left, yet it must not turn an empty command
  // into a step.
  history.Record("nothing", [] {});
  EXPECT_EQ(history.UndoName(), "build") << "a command that changed nothing makes no step";
  history.Record("build", [&] { Build(m_count); });
  const TableState five = StateOf(m_matrix);

  // The step kept "3", the count that belongs to the table before it, rather than the "5" already
  // typed when it began. Otherwise the field would disagree with the restored table.
  history.Undo();
  EXPECT_EQ(m_count, "3");
  EXPECT_EQ(StateOf(m_matrix), three);
  history.Redo();
  EXPECT_EQ(m_count, "5");
  EXPECT_EQ(StateOf(m_matrix), five);

  // After an undo the count typed next pairs with the state the undo left.
  history.Undo();
  m_count = "4";
  history.Record("build", [&] { Build(m_count); });
  history.Undo();
  EXPECT_EQ(m_count, "3");
  EXPECT_EQ(StateOf(m_matrix), three);
}

TEST_F(TableHistoryTest, ClearingManyMarksIsKeptCompactlyAndUndoneExactly) {
  constexpr int n = 1200;
  m_matrix.SetColCount(n + 4);
  m_matrix.SetRowCount(n + 4);
  // The fixed seed gives the same marks on each run: about a third of 1200 * 1199 cells, near 480
  // 000.
  std::mt19937 random(11);
  long long marks = 0;
  for (int giver = 1; giver <= n; ++giver)
    for (int receiver = 1; receiver <= n; ++receiver)
      if (giver != receiver && random() % 3 == 0) {
        m_matrix.SetCells(receiver, giver, random() % 2 ? "+" : "-");
        ++marks;
      }
  // Row 0 holds no giver, so n + 1 rows are needed to reach the last person.
  const TableState marked = StateOf(m_matrix, n + 1);
  // Made after the marks are set, so the clearing is the only step and its size is what gets
  // measured.
  TableHistory history = MakeHistory(std::size_t{8} << 20);
  history.Record("clear", [&] {
    for (int row = 1; row <= n; ++row) m_matrix.ClearRow(row);
  });
  ASSERT_EQ(history.StepCount(), 1u);
  // Less than two bytes for each mark cleared: a column, a row and a string stored for each change
  // would take many times that.
  EXPECT_LT(history.MemoryBytes(), static_cast<std::size_t>(marks) * 2) << marks << " marks";
  history.Undo();
  EXPECT_EQ(StateOf(m_matrix, n + 1), marked);
  history.Redo();
  EXPECT_TRUE(RowCells(m_matrix, n / 2).empty());
  history.Undo();
  EXPECT_EQ(StateOf(m_matrix, n + 1), marked);
}

TEST_F(TableHistoryTest, AStepTooLargeToKeepIsAskedAboutAndMayBeTakenBack) {
  TableHistory history = MakeHistory(4096);
  history.Record("build", [&] { Build("3"); });
  // The step keeps the text it replaces: a long one makes it large.
  const std::string longName(10000, 'x');
  m_matrix.SetCells(0, 1, longName);
  const TableState built = StateOf(m_matrix);
  // A count typed before a declined command stays as typed: for the user the command never ran.
  history.ConfirmStepWithoutUndo = [](const std::string&, std::size_t) { return false; };
  m_count = "9";
  EXPECT_THROW(history.Record("rename",
                              [&] {
                                m_matrix.SetCells(0, 1, "short");
                                m_count = "4";
                              }),
               OperationCancelled);
  // The count returns to what stood there when the command began, neither the "4" it wrote nor the
  // "3" of the last step.
  EXPECT_EQ(m_count, "9");
  EXPECT_EQ(StateOf(m_matrix), built);
  m_count = "3";
  std::vector<std::string> asked;
  // Declining goes first because agreeing empties the history, and the declined pass checks that
  // "build" is still there.
  for (bool agree : {false, true}) {
    SCOPED_TRACE(agree);
    history.ConfirmStepWithoutUndo = [&](const std::string& name, std::size_t bytes) {
      asked.push_back(name);
      // The question gets the size the step would need, which is above the limit of 4096.
      EXPECT_GT(bytes, 4096u);
      return agree;
    };
    const auto rename = [&] {
      history.Record("rename", [&] {
        m_matrix.SetCells(0, 1, "short");
        m_count = "4";
      });
    };
    if (agree) {
      rename();
      EXPECT_EQ(m_matrix.Cells(0, 1), "short");
      // Agreeing costs the earlier steps too: "build" can no longer be undone.
      EXPECT_EQ(history.StepCount(), 0u);
      EXPECT_TRUE(history.HasUnsavedChanges());
    } else {
      EXPECT_THROW(rename(), OperationCancelled);
      EXPECT_EQ(StateOf(m_matrix), built);
      EXPECT_EQ(m_count, "3");
      EXPECT_EQ(history.UndoName(), "build") << "the earlier steps stay";
    }
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"rename", "rename"}));
}

// A table replaced whole (as opening a test does) is kept whole by the step, and the changes around
// it in the same step still undo and redo in their order: before it cell by cell, after it on top.
TEST_F(TableHistoryTest, AWholeTableReplacedInAStepUndoesAndRedoesWithTheChangesAroundIt) {
  TableHistory history = MakeHistory();
  history.Record("build", [&] { Build("3"); });
  const TableState built = StateOf(m_matrix);
  CellTable other;
  BuildSociomatrix(other, RosterTable({{"r", "X"}, {"r", "Y"}}), "2");
  other.SetCells(2, 1, "+");
  // Lies far from the small sociomatrix, so undo must remove a cell the old table never had and
  // redo must bring it back.
  other.SetCells(30, 30, "far");
  const struct {
    const char* name;
    bool writeBefore;
  } cases[] = {{"the replacement first", false}, {"a change before the replacement", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    history.Record("open", [&] {
      // Written to the table about to be replaced. Undo has to put the old table back first and
      // only then revert this cell.
      if (c.writeBefore) m_matrix.SetCells(1, 1, "-");
      // Both passes use `other`, so Detached must leave its cells in place.
      m_matrix.Assign(other.Detached());
      m_matrix.SetCells(1, 2, "+");
      // Clears the "+" that came with the new table, so a redo that only put the replacement back
      // would show it again.
      m_matrix.SetCells(2, 1, "");
    });
    const TableState opened = StateOf(m_matrix);
    EXPECT_EQ(m_matrix.Cells(30, 30), "far");
    EXPECT_EQ(m_matrix.Cells(1, 2), "+");
    EXPECT_EQ(m_matrix.Cells(2, 1), "");
    EXPECT_EQ(m_matrix.Cells(0, 1), "X");
    history.Undo();
    EXPECT_EQ(StateOf(m_matrix), built);
    EXPECT_EQ(m_matrix.Cells(30, 30), "");
    history.Redo();
    EXPECT_EQ(StateOf(m_matrix), opened);
    EXPECT_EQ(m_matrix.Cells(30, 30), "far");
    // Leaves the built table for the next pass.
    history.Undo();
    // What the stored cells' indexes say must agree with the cells after the exchanges.
    std::vector<int> rowsOfCol1;
    // The walk goes over the whole column while the expected rows come from reading cells 0 to 9,
    // so a stale entry further down fails as well.
    m_matrix.ForEachInCol(1, [&](int row, const std::string&) { rowsOfCol1.push_back(row); });
    std::vector<int> expected;
    for (int row = 0; row < 10; ++row)
      if (!m_matrix.Cells(1, row).empty()) expected.push_back(row);
    EXPECT_EQ(rowsOfCol1, expected);
  }
}

// A sociomatrix of 600 persons, a third of its cells marked: clearing it records more changes than
// one piece of an exchange holds, and enough for the packing to go through RunPacking.
class LongStepTest : public TableHistoryTest {
 protected:
  static constexpr int kPersons = 600;

  void SetUp() override {
    m_count = IntToStr(kPersons);
    m_matrix.SetColCount(kPersons + 4);
    m_matrix.SetRowCount(kPersons + 4);
    std::mt19937 random(5);
    for (int giver = 1; giver <= kPersons; ++giver)
      for (int receiver = 1; receiver <= kPersons; ++receiver)
        if (giver != receiver && random() % 3 == 0)
          m_matrix.SetCells(receiver, giver, random() % 2 ? "+" : "-");
    // Gives the second table a known text, so a step that touches both can be checked in each.
    m_roster.SetCells(1, 1, "before");
  }

  // The clearing, with a change of the roster and one cell of the sociomatrix changed twice.
  void Clear(TableHistory& history, const ProgressCallback& progress = {}) {
    history.Record("clear", [&] {
      // The clearing empties this cell again, so the step holds two changes of it: to "x", then to
      // "". Undo must take them in reverse, or "x" would be left behind.
      m_matrix.SetCells(5, 7, "x");
      m_roster.SetCells(1, 1, "after");
      m_count = "7";
      ClearSociomatrix(m_matrix, IntToStr(kPersons), progress);
    });
  }

  TableState Matrix() const { return StateOf(m_matrix, kPersons + 4); }
};

// A runner whose progress cancels at its `cancelAt`-th call (never when 0), as a click on
// "Скасувати" does; it keeps the labels it was given.
struct CancellingRunner {
  explicit CancellingRunner(int at = 0) : cancelAt(at) {}
  int cancelAt;
  int calls = 0;
  std::vector<std::string> labels;
  // The returned function points at this object, so the object must stay alive and in place while
  // a history holds it. Later changes to cancelAt and calls take effect at once.
  TableHistory::LongWorkRunner Runner() {
    return [this](const std::string& label, const std::function<void(const ProgressCallback&)>& work) {
      labels.push_back(label);
      work([this](long long, long long) {
        // The count runs on over several runs of work. It is 1 at the first call, so a cancelAt of
        // 0 is never met.
        if (++calls == cancelAt) throw OperationCancelled();
      });
    };
  }
};

TEST_F(LongStepTest, ACancelledCommandIsTakenBackWhole) {
  TableHistory history = MakeHistory();
  history.Record("mark", [&] { m_matrix.SetCells(2, 1, "+"); });
  const TableState marked = Matrix();
  m_count = "12";  // typed, not applied yet
  int columns = 0;
  EXPECT_THROW(Clear(history,
                     [&](long long, long long) {
                       // Cancels at the 300th report, when the roster, the count and part of the
                       // sociomatrix have been written.
                       if (++columns == kPersons / 2) throw OperationCancelled();
                     }),
               OperationCancelled);
  EXPECT_EQ(Matrix(), marked);
  EXPECT_EQ(m_roster.Cells(1, 1), "before");
  // The typed count survives, though no step ever held it.
  EXPECT_EQ(m_count, "12");
  EXPECT_EQ(history.UndoName(), "mark");
  EXPECT_EQ(history.StepCount(), 1u);
}

TEST_F(LongStepTest, PackingRunsThroughItsRunnerAndItsCancelTakesTheStepBack) {
  TableHistory history = MakeHistory();
  const TableState marked = Matrix();
  CancellingRunner packing(1);
  history.RunPacking = packing.Runner();
  // The command gets no progress of its own, so the cancel comes from packing, after the command
  // has made all its changes.
  EXPECT_THROW(Clear(history), OperationCancelled);
  EXPECT_EQ(Matrix(), marked);
  EXPECT_EQ(m_roster.Cells(1, 1), "before");
  EXPECT_EQ(m_count, IntToStr(kPersons));
  EXPECT_EQ(history.StepCount(), 0u);
  EXPECT_EQ(packing.labels, (std::vector<std::string>{"Запам'ятовування дії «clear» для скасування…"}));

  // The history still holds this runner, which now lets the work finish.
  packing.cancelAt = 0;
  Clear(history);
  EXPECT_EQ(history.UndoName(), "clear");
  EXPECT_EQ(packing.labels.size(), 2u);
  // A small step packs at once.
  history.Record("mark", [&] { m_matrix.SetCells(2, 1, "+"); });
  // Still two labels: the small step did not go through the runner.
  EXPECT_EQ(packing.labels.size(), 2u);
  history.Undo();
  history.Undo();
  EXPECT_EQ(Matrix(), marked);
}

// Cancelled at its first progress, in the middle of the sociomatrix, or in the roster after the
// sociomatrix is done, undo and redo leave the tables, the count and the history as they were.
TEST_F(LongStepTest, ACancelledUndoOrRedoLeavesEverythingAsItWas) {
  TableHistory history = MakeHistory();
  const TableState marked = Matrix();
  Clear(history);
  const TableState cleared = Matrix();
  // The sociomatrix's changes come in pieces, one progress each; then one for each other table.
  std::vector<int> cancelPoints;
  {
    // This runner dies with the block while the history still refers to it, so RunApplying must be
    // set again before the next undo or redo.
    CancellingRunner counting;
    history.RunApplying = counting.Runner();
    history.Undo();
    history.Redo();
    // Undo and redo each report once per piece and once for the roster. With three pieces that
    // makes 8 calls, and 8 / 2 - 1 = 3.
    const int pieces = counting.calls / 2 - 1;
    ASSERT_GE(pieces, 2);
    // The last point is the roster's report: the sociomatrix is already exchanged by then and has
    // to be exchanged back.
    cancelPoints = {1, pieces, pieces + 1};
    EXPECT_EQ(counting.labels, (std::vector<std::string>{"Скасування: clear…", "Повторення: clear…"}));
  }
  for (const int cancelAt : cancelPoints) {
    SCOPED_TRACE(cancelAt);
    CancellingRunner cancelling(cancelAt);
    history.RunApplying = cancelling.Runner();
    EXPECT_THROW(history.Undo(), OperationCancelled);
    EXPECT_EQ(Matrix(), cleared);
    EXPECT_EQ(m_roster.Cells(1, 1), "after");
    EXPECT_EQ(m_count, "7");
    EXPECT_TRUE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());

    // Without a runner the undo goes through, which shows that the cancelled one left the step
    // usable.
    history.RunApplying = {};
    history.Undo();
    EXPECT_EQ(Matrix(), marked);
    // The counter stands at cancelAt after the undo; without the reset it would pass that number
    // and never cancel the redo.
    cancelling.calls = 0;
    history.RunApplying = cancelling.Runner();
    EXPECT_THROW(history.Redo(), OperationCancelled);
    EXPECT_EQ(Matrix(), marked);
    EXPECT_EQ(m_roster.Cells(1, 1), "before");
    EXPECT_EQ(m_count, IntToStr(kPersons));
    EXPECT_TRUE(history.CanRedo());

    history.RunApplying = {};
    history.Redo();
    EXPECT_EQ(Matrix(), cleared);
    // Redo must end on the later of the two changes, not on the "x".
    EXPECT_EQ(m_matrix.Cells(5, 7), "");
  }
}

TEST(PackedTextChanges, UnpackToWhatWasPacked) {
  // The cases cover no changes, marks mixed with clearings, one cell changed repeatedly, a text of
  // 300 characters, wide jumps between positions, and negative columns and rows.
  const std::vector<std::vector<CellTextChange>> cases = {
      {},
      {{1, 1, "+"}, {2, 1, "-"}, {3, 1, ""}, {9, 1, "+"}, {2, 2, "-"}},
      {{5, 5, "a"}, {5, 5, "b"}, {5, 5, "c"}, {5, 5, "d"}, {5, 5, std::string(300, 'z')}},
      {{0, 0, "x"}, {100000, 0, "+"}, {3, 46344, "-"}, {46344, 46344, ""}, {-1, 46345, "neg"}},
      {{7, -3, "before the table"}, {0, 0, ""}},
  };
  for (const auto& changes : cases) {
    const PackedTextChanges packed(changes);
    EXPECT_EQ(packed.size(), changes.size());
    const std::vector<CellTextChange> unpacked = packed.Unpacked();
    // Stops the test here on a mismatch, as the loop indexes both lists. Comparing by index also
    // checks that the order of changes survives packing.
    ASSERT_EQ(unpacked.size(), changes.size());
    for (size_t i = 0; i < changes.size(); ++i) {
      EXPECT_EQ(unpacked[i].col, changes[i].col) << i;
      EXPECT_EQ(unpacked[i].row, changes[i].row) << i;
      EXPECT_EQ(unpacked[i].text, changes[i].text) << i;
    }
  }
}

TEST(CellTableExchange, RepeatedChangesOfOneCellUndoAndRedoInOrder) {
  CellTable table;
  CellTableChanges changes;
  // Changes are collected straight from the table here, with no history involved.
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
  // False goes back and true goes forward. Each exchange swaps the table's contents with those in
  // `changes`, so the same object serves both ways.
  table.Exchange(changes, false);
  EXPECT_EQ(table.Cells(1, 1), "");
  EXPECT_TRUE(table.CustomColWidths().empty());
  // Not recorded either: the next forward exchange puts 30 in the table and keeps 64, which the
  // exchange back returns. That is why column 2, with no width of its own, ends at 64.
  table.SetDefaultColWidth(64);
  table.Exchange(changes, true);
  EXPECT_EQ(table.Cells(1, 1), "");
  table.Exchange(changes, false);
  // Before this the cell was empty at both ends of the changes, so a wrong swap could go unseen.
  // Now forward gives "" and back gives "b".
  table.SetCells(1, 1, "b");  // not recorded: the exchanges keep it as the state before
  table.Exchange(changes, true);
  EXPECT_EQ(table.Cells(1, 1), "");
  table.Exchange(changes, false);
  EXPECT_EQ(table.Cells(1, 1), "b");
  EXPECT_EQ(table.ColWidths(2), 64);
}

}  // namespace
