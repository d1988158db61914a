#include "painting/PaintedBytes.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include "platform/core/PlatformError.h"

namespace {

// A buffer that hears of what is written into it. A cancel fails the write, which the encoder
// (C code, through which no exception may pass) turns into a failed save.
class ReportingBuffer : public QBuffer {
 public:
  ReportingBuffer(QByteArray* bytes, const ProgressCallback& progress)
      : QBuffer(bytes), m_progress(progress) {}
  bool Cancelled() const { return m_cancelled; }

 protected:
  qint64 writeData(const char* data, qint64 length) override {
    if (m_progress && !m_cancelled) {
      try {
        m_progress(pos(), 0);
      } catch (const OperationCancelled&) {
        m_cancelled = true;
      }
    }
    return m_cancelled ? -1 : QBuffer::writeData(data, length);
  }

 private:
  const ProgressCallback& m_progress;
  bool m_cancelled = false;
};

}  // namespace

QByteArray PaintedPng(QSize size, const std::function<void(QPainter& painter, const QRectF& area)>& paint,
                      const ProgressCallback& encoding) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  QByteArray bytes;
  ReportingBuffer buffer(&bytes, encoding);
  buffer.open(QIODevice::WriteOnly);
  // A picture too large for memory comes out null and saves nothing: no empty file for it.
  const bool saved = image.save(&buffer, "PNG");
  if (buffer.Cancelled()) throw OperationCancelled();
  if (!saved) throw PlatformError("Stream write error");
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
