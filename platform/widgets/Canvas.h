#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <optional>
#include <string>

class QPainter;
class QWidget;

// The platform's colours; the system ones follow the widget's palette.
// clWarning: a light warning tint, dark text stays readable on it.
enum TColor { clBlack, clWhite, clWindow, clWindowText, clBtnFace, clHighlight, clHighlightText, clWarning };
QColor ResolveColor(TColor color, const QWidget* widget);

// A cell rectangle: left and top inside, right and bottom just outside.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
  static TRect FromQRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// Text drawing flags.
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_WORDBREAK = 0x10;

struct TBrush {
  TColor Color = clWindow;
};

// What a grid hands its drawing handler: a brush, a font and a font colour, drawing into the cell
// being painted.
class TCanvas {
 public:
  TCanvas(QPainter* painter, const QWidget* widget);

  TBrush Brush;
  QFont Font;
  TColor FontColor = clWindowText;

  // Fills the rectangle with the brush colour.
  void FillRect(const TRect& rect);
  // Draws Windows-1251 text into the rectangle with the flags above and returns the height of the
  // formatted text in pixels: the number of lines times the font's line height. Lines break at
  // CR LF, lone CR and LF (a final line break adds no line), and, with DT_WORDBREAK, between words
  // where the next word would pass the right edge; a single word wider than the rectangle keeps
  // its line and is clipped. Each line is aligned by itself, the first one at the top. "&"
  // underlines the next character and is not drawn; "&&" draws one "&". Text is drawn in the font
  // colour on the brush colour, clipped to the rectangle. Only the first kMaxDrawnTextBytes of a
  // text are measured and drawn: more would fill thousands of lines, and the layout of a text of
  // millions of characters takes seconds and gigabytes.
  static constexpr size_t kMaxDrawnTextBytes = size_t{1} << 12;
  int DrawText(const std::string& text, const TRect& rect, unsigned flags);

 private:
  const QFontMetrics& Metrics();

  QPainter* m_painter;
  const QWidget* m_widget;
  // Metrics of the last font used; fonts rarely change between the cells of one paint.
  QFont m_metricsFont;
  std::optional<QFontMetrics> m_metrics;
};
