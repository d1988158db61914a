// The report document and the workbook through the main window's commands: the PDF read back with
// poppler's pdftotext, pdfinfo and pdffonts; the print preview through Ctrl+P.
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "WindowTestSupport.h"
#include "documents/DocumentCommands.h"
#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "report/Unit4.h"
#include "sociomatrix/Unit1.h"

namespace {

// The output of a poppler tool, "" when it fails.
QString Poppler(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfText(const QString& path, int first = 0, int last = 0) {
  QStringList arguments = {QStringLiteral("-layout")};
  if (first > 0)
    arguments << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l")
              << QString::number(last);
  return Poppler(QStringLiteral("pdftotext"), arguments << path << QStringLiteral("-"));
}

int PageCount(const QString& path) {
  const QString info = Poppler(QStringLiteral("pdfinfo"), {path});
  const qsizetype at = info.indexOf(QStringLiteral("Pages:"));
  return at < 0 ? -1 : info.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

// Whether page `page` is wider than high.
bool Landscape(const QString& path, int page) {
  const QString info = Poppler(
      QStringLiteral("pdfinfo"),
      {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), path});
  const QString size = info.section(QStringLiteral("size:"), 1, 1).section(QLatin1Char('\n'), 0, 0);
  const QStringList parts = size.simplified().split(QLatin1Char(' '));
  return parts.size() >= 3 && parts[0].toDouble() > parts[2].toDouble();
}

// The text with runs of spaces made single, so that table rows compare whatever their spacing.
QString Simplified(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) line = line.simplified();
  return lines.join(QLatin1Char('\n'));
}

// A group of n: "солдат Прізвище k", every person choosing the next one.
void MakeGroup(int n) {
  for (int k = 1; k <= n; ++k) {
    Roster().SetCells(0, k, Ansi("солдат"));
    Roster().SetCells(1, k, Ansi("Прізвище ") + IntToStr(k));
  }
  Form2->Edit1->SetText(IntToStr(n));
  Form2->Button1Click();
  for (int k = 1; k <= n; ++k) Sociomatrix().SetCells(k % n + 1, k, "+");
}

}  // namespace

class TestDocuments : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void workedExampleDocumentHoldsEveryFigure();
  void documentFollowsTheMarksNotStaleTallies();
  void largeGroupMatrixSplitsOverLandscapePages();
  void printPreviewThroughCtrlP();
  void workbookThroughTheMenuCommand();
  void failedWritesLeaveEarlierFilesIntact();
  void groupTooSmallIsRefused();

 private:
  void SetUpExample();
  QString PathOf(const QString& name) const { return m_dir->filePath(name); }

  std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDocuments::init() {
  CreateForms();
  m_dir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_dir->isValid());
}

void TestDocuments::cleanup() { DestroyForms(); }

// The worked example, reported; a roster file "Взвод 1.GrpLst" saved first names the unit.
void TestDocuments::SetUpExample() {
  QueueFileDialogAnswer(PathOf(QStringLiteral("Взвод 1.GrpLst")).toStdString());
  Form2->Button4Click();
  SetUpWorkedExample();
  Form4->FormActivate();
}

