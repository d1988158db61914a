/*
 * Drives the roster window's save and load buttons and then compares the table, the count field
 * and the files on disk. Fresh forms come from init; cleanup destroys them and empties the shared
 * temporary folder, so neither cells nor files pass from one test to the next. The file dialogs
 * get their answer in advance: a path or a cancel has to be queued before the click that opens the
 * dialog. Expected contents are mostly taken from the live table through RosterBytes, not spelled
 * out byte by byte.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "WindowTestSupport.h"
#include "platform/core/LineList.h"
#include "platform/core/Text.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "roster/RosterFile.h"
#include "roster/Unit2.h"

namespace {

// The bytes of the table's roster file.
std::string RosterBytes(const CellTable& table) {
  // Writes to memory, so a table can be compared with a file or with its own earlier state in one
  // step. Such a comparison shows agreement with WriteRosterFile, not that the format itself is
  // right.
  StringWriter out;
  WriteRosterFile(table, out);
  return out.Bytes();
}

}  // namespace

// "Зберегти базу" and "Загрузити базу" in the roster window, through its buttons and dialogs.
class TestRosterFileWindow : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void dialogsOfferRosterFilesWithoutDefaultExtension();
  void loadingShowsTheFileAndLeavesTheCountField();
  void savingOverAChosenRosterReplacesItInPlace();
  void cancelledDialogsKeepFileAndTable();
  void loadingOneRowLosesTheFixedRow();
  void refusedFileIsReportedAndChangesNothing_data();
  void refusedFileIsReportedAndChangesNothing();

 private:
  static std::string Fixture(const char* name) { return TEST_DATA_DIR "/roster/" + std::string(name); }
  std::string PathIn(const QString& name) const { return m_dir.filePath(name).toStdString(); }
  // Fills the roster table with persons 1..count through the count field and the small "Примінити".
  static void TypePersons(int count) {
    // Row 0 holds the headings, so person k sits in row k. The rows must exist before they are
    // filled, hence the handler call ahead of the loop.
    Form2->Edit1->SetText(std::to_string(count));
    Form2->Button3Click();
    for (int k = 1; k <= count; ++k) {
      Roster().SetCells(0, k, Ansi("солдат"));
      Roster().SetCells(1, k, Ansi("Особа ") + std::to_string(k));
    }
  }

  // One folder serves the whole run of the class, which is why cleanup deletes its files by hand.
  QTemporaryDir m_dir;
};

void TestRosterFileWindow::init() {
  CreateForms();
  // A failed check here makes Qt Test skip the test function, so no test runs without its folder
  // or an exposed window.
  QVERIFY(m_dir.isValid());
  Form2->show();
  QVERIFY(QTest::qWaitForWindowExposed(Form2));
}

void TestRosterFileWindow::cleanup() {
  DestroyForms();
  for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files)) QFile::remove(m_dir.filePath(name));
}

void TestRosterFileWindow::dialogsOfferRosterFilesWithoutDefaultExtension() {
  QCOMPARE(Form2->SaveDialog1->Filter(), QStringLiteral("База о\\с|*.GrpLst"));
  QCOMPARE(Form2->OpenDialog1->Filter(), QStringLiteral("База о\\с|*.GrpLst"));
  QVERIFY(Form2->SaveDialog1->DefaultExt().isEmpty());
  QVERIFY(Form2->OpenDialog1->DefaultExt().isEmpty());
}

void TestRosterFileWindow::loadingShowsTheFileAndLeavesTheCountField() {
  TypePersons(10);
  // Typed but not applied: the table still has 11 rows. The file holds 3 persons, so a load that
  // wrote its count into the field would turn this 0 into 3.
  Form2->Edit1->SetText("0");
  QueueFileDialogAnswer(Fixture("three-persons.GrpLst"));
  QTest::mouseClick(Form2->Button2, Qt::LeftButton);

  QCOMPARE(Roster().RowCount(), 4);
  QCOMPARE(Roster().ColCount(), 2);
  QCOMPARE(Roster().FixedRows(), 1);
  QCOMPARE(Roster().Cells(0, 0), Ansi("Військове звання"));
  QCOMPARE(Roster().Cells(1, 3), Ansi("Ґудзь Є.Ї."));
  QCOMPARE(Form2->Edit1->Text(), std::string("0"));
  QCOMPARE(Form2->OpenDialog1->FileName(), Fixture("three-persons.GrpLst"));

  // Persons 4 to 10 are out of view, not lost: the small "Примінити" brings them back.
  Form2->Edit1->SetText("10");
  QTest::mouseClick(Form2->Button3, Qt::LeftButton);
  QCOMPARE(Roster().RowCount(), 11);
  QCOMPARE(Roster().Cells(1, 10), Ansi("Особа 10"));
}

void TestRosterFileWindow::savingOverAChosenRosterReplacesItInPlace() {
  const std::string chosen = PathIn(QStringLiteral("рота.GrpLst"));
  // QFile::copy refuses to overwrite, so the name must still be free. The copy has three persons
  // and the table will have two: a tail left over from the longer file would show in the byte
  // comparison.
  QVERIFY(
      QFile::copy(QString::fromStdString(Fixture("three-persons.GrpLst")), QString::fromStdString(chosen)));
  TypePersons(2);

  QueueFileDialogAnswer(chosen);
  QTest::mouseClick(Form2->Button4, Qt::LeftButton);
  // Exactly one entry: no second file with a doubled extension and no leftover beside the chosen
  // one.
  QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("рота.GrpLst")});
  QCOMPARE(ReadBytes(chosen), QByteArray::fromStdString(RosterBytes(Roster())));

  // A name typed without an extension is saved with .GrpLst, although DefaultExt is empty. The
  // table has not changed since the first save, so both files must be equal.
  QueueFileDialogAnswer(PathIn(QStringLiteral("взвод")));
  QTest::mouseClick(Form2->Button4, Qt::LeftButton);
  QCOMPARE(ReadBytes(PathIn(QStringLiteral("взвод.GrpLst"))), ReadBytes(chosen));
}

void TestRosterFileWindow::cancelledDialogsKeepFileAndTable() {
  const std::string chosen = PathIn(QStringLiteral("рота.GrpLst"));
  TypePersons(3);
  QueueFileDialogAnswer(chosen);
  QTest::mouseClick(Form2->Button4, Qt::LeftButton);
  const QByteArray saved = ReadBytes(chosen);

  // The table now differs from the saved three persons, so a save that ignored the cancel would
  // change the bytes.
  TypePersons(5);
  QueueFileDialogCancel();
  QTest::mouseClick(Form2->Button4, Qt::LeftButton);
  QCOMPARE(ReadBytes(chosen), saved);
  QCOMPARE(Form2->SaveDialog1->FileName(), chosen);

  QueueFileDialogCancel();
  QTest::mouseClick(Form2->Button2, Qt::LeftButton);
  QCOMPARE(Roster().RowCount(), 6);
  QCOMPARE(Roster().Cells(1, 5), Ansi("Особа 5"));
}

void TestRosterFileWindow::loadingOneRowLosesTheFixedRow() {
  TypePersons(3);
  // Places the current cell in row 2, which a table of one row no longer has.
  Roster().SetCurrent(1, 2);
  QueueFileDialogAnswer(Fixture("header-only.GrpLst"));
  QTest::mouseClick(Form2->Button2, Qt::LeftButton);
  CheckRosterLostItsFixedRow();
}

void TestRosterFileWindow::refusedFileIsReportedAndChangesNothing_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("message");
  // With no first line to take the row count from, reading fails at index 0.
  QTest::newRow("empty") << QByteArray() << QStringLiteral("List index out of bounds (0)");
  QTest::newRow("no number") << QByteArray("four\t2\r\n")
                             << QStringLiteral("'four' is not a valid integer value.");
  // This is the largest 32-bit int, so it parses as a number and is refused by the limit on rows
  // instead.
  QTest::newRow("too many rows")
      << QByteArray("2147483647\t2\r\n")
      << QStringLiteral(
             "Файл не є базою о\\с: кількість рядків (2147483647) перевищує найбільшу можливу (46342).");
  // The length is given explicitly and covers all 9 bytes. In the message the byte FF appears as
  // the letter я, its place in Windows-1251.
  QTest::newRow("garbage") << QByteArray("\x01\xFF\t\x7F\x80\r\n\xFE\xFE", 9)
                           << QStringLiteral("'\x01\u044F' is not a valid integer value.");
}

void TestRosterFileWindow::refusedFileIsReportedAndChangesNothing() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);
  const std::string path = PathIn(QStringLiteral("bad.GrpLst"));
  QFile file(QString::fromStdString(path));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  TypePersons(3);
  // Taken after the persons are typed and before the click, so it is the state that the refused
  // load must leave.
  const std::string before = RosterBytes(Roster());

  ErrorCollector errors;
  QueueFileDialogAnswer(path);
  QTest::mouseClick(Form2->Button2, Qt::LeftButton);
  // Checked before front() is called, which is undefined on an empty vector; a failed QCOMPARE
  // returns from the test.
  QCOMPARE(errors.Messages().size(), std::size_t(1));
  QCOMPARE(QString::fromStdString(errors.Messages().front()), message);
  QCOMPARE(RosterBytes(Roster()), before);
  QVERIFY(Form2->isVisible());
}

WINDOW_TEST_MAIN(TestRosterFileWindow)
#include "tst_roster_file_window.moc"
