/*
 * Draws a table of texts as a grid and turns mouse and key input into moves of its current cell.
 * The only layout kept between calls is the scroll limits: painting and hit tests derive the cells
 * in view from the table's sizes and the scroll bars, which count columns and rows, not pixels. A
 * change of the table comes back through its listener, which asks for a repaint, queues a refresh
 * of the limits and reports a moved current cell, so the input handlers change the table and leave
 * the repaint to it.
 */
#include "platform/widgets/StringGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/widgets/Application.h"
#include "platform/widgets/QtText.h"

namespace {

constexpr int kGridLine = 1;

// The columns (rows) in view along one direction: the fixed ones from 0, then the others from
// `first`, while they start inside `extent` pixels. Costs O(visible).
template <class SizeOf>
void CollectSpans(int count, int fixed, int first, int extent, SizeOf sizeOf, auto& spans) {
  // The last span may stick out past `extent`. With sizes of 64, one fixed column, first = 5 and
  // extent = 150, the spans are 0 at 0, 5 at 65 and 6 at 130; the next would start at 195, so the
  // walk ends.
  int start = 0;
  auto add = [&](int index) {
    const int size = sizeOf(index);
    spans.push_back({index, start, size});
    start += size + kGridLine;
  };
  for (int index = 0; index < fixed && start < extent; ++index) add(index);
  for (int index = first; index < count && start < extent; ++index) add(index);
}

// The smallest first scrolled index from which `last` still shows whole in `available` pixels;
// `last` itself when even it does not fit. Walks back from `last`: O(visible).
template <class SizeOf>
int FirstShowingWhole(int last, int fixed, int available, SizeOf sizeOf) {
  // With sizes of 64, last = 9 and available = 235, `used` grows 64, 129, 194; a fourth column
  // would need 259, so the result is 7. The line after `last` is not counted, as it may fall
  // outside.
  int first = last;
  int used = sizeOf(last);
  while (first > fixed) {
    const int next = used + kGridLine + sizeOf(first - 1);
    if (next > available) break;
    used = next;
    --first;
  }
  return first;
}

// The pixels the fixed columns (rows) take, each with its grid line. In a small viewport this can
// exceed the space there is; what is left for the others is then negative, and FirstShowingWhole
// stops at `last`.
template <class SizeOf>
int FixedExtent(int fixed, SizeOf sizeOf) {
  int extent = 0;
  for (int index = 0; index < fixed; ++index) extent += sizeOf(index) + kGridLine;
  return extent;
}

// How many whole columns (rows) show from `first` on: the scroll bar's page.
template <class SizeOf>
int WholeFrom(int first, int count, int available, SizeOf sizeOf) {
  // A column counts when it fits without its own grid line: two columns of 64 fit in 129 pixels.
  // The result is 0 when not even the first fits.
  int shown = 0;
  for (int index = first, used = 0; index < count; ++index, ++shown) {
    used += sizeOf(index);
    if (used > available) break;
    used += kGridLine;
  }
  return shown;
}

}  // namespace

// m_ownTable is not constructed yet here, but only a reference to it is passed on. It is declared
// before m_table and so is ready when the other constructor's body uses it.
TStringGrid::TStringGrid(QWidget* parent) : TStringGrid(m_ownTable, parent) {}

TStringGrid::TStringGrid(CellTable& table, QWidget* parent) : QAbstractScrollArea(parent), m_table(table) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Every pixel of the viewport is painted by paintEvent.
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // The scroll ranges follow a change once the change is over: a command that writes many cells
  // recomputes them once, not per cell.
  m_table.SetChangeListener([this] {
    // The flag also tells that a refresh is already queued. If something calls EnsureMetrics
    // sooner, the queued call finds the flag cleared and returns at once.
    if (!m_metricsDirty) {
      m_metricsDirty = true;
      QMetaObject::invokeMethod(
          this, [this] { EnsureMetrics(); }, Qt::QueuedConnection);
    }
    RequestRepaint();
    if (std::pair(Col(), Row()) != m_lastCurrent) {
      // Stored before the handler runs, so that a handler that changes the table and comes back
      // here is not told of the same move again.
      m_lastCurrent = {Col(), Row()};
      if (OnCurrentCellChanged) OnCurrentCellChanged();
    }
  });
}

