/*
 * Compares two sociometric tests in the comparison window and checks its tables, texts, pictures
 * and saved documents. The small groups Earlier() and Later() stand for the two tests: one is
 * saved to a temporary directory and opened by path, the other reaches the window through a
 * callback that reads the fixture's tables. A comparison runs in the background, so results are
 * read after IsBusy() has turned false. Tests that need another group change the tables, and where
 * its size differs they build a new window, before comparing. The last two tests use the real
 * forms and start from the menu instead.
 */
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "WindowTestSupport.h"
#include "comparison/ComparisonSociograms.h"
#include "comparison/ComparisonWindow.h"
#include "comparison/CriteriaComparisonDialog.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "progress/ProgressDialog.h"
#include "report/TextExport.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// A saved test of the group, as the text export writes it.
void SaveTest(const std::string& path, const GroupFixture& group) {
  // Works on its own copy of the matrix, completing the tallies and the header row for the group's
  // size before the export is written.
  CellTable matrix = group.MarkedMatrix();
  ComputeTallies(matrix, group.Size());
  RewriteHeaderRow(matrix, group.Size());
  WriteTextExport(path, matrix, "");
}

// Before: Антон and Борис choose each other; Коваленко К.К. chooses Антон.
GroupFixture Earlier() {
  // Persons count from 1 in the order listed, and a mark is giver, receiver, sign: {3, 1, "+"} is
  // Коваленко К.К. choosing Антон.
  return {{{"", Ansi("Антон")}, {"", Ansi("Борис")}, {"", Ansi("Коваленко К.К.")}},
          {{1, 2, "+"}, {2, 1, "+"}, {3, 1, "+"}}};
}

// After: the persons renumbered, Коваленко misspelt, Дмитро new; only Борис chooses Антон now,
// and Коваленко still does.
GroupFixture Later() {
  // The name loses its last dot, which is enough to prevent a match by name. He then counts as one
  // person who left and another who arrived, so the two tests give five persons: Антон, Борис,
  // Дмитро and two spellings of Коваленко.
  return {{{"", Ansi("Борис")}, {"", Ansi("Коваленко К.К")}, {"", Ansi("Антон")}, {"", Ansi("Дмитро")}},
          {{1, 3, "+"}, {2, 3, "+"}, {4, 1, "-"}}};
}

// The texts of one row of a sheet as read back: "column=value" for each cell present.
QStringList SheetRow(const QStringList& lines, const QString& sheet, int row) {
  QStringList cells;
  for (const QString& line : lines) {
    // The fields are sheet, row, column, type and value. A line for sheet "Зв'язки", row 4, column
    // 2, type n and value 1.0 becomes "2=n:1.0"; a cell that is absent adds nothing, so gaps show
    // in the column numbers.
    const QStringList f = line.split('\t');
    if (f.size() > 4 && f[0] == sheet && f[1].toInt() == row) cells << f[2] + "=" + f[3] + ":" + f[4];
  }
  return cells;
}

// Finds a row by the name in the first column, because row numbers change with sorting and with
// the order of the tests. A name not found gives -1, whose model index is invalid and yields empty
// text, so the check that uses it fails.
int RowOf(const QAbstractItemModel* model, const QString& name) {
  for (int r = 0; r < model->rowCount(); ++r)
    if (model->index(r, 0).data().toString() == name) return r;
  return -1;
}

}  // namespace

class ComparisonWindowTest : public QObject {
  Q_OBJECT

 private:
  // The directory and the files in it are removed when this is reset.
  std::unique_ptr<QTemporaryDir> m_dir;
  // The tables of the test on screen. The window's callback reads them when a comparison is made,
  // not when the window is built, so a test may change them in between.
  CellTable m_matrix, m_roster;
  std::vector<std::string> m_subunits;  // of the test on screen
  std::unique_ptr<ComparisonWindow> m_window;

  std::string PathOf(const char* name) const {
    return m_dir->filePath(QString::fromUtf8(name)).toStdString();
  }

  // Saves Earlier() as the "before" test, compares it with the tables on screen and waits for the
  // result. It may be called again in one test after the fixture's data has changed.
  void Compare() {
    const std::string saved = PathOf("рота.txt");
    SaveTest(saved, Earlier());
    m_window->CompareWithFile(saved);
    QTRY_VERIFY(!m_window->IsBusy());
  }

