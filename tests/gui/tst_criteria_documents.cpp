// The documents of a test of several criteria: the PDF read back with poppler's pdftotext, the
// workbook with openpyxl; a test of one criterion keeps the documents it had.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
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

}  // namespace

class TestCriteriaDocuments : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void aTestOfOneCriterionKeepsItsDocuments();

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

WINDOW_TEST_MAIN(TestCriteriaDocuments)

#include "tst_criteria_documents.moc"
