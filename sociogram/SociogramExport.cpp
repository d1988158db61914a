/*
 * Turns a sociogram scene or an overview of sub-units into PNG, SVG or PDF files, and into pages
 * for preview and print. Each Write function paints its whole document into memory first and then
 * passes the bytes to WriteBytes, so an exception thrown while painting, a cancel among them,
 * comes before the file is opened. The page painters put the title block on top and give the
 * picture what is left of the area, whatever the device. Where persons are drawn by number, SVG
 * grows downwards to hold the key of numbers and PDF adds pages for it.
 */
#include "sociogram/SociogramExport.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

#include "files/TextFile.h"
#include "painting/DocumentPainting.h"
#include "painting/PaintedBytes.h"

namespace {

// The heading of the key of numbers in a picture read on its own.
constexpr const char* kNumberKeyHeading = "Номери осіб на соціограмі";

// Verbatim because the bytes are a finished binary or XML document that must reach the disk
// unaltered. Commit comes last: an exception from Write skips it.
void WriteBytes(const std::string& path, const QByteArray& bytes) {
  TextFileWriter writer(path, TextFileWriter::Verbatim);
  writer.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  writer.Commit();
}

// The bytes of an SVG drawing of `size` pixels, stated at 96 pixels to the inch: at Qt's default of
// 72 the file would claim a third more millimetres than its pixels take on a 96-dpi screen.
QByteArray PaintedSvg(const QString& title, QSize size, const std::function<void(QPainter& painter)>& paint) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setTitle(title);
  generator.setResolution(96);
  generator.setSize(size);
  // The view box equals the size, so one unit of the painter is one pixel of the drawing.
  generator.setViewBox(QRect(QPoint(0, 0), size));
  {
    // The painter must be gone before `bytes` is returned: the generator puts the document
    // together when painting ends.
    QPainter painter(&generator);
    paint(painter);
  }
  return bytes;
}

}  // namespace

void WriteSociogramPng(const std::string& path, const SociogramScene& scene,
                       const SociogramPaintOptions& options, const TitleBlock& title, QSize size,
                       const ProgressCallback& progress) {
  // Each side is clamped on its own, so the proportions may change: 9000 x 500 becomes 8000 x 500,
  // and 0 x 500 becomes 1 x 500.
  size = size.boundedTo(QSize(kMaxPictureSide, kMaxPictureSide)).expandedTo(QSize(1, 1));
  // While the picture is encoded the dialog stays where the painting left it, and a cancel is heard.
  long long painted = 0, whole = 1;
  const ProgressCallback painting = [&](long long done, long long total) {
    painted = done;
    whole = total;
    if (progress) progress(done, total);
  };
  // Ignores the encoder's own counts and repeats the last ones of the painting. If the painting
  // reported nothing, that is 0 of 1, so the total is not zero.
  const ProgressCallback encoding = [&](long long, long long) {
    if (progress) progress(painted, whole);
  };
  WriteBytes(path, PaintedPng(
                       size,
                       [&](QPainter& painter, const QRectF& area) {
                         // Two hundredths of the shorter side on all four edges: 24 pixels for
                         // 1600 x 1200.
                         const double margin = std::min(area.width(), area.height()) * 0.02;
                         PaintSociogramPage(painter, area.adjusted(margin, margin, -margin, -margin), scene,
                                            options, title, painting);
                       },
                       encoding));
}

void WriteSociogramSvg(const std::string& path, const SociogramScene& scene,
                       const SociogramPaintOptions& options, const TitleBlock& title,
                       const ProgressCallback& progress) {
  SociogramPaintOptions standalone = options;
  standalone.standalone = true;
  const QRectF pictureArea(20, 20, kSvgSize.width() - 40, kSvgSize.height() - 40);
  // Persons drawn by number get the key below the picture, the drawing as tall as it needs.
  QSize size = kSvgSize;
  QRectF keyArea;
  {
    // The drawing's size has to be set before its painter begins, so whether a key is needed and
    // how tall it is are found out beforehand with a painter on a throwaway image.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    if (SociogramNeedsNumberKey(painter, pictureArea, scene)) {
      const QFontMetricsF metrics(painter.font());
      const double line = metrics.height() * 1.15;
      const double rows = NumberKeyRows(metrics, scene.data, pictureArea.width());
      // Two lines more than the key's rows, for the heading and the gap under it. With 10 rows and
      // a line of 20 the key is 240 tall and the drawing 1200 + 240 + 20 = 1460. Without a key
      // keyArea stays empty, which the painting below tests.
      keyArea = QRectF(pictureArea.left(), kSvgSize.height(), pictureArea.width(), (rows + 2) * line);
      size.setHeight(kSvgSize.height() + static_cast<int>(std::ceil(keyArea.height())) + 20);
    }
  }
  WriteBytes(path, PaintedSvg(QStringLiteral("Соціограма"), size, [&](QPainter& painter) {
               PaintSociogramPage(painter, pictureArea, scene, standalone, title, progress);
               if (!keyArea.isEmpty()) {
                 const double line = QFontMetricsF(painter.font()).height() * 1.15;
                 // drawText takes the baseline, so the heading starts one line down to stay inside
                 // the area.
                 painter.drawText(keyArea.topLeft() + QPointF(0, line), QString::fromUtf8(kNumberKeyHeading));
                 PaintSociogramNumberKey(painter, keyArea.adjusted(0, 2 * line, 0, 0), scene.data, 0);
               }
             }));
}

