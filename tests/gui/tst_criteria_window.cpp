/*
 * Checks the window that compares persons across criteria, and the matching sheets of the saved
 * workbook, against two small criteria whose figures can be counted by hand. Each test fills the
 * document held by the main form; the window tests then open the window through its menu item and
 * read the table's model, while the workbook test saves straight from the document and reads the
 * file back with openpyxl. Criterion indexes passed to the document start at 0, but the texts
 * shown number criteria from 1. Marks are set as column, then row: the column is the person
 * judged, the row the one who judges.
 */
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "WindowTestSupport.h"
#include "documents/DocumentCommands.h"
#include "platform/core/Text.h"
#include "platform/widgets/Menu.h"
#include "report/CriteriaWindow.h"
#include "testdocument/TestDocument.h"

namespace {

// Fetched anew on each call because the forms, and the document with them, are created again for
// every test; a kept reference would dangle.
TestDocument& Test() { return Form1->Test(); }

CriterionTerms Kind(const char* question, CriterionKind kind) {
  CriterionTerms terms;
  terms.question = Ansi(question);
  terms.kind = kind;
  return terms;
}

// The worked example as its service criterion, and a personal one on which 1 and 3 choose each
// other and 2 rejects 3.
void SetUpTwoCriteria() {
  SetUpWorkedExample();
  Test().SetTerms(0, Kind("З ким на завдання?", CriterionKind::Service));
  // The added criterion becomes the current one, so the marks set next land on it and leave the
  // worked example's own marks alone.
  Test().AddCriterion("додавання критерію", Kind("З ким у відпустку?", CriterionKind::Personal));
  Test().EditSociomatrix("позначки", [](CellTable& matrix) {
    matrix.SetCells(3, 1, "+");
    matrix.SetCells(1, 3, "+");
    matrix.SetCells(3, 2, "-");
  });
}

// Goes through the menu item so that the command is tested too. Null comes back when the item is
// missing or sits outside the N3 submenu, so callers verify the result before using it.
CriteriaWindow* OpenCriteriaWindow() {
  auto* item = Form1->findChild<TMenuItem*>(QStringLiteral("CriteriaItem"));
  if (!item || !Form1->N3->Submenu()->actions().contains(item)) return nullptr;
  item->trigger();
  return Form1->findChild<CriteriaWindow*>(QStringLiteral("CriteriaWindow"));
}

QString Cell(const QTableView* table, int row, int col) {
  const QModelIndex index = table->model()->index(row, col);
  return index.isValid() ? index.data().toString() : QStringLiteral("<none>");
}

// The row of person k, whatever the order the table is sorted in.
int RowOf(const QTableView* table, int person) {
  for (int row = 0; row < table->model()->rowCount(); ++row)
    if (table->model()->index(row, 0).data().toInt() == person) return row;
  return -1;
}

}  // namespace

class TestCriteriaWindow : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void tableShowsEveryPersonAcrossTheCriteria();
  void tableFollowsTheMarks();
  void workbookHoldsTheCriteriaAndReflexionSheets();
  void windowLiesWhollyOnTheScreen();
};

