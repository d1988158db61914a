#include "documents/DocumentCommands.h"

#include <QDate>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "documents/DocumentFile.h"
#include "documents/Workbook.h"
#include "platform/widgets/Locale.h"
#include "platform/widgets/ProgressDialog.h"
#include "report/Unit4.h"
#include "roster/Unit2.h"
#include "sociogram/Sociogram.h"
#include "sociogram/SociogramExport.h"
#include "sociogram/SociogramPainter.h"
#include "sociomatrix/Sociomatrix.h"
#include "sociomatrix/Unit1.h"

namespace {

// The sociogram's picture in the workbook, in pixels.
constexpr QSize kSociogramPicture(1200, 1200);

int CurrentGroupSize() { return GroupSize(Form2->Edit1->Text()); }

}  // namespace

ReportDocument CurrentReportDocument() {
  const QDate today = QDate::currentDate();
  const std::chrono::year_month_day date{std::chrono::year(today.year()),
                                         std::chrono::month(static_cast<unsigned>(today.month())),
                                         std::chrono::day(static_cast<unsigned>(today.day()))};
  return MakeReportDocument(Form1->StringGrid1->Table(), Form2->StringGrid1->Table(), CurrentGroupSize(),
                            Form4->Memo1->Text(), Form2->RosterFile(), date);
}

SociogramSection CurrentSociogram() {
  const int n = CurrentGroupSize();
  const CellTable& matrix = Form1->StringGrid1->Table();
  const CellTable& roster = Form2->StringGrid1->Table();
  return {[&matrix, &roster, n](QPainter& painter, const QRectF& area) {
            PaintSociogramDocument(painter, area, matrix, roster, n);
          },
          SubgroupListLines(matrix, roster, n)};
}

void PrintReport(QWidget* parent) {
  const ReportDocument document = CurrentReportDocument();
  const SociogramSection sociogram = CurrentSociogram();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("Соціометричний звіт"));
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(QStringLiteral("Друк звіту"));
  const char separator = DecimalSeparator();
  // A cancel must not leave the preview's own signal: the preview then shows the pages made so far.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
    try {
      RunWithProgress(&preview, QStringLiteral("Підготовка сторінок…"),
                      [&](const ProgressCallback& progress) {
                        PaintReportDocument(*target, document, Form1->StringGrid1->Table(), separator,
                                            sociogram, progress);
                      });
    } catch (const OperationCancelled&) {
    }
  });
  preview.exec();
}

void SaveReportPdf(const std::string& path, const ProgressCallback& progress) {
  const ReportDocument document = CurrentReportDocument();
  const SociogramSection sociogram = CurrentSociogram();
  WriteDocumentFile(path, [&](TextFileWriter& writer) {
    const QByteArray bytes = PaintedPdf(QStringLiteral("Соціометричний звіт"), [&](QPdfWriter& pdf) {
      pdf.setResolution(600);
      PaintReportDocument(pdf, document, Form1->StringGrid1->Table(), DecimalSeparator(), sociogram,
                          progress);
    });
    writer.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  });
}

void SaveWorkbookFile(const std::string& path, const ProgressCallback& progress) {
  const ReportDocument document = CurrentReportDocument();
  const SociogramSection sociogram = CurrentSociogram();
  QByteArray picture;
  if (sociogram.paint) picture = PaintedPng(kSociogramPicture, sociogram.paint);
  WriteWorkbook(path, document, Form1->StringGrid1->Table(),
                std::string_view(picture.constData(), static_cast<size_t>(picture.size())), progress);
}