void PaintSociogramPage(QPainter& painter, const QRectF& area, const SociogramScene& scene,
                        const SociogramPaintOptions& options, const TitleBlock& title,
                        const ProgressCallback& progress) {
  // The title block's height is known only once it is painted, so it goes first and the picture
  // starts 10 device pixels below it.
  const double titleHeight = PaintTitleBlock(painter, area, title);
  PaintSociogramPicture(painter, area.adjusted(0, titleHeight + 10 * DevicePixel(painter), 0, 0), scene,
                        options, progress);
}

QImage SociogramPageImage(QSize pageSize, int pageDpi, const SociogramScene& scene,
                          const SociogramPaintOptions& options, const TitleBlock& title,
                          const ProgressCallback& progress) {
  // A copy, since the caller's choice of smoothing is replaced by the one that suits this scene on
  // a raster.
  SociogramPaintOptions imageOptions = options;
  imageOptions.smooth = SmoothOnRaster(scene);
  return PreviewImage(pageSize, pageDpi, [&](QPainter& painter, const QRectF& area) {
    PaintSociogramPage(painter, area, scene, imageOptions, title, progress);
  });
}

void WriteSociogramPdf(const std::string& path, const SociogramScene& scene,
                       const SociogramPaintOptions& options, const TitleBlock& title,
                       const ProgressCallback& progress) {
  SociogramPaintOptions standalone = options;
  standalone.standalone = true;
  WriteBytes(path, PaintedPdf(QStringLiteral("Соціограма"), [&](QPdfWriter& writer) {
               writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                                QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
               // Layout and resolution are set before the painter starts, as its viewport follows
               // from them: A4 landscape less 12 mm margins is 273 x 186 mm, about 3224 x 2197
               // units at 300 dpi.
               writer.setResolution(300);
               QPainter painter(&writer);
               const QRectF page(painter.viewport());
               // Does the steps of PaintSociogramPage itself, because the test for the key needs
               // the very area the picture gets.
               const double titleHeight = PaintTitleBlock(painter, page, title);
               const QRectF pictureArea = page.adjusted(0, titleHeight + 10 * DevicePixel(painter), 0, 0);
               const bool keyed = SociogramNeedsNumberKey(painter, pictureArea, scene);
               PaintSociogramPicture(painter, pictureArea, scene, standalone, progress);
               // The key of numbers on the pages after the picture, as many as it fills.
               for (int next = 0; keyed && next < scene.data.PersonCount();) {
                 // A page is begun only while persons remain, so no blank page ends the file.
                 writer.newPage();
                 QFont font = painter.font();
                 // Pixel sizes are whole numbers, hence the rounding: a device pixel of 3.125
                 // units gives 34.375, so 34.
                 font.setPixelSize(static_cast<int>(std::lround(11 * DevicePixel(painter))));
                 painter.setFont(font);
                 const double line = QFontMetricsF(font).height() * 1.15;
                 painter.setPen(Qt::black);
                 painter.drawText(page.topLeft() + QPointF(0, line), QString::fromUtf8(kNumberKeyHeading));
                 // Returns the person the next page starts from: with 130 persons and 60 to a
                 // page, the pages start at 0, 60 and 120. The loop ends only if each call gets
                 // further than the one before.
                 next = PaintSociogramNumberKey(painter, page.adjusted(0, 2 * line, 0, 0), scene.data, next);
               }
             }));
}

void PaintOverviewPage(QPainter& painter, const QRectF& area, const SubunitOverview& overview,
                       const OverviewNames& nameOf, const TitleBlock& title) {
  const double titleHeight = PaintTitleBlock(painter, area, title);
  PaintSubunitOverview(painter, area.adjusted(0, titleHeight + 10 * DevicePixel(painter), 0, 0), overview,
                       nameOf);
}

void WriteOverviewPng(const std::string& path, const SubunitOverview& overview, const OverviewNames& nameOf,
                      const TitleBlock& title, QSize size) {
  size = size.boundedTo(QSize(kMaxPictureSide, kMaxPictureSide)).expandedTo(QSize(1, 1));
  // Takes no progress callback, so unlike the sociogram's export this one cannot be cancelled
  // through one.
  WriteBytes(path, PaintedPng(size, [&](QPainter& painter, const QRectF& area) {
               const double margin = std::min(area.width(), area.height()) * 0.02;
               PaintOverviewPage(painter, area.adjusted(margin, margin, -margin, -margin), overview, nameOf,
                                 title);
             }));
}

void WriteOverviewSvg(const std::string& path, const SubunitOverview& overview, const OverviewNames& nameOf,
                      const TitleBlock& title) {
  WriteBytes(path, PaintedSvg(QStringLiteral("Огляд підрозділів"), kSvgSize, [&](QPainter& painter) {
               PaintOverviewPage(painter, QRectF(20, 20, kSvgSize.width() - 40, kSvgSize.height() - 40),
                                 overview, nameOf, title);
             }));
}

void WriteOverviewPdf(const std::string& path, const SubunitOverview& overview, const OverviewNames& nameOf,
                      const TitleBlock& title) {
  // The overview is fitted into a single page, so no further page is begun here.
  WriteBytes(path, PaintedPdf(QStringLiteral("Огляд підрозділів"), [&](QPdfWriter& writer) {
               writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                                QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
               writer.setResolution(300);
               QPainter painter(&writer);
               PaintOverviewPage(painter, QRectF(painter.viewport()), overview, nameOf, title);
             }));
}
