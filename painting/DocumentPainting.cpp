/*
 * Draws a document's title block, a bold heading and then plain lines, down from the top of an
 * area, and returns the height used so that the caller can go on below it.
 */
#include "painting/DocumentPainting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "platform/widgets/QtText.h"

QFont DocumentFont(double points, bool bold) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

double PaintTitleBlock(QPainter& painter, const QRectF& area, const TitleBlock& block) {
  constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  painter.save();
  painter.setPen(Qt::black);
  // Measured for the painter's own device, so that the gap under the heading suits a printer as
  // well as the screen: a line height of 30 gives 6.
  const QFontMetricsF headingMetrics(DocumentFont(18, true), painter.device());
  double y = area.top();
  const auto draw = [&](const QString& text, const QFont& font) {
    painter.setFont(font);
    const QRectF box(area.left(), y, area.width(), std::max(0.0, area.bottom() - y));
    const QRectF used = painter.boundingRect(box, kFlags, text);
    painter.drawText(box, kFlags, text);
    y += used.height();
  };
  draw(ShownLines(block.heading), DocumentFont(18, true));
  y += headingMetrics.height() * 0.2;
  for (const std::string& line : block.lines) draw(ShownLines(line), DocumentFont(11));
  painter.restore();
  return y - area.top();
}
