// The report document and the workbook through the main window's commands: the PDF read back with
// poppler's pdftotext, pdfinfo and pdffonts; the print preview through Ctrl+P; the sections of the
// document through "Файл" → "Розділи документа".
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "../support/PlantedCompany.h"
#include "PdfTools.h"
#include "WindowTestSupport.h"
#include "answers/Answers.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentSummary.h"
#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Locale.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/QtText.h"
#include "progress/ProgressDialog.h"
#include "report/IndexText.h"
#include "report/Unit4.h"
#include "sociogram/Sociogram.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"

namespace {

// Whether page `page` is wider than high.
bool Landscape(const QString& path, int page) {
  const QString info = Poppler(
      QStringLiteral("pdfinfo"),
      {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), path});
  const QString size = info.section(QStringLiteral("size:"), 1, 1).section(QLatin1Char('\n'), 0, 0);
  const QStringList parts = size.simplified().split(QLatin1Char(' '));
  return parts.size() >= 3 && parts[0].toDouble() > parts[2].toDouble();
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

TMenuItem* SectionItem(const char* name) { return Form1->findChild<TMenuItem*>(QString::fromLatin1(name)); }

// Opens "Розділи документа" as the user does before choosing: the items show the sections now.
void ShowSectionsMenu() { emit Form1->DocumentSectionsMenu->Submenu()->aboutToShow(); }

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
  void cancelledDocumentsLeaveEarlierFilesIntact();
  void groupTooSmallIsRefused();
  void documentOverTheLimitIsRefusedWithTheEarlierFileIntact_data();
  void documentOverTheLimitIsRefusedWithTheEarlierFileIntact();
  void firstPageSummarisesTheTest();
  void companySummaryListsEveryoneNeedingAttention();
  void personsPagesGiveSubunitsAndWhoDidNotAnswer();
  void subunitsComeInNaturalOrder();
  void subunitOverviewIsAPageOfTheDocument();
  void sectionsMenuHoldsACheckableItemPerSection();
  void sectionsChosenShapeThePdfWithoutAnyDialog();
  void reportTextIsInOnlyWithWordsOfTheUsersOwn();
  void reflexionSectionAndWeightedCohesion();
  void combinedCriteriaHaveTheirSectionAndSociogram();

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

// The planted company of 150 with three persons rejected by 21, 20 and 20 others (and chosen by
// none) and two pairs
// rejecting each other: every person needing attention is on the summary's pages, before the
// persons' table, none left out as "і ще"; the indices keep three significant digits. The first
// page is rendered as a picture too, kept with the test's files when HURTOHRAF_KEEP_RENDER is set.
void TestDocuments::companySummaryListsEveryoneNeedingAttention() {
  const PlantedCompany company = MakePlantedCompany();
  const int n = PlantedCompany::kSize;
  for (int k = 1; k <= n; ++k) {
    Roster().SetCells(0, k, company.roster.Cells(0, k));
    Roster().SetCells(1, k, company.roster.Cells(1, k));
  }
  Form2->Edit1->SetText(IntToStr(n));
  Form2->Button1Click();
  for (int giver = 1; giver <= n; ++giver)
    for (int receiver = 1; receiver <= n; ++receiver)
      if (!company.marks.Cells(receiver, giver).empty())
        Sociomatrix().SetCells(receiver, giver, company.marks.Cells(receiver, giver));
  const int rejected[] = {40, 75, 120};
  const int rejecters[] = {21, 20, 20};
  // Chosen by nobody either: a person rejected and chosen beyond chance would be "суперечливий".
  for (int r = 0; r < 3; ++r)
    for (int giver = 1; giver <= n; ++giver)
      if (Sociomatrix().Cells(rejected[r], giver) == "+") Sociomatrix().SetCells(rejected[r], giver, "");
  for (int r = 0; r < 3; ++r)
    for (int giver = 1, given = 0; given < rejecters[r]; giver += 7) {
      const int g = (giver + 13 * r) % n + 1;
      if (g == rejected[r] || Sociomatrix().Cells(rejected[r], g) == "-") continue;
      Sociomatrix().SetCells(rejected[r], g, "-");
      ++given;
    }
  for (const auto& [a, b] : {std::pair{5, 66}, std::pair{90, 141}}) {
    Sociomatrix().SetCells(b, a, "-");
    Sociomatrix().SetCells(a, b, "-");
  }
  const ReportDocument document = CurrentReportDocument(Form1->Test());
  const std::vector<AttentionLine> attention = AttentionLines(document, '.');
  QVERIFY(attention.size() >= 7);
  QCOMPARE(document.significance.attention.front().number, 40);
  const QString pdf = PathOf(QStringLiteral("рота.pdf"));
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  int personsPage = 1;
  while (personsPage <= PageCount(pdf) &&
         !PdfText(pdf, personsPage, personsPage).contains(QStringLiteral("Особи за індексом статусу")))
    ++personsPage;
  QVERIFY(personsPage <= PageCount(pdf));
  const QString summary =
      Simplified(PdfText(pdf, 1, personsPage - 1)).replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (const QByteArray keep = qgetenv("HURTOHRAF_KEEP_RENDER"); !keep.isEmpty())
    QProcess::execute(QStringLiteral("cp"), {pdf, QString::fromLocal8Bit(keep)});
  // The lists of persons show everyone; only the subgroups' members are shortened.
  QVERIFY2(!summary.left(summary.indexOf(QStringLiteral("Підгрупи"))).contains(QStringLiteral("і ще")),
           qPrintable(summary));
  QVERIFY2(summary.indexOf(QStringLiteral("Потребують уваги — %1").arg(attention.size())) <
               summary.indexOf(QStringLiteral("Індекси групи")),
           qPrintable(summary));
  for (const AttentionLine& line : attention)
    QVERIFY2(summary.contains(QString::fromStdString(line.person + ": ")), line.person.c_str());
  QVERIFY2(summary.contains(QStringLiteral("відхилений: 21 \"-\" при очікуваних")), qPrintable(summary));
  QVERIFY2(summary.contains(QStringLiteral("взаємне відхилення — солдат Боєць 66")), qPrintable(summary));
  QVERIFY2(summary.contains(QString::fromStdString("Індекс єдності: " + IndexText(document.unity, '.'))),
           qPrintable(summary));
  QVERIFY2(summary.contains(QStringLiteral("Відповіли: 150 з 150")), qPrintable(summary));
  QVERIFY2(!summary.contains(QStringLiteral(": 0.00 ")), qPrintable(summary));
  const QString picture = PathOf(QStringLiteral("summary"));
  QProcess render;
  render.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, picture});
  QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);
  QVERIFY(QFileInfo(picture + QStringLiteral("-1.png")).size() > 0 ||
          QFileInfo(picture + QStringLiteral("-01.png")).size() > 0);
}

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
      QStringLiteral("1 солдат Перший 1 1 1 1 0 Зацькований 0"),
      QStringLiteral("3 лейтенант Третій 1 1 1 1 0 Зацькований 0"),
      QStringLiteral("Індекс єдності: 0.667"),
      QStringLiteral("Індекс розрідності: 0.333"),
      QStringLiteral("Індекс згуртованості: 0.333"),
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
  QVERIFY2(text.contains(QStringLiteral("2 сержант Другий 1 0 2 0 0.500 Зірка 0.500")), qPrintable(text));
}

