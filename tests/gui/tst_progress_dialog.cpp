/*
 * Checks how long commands report progress, keep events flowing and stop when cancelled. The first
 * tests pass made-up work to RunWithProgress, which calls it on this thread, and to
 * RunInBackground, which calls it on another; the later ones cancel real commands and compare
 * files and tables with what stood before. The dialog's delay is a setting that outlives a test,
 * so cleanup() sets it again. A cancel has to be armed before the command starts, because the
 * command returns only when its work is over.
 */
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "WindowTestSupport.h"
#include "files/TextFile.h"
#include "platform/core/LineList.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "progress/ProgressDialog.h"
#include "roster/RosterFile.h"
#include "roster/Unit2.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// The dialog is created inside the progress functions, so it has to be looked for among the
// top-level windows. One that exists but is still hidden does not count, and the result is null
// when none shows.
QProgressDialog* VisibleProgressDialog() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QProgressDialog*>(window); dialog && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

// Clicks "Скасувати" in the progress dialog as soon as the running command lets events through.
void CancelWhenShown() {
  // Fires once. If no dialog is visible by then, nothing is cancelled and the command runs to its
  // end, so callers first set the dialog's delay to 0 and call this anew for each command.
  QTimer::singleShot(0, qApp, [] {
    if (QProgressDialog* dialog = VisibleProgressDialog()) dialog->cancel();
  });
}

// Calls the progress callback for `milliseconds`, noting whether a progress dialog was visible.
void Busy(const ProgressCallback& progress, int milliseconds, bool* dialogSeen) {
  QElapsedTimer timer;
  timer.start();
  // The clock ends the loop, not the step count. A cancel leaves it earlier, by an exception out
  // of progress().
  for (long long step = 0; timer.elapsed() < milliseconds; ++step) {
    progress(step, 1000000);
    // Only ever set to true, so the caller must start it at false.
    if (VisibleProgressDialog()) *dialogSeen = true;
  }
}

// The roster window's table as the lines of its file.
LineList RosterLines() {
  StringWriter out;
  WriteRosterFile(Roster(), out);
  return SplitLines(out.Bytes());
}

}  // namespace

