#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>

#include "WindowTestSupport.h"
#include "documents/DocumentCommands.h"
#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Locale.h"
#include "report/Unit4.h"
#include "roster/Roster.h"
#include "roster/RosterFile.h"
#include "roster/Unit2.h"
#include "sociomatrix/Sociomatrix.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"
#include "tests/support/GroupFixtures.h"

namespace {

// The worked example's report, with the locale's decimal separator.
std::string ExampleReport() { return WorkedExampleReport(DecimalSeparator()); }

// Texts as byte arrays, which QCOMPARE can show when they differ.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// Row 0 of the sociomatrix as its stored cells, (column, text).
std::map<int, std::string> HeaderRow() {
  std::map<int, std::string> cells;
  Sociomatrix().ForEachInRow(0, [&](int col, const std::string& text) { cells[col] = text; });
  return cells;
}

// Types text as the keyboard does, also letters that QTest::keyClicks cannot name.
void TypeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Types the psychologist's words after the report in the report window.
void TypeAtTheEndOfTheReport(const QString& text) {
  Form4->Memo1->moveCursor(QTextCursor::End);
  Form4->Memo1->setFocus();
  TypeText(Form4->Memo1, text);
}

// Chooses an item of the main menu as the mouse does: the top item on the menu bar, then the
// command in its drop-down menu. `whileModal` runs once the window that the command shows
// modally is open.
void ChooseMenuItem(TMenuItem* top, TMenuItem* command, const std::function<void()>& whileModal = {}) {
  QMenuBar* bar = Form1->MainMenu1;
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
  QMenu* menu = top->Submenu();
  QVERIFY(QTest::qWaitForWindowExposed(menu));
  if (whileModal) QTimer::singleShot(0, Form1, whileModal);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(command).center());
}

// Picks criterion k in the combo "Критерій" as the user does.
void PickCriterion(int criterion) {
  Form1->CriterionCombo->setCurrentIndex(criterion);
  emit Form1->CriterionCombo->activated(criterion);
}

}  // namespace

class TestReportWindow : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void reportShownThroughN15Click();
  void reportReplacesEditsAtEveryShowing();
  void failedReportLeavesMemo_data();
  void failedReportLeavesMemo();
  void reportCountsTheMarksFirst();
  void longReportScrollsAndWindowResizes();

  void exportWritesTableAndMemo();
  void exportOfMemoEditedByHand();
  void cancelledDialogKeepsHeaderRewrite();
  void countFieldNoNumberEmptiesHeaderAndAsksNothing();
  void dialogAddsTxtOnlyToNameWithoutExtension();
  void unwritableFileReportedAndHeaderRewritten();

  void wholeTestThroughTheMenus();

  void eachCriterionShowsItsOwnReport();

 private:
  // Shows the report window through "Створити звіт" and runs `inside` while it is open.
  void ShowReport(const std::function<void()>& inside = [] {});

  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<ErrorCollector> m_errors;
};

void TestReportWindow::init() {
  CreateForms();
  m_dir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_dir->isValid());
  m_errors = std::make_unique<ErrorCollector>();
}

void TestReportWindow::cleanup() {
  m_errors.reset();
  DestroyForms();
}

void TestReportWindow::ShowReport(const std::function<void()>& inside) {
  bool active = false;
  QTimer::singleShot(0, Form4, [&] {
    // Acting before the window's activation arrives would let that late activation recompute the
    // report after the window has closed.
    active = QTest::qWaitForWindowActive(Form4);
    if (active) inside();
    Form4->Close();
  });
  Form1->N15Click();
  QVERIFY(active);
  QVERIFY(!Form4->isVisible());
}

void TestReportWindow::reportShownThroughN15Click() {
  SetUpWorkedExample();
  std::string shown;
  ShowReport([&] { shown = Form4->Memo1->Text(); });
  QCOMPARE(Bytes(shown), Bytes(ExampleReport()));
  QCOMPARE(Bytes(Form4->Memo1->Text()), Bytes(ExampleReport()));
  QVERIFY(m_errors->Messages().empty());
}

void TestReportWindow::reportReplacesEditsAtEveryShowing() {
  SetUpWorkedExample();
  ShowReport([] {
    Form4->Memo1->setFocus();
    TypeText(Form4->Memo1, QStringLiteral("правка"));
  });
  QVERIFY(Form4->Memo1->Text() != ExampleReport());
  ShowReport();
  QCOMPARE(Bytes(Form4->Memo1->Text()), Bytes(ExampleReport()));
}

