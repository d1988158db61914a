/*
 * Checks that undo and redo restore the test exactly, by turning what the commands can change into
 * one byte string and comparing it before and after. Each test starts from a marked example of
 * three persons recorded as saved, the point against which unsaved changes are measured. Commands
 * run mostly through the menu items and buttons a user would press, and what their dialogs will be
 * told is queued or put on a timer beforehand. An error that a test does not expect makes it fail
 * in cleanup.
 */
#include <QApplication>
#include <QHelpEvent>
#include <QKeySequence>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <string>

#include "WindowTestSupport.h"
#include "history/TableHistory.h"
#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "progress/ProgressDialog.h"
#include "report/TextExport.h"
#include "report/Unit4.h"
#include "roster/RosterFile.h"
#include "roster/Unit2.h"
#include "roster/Unit3.h"
#include "sociomatrix/Unit1.h"

namespace {

// Puts the layout into words, so that a failed comparison shows which number differs: 4 columns
// and 5 rows with one of each fixed and cell 2,3 current read "4x5 fixed 1,1 at 2,3".
QString Text(const CellTableLayout& layout) {
  return QStringLiteral("%1x%2 fixed %3,%4 at %5,%6")
      .arg(layout.colCount)
      .arg(layout.rowCount)
      .arg(layout.fixedCols)
      .arg(layout.fixedRows)
      .arg(layout.col)
      .arg(layout.row);
}

// Runs `command`, which shows the report window modally, closing the window once it is open.
void ClosingTheReport(const std::function<void()>& command) {
  // The timer is set first because command() returns only once the modal window has closed; it
  // fires in that window's event loop.
  QTimer::singleShot(0, Form4, [] {
    // Closing before the activation arrives would let it recompute the report after the close.
    static_cast<void>(QTest::qWaitForWindowActive(Form4));
    // Closes the window even if the activation did not arrive in time, since command() would
    // otherwise go on waiting.
    Form4->Close();
  });
  command();
}

// The tooltip the grid shows when the mouse rests on the current cell, as Qt asks for it.
QString ToolTipOverCurrentCell() {
  TStringGrid* grid = Form1->StringGrid1;
  // The event carries the point twice, in viewport and in global coordinates, and goes to the
  // viewport, where the cells are drawn.
  const QPoint at = grid->CellRect(grid->Col(), grid->Row()).ToQRect().center();
  QHelpEvent event(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
  QApplication::sendEvent(grid->viewport(), &event);
  // sendEvent returns after the event is handled, so the tooltip can be read at once. No tooltip
  // gives a null string, which differs from the text for an empty mark.
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace

class TestUndo : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void eachCommandUndoesAndRedoesExactly_data();
  void eachCommandUndoesAndRedoesExactly();
  void twentyMixedCommandsUndoneToTheStart();
  void menuNamesTheStepsAndGreysWhenEmpty();
  void tooltipNeverShowsAnUndoneMark();
  void shortcutsWorkInTheRosterWindow();
  void closingAsksOnlyWhenChanged();
  void clearingALargeTestUndoesEveryMark();
  void aCancelledClearingLeavesTheTestAsItWas();
  void closingAnswers_data();
  void closingAnswers();

 private:
  // The whole test as files hold it: the export of the sociomatrix and the report text, the
  // roster file, the count field, and both tables' sizes, fixed rows and columns and current cell.
  QByteArray State() const;
  // Undo, redo and undo again give `before`, `after` and `before`.
  void UndoRedoUndoGives(const QByteArray& before, const QByteArray& after) const;
  // Three persons, the table built, marked and tallied, the report text set; the history saved.
  void SetUpExample();
  // 400 persons, every one marking every other: clearing them is long work for the history.
  void SetUpLargeTest();

  std::unique_ptr<QTemporaryDir> m_dir;
  // Gathers the error messages of a test. A test that expects an error checks it and then puts a
  // new collector here, so that cleanup finds none.
  std::unique_ptr<ErrorCollector> m_errors;
};

void TestUndo::init() {
  CreateForms();
  m_dir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_dir->isValid());
  // In place before the example is built, so that an error in the setup is noticed too.
  m_errors = std::make_unique<ErrorCollector>();
  Form1->show();
  SetUpExample();
}

void TestUndo::cleanup() {
  // An error message nobody expected fails the test, unless it has failed already. The first
  // message is given as the reason; the condition keeps element 0 from being read in an empty
  // list.
  QVERIFY2(m_errors->Messages().empty() || QTest::currentTestFailed(),
           m_errors->Messages().empty() ? "" : m_errors->Messages()[0].c_str());
  m_errors.reset();
  DestroyForms();
}

QByteArray TestUndo::State() const {
  // Both files are overwritten on every call, so their content has to be read before the next one.
  const std::string exportPath = m_dir->filePath("state.txt").toStdString();
  const std::string rosterPath = m_dir->filePath("state.GrpLst").toStdString();
  WriteTextExport(exportPath, Sociomatrix(), Form4->Memo1->Text());
  SaveRosterFile(rosterPath, Roster());
  // The count field and both layouts follow the files' bytes, so a wrong size, fixed row or
  // current cell also makes two states differ.
  return ReadBytes(exportPath) + "\n--\n" + ReadBytes(rosterPath) + "\n--\n" +
         QByteArray::fromStdString(Form2->Edit1->Text()) + "\n" + Text(Sociomatrix().Layout()).toUtf8() +
         "\n" + Text(Roster().Layout()).toUtf8();
}

void TestUndo::UndoRedoUndoGives(const QByteArray& before, const QByteArray& after) const {
  // The second undo shows that the redo left the step intact and usable again.
  Form1->UndoItem->trigger();
  QCOMPARE(State(), before);
  Form1->RedoItem->trigger();
  QCOMPARE(State(), after);
  Form1->UndoItem->trigger();
  QCOMPARE(State(), before);
}

void TestUndo::SetUpExample() {
  const char* names[] = {"Перший", "Другий", "Третій"};
  for (int k = 1; k <= 3; ++k) Roster().SetCells(1, k, Ansi(names[k - 1]));
  Roster().SetRowCount(4);
  Form2->Edit1->SetText("3");
  Form2->Button1Click();
  // The marks follow the build, which sets up the table they go into. Person 1 chooses person 2
  // and person 3 rejects person 1; N13Click then tallies them.
  Sociomatrix().SetCells(2, 1, "+");
  Sociomatrix().SetCells(1, 3, "-");
  Form1->N13Click();
  Form4->Memo1->SetText(Ansi("звіт раніше"));
  // From here on the example counts as saved, so closing asks nothing until a test changes
  // something.
  Form1->MarkTestSaved();
}

void TestUndo::SetUpLargeTest() {
  constexpr int n = 400;
  Form2->Edit1->SetText(IntToStr(n));
  Form2->Button1Click();
  {
    // The hold lasts to the closing brace: the 400 × 399 = 159,600 writes fall inside it, and the
    // tally comes after it.
    const CellTable::HeldNotifications held(Sociomatrix());
    // A sum divisible by 3 gives a rejection and any other a choice: giver 1 rejects receiver 2 (1
    // + 2 = 3) and chooses receiver 3. A person's own cell is skipped.
    for (int giver = 1; giver <= n; ++giver)
      for (int receiver = 1; receiver <= n; ++receiver)
        if (giver != receiver) Sociomatrix().SetCells(receiver, giver, (giver + receiver) % 3 ? "+" : "-");
  }
  Form1->N13Click();
  Form1->MarkTestSaved();
}

// The clearing's step is packed on another thread and undone beside the progress dialog.
void TestUndo::clearingALargeTestUndoesEveryMark() {
  SetUpLargeTest();
  const QByteArray marked = State();
  Form1->N7->trigger();
  // This cell held "-" before the clearing.
  QCOMPARE(Sociomatrix().Cells(2, 1), std::string());
  QCOMPARE(Form1->UndoItem->text(), QStringLiteral("Скасувати: очищення таблиці"));
  // State() is evaluated before the call, so it is the cleared test that the redo must bring back.
  UndoRedoUndoGives(marked, State());
}

void TestUndo::aCancelledClearingLeavesTheTestAsItWas() {
  SetUpLargeTest();
  const QByteArray marked = State();
  const QString undoText = Form1->UndoItem->text();
  // With no delay the progress dialog comes up at once, so there is something to cancel.
  SetProgressDialogDelay(0);
  bool cancelled = false;
  QTimer::singleShot(0, Form1, [&] {
    // If another window or none is active, the flag stays false and the check after the command
    // fails.
    if (auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
      dialog->cancel();
      cancelled = true;
    }
  });
  Form1->N7->trigger();
  // Set back before the first check, because a failed QVERIFY leaves the function and later tests
  // would keep the zero delay.
  SetProgressDialogDelay(500);
  QVERIFY(cancelled);
  QCOMPARE(State(), marked);
  // A cancelled command leaves no step: the undo entry keeps its former name and nothing can be
  // redone.
  QCOMPARE(Form1->UndoItem->text(), undoText);
  QVERIFY(!Form1->RedoItem->isEnabled());
}

void TestUndo::eachCommandUndoesAndRedoesExactly_data() {
  // What the user does before the command (no step), then the command.
  QTest::addColumn<std::function<void()>>("prepare");
  QTest::addColumn<std::function<void()>>("command");
  using Action = std::function<void()>;
  const Action nothing = [] {};
  const QString roster = QStringLiteral(TEST_DATA_DIR "/roster/three-persons.GrpLst");
  // Person 2's mark for person 3 is empty in the example, so the double-click has something to
  // change.
  QTest::newRow("mark step") << Action([] { Sociomatrix().SetCurrent(3, 2); })
                             << Action([] { Form1->StringGrid1DblClick(); });
  QTest::newRow("clear") << nothing << Action([] { Form1->N7->trigger(); });
  // The new mark makes the example's tally out of date. Without it, counting again would change
  // nothing and the test would fail its own check.
  QTest::newRow("count") << Action([] { Sociomatrix().SetCells(3, 1, "+"); })
                         << Action([] { Form1->N13->trigger(); });
  QTest::newRow("report") << Action([] { Sociomatrix().SetCells(3, 2, "-"); })
                          << Action([] { ClosingTheReport([] { Form1->N15->trigger(); }); });
  QTest::newRow("build at a new size")
      << Action([] { Form2->Edit1->SetText("5"); }) << Action([] { Form2->Button1->click(); });
  QTest::newRow("header rewrite, save cancelled")
      << Action([] { Sociomatrix().SetCells(0, 2, Ansi("Новий")); }) << Action([] {
           // Only the file dialog is cancelled. The headers are still rewritten, and that change
           // needs an undo step.
           QueueFileDialogCancel();
           Form1->N8->trigger();
         });
  QTest::newRow("roster size") << Action([] { Form2->Edit1->SetText("1"); })
                               << Action([] { Form2->Button3->click(); });
  // At a count of 0 the roster's fixed row is lost as well, and undo must bring it back; State()
  // sees this through the layout.
  QTest::newRow("roster size losing the fixed row")
      << Action([] { Form2->Edit1->SetText("0"); }) << Action([] { Form2->Button3->click(); });
  // Edit2 picks the person by roster row, here 2; the other two fields hold the new rank and name.
  QTest::newRow("person editor") << Action([] {
    Form3->Edit2->SetText("2");
    Form3->ComboBox1->SetText(Ansi("сержант"));
    Form3->Edit1->SetText(Ansi("Змінений"));
  }) << Action([] { Form3->Button1->click(); });
  // The path is captured by value because the command runs after this function has returned.
  QTest::newRow("roster loaded") << nothing << Action([roster] {
    QueueFileDialogAnswer(roster.toStdString());
    Form2->Button2->click();
  });
}

void TestUndo::eachCommandUndoesAndRedoesExactly() {
  QFETCH(std::function<void()>, prepare);
  QFETCH(std::function<void()>, command);
  // A count typed before the command is what the command applies: its undo brings back the count
  // the tables had, as it stood before the typing.
  const std::string countBefore = Form2->Edit1->Text();
  prepare();
  const std::string typed = Form2->Edit1->Text();
  // The old count is put back just for the snapshot and the typed one returned for the command. In
  // "build at a new size" the field goes 3, 5, then 3 for State(), then 5 again, and the undo must
  // give 3.
  Form2->Edit1->SetText(countBefore);
  const QByteArray before = State();
  Form2->Edit1->SetText(typed);
  command();
  const QByteArray after = State();
  // A command that changed nothing would pass the undo checks without proving anything.
  QVERIFY(after != before);
  QVERIFY(Form1->UndoItem->isEnabled());
  UndoRedoUndoGives(before, after);
}

void TestUndo::twentyMixedCommandsUndoneToTheStart() {
  // A roster file whose column count is no number: the row count is set, then the load fails.
  const QString broken = m_dir->filePath("broken.GrpLst");
  QFile file(broken);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The 6 is usable as a row count, while the second field fails as a number.
  file.write("6\tzwei\r\n");
  file.close();

  const QByteArray start = State();
  Form2->Edit1->SetText("4");
  const auto editPerson = [](const char* row, const char* name) {
    Form3->Edit2->SetText(row);
    Form3->Edit1->SetText(Ansi(name));
    Form3->Button1->click();
  };
  // Each double-click moves the current cell's mark one stage on, so marking column 2 of row 4
  // twice goes past "+".
  const auto mark = [](int col, int row) {
    Sociomatrix().SetCurrent(col, row);
    Form1->StringGrid1DblClick();
  };
  // The first three steps make room for a fourth person, name it and build the table, which the
  // marks in row and column 4 need. The failed load stands among the steps because it has already
  // changed the roster size by then.
  const std::function<void()> steps[] = {
      [] { Form2->Button3->click(); },
      [&] { editPerson("4", "Четвертий"); },
      [] { Form2->Button1->click(); },
      [] { Form1->N13->trigger(); },
      [&] {
        QueueFileDialogAnswer(broken.toStdString());
        Form2->Button2->click();
      },
      [&] { mark(2, 4); },
      [&] { mark(4, 1); },
      [&] { mark(3, 2); },
      [&] { mark(4, 3); },
      [&] { mark(2, 4); },
      [&] { mark(1, 2); },
      [&] { mark(3, 4); },
      [&] { mark(4, 2); },
      [] { Form1->N7->trigger(); },
      [&] { mark(3, 1); },
      [] { ClosingTheReport([] { Form1->N15->trigger(); }); },
      [&] { mark(2, 3); },
      [] { Form1->N13->trigger(); },
      [&] { editPerson("1", "Перший-новий"); },
      [] { Form2->Button1->click(); },
  };
  for (const auto& step : steps) {
    step();
    QVERIFY(Form1->UndoItem->isEnabled());
  }
  QCOMPARE(m_errors->Messages().size(), size_t(1));  // the broken file
  // The expected error is settled here; any later one is left for cleanup to report.
  m_errors = std::make_unique<ErrorCollector>();
  const QByteArray end = State();

  // As many undos as commands: one that made two steps, or none, would leave the state short of
  // the start or beyond it.
  for (size_t k = 0; k < std::size(steps); ++k) {
    QVERIFY(Form1->UndoItem->isEnabled());
    Form1->UndoItem->trigger();
  }
  QCOMPARE(State(), start);
  for (size_t k = 0; k < std::size(steps); ++k) Form1->RedoItem->trigger();
  // The redo list must be used up by exactly as many redos.
  QVERIFY(!Form1->RedoItem->isEnabled());
  QCOMPARE(State(), end);
}

void TestUndo::menuNamesTheStepsAndGreysWhenEmpty() {
  while (Form1->History().CanUndo()) Form1->History().Undo();
  // A new step discards the steps undone above. Undoing it leaves nothing to undo and one step to
  // redo, which the clearing that follows must drop.
  Form1->History().Record("reset", [] { Form1->N7Click(); });
  Form1->History().Undo();
  Form1->N7->trigger();
  QCOMPARE(Form1->UndoItem->text(), QStringLiteral("Скасувати: очищення таблиці"));
  QVERIFY(!Form1->RedoItem->isEnabled());
  QCOMPARE(Form1->RedoItem->text(), QStringLiteral("Повторити"));
  Form1->UndoItem->trigger();
  QCOMPARE(Form1->RedoItem->text(), QStringLiteral("Повторити: очищення таблиці"));
  QVERIFY(Form1->RedoItem->isEnabled());
  // The clearing was the only step, so one undo empties the list and the entry falls back to its
  // plain name.
  QVERIFY(!Form1->UndoItem->isEnabled());
  QCOMPARE(Form1->UndoItem->text(), QStringLiteral("Скасувати"));
  QCOMPARE(Form1->UndoItem->shortcuts(), QKeySequence::keyBindings(QKeySequence::Undo));
  QCOMPARE(Form1->RedoItem->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                                              QKeySequence(QStringLiteral("Ctrl+Y"))}));
}