void TestDocuments::largeGroupMatrixSplitsOverLandscapePages() {
  MakeGroup(150);
  // Above 60 persons the matrix is in only when the user asks for it.
  ShowSectionsMenu();
  QVERIFY(!SectionItem("DocumentMatrixItem")->isChecked());
  SectionItem("DocumentMatrixItem")->trigger();
  QVERIFY(SectionItem("DocumentMatrixItem")->isChecked());
  const QString pdf = PathOf(QStringLiteral("рота.pdf"));
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  // Page 1 the summary; 150 persons on 6 landscape pages; then 153 columns in 4 blocks of at most 43
  // by 153 lines in 6 blocks of at most 30.
  QVERIFY(!Landscape(pdf, 1));
  QVERIFY(PdfText(pdf, 2, 2).contains(QStringLiteral("Особи за індексом статусу")));
  constexpr int kPersonPages = 6;
  constexpr int kFirstMatrixPage = 2 + kPersonPages;
  for (int page = 2; page < kFirstMatrixPage; ++page) QVERIFY(Landscape(pdf, page));
  for (int part = 1; part <= 24; ++part) {
    const int page = kFirstMatrixPage + part - 1;
    QVERIFY2(Landscape(pdf, page), qPrintable(QString::number(page)));
    const QString text = PdfText(pdf, page, page);
    QVERIFY2(text.contains(QStringLiteral("частина %1 з 24").arg(part)), qPrintable(text));
    const int firstRow = std::vector<int>{1, 27, 53, 79, 104, 129}[size_t((part - 1) % 6)];
    // The names are repeated on every page of the block.
    QVERIFY2(text.contains(QStringLiteral("%1. солдат Прізвище %1").arg(firstRow)), qPrintable(text));
  }
  QVERIFY(!Landscape(pdf, kFirstMatrixPage + 24));
  QVERIFY(PdfText(pdf, kFirstMatrixPage + 24, kFirstMatrixPage + 24).contains(QStringLiteral("Соціограма")));
  // The sociogram across the page's width and its subgroups on 4; no report text, as the report
  // window was not shown.
  QCOMPARE(PageCount(pdf), 1 + kPersonPages + 24 + 4);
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
  QCOMPARE(pages, 3);  // the summary; the persons with the matrix below; the sociogram's page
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

// The documents are made on another thread under the progress dialog: "Скасувати" there leaves the
// file as it was and nothing beside it.
void TestDocuments::cancelledDocumentsLeaveEarlierFilesIntact() {
  MakeGroup(2000);
  SetProgressDialogDelay(0);
  for (const QString& name : {QStringLiteral("рота.pdf"), QStringLiteral("рота.xlsx")}) {
    QFile earlier(PathOf(name));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    QueueFileDialogAnswer(earlier.fileName().toStdString());
    {
      const CancelOnShow cancel;
      (name.endsWith(QStringLiteral("pdf")) ? Form1->SaveReportPdfItem : Form1->SaveWorkbookItem)->trigger();
    }
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    earlier.close();
  }
  SetProgressDialogDelay(500);
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
           (QStringList{"рота.pdf", "рота.xlsx"}));
}

