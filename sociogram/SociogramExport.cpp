#include "sociogram/SociogramExport.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>

#include "platform/core/PlatformError.h"
#include "platform/core/TextFile.h"

namespace {

void WriteBytes(const std::string& path, const QByteArray& bytes) {
  TextFileWriter writer(path, TextFileWriter::Verbatim);
  writer.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  writer.Commit();
}

}  // namespace

QByteArray PaintedPng(QSize size, const std::function<void(QPainter& painter, const QRectF& area)>& paint) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A picture too large for memory comes out null and saves nothing: no empty file for it.
  if (!image.save(&buffer, "PNG")) throw PlatformError("Stream write error");
  return bytes;
}

QByteArray PaintedPdf(const QString& title, const std::function<void(QPdfWriter& writer)>& paint) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Гуртограф"));
    paint(writer);
  }
  return bytes;
}

void WriteSociogramPng(const std::string& path, const SociogramScene& scene,
                       const SociogramPaintOptions& options, QSize size) {
  size = size.boundedTo(QSize(kMaxPictureSide, kMaxPictureSide)).expandedTo(QSize(1, 1));
  WriteBytes(path, PaintedPng(size, [&](QPainter& painter, const QRectF& area) {
               const double margin = std::min(area.width(), area.height()) * 0.02;
               PaintSociogramPicture(painter, area.adjusted(margin, margin, -margin, -margin), scene,
                                     options);
             }));
}

void WriteSociogramSvg(const std::string& path, const SociogramScene& scene,
                       const SociogramPaintOptions& options) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setTitle(QStringLiteral("Соціограма"));
  const QSize size(1600, 1200);
  generator.setSize(size);
  generator.setViewBox(QRect(QPoint(0, 0), size));
  {
    QPainter painter(&generator);
    PaintSociogramPicture(painter, QRectF(20, 20, size.width() - 40, size.height() - 40), scene, options);
  }
  WriteBytes(path, bytes);
}

void PaintSociogramPage(QPainter& painter, const QRectF& page, const SociogramScene& scene,
                        const SociogramPaintOptions& options) {
  painter.save();
  const double pixel = std::max(1.0, painter.device()->logicalDpiY() / 96.0);
  QFont font = painter.font();
  font.setPixelSize(static_cast<int>(20 * pixel));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const double titleHeight = 30 * pixel;
  painter.drawText(QRectF(page.left(), page.top(), page.width(), titleHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Соціограма"));
  font.setBold(false);
  font.setPixelSize(static_cast<int>(12 * pixel));
  painter.setFont(font);
  painter.drawText(QRectF(page.left(), page.top(), page.width(), titleHeight),
                   Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1    Опитано: %2 в/с.")
                       .arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")))
                       .arg(scene.data.groupSize));
  painter.restore();
  PaintSociogramPicture(painter, page.adjusted(0, titleHeight + 10 * pixel, 0, 0), scene, options);
}

void WriteSociogramPdf(const std::string& path, const SociogramScene& scene,
                       const SociogramPaintOptions& options) {
  WriteBytes(path, PaintedPdf(QStringLiteral("Соціограма"), [&](QPdfWriter& writer) {
               writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                                QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
               writer.setResolution(300);
               QPainter painter(&writer);
               PaintSociogramPage(painter, QRectF(painter.viewport()), scene, options);
             }));
}
