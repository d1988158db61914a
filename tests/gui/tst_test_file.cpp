/*
 * Drives the main window's test file commands through shortcuts, menu items and click handlers,
 * then checks the document behind Form1, the files written to a temporary directory, or both. Most
 * tests build the worked example, take its bytes as a snapshot, run a command and compare the
 * bytes again. Dialogs run inside the command that opens them, so their answers have to be ready
 * first: file names and save answers are queued, and other modal windows are handled by a
 * zero-delay timer armed beforehand. The forms are made anew for each test, while the temporary
 * directory is shared by them all.
 */
#include <sys/stat.h>

#include <QAbstractButton>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "WindowTestSupport.h"
#include "app/RecoveryCopy.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "report/Unit4.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"
#include "testdocument/TestPropertiesDialog.h"

namespace {

// Asks Form1 each time instead of keeping a reference, because cleanup() destroys the forms and
// init() makes others.
TestDocument& Test() { return Form1->Test(); }

// The worked example with ranks but no report, and properties, so that a save keeps what only the
// test file can keep.
void MakeTest() {
  SetUpWorkedExample();
  // RunStep groups both setters into one named step. The details go to person 2, whose note the
  // reopening test looks for.
  Test().RunStep("властивості", [] {
    Test().SetProperties({Ansi("2 рота"), "2026-11-30", Ansi("З ким би ви пішли в розвідку?"), 1, 1});
    Test().SetDetails(2, {Ansi("1 взвод"), Ansi("примітка"), false, PinnedPosition{3, 4}, ""});
  });
}

// The test as the windows hold it, as bytes of the test file.
std::string ShownTest() { return TestFileBytes(Test().Snapshot()); }

}  // namespace

// "Новий тест", "Відкрити…", "Зберегти", "Зберегти як…", "Властивості тесту…", the title and the
// crash copy.
class TestTestFile : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs init() and cleanup() around each test function and around each data row, so no
  // row sees the document of the one before.
  void init();
  void cleanup();

  void fileMenuBeginsWithTheTestCommands();
  void savedTestOpensAgainWithEverythingItHeld();
  void titleNamesTheFileAndShowsUnsavedChanges();
  void replacingAChangedTestAsksFirst_data();
  void replacingAChangedTestAsksFirst();
  void replacingANeverSavedTestSavesItWhole();
  void propertiesAreOneUndoStepAndMarkRowsOverTheLimits();
  void questionOverAMegabyteIsRefusedAndTheDialogStays();
  void backupOfAnInterruptedSaveIsOffered();
  void backupOfAnInterruptedSaveIsOfferedUnderEveryHardLink();
  void savingWhereNoFileCanBeWrittenSaysWhatFailedAndWhere();
  void openingAPipeADeviceOrAUtf16FileSaysWhatItIs();
  void theSplitAndTheSurveySeedOpenAgainWithTheTest();
  void crashCopyIsWrittenAndRemovedWithTheChanges();
  void crashCopyIsOfferedAndRestored();

 private:
  // Lives as long as the test object, not one test. Files stay for later tests and rows, so a test
  // that reuses a name has to write the file again first.
  QTemporaryDir m_dir;
  std::string PathIn(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)).toStdString(); }
};

