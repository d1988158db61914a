#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/StringGrid.h"

using Cell = std::pair<int, int>;

namespace {

// The size is set in pixels, not points, so text heights do not follow the screen's resolution.
// Expected heights are multiples of the 13-pixel line that windowFontLinesAre13PixelsHigh checks.
QFont WindowFont() {
  QFont font("Tahoma");
  font.setPixelSize(11);
  return font;
}

// What OnDrawCell received for one cell; the cell itself is the key in GridFixture::drawn.
struct DrawCall {
  TRect rect;
  TGridDrawState state;
};

// A grid as the main window has it before the first build: 5 x 5 cells, one fixed row and column.
struct GridFixture {
  TStringGrid grid;
  // Holds the last call for each cell. A repaint overwrites entries but removes none, so a test
  // that asks whether a cell was drawn again has to clear the map first.
  std::map<Cell, DrawCall> drawn;
  int clicks = 0;
  std::vector<Cell> doubleClicks;  // the current cell at each double-click

  // The five columns take 5 * 65 = 325 pixels and the five rows 5 * 21 = 105, so the default
  // viewport leaves blank area to the right and below for the tests that click there.
  explicit GridFixture(QSize viewport = {523, 361}) {
    grid.setFont(WindowFont());
    grid.setFrameStyle(QFrame::NoFrame);
    grid.SetDefaultRowHeight(20);
    // The handlers capture this, so the fixture has to stay where it was constructed.
    grid.OnClick = [this] { ++clicks; };
    grid.OnDblClick = [this] { doubleClicks.push_back({grid.Col(), grid.Row()}); };
    grid.OnDrawCell = [this](int col, int row, TRect rect, TGridDrawState state) {
      drawn[{col, row}] = {rect, state};
    };
    // With no frame and no visible scroll bars, the viewport gets the whole size passed to resize.
    // The hidden bars still carry values, which the scrolling tests set and read.
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.resize(viewport);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
  }

  QWidget* View() { return grid.viewport(); }
  bool Drew(int col, int row) const { return drawn.contains({col, row}); }
  DrawCall At(int col, int row) const {
    const auto found = drawn.find({col, row});
    // A cell that was not drawn gives a rectangle of -1s, so a comparison fails with readable
    // values instead of dereferencing end().
    return found != drawn.end() ? found->second : DrawCall{{-1, -1, -1, -1}, 0};
  }