// The listener holds `this`, and a table given from outside outlives the grid.
TStringGrid::~TStringGrid() { m_table.SetChangeListener({}); }

void TStringGrid::RequestRepaint() {
  // Painting again from inside paintEvent would recurse; ask for a new paint once this one ends.
  if (m_painting) {
    m_repaintAfterPaint = true;
  } else {
    viewport()->update();
  }
}

// The second test keeps the focused look while the window is inactive: the window still remembers
// the grid as its focus widget, though hasFocus() is false.
bool TStringGrid::HasGridFocus() const { return hasFocus() || window()->focusWidget() == this; }

void TStringGrid::EnsureMetrics() const {
  if (!m_metricsDirty) return;
  // Cleared before the work, because LeftCol() and TopRow() below call this method again and would
  // otherwise recurse without end.
  m_metricsDirty = false;
  const auto width = [this](int col) { return m_table.ColWidths(col); };
  const auto height = [this](int row) { return m_table.RowHeights(row); };
  const int availableWidth = viewport()->width() - FixedExtent(FixedCols(), width);
  const int availableHeight = viewport()->height() - FixedExtent(FixedRows(), height);
  // The limits must be set before LeftCol() and TopRow() are used below, as both clamp to them.
  // The outer max keeps each limit from falling below the first non-fixed index, which std::clamp
  // requires.
  m_maxLeftCol = std::max(FixedCols(), FirstShowingWhole(ColCount() - 1, FixedCols(), availableWidth, width));
  m_maxTopRow =
      std::max(FixedRows(), FirstShowingWhole(RowCount() - 1, FixedRows(), availableHeight, height));

  QScrollBar* horizontal = horizontalScrollBar();
  // Value 0 stands for the first non-fixed column. With one fixed column and a limit of 7, the
  // range is 0 to 6, and value 6 puts column 7 first.
  horizontal->setRange(0, m_maxLeftCol - FixedCols());
  horizontal->setPageStep(std::max(1, WholeFrom(LeftCol(), ColCount(), availableWidth, width)));
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, m_maxTopRow - FixedRows());
  vertical->setPageStep(std::max(1, WholeFrom(TopRow(), RowCount(), availableHeight, height)));
}

int TStringGrid::LeftCol() const {
  EnsureMetrics();
  return std::clamp(FixedCols() + horizontalScrollBar()->value(), FixedCols(), m_maxLeftCol);
}

int TStringGrid::TopRow() const {
  EnsureMetrics();
  return std::clamp(FixedRows() + verticalScrollBar()->value(), FixedRows(), m_maxTopRow);
}

std::vector<TStringGrid::Span> TStringGrid::VisibleCols() const {
  std::vector<Span> spans;
  CollectSpans(
      ColCount(), FixedCols(), LeftCol(), viewport()->width(),
      [this](int col) { return m_table.ColWidths(col); }, spans);
  return spans;
}

std::vector<TStringGrid::Span> TStringGrid::VisibleRows() const {
  std::vector<Span> spans;
  CollectSpans(
      RowCount(), FixedRows(), TopRow(), viewport()->height(),
      [this](int row) { return m_table.RowHeights(row); }, spans);
  return spans;
}