void TestUndo::tooltipNeverShowsAnUndoneMark() {
  QVERIFY(QTest::qWaitForWindowActive(Form1));
  Form1->StringGrid1->setFocus();
  // Person 3 to person 2: an empty cell of the example.
  Sociomatrix().SetCurrent(2, 3);
  Form1->StringGrid1CurrentCellChanged();
  // The text reads giver, arrow, receiver and mark; an empty mark leaves just the space after the
  // colon.
  const QString empty = QStringLiteral("Третій → Другий: ");
  QCOMPARE(Form1->StringGrid1->toolTip(), empty);

  // A double-click's mark shows at once, also in a tooltip on screen.
  Form1->StringGrid1DblClick();
  QCOMPARE(Sociomatrix().Cells(2, 3), std::string("+"));
  QCOMPARE(ToolTipOverCurrentCell(), empty + "+");

  Form1->UndoItemClick();
  QCOMPARE(Sociomatrix().Cells(2, 3), std::string());
  // A tooltip already on screen may vanish or change to the empty mark; both are accepted, a
  // remaining "+" is not.
  QVERIFY(!QToolTip::isVisible() || QToolTip::text() == empty);
  QCOMPARE(ToolTipOverCurrentCell(), empty);

  Form1->RedoItemClick();
  QCOMPARE(ToolTipOverCurrentCell(), empty + "+");
  // Hidden so that it is not still on screen in the next test.
  QToolTip::hideText();
}