  // The middle of a cell in viewport coordinates: cell (3, 3) spans 195 to 259 across and 63 to 83
  // down, which gives (227, 73). The cell has to be scrolled into view, because CellRect returns
  // an empty rectangle for one that is not.
  QPoint Inside(int col, int row) const {
    const TRect rect = grid.CellRect(col, row);
    return {(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
  }

  // Paints the whole viewport once, as a paint event would, and returns what it shows.
  QImage Paint() {
    // Cleared so that afterwards the map holds the cells of this paint alone.
    drawn.clear();
    QImage image(View()->size(), QImage::Format_RGB32);
    // render paints at once, without waiting for the event loop, so the handlers have run by the
    // time it returns.
    View()->render(&image);
    return image;
  }

  // A complete click comes before the double-click event, so the grid has already moved its
  // current cell when OnDblClick records it.
  void DoubleClick(QPoint point) {
    QTest::mouseClick(View(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(View(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(View(), Qt::LeftButton, {}, point);
  }
};

// Text drawn by a canvas into an image of its own, white on white until something is drawn.
struct CanvasFixture {
  QImage image{200, 250, QImage::Format_RGB32};
  QWidget widget;

  CanvasFixture() {
    widget.setFont(WindowFont());
    image.fill(Qt::white);
  }

  // The painter lives for this call only, so painting on the image has ended before a test reads
  // its pixels. The white brush keeps any filled background from counting as ink.
  int Draw(const std::string& text, TRect rect, unsigned flags) {
    QPainter painter(&image);
    TCanvas canvas(&painter, &widget);
    canvas.Brush.Color = clWhite;
    canvas.FontColor = clBlack;
    return canvas.DrawText(text, rect, flags);
  }

  // The box around every pixel of the region that is not white.
  QRect Ink(QRect region = {0, 0, 200, 250}) const {
    // Starts as a null rectangle and stays null if nothing was drawn. Grey pixels from smoothed
    // letter edges count as ink too. The region must lie within the image.
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y) {
      for (int x = region.left(); x <= region.right(); ++x) {
        if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
      }
    }
    return box;
  }
};

// Puts each byte on its own line: "ab" becomes "a\r\nb\r\n". It needs a one-byte encoding, which
// is why Cyrillic names go through Ansi first; UTF-8 letters would be cut in half.
std::string Vertical(const std::string& text) {
  std::string result;
  for (char c : text) (result += c) += "\r\n";
  return result;
}

}  // namespace

class TestStringGrid : public QObject {
  Q_OBJECT

 private slots:
  // A new collector for each test and each data row, so the messages a test compares are its own.
  void init() { m_errors = std::make_unique<ErrorCollector>(); }
  void cleanup() { m_errors.reset(); }

  void clickMovesCurrentCellOnlyOnNonFixedCells_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<Cell>("current");
    QTest::addColumn<int>("clicks");
    // Columns 64 px wide, rows 20 px high, one pixel of grid line after each.
    QTest::newRow("non-fixed cell") << QPoint(65 + 65 + 10, 21 + 21 + 21 + 5) << Cell{2, 3} << 1;
    // The point (320, 103) is near the far corner of the last cell, which spans 260 to 324 and 84
    // to 104.
    QTest::newRow("last cell") << QPoint(4 * 65 + 60, 4 * 21 + 19) << Cell{4, 4} << 1;
    // A fixed cell still fires OnClick, but the current cell stays at its starting place, (1, 1).
    QTest::newRow("fixed column") << QPoint(10, 21 + 21 + 5) << Cell{1, 1} << 1;
    QTest::newRow("fixed row") << QPoint(65 + 65 + 10, 5) << Cell{1, 1} << 1;
    // x = 355 is past the last column's end at 325: OnClick does not fire and the current cell
    // stays.
    QTest::newRow("blank area right") << QPoint(5 * 65 + 30, 30) << Cell{1, 1} << 0;
    QTest::newRow("blank area below") << QPoint(100, 5 * 21 + 30) << Cell{1, 1} << 0;
  }
  void clickMovesCurrentCellOnlyOnNonFixedCells() {
    QFETCH(QPoint, point);
    QFETCH(Cell, current);
    QFETCH(int, clicks);
    GridFixture f;
    QTest::mouseClick(f.View(), Qt::LeftButton, {}, point);
    QCOMPARE(Cell(f.grid.Col(), f.grid.Row()), current);
    QCOMPARE(f.clicks, clicks);
    QVERIFY(f.doubleClicks.empty());
  }

  void doubleClickFiresOnceAfterTheFirstClickMovedTheCell_data() {
    QTest::addColumn<Cell>("target");
    QTest::addColumn<Cell>("current");
    QTest::newRow("non-fixed cell") << Cell{3, 2} << Cell{3, 2};
    // The click on the fixed column leaves the current cell at (2, 4), where the test put it, and
    // the handler sees that cell, not the one under the mouse.
    QTest::newRow("fixed cell") << Cell{0, 3} << Cell{2, 4};
  }
  void doubleClickFiresOnceAfterTheFirstClickMovedTheCell() {
    QFETCH(Cell, target);
    QFETCH(Cell, current);
    GridFixture f;
    f.grid.Table().SetCurrent(2, 4);
    f.DoubleClick(f.Inside(target.first, target.second));
    QCOMPARE(f.doubleClicks, std::vector<Cell>{current});
    QCOMPARE(Cell(f.grid.Col(), f.grid.Row()), current);
  }

  // The point (500, 300) is outside the 325 by 105 pixels of cells. Unlike OnClick, OnDblClick
  // fires there.
  void doubleClickOnBlankAreaActsOnTheCurrentCell() {
    GridFixture f;
    f.grid.Table().SetCurrent(3, 3);
    f.DoubleClick({500, 300});
    QCOMPARE(f.doubleClicks, std::vector<Cell>{Cell(3, 3)});
  }

  void keysMoveTheCurrentCellAmongNonFixedCells_data() {
    QTest::addColumn<Cell>("start");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<Cell>("current");
    QTest::newRow("right, down") << Cell{1, 1} << QList<int>{Qt::Key_Right, Qt::Key_Down} << Cell{2, 2};
    QTest::newRow("left stops before the fixed column")
        << Cell{2, 2} << QList<int>{Qt::Key_Left, Qt::Key_Left} << Cell{1, 2};
    QTest::newRow("up stops below the fixed row") << Cell{2, 1} << QList<int>{Qt::Key_Up} << Cell{2, 1};
    QTest::newRow("right and down stop at the last cell")
        << Cell{3, 3} << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down} << Cell{4, 4};
    // Traced from (3, 2): End goes to (4, 2), Down to (4, 3), and Home to (1, 3), the first column
    // that is not fixed.
    QTest::newRow("home and end") << Cell{3, 2} << QList<int>{Qt::Key_End, Qt::Key_Down, Qt::Key_Home}
                                  << Cell{1, 3};
    // All five rows fit in the viewport, so a page is longer than what is left and the move stops
    // at row 4, in the same column.
    QTest::newRow("page down ends at the last row")
        << Cell{2, 1} << QList<int>{Qt::Key_PageDown} << Cell{2, 4};
  }
  void keysMoveTheCurrentCellAmongNonFixedCells() {
    QFETCH(Cell, start);
    QFETCH(QList<int>, keys);
    QFETCH(Cell, current);
    GridFixture f;
    f.grid.Table().SetCurrent(start.first, start.second);
    // Keys go to the grid itself, while mouse events go to its viewport, the child widget that
    // covers the cells.
    for (int key : keys) QTest::keyClick(&f.grid, Qt::Key(key));
    QCOMPARE(Cell(f.grid.Col(), f.grid.Row()), current);
  }

  void typingChangesNoCell() {
    GridFixture f;
    QTest::keyClicks(&f.grid, "+-x");
    QTest::keyClick(&f.grid, Qt::Key_Return);
    // (1, 1) is the current cell of a new grid, the one that typed text would reach if the grid
    // had an editor.
    QVERIFY(f.grid.Cells(1, 1).empty());
  }

  void keysReachTheHeaderRowOnceItIsNoLongerFixed() {
    GridFixture f;
    f.grid.SetRowCount(1);  // loses the fixed row for good
    f.grid.SetRowCount(4);
    // Growing back to four rows does not restore the fixed row, so row 0 can now become current by
    // key and by mouse.
    QCOMPARE(f.grid.FixedRows(), 0);
    f.grid.Table().SetCurrent(2, 1);
    QTest::keyClick(&f.grid, Qt::Key_Up);
    QCOMPARE(Cell(f.grid.Col(), f.grid.Row()), Cell(2, 0));
    QTest::mouseClick(f.View(), Qt::LeftButton, {}, f.Inside(3, 0));
    QCOMPARE(Cell(f.grid.Col(), f.grid.Row()), Cell(3, 0));
  }

  void dragSelectsABlockFromItsAnchor() {
    GridFixture f;
    QTest::mousePress(f.View(), Qt::LeftButton, {}, f.Inside(3, 3));
    QTest::mouseMove(f.View(), f.Inside(2, 4));
    QTest::mouseMove(f.View(), f.Inside(1, 2));
    QTest::mouseRelease(f.View(), Qt::LeftButton, {}, f.Inside(1, 2));
    QCOMPARE(Cell(f.grid.Col(), f.grid.Row()), Cell(1, 2));
    for (int col = 0; col < 5; ++col) {
      for (int row = 0; row < 5; ++row) {
        // The block spans the pressed cell (3, 3) and the cell last dragged to, (1, 2). Row 4,
        // crossed on the way, must be released again.
        const bool inBlock = col >= 1 && col <= 3 && row >= 2 && row <= 3;
        QVERIFY2(f.grid.Table().IsSelected(col, row) == inBlock,
                 qPrintable(QString("%1,%2").arg(col).arg(row)));
      }
    }
    // Shift with a click or an arrow key stretches the same block; a plain click shrinks it.
    QTest::mouseClick(f.View(), Qt::LeftButton, Qt::ShiftModifier, f.Inside(4, 4));
    // The anchor is still (3, 3), so the block now covers columns 3 to 4 and rows 3 to 4. Shift
    // and Up then moves its free corner to (4, 3), which drops row 4.
    QVERIFY(f.grid.Table().IsSelected(3, 4) && f.grid.Table().IsSelected(4, 3));
    QTest::keyClick(&f.grid, Qt::Key_Up, Qt::ShiftModifier);
    QVERIFY(!f.grid.Table().IsSelected(4, 4) && f.grid.Table().IsSelected(4, 3));
    QTest::mouseClick(f.View(), Qt::LeftButton, {}, f.Inside(2, 2));
    QVERIFY(!f.grid.Table().IsSelected(3, 3));
  }

  void drawsOnlyVisibleCellsWithTheirRectsAndStates() {
    GridFixture f({3 * 65 + 30, 2 * 21 + 10});  // columns 0-2 whole and 3 in part; rows 0-1 and 2 in part
    f.grid.Table().SetCurrent(2, 2);
    // The third argument extends the selection: (2, 2) stays the anchor and (1, 1) becomes
    // current, so the block covers columns and rows 1 to 2.
    f.grid.Table().SetCurrent(1, 1, true);
    f.grid.setFocus();
    f.Paint();
    std::set<Cell> cells;
    for (const auto& [cell, call] : f.drawn) cells.insert(cell);
    std::set<Cell> visible;
    for (int col = 0; col <= 3; ++col) {
      for (int row = 0; row <= 2; ++row) visible.insert({col, row});
    }
    QCOMPARE(cells, visible);
    QCOMPARE(f.At(0, 0).rect, (TRect{0, 0, 64, 20}));
    QCOMPARE(f.At(3, 2).rect, (TRect{195, 42, 259, 62}));  // whole, though only part shows
    QCOMPARE(f.At(0, 0).state, TGridDrawState(gdFixed));
    QCOMPARE(f.At(2, 0).state, TGridDrawState(gdFixed));
    QCOMPARE(f.At(1, 1).state, TGridDrawState(gdSelected | gdFocused));
    QCOMPARE(f.At(2, 2).state, TGridDrawState(gdSelected));
    QCOMPARE(f.At(3, 1).state, TGridDrawState(0));

    // Losing the focus takes gdFocused from the current cell, but the cell stays selected.
    f.grid.clearFocus();
    f.Paint();
    QCOMPARE(f.At(1, 1).state, TGridDrawState(gdSelected));
  }

  void cellsAreFilledWithTheColourOfTheirState() {
    GridFixture f;
    // With no handler, the pixels read below show what the grid paints by itself.
    f.grid.OnDrawCell = nullptr;
    f.grid.Table().SetCurrent(2, 2);
    f.grid.Table().SetCurrent(1, 1, true);
    f.grid.setFocus();
    const QImage image = f.Paint();
    const auto colour = [&](int col, int row) {
      const TRect r = f.grid.CellRect(col, row);
      // Ten pixels in from the corner, clear of the grid lines and the cell's border.
      return QColor(image.pixel(r.Left + 10, r.Top + 10));
    };
    QCOMPARE(colour(2, 0), ResolveColor(clBtnFace, &f.grid));
    QCOMPARE(colour(3, 3), ResolveColor(clWindow, &f.grid));
    QCOMPARE(colour(2, 2), ResolveColor(clHighlight, &f.grid));
    QCOMPARE(colour(1, 1), ResolveColor(clWindow, &f.grid));  // focused: not highlighted
    QCOMPARE(QColor(image.pixel(500, 300)), ResolveColor(clWindow, &f.grid));
  }

  void fixedRowAndColumnStayWhileScrolling() {
    GridFixture f;
    f.grid.SetRowCount(200);
    f.grid.SetColCount(100);
    // Lets pending updates run first, because a scroll bar clamps a value to the range it has at
    // that moment.
    QCoreApplication::processEvents();
    f.grid.verticalScrollBar()->setValue(50);
    f.grid.horizontalScrollBar()->setValue(20);
    // The bar counts rows scrolled past and the fixed row comes on top: 50 + 1 = 51. Columns work
    // the same way: 20 + 1 = 21.
    QCOMPARE(f.grid.TopRow(), 51);
    QCOMPARE(f.grid.LeftCol(), 21);
    f.Paint();
    QCOMPARE(f.At(0, 0).rect, (TRect{0, 0, 64, 20}));
    QCOMPARE(f.At(21, 0).rect, (TRect{65, 0, 129, 20}));
    QCOMPARE(f.At(0, 51).rect, (TRect{0, 21, 64, 41}));
    QCOMPARE(f.At(21, 51).rect, (TRect{65, 21, 129, 41}));
    // Neither the first cell that scrolls nor the one just above the top row may be drawn under
    // the fixed cells.
    QVERIFY(!f.Drew(1, 1));
    QVERIFY(!f.Drew(21, 50));
    QCOMPARE(f.grid.CellAt({70, 25}), std::optional<Cell>(Cell(21, 51)));
    QCOMPARE(f.grid.CellRect(1, 1), TRect{});
  }

  void keysScrollTheCurrentCellIntoViewUpToTheLastRow() {
    GridFixture f;
    // 46345 * 46345 is 2,147,859,025 cells, more than a 32-bit int can hold, although each index
    // fits easily.
    f.grid.SetRowCount(46345);
    f.grid.SetColCount(46345);
    f.grid.SetDefaultColWidth(20);
    QTest::keyClick(&f.grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(Cell(f.grid.Col(), f.grid.Row()), Cell(46344, 46344));
    const TRect last = f.grid.CellRect(46344, 46344);
    QVERIFY(last.Bottom <= f.View()->height() && last.Right <= f.View()->width());
    // An empty rectangle would also pass the bounds check above, so this makes sure the cell is
    // really in view.
    QVERIFY(f.grid.CellRect(46344, 46344) != TRect{});
    // Scrolled to its end, the grid shows the last row whole and no further.
    QCOMPARE(f.grid.verticalScrollBar()->value(), f.grid.verticalScrollBar()->maximum());
    QTest::keyClick(&f.grid, Qt::Key_Up);
    // The row above the last is already in view, so moving to it must not scroll. The 1 added is
    // the fixed row.
    QCOMPARE(f.grid.TopRow(), f.grid.verticalScrollBar()->maximum() + 1);
    QTest::keyClick(&f.grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(f.grid.TopRow(), 1);
    QCOMPARE(f.grid.LeftCol(), 1);
  }

  void growingRowsConvergeAndNeverShrink() {
    GridFixture f;
    // This replaces the fixture's handler, so it has to record the calls itself. It raises a row's
    // height while the grid is painting and does not lower it, so the heights settle at the
    // tallest text in each row.
    f.grid.OnDrawCell = [&](int col, int row, TRect rect, TGridDrawState state) {
      f.drawn[{col, row}] = {rect, state};
      TCanvas& canvas = *f.grid.Canvas();
      canvas.FillRect(rect);
      const int height = canvas.DrawText(f.grid.Cells(col, row), rect, DT_LEFT | DT_WORDBREAK);
      if (height > f.grid.RowHeights(row)) f.grid.SetRowHeights(row, height);
    };
    f.grid.SetCells(3, 0, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14");
    f.grid.SetCells(2, 3, "a\r\nb\r\nc");
    f.grid.SetRowHeights(4, 300);
    f.grid.SetCells(1, 4, "x");
    // Fourteen lines of 13 pixels make 182, and the three lines in row 3 make 39. QTRY waits,
    // since the growth happens in paint events.
    QTRY_COMPARE(f.grid.RowHeights(0), 182);
    QTRY_COMPARE(f.grid.RowHeights(3), 39);
    // The grid painted itself again after the growth: the rows below sit at their new places.
    QTRY_COMPARE(f.At(1, 1).rect, (TRect{65, 183, 129, 203}));
    // Row 1 starts at 182 + 1 = 183; rows 1 and 2 take 21 each and row 3 takes 39 + 1, so row 4
    // starts at 265.
    QTRY_COMPARE(f.At(1, 4).rect.Top, 183 + 21 + 21 + 40);
    // One more paint must change nothing: the 300 set by hand survives a one-line text, and empty
    // cells do not grow row 1.
    f.Paint();
    QCOMPARE(f.grid.RowHeights(0), 182);
    QCOMPARE(f.grid.RowHeights(3), 39);
    QCOMPARE(f.grid.RowHeights(4), 300);
    QCOMPARE(f.grid.RowHeights(1), 20);
  }

  void repaintsAfterTheTableChanges() {
    GridFixture f;
    QTRY_VERIFY(f.Drew(2, 2));
    // Cleared only after the first paint was seen; otherwise that paint could pass for the one the
    // change should cause.
    f.drawn.clear();
    f.grid.SetCells(2, 2, "+");
    QTRY_VERIFY(f.Drew(2, 2));
    f.drawn.clear();
    f.grid.SetRowCount(3);
    QTRY_VERIFY(f.Drew(2, 2));
    QVERIFY(!f.Drew(2, 3));
  }

  void handlerErrorIsShownAndPaintingGoesOn() {
    GridFixture f;
    std::set<Cell> drawn;
    f.grid.OnDrawCell = [&](int col, int row, TRect, TGridDrawState) {
      drawn.insert({col, row});
      if (col == 1 && row == 1) throw PlatformError("'x' is not a valid integer value");
    };
    f.Paint();
    // The handler throws for one cell, so one message is expected, with a full stop added to the
    // exception's text.
    QCOMPARE(m_errors->Messages(), std::vector<std::string>{"'x' is not a valid integer value."});
    // All 5 * 5 cells reached the handler, including those after the one that threw.
    QCOMPARE(drawn.size(), size_t(25));
  }

  void drawTextHeights_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("empty") << QByteArray() << 100 << 0;
    QTest::newRow("one line") << QByteArray("+") << 100 << 13;
    QTest::newRow("CR LF, lone CR, lone LF") << QByteArray("a\r\nb\rc\nd") << 100 << 4 * 13;
    QTest::newRow("final line break adds no line") << QByteArray("a\r\n") << 100 << 13;
    QTest::newRow("empty line between") << QByteArray("a\r\n\r\nb") << 100 << 3 * 13;
    QTest::newRow("vertical name of 11")
        << QByteArray::fromStdString(Vertical(Ansi("Петренко І."))) << 14 << 11 * 13;
    // The middle line holds nothing but a space and still takes its full height.
    QTest::newRow("line of one space") << QByteArray::fromStdString(Vertical("a b")) << 14 << 3 * 13;
    QTest::newRow("14-line label")
        << QByteArray::fromStdString(
               Ansi("З\r\nа\r\nг\r\nа\r\nл\r\nь\r\nн\r\nа\r\n \r\nс\r\nу\r\nм\r\nа\r\n.."))
        << 14 << 182;
    QTest::newRow("words wrap") << QByteArray::fromStdString(Ansi("Іваненко Петро Михайлович")) << 70
                                << 3 * 13;
    QTest::newRow("words fit") << QByteArray::fromStdString(Ansi("Іваненко П.М.")) << 144 << 13;
    // A word wider than the rectangle has no place to break, so it is not split and counts as one
    // line.
    QTest::newRow("long word keeps its line") << QByteArray("Wwwwwwwwwwwwwwwwwwww") << 14 << 13;
  }
  void drawTextHeights() {
    QFETCH(QByteArray, text);
    QFETCH(int, width);
    QFETCH(int, height);
    CanvasFixture f;
    // QByteArray carries the encoded bytes unchanged; passing them through a QString would convert
    // them.
    QCOMPARE(f.Draw(text.toStdString(), {0, 0, width, 250}, DT_LEFT | DT_WORDBREAK), height);
  }

  void drawTextWrapsOnlyWithWordBreak() {
    CanvasFixture f;
    const std::string text = "aaa bbb ccc ddd";
    QCOMPARE(f.Draw(text, {0, 0, 30, 100}, DT_LEFT), 13);
    QVERIFY(f.Ink().right() < 30);  // clipped
    // Each word needs a line of its own in 30 pixels, so four words give four lines.
    QCOMPARE(f.Draw(text, {0, 0, 30, 100}, DT_LEFT | DT_WORDBREAK), 4 * 13);
  }

  void drawTextAlignsEachLineAndClips() {
    CanvasFixture f;
    f.Draw("i\r\nWWW", {40, 10, 140, 60}, DT_RIGHT | DT_WORDBREAK);
    // The first line fills pixel rows 10 to 22 and the second starts at 23, so each region holds
    // one line.
    const QRect first = f.Ink({0, 10, 200, 13});
    const QRect second = f.Ink({0, 23, 200, 13});
    // The right edge, 140, is exclusive. The few pixels below it allow for the blank margin beside
    // a letter.
    QVERIFY(first.right() < 140 && first.right() >= 135);
    QVERIFY(second.right() < 140 && second.right() >= 135);
    QVERIFY(second.left() < first.left());
    CanvasFixture centred;
    centred.Draw("WWW", {40, 10, 140, 60}, DT_CENTER);
    const QRect ink = centred.Ink();
    // Compares the gap on the left with the gap on the right, again counting 139 as the last pixel
    // inside.
    QVERIFY(qAbs((ink.left() - 40) - (140 - 1 - ink.right())) <= 3);
    QCOMPARE(ink.top() >= 10, true);
    CanvasFixture clipped;
    clipped.Draw("WWWWWWWW\r\nWWWWWWWW\r\nWWWWWWWW", {40, 10, 60, 30}, DT_LEFT | DT_WORDBREAK);
    // The same area as the rectangle given to Draw, written as position and size. Three lines need
    // 39 pixels and have 20, so text is cut off below as well as at the right.
    QVERIFY(QRect(40, 10, 20, 20).contains(clipped.Ink()));
  }

  void drawTextAmpersandUnderlinesTheNextCharacter() {
    CanvasFixture plain, marked, doubled, single;
    const TRect rect{0, 0, 100, 30};
    plain.Draw("ab", rect, DT_LEFT);
    marked.Draw("a&b", rect, DT_LEFT);
    doubled.Draw("a&&b", rect, DT_LEFT);
    single.Draw("&", rect, DT_LEFT);
    // A single ampersand with nothing after it draws nothing at all.
    QVERIFY(single.Ink().isNull());
    // Underlined: the same letters, and a line under the second one only.
    const QRect ink = plain.Ink();
    // Copies only the box of the plain letters; the underline falls below it and is checked on its
    // own.
    QCOMPARE(marked.image.copy(ink), plain.image.copy(ink));
    QVERIFY(marked.Ink().bottom() > ink.bottom());
    QVERIFY(marked.Ink({0, ink.bottom() + 1, 200, 5}).left() > ink.left() + 2);
    QVERIFY(doubled.Ink().width() > plain.Ink().width());  // "a&b": an ampersand between
    QCOMPARE(doubled.Ink().bottom(), ink.bottom());
  }

  void windowFontLinesAre13PixelsHigh() {
    QWidget widget;
    widget.setFont(WindowFont());
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    TCanvas canvas(&painter, &widget);
    // The rectangle is 10 pixels high, yet the result is 13: the height returned is that of the
    // text, not of the part that fits.
    QCOMPARE(canvas.DrawText("x", {0, 0, 10, 10}, DT_LEFT), 13);
  }

 private:
  std::unique_ptr<ErrorCollector> m_errors;
};

QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
