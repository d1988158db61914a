#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/CellTable.h"
#include "platform/widgets/Canvas.h"

// Draw state of a cell handed to OnDrawCell.
enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

// A string grid over a CellTable: paints only the visible cells, keeps fixed rows and columns in
// place while scrolling, moves the current cell on clicks and arrow keys, selects blocks by
// dragging, and fires OnClick, OnDblClick and OnDrawCell. The user cannot type into cells.
//
// Drawing a cell, with DefaultDrawing on: font := the grid's font; brush := clHighlight (font
// colour clHighlightText) for a selected cell that is not focused, else FixedColor for fixed cells
// and Color for the others; fill; draw the text on one line 2 px in from the top-left; call
// OnDrawCell; then raised edges on fixed cells and a dotted focus rectangle on the focused cell.
// The current cell counts as selected, and as focused while the grid has the keyboard focus.
class TStringGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TStringGrid(QWidget* parent = nullptr);
  // Shows a table that someone else holds, which must outlive the grid.
  TStringGrid(CellTable& table, QWidget* parent);
  ~TStringGrid() override;

  // The grid's data; changes made to it directly repaint the grid too.
  CellTable& Table() { return m_table; }
  const CellTable& Table() const { return m_table; }

  const std::string& Cells(int col, int row) const { return m_table.Cells(col, row); }
  void SetCells(int col, int row, std::string text) { m_table.SetCells(col, row, std::move(text)); }
  int ColCount() const { return m_table.ColCount(); }
  int RowCount() const { return m_table.RowCount(); }
  void SetColCount(int count) { m_table.SetColCount(count); }
  void SetRowCount(int count) { m_table.SetRowCount(count); }
  int FixedCols() const { return m_table.FixedCols(); }
  int FixedRows() const { return m_table.FixedRows(); }
  void SetFixedCols(int count) { m_table.SetFixedCols(count); }
  void SetFixedRows(int count) { m_table.SetFixedRows(count); }
  int Col() const { return m_table.Col(); }
  int Row() const { return m_table.Row(); }
  int DefaultColWidth() const { return m_table.DefaultColWidth(); }
  int DefaultRowHeight() const { return m_table.DefaultRowHeight(); }
  void SetDefaultColWidth(int width) { m_table.SetDefaultColWidth(width); }
  void SetDefaultRowHeight(int height) { m_table.SetDefaultRowHeight(height); }
  int ColWidths(int col) const { return m_table.ColWidths(col); }
  int RowHeights(int row) const { return m_table.RowHeights(row); }
  void SetColWidths(int col, int width) { m_table.SetColWidths(col, width); }
  void SetRowHeights(int row, int height) { m_table.SetRowHeights(row, height); }

  bool DefaultDrawing = true;
  TColor Color = clWindow;
  TColor FixedColor = clBtnFace;

  // Whether a double-click whose press lands on a fixed cell or on the blank area beyond the last
  // row or column fires OnDblClick (the platform's way). Off, only a double-click on a non-fixed
  // cell, which it has just made current, does.
  bool DblClickOutsideCells = true;

  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  std::function<void(int ACol, int ARow, TRect Rect, TGridDrawState State)> OnDrawCell;
  // A key pressed in the grid, before the grid moves the current cell; returns whether it handled
  // the key, so that the grid does nothing more with it.
  std::function<bool(int key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
  // The current cell moved, by the user or by a command.
  std::function<void()> OnCurrentCellChanged;

  // The canvas of the cell being drawn; valid only inside OnDrawCell.
  TCanvas* Canvas() { return m_canvas; }

  // The rectangle of a cell in viewport pixels, empty when the cell is not visible.
  TRect CellRect(int col, int row) const;
  // The cell under a viewport point, nothing over the blank area beyond the last row or column.
  std::optional<std::pair<int, int>> CellAt(QPoint point) const;
  // Scrolls so that the current cell is in view.
  void ScrollToCurrent() { ScrollIntoView(Col(), Row()); }
  // The first non-fixed column and row in view.
  int LeftCol() const;
  int TopRow() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // A column or row in view: its index, where it starts in the viewport and its size; the grid
  // line follows it.
  struct Span {
    int index;
    int start;
    int size;
  };

  std::vector<Span> VisibleCols() const;
  std::vector<Span> VisibleRows() const;
  // Recomputes the scroll ranges after a change of the table or the viewport's size.
  void EnsureMetrics() const;
  void RequestRepaint();
  bool HasGridFocus() const;
  bool IsFixed(int col, int row) const { return col < FixedCols() || row < FixedRows(); }
  void DrawCell(QPainter& painter, const Span& col, const Span& row, bool gridFocused);
  void MoveCurrent(int col, int row, bool extendSelection);
  void ScrollIntoView(int col, int row);

  CellTable m_ownTable;  // the table shown when none is given
  CellTable& m_table;
  TCanvas* m_canvas = nullptr;
  mutable bool m_metricsDirty = true;
  mutable int m_maxLeftCol = 0;  // the last column that can be the first scrolled one in view
  mutable int m_maxTopRow = 0;
  bool m_painting = false;
  bool m_repaintAfterPaint = false;           // a handler changed the table while the grid painted
  bool m_dragging = false;                    // the left button went down on a non-fixed cell
  bool m_clickPending = false;                // the left button went down on a cell
  std::pair<int, int> m_lastCurrent{-1, -1};  // the current cell OnCurrentCellChanged last told
};
