#include "documents/DocumentCommands.h"

#include <QBuffer>
#include <QDate>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

#include "documents/DocumentFile.h"
#include "documents/Workbook.h"
#include "platform/widgets/Locale.h"
#include "report/Unit4.h"
#include "roster/Unit2.h"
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

SociogramSection CurrentSociogram() { return {}; }

void PrintReport(QWidget* parent) {
  const ReportDocument document = CurrentReportDocument();
  const SociogramSection sociogram = CurrentSociogram();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("Соціометричний звіт"));
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(QStringLiteral("Друк звіту"));
  const char separator = DecimalSeparator();
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
    RunWithProgress(&preview, QStringLiteral("Підготовка сторінок…"), [&](const ProgressCallback& progress) {
      PaintReportDocument(*target, document, Form1->StringGrid1->Table(), separator, sociogram, progress);
    });
  });
  preview.exec();
}

void SaveReportPdf(const std::string& path, const ProgressCallback& progress) {
  const ReportDocument document = CurrentReportDocument();
  const SociogramSection sociogram = CurrentSociogram();
  WriteDocumentFile(path, [&](TextFileWriter& writer) {
    QByteArray bytes;
    {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter pdf(&buffer);
      pdf.setTitle(QStringLiteral("Соціометричний звіт"));
      pdf.setCreator(QStringLiteral("Гуртограф"));
      pdf.setResolution(600);
      PaintReportDocument(pdf, document, Form1->StringGrid1->Table(), DecimalSeparator(), sociogram,
                          progress);
    }
    writer.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  });
}

void SaveWorkbookFile(const std::string& path, const ProgressCallback& progress) {
  const ReportDocument document = CurrentReportDocument();
  const SociogramSection sociogram = CurrentSociogram();
  QByteArray picture;
  if (sociogram.paint) picture = RenderPng(kSociogramPicture, sociogram.paint);
  WriteWorkbook(path, document, Form1->StringGrid1->Table(),
                std::string_view(picture.constData(), static_cast<size_t>(picture.size())), progress);
}

void RunWithProgress(QWidget* parent, const QString& label,
                     const std::function<void(const ProgressCallback&)>& work) {
  WorkProgress progress(parent, label);
  try {
    work(progress.Callback());
  } catch (const OperationCancelled&) {
  }
}

WorkProgress::WorkProgress(QWidget* parent, const QString& label)
    : m_dialog(new QProgressDialog(label, QStringLiteral("Скасувати"), 0, 1, parent)) {
  m_dialog->setWindowTitle(QStringLiteral("Гуртограф"));
  m_dialog->setWindowModality(Qt::WindowModal);
  m_dialog->setMinimumDuration(500);
  m_dialog->setAutoReset(false);
  m_dialog->setAutoClose(false);
  m_dialog->setValue(0);
}

WorkProgress::~WorkProgress() { delete m_dialog; }

ProgressCallback WorkProgress::Callback() {
  return [dialog = m_dialog](long long done, long long total) {
    // The dialog counts in int: scale to thousandths of the whole.
    dialog->setMaximum(1000);
    dialog->setValue(total > 0 ? static_cast<int>(1000 * done / total) : 0);
    if (dialog->wasCanceled()) throw OperationCancelled();
  };
}
