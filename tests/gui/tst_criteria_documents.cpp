// The documents of a test of several criteria: the PDF read back with poppler's pdftotext, the
// workbook with openpyxl; a test of one criterion keeps the documents it had.
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "PdfTools.h"
#include "WindowTestSupport.h"
#include "documents/DocumentCommands.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "report/Unit4.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"

namespace {

TestDocument& Test() { return Form1->Test(); }

QString Golden(const char* name) {
  QFile file(QStringLiteral(TEST_DATA_DIR "/document/") + QString::fromLatin1(name));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What openpyxl reads in a workbook, one line per cell (tests/core/read_workbook.py).
QString WorkbookText(const QString& path) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(TEST_DATA_DIR "/../core/read_workbook.py"), path});
  if (!python.waitForFinished(60000) || python.exitCode() != 0) return {};
  return QString::fromUtf8(python.readAllStandardOutput());
}

// The worked example of three with its unit, date and question, reported, with the psychologist's
// words in the report.
void SetUpDatedExample() {
  SetUpWorkedExample();
  TestProperties properties = Test().Properties();
  properties.unit = Ansi("2 рота");
  properties.date = "2026-03-05";
  properties.question = Ansi("З ким би ви пішли в розвідку?");
  Test().SetProperties(properties);
  Form4->FormActivate();
  Form4->Memo1->SetText(Form4->Memo1->Text() + Ansi("Висновок психолога.\r\n"));
}

// The dated example with a second criterion, current: "особиста", 1 and 3 choosing each other,
// 2 rejecting 1. The first criterion is "ділова".
void AddLeaveCriterion() {
  CriterionTerms service = Test().Terms(0);
  service.kind = CriterionKind::Service;
  Test().SetTerms(0, service);
  CriterionTerms leave;
  leave.question = Ansi("З ким би ви провели відпустку?");
  leave.kind = CriterionKind::Personal;
  Test().AddCriterion("Додати критерій", leave);
  Test().EditSociomatrix("Позначки", [](CellTable& marks) {
    marks.SetCells(3, 1, "+");
    marks.SetCells(1, 3, "+");
    marks.SetCells(1, 2, "-");
  });
}

TMenuItem* SectionItem(const QString& name) { return Form1->findChild<TMenuItem*>(name); }

// Opens "Розділи документа" as the user does before choosing: the items show the sections now.
void ShowSectionsMenu() { emit Form1->DocumentSectionsMenu->Submenu()->aboutToShow(); }

}  // namespace

class TestCriteriaDocuments : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void aTestOfOneCriterionKeepsItsDocuments();
  void twoCriteriaGiveBothQuestionsAndBothPersonsTables();
  void sectionsPerCriterionAreTickedApart();
  void workbookHasASheetOfPersonsPerCriterion();

 private:
  QString PathOf(const QString& name) const { return m_dir->filePath(name); }

  std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCriteriaDocuments::init() {
  CreateForms();
  m_dir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_dir->isValid());
}

void TestCriteriaDocuments::cleanup() { DestroyForms(); }

// The PDF's pages and text and the workbook's every cell, as the program wrote them before a test
// could ask several questions.
void TestCriteriaDocuments::aTestOfOneCriterionKeepsItsDocuments() {
  SetUpDatedExample();
  const QString pdf = PathOf(QStringLiteral("звіт.pdf"));
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  QCOMPARE(PageCount(pdf), 4);
  QCOMPARE(Simplified(PdfText(pdf)), Golden("one-criterion-pdf.txt"));
  const QString book = PathOf(QStringLiteral("звіт.xlsx"));
  QueueFileDialogAnswer(book.toStdString());
  Form1->SaveWorkbookClick();
  QCOMPARE(WorkbookText(book), Golden("one-criterion-workbook.txt"));
}