 private slots:
  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    const GroupFixture later = Later();
    m_matrix = later.MarkedMatrix();
    m_roster = later.Roster();
    // The window has no parent widget; m_window alone owns it. The lambda captures this and so
    // sees the members as they are when it is called.
    m_window = std::make_unique<ComparisonWindow>(
        [this] {
          // The number of persons is given as text, here for the four of Later(). Tests with a
          // group of another size build a window with their own count.
          ComparedTest test = ComparedTestFromTables(m_matrix, m_roster, "4", "тест на екрані");
          test.subunits = m_subunits;
          return test;
        },
        nullptr);
  }
  void cleanup() {
    // The window goes first, since its callback reads the members cleared after it.
    m_window.reset();
    m_subunits.clear();
    m_dir.reset();
  }

  void comparesTheSavedTestWithTheOneOnScreen() {
    Compare();
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->isModal());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Порівняння тестів"));
    QCOMPARE(m_window->Titles->text(), QStringLiteral("Було: рота.txt\nСтало: тест на екрані"));
    const QAbstractItemModel* persons = m_window->PersonTable->model();
    // Three persons before and four now, with Антон and Борис matched by name, make 3 + 4 - 2 = 5
    // rows.
    QCOMPARE(persons->rowCount(), 5);
    // Column 2 tells in which of the tests the person takes part.
    QCOMPARE(persons->index(RowOf(persons, "Дмитро"), 2).data().toString(), QStringLiteral("прибув"));
    QCOMPARE(persons->index(RowOf(persons, "Коваленко К.К."), 2).data().toString(), QStringLiteral("вибув"));
    // Антон was chosen once by Борис and once by Коваленко; now only Борис's choice counts among
    // persons of both tests, but the received "+" are the test's own: 2 both times.
    QCOMPARE(persons->index(RowOf(persons, "Антон"), 8).data().toString(), QStringLiteral("2"));
    QCOMPARE(persons->index(RowOf(persons, "Антон"), 9).data().toString(), QStringLiteral("2"));
    // The mutual choice of Антон and Борис broke.
    QCOMPARE(m_window->TieTable->item(2, 0)->text(), QStringLiteral("взаємний вибір"));
    // Columns 1 and 2 count the ties before and now, 3 those that appeared, 4 those that vanished
    // and 5 those kept; 6 is the distance and 7 the Jaccard index.
    QCOMPARE(m_window->TieTable->item(2, 1)->text(), QStringLiteral("1"));
    QCOMPARE(m_window->TieTable->item(2, 2)->text(), QStringLiteral("0"));
    QCOMPARE(m_window->TieTable->item(2, 4)->text(), QStringLiteral("1"));
    // Of the choices between Антон and Борис one of two was kept: Jaccard 0.5, no warning.
    QCOMPARE(m_window->Note->text(), QString::fromUtf8(kComparisonNote));
    QVERIFY(m_window->ChangeLists->toPlainText().contains(
        QStringLiteral("Взаємні вибори, що зникли:\n  Борис — Антон")));
    // Who needs attention comes first, here nobody.
    QVERIFY2(m_window->ChangeLists->toPlainText().startsWith(QStringLiteral("Потребують уваги:\n  —\n")),
             qPrintable(m_window->ChangeLists->toPlainText()));
  }

  // A test document carries a date in its properties, which joins the file name in the title; the
  // text export used by Compare() shows the name alone.
  void readsATestFileAndNamesItByFileAndDate() {
    const GroupFixture earlier = Earlier();
    TestDocument::Contents contents;
    contents.sociomatrix = earlier.MarkedMatrix();
    contents.roster = earlier.Roster();
    contents.countText = earlier.Size();
    contents.properties.date = "2026-01-15";
    const std::string saved = PathOf("рота.hurtohraf");
    SaveTestDocumentFile(saved, contents);
    m_window->CompareWithFile(saved);
    QTRY_VERIFY(!m_window->IsBusy());
    QCOMPARE(m_window->Titles->text(),
             QStringLiteral("Було: рота.hurtohraf, 2026-01-15\nСтало: тест на екрані"));
    QCOMPARE(m_window->PersonTable->model()->rowCount(), 5);
  }

  void warnsWhenTheTestsHardlyCompare() {
    // The same persons, but not one choice of the earlier test made again.
    const GroupFixture later{Earlier().persons, {{1, 2, "-"}}};
    m_matrix = later.MarkedMatrix();
    m_roster = later.Roster();
    Compare();
    // There were three choices before and there are none now, so 0 of 3 were kept. The index of 0
    // adds a second line to the usual note.
    QCOMPARE(m_window->TieTable->item(0, 7)->text(), QStringLiteral("0"));
    QCOMPARE(m_window->Note->text(),
             QString::fromUtf8(kComparisonNote) +
                 QStringLiteral("\nУвага: індекс Жаккара виборів 0 — ці тести навряд чи "
                                "порівнянні."));
  }

  void sortsThePersonTableByNumbers() {
    Compare();
    QTableView* table = m_window->PersonTable;
    // Sorting goes through the model that the view shows, so rows read from it below are in the
    // sorted order. Антон leads with two "+", as nobody else receives one now.
    table->sortByColumn(9, Qt::DescendingOrder);  // "+" received now
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("Антон"));
    // Who left has no figure now: last.
    QCOMPARE(table->model()->index(4, 0).data().toString(), QStringLiteral("Коваленко К.К."));
  }

  // Swapping runs the comparison again with the tests in each other's place, so it needs the same
  // wait as the first run.
  void swapsTheTests() {
    Compare();
    m_window->SwapCommand->trigger();
    QTRY_VERIFY(!m_window->IsBusy());
    QCOMPARE(m_window->Result()->beforeLabel, std::string("тест на екрані"));
    // The counts change places: the mutual choice of the earlier test now stands as the later
    // one's.
    QCOMPARE(m_window->TieTable->item(2, 1)->text(), QStringLiteral("0"));
    QCOMPARE(m_window->TieTable->item(2, 2)->text(), QStringLiteral("1"));
    // Дмитро is found only in the test that has become the earlier, so he now counts as having
    // left.
    QCOMPARE(m_window->PersonTable->model()
                 ->index(RowOf(m_window->PersonTable->model(), "Дмитро"), 2)
                 .data()
                 .toString(),
             QStringLiteral("вибув"));
  }

  void pairsTwoSelectedPersonsByHand() {
    Compare();
    QTableView* table = m_window->PersonTable;
    // Both rows are looked up by spelling: the one with the last dot left, the one without it
    // arrived.
    const int left = RowOf(table->model(), "Коваленко К.К.");
    const int arrived = RowOf(table->model(), "Коваленко К.К");
    // Select without Clear adds to the selection, so both rows are selected when the command runs.
    for (const int row : {left, arrived})
      table->selectionModel()->select(table->model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_window->PairCommand->trigger();
    QTRY_VERIFY(!m_window->IsBusy());
    // The two rows of Коваленко have become one.
    QCOMPARE(table->model()->rowCount(), 4);
    // A paired person is listed under the later test's spelling.
    const int paired = RowOf(table->model(), "Коваленко К.К");
    QCOMPARE(table->model()->index(paired, 2).data().toString(), QStringLiteral("обидва (вручну)"));
    // Коваленко's choice of Антон is now kept as well as Борис's.
    QCOMPARE(m_window->TieTable->item(0, 5)->text(), QStringLiteral("2"));
    // A swap keeps the pairing; forgetting it matches by name again.
    m_window->SwapCommand->trigger();
    QTRY_VERIFY(!m_window->IsBusy());
    QCOMPARE(table->model()->rowCount(), 4);
    m_window->UnpairCommand->trigger();
    QTRY_VERIFY(!m_window->IsBusy());
    QCOMPARE(table->model()->rowCount(), 5);
  }

  void pairsTheSuggestedMisspeltNamesWithOneClick() {
    Compare();
    // The two spellings are close enough to be offered as a pair, though not to be matched without
    // the user's word.
    QVERIFY(m_window->ChangeLists->toPlainText().contains(QStringLiteral("Коваленко К.К. — Коваленко К.К")));
    QCOMPARE(ShownCaption(m_window->PairSuggestedCommand), QStringLiteral("Зіставити запропоновані"));
    m_window->PairSuggestedCommand->trigger();
    QTRY_VERIFY(!m_window->IsBusy());
    const QAbstractItemModel* persons = m_window->PersonTable->model();
    QCOMPARE(persons->rowCount(), 4);
    QCOMPARE(persons->index(RowOf(persons, "Коваленко К.К"), 2).data().toString(),
             QStringLiteral("обидва (вручну)"));
    // An accepted suggestion is not offered again.
    QVERIFY(m_window->Result()->suggestedPairs.empty());
  }

  void saysWhenRepeatedNamesWerePairedInOrder() {
    const GroupFixture twins{{{"", Ansi("Антон")}, {"", Ansi("Антон")}, {"", Ansi("Борис")}}, {{1, 3, "+"}}};
    // The same group serves as both tests. Two persons share a name, so the name alone cannot tell
    // which belongs to which.
    m_matrix = twins.MarkedMatrix();
    m_roster = twins.Roster();
    const std::string saved = PathOf("близнюки.txt");
    SaveTest(saved, twins);
    // The group has three persons, so the window is built anew with a callback that gives "3".
    m_window = std::make_unique<ComparisonWindow>(
        [this] { return ComparedTestFromTables(m_matrix, m_roster, "3", "тест на екрані"); }, nullptr);
    m_window->CompareWithFile(saved);
    QTRY_VERIFY(!m_window->IsBusy());
    QVERIFY(m_window->Titles->text().contains(QStringLiteral("Однакові імена зіставлено за порядком")));
    QCOMPARE(m_window->PersonTable->model()->index(0, 2).data().toString(),
             QStringLiteral("обидва (за порядком)"));
  }

  void pairingNeedsOneWhoLeftAndOneWhoArrived() {
    Compare();
    // Collects the error messages so that they can be counted and read here.
    ErrorCollector errors;
    // One row, and a person who is in both tests: neither the number of rows nor their kind fits.
    // The command must then explain itself once and start no comparison.
    m_window->PersonTable->selectRow(RowOf(m_window->PersonTable->model(), "Антон"));
    m_window->PairCommand->trigger();
    QCOMPARE(errors.Messages().size(), size_t{1});
    QCOMPARE(QString::fromStdString(errors.Messages()[0]),
             QStringLiteral("Виберіть у таблиці дві особи: одну, що вибула, і одну, що прибула."));
    QVERIFY(!m_window->IsBusy());
  }

  void savesTheWorkbookThatOpenpyxlReads() {
    Compare();
    const std::string path = PathOf("порівняння.xlsx");
    // The name is queued without an extension, while the workbook is read from the path with
    // .xlsx, so saving has to add it.
    QueueFileDialogAnswer(PathOf("порівняння"));
    m_window->SaveWorkbookCommand->trigger();
    const QStringList lines = ReadWorkbook(path);
    QStringList sheets;
    // Each sheet is announced by a "#sheet" line with its name in the second field; collecting
    // these gives the sheets in their order.
    for (const QString& line : lines)
      if (line.startsWith("#sheet")) sheets << line.split('\t')[1];
    QCOMPARE(sheets, (QStringList{"Зв'язки", "Підрозділи", "Особи", "Група"}));
    QCOMPARE(SheetRow(lines, "Зв'язки", 1),
             (QStringList{"1=s:Вид", "2=s:Було", "3=s:Стало", "4=s:З'явилися", "5=s:Зникли", "6=s:Збереглися",
                          "7=s:Відстань", "8=s:Жаккар"}));
    // The header is row 1, so row 4 is the third kind of tie, the table's row 2 in the window.
    // Counts are stored as numbers (n), which lets a spreadsheet calculate with them.
    QCOMPARE(SheetRow(lines, "Зв'язки", 4),
             (QStringList{"1=s:взаємний вибір", "2=n:1.0", "3=n:0.0", "4=n:0.0", "5=n:1.0", "6=n:0.0",
                          "7=n:1.0", "8=n:0.0"}));
    // The sheet puts the presence last, in column 13, whereas the window's table has it in its
    // third column.
    QCOMPARE(SheetRow(lines, "Особи", 1),
             (QStringList{"1=s:Особа", "2=s:Звання було", "3=s:Звання стало", "4=s:Статус було",
                          "5=s:Статус стало", "6=s:Зміна", "7=s:Мітка було", "8=s:Мітка стало",
                          "9=s:Отримав + було", "10=s:Отримав + стало", "11=s:Отримав - було",
                          "12=s:Отримав - стало", "13=s:Присутність"}));
    // Дмитро (row 5: the later test's fourth person) arrived: nothing before.
    QCOMPARE(SheetRow(lines, "Особи", 5), (QStringList{"1=s:Дмитро", "5=n:0.0", "8=s:Зацькований", "10=n:0.0",
                                                       "12=n:0.0", "13=s:прибув"}));
    QCOMPARE(SheetRow(lines, "Група", 1), (QStringList{"1=s:Індекс", "2=s:Було", "3=s:Стало"}));
    QCOMPARE(SheetRow(lines, "Група", 2).first(), QStringLiteral("1=s:Індекс єдності"));
  }

  // Борис, Коваленко К.К and Антон in "1 взвод", Дмитро in "2 взвод": within the first the
  // mutual choice of Антон and Борис became one choice; the window, the workbook and the PDF
  // show it per sub-unit.
  void comparesPerSubunit() {
    // Sub-units follow the order of persons in the later test, so the last entry is Дмитро's.
    m_subunits = {Ansi("1 взвод"), Ansi("1 взвод"), Ansi("1 взвод"), Ansi("2 взвод")};
    Compare();
    QTableWidget* table = m_window->SubunitTieTable;
    QCOMPARE(m_window->Tabs->tabText(m_window->Tabs->indexOf(table->parentWidget())),
             QStringLiteral("Підрозділи"));
    // Each sub-unit takes a block of kTieSortCount rows, one for each kind of tie, so the second
    // sub-unit begins at row kTieSortCount.
    QCOMPARE(table->rowCount(), 2 * kTieSortCount);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Підрозділ"));
    QStringList first;
    for (int col = 0; col < table->columnCount(); ++col) first << table->item(0, col)->text();
    // Between Антон and Борис there were 2 choices and there is 1 now: 0 appeared, 1 vanished, 1
    // was kept, the distance is 1 and the index 1 / 2 = 0.500. The choice made by Коваленко is
    // left out because his two spellings count as different persons.
    QCOMPARE(first, (QStringList{"1 взвод", "вибір", "2", "1", "0", "1", "1", "1", "0.500"}));
    QCOMPARE(table->item(kTieSortCount, 0)->text(), QStringLiteral("2 взвод"));
    // Дмитро is alone in this sub-unit, so no tie can lie within it.
    QCOMPARE(table->item(kTieSortCount, 3)->text(), QStringLiteral("0"));
    QCOMPARE(m_window->SubunitNote->text(),
             QStringLiteral("Зв'язки між особами одного підрозділу (за тестом «стало»)."));

    std::vector<std::string> messages;
    SetErrorReporter([&](const std::string& message) { messages.push_back(message); });
    QueueFileDialogAnswer(PathOf("порівняння"));
    m_window->SaveWorkbookCommand->trigger();
    // The reporter refers to the local messages, so it is taken off before the check below, which
    // would leave the function on failure.
    SetErrorReporter({});
    QVERIFY2(messages.empty(), messages.empty() ? "" : messages.front().c_str());
    const QStringList lines = ReadWorkbook(PathOf("порівняння.xlsx"));
    QCOMPARE(SheetRow(lines, "Підрозділи", 1),
             (QStringList{"1=s:Підрозділ", "2=s:Вид", "3=s:Було", "4=s:Стало", "5=s:З'явилися", "6=s:Зникли",
                          "7=s:Збереглися", "8=s:Відстань", "9=s:Жаккар"}));
    QCOMPARE(SheetRow(lines, "Підрозділи", 2),
             (QStringList{"1=s:1 взвод", "2=s:вибір", "3=n:2.0", "4=n:1.0", "5=n:0.0", "6=n:1.0", "7=n:1.0",
                          "8=n:1.0", "9=n:0.5"}));
    // The header and the four rows of the first sub-unit come before it.
    QCOMPARE(SheetRow(lines, "Підрозділи", 6).first(), QStringLiteral("1=s:2 взвод"));

    QueueFileDialogAnswer(PathOf("порівняння"));
    m_window->PdfCommand->trigger();
    QProcess pdftotext;
    // Needs the pdftotext program on the machine. The -layout option keeps the cells of a table
    // row on one line, and the final dash sends the text to standard output.
    pdftotext.start(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-layout"), QString::fromStdString(PathOf("порівняння.pdf")), QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const qsizetype heading = text.indexOf(QStringLiteral("Зв'язки за підрозділами"));
    // The longer heading begins with the shorter text, so a strictly greater position means that
    // the general ties come first. A heading that is not found gives -1 and fails too.
    QVERIFY2(heading > text.indexOf(QStringLiteral("Зв'язки")), qPrintable(text));
    // Each plus sign repeats the space before it, so the gaps between columns may have any width.
    QVERIFY2(
        QRegularExpression(QStringLiteral("1 взвод +вибір +2 +1 +0 +1 +1 +1 +0.500")).match(text).hasMatch(),
        qPrintable(text));
    // Left for a look.
    const QString look = BesideTheTestProgram(QStringLiteral("comparison_subunits_offscreen.pdf"));
    // QFile::copy() does not overwrite, so the copy of an earlier run has to go first.
    QFile::remove(look);
    QVERIFY(QFile::copy(QString::fromStdString(PathOf("порівняння.pdf")), look));

    // Sub-units in the language's natural order: "2-й взвод" before "10-й взвод".
    m_subunits = {Ansi("10-й взвод"), Ansi("2-й взвод"), Ansi("2-й взвод"), Ansi("10-й взвод")};
    Compare();
    // The table pointer is still good, because the same window is used for another comparison.
    QCOMPARE(table->rowCount(), 2 * kTieSortCount);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("2-й взвод"));
    QCOMPARE(table->item(kTieSortCount, 0)->text(), QStringLiteral("10-й взвод"));

    // Without sub-units on screen the tab says so and the table is empty.
    m_subunits.clear();
    Compare();
    // No rows may remain from the comparison before.
    QCOMPARE(m_window->SubunitTieTable->rowCount(), 0);
    QCOMPARE(m_window->SubunitNote->text(), QStringLiteral("Тест «стало» не ділить осіб на підрозділи."));
  }

  void savesThePdf() {
    Compare();
    QueueFileDialogAnswer(PathOf("порівняння"));
    m_window->PdfCommand->trigger();
    QFile pdf(QString::fromStdString(PathOf("порівняння.pdf")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // PDF files begin with this signature, which tells a real document from an empty or broken
    // one.
    QVERIFY(pdf.readAll().startsWith("%PDF"));
    // Left for a look, as the sociograms' picture.
    const QString look = BesideTheTestProgram(QStringLiteral("comparison_offscreen.pdf"));
    QFile::remove(look);
    // QFile closes the open file itself before copying it.
    QVERIFY(pdf.copy(look));
  }

  // The documents are written on another thread: "Скасувати" leaves the earlier file and nothing
  // beside it, and says nothing.
  void cancelledDocumentsLeaveTheEarlierFiles() {
    Compare();
    ErrorCollector errors;
    // Without a delay the progress dialog appears at once even for quick work, which gives
    // CancelOnShow something to cancel.
    SetProgressDialogDelay(0);
    for (const char* name : {"порівняння.xlsx", "порівняння.pdf"}) {
      // A file with known content stands at the target path, so any writing to it would show.
      QFile earlier(QString::fromStdString(PathOf(name)));
      QVERIFY(earlier.open(QIODevice::WriteOnly));
      earlier.write("earlier");
      earlier.close();
      QueueFileDialogAnswer(PathOf(name));
      {
        // Has to live while the command runs, hence the inner block. The command returns when the
        // cancelled work is over, so the file can be read straight after.
        const CancelOnShow cancel;
        (QString::fromUtf8(name).endsWith("pdf") ? m_window->PdfCommand : m_window->SaveWorkbookCommand)
            ->trigger();
      }
      QVERIFY(earlier.open(QIODevice::ReadOnly));
      QCOMPARE(earlier.readAll(), QByteArray("earlier"));
      earlier.close();
    }
    // Other tests need the usual delay back, as the setting is not part of a window.
    SetProgressDialogDelay(500);
    QVERIFY(errors.Messages().empty());
    // Hidden files are listed too, so a temporary file left behind would be noticed. The text file
    // is the test that Compare() saved.
    QCOMPARE(QDir(QString::fromStdString(PathOf(""))).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"порівняння.pdf", "порівняння.xlsx", "рота.txt"}));
  }

  // The file can be read but holds no test, so loading fails after the comparison has begun. One
  // message is expected, with no window and no result.
  void aFileThatIsNoTestIsReportedAndNothingShows() {
    const std::string path = PathOf("не тест.txt");
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("hello\r\n");
    file.close();
    ErrorCollector errors;
    m_window->CompareWithFile(path);
    QTRY_VERIFY(!m_window->IsBusy());
    QCOMPARE(errors.Messages().size(), size_t{1});
    QVERIFY(QString::fromStdString(errors.Messages()[0]).contains(QStringLiteral("не є тестом")));
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_window->Result() == nullptr);
  }

  void aCancelledComparisonShowsNothing() {
    // A group big enough that loading and comparing last well beyond the cancel.
    GroupFixture big;
    for (int k = 1; k <= 3000; ++k) big.persons.emplace_back("", "P" + std::to_string(k));
    // Steps 1 to 5 are choices and 6 to 8 rejections, 24 000 marks in all. Receivers lie 8 to 57
    // places further on and wrap round: person 3000 gives the first mark to person 8. Nobody marks
    // themselves or the same person twice.
    for (int k = 1; k <= 3000; ++k)
      for (int step = 1; step <= 8; ++step)
        big.marks.push_back({k, (k + step * 7) % 3000 + 1, step < 6 ? "+" : "-"});
    m_matrix = big.MarkedMatrix();
    m_roster = big.Roster();
    TestDocument::Contents contents;
    contents.sociomatrix = big.MarkedMatrix();
    contents.roster = big.Roster();
    contents.countText = big.Size();
    const std::string saved = PathOf("батальйон.hurtohraf");
    SaveTestDocumentFile(saved, contents);
    m_window = std::make_unique<ComparisonWindow>(
        [this] { return ComparedTestFromTables(m_matrix, m_roster, "3000", "тест на екрані"); }, nullptr);
    ErrorCollector errors;
    m_window->CompareWithFile(saved);
    // The call returns while the work is still going on, which is what makes cancelling possible.
    QVERIFY(m_window->IsBusy());
    QProgressDialog* progress = nullptr;
    // The progress dialog is a window of its own, so it is searched for among the top-level
    // widgets by its object name.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == QStringLiteral("ComparisonProgress"))
        progress = qobject_cast<QProgressDialog*>(widget);
    QVERIFY(progress);
    QPushButton* cancel = progress->findChild<QPushButton*>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Скасувати"));
    cancel->click();
    QTRY_VERIFY(!m_window->IsBusy());
    // A cancelled comparison leaves no partial result.
    QVERIFY(m_window->Result() == nullptr);
    QVERIFY(!m_window->isVisible());
    QVERIFY(errors.Messages().empty());
  }

  void theSociogramsTogglesHideChanges() {
    Compare();
    m_window->Tabs->setCurrentWidget(m_window->Sociograms);
    // The picture is left for a look.
    QVERIFY(m_window->Sociograms->grab().save(
        BesideTheTestProgram(QStringLiteral("comparison_sociograms_offscreen.png"))));
    QCOMPARE(m_window->Sociograms->Shown().broken, true);
    m_window->BrokenToggle->trigger();
    QCOMPARE(m_window->Sociograms->Shown().broken, false);
    // Hiding the broken ties must leave the other kinds as they were.
    QCOMPARE(m_window->Sociograms->Shown().formed, true);
    const ComparisonScenes* scenes = m_window->Sociograms->Scenes();
    QVERIFY(scenes);
    // Every person at the same place in both pictures.
    const Comparison& c = *m_window->Result();
    for (const ComparedPerson& p : c.persons) {
      // A person in one test only has a place in one picture, so there is nothing to compare and
      // the other index must not be used.
      if (p.presence != Presence::Both) continue;
      QCOMPARE(scenes->before.scene.layout.positions[p.before].x,
               scenes->after.scene.layout.positions[p.after].x);
      QCOMPARE(scenes->before.scene.layout.positions[p.before].y,
               scenes->after.scene.layout.positions[p.after].y);
    }
  }

  void manyTiesArePaintedOffTheGuiThread() {
    // 400 persons giving 30 "+" each, in both tests: 24 000 ties in all.
    GroupFixture big;
    for (int k = 1; k <= 400; ++k) big.persons.emplace_back("", "P" + std::to_string(k));
    // Receivers lie 4 to 91 places further on, wrapping at 400, so the thirty choices of a person
    // go to different people and never to themselves.
    for (int k = 1; k <= 400; ++k)
      for (int step = 1; step <= 30; ++step) big.marks.push_back({k, (k + step * 3) % 400 + 1, "+"});
    m_matrix = big.MarkedMatrix();
    m_roster = big.Roster();
    const std::string saved = PathOf("рота.hurtohraf");
    TestDocument::Contents contents;
    contents.sociomatrix = big.MarkedMatrix();
    contents.roster = big.Roster();
    contents.countText = big.Size();
    SaveTestDocumentFile(saved, contents);
    m_window = std::make_unique<ComparisonWindow>(
        [this] { return ComparedTestFromTables(m_matrix, m_roster, "400", "тест на екрані"); }, nullptr);
    m_window->CompareWithFile(saved);
    QTRY_VERIFY(!m_window->IsBusy());
    m_window->Tabs->setCurrentWidget(m_window->Sociograms);
    // The first grab starts the painting and gets a picture for the meantime, which is kept to
    // compare with the finished one.
    const QImage waiting = m_window->Sociograms->grab().toImage();
    QVERIFY(m_window->Sociograms->IsPainting());
    QTRY_VERIFY(!m_window->Sociograms->IsPainting());
    const QImage painted = m_window->Sociograms->grab().toImage();
    QVERIFY(painted != waiting);
    // Drawing the finished picture must not start the painting again, or it would never come to
    // rest.
    QVERIFY(!m_window->Sociograms->IsPainting());
  }

  // Here the window is a child of Form1 and not the fixture's m_window, so the forms are created
  // and destroyed within the test.
  void theMenuItemOpensTheComparison() {
    CreateForms();
    auto* item = Form1->findChild<TMenuItem*>(QStringLiteral("CompareTestItem"));
    QVERIFY(item);
    QCOMPARE(ShownCaption(item), QStringLiteral("Порівняти з тестом…"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    QVERIFY(Form1->N3->Submenu()->actions().contains(item));
    const GroupFixture later = Later();
    // Puts Later() on screen: the roster and the count go into Form2, and the sociomatrix is then
    // built for the same four persons.
    Form2->StringGrid1->Table().Assign(later.Roster());
    Form2->Edit1->SetText("4");
    BuildSociomatrix(Form1->StringGrid1->Table(), Form2->StringGrid1->Table(), "4");
    const std::string saved = PathOf("рота.txt");
    SaveTest(saved, Earlier());
    QueueFileDialogAnswer(saved);
    item->trigger();
    auto* window = Form1->findChild<ComparisonWindow*>();
    QVERIFY(window);
    QTRY_VERIFY(!window->IsBusy());
    QVERIFY(window->isVisible());
    QCOMPARE(window->Result()->persons.size(), size_t{5});
    QVERIFY(window->Result()->subunits.empty());
    // The sub-units of the test on screen go with it.
    PersonDetails details;
    details.subunit = Ansi("1 взвод");
    // Persons 1 and 3 are Борис and Антон. The other two have no sub-unit, so one sub-unit is
    // expected in the result.
    Form1->Test().SetDetails(1, details);
    Form1->Test().SetDetails(3, details);
    QueueFileDialogAnswer(saved);
    item->trigger();
    QTRY_VERIFY(!window->IsBusy());
    QCOMPARE(window->Result()->subunits.size(), size_t{1});
    QCOMPARE(window->Result()->subunits[0].name, Ansi("1 взвод"));
    DestroyForms();
  }
  // Two criteria of the test on screen, picked in the small dialog, compared as two tests: the
  // same persons, the marks of the first as "було" and of the second as "стало".
  void theCriteriaOfOneTestAreCompared() {
    CreateForms();
    auto* item = Form1->findChild<TMenuItem*>(QStringLiteral("CompareCriteriaItem"));
    QVERIFY(item);
    QCOMPARE(ShownCaption(item), QStringLiteral("Порівняти критерії…"));
    QVERIFY(Form1->N3->Submenu()->actions().contains(item));
    const GroupFixture group = Earlier();
    Form2->StringGrid1->Table().Assign(group.Roster());
    Form2->Edit1->SetText("3");
    Form2->Button1Click();
    TestDocument& test = Form1->Test();
    // Cells are addressed by receiver and then giver, the reverse of the order in which the
    // fixture's marks are written.
    test.EditSociomatrix("позначки", [&](CellTable& matrix) {
      for (const Mark& m : group.marks) matrix.SetCells(m.receiver, m.giver, m.mark);
    });
    // One criterion: nothing to compare, and the user is told so.
    std::vector<std::string> errors;
    // The lambda refers to the local errors, so the reporter is taken off again before the test
    // ends.
    SetErrorReporter([&](const std::string& message) { errors.push_back(message); });
    item->trigger();
    QCOMPARE(errors.size(), size_t{1});
    QVERIFY(QString::fromStdString(errors[0]).contains(QStringLiteral("щонайменше два критерії")));
    CriterionTerms leave;
    leave.question = Ansi("З ким у відпустку?");
    test.AddCriterion("додавання критерію", leave);
    // The new criterion is the current one, so this mark goes to it and not to the first.
    test.EditSociomatrix("позначка", [](CellTable& matrix) { matrix.SetCells(3, 2, "+"); });
    // It has no question, so the dialog has to name it by its number.
    test.AddCriterion("додавання критерію", CriterionTerms{});

    // The dialog is modal and item->trigger() does not return until it closes, so the checks are
    // queued beforehand and run inside the dialog's event loop. A failed QVERIFY leaves only the
    // lambda; the flag shows that it ran to its end.
    bool cancelled = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<CriteriaComparisonDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QCOMPARE(dialog->FirstCriterionCombo->count(), 3);
      QCOMPARE(dialog->FirstCriterionCombo->itemText(1), QStringLiteral("2. З ким у відпустку?"));
      QCOMPARE(dialog->SecondCriterionCombo->itemText(2), QStringLiteral("Критерій 3"));
      // The same criterion twice is no comparison.
      dialog->SecondCriterionCombo->setCurrentIndex(0);
      // The first list still stands at its first criterion, so both now name the same one.
      QVERIFY(!dialog->CompareButton->isEnabled());
      dialog->reject();
      cancelled = true;
    });
    item->trigger();
    QVERIFY(cancelled);
    auto* window = Form1->findChild<ComparisonWindow*>();
    QVERIFY(window);
    // Turning the dialog down must not bring up the window.
    QVERIFY(!window->isVisible());

    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<CriteriaComparisonDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      // Leaves the first list alone, so criterion 1 is compared with criterion 2.
      dialog->SecondCriterionCombo->setCurrentIndex(1);
      QVERIFY(dialog->CompareButton->isEnabled());
      dialog->CompareButton->click();
    });
    item->trigger();
    QTRY_VERIFY(!window->IsBusy());
    QVERIFY(window->isVisible());
    const Comparison* result = window->Result();
    QVERIFY(result);
    QCOMPARE(result->beforeLabel, std::string("Критерій 1"));
    QCOMPARE(result->afterLabel, std::string("2. З ким у відпустку?"));
    // Both criteria belong to one roster, so nobody can have left or arrived.
    QCOMPARE(result->persons.size(), size_t{3});
    for (const ComparedPerson& person : result->persons) QCOMPARE(person.presence, Presence::Both);
    SetErrorReporter({});
    DestroyForms();
  }
};

WINDOW_TEST_MAIN(ComparisonWindowTest)
#include "tst_comparison_window.moc"
