/*
 * Runs the main window's command that opens a test from a text file and checks what it leaves in
 * the shared tables, the count field and the report memo. Fresh windows are made before each test,
 * and the file dialog's answer is queued before the command that asks for it. A good file is
 * checked by exporting the opened test again and comparing bytes; a refused one by comparing
 * TestState() from before and after.
 */
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "WindowTestSupport.h"
#include "files/TableFile.h"
#include "files/TextFile.h"
#include "platform/core/Text.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "report/TextExport.h"
#include "report/Unit4.h"
#include "roster/RosterFile.h"
#include "roster/Unit2.h"
#include "sociomatrix/Unit1.h"

namespace {

// TEST_DATA_DIR must be a string literal: the compiler joins it to "/test/" before the + is
// applied.
std::string Fixture(const char* name) { return TEST_DATA_DIR "/test/" + std::string(name); }

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Opened without text mode, so "\r\n" in the bytes stays as given. The file is closed on return,
  // so the caller can open it at once.
  QFile file(QString::fromStdString(path));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Everything a test consists of, as bytes to compare: the sociomatrix with its sizes and header
// row, the roster, the count field and the report text.
std::string TestState() {
  StringWriter matrix;
  WriteTableSection(Sociomatrix(), matrix);
  StringWriter roster;
  WriteRosterFile(Roster(), roster);
  return matrix.Bytes() + "|" + std::to_string(Sociomatrix().FixedRows()) + roster.Bytes() + "|" +
         Form2->Edit1->Text() + "|" + Form4->Memo1->Text();
}

// A test of three persons, marked and with a report text, that opening must replace or keep.
void MakeOtherTest() {
  Form2->Edit1->SetText("3");
  // Cells take the column first, then the row: the names go into column 1, rows 1 to 3, under
  // header row 0.
  for (int k = 1; k <= 3; ++k) Roster().SetCells(1, k, Ansi("Особа ") + std::to_string(k));
  Form1->N7Click();
  Form2->Button1Click();
  Sociomatrix().SetCells(2, 1, "+");
  Form4->Memo1->SetText("other report\r\n");
  // Saved, so that opening another test asks nothing.
  Form1->MarkTestSaved();
}

}  // namespace

// "Файл" → "Відкрити…" in the main window.
class TestOpenTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void menuOffersOpeningFirstWithCtrlO();
  void openingRestoresTheTestAndExportsItAgainUnchanged();
  void refusedFileIsReportedAndChangesNothing_data();
  void refusedFileIsReportedAndChangesNothing();
  void rosterWindowLoadsATestFileAsATable();

 private:
  // One folder serves the whole run, so bad.txt and again.txt are written over by later rows and
  // rounds.
  QTemporaryDir m_dir;
  std::string PathIn(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)).toStdString(); }
};

void TestOpenTest::init() {
  CreateForms();
  Form1->show();
  // The shortcut test sends its keys to this window, and Qt fires a window's shortcut only while
  // that window is active.
  Form1->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(Form1));
  Form1->StringGrid1->setFocus();
}

void TestOpenTest::cleanup() { DestroyForms(); }

void TestOpenTest::menuOffersOpeningFirstWithCtrlO() {
  // Positions count from 0, so this is the menu's second entry.
  QCOMPARE(Form1->N1->Submenu()->actions().at(1), Form1->OpenTestItem);
  QCOMPARE(ShownCaption(Form1->OpenTestItem), QStringLiteral("Відкрити…"));
  QCOMPARE(Form1->OpenTestItem->shortcut(), QKeySequence(QKeySequence::Open));

  MakeOtherTest();
  QueueFileDialogAnswer(Fixture("worked-example.txt"));
  QTest::keyClick(Form1, Qt::Key_O, Qt::ControlModifier);
  // The count was "3" before opening too; the name below tells the tests apart, since the other
  // test's persons are "Особа 1" to "Особа 3".
  QCOMPARE(Form2->Edit1->Text(), std::string("3"));
  QCOMPARE(Sociomatrix().Cells(0, 1), Ansi("Перший"));
}