// The right and bottom edges leave out the grid line. For a cell only partly in view the rectangle
// is still whole and reaches past the viewport.
TRect TStringGrid::CellRect(int col, int row) const {
  const std::vector<Span> cols = VisibleCols();
  const std::vector<Span> rows = VisibleRows();
  const auto colSpan =
      std::find_if(cols.begin(), cols.end(), [col](const Span& s) { return s.index == col; });
  const auto rowSpan =
      std::find_if(rows.begin(), rows.end(), [row](const Span& s) { return s.index == row; });
  if (colSpan == cols.end() || rowSpan == rows.end()) return {};
  return {colSpan->start, rowSpan->start, colSpan->start + colSpan->size, rowSpan->start + rowSpan->size};
}

std::optional<std::pair<int, int>> TStringGrid::CellAt(QPoint point) const {
  // A grid line belongs to the cell before it.
  const auto find = [](const std::vector<Span>& spans, int position) -> std::optional<int> {
    for (const Span& span : spans) {
      if (position >= span.start && position < span.start + span.size + kGridLine) return span.index;
    }
    return std::nullopt;
  };
  // The last span can reach past the viewport's edge, and a drag reports points out there too;
  // without this test they would hit a cell the user cannot see.
  if (!viewport()->rect().contains(point)) return std::nullopt;
  const std::optional<int> col = find(VisibleCols(), point.x());
  const std::optional<int> row = find(VisibleRows(), point.y());
  if (!col || !row) return std::nullopt;
  return std::make_pair(*col, *row);
}

void TStringGrid::paintEvent(QPaintEvent* event) {
  // Set before the spans are computed, since refreshing the limits can move a scroll bar and ask
  // for a repaint.
  m_painting = true;
  m_repaintAfterPaint = false;
  const std::vector<Span> cols = VisibleCols();
  const std::vector<Span> rows = VisibleRows();
  const QRect area = viewport()->rect();
  const int gridRight = cols.empty() ? 0 : cols.back().start + cols.back().size + kGridLine;
  const int gridBottom = rows.empty() ? 0 : rows.back().start + rows.back().size + kGridLine;

  QPainter painter(viewport());
  const QColor background = ResolveColor(Color, this);
  // The viewport is not cleared beforehand, so the area beyond the cells is filled here: a strip
  // to the right over the full height, then one below the grid.
  painter.fillRect(QRect(gridRight, 0, area.width() - gridRight, area.height()), background);
  painter.fillRect(QRect(0, gridBottom, gridRight, area.height() - gridBottom), background);
  const QColor lineColor = palette().color(QPalette::Active, QPalette::Mid);
  for (const Span& col : cols)
    painter.fillRect(QRect(col.start + col.size, 0, kGridLine, gridBottom), lineColor);
  for (const Span& row : rows)
    painter.fillRect(QRect(0, row.start + row.size, gridRight, kGridLine), lineColor);

  TCanvas canvas(&painter, this);
  // Handlers reach this canvas through Canvas(). It lives only as long as this call, so the
  // pointer is reset after the last cell.
  m_canvas = &canvas;
  const bool gridFocused = HasGridFocus();
  const QRect dirty = event->rect();
  for (const Span& row : rows) {
    // QRect::bottom() is the last pixel inside, hence the + 1. A row at 20 of height 24 is skipped
    // when the dirty area starts at 44, which is only its grid line, drawn above.
    if (row.start >= dirty.bottom() + 1 || row.start + row.size <= dirty.top()) continue;
    for (const Span& col : cols) {
      if (col.start >= dirty.right() + 1 || col.start + col.size <= dirty.left()) continue;
      DrawCell(painter, col, row, gridFocused);
    }
  }
  m_canvas = nullptr;
  m_painting = false;
  // A handler that raised a row height moved the rows below it: paint them again at their places.
  if (m_repaintAfterPaint) {
    QMetaObject::invokeMethod(viewport(), qOverload<>(&QWidget::update), Qt::QueuedConnection);
  }
}

