/*
 * Draws a picture of two sociograms next to each other, with a key and titles, and provides the
 * widget that shows it. PaintComparisonSociograms sets out the key, the titles and two halves, and
 * PaintSide fits one test's layout into its half, with the ties under the persons. The widget
 * paints directly on the GUI thread when ties are few; otherwise it has the same function paint
 * into an image through RequestImage and shows a message until that image is ready. An image is
 * current while its scenes, size and shown changes equal the widget's, so the setters need no more
 * than a call to update().
 */
#include "comparison/ComparisonSociograms.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "sociogram/SociogramPainter.h"

namespace {

// `unit` is the length of one picture pixel in the painter's present coordinates, so the widths
// come out as 3, 1.5 and 1 pixels whatever the scale. Kept leaves the switch for the plain pen at
// the end.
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

// Ties in batches of one pen, kind by kind and change by change: broken first, so that the
// others lie over them.
void PaintChangedTies(QPainter& painter, const ComparisonScene& side, const TieChangesShown& shown,
                      double unit) {
  // The numeric value of a TieKind indexes the inner arrays and is cast back when drawing, so the
  // kinds must lie in 0..4. A further kind needs a larger kKinds.
  constexpr int kKinds = 5;
  const TieChangeKind order[] = {TieChangeKind::Broken, TieChangeKind::Kept, TieChangeKind::Formed};
  std::array<std::array<std::vector<QLineF>, kKinds>, 3> lines;
  std::array<std::array<std::vector<QPolygonF>, kKinds>, 3> heads;
  const auto& positions = side.scene.layout.positions;
  const auto at = [&](int person) { return QPointF(positions[person].x, positions[person].y); };
  const auto& ties = side.scene.data.ties;
  // A line joins a batch, but each head costs a drawPolygon call of its own, so a side of more
  // than 20000 ties goes without heads. Hidden ties count too, and each side decides for itself.
  const bool withHeads = ties.size() <= 20000;
  for (size_t i = 0; i < ties.size(); ++i) {
    if (!Shows(side.changes[i], shown)) continue;
    const Tie& tie = ties[i];
    // The index is the place in `order`, not the enum's value: Broken gives 0, Kept 1, Formed 2.
    // The loop below draws from 0 to 2, which puts formed ties on top.
    const int change =
        static_cast<int>(std::find(std::begin(order), std::end(order), side.changes[i]) - order);
    const int kind = static_cast<int>(tie.kind);
    const QLineF line = RimToRim(at(tie.from), at(tie.to));
    lines[change][kind].push_back(line);
    if (!withHeads || IsMutual(tie.kind)) continue;
    heads[change][kind].push_back(ArrowHead(line.p2(), line.p1(), 8 * unit));
    // This tie runs both ways without being mutual, so it gets a second head, made with the ends
    // of the line exchanged.
    if (tie.kind == TieKind::ChoiceAnsweredByRejection)
      heads[change][kind].push_back(ArrowHead(line.p1(), line.p2(), 8 * unit));
  }
  for (int change = 0; change < 3; ++change) {
    for (int kind = 0; kind < kKinds; ++kind) {
      if (lines[change][kind].empty()) continue;
      const QPen pen = ChangePen(static_cast<TieKind>(kind), order[change], unit);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawLines(lines[change][kind].data(), static_cast<int>(lines[change][kind].size()));
      // The heads are filled without an outline, so the pen's dashes and width do not alter their
      // shape. Pen and brush are set anew for the lines of the next batch.
      painter.setPen(Qt::NoPen);
      painter.setBrush(pen.color());
      for (const QPolygonF& head : heads[change][kind]) painter.drawPolygon(head);
    }
  }
}

void PaintSide(QPainter& painter, const QRectF& area, const ComparisonScene& side,
               const TieChangesShown& shown, double pixel) {
  const double extent = side.scene.layout.extent + 60;  // room for the names below the outer persons
  // The square world fits the shorter side of the area: with an extent of 500 and an area of 400
  // by 600 the scale is 400 / 1000 = 0.4. An area without width or height ends the work here,
  // before the division by the scale below.
  const double scale = std::min(area.width(), area.height()) / (2 * extent);
  if (scale <= 0) return;
  painter.save();
  painter.translate(area.center());
  painter.scale(scale, scale);
  // At a scale of 0.4 and a pixel of 1 the unit is 2.5, which the painter scales back to one
  // pixel.
  const double unit = pixel / scale;
  const QRectF world(-extent, -extent, 2 * extent, 2 * extent);
  PaintChangedTies(painter, side, shown, unit);
  PaintSociogramPersons(painter, side.scene, SociogramPaintOptions{}, unit, world);
  painter.restore();
}

}  // namespace