void TestCriteriaDocuments::twoCriteriaGiveBothQuestionsAndBothPersonsTables() {
  SetUpDatedExample();
  AddLeaveCriterion();
  const QString pdf = PathOf(QStringLiteral("два.pdf"));
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  const QString text = Simplified(PdfText(pdf));
  const QString service = QStringLiteral("Критерій 1 (ділова): З ким би ви пішли в розвідку?");
  const QString leave = QStringLiteral("Критерій 2 (особиста): З ким би ви провели відпустку?");
  const QString summary = Simplified(PdfText(pdf, 1, 1));
  const QString expectedSummary[] = {
      QStringLiteral("Критеріїв: 2"),
      QStringLiteral("Критерії — 2"),
      service,
      QStringLiteral("Індекс єдності: 0.667; Індекс розрідності: 0.333; Індекс згуртованості: 0.333"),
      QStringLiteral(
          "Зірки — 1; Ізольовані (не обрані ніким) — 0; Відхилені (відхилені більше, ніж обрані) — 0"),
      leave,
      QStringLiteral("Індекс єдності: 0.333; Індекс розрідності: 0; Індекс згуртованості: 0.333"),
      QStringLiteral(
          "Зірки — 1; Ізольовані (не обрані ніким) — 1; Відхилені (відхилені більше, ніж обрані) — 0"),
      // The details that follow are the current criterion's.
      QStringLiteral("Далі — ") + leave,
      QStringLiteral("Ізольовані (не обрані ніким) — 1\nсержант Другий"),
  };
  for (const QString& line : expectedSummary)
    QVERIFY2(summary.contains(line), qPrintable(line + "\n---\n" + summary));
  // One question in the title block would name one criterion only.
  QVERIFY2(!summary.contains(QStringLiteral("Питання:")), qPrintable(summary));
  // Each criterion's persons from its own marks, on pages of their own.
  const QString persons = QStringLiteral("Особи за індексом статусу (від найвищого) — ");
  QVERIFY2(Simplified(PdfText(pdf, 2, 2)).contains(persons + service), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("2 сержант Другий 2 0 2 0 1.00 Зірка 1.00")), qPrintable(text));
  const QString page3 = Simplified(PdfText(pdf, 3, 3));
  QVERIFY2(page3.contains(persons + leave), qPrintable(page3));
  QVERIFY2(page3.contains(QStringLiteral("3 лейтенант Третій 1 0 1 0 0.500 Зірка 0.500")), qPrintable(page3));
  QVERIFY2(page3.contains(QStringLiteral("2 сержант Другий 0 0 0 1 0 Зацькований 0 непомічений")),
           qPrintable(page3));
  // The sociomatrix is the current criterion's; then a sociogram per criterion.
  QVERIFY2(page3.contains(QStringLiteral("Соціоматриця — ") + leave), qPrintable(page3));
  QVERIFY2(text.contains(QStringLiteral("Соціограма — ") + service), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("Соціограма — ") + leave), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("Підгрупи — ") + leave), qPrintable(text));
  // Then "Разом": the criteria's weighted sums on a page, and its sociogram on the next.
  QVERIFY2(text.contains(QStringLiteral("Разом: критерії, складені за вагами")), qPrintable(text));
  QCOMPARE(PageCount(pdf), 8);
  // Choosing the other criterion makes the details its own; the marks stay where they were made.
  Test().ChooseCriterion(0);
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  const QString again = Simplified(PdfText(pdf, 1, 1));
  QVERIFY2(again.contains(QStringLiteral("Далі — ") + service), qPrintable(again));
  QVERIFY2(again.contains(QStringLiteral("Зірки — 1\nсержант Другий")), qPrintable(again));
}

// "Розділи документа" of a test of several criteria: the persons' table and the sociogram once per
// criterion, each ticked apart; removing a criterion takes its items away.
void TestCriteriaDocuments::sectionsPerCriterionAreTickedApart() {
  SetUpDatedExample();
  ShowSectionsMenu();
  QVERIFY(SectionItem(QStringLiteral("DocumentPersonsItem"))->isVisible());
  QVERIFY(!SectionItem(QStringLiteral("DocumentPersonsItem1")));
  AddLeaveCriterion();
  ShowSectionsMenu();
  const QList<QAction*> shown = [] {
    QList<QAction*> visible;
    for (QAction* item : Form1->DocumentSectionsMenu->Submenu()->actions())
      if (item->isVisible()) visible.push_back(item);
    return visible;
  }();
  QStringList names;
  for (const QAction* item : shown) names << item->objectName();
  QCOMPARE(names, (QStringList{"DocumentSummaryItem", "DocumentPersonsItem1", "DocumentPersonsItem2",
                               "DocumentMatrixItem", "DocumentSociogramItem1", "DocumentSociogramItem2",
                               "DocumentSubunitOverviewItem", "DocumentSubgroupsItem",
                               "DocumentReportTextItem", "DocumentReflexionItem", "DocumentCombinedItem"}));
  QCOMPARE(SectionItem(QStringLiteral("DocumentPersonsItem2"))->text(),
           QStringLiteral("Особи — критерій 2: З ким би ви провели відпустку?"));
  // Every section is in by default (the report text holds the psychologist's words), but the
  // reflexive one of a test without expected answers.
  for (const QAction* item : shown)
    QVERIFY2(item->isChecked() == (item->objectName() != QStringLiteral("DocumentReflexionItem")),
             qPrintable(item->objectName()));
  SectionItem(QStringLiteral("DocumentPersonsItem1"))->trigger();
  SectionItem(QStringLiteral("DocumentSociogramItem2"))->trigger();
  SectionItem(QStringLiteral("DocumentMatrixItem"))->trigger();
  SectionItem(QStringLiteral("DocumentCombinedItem"))->trigger();  // "Разом" is no criterion's own
  ShowSectionsMenu();
  QVERIFY(!SectionItem(QStringLiteral("DocumentPersonsItem1"))->isChecked());
  QVERIFY(SectionItem(QStringLiteral("DocumentPersonsItem2"))->isChecked());
  const QString pdf = PathOf(QStringLiteral("вибрані.pdf"));
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  const QString text = Simplified(PdfText(pdf));
  QVERIFY2(!text.contains(QStringLiteral("Особи за індексом статусу (від найвищого) — Критерій 1")),
           qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("Особи за індексом статусу (від найвищого) — Критерій 2")),
           qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("Соціограма — Критерій 1")), qPrintable(text));
  QVERIFY2(!text.contains(QStringLiteral("Соціограма — Критерій 2")), qPrintable(text));
  // The summary, criterion 2's persons, criterion 1's sociogram, the subgroups (the current
  // criterion's, whose sociogram is out) and the report text.
  QCOMPARE(PageCount(pdf), 5);
  // Without the summary, the first persons' table in shares the title's page.
  SectionItem(QStringLiteral("DocumentSummaryItem"))->trigger();
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  const QString first = Simplified(PdfText(pdf, 1, 1));
  QVERIFY2(first.contains(QStringLiteral("Критеріїв: 2")), qPrintable(first));
  QVERIFY2(first.contains(QStringLiteral("Особи за індексом статусу (від найвищого) — Критерій 2")),
           qPrintable(first));
  // One criterion again: the items of the whole sections are back.
  Test().RemoveCriterion("Видалити критерій", 1);
  ShowSectionsMenu();
  QVERIFY(SectionItem(QStringLiteral("DocumentPersonsItem"))->isVisible());
  QVERIFY(!SectionItem(QStringLiteral("DocumentPersonsItem2")));
}