void TestOpenTest::openingRestoresTheTestAndExportsItAgainUnchanged() {
  for (const char* name : {"worked-example.txt", "e2e-export.txt"}) {
    MakeOtherTest();
    // Far outside the table of 3 persons, so the check below shows that opening also drops cells
    // beyond the table's size.
    Sociomatrix().SetCells(40, 40, "beyond the old table");
    QueueFileDialogAnswer(Fixture(name));
    Form1->OpenTestClick();

    const std::string bytes = ReadBytes(Fixture(name)).toStdString();
    const int n = std::stoi(Form2->Edit1->Text());
    // One header row, n persons and three rows of sums: 3 persons give 7.
    QCOMPARE(Sociomatrix().RowCount(), n + 4);
    QCOMPARE(Sociomatrix().ColCount(), n + 4);
    QCOMPARE(Sociomatrix().Cells(1, 0), VerticalForm(Sociomatrix().Cells(0, 1)));
    QCOMPARE(Sociomatrix().Cells(40, 40), std::string());
    QCOMPARE(Roster().RowCount(), n + 1);
    QCOMPARE(Roster().FixedRows(), 1);
    QCOMPARE(Roster().Cells(1, 1), Sociomatrix().Cells(0, 1));
    QVERIFY(!Roster().Cells(0, 1).empty());
    QVERIFY(bytes.ends_with(Form4->Memo1->Text()));

    const std::string exported = PathIn("again.txt");
    // The export is built from the restored state alone, so whatever opening lost or altered would
    // show as a difference in bytes.
    QueueFileDialogAnswer(exported);
    Form1->N8Click();
    QCOMPARE(ReadBytes(exported).toStdString(), bytes);
  }
}

void TestOpenTest::refusedFileIsReportedAndChangesNothing_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("reason");
  QTest::newRow("not a test at all") << QByteArray("hello\r\n") << QStringLiteral("немає розміру таблиці");
  QTest::newRow("roster file") << QByteArray("4\t2\r\n") << QStringLiteral("4 рядків і 2 стовпців");
  // One person already needs 1 + 1 + 3 = 5 rows and columns.
  QTest::newRow("too small") << QByteArray("3\t3\r\n") << QStringLiteral("щонайменше 5");
  QTest::newRow("table cut short") << QByteArray("5\t5\r\n\t\t\t\t\t\r\n")
                                   << QStringLiteral("у таблиці 1 рядків");
  // The raw strings close around a name one byte over the limit. The sizes fit one person (2
  // roster rows, a table of 5), so the name's length is what gets refused.
  QTest::newRow("a test file with a name over 1 MB")
      << QByteArray(R"({"format": "hurtohraf-test", "version": "1.0",
                       "roster": {"rows": 2, "columns": 2, "fixedRows": 1, "fixedColumns": 0},
                       "sociomatrix": {"rows": 5, "columns": 5, "fixedRows": 1, "fixedColumns": 1},
                       "persons": [{"number": 1, "rank": "солдат", "name": ")") +
             QByteArray(static_cast<qsizetype>(kMaxCellTextBytes) + 1, 'x') + QByteArray(R"("}]})")
      << QStringLiteral("поле \"name\" особи 1 довше за 1 МБ");
}

void TestOpenTest::refusedFileIsReportedAndChangesNothing() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, reason);
  MakeOtherTest();
  const std::string path = PathIn("bad.txt");
  WriteBytes(path, bytes.toStdString());
  const std::string before = TestState();

  ErrorCollector errors;
  QueueFileDialogAnswer(path);
  Form1->OpenTestItem->trigger();
  // Checked before front(), which must not be called on an empty list.
  QCOMPARE(errors.Messages().size(), size_t{1});
  const QString message = QString::fromStdString(errors.Messages().front());
  QVERIFY2(message.contains(QString::fromStdString(path)) && message.contains(reason), qPrintable(message));
  QCOMPARE(TestState(), before);

  // This file was never written, so the failure comes from opening it and not from its contents.
  QueueFileDialogAnswer(PathIn("missing.txt"));
  Form1->OpenTestItem->trigger();
  QVERIFY(QString::fromStdString(errors.Messages().back()).startsWith(QStringLiteral("Cannot open file")));
  QCOMPARE(TestState(), before);
}

void TestOpenTest::rosterWindowLoadsATestFileAsATable() {
  QueueFileDialogAnswer(Fixture("worked-example.txt"));
  Form2->Button2Click();
  // The file's leading table is taken as it stands: 3 persons make it 7 by 7, with the names in
  // column 0 instead of column 1.
  QCOMPARE(Roster().RowCount(), 7);
  QCOMPARE(Roster().ColCount(), 7);
  QCOMPARE(Roster().Cells(0, 1), Ansi("Перший"));
  QCOMPARE(Roster().Cells(2, 1), std::string("+"));
}

WINDOW_TEST_MAIN(TestOpenTest)
#include "tst_open_test.moc"