void TestTestFile::init() {
  CreateForms();
  Form1->show();
  // Later steps send shortcut keys to Form1 and grab its grid, which need a window that is really
  // on the screen.
  QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestTestFile::cleanup() { DestroyForms(); }

void TestTestFile::fileMenuBeginsWithTheTestCommands() {
  const QList<QAction*> items = Form1->N1->Submenu()->actions();
  const std::vector<std::tuple<QString, QString, QKeySequence>> expected = {
      {"NewTestItem", "Новий тест", QKeySequence(Qt::CTRL | Qt::Key_N)},
      {"OpenTestItem", "Відкрити…", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"SaveTestItem", "Зберегти", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"SaveTestAsItem", "Зберегти як…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
      {"SaveEncryptedItem", "Зберегти з паролем…", QKeySequence()},
      {"TestPropertiesItem", "Властивості тесту…", QKeySequence()},
  };
  // Runs over the expected items, not the menu's: whatever follows the sixth item is ignored, but
  // an item inserted before or among them fails. An empty key sequence asserts that the command
  // has no shortcut.
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& [name, text, keys] = expected[i];
    QCOMPARE(items[static_cast<int>(i)]->objectName(), name);
    QCOMPARE(ShownCaption(items[static_cast<int>(i)]), text);
    QCOMPARE(items[static_cast<int>(i)]->shortcut(), keys);
  }
}

void TestTestFile::savedTestOpensAgainWithEverythingItHeld() {
  MakeTest();
  const std::string saved = ShownTest();
  const std::string path = PathIn("рота.hurtohraf");
  QueueFileDialogAnswer(path);
  QTest::keyClick(Form1, Qt::Key_S, Qt::ControlModifier);  // no file yet: asks for one
  QCOMPARE(Test().FileName(), path);
  QVERIFY(!Test().IsModified());

  // The test was saved just above, so no question is expected here and no answer is queued.
  Form1->NewTestClick();
  QCOMPARE(Roster().Cells(0, 1), std::string());
  QCOMPARE(Test().Properties(), TestProperties{});

  QueueFileDialogAnswer(path);
  QTest::keyClick(Form1, Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(ShownTest(), saved);
  QCOMPARE(Roster().Cells(0, 1), Ansi("солдат"));
  QCOMPARE(Form2->Edit1->Text(), std::string("3"));
  QCOMPARE(Test().Details(2).note, Ansi("примітка"));
  QVERIFY(!Test().IsModified());

  // Ctrl+S writes the open file again, without asking.
  Sociomatrix().SetCurrent(3, 1);
  // Cells take the column, the person judged, before the row, the person judging. The example has
  // person 1 rejecting person 3, so a "+" read back from the file proves that the second save
  // reached it.
  Form1->MarkCurrentCell(MarkChange::Choose);
  QTest::keyClick(Form1, Qt::Key_S, Qt::ControlModifier);
  QVERIFY(!Test().IsModified());
  QCOMPARE(LoadAnyTest(path).sociomatrix.Cells(3, 1), std::string("+"));
}

void TestTestFile::titleNamesTheFileAndShowsUnsavedChanges() {
  // windowTitle() returns the text with the "[*]" placeholder still in it; Qt draws the asterisk
  // from the modified flag, so the flag is checked separately.
  QCOMPARE(Form1->windowTitle(), QStringLiteral("Гуртограф[*]"));
  QVERIFY(!Form1->isWindowModified());
  MakeTest();
  QVERIFY(Form1->isWindowModified());
  QueueFileDialogAnswer(PathIn("взвод.hurtohraf"));
  Form1->SaveTestAsClick();
  QCOMPARE(Form1->windowTitle(), QStringLiteral("взвод.hurtohraf[*] — Гуртограф"));
  QVERIFY(!Form1->isWindowModified());
  // An edit of the report text has to count as a change just as a mark does.
  Form4->Memo1->SetText("edited\r\n");
  QVERIFY(Form1->isWindowModified());
}

void TestTestFile::replacingAChangedTestAsksFirst_data() {
  QTest::addColumn<int>("command");  // 0 open, 1 new, 2 close
  QTest::addColumn<int>("answer");
  const char* commands[] = {"open", "new", "close"};
  // The index is later cast to TSaveChangesAnswer, so this order has to follow the enum's. With
  // three commands it gives nine rows, tagged like "open, save".
  const char* answers[] = {"save", "discard", "cancel"};
  for (int command = 0; command < 3; ++command)
    for (int answer = 0; answer < 3; ++answer)
      QTest::addRow("%s, %s", commands[command], answers[answer]) << command << answer;
}

void TestTestFile::replacingAChangedTestAsksFirst() {
  QFETCH(int, command);
  QFETCH(int, answer);
  const std::string other = PathIn("other.hurtohraf");
  SaveTestDocumentFile(other, TestDocument::Blank());
  const std::string own = PathIn("own.hurtohraf");
  MakeTest();
  QueueFileDialogAnswer(own);
  // Gives the test a file holding the rejection. Answering "save" later then needs no file dialog,
  // and that file shows whether the change was written.
  Form1->SaveTestAsClick();
  // Person 1 no longer rejects person 3.
  Sociomatrix().SetCurrent(3, 1);
  Form1->MarkCurrentCell(MarkChange::Empty);
  const std::string changed = ShownTest();

  QueueSaveChangesAnswer(TSaveChangesAnswer(answer));
  bool closed = false;
  if (command == 0) {
    // A cancelled question shows no file dialog.
    if (TSaveChangesAnswer(answer) != TSaveChangesAnswer::Cancel) QueueFileDialogAnswer(other);
    Form1->OpenTestClick();
  } else if (command == 1) {
    Form1->NewTestClick();
  } else {
    // Only asks whether the window may close. The window stays, so its content can still be
    // compared below.
    closed = Form1->FormCloseQuery();
  }

  const bool saved = TSaveChangesAnswer(answer) == TSaveChangesAnswer::Save;
  const bool cancelled = TSaveChangesAnswer(answer) == TSaveChangesAnswer::Cancel;
  // "Зберегти" writes the test's own file, which then lacks the rejection.
  QCOMPARE(LoadAnyTest(own).sociomatrix.Cells(3, 1), std::string(saved ? "" : "-"));
  // After a cancelled question, or a mere close query, the windows must still hold the changed
  // test. For example, "close, discard" gives closed == true with the content untouched, and
  // "open, cancel" gives false.
  if (cancelled || command == 2) {
    QCOMPARE(ShownTest(), changed);
    QCOMPARE(closed, command == 2 && !cancelled);
  } else {
    // Both replacements are blank tests, so the first name is empty either way. The file name
    // tells them apart: the opened file's, or none for a new test.
    QVERIFY(ShownTest() != changed);
    QCOMPARE(Roster().Cells(1, 1), std::string());
    QCOMPARE(Test().FileName(), command == 0 ? other : std::string());
  }
}

void TestTestFile::replacingANeverSavedTestSavesItWhole() {
  MakeTest();
  const std::string expected = ShownTest();
  const std::string path = PathIn("kept.hurtohraf");
  // Two dialogs follow one another here: the question about the changes, then the file dialog,
  // since the test has no file name yet.
  QueueSaveChangesAnswer(TSaveChangesAnswer::Save);
  QueueFileDialogAnswer(path);
  Form1->NewTestClick();
  // The unit, the question and the details a text file has no place for are in the file.
  QCOMPARE(TestFileBytes(LoadAnyTest(path)), expected);
  QCOMPARE(Test().Properties(), TestProperties{});
}

void TestTestFile::propertiesAreOneUndoStepAndMarkRowsOverTheLimits() {
  SetUpWorkedExample();
  // trigger() does not return until the dialog closes. The timer fires inside the dialog's own
  // event loop, so it must be started before trigger().
  QTimer::singleShot(0, this, [] {
    auto* dialog = qobject_cast<TestPropertiesDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    // The example has no date set, and the dialog then proposes today's.
    QCOMPARE(dialog->TestDateEdit->date(), QDate::currentDate());
    dialog->UnitEdit->setText(QStringLiteral("3 рота"));
    dialog->QuestionEdit->setPlainText(QStringLiteral("З ким би ви пішли в розвідку?"));
    dialog->ChoiceLimitSpin->setValue(1);
    dialog->accept();
  });
  Form1->TestPropertiesItem->trigger();
  QCOMPARE(Test().Properties().unit, Ansi("3 рота"));
  QCOMPARE(Test().Properties().choiceLimit, 1);
  QCOMPARE(Test().History().UndoName(), std::string("властивості тесту"));

  // Person 2 chose two persons of the one asked for: the row's header is tinted, the marks stay.
  const QImage grid = Form1->StringGrid1->grab().toImage();
  // Samples a point two pixels inside the corner of the row's header cell, to miss the border and
  // the text.
  const auto headerColour = [&](int row) {
    return grid.pixelColor(Form1->StringGrid1->CellRect(0, row).ToQRect().topLeft() + QPoint(2, 2));
  };
  QCOMPARE(headerColour(2), QColor(255, 214, 153));
  QVERIFY(headerColour(1) != QColor(255, 214, 153));
  QCOMPARE(Sociomatrix().Cells(3, 2), std::string("+"));

  Form1->UndoItemClick();
  QCOMPARE(Test().Properties(), TestProperties{});
}

// Each "ж\n" takes at least two bytes, so limit / 2 + 1 repeats always exceed the limit: for a
// limit of 10, six repeats make 12 bytes.
void TestTestFile::questionOverAMegabyteIsRefusedAndTheDialogStays() {
  SetUpWorkedExample();
  const size_t steps = Test().History().StepCount();
  ErrorCollector errors;
  bool stayed = false;
  QTimer::singleShot(0, this, [&stayed] {
    auto* dialog = qobject_cast<TestPropertiesDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    // Short lines, as a pasted text has them: one line of a million letters only slows the layout.
    dialog->QuestionEdit->setPlainText(QStringLiteral("ж\n").repeated(kMaxCellTextBytes / 2 + 1));
    // Presses the real Ok button. Visibility is read straight after, before reject() ends the
    // modal loop and lets trigger() return.
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    stayed = dialog->isVisible();
    dialog->reject();
  });
  Form1->TestPropertiesItem->trigger();
  QVERIFY(stayed);
  QCOMPARE(errors.Messages(), std::vector<std::string>{"Питання довше за 1 МБ: скоротіть його."});
  QCOMPARE(Test().Properties(), TestProperties{});
  // A refused dialog must not leave an empty undo step behind.
  QCOMPARE(Test().History().StepCount(), steps);
}

void TestTestFile::backupOfAnInterruptedSaveIsOffered() {
  MakeTest();
  const std::string expected = ShownTest();
  const std::string path = PathIn("cut.hurtohraf");
  // The state an interrupted save leaves: the file itself holds other content, here a blank test,
  // and the full test stands beside it under the same name with "~".
  SaveTestDocumentFile(path, TestDocument::Blank());
  SaveTestDocumentFile(path + "~", Test().Snapshot());
  // Clears the modified mark MakeTest() left, so that the question about the backup is the one the
  // timer meets.
  Form1->MarkTestSaved();
  // The order matters: opening the file itself comes first and must leave the backup in place, or
  // the second pass would have no copy to open.
  for (const QString& answer : {QStringLiteral("Відкрити файл"), QStringLiteral("Відкрити копію")}) {
    QTimer::singleShot(0, this, [answer] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      for (QAbstractButton* button : box->buttons())
        if (button->text() == answer) button->click();
    });
    Form1->OpenTest(path);
    // The backup's content, under the file's own name: saving puts it back there.
    QCOMPARE(ShownTest() == expected, answer == QStringLiteral("Відкрити копію"));
    QCOMPARE(Test().FileName(), path);
  }
}

void TestTestFile::backupOfAnInterruptedSaveIsOfferedUnderEveryHardLink() {
  MakeTest();
  const std::string expected = ShownTest();
  const std::string path = PathIn("cut.hurtohraf");
  const std::string otherName = PathIn("також.hurtohraf");
  SaveTestDocumentFile(path, TestDocument::Blank());
  // Both names now lead to one file, but the backup is written beside the first name only. Opening
  // the second name must still find it.
  std::filesystem::create_hard_link(path, otherName);
  SaveTestDocumentFile(path + "~", Test().Snapshot());
  Form1->MarkTestSaved();
  QString question;
  QTimer::singleShot(0, this, [&question] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    // Kept for after the box has closed, to check that the question names the backup by its real
    // path.
    question = box->text();
    for (QAbstractButton* button : box->buttons())
      if (button->text() == QStringLiteral("Відкрити копію")) button->click();
  });
  Form1->OpenTest(otherName);
  QVERIFY2(question.contains(QString::fromStdString(path + "~")), qPrintable(question));
  QCOMPARE(ShownTest(), expected);
  // The test keeps the name it was opened under, not the one the backup belongs to.
  QCOMPARE(Test().FileName(), otherName);
}

