#include "comparison/ComparisonSociograms.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <algorithm>
#include <cmath>

#include "sociogram/SociogramPainter.h"

namespace {

QPen ChangePen(TieKind kind, TieChangeKind change, double unit) {
  const QColor colour = TieColour(kind);
  switch (change) {
    case TieChangeKind::Formed:
      return QPen(colour, 3 * unit, Qt::SolidLine, Qt::FlatCap);
    case TieChangeKind::Broken:
      return QPen(colour.lighter(170), 1.5 * unit, Qt::DashLine, Qt::FlatCap);
    case TieChangeKind::Kept:
      break;
  }
  return QPen(colour, unit, Qt::SolidLine, Qt::FlatCap);
}

bool Shows(TieChangeKind change, const TieChangesShown& shown) {
  switch (change) {
    case TieChangeKind::Formed:
      return shown.formed;
    case TieChangeKind::Broken:
      return shown.broken;
    case TieChangeKind::Kept:
      return shown.kept;
  }
  return false;
}

void PaintChangedTies(QPainter& painter, const ComparisonScene& side, const TieChangesShown& shown,
                      double unit) {
  const auto& positions = side.scene.layout.positions;
  const auto at = [&](int person) { return QPointF(positions[person].x, positions[person].y); };
  const auto& ties = side.scene.data.ties;
  const bool heads = ties.size() <= 20000;
  for (size_t i = 0; i < ties.size(); ++i) {
    if (!Shows(side.changes[i], shown)) continue;
    const Tie& tie = ties[i];
    const QLineF line = RimToRim(at(tie.from), at(tie.to));
    const QPen pen = ChangePen(tie.kind, side.changes[i], unit);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(line);
    if (!heads || IsMutual(tie.kind)) continue;
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.color());
    painter.drawPolygon(ArrowHead(line.p2(), line.p1(), 8 * unit));
    if (tie.kind == TieKind::ChoiceAnsweredByRejection)
      painter.drawPolygon(ArrowHead(line.p1(), line.p2(), 8 * unit));
  }
}

void PaintSide(QPainter& painter, const QRectF& area, const ComparisonScene& side,
               const TieChangesShown& shown, double pixel) {
  const double extent = side.scene.layout.extent + 60;  // room for the names below the outer persons
  const double scale = std::min(area.width(), area.height()) / (2 * extent);
  if (scale <= 0) return;
  painter.save();
  painter.translate(area.center());
  painter.scale(scale, scale);
  const double unit = pixel / scale;
  const QRectF world(-extent, -extent, 2 * extent, 2 * extent);
  PaintChangedTies(painter, side, shown, unit);
  PaintSociogramPersons(painter, side.scene, SociogramPaintOptions{}, unit, world);
  painter.restore();
}

}  // namespace

void PaintComparisonSociograms(QPainter& painter, const QRectF& area, const ComparisonScenes& scenes,
                               const QString& beforeTitle, const QString& afterTitle,
                               const TieChangesShown& shown) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double pixel = std::max(1.0, painter.device()->logicalDpiY() / 96.0);
  QFont font = painter.font();
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(12 * pixel))));
  painter.setFont(font);
  const double line = QFontMetricsF(font).height() * 1.4;
  const double half = area.width() / 2;
  // The key: a sample of each change, in a neutral colour.
  const struct {
    TieChangeKind change;
    const char* text;
  } keys[] = {{TieChangeKind::Formed, "з'явилися"},
              {TieChangeKind::Broken, "зникли"},
              {TieChangeKind::Kept, "збереглися"}};
  double x = area.left();
  for (const auto& key : keys) {
    QPen pen = ChangePen(TieKind::Choice, key.change, pixel);
    painter.setPen(pen);
    painter.drawLine(QPointF(x, area.top() + line / 2), QPointF(x + 30 * pixel, area.top() + line / 2));
    painter.setPen(Qt::black);
    const QString text = QString::fromUtf8(key.text);
    painter.drawText(QPointF(x + 36 * pixel, area.top() + line * 0.7), text);
    x += 50 * pixel + QFontMetricsF(font).horizontalAdvance(text);
  }
  const QRectF titles(area.left(), area.top() + line, area.width(), line);
  painter.drawText(QRectF(titles.left(), titles.top(), half, line), Qt::AlignCenter, beforeTitle);
  painter.drawText(QRectF(titles.left() + half, titles.top(), half, line), Qt::AlignCenter, afterTitle);
  const double top = titles.bottom();
  const double height = std::max(1.0, area.bottom() - top);
  PaintSide(painter, QRectF(area.left(), top, half, height), scenes.before, shown, pixel);
  PaintSide(painter, QRectF(area.left() + half, top, half, height), scenes.after, shown, pixel);
  painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), pixel));
  painter.drawLine(QPointF(area.left() + half, top), QPointF(area.left() + half, area.bottom()));
  painter.restore();
}

ComparisonSociograms::ComparisonSociograms(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(false);
}

void ComparisonSociograms::SetComparison(std::shared_ptr<const Comparison> comparison,
                                         std::shared_ptr<const ComparisonScenes> scenes) {
  m_comparison = std::move(comparison);
  m_scenes = std::move(scenes);
  update();
}

void ComparisonSociograms::SetShown(const TieChangesShown& shown) {
  m_shown = shown;
  update();
}

void ComparisonSociograms::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::white);
  if (!m_scenes) return;
  PaintComparisonSociograms(painter, QRectF(rect()).adjusted(8, 8, -8, -8), *m_scenes,
                            QStringLiteral("Було: %1").arg(QString::fromStdString(m_comparison->beforeLabel)),
                            QStringLiteral("Стало: %1").arg(QString::fromStdString(m_comparison->afterLabel)),
                            m_shown);
}