void TStringGrid::DrawCell(QPainter& painter, const Span& col, const Span& row, bool gridFocused) {
  const bool fixed = IsFixed(col.index, row.index);
  const bool current = col.index == Col() && row.index == Row();
  TGridDrawState state = 0;
  if (fixed) state |= gdFixed;
  // The current cell counts as selected whatever IsSelected says. With focus its state is
  // gdSelected | gdFocused = 3, so it keeps the plain colours while the rest of the block is
  // highlighted; without focus it is 1 and is highlighted too.
  if (current || (!fixed && m_table.IsSelected(col.index, row.index))) state |= gdSelected;
  if (current && gridFocused) state |= gdFocused;
  const TRect rect{col.start, row.start, col.start + col.size, row.start + row.size};

  TCanvas& canvas = *m_canvas;
  // One canvas serves every cell, so font and colours are set anew for each; a handler's changes
  // do not leak into the next cell. This happens with DefaultDrawing off too.
  canvas.Font = font();
  if ((state & gdSelected) && !(state & gdFocused)) {
    canvas.Brush.Color = clHighlight;
    canvas.FontColor = clHighlightText;
  } else {
    canvas.Brush.Color = fixed ? FixedColor : Color;
    canvas.FontColor = clWindowText;
  }
  if (DefaultDrawing) {
    canvas.FillRect(rect);
    const std::string& text = m_table.Cells(col.index, row.index);
    if (!text.empty()) {
      if (!(painter.font() == canvas.Font)) painter.setFont(canvas.Font);
      painter.setPen(ResolveColor(canvas.FontColor, this));
      // One line shows, and every character takes a pixel at least: a longer text would only make
      // the layout measure what cannot show (a name of millions of characters took it down).
      const QRect box = rect.ToQRect().adjusted(2, 2, 0, 0);
      // A cell 64 wide leaves a box of 62 and passes at most 63 characters. The max keeps the
      // negative width of a very narrow cell from becoming a huge size_t. Cutting bytes is cutting
      // characters, as Windows-1251 has one byte for each.
      const size_t shown = static_cast<size_t>(std::max(box.width(), 0)) + 1;
      painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                       ToQString(std::string_view(text).substr(0, shown)));
    }
  }
  if (OnDrawCell) RunHandler([&] { OnDrawCell(col.index, row.index, rect, state); });
  // With DefaultDrawing off the handler must cover the whole cell itself, since nothing was filled
  // before it. With it on, edges and focus rectangle come after the handler, so its drawing cannot
  // hide them.
  if (!DefaultDrawing) return;
  const QRect box = rect.ToQRect();
  if (fixed) {
    const QColor light = palette().color(QPalette::Active, QPalette::Light);
    const QColor dark = palette().color(QPalette::Active, QPalette::Dark);
    painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), light);
    painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), light);
    painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), dark);
    painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), dark);
  }
  if (state & gdFocused) {
    painter.setPen(QPen(ResolveColor(clWindowText, this), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so the box
    // shrinks by one to stay off the grid line.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
  }
}

void TStringGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The table's listener knows nothing of the viewport's size, so the limits are marked stale
  // here.
  m_metricsDirty = true;
  EnsureMetrics();
}

// The pixels cannot simply be shifted: the bars move by whole columns and rows of varying size,
// and the fixed cells stay where they are.
void TStringGrid::scrollContentsBy(int, int) { RequestRepaint(); }

void TStringGrid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RequestRepaint();
}

void TStringGrid::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  RequestRepaint();
}

void TStringGrid::MoveCurrent(int col, int row, bool extendSelection) {
  if (m_table.SetCurrent(col, row, extendSelection)) ScrollIntoView(col, row);
}

