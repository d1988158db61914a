/*
 * Draws a row of per-test values as a small line chart over an ordinary table cell. paint reads
 * the values and groups from the index's two roles, scales the values to the cell's own lowest and
 * highest, then draws the line and the dots over it. sizeHint asks for width by the number of
 * tests, so the two share the same 6-pixel side margins.
 */
#include "comparison/SparklineDelegate.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <optional>
#include <vector>

#include "report/Significance.h"

namespace {

// Average and numbers outside the enum share the grey at the end.
QColor GroupColor(int group) {
  switch (static_cast<SignificanceGroup>(group)) {
    case SignificanceGroup::Popular:
      return {0, 140, 60};
    case SignificanceGroup::Rejected:
      return {200, 0, 0};
    case SignificanceGroup::Neglected:
      return {230, 140, 0};
    case SignificanceGroup::Controversial:
      return {140, 60, 170};
    case SignificanceGroup::Average:
      break;
  }
  return {90, 90, 90};
}

}  // namespace

void SparklineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  // The base class goes first, so the cell's background and selection lie under the chart, even
  // when there is nothing to plot.
  QStyledItemDelegate::paint(painter, option, index);
  const QVariantList values = index.data(kSparklineValuesRole).toList();
  const QVariantList groups = index.data(kSparklineGroupsRole).toList();
  if (values.isEmpty()) return;
  std::vector<std::optional<double>> points;
  for (const QVariant& value : values)
    points.push_back(value.isValid() ? std::optional(value.toDouble()) : std::nullopt);
  double low = 0, high = 0;
  bool any = false;
  for (const auto& point : points)
    if (point) {
      // The first present value seeds both ends; starting from 0 would stretch the scale of values
      // that lie far from it.
      low = any ? std::min(low, *point) : *point;
      high = any ? std::max(high, *point) : *point;
      any = true;
    }
  if (!any) return;
  const QRectF area = QRectF(option.rect).adjusted(6, 5, -6, -5);
  const auto xOf = [&](size_t test) {
    // A single test sits in the middle, which also avoids dividing by zero. Three tests stand at
    // 0, 1/2 and 1 of the width.
    return points.size() == 1 ? area.center().x()
                              : area.left() + area.width() * static_cast<double>(test) /
                                                  static_cast<double>(points.size() - 1);
  };
  const auto yOf = [&](double value) {
    // y grows downward, so values are measured up from the bottom: with low 2 and high 6, a 3
    // stands a quarter of the way up. Equal values run along the middle.
    return high - low < 1e-12 ? area.center().y()
                              : area.bottom() - (value - low) / (high - low) * area.height();
  };
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  bool drawing = false;
  for (size_t t = 0; t < points.size(); ++t) {
    if (!points[t]) {
      // The next present test starts a new stretch. A test with absences on both sides thus gets a
      // dot and no line.
      drawing = false;
      continue;
    }
    const QPointF point(xOf(t), yOf(*points[t]));
    if (drawing)
      path.lineTo(point);
    else
      path.moveTo(point);
    drawing = true;
  }
  painter->setPen(QPen(option.palette.color(QPalette::Text), 1.2));
  painter->drawPath(path);
  painter->setPen(Qt::NoPen);
  for (size_t t = 0; t < points.size(); ++t) {
    if (!points[t]) continue;
    // A groups list shorter than the values counts as -1, which takes the text colour.
    const int group = t < static_cast<size_t>(groups.size()) ? groups[static_cast<qsizetype>(t)].toInt() : -1;
    painter->setBrush(group >= 0 ? GroupColor(group) : option.palette.color(QPalette::Text));
    painter->drawEllipse(QPointF(xOf(t), yOf(*points[t])), 2.6, 2.6);
  }
  painter->restore();
}

QSize SparklineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QSize text = QStyledItemDelegate::sizeHint(option, index);
  const int tests = static_cast<int>(index.data(kSparklineValuesRole).toList().size());
  // 12 covers both side margins: 5 tests ask for 102 pixels, while 2 tests would give 48 and get
  // the minimum of 60.
  return {std::max(60, 18 * tests + 12), std::max(text.height(), 22)};
}