// A document larger than a PDF can be is refused, the file there left as it was: before anything is
// painted when the sociomatrix's pages alone would pass the limit, otherwise as soon as the bytes
// written pass it. The limits here are small stand-ins for the 2 GB one.
void TestDocuments::documentOverTheLimitIsRefusedWithTheEarlierFileIntact_data() {
  QTest::addColumn<bool>("matrix");
  QTest::addColumn<qulonglong>("limit");
  QTest::addColumn<bool>("refusedBeforePainting");
  QTest::newRow("matrix pages past the limit") << true << qulonglong{10'000} << true;
  QTest::newRow("no matrix, the pages written pass it") << false << qulonglong{40'000} << false;
}

void TestDocuments::documentOverTheLimitIsRefusedWithTheEarlierFileIntact() {
  QFETCH(bool, matrix);
  QFETCH(qulonglong, limit);
  QFETCH(bool, refusedBeforePainting);
  MakeGroup(150);
  const std::string pdf = PathOf(QStringLiteral("рота.pdf")).toStdString();
  DocumentSectionChoice sections;
  sections.Choose(DocumentSection::Matrix, matrix);
  SaveReportPdf(pdf, Form1->Test(), sections, {});
  const QByteArray whole = ReadBytes(pdf);
  QVERIFY(static_cast<qulonglong>(whole.size()) > limit);

  QFile earlier(QString::fromStdString(pdf));
  QVERIFY(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier");
  earlier.close();
  long long painted = 0;
  try {
    SaveReportPdf(
        pdf, Form1->Test(), sections, [&](long long, long long) { ++painted; }, limit);
    QFAIL("no error");
  } catch (const PlatformError& error) {
    const QString message = QString::fromUtf8(error.what());
    QVERIFY2(message.contains(QStringLiteral("Файл, що був там раніше, не змінено.")), error.what());
    QVERIFY2(message.contains(QStringLiteral("Залиште соціоматрицю поза документом (\"Файл\" → "
                                             "\"Розділи документа\")")),
             error.what());
  }
  QCOMPARE(painted == 0, refusedBeforePainting);
  QCOMPARE(ReadBytes(pdf), QByteArray("earlier"));
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"рота.pdf"});
  // At a limit the whole document keeps to, it is written.
  SaveReportPdf(pdf, Form1->Test(), sections, {}, static_cast<std::uint64_t>(whole.size()));
  QCOMPARE(ReadBytes(pdf).size(), whole.size());
}

void TestDocuments::groupTooSmallIsRefused() {
  Form2->Edit1->SetText("1");
  QueueFileDialogAnswer(PathOf(QStringLiteral("x.xlsx")).toStdString());
  QVERIFY_THROWS_EXCEPTION(PlatformError, Form1->SaveWorkbookClick());
  QVERIFY(!QFile::exists(PathOf(QStringLiteral("x.xlsx"))));
}

// The worked example with its properties: page 1 holds the title block, the indices rounded, the
// star and the subgroups, and nothing of the later sections.
void TestDocuments::firstPageSummarisesTheTest() {
  SetUpExample();
  TestProperties properties = Form1->Test().Properties();
  properties.unit = Ansi("2 рота");
  properties.date = "2026-03-05";
  properties.question = Ansi("З ким би ви пішли в розвідку?");
  Form1->Test().SetProperties(properties);
  const QString pdf = PathOf(QStringLiteral("підсумок.pdf"));
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  const QString first = Simplified(PdfText(pdf, 1, 1));
  const QString expected[] = {
      QStringLiteral("Підрозділ: 2 рота"),
      QStringLiteral("Дата: 05.03.2026"),
      QStringLiteral("Питання: З ким би ви пішли в розвідку?"),
      QStringLiteral("Опитано: 3 в/с."),
      QStringLiteral("Індекс єдності: 0.667"),
      QStringLiteral("Зірки — 1"),
      QStringLiteral("сержант Другий"),
      QStringLiteral("Ізольовані (не обрані ніким) — 0"),
      QStringLiteral("Відхилені (відхилені більше, ніж обрані) — 0"),
      QStringLiteral("Взаємні пари: 2"),
  };
  for (const QString& line : expected) QVERIFY2(first.contains(line), qPrintable(line + "\n---\n" + first));
  QVERIFY2(!first.contains(QStringLiteral("Особи за індексом статусу")), qPrintable(first));
  QVERIFY(!first.contains(QStringLiteral("666")));
  // Nowhere a 15-digit index.
  QVERIFY(!PdfText(pdf).contains(QStringLiteral("0.666666666666667")));
  QVERIFY(PdfText(pdf, 2, 2).contains(QStringLiteral("Особи за індексом статусу")));
}

// Sub-units get their own figures after the persons; a person who did not answer has unknown
// given marks, not zeros, and the page says what the mark means.
void TestDocuments::personsPagesGiveSubunitsAndWhoDidNotAnswer() {
  SetUpExample();
  TestDocument& test = Form1->Test();
  for (int person : {1, 2}) test.SetDetails(person, {Ansi("1 відділення"), "", false, {}, ""});
  PersonDetails third = test.Details(3);
  third.subunit = Ansi("2 відділення");
  third.noAnswer = true;
  test.SetDetails(3, third);
  const QString pdf = PathOf(QStringLiteral("підрозділи.pdf"));
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  const QString text = Simplified(PdfText(pdf));
  const QString expected[] = {
      QStringLiteral("«н/в»: не"),
      QStringLiteral("Підрозділи"),
      QStringLiteral("1 відділення: 2 ос.;"),
      QStringLiteral("2 відділення: 1 ос.;"),
  };
  for (const QString& line : expected) QVERIFY2(text.contains(line), qPrintable(line + "\n---\n" + text));
  QCOMPARE(text.count(QStringLiteral("н/в")), 3);  // the explanation and the two given columns
}

// Numbers within names compare by value and letters by the Ukrainian alphabet, in the collator
// the program runs with (under the offscreen platform here), in the windows' and documents' lists.
void TestDocuments::subunitsComeInNaturalOrder() {
  std::vector<std::string> names;
  for (const char* name : {"10-й взвод", "Д", "2-й взвод", "Ґ", "1-й взвод / 10 відділення", "Г", "1-й взвод",
                           "1-й взвод / 2 відділення", "Є", "Е"})
    names.push_back(Ansi(name));
  std::sort(names.begin(), names.end(), NaturalTextOrder());
  QStringList sorted;
  for (const std::string& name : names) sorted << ToQString(name);
  const QStringList expected = {QStringLiteral("1-й взвод"),
                                QStringLiteral("1-й взвод / 2 відділення"),
                                QStringLiteral("1-й взвод / 10 відділення"),
                                QStringLiteral("2-й взвод"),
                                QStringLiteral("10-й взвод"),
                                QStringLiteral("Г"),
                                QStringLiteral("Ґ"),
                                QStringLiteral("Д"),
                                QStringLiteral("Е"),
                                QStringLiteral("Є")};
  QCOMPARE(sorted, expected);
  // The sub-units a window offers, every level included.
  std::vector<std::string> offered =
      SubunitChoices({Ansi("10-й взвод / 1 відділення"), Ansi("2-й взвод / 10 відділення"),
                      Ansi("2-й взвод / 9 відділення")},
                     NaturalTextOrder());
  QStringList shown;
  for (const std::string& name : offered) shown << ToQString(name);
  QCOMPARE(shown, QStringList({QStringLiteral("2-й взвод"), QStringLiteral("2-й взвод / 9 відділення"),
                               QStringLiteral("2-й взвод / 10 відділення"), QStringLiteral("10-й взвод"),
                               QStringLiteral("10-й взвод / 1 відділення")}));
}

// A test with sub-units gets a page "Огляд підрозділів" after the subgroups, the sub-units on it
// and in the list after the persons in natural order; "Розділи документа" leaves it out, and a test
// without sub-units has no such page.
void TestDocuments::subunitOverviewIsAPageOfTheDocument() {
  MakeGroup(12);
  TestDocument& test = Form1->Test();
  for (int k = 1; k <= 12; ++k) {
    const char* subunit = k <= 4 ? "10-й взвод" : k <= 8 ? "2-й взвод" : "1-й взвод";
    test.SetDetails(k, {Ansi(subunit), "", false, {}, ""});
  }
  const QString pdf = PathOf(QStringLiteral("огляд.pdf"));
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  const int pages = PageCount(pdf);
  const QString last = Simplified(PdfText(pdf, pages, pages));
  QVERIFY2(last.startsWith(QStringLiteral("Огляд підрозділів")), qPrintable(last));
  qsizetype at = -1;
  for (const QString& name :
       {QStringLiteral("1-й взвод"), QStringLiteral("2-й взвод"), QStringLiteral("10-й взвод")})
    QVERIFY2(last.contains(name), qPrintable(name + "\n---\n" + last));
  const QString whole = Simplified(PdfText(pdf));
  for (const QString& name : {QStringLiteral("1-й взвод: 4 ос."), QStringLiteral("2-й взвод: 4 ос."),
                              QStringLiteral("10-й взвод: 4 ос.")}) {
    const qsizetype found = whole.indexOf(name);
    QVERIFY2(found > at, qPrintable(name + "\n---\n" + whole));
    at = found;
  }

  ShowSectionsMenu();
  QVERIFY(SectionItem("DocumentSubunitOverviewItem")->isChecked());
  SectionItem("DocumentSubunitOverviewItem")->trigger();
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  QCOMPARE(PageCount(pdf), pages - 1);
  QVERIFY(!PdfText(pdf).contains(QStringLiteral("Огляд підрозділів")));
  SectionItem("DocumentSubunitOverviewItem")->trigger();
  for (int k = 1; k <= 12; ++k) test.SetDetails(k, {"", "", false, {}, ""});
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  QCOMPARE(PageCount(pdf), pages - 1);
  QVERIFY(!PdfText(pdf).contains(QStringLiteral("Огляд підрозділів")));
}

void TestDocuments::sectionsMenuHoldsACheckableItemPerSection() {
  QVERIFY(Form1->DocumentSectionsMenu);
  QCOMPARE(Form1->DocumentSectionsMenu->objectName(), QStringLiteral("DocumentSectionsMenu"));
  QCOMPARE(ShownCaption(Form1->DocumentSectionsMenu), QStringLiteral("Розділи документа"));
  QVERIFY(Form1->N1->Submenu()->actions().contains(Form1->DocumentSectionsMenu));
  const QList<QAction*> items = Form1->DocumentSectionsMenu->Submenu()->actions();
  const QStringList names = {
      QStringLiteral("DocumentSummaryItem"),         QStringLiteral("DocumentPersonsItem"),
      QStringLiteral("DocumentMatrixItem"),          QStringLiteral("DocumentSociogramItem"),
      QStringLiteral("DocumentSubunitOverviewItem"), QStringLiteral("DocumentSubgroupsItem"),
      QStringLiteral("DocumentReportTextItem"),      QStringLiteral("DocumentReflexionItem"),
      QStringLiteral("DocumentCombinedItem")};
  QCOMPARE(items.size(), names.size());
  for (int i = 0; i < names.size(); ++i) {
    QCOMPARE(items[i]->objectName(), names[i]);
    QVERIFY(items[i]->isCheckable());
    QVERIFY(!items[i]->text().isEmpty());
  }
  // The matrix's default follows the group size as the menu opens, until the user picks it.
  const auto matrixShown = [] {
    ShowSectionsMenu();
    return SectionItem("DocumentMatrixItem")->isChecked();
  };
  Form2->Edit1->SetText(IntToStr(60));
  QVERIFY(matrixShown());
  Form2->Edit1->SetText(IntToStr(61));
  QVERIFY(!matrixShown());
  SectionItem("DocumentMatrixItem")->trigger();
  QVERIFY(matrixShown());
  Form2->Edit1->SetText(IntToStr(3));
  QVERIFY(matrixShown());
  SectionItem("DocumentMatrixItem")->trigger();
  Form2->Edit1->SetText(IntToStr(10));
  QVERIFY(!matrixShown());
  // Kept for the session only: a new start of the windows has the defaults again.
  DestroyForms();
  CreateForms();
  Form2->Edit1->SetText(IntToStr(10));
  QVERIFY(matrixShown());
}

void TestDocuments::sectionsChosenShapeThePdfWithoutAnyDialog() {
  SetUpExample();
  for (const char* name :
       {"DocumentSummaryItem", "DocumentMatrixItem", "DocumentSociogramItem", "DocumentSubgroupsItem"})
    SectionItem(name)->trigger();
  QVERIFY(!SectionItem("DocumentSummaryItem")->isChecked());
  // Only the file dialog is answered: nothing else may ask.
  const QString pdf = PathOf(QStringLiteral("особи.pdf"));
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  QCOMPARE(PageCount(pdf), 1);
  const QString text = Simplified(PdfText(pdf));
  QVERIFY2(text.contains(QStringLiteral("Особи за індексом статусу")), qPrintable(text));
  // Without the summary the indices follow the persons, rounded as the table is.
  QVERIFY2(text.contains(QStringLiteral("Індекс згуртованості: 0.333")), qPrintable(text));
  for (const QString& absent : {QStringLiteral("Зірки"), QStringLiteral("Соціоматриця"),
                                QStringLiteral("Взаємні пари"), QStringLiteral("Текст звіту")})
    QVERIFY2(!text.contains(absent), qPrintable(absent + "\n---\n" + text));
  // Every section off leaves the title block alone.
  SectionItem("DocumentPersonsItem")->trigger();
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  QCOMPARE(PageCount(pdf), 1);
  QVERIFY(Simplified(PdfText(pdf)).contains(QStringLiteral("Опитано: 3 в/с.")));
}

void TestDocuments::reportTextIsInOnlyWithWordsOfTheUsersOwn() {
  SetUpExample();
  const QString pdf = PathOf(QStringLiteral("текст.pdf"));
  const auto printed = [&] {
    QueueFileDialogAnswer(pdf.toStdString());
    Form1->SaveReportPdfClick();
    return PdfText(pdf).contains(QStringLiteral("Текст звіту"));
  };
  ShowSectionsMenu();
  QVERIFY(!SectionItem("DocumentReportTextItem")->isChecked());
  QVERIFY(!printed());  // the text as "Створити звіт" wrote it repeats the summary
  Form4->Memo1->SetText(Form4->Memo1->Text() + Ansi("Висновок психолога.\r\n"));
  ShowSectionsMenu();
  QVERIFY(SectionItem("DocumentReportTextItem")->isChecked());
  QVERIFY(printed());
  SectionItem("DocumentReportTextItem")->trigger();  // the user's pick wins
  QVERIFY(!printed());
}

// In the worked example person 3 expects 1 and 2 to choose them, and only 2 does; then every
// respondent ranks their choices. The section "Рефлексія" comes in by default once someone
// expects, and the weighted cohesion stands beside the plain one, with its weights, once the
// mutual choices have ranks (without them it would only repeat the plain one).
void TestDocuments::reflexionSectionAndWeightedCohesion() {
  SetUpExample();
  const QString pdf = PathOf(QStringLiteral("рефлексія.pdf"));
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  QString text = Simplified(PdfText(pdf));
  QVERIFY2(!text.contains(QStringLiteral("Зважений індекс")), qPrintable(text));
  QVERIFY(!text.contains(QStringLiteral("коефіцієнт адекватності")));
  ShowSectionsMenu();
  QVERIFY(!SectionItem("DocumentReflexionItem")->isChecked());

  TestDocument& test = Form1->Test();
  test.RunStep("ранги", [&] {
    for (int respondent = 1; respondent <= 3; ++respondent) {
      RespondentRecord ranked;
      ranked.choiceOrder = AnswersOf(test.Sociomatrix(), 3, respondent).choices;
      test.SetRecord(0, respondent, ranked);
    }
  });
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  text = Simplified(PdfText(pdf));
  QVERIFY2(text.contains(QStringLiteral("Зважений індекс згуртованості: 0.167")), qPrintable(text));
  QVERIFY(text.contains(QStringLiteral("Ваги за рангом r з k виборів")));

  RespondentRecord record = test.Record(0, 3);
  record.expectedChoosers = {1, 2};
  test.RunStep("очікування", [&] { test.SetRecord(0, 3, record); });
  ShowSectionsMenu();
  QVERIFY(SectionItem("DocumentReflexionItem")->isChecked());
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  text = Simplified(PdfText(pdf)).replace(QLatin1Char('\n'), QLatin1Char(' '));
  QVERIFY2(text.contains(QStringLiteral("Рефлексія")), qPrintable(text));
  QVERIFY2(text.contains(
               QStringLiteral("3. лейтенант Третій — очікував виборів 2, справдилось 1 (точність 0.500), "
                              "отримав \"+\" 1; очікував відхилень 0, справдилось 0 — адекватно")),
           qPrintable(text));
  QVERIFY(!text.contains(QStringLiteral("солдат Перший — очікував")));
  SectionItem("DocumentReflexionItem")->trigger();
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  QVERIFY(!Simplified(PdfText(pdf)).contains(QStringLiteral("очікував виборів")));
}

WINDOW_TEST_MAIN(TestDocuments)

#include "tst_documents.moc"

// The worked example and a second criterion of weight 2 on which person 3 chooses person 1.
void TestDocuments::combinedCriteriaHaveTheirSectionAndSociogram() {
  SetUpExample();
  const QString single = PathOf(QStringLiteral("один.pdf"));
  QueueFileDialogAnswer(single.toStdString());
  Form1->SaveReportPdfClick();
  QVERIFY(!PdfText(single).contains(QStringLiteral("Разом")));
  QVERIFY(!CurrentReportDocument(Form1->Test()).combined);
  QVERIFY(!CurrentCombinedSociogram(Form1->Test()));

  CriterionTerms leave;
  leave.question = Ansi("З ким би ви провели відпустку?");
  leave.kind = CriterionKind::Personal;
  leave.weight = 2;
  Form1->Test().AddCriterion("додавання критерію", leave);
  Form1->Test().EditSociomatrix("позначка", [](CellTable& matrix) { matrix.SetCells(1, 3, "+"); });
  Form1->Test().ChooseCriterion(0);
  const std::optional<DocumentCombined> combined = CurrentReportDocument(Form1->Test()).combined;
  QVERIFY(combined);
  QCOMPARE(combined->figures.persons[0].choicesReceived, 3.0);
  QVERIFY(CurrentCombinedSociogram(Form1->Test()));

  const QString pdf = PathOf(QStringLiteral("разом.pdf"));
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  const QString text = Simplified(PdfText(pdf));
  const QString expected[] = {
      QStringLiteral("Разом: критерії, складені за вагами"),
      QStringLiteral("1. (без питання) — інша, вага 1"),
      QStringLiteral("2. З ким би ви провели відпустку? — особиста, вага 2"),
      // №, person, "+" and "-" received, given, mutual "+", status index, status.
      QStringLiteral("1 солдат Перший 3 1 1 1 1 1.00 Зірка"),
      QStringLiteral("3 лейтенант Третій 1 1 3 1 1 0 Зацькований"),
      QStringLiteral("Соціограма: разом"),
  };
  for (const QString& line : expected) QVERIFY2(text.contains(line), qPrintable(line + "\n---\n" + text));
  // The persons of the first criterion are the first criterion's own still.
  QVERIFY2(text.contains(QStringLiteral("1 солдат Перший 1 1 1 1 0 Зацькований 0")), qPrintable(text));

  ShowSectionsMenu();
  QVERIFY(SectionItem("DocumentCombinedItem")->isChecked());
  SectionItem("DocumentCombinedItem")->trigger();
  QueueFileDialogAnswer(pdf.toStdString());
  Form1->SaveReportPdfClick();
  QVERIFY(!PdfText(pdf).contains(QStringLiteral("Разом")));

  const QString book = PathOf(QStringLiteral("разом.xlsx"));
  QueueFileDialogAnswer(book.toStdString());
  Form1->SaveWorkbookClick();
  QVERIFY(QFileInfo(book).size() > 0);
}