void TestReportWindow::failedReportLeavesMemo_data() {
  QTest::addColumn<QString>("count");
  QTest::addColumn<bool>("tallied");
  QTest::addColumn<QString>("message");
  // "tallied": the count before the report succeeds.
  QTest::newRow("count field no number") << "три" << false << "'три' is not a valid integer value.";
  // The count writes the tallies of one person over the marks; one person's indices divide by 0.
  QTest::newRow("count field smaller than the table") << "1" << true << "Invalid floating point operation.";
  QTest::newRow("nobody") << "0" << true << "Invalid floating point operation.";
}

void TestReportWindow::failedReportLeavesMemo() {
  QFETCH(QString, count);
  QFETCH(bool, tallied);
  QFETCH(QString, message);
  SetUpWorkedExample();
  Form2->Edit1->setText(count);
  const std::string earlier = Ansi("попередній звіт\r\n");
  Form4->Memo1->SetText(earlier);

  if (tallied) {
    bool openAfterError = false;
    ShowReport([&] { openAfterError = Form4->isVisible(); });
    QVERIFY(openAfterError);
  } else {
    // The count fails first: the report window does not open.
    Form1->N15->trigger();
    QVERIFY(!Form4->isVisible());
  }
  QCOMPARE(Bytes(Form4->Memo1->Text()), Bytes(earlier));
  QCOMPARE(m_errors->Messages().size(), size_t(1));
  QCOMPARE(QString::fromStdString(m_errors->Messages()[0]), message);
}

// The report matches the marks on screen: never counted, or counted before a mark changed.
void TestReportWindow::reportCountsTheMarksFirst() {
  SetUpWorkedExample();
  for (int a = 1; a <= 6; ++a) {
    for (int b = 4; b <= 6; ++b) {
      Sociomatrix().SetCells(a, b, "");  // the tally rows
      Sociomatrix().SetCells(b, a, "");  // the tally columns
    }
  }
  ShowReport();
  QCOMPARE(Bytes(Form4->Memo1->Text()), Bytes(ExampleReport()));
  QCOMPARE(Sociomatrix().Cells(1, 4), std::string("1"));

  Sociomatrix().SetCells(3, 2, "");
  ShowReport();
  QVERIFY(Form4->Memo1->Text() != ExampleReport());
  QCOMPARE(Sociomatrix().Cells(3, 4), std::string("0"));
  // One step: counting and the new report go back together.
  Form1->UndoItemClick();
  QCOMPARE(Bytes(Form4->Memo1->Text()), Bytes(ExampleReport()));
  QCOMPARE(Sociomatrix().Cells(3, 4), std::string("1"));
  QVERIFY(m_errors->Messages().empty());
}

