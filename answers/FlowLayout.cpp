/*
 * Wraps items into lines for a given width. Arrange holds the whole algorithm and serves both
 * measuring, through heightForWidth, and placing, through setGeometry, so the height reported and
 * the height used agree. The layout owns the items in m_items until takeAt hands one back.
 */
#include "answers/FlowLayout.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

// The qualified call avoids virtual dispatch in the destructor. Deleting a layout item leaves the
// widget it holds to that widget's parent.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = FlowLayout::takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

int FlowLayout::count() const { return static_cast<int>(m_items.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* FlowLayout::takeAt(int index) {
  return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
  // No width of its own: the line is as wide as the window makes it.
  int height = 0;
  for (const QLayoutItem* item : m_items) height = std::max(height, item->minimumSize().height());
  const QMargins margins = contentsMargins();
  return {margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

QSize FlowLayout::sizeHint() const { return minimumSize(); }

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

int FlowLayout::Gap() const {
  if (spacing() >= 0) return spacing();
  const QWidget* owner = parentWidget();
  return owner ? owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, owner) : 6;
}

int FlowLayout::Arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  // A style may answer with a negative spacing, which would make items overlap.
  const int gap = std::max(Gap(), 0);
  int x = area.x();
  int y = area.y();
  int lineHeight = 0;
  for (QLayoutItem* item : m_items) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    const int width = std::min(hint.width(), std::max(area.width(), 0));
    // The first item of a line never wraps, or one as wide as the line would leave a blank line
    // above it. With width 100 and gap 6, items of 40 and 50 end at 96; a third of 30 would start
    // at 102, so it moves down.
    if (x > area.x() && x + width > area.x() + area.width()) {
      x = area.x();
      y += lineHeight + gap;
      lineHeight = 0;
    }
    if (place) item->setGeometry(QRect(x, y, width, hint.height()));
    x += width + gap;
    lineHeight = std::max(lineHeight, hint.height());
  }
  return y + lineHeight - rect.y() + contentsMargins().bottom();
}
