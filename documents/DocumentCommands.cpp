#include "documents/DocumentCommands.h"

#include <QDate>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "documents/DocumentFile.h"
#include "documents/Workbook.h"
#include "platform/core/Text.h"
#include "platform/widgets/Locale.h"
#include "platform/widgets/ProgressDialog.h"
#include "sociogram/Sociogram.h"
#include "sociogram/SociogramExport.h"
#include "sociogram/SociogramPainter.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"

namespace {

// The sociogram's picture in the workbook, in pixels.
constexpr QSize kSociogramPicture(1200, 1200);

int CurrentGroupSize(const TestDocument& test) { return GroupSize(test.CountText()); }

// The test's date, today when it has none.
std::chrono::year_month_day TestDate(const TestDocument& test) {
  QDate date = QDate::fromString(QString::fromStdString(test.Properties().date), Qt::ISODate);
  if (!date.isValid()) date = QDate::currentDate();
  return {std::chrono::year(date.year()), std::chrono::month(static_cast<unsigned>(date.month())),
          std::chrono::day(static_cast<unsigned>(date.day()))};
}

std::function<std::optional<std::vector<TeamSheetRow>>()>& TeamSheetSource() {
  static std::function<std::optional<std::vector<TeamSheetRow>>()> source;
  return source;
}

}  // namespace

ReportDocument CurrentReportDocument(const TestDocument& test) {
  ReportDocument document = MakeReportDocument(test.Sociomatrix(), test.Roster(), CurrentGroupSize(test),
                                               test.ReportText(), {}, TestDate(test));
  const TestProperties properties = test.Properties();
  document.unitName = Cp1251ToUtf8(properties.unit);
  document.question = Cp1251ToUtf8(properties.question);
  std::vector<std::string> subunits;
  subunits.reserve(document.persons.size());
  for (std::size_t k = 1; k <= document.persons.size(); ++k)
    subunits.push_back(test.Details(static_cast<int>(k)).subunit);
  SetDocumentSubunits(document, test.Sociomatrix(), subunits);
  if (TeamSheetSource()) document.teams = TeamSheetSource()();
  return document;
}

SociogramSection CurrentSociogram(const TestDocument& test) {
  const int n = CurrentGroupSize(test);
  const CellTable& matrix = test.Sociomatrix();
  const CellTable& roster = test.Roster();
  return {[&matrix, &roster, n](QPainter& painter, const QRectF& area) {
            PaintSociogramDocument(painter, area, matrix, roster, n);
          },
          SubgroupListLines(matrix, roster, n)};
}

void PrintReport(QWidget* parent, const TestDocument& test) {
  const ReportDocument document = CurrentReportDocument(test);
  const SociogramSection sociogram = CurrentSociogram(test);
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("Соціометричний звіт"));
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(QStringLiteral("Друк звіту"));
  const char separator = DecimalSeparator();
  // A cancel must not leave the preview's own signal: the preview then shows the pages made so far.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
    try {
      RunWithProgress(
          &preview, QStringLiteral("Підготовка сторінок…"), [&](const ProgressCallback& progress) {
            PaintReportDocument(*target, document, test.Sociomatrix(), separator, sociogram, progress);
          });
    } catch (const OperationCancelled&) {
    }
  });
  preview.exec();
}

void SaveReportPdf(const std::string& path, const TestDocument& test, const ProgressCallback& progress) {
  const ReportDocument document = CurrentReportDocument(test);
  const SociogramSection sociogram = CurrentSociogram(test);
  WriteDocumentFile(path, [&](TextFileWriter& writer) {
    const QByteArray bytes = PaintedPdf(QStringLiteral("Соціометричний звіт"), [&](QPdfWriter& pdf) {
      pdf.setResolution(600);
      PaintReportDocument(pdf, document, test.Sociomatrix(), DecimalSeparator(), sociogram, progress);
    });
    writer.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  });
}

void SetTeamSheetSource(std::function<std::optional<std::vector<TeamSheetRow>>()> source) {
  TeamSheetSource() = std::move(source);
}

void SaveWorkbookFile(const std::string& path, const TestDocument& test, const ProgressCallback& progress) {
  const ReportDocument document = CurrentReportDocument(test);
  const SociogramSection sociogram = CurrentSociogram(test);
  QByteArray picture;
  if (sociogram.paint) picture = PaintedPng(kSociogramPicture, sociogram.paint);
  WriteWorkbook(path, document, test.Sociomatrix(),
                std::string_view(picture.constData(), static_cast<size_t>(picture.size())), progress);
}