void TestUndo::shortcutsWorkInTheRosterWindow() {
  // The results go into flags and are checked after the window closes, since a failed QVERIFY
  // inside the callback would leave only the callback.
  bool undone = false;
  bool redone = false;
  WhileModal(Form2, [&] {
    // Leaving early keeps both flags false, so the test fails instead of passing unchecked.
    if (!QTest::qWaitForWindowActive(Form2)) return;
    Form2->Edit1->SetText("6");
    Form2->Button3->click();
    // A text field with the focus takes Ctrl+Z for its own typing, so the focus moves to the grid.
    Form2->StringGrid1->setFocus();
    QTest::keySequence(Form2, QKeySequence(QStringLiteral("Ctrl+Z")));
    // Three persons and the header row make 4 rows again; the count of 6 gives 7.
    undone = Roster().RowCount() == 4;
    QTest::keySequence(Form2, QKeySequence(QStringLiteral("Ctrl+Y")));
    // Undone once more so that Ctrl+Shift+Z has the same step to redo as Ctrl+Y had.
    QTest::keySequence(Form2, QKeySequence(QStringLiteral("Ctrl+Z")));
    QTest::keySequence(Form2, QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    redone = Roster().RowCount() == 7;
  });
  QVERIFY(undone);
  QVERIFY(redone);
}

void TestUndo::closingAsksOnlyWhenChanged() {
  // Nothing changed: closing asks nothing (a question would take the queued cancel).
  QueueSaveChangesAnswer(TSaveChangesAnswer::Cancel);
  QVERIFY(Form1->close());
  Form1->show();
  // The queued cancel is still there: the first unsaved close takes it.
  Sociomatrix().SetCurrent(3, 1);
  Form1->StringGrid1DblClick();
  // This close takes the cancel queued at the start, which proves that the first close asked
  // nothing.
  QVERIFY(!Form1->close());
  QVERIFY(Form1->isVisible());
  // An undo back to the saved state leaves nothing to ask about; a report edited by hand does.
  Form1->UndoItem->trigger();
  Form4->Memo1->SetText(Ansi("правка"));
  QueueSaveChangesAnswer(TSaveChangesAnswer::Cancel);
  QVERIFY(!Form1->close());
  // Typing the saved text back is enough, without an undo: the report is judged by its content. No
  // answer is queued for the close that follows.
  Form4->Memo1->SetText(Ansi("звіт раніше"));
  QVERIFY(Form1->close());
  Form1->show();
}

void TestUndo::closingAnswers_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("fileAnswer");  // "" cancels the file dialog
  QTest::addColumn<bool>("closes");
  QTest::addColumn<bool>("saved");
  const auto save = int(TSaveChangesAnswer::Save);
  QTest::newRow("save") << save << "test.txt" << true << true;
  QTest::newRow("save, dialog cancelled") << save << "" << false << false;
  // The folder does not exist, so writing fails; the window must then stay open with the change
  // still unsaved.
  QTest::newRow("save failed") << save << "no-folder/test.txt" << false << false;
  QTest::newRow("do not save") << int(TSaveChangesAnswer::Discard) << "" << true << false;
  QTest::newRow("cancel") << int(TSaveChangesAnswer::Cancel) << "" << false << false;
}