void TestTestFile::savingWhereNoFileCanBeWrittenSaysWhatFailedAndWhere() {
  MakeTest();
  // This folder is not created, which makes the save fail.
  const std::string folder = PathIn("немає");
  const std::string path = folder + "/рота.hurtohraf";
  ErrorCollector errors;
  QueueFileDialogAnswer(path);
  QTest::keyClick(Form1, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(errors.Messages().size(), size_t{1});
  const std::string& message = errors.Messages()[0];
  QVERIFY2(message.starts_with("Не вдалося зберегти тест у файл \"" + path + "\"."), message.c_str());
  QVERIFY2(message.find("Теки \"" + folder + "\" не існує.") != std::string::npos, message.c_str());
  // A failed save must leave the test modified and without a file name, so the next save asks
  // again.
  QVERIFY(Test().IsModified());
  QCOMPARE(Test().FileName(), std::string());
}

// The kind of file has to be known before reading: opening a pipe with no writer would block, and
// /dev/zero has no end.
void TestTestFile::openingAPipeADeviceOrAUtf16FileSaysWhatItIs() {
  MakeTest();
  Form1->MarkTestSaved();
  const std::string shown = ShownTest();
  const std::string fifo = PathIn("канал.hurtohraf");
  QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string utf16 = PathIn("юнікод.txt");
  {
    // The enclosing block closes the stream, so the bytes are on disk before the file is opened.
    std::ofstream out(utf16, std::ios::binary);
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end: two bytes of byte order mark and three two-byte characters make 8. The literal is split
    // so that the "3" is not read as another digit of \xFE.
    out << std::string(
        "\xFF\xFE"
        "3\0\r\0\n\0",
        8);
  }
  const std::pair<std::string, std::string> cases[] = {
      {fifo, "— це іменований канал (FIFO), а не файл тесту."},
      {"/dev/zero", "— це пристрій, а не файл тесту."},
      {utf16, "записано в кодуванні UTF-16"},
  };
  for (const auto& [path, says] : cases) {
    // A collector for each case, so that the count of one message is that case's own.
    ErrorCollector errors;
    QueueFileDialogAnswer(path);
    QTest::keyClick(Form1, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(errors.Messages().size(), size_t{1});
    QVERIFY2(errors.Messages()[0].find(says) != std::string::npos, errors.Messages()[0].c_str());
    QCOMPARE(ShownTest(), shown);
  }
}

void TestTestFile::theSplitAndTheSurveySeedOpenAgainWithTheTest() {
  MakeTest();
  TestSplit split;
  split.groupCount = 2;
  split.participants = {0, 1, 2};
  // One entry for each participant: 0 and 2 are in group 1, and 1 is in group 0. This agrees with
  // the constraint below that keeps 0 and 1 apart.
  split.groupOf = {1, 0, 1};
  split.constraints.apart = {{0, 1}};
  split.movedByHand = true;
  Test().SetSplit(split);
  Test().SetSurveySeed(77);
  const std::string path = PathIn("групи.hurtohraf");
  QueueFileDialogAnswer(path);
  QTest::keyClick(Form1, Qt::Key_S, Qt::ControlModifier);
  QVERIFY(!Test().IsModified());
  Form1->NewTestClick();
  QVERIFY(!Test().Split());

  QueueFileDialogAnswer(path);
  QTest::keyClick(Form1, Qt::Key_O, Qt::ControlModifier);
  // Checked before the comparison, which dereferences the split.
  QVERIFY(Test().Split());
  QVERIFY(*Test().Split() == split);
  QCOMPARE(Test().SurveySeed(), 77u);
  QVERIFY(!Test().IsModified());
}

void TestTestFile::crashCopyIsWrittenAndRemovedWithTheChanges() {
  // Made before the test is filled, so that it is there to notice the changes.
  RecoveryCopy copy(Test(), QString::fromStdString(PathIn("state")));
  const QString& path = copy.Path();
  MakeTest();
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), RecoveryCopy::kFirstCopyDelay + 5000);
  // The mask leaves just the read rights of group and others, which must both be missing: the copy
  // holds people's names and answers.
  QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  QCOMPARE(TestFileBytes(LoadAnyTest(path.toStdString())), ShownTest());

  QueueFileDialogAnswer(PathIn("saved.hurtohraf"));
  Form1->SaveTestAsClick();
  // Checked without waiting: saving must remove the copy before the command returns.
  QVERIFY(!QFile::exists(path));
}