void TestDocuments::workedExampleDocumentHoldsEveryFigure() {
  SetUpExample();
  Form4->Memo1->SetText(Form4->Memo1->Text() + Ansi("Висновок психолога.\r\n"));
  const QString pdf = PathOf(QStringLiteral("звіт.pdf"));
  QueueFileDialogAnswer(PathOf(QStringLiteral("звіт")).toStdString());  // the dialog adds ".pdf"
  Form1->SaveReportPdfClick();
  const QString text = Simplified(PdfText(pdf));
  QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
  const QString expected[] = {
      QStringLiteral("Соціометричний звіт"),
      QStringLiteral("Дата: ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
      QStringLiteral("Опитано: 3 в/с."),
      QStringLiteral("Підрозділ: Взвод 1"),
      // The persons by status index: rank, name, received, given, status, label, compatibility.
      QStringLiteral("2 сержант Другий 2 0 2 0 1.00 Зірка 1.00"),
      QStringLiteral("1 солдат Перший 1 1 1 1 0.00 Зацькований 0.00"),
      QStringLiteral("3 лейтенант Третій 1 1 1 1 0.00 Зацькований 0.00"),
      QStringLiteral("Індекс єдності = 0.666666666666667"),
      QStringLiteral("Індекс розрідності = 0.333333333333333"),
      QStringLiteral("Індекс згуртованості = 0.333333333333333"),
      // The report window's text as it stands, with the user's addition.
      QStringLiteral("сержант Другий - індекс статусу: 1 Зірка, індекс сумісності: 1"),
      QStringLiteral("Висновок психолога."),
  };
  for (const QString& line : expected) QVERIFY2(text.contains(line), qPrintable(line + "\n---\n" + text));
  QVERIFY(text.indexOf(QStringLiteral("2 сержант Другий")) < text.indexOf(QStringLiteral("1 солдат Перший")));
  // The matrix: row labels with rank and name, then the marks and the given tallies.
  QVERIFY2(text.contains(QStringLiteral("1. солдат Перший + - 1 1 2")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("Загальна сума 2 2 2")), qPrintable(text));
  // Every font is embedded.
  const QStringList fonts = Poppler(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n')).mid(2);
  QVERIFY(!fonts.join(QString()).trimmed().isEmpty());
  for (const QString& font : fonts)
    if (!font.trimmed().isEmpty()) QVERIFY2(font.contains(QStringLiteral(" yes ")), qPrintable(font));
}

void TestDocuments::documentFollowsTheMarksNotStaleTallies() {
  SetUpExample();
  Sociomatrix().SetCells(2, 1, "");  // person 1 no longer chooses 2, after the tallies
  const QString pdf = PathOf(QStringLiteral("now.pdf"));
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  const QString text = Simplified(PdfText(pdf));
  QVERIFY2(text.contains(QStringLiteral("2 сержант Другий 1 0 2 0 0.50 Зірка 0.50")), qPrintable(text));
}

void TestDocuments::largeGroupMatrixSplitsOverLandscapePages() {
  MakeGroup(150);
  const QString pdf = PathOf(QStringLiteral("рота.pdf"));
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  // Page 1 the title; then 153 columns in 4 blocks of at most 43 by 153 lines in 6 blocks of at most 30.
  QVERIFY(!Landscape(pdf, 1));
  for (int part = 1; part <= 24; ++part) {
    const int page = part + 1;
    QVERIFY2(Landscape(pdf, page), qPrintable(QString::number(page)));
    const QString text = PdfText(pdf, page, page);
    QVERIFY2(text.contains(QStringLiteral("частина %1 з 24").arg(part)), qPrintable(text));
    const int firstRow = std::vector<int>{1, 27, 53, 79, 104, 129}[size_t((part - 1) % 6)];
    // The names are repeated on every page of the block.
    QVERIFY2(text.contains(QStringLiteral("%1. солдат Прізвище %1").arg(firstRow)), qPrintable(text));
  }
  QVERIFY(!Landscape(pdf, 26));
  QVERIFY(PdfText(pdf, 26, 26).contains(QStringLiteral("Особи за індексом статусу")));
  // The title, 24 matrix pages, 150 persons on 4 pages (43, then 45 a page) with the group's
  // indices, then the sociogram across the page's width and its subgroups on 4; no report text,
  // as the report window was not shown.
  QCOMPARE(PageCount(pdf), 1 + 24 + 4 + 4);
}

void TestDocuments::printPreviewThroughCtrlP() {
  SetUpExample();
  Form1->show();
  Form1->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(Form1));
  bool shown = false;
  int pages = 0;
  const QString printed = PathOf(QStringLiteral("printed.pdf"));
  // The preview may take a while to show (it paints every page first), so it is looked for until
  // it shows; whatever else opened instead is closed, so that nothing leaves the test waiting.
  QTimer poll;
  QElapsedTimer waited;
  waited.start();
  connect(&poll, &QTimer::timeout, Form1, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* preview = qobject_cast<QPrintPreviewDialog*>(window);
      if (!preview || !preview->isVisible()) continue;
      poll.stop();
      shown = true;
      // The preview paints through the same code as the PDF.
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(printed);
      emit preview->paintRequested(&printer);
      pages = PageCount(printed);
      preview->reject();
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !qobject_cast<QPrintPreviewDialog*>(modal)) modal->close();
    if (waited.elapsed() > 120000 && modal) modal->close();
  });
  poll.start(50);
  QTest::keySequence(Form1, QKeySequence::Print);
  poll.stop();
  Form1->hide();
  QVERIFY(shown);
  QCOMPARE(pages, 4);  // with the sociogram's page
  QVERIFY(Simplified(PdfText(printed)).contains(QStringLiteral("2 сержант Другий 2 0 2 0 1.00 Зірка 1.00")));
}

void TestDocuments::workbookThroughTheMenuCommand() {
  SetUpExample();
  QueueFileDialogAnswer(PathOf(QStringLiteral("група")).toStdString());
  Form1->SaveWorkbookClick();
  QFile book(PathOf(QStringLiteral("група.xlsx")));
  QVERIFY(book.open(QIODevice::ReadOnly));
  QCOMPARE(book.read(2), QByteArray("PK"));
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // and the roster file
}

void TestDocuments::failedWritesLeaveEarlierFilesIntact() {
  SetUpExample();
  const QString folder = PathOf(QStringLiteral("missing"));
  for (const QString& name : {QStringLiteral("a.pdf"), QStringLiteral("a.xlsx")}) {
    QueueFileDialogAnswer((folder + "/" + name).toStdString());
    const bool pdf = name.endsWith(QStringLiteral("pdf"));
    try {
      pdf ? Form1->SaveReportPdfClick() : Form1->SaveWorkbookClick();
      QFAIL("no error");
    } catch (const PlatformError& error) {
      QVERIFY2(
          QString::fromUtf8(error.what()).startsWith(QStringLiteral("Не вдалося зберегти файл \"") + folder),
          error.what());
    }
  }
  // An earlier file stays as it was when the document cannot be made.
  QFile earlier(PathOf(QStringLiteral("earlier.pdf")));
  QVERIFY(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier");
  earlier.close();
  Form2->Edit1->SetText("1");
  QueueFileDialogAnswer(earlier.fileName().toStdString());
  QVERIFY_THROWS_EXCEPTION(PlatformError, Form1->SaveReportPdfClick());
  QVERIFY(earlier.open(QIODevice::ReadOnly));
  QCOMPARE(earlier.readAll(), QByteArray("earlier"));
}

void TestDocuments::groupTooSmallIsRefused() {
  Form2->Edit1->SetText("1");
  QueueFileDialogAnswer(PathOf(QStringLiteral("x.xlsx")).toStdString());
  QVERIFY_THROWS_EXCEPTION(PlatformError, Form1->SaveWorkbookClick());
  QVERIFY(!QFile::exists(PathOf(QStringLiteral("x.xlsx"))));
}

WINDOW_TEST_MAIN(TestDocuments)

#include "tst_documents.moc"