// The workbook of two criteria, read back with openpyxl: a sheet of persons per criterion with the
// columns of "Особи", and the criteria's table in "Група".
void TestCriteriaDocuments::workbookHasASheetOfPersonsPerCriterion() {
  SetUpDatedExample();
  AddLeaveCriterion();
  const QString book = PathOf(QStringLiteral("два.xlsx"));
  QueueFileDialogAnswer(book.toStdString());
  Form1->SaveWorkbookClick();
  const QStringList lines = WorkbookText(book).split(QLatin1Char('\n'));
  QStringList sheets;
  for (const QString& line : lines)
    if (line.startsWith(QStringLiteral("#sheet\t"))) sheets << line.section(QLatin1Char('\t'), 1, 1);
  QCOMPARE(sheets, (QStringList{"Матриця", "Особи 1", "Особи 2", "Група", "Увага", "Разом", "Критерії",
                                "Соціограма"}));
  const auto has = [&](const QString& cells) {
    return std::count_if(lines.begin(), lines.end(), [&](const QString& line) {
             return line.startsWith(cells + QLatin1Char('\t'));
           }) == 1;
  };
  const QString golden = Golden("one-criterion-workbook.txt");
  // Criterion 1's sheet is the one-criterion test's "Особи", cell for cell.
  for (const QString& line : golden.split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("Особи\t")))
      QVERIFY2(lines.contains(QStringLiteral("Особи 1") + line.mid(5)), qPrintable(line));
  // Criterion 2's: row 4 is person 3, chosen once, choosing once, status 0.5, a star.
  QVERIFY(has(QStringLiteral("Особи 2\t4\t4\tn\t1.0")));
  QVERIFY(has(QStringLiteral("Особи 2\t4\t10\tn\t0.5")));
  QVERIFY(has(QStringLiteral("Особи 2\t4\t11\ts\tЗірка")));
  QVERIFY(has(QStringLiteral("Особи 2\t3\t6\tn\t0.0")));
  QVERIFY(has(QStringLiteral("Особи 2\t3\t7\tn\t1.0")));
  // "Група": the current criterion's rows, then the table of both.
  int header = 0;
  for (const QString& line : lines)
    if (line.startsWith(QStringLiteral("Група\t")) && line.section(QLatin1Char('\t'), 4, 4) == "Критерій")
      header = line.section(QLatin1Char('\t'), 1, 1).toInt();
  QVERIFY(header > 0);
  const auto cell = [&](int row, int col) {
    const QString prefix = QStringLiteral("Група\t%1\t%2\t").arg(row).arg(col);
    for (const QString& line : lines)
      if (line.startsWith(prefix)) return line.section(QLatin1Char('\t'), 4, 4);
    return QString();
  };
  QCOMPARE(cell(header + 1, 2), QStringLiteral("З ким би ви пішли в розвідку?"));
  QCOMPARE(cell(header + 1, 3), QStringLiteral("ділова"));
  QCOMPARE(cell(header + 2, 3), QStringLiteral("особиста"));
  QCOMPARE(cell(header + 2, 5), QStringLiteral("так"));
  QCOMPARE(cell(header + 2, 6), QStringLiteral("0.3333333333333333"));
  QCOMPARE(cell(header + 2, 10), QStringLiteral("1.0"));  // isolated: person 2
  QCOMPARE(cell(header + 2, 12), QStringLiteral("Особи 2"));
}

WINDOW_TEST_MAIN(TestCriteriaDocuments)

#include "tst_criteria_documents.moc"
