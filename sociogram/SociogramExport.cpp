#include "sociogram/SociogramExport.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>

#include "files/TextFile.h"
#include "painting/DocumentPainting.h"
#include "painting/PaintedBytes.h"

namespace {

void WriteBytes(const std::string& path, const QByteArray& bytes) {
  TextFileWriter writer(path, TextFileWriter::Verbatim);
  writer.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  writer.Commit();
}

}  // namespace

void WriteSociogramPng(const std::string& path, const SociogramScene& scene,
                       const SociogramPaintOptions& options, const TitleBlock& title, QSize size,
                       const ProgressCallback& progress) {
  size = size.boundedTo(QSize(kMaxPictureSide, kMaxPictureSide)).expandedTo(QSize(1, 1));
  // While the picture is encoded the dialog stays where the painting left it, and a cancel is heard.
  long long painted = 0, whole = 1;
  const ProgressCallback painting = [&](long long done, long long total) {
    painted = done;
    whole = total;
    if (progress) progress(done, total);
  };
  const ProgressCallback encoding = [&](long long, long long) {
    if (progress) progress(painted, whole);
  };
  WriteBytes(path, PaintedPng(
                       size,
                       [&](QPainter& painter, const QRectF& area) {
                         const double margin = std::min(area.width(), area.height()) * 0.02;
                         PaintSociogramPage(painter, area.adjusted(margin, margin, -margin, -margin), scene,
                                            options, title, painting);
                       },
                       encoding));
}

void WriteSociogramSvg(const std::string& path, const SociogramScene& scene,
                       const SociogramPaintOptions& options, const TitleBlock& title,
                       const ProgressCallback& progress) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setTitle(QStringLiteral("Соціограма"));
  // The physical size follows from the resolution: at Qt's default of 72 the file would claim a
  // third more millimetres than its pixels take on a 96-dpi screen.
  generator.setResolution(96);
  generator.setSize(kSvgSize);
  generator.setViewBox(QRect(QPoint(0, 0), kSvgSize));
  {
    QPainter painter(&generator);
    PaintSociogramPage(painter, QRectF(20, 20, kSvgSize.width() - 40, kSvgSize.height() - 40), scene, options,
                       title, progress);
  }
  WriteBytes(path, bytes);
}

void PaintSociogramPage(QPainter& painter, const QRectF& area, const SociogramScene& scene,
                        const SociogramPaintOptions& options, const TitleBlock& title,
                        const ProgressCallback& progress) {
  const double titleHeight = PaintTitleBlock(painter, area, title);
  PaintSociogramPicture(painter, area.adjusted(0, titleHeight + 10 * DevicePixel(painter), 0, 0), scene,
                        options, progress);
}

QImage SociogramPageImage(QSize pageSize, int pageDpi, const SociogramScene& scene,
                          const SociogramPaintOptions& options, const TitleBlock& title,
                          const ProgressCallback& progress) {
  SociogramPaintOptions imageOptions = options;
  imageOptions.smooth = SmoothOnRaster(scene);
  return PreviewImage(pageSize, pageDpi, [&](QPainter& painter, const QRectF& area) {
    PaintSociogramPage(painter, area, scene, imageOptions, title, progress);
  });
}

void WriteSociogramPdf(const std::string& path, const SociogramScene& scene,
                       const SociogramPaintOptions& options, const TitleBlock& title,
                       const ProgressCallback& progress) {
  WriteBytes(path, PaintedPdf(QStringLiteral("Соціограма"), [&](QPdfWriter& writer) {
               writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                                QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
               writer.setResolution(300);
               QPainter painter(&writer);
               PaintSociogramPage(painter, QRectF(painter.viewport()), scene, options, title, progress);
             }));
}