// The progress dialog of long commands, and cancelling an export and the roster's load and save.
class TestProgressDialog : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    CreateForms();
    QVERIFY(m_dir.isValid());
  }
  void cleanup() {
    // Done here and not at the end of the tests that set 0, because cleanup() also runs after a
    // failed check.
    SetProgressDialogDelay(500);
    DestroyForms();
    // The folder lives as long as the test object, and some tests compare its whole listing, which
    // a file left by an earlier test would spoil.
    for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files)) QFile::remove(m_dir.filePath(name));
  }

  void quickWorkShowsNoDialog() {
    bool dialogSeen = false;
    // 100 ms of work stays under the 500 ms delay that cleanup() sets; the 800 ms in the next test
    // goes past it.
    RunWithProgress(Form1, QStringLiteral("Робота"),
                    [&](const ProgressCallback& progress) { Busy(progress, 100, &dialogSeen); });
    QVERIFY(!dialogSeen);
  }

  void longWorkShowsAModalDialogAndKeepsEventsFlowing() {
    bool dialogSeen = false;
    bool progressWasModal = false;
    QTimer watch;
    // This timer can fire only if the work's callback lets events through, so a true flag proves
    // both that events flow and that the dialog is modal.
    QObject::connect(&watch, &QTimer::timeout, [&] {
      progressWasModal |= qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()) != nullptr;
    });
    watch.start(10);
    RunWithProgress(Form1, QStringLiteral("Робота"),
                    [&](const ProgressCallback& progress) { Busy(progress, 800, &dialogSeen); });
    QVERIFY(dialogSeen);
    QVERIFY(progressWasModal);
    QVERIFY(!VisibleProgressDialog());
  }

  void eventsFlowBeforeTheDialogShows() {
    bool timerRan = false;
    // Nothing else runs the event loop before the checks, so the timer can have run only inside
    // the work. Its 200 ms end before the dialog is due.
    QTimer::singleShot(0, qApp, [&] { timerRan = true; });
    bool dialogSeen = false;
    bool runningInside = false;
    RunWithProgress(Form1, QStringLiteral("Робота"), [&](const ProgressCallback& progress) {
      runningInside = IsLongWorkRunning();
      Busy(progress, 200, &dialogSeen);
    });
    QVERIFY(timerRan);
    QVERIFY(!dialogSeen);
    QVERIFY(runningInside);
    QVERIFY(!IsLongWorkRunning());
  }

  void backgroundWorkRunsBesideTheEventLoop() {
    // Atomic because the timer sets it on the main thread while the work reads it on its own. If
    // RunInBackground blocked the main thread, the loop below would never end.
    std::atomic<bool> timerRan = false;
    QTimer::singleShot(0, qApp, [&] { timerRan = true; });
    bool otherThread = false;
    RunInBackground(Form1, QStringLiteral("Робота"), [&](const ProgressCallback& progress) {
      otherThread = QThread::currentThread() != qApp->thread();
      // Ends only once the event loop has run the timer.
      while (!timerRan) progress(0, 1);
    });
    QVERIFY(otherThread);
    QVERIFY(!IsLongWorkRunning());

    // The work's error reaches the caller.
    QVERIFY_THROWS_EXCEPTION(
        PlatformError, RunInBackground(Form1, QStringLiteral("Робота"),
                                       [](const ProgressCallback&) { throw PlatformError("помилка"); }));
  }

  // Once the dialog is gone, the window it stood over takes the keys again: a shortcut typed
  // right after a long command reaches the main window.
  void theOwnersWindowIsActiveAgainAfterTheDialog() {
    Form1->show();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // With no delay even a single progress call brings up the dialog. Otherwise such short work
    // would end before it showed, and there would be no activation to give back.
    SetProgressDialogDelay(0);
    RunInBackground(Form1, QStringLiteral("Робота"),
                    [](const ProgressCallback& progress) { progress(1, 2); });
    QVERIFY(!VisibleProgressDialog());
    // Compared without waiting: the window must be active by the time the call returns.
    QCOMPARE(QApplication::activeWindow(), Form1);
    RunWithProgress(Form1, QStringLiteral("Робота"),
                    [](const ProgressCallback& progress) { progress(1, 2); });
    QCOMPARE(QApplication::activeWindow(), Form1);
  }

  void backgroundWorkIsCancelled() {
    SetProgressDialogDelay(0);
    // Cancels for as long as it lives, while CancelWhenShown() acts once.
    const CancelOnShow cancel;
    // Work that would never end without the cancel.
    QVERIFY_THROWS_EXCEPTION(OperationCancelled, RunInBackground(Form1, QStringLiteral("Робота"),
                                                                 [](const ProgressCallback& progress) {
                                                                   // The loop has no exit of its own, so the cancel has
                                                                   // to come out of progress() as an exception.
                                                                   for (;;) progress(0, 1);
                                                                 }));
    QVERIFY(!VisibleProgressDialog());
  }

  void deferredActionsRunOnceTheWorkEnds() {
    int ran = 0;
    // With no work running, the action is run before the call returns.
    WhenNoLongWork(Form1, [&] { ++ran; });
    QCOMPARE(ran, 1);
    // Starts as true so that the check fails if the work is never called.
    bool ranDuring = true;
    RunWithProgress(Form1, QStringLiteral("Робота"), [&](const ProgressCallback&) {
      WhenNoLongWork(Form1, [&] { ++ran; });
      // Gives the deferred action a chance to run too early; `ran` must still be 1 afterwards.
      QCoreApplication::processEvents();
      ranDuring = ran > 1;
    });
    QVERIFY(!ranDuring);
    // Waits, since the deferred action may need the event loop: `ran` goes from 1 to 2.
    QTRY_COMPARE(ran, 2);
  }

  void cancelledOpeningAndSavingOfATestFileChangeNothing() {
    // Large enough that saving reports its progress.
    Form2->Edit1->SetText("1100");
    Form2->Button3Click();
    Form2->Button1Click();
    Form1->StringGrid1->SetCells(2, 1, "+");
    const std::string saved = PathIn("saved.hurtohraf");
    // Written directly and not through the window's command, so the document gets no file name;
    // the check for an empty FileName() below relies on that.
    SaveTestDocumentFile(saved, Form1->Test().Snapshot());
    Form1->N7Click();
    Form1->Test().MarkSaved();
    const std::string shown = TestFileBytes(Form1->Test().Snapshot());
    // The contents, the undo step and the file name are compared separately, as an opening stopped
    // halfway could change one and leave the others.
    const std::string undoName = Form1->Test().History().UndoName();
    const std::string other = PathIn("other.hurtohraf");
    SaveLinesToFile(other, {"old"});

    SetProgressDialogDelay(0);
    ErrorCollector errors;
    {
      // The inner scope ends the cancelling, so that the same commands can run to their end
      // further down.
      const CancelOnShow cancel;
      QueueFileDialogAnswer(saved);
      Form1->OpenTestItem->trigger();
      QueueFileDialogAnswer(other);
      Form1->SaveTestAsItem->trigger();
    }
    QVERIFY(errors.Messages().empty());
    QCOMPARE(TestFileBytes(Form1->Test().Snapshot()), shown);
    QCOMPARE(Form1->Test().History().UndoName(), undoName);
    QVERIFY(Form1->Test().FileName().empty());
    QCOMPARE(LoadBytesFromFile(other, 100), std::string("old\r\n"));

    // Not cancelled, the same commands go through.
    QueueFileDialogAnswer(saved);
    Form1->OpenTestItem->trigger();
    QCOMPARE(TestFileBytes(Form1->Test().Snapshot()), TestFileBytes(LoadAnyTest(saved)));
    QueueFileDialogAnswer(other);
    Form1->SaveTestAsItem->trigger();
    QCOMPARE(TestFileBytes(LoadAnyTest(other)), TestFileBytes(LoadAnyTest(saved)));
    QVERIFY(errors.Messages().empty());
  }

  void cancelStopsTheWorkSilently() {
    SetProgressDialogDelay(0);
    CancelWhenShown();
    bool finished = false;
    ErrorCollector errors;
    RunHandler([&] {
      RunWithProgress(Form1, QStringLiteral("Робота"), [&](const ProgressCallback& progress) {
        bool dialogSeen = false;
        // The 5000 ms are only an upper limit: the cancel throws out of Busy(), and the line that
        // sets `finished` is skipped.
        Busy(progress, 5000, &dialogSeen);
        finished = true;
      });
    });
    QVERIFY(!finished);
    QVERIFY(errors.Messages().empty());
    QVERIFY(!VisibleProgressDialog());
    QVERIFY(!IsLongWorkRunning());

    // A cancel that reaches the event loop is not reported either.
    QTimer::singleShot(0, qApp, [] { throw OperationCancelled(); });
    // Runs the event loop so that the queued exception is thrown inside it.
    QTest::qWait(20);
    QVERIFY(errors.Messages().empty());
  }

  void cancelledExportWritesNothing() {
    Form2->Edit1->SetText("40");
    Form2->Button3Click();
    Form2->Button1Click();
    const std::string path = PathIn("test.txt");
    // Old contents make a file that was emptied or partly written before the cancel show up.
    SaveLinesToFile(path, {"old"});

    // The export runs on another thread: cancelled as the dialog shows, before the work begins.
    SetProgressDialogDelay(0);
    const CancelOnShow cancel;
    QueueFileDialogAnswer(path);
    ErrorCollector errors;
    Form1->N8->trigger();

    QVERIFY(errors.Messages().empty());
    QCOMPARE(LoadBytesFromFile(path, 100), std::string("old\r\n"));
    // Hidden files are listed too, so a temporary file left beside the target would be found.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.txt"});
  }

  void cancelledRosterLoadAndSaveChangeNothing() {
    Form2->Edit1->SetText("3");
    Form2->Button3Click();
    for (int k = 1; k <= 3; ++k) Roster().SetCells(1, k, Ansi("Особа ") + std::to_string(k));
    const std::string other = PathIn("other.GrpLst");
    // The first line gives 5 rows and 2 columns; in the rows below, a tab follows each cell, the
    // last one included.
    SaveLinesToFile(other, {"5\t2", "a\tb\t", "c\td\t", "e\tf\t", "g\th\t", "i\tj\t"});
    const LineList before = RosterLines();

    SetProgressDialogDelay(0);
    ErrorCollector errors;
    CancelWhenShown();
    QueueFileDialogAnswer(other);
    QTest::mouseClick(Form2->Button2, Qt::LeftButton);
    QCOMPARE(RosterLines(), before);

    // Armed again, because the first cancel was used up by the load.
    CancelWhenShown();
    QueueFileDialogAnswer(other);
    QTest::mouseClick(Form2->Button4, Qt::LeftButton);
    // The roster shown has other names, so a save that got through would replace these lines.
    QCOMPARE(LoadBytesFromFile(other, 1000),
             std::string("5\t2\r\na\tb\t\r\nc\td\t\r\ne\tf\t\r\ng\th\t\r\ni\tj\t\r\n"));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"other.GrpLst"});
    QVERIFY(errors.Messages().empty());

    // Not cancelled, the same load goes through.
    QueueFileDialogAnswer(other);
    QTest::mouseClick(Form2->Button2, Qt::LeftButton);
    QCOMPARE(Roster().RowCount(), 5);
    // Column 1 of row 4, counted from 0: the second cell of the file's last line.
    QCOMPARE(Roster().Cells(1, 4), std::string("j"));
  }

 private:
  std::string PathIn(const QString& name) const { return m_dir.filePath(name).toStdString(); }

  QTemporaryDir m_dir;
};

WINDOW_TEST_MAIN(TestProgressDialog)

#include "tst_progress_dialog.moc"