void TestTestFile::crashCopyIsOfferedAndRestored() {
  MakeTest();
  const std::string expected = ShownTest();
  // A copy of the single name an older version kept.
  const QString path = QString::fromStdString(PathIn("recovery.hurtohraf"));
  SaveTestDocumentFile(path.toStdString(), Test().Snapshot());
  // The test was not saved as a document, so starting a new one asks about its changes.
  QueueSaveChangesAnswer(TSaveChangesAnswer::Discard);
  Form1->NewTestClick();
  // Uses the directory that already holds the leftover copy, so that the offer can find it.
  RecoveryCopy own(Test(), m_dir.path());

  QTimer::singleShot(0, this, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    for (QAbstractButton* button : box->buttons())
      if (button->text() == QStringLiteral("Відновити")) button->click();
  });
  QVERIFY(OfferRecovery(Form1, Test(), own));
  QCOMPARE(ShownTest(), expected);
  // The restored content is in no file of the user's yet, so it must count as unsaved.
  QVERIFY(Test().IsModified());
  // It is this program's copy now.
  QVERIFY(!QFile::exists(path));
  QCOMPARE(TestFileBytes(LoadAnyTest(own.Path().toStdString())), expected);
}

// The Q_OBJECT class is defined in this .cpp, so the output of moc has to be included here as
// well.
WINDOW_TEST_MAIN(TestTestFile)
#include "tst_test_file.moc"