// Qt Test runs this before each test function and cleanup after it, so no marks, criteria or
// window sizes pass from one test to the next.
void TestCriteriaWindow::init() {
  CreateForms();
  Form1->show();
  QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestCriteriaWindow::cleanup() { DestroyForms(); }

void TestCriteriaWindow::tableShowsEveryPersonAcrossTheCriteria() {
  SetUpTwoCriteria();
  CriteriaWindow* window = OpenCriteriaWindow();
  QVERIFY(window);
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QCOMPARE(window->windowTitle(), QStringLiteral("Критерії"));
  QTableView* table = window->CriteriaTable;
  QCOMPARE(table->objectName(), QStringLiteral("CriteriaTable"));
  QCOMPARE(table->model()->rowCount(), 3);
  // Number and person, three columns for each of the two criteria, and the differences: 2 + 3 × 2
  // + 1 = 9.
  QCOMPARE(table->model()->columnCount(), 9);
  const QStringList headers = {QStringLiteral("№"),
                               QStringLiteral("Особа"),
                               QStringLiteral("Критерій 1\n\"+\" отримано"),
                               QStringLiteral("Критерій 1\n\"-\" отримано"),
                               QStringLiteral("Критерій 1\nЗначущість"),
                               QStringLiteral("Критерій 2\n\"+\" отримано"),
                               QStringLiteral("Критерій 2\n\"-\" отримано"),
                               QStringLiteral("Критерій 2\nЗначущість"),
                               QStringLiteral("Відмінності між критеріями")};
  for (int col = 0; col < headers.size(); ++col)
    QCOMPARE(table->model()->headerData(col, Qt::Horizontal).toString(), headers[col]);
  // The header says only "Критерій 1"; the question and kind are in the tooltip and in the label.
  QCOMPARE(table->model()->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(),
           QStringLiteral("1. З ким на завдання? (ділова)"));
  QVERIFY(window->CriteriaLabel->text().contains(QStringLiteral("1. З ким на завдання? (ділова)")));
  QVERIFY(window->CriteriaLabel->text().contains(QStringLiteral("2. З ким у відпустку? (особиста)")));
  // The worked example: 1 is chosen by 2 and rejected by 3; 2 chosen by 1 and 3; 3 chosen by 2 and
  // rejected by 1. On leave 1 and 3 choose each other and 2 rejects 3.
  const int first = RowOf(table, 1);
  const int second = RowOf(table, 2);
  const int third = RowOf(table, 3);
  QCOMPARE(Cell(table, first, 1), QStringLiteral("солдат Перший"));
  QCOMPARE(Cell(table, first, 2), QStringLiteral("1"));
  QCOMPARE(Cell(table, first, 3), QStringLiteral("1"));
  QCOMPARE(Cell(table, first, 5), QStringLiteral("1"));
  QCOMPARE(Cell(table, first, 6), QStringLiteral("0"));
  QVERIFY(!Cell(table, first, 4).isEmpty());
  QCOMPARE(Cell(table, first, 8), QStringLiteral("відхилений лише за критерієм 1"));
  QCOMPARE(Cell(table, second, 8),
           QStringLiteral("обраний за діловим критерієм, жодного разу — за особистим"));
  QCOMPARE(Cell(table, third, 5), QStringLiteral("1"));
  QCOMPARE(Cell(table, third, 6), QStringLiteral("1"));
  // Person 3 has one "+" and one "-" on both criteria, so there is no difference to word.
  QCOMPARE(Cell(table, third, 8), QString());
  // The counts sort as numbers.
  table->sortByColumn(3, Qt::DescendingOrder);
  // The "-" counts on criterion 1 are 1, 0 and 1 for persons 1, 2 and 3, so person 2 comes last.
  // Sorting moves the rows, which makes the row numbers found earlier stale; the checks below look
  // them up again.
  QCOMPARE(Cell(table, 0, 3), QStringLiteral("1"));
  QCOMPARE(Cell(table, 2, 3), QStringLiteral("0"));
  // A person with a difference worth a word stands out.
  QVERIFY(table->model()->index(RowOf(table, 1), 0).data(Qt::BackgroundRole).isValid());
  QVERIFY(!table->model()->index(RowOf(table, 3), 0).data(Qt::BackgroundRole).isValid());
}

void TestCriteriaWindow::tableFollowsTheMarks() {
  SetUpTwoCriteria();
  CriteriaWindow* window = OpenCriteriaWindow();
  QVERIFY(window);
  QTableView* table = window->CriteriaTable;
  // Nobody chooses person 2 on the second criterion yet; the mark set next, by person 1, makes it
  // 1.
  QCOMPARE(Cell(table, RowOf(table, 2), 5), QStringLiteral("0"));
  Test().EditSociomatrix("позначка", [](CellTable& matrix) { matrix.SetCells(2, 1, "+"); });
  Test().History().Undo();
  Test().History().Redo();
  // The table may catch up only once events are processed, so the comparison is retried. Undo
  // followed by redo must end with the mark in place.
  QTRY_COMPARE(Cell(table, RowOf(table, 2), 5), QStringLiteral("1"));
  // A group too small has no table, and says why.
  Form2->Edit1->SetText("1");
  Form2->Button1Click();
  QTRY_COMPARE(table->model()->rowCount(), 0);
  QVERIFY(window->CriteriaLabel->text().contains(QStringLiteral("щонайменше двоє")));
}

void TestCriteriaWindow::workbookHoldsTheCriteriaAndReflexionSheets() {
  SetUpTwoCriteria();
  RespondentRecord record;
  record.expectedChoosers = {1, 2};
  // Index 1 is the personal criterion, and 3 the respondent who expects to be chosen by 1 and 2.
  Test().RunStep("очікування", [&] { Test().SetRecord(1, 3, record); });
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("критерії.xlsx"));
  SaveWorkbookFile(path.toStdString(), Test(), {});
  // Read back by openpyxl: each sheet's name, then the cells named.
  QProcess reader;
  reader.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, openpyxl\n"
                               "book = openpyxl.load_workbook(sys.argv[1])\n"
                               "print('|'.join(book.sheetnames))\n"
                               "c = book['Критерії']\n"
                               "print('|'.join(str(c.cell(r, k).value) for r, k in "
                               "((1, 3), (2, 3), (2, 9), (3, 1), (3, 2), (3, 3), (3, 9))))\n"
                               "f = book['Рефлексія']\n"
                               "print('|'.join(str(f.cell(r, k).value) for r, k in "
                               "((1, 1), (1, 7), (2, 1), (4, 3), (4, 4), (4, 5))))\n"),
                path});
  // A sheet missing from the book raises an error in the script, which then ends with a nonzero
  // exit code.
  QVERIFY(reader.waitForFinished(60000));
  QCOMPARE(reader.exitCode(), 0);
  const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'));
  QVERIFY(lines[0].contains(QStringLiteral("Група|")));
  QVERIFY2(lines[0].contains(QStringLiteral("|Критерії|Рефлексія|Соціограма")), qPrintable(lines[0]));
  // Two heading rows come first, the criterion's question above the column names, so person 1 is
  // in row 3.
  QCOMPARE(lines[1],
           QStringLiteral("1. З ким на завдання?|\"+\" отримано|Відмінності між критеріями|1|солдат "
                          "Перший|1|відхилений лише за критерієм 1"));
  // One criterion with expected answers: no row naming it; person 3 expects 1 and 2, and only 1
  // chose them on leave.
  QCOMPARE(lines[2], QStringLiteral("№|Справдилось відхилень|1|2|1|0.5"));
}

WINDOW_TEST_MAIN(TestCriteriaWindow)

// A main window near the screen's right edge leaves no room beside it: the window moves left to lie
// wholly on the screen, where a place just right of the main window would cut most of it off.
void TestCriteriaWindow::windowLiesWhollyOnTheScreen() {
  SetUpTwoCriteria();
  const QRect available = Form1->screen()->availableGeometry();
  // Half of the main window's width hangs past the right edge, leaving no space on that side.
  Form1->move(available.right() - Form1->frameGeometry().width() / 2, available.top() + 40);
  // The window exists before it is first opened, so its size can be set beforehand; the comparison
  // after opening confirms that the command shows this same window.
  auto* unshown = Form1->findChild<CriteriaWindow*>(QStringLiteral("CriteriaWindow"));
  QVERIFY(unshown);
  unshown->resize(available.width() / 2, available.height() / 2);
  CriteriaWindow* window = OpenCriteriaWindow();
  QCOMPARE(window, unshown);
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QVERIFY2(available.contains(window->frameGeometry()), "the window reaches beyond the screen");
  QCOMPARE(window->frameGeometry().top(), Form1->frameGeometry().top());
}

#include "tst_criteria_window.moc"
