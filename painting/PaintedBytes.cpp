/*
 * Both functions let the caller paint into memory and return the encoded bytes; the painter or
 * writer lives in an inner block, so that it has ended before the result is used.
 */
#include "painting/PaintedBytes.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include "platform/core/PlatformError.h"

QByteArray PaintedPng(QSize size, const std::function<void(QPainter& painter, const QRectF& area)>& paint) {
  // An empty `size` also gives a null image, so it ends in the exception below.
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