void TStringGrid::ScrollIntoView(int col, int row) {
  EnsureMetrics();
  const auto width = [this](int c) { return m_table.ColWidths(c); };
  const auto height = [this](int r) { return m_table.RowHeights(r); };
  if (col >= FixedCols()) {
    const int available = viewport()->width() - FixedExtent(FixedCols(), width);
    // Scrolls no further than needed. With sizes of 64, 235 pixels available and one fixed column,
    // going to column 5 from a first column of 1 gives clamp(1, 3, 5) = 3; going to column 2 from
    // 6 gives clamp(6, 1, 2) = 2.
    const int left = std::clamp(LeftCol(), FirstShowingWhole(col, FixedCols(), available, width), col);
    horizontalScrollBar()->setValue(left - FixedCols());
  }
  if (row >= FixedRows()) {
    const int available = viewport()->height() - FixedExtent(FixedRows(), height);
    const int top = std::clamp(TopRow(), FirstShowingWhole(row, FixedRows(), available, height), row);
    verticalScrollBar()->setValue(top - FixedRows());
  }
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const std::optional<std::pair<int, int>> cell = CellAt(event->position().toPoint());
  // A press on a fixed cell also leads to OnClick, though it moves nothing; a press on the blank
  // area does not.
  m_clickPending = cell.has_value();
  m_dragging = false;
  if (!cell || IsFixed(cell->first, cell->second)) return;
  MoveCurrent(cell->first, cell->second, event->modifiers() & Qt::ShiftModifier);
  m_dragging = true;
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging || !(event->buttons() & Qt::LeftButton)) return;
  const std::optional<std::pair<int, int>> cell = CellAt(event->position().toPoint());
  if (!cell || IsFixed(cell->first, cell->second)) return;
  // Acts only when the pointer enters another cell. It bypasses MoveCurrent, so the view does not
  // scroll under the pointer during a drag.
  if (cell->first != Col() || cell->second != Row()) m_table.SetCurrent(cell->first, cell->second, true);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_dragging = false;
  if (!m_clickPending) return;
  // Cleared before the handler runs, so that one press gives one OnClick even if the handler runs
  // an event loop. Where the button is released does not matter.
  m_clickPending = false;
  if (OnClick) RunHandler(OnClick);
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // The first press of the double-click already moved the current cell; this one only reports.
  if (event->button() != Qt::LeftButton) return;
  m_dragging = false;
  // The release that ends the double-click then fires no second OnClick: the handlers see one
  // OnClick, then OnDblClick.
  m_clickPending = false;
  if (!DblClickOutsideCells) {
    const std::optional<std::pair<int, int>> cell = CellAt(event->position().toPoint());
    if (!cell || IsFixed(cell->first, cell->second)) return;
  }
  if (OnDblClick) RunHandler(OnDblClick);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  if (OnKeyDown && OnKeyDown(event->key(), event->modifiers())) {
    event->accept();
    return;
  }
  // Read after OnKeyDown, which may have moved the current cell and still returned false.
  int col = Col();
  int row = Row();
  const bool control = event->modifiers() & Qt::ControlModifier;
  // At least 1, so the page keys move even when no row fits whole.
  const int page = verticalScrollBar()->pageStep();
  switch (event->key()) {
    case Qt::Key_Left:
      --col;
      break;
    case Qt::Key_Right:
      ++col;
      break;
    case Qt::Key_Up:
      --row;
      break;
    case Qt::Key_Down:
      ++row;
      break;
    case Qt::Key_PageUp:
      row -= page;
      break;
    case Qt::Key_PageDown:
      row += page;
      break;
    case Qt::Key_Home:
      col = FixedCols();
      if (control) row = FixedRows();
      break;
    case Qt::Key_End:
      col = ColCount() - 1;
      if (control) row = RowCount() - 1;
      break;
    default:
      event->ignore();
      return;
  }
  // Steps past an edge stop at it: with 20 rows, one fixed and a page of 8, PageUp from row 3
  // gives -5 and lands on 1. This relies on the table having a non-fixed column and row.
  col = std::clamp(col, FixedCols(), ColCount() - 1);
  row = std::clamp(row, FixedRows(), RowCount() - 1);
  MoveCurrent(col, row, event->modifiers() & Qt::ShiftModifier);
}