void TestUndo::closingAnswers() {
  QFETCH(int, answer);
  QFETCH(QString, fileAnswer);
  QFETCH(bool, closes);
  QFETCH(bool, saved);
  Sociomatrix().SetCurrent(3, 1);
  Form1->StringGrid1DblClick();
  QueueSaveChangesAnswer(TSaveChangesAnswer(answer));
  const auto saveAsked = TSaveChangesAnswer(answer) == TSaveChangesAnswer::Save;
  // Only the save answer leads to a file dialog, so only then is an answer queued for one.
  if (saveAsked && fileAnswer.isEmpty()) QueueFileDialogCancel();
  if (saveAsked && !fileAnswer.isEmpty()) QueueFileDialogAnswer(m_dir->filePath(fileAnswer).toStdString());
  QCOMPARE(Form1->close(), closes);
  QCOMPARE(Form1->isVisible(), !closes);
  // The directory is new for each data row, so the file can come only from this row's save.
  QCOMPARE(QFile::exists(m_dir->filePath("test.txt")), saved);
  // Discarding closes the window but does not mark the change as saved.
  QCOMPARE(Form1->History().HasUnsavedChanges(), !saved);
  if (fileAnswer.startsWith(QStringLiteral("no-folder"))) {
    // The failed save reports exactly one error; the new collector keeps cleanup from counting it
    // again.
    QCOMPARE(m_errors->Messages().size(), size_t(1));
    m_errors = std::make_unique<ErrorCollector>();
  }
  Form1->show();
}

WINDOW_TEST_MAIN(TestUndo)

#include "tst_undo.moc"