void TestReportWindow::longReportScrollsAndWindowResizes() {
  QCOMPARE(Form4->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  QVERIFY(Form4->minimumSize() != Form4->maximumSize());
  QVERIFY(Form4->windowFlags() & Qt::WindowMaximizeButtonHint);
  std::string longText;
  for (int line = 0; line < 200; ++line) longText += "line\r\n";
  bool scrollable = false;
  QSize designed;
  bool grew = false;
  WhileModal(Form4, [&] {
    designed = Form4->size();
    Form4->Memo1->SetText(longText);
    const QScrollBar* bar = Form4->Memo1->verticalScrollBar();
    scrollable = QTest::qWaitFor([bar] { return bar->isVisible() && bar->maximum() > 0; });
    Form4->resize(700, 700);
    grew = QTest::qWaitFor([] { return Form4->Memo1->height() > 600; });
  });
  QCOMPARE(designed, QSize(519, 481));
  QVERIFY(scrollable);
  QVERIFY(grew);
  Form4->resize(519, 481);
}

void TestReportWindow::exportWritesTableAndMemo() {
  SetUpWorkedExample();
  ShowReport();
  const QString path = m_dir->filePath("test.txt");
  QueueFileDialogAnswer(path.toStdString());
  Form1->N8Click();
  QCOMPARE(ReadBytes(path), Bytes(WorkedExampleTableSection() + "\r\n\r\n" + ExampleReport()));
}

void TestReportWindow::exportOfMemoEditedByHand() {
  SetUpWorkedExample();
  ShowReport([] { TypeAtTheEndOfTheReport(QStringLiteral("Висновок: згуртований")); });
  const QString path = m_dir->filePath("edited.txt");
  QueueFileDialogAnswer(path.toStdString());
  Form1->N8Click();
  QCOMPARE(ReadBytes(path), Bytes(WorkedExampleTableSection() + "\r\n\r\n" + ExampleReport() +
                                  Ansi("Висновок: згуртований\r\n")));
}

void TestReportWindow::cancelledDialogKeepsHeaderRewrite() {
  SetUpWorkedExample();
  QueueFileDialogCancel();
  Form1->N8Click();
  const std::map<int, std::string> rewritten = {{1, Ansi("Перший")},      {2, Ansi("Другий")},
                                                {3, Ansi("Третій")},      {4, Ansi("Сума \"+\":")},
                                                {5, Ansi("Сума \"-\":")}, {6, Ansi("Загальна сума:")}};
  QVERIFY(HeaderRow() == rewritten);
  QVERIFY(QDir(m_dir->path()).isEmpty());
  QVERIFY(m_errors->Messages().empty());

  // Exporting afterwards writes the same table as without the cancel.
  const QString path = m_dir->filePath("after-cancel.txt");
  QueueFileDialogAnswer(path.toStdString());
  Form1->N8Click();
  QCOMPARE(ReadBytes(path), Bytes(WorkedExampleTableSection() + "\r\n\r\n"));
}

void TestReportWindow::countFieldNoNumberEmptiesHeaderAndAsksNothing() {
  SetUpWorkedExample();
  Form2->Edit1->SetText("x");
  const QString path = m_dir->filePath("never.txt");
  QueueFileDialogAnswer(path.toStdString());
  QVERIFY_THROWS_EXCEPTION(PlatformError, Form1->N8Click());
  QVERIFY(HeaderRow().empty());
  // The queued answer is still there: no dialog was shown. Use it up.
  Form2->Edit1->SetText("3");
  Form1->N8Click();
  QVERIFY(QFile::exists(path));
}

void TestReportWindow::dialogAddsTxtOnlyToNameWithoutExtension() {
  SetUpWorkedExample();
  QCOMPARE(Form1->SaveDialog1->Filter(), QStringLiteral("Таблиця|*.txt"));
  QCOMPARE(Form1->SaveDialog1->DefaultExt(), QStringLiteral("txt"));
  QueueFileDialogAnswer(m_dir->filePath("plain").toStdString());
  Form1->N8Click();
  QueueFileDialogAnswer(m_dir->filePath("sheet.csv").toStdString());
  Form1->N8Click();
  QVERIFY(QFile::exists(m_dir->filePath("plain.txt")));
  QVERIFY(QFile::exists(m_dir->filePath("sheet.csv")));
  QVERIFY(!QFile::exists(m_dir->filePath("plain")));
}

void TestReportWindow::unwritableFileReportedAndHeaderRewritten() {
  SetUpWorkedExample();
  const QString path = m_dir->filePath("missing/test.txt");
  QueueFileDialogAnswer(path.toStdString());
  RunHandler([] { Form1->N8Click(); });
  QCOMPARE(m_errors->Messages().size(), size_t(1));
  QVERIFY(
      QString::fromStdString(m_errors->Messages()[0]).startsWith("Cannot create file \"" + path + "\". "));
  QCOMPARE(Bytes(HeaderRow()[1]), Bytes(Ansi("Перший")));
  QVERIFY(!QFile::exists(path));
}

// Roster file, roster window, marks by double-clicks, then "Розрахувати тест", "Створити звіт" and
// "Зберегти тест в тхт файл", every command chosen from the menu.
void TestReportWindow::wholeTestThroughTheMenus() {
  const QString rosterPath = m_dir->filePath("platoon.GrpLst");
  SaveRosterFile(rosterPath.toStdString(), WorkedExampleGroup().Roster());
  Form1->show();
  QVERIFY(QTest::qWaitForWindowExposed(Form1));

  ChooseMenuItem(Form1->N2, Form1->N12, [&] {
    QueueFileDialogAnswer(rosterPath.toStdString());
    QTest::mouseClick(Form2->Button2, Qt::LeftButton);
    Form2->Edit1->selectAll();
    QTest::keyClicks(Form2->Edit1, QStringLiteral("3"));
    QTest::mouseClick(Form2->Button1, Qt::LeftButton);
    if (Form2->isVisible()) Form2->Close();
  });
  QVERIFY(!Form2->isVisible());
  QCOMPARE(Sociomatrix().RowCount(), 7);

  for (const Mark& m : WorkedExampleGroup().marks) {
    for (const char* step : {"+", "-"}) {
      DoubleClickCell(Form1->StringGrid1, m.receiver, m.giver);
      if (std::string(step) == m.mark) break;
    }
  }
  ChooseMenuItem(Form1->N3, Form1->N13);
  QCOMPARE(Bytes(Sociomatrix().Cells(2, 4)), QByteArray("2"));

  std::string shown;
  ChooseMenuItem(Form1->N3, Form1->N15, [&] {
    if (QTest::qWaitForWindowActive(Form4)) shown = Form4->Memo1->Text();
    Form4->Close();
  });
  QCOMPARE(Bytes(shown), Bytes(ExampleReport()));

  const QString exportPath = m_dir->filePath("test");
  QueueFileDialogAnswer(exportPath.toStdString());
  ChooseMenuItem(Form1->N1, Form1->N8);
  QCOMPARE(ReadBytes(exportPath + ".txt"), Bytes(WorkedExampleTableSection() + "\r\n\r\n" + ExampleReport()));
  QVERIFY(m_errors->Messages().empty());
  Form1->hide();
}

// A report per criterion: "Створити звіт" on each, then switching through the combo brings each
// one's text back to the window, the documents and the text export.
void TestReportWindow::eachCriterionShowsItsOwnReport() {
  SetUpWorkedExample();
  ShowReport([] { TypeAtTheEndOfTheReport(QStringLiteral("Висновок про розвідку")); });
  const std::string first = Form4->Memo1->Text();
  QCOMPARE(Bytes(first), Bytes(ExampleReport() + Ansi("Висновок про розвідку")));

  CriterionTerms leave;
  leave.question = Ansi("З ким би ви провели відпустку?");
  Form1->Test().AddCriterion("додавання критерію", leave);
  QCOMPARE(Form1->CriterionCombo->currentIndex(), 1);
  QCOMPARE(Bytes(Form4->Memo1->Text()), Bytes(""));
  Sociomatrix().SetCells(1, 2, "+");
  Sociomatrix().SetCells(2, 3, "-");
  std::string second;
  ShowReport([&] { second = Form4->Memo1->Text(); });
  QVERIFY(!second.empty() && second != ExampleReport());

  for (int round = 0; round < 2; ++round) {
    PickCriterion(0);
    QCOMPARE(Form1->Test().CurrentCriterion(), 0);
    QCOMPARE(Bytes(Form4->Memo1->Text()), Bytes(first));
    QCOMPARE(Bytes(Form1->Test().CriterionReportText(1)), Bytes(second));
    QCOMPARE(CurrentReportDocumentWithoutSignificance(Form1->Test()).reportTextLines.back(),
             std::string("Висновок про розвідку"));
    PickCriterion(1);
    QCOMPARE(Bytes(Form4->Memo1->Text()), Bytes(second));
    QCOMPARE(Bytes(Form1->Test().CriterionReportText(0)), Bytes(first));
    const std::vector<std::string> lines =
        CurrentReportDocumentWithoutSignificance(Form1->Test()).reportTextLines;
    QVERIFY(std::find(lines.begin(), lines.end(), "Висновок про розвідку") == lines.end());
  }
  // The window shows a report anew for the criterion shown, and leaves the other's as it was.
  ShowReport();
  QCOMPARE(Bytes(Form4->Memo1->Text()), Bytes(second));
  QCOMPARE(Bytes(Form1->Test().CriterionReportText(0)), Bytes(first));
  // The text export holds the current criterion's report.
  PickCriterion(0);
  const QString path = m_dir->filePath("first.txt");
  QueueFileDialogAnswer(path.toStdString());
  Form1->N8Click();
  QCOMPARE(ReadBytes(path), Bytes(WorkedExampleTableSection() + "\r\n\r\n" + first + "\r\n"));
}

WINDOW_TEST_MAIN(TestReportWindow)

#include "tst_report_window.moc"