void PaintComparisonSociograms(QPainter& painter, const QRectF& area, const Comparison& comparison,
                               const ComparisonScenes& scenes, const TieChangesShown& shown) {
  const QString beforeTitle = QStringLiteral("Було: %1").arg(QString::fromStdString(comparison.beforeLabel));
  const QString afterTitle = QStringLiteral("Стало: %1").arg(QString::fromStdString(comparison.afterLabel));
  painter.save();
  const double pixel = BeginPicture(painter);
  const QFont font = painter.font();
  // The key takes the first line of this height and the titles the second; the sociograms get what
  // is left below.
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
    // The step is the 30 pixels of the sample, 6 of gap before the text and 14 after it, plus the
    // width of the text.
    x += 50 * pixel + QFontMetricsF(font).horizontalAdvance(text);
  }
  const QRectF titles(area.left(), area.top() + line, area.width(), line);
  painter.drawText(QRectF(titles.left(), titles.top(), half, line), Qt::AlignCenter, beforeTitle);
  painter.drawText(QRectF(titles.left() + half, titles.top(), half, line), Qt::AlignCenter, afterTitle);
  const double top = titles.bottom();
  // At least 1 keeps the height positive when the area is too low for the two lines above.
  const double height = std::max(1.0, area.bottom() - top);
  PaintSide(painter, QRectF(area.left(), top, half, height), scenes.before, shown, pixel);
  PaintSide(painter, QRectF(area.left() + half, top, half, height), scenes.after, shown, pixel);
  painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), pixel));
  painter.drawLine(QPointF(area.left() + half, top), QPointF(area.left() + half, area.bottom()));
  painter.restore();
}

// The scenes are compared by pointer, not by content. The key shares their ownership, so a new
// comparison cannot get the address of scenes that an image still refers to.
bool ComparisonSociograms::ImageKey::operator==(const ImageKey& other) const {
  return scenes == other.scenes && size == other.size && shown.formed == other.shown.formed &&
         shown.broken == other.shown.broken && shown.kept == other.shown.kept;
}

ComparisonSociograms::ComparisonSociograms(QWidget* parent) : QWidget(parent) {}

ComparisonSociograms::~ComparisonSociograms() = default;

// Both pointers must be set together and belong to the same comparison: paintEvent tests the
// scenes alone and then uses both.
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
  // Both tests' ties are added up, hidden ones included, so the toggles do not move the picture
  // from one way of painting to the other.
  if (m_scenes->before.scene.data.ties.size() + m_scenes->after.scene.data.ties.size() <= kMostTiesAsLines) {
    PaintComparisonSociograms(painter, QRectF(rect()).adjusted(8, 8, -8, -8), *m_comparison, *m_scenes,
                              m_shown);
    return;
  }
  // An image for another size, comparison or choice of changes is not shown stretched or stale;
  // the message below stands in until the right one is ready.
  if (!m_image.Image().isNull() && m_image.ImageKey() == CurrentKey()) {
    painter.drawImage(QPointF(0, 0), m_image.Image());
    return;
  }
  painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Соціограми малюються…"));
  RequestImage();
}

// The work captures the comparison by shared pointer and takes the rest from its key, so it reads
// no member of the widget, and SetComparison may replace both meanwhile.
void ComparisonSociograms::RequestImage() {
  // The finished image asks for a repaint, which asks again.
  m_image.Request(CurrentKey(), [comparison = m_comparison](const ImageKey& key) {
    QImage image(key.size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before painting. The margins of 8 are
    // those of the direct way in paintEvent, which keeps both pictures alike.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintComparisonSociograms(painter, QRectF(QPointF(0, 0), QSizeF(key.size)).adjusted(8, 8, -8, -8),
                              *comparison, *key.scenes, key.shown);
    return image;
  });
}
