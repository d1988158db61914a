/*
 * Paints cell backgrounds and texts through a borrowed QPainter. DrawText runs in two stages: it
 * first turns the text into measured lines, splitting at line breaks, removing mnemonic marks and
 * wrapping, and then paints them from the top down. Colours are looked up at each drawing, and
 * font metrics are kept until Font changes. The painter and the widget must outlive the canvas,
 * which holds plain pointers to them.
 */
#include "platform/widgets/Canvas.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/core/LineList.h"
#include "platform/widgets/QtText.h"

QColor ResolveColor(TColor color, const QWidget* widget) {
  // The active group throughout: a cell looks the same whether or not its window is active.
  const QPalette palette = widget ? widget->palette() : QApplication::palette();
  switch (color) {
    case clBlack:
      return Qt::black;
    case clWhite:
      return Qt::white;
    case clWindow:
      return palette.color(QPalette::Active, QPalette::Base);
    case clWindowText:
      return palette.color(QPalette::Active, QPalette::Text);
    case clBtnFace:
      return palette.color(QPalette::Active, QPalette::Button);
    case clHighlight:
      return palette.color(QPalette::Active, QPalette::Highlight);
    case clHighlightText:
      return palette.color(QPalette::Active, QPalette::HighlightedText);
    case clWarning:
      return QColor(255, 214, 153);
  }
  return Qt::black;
}

namespace {

// One line as it is drawn: mnemonic prefixes removed, the characters they mark remembered.
struct TextLine {
  QString text;
  std::vector<int> underlined;  // indices into text
  int width = 0;
};

// "&x" gives x underlined, "&&" gives "&"; an "&" that ends the line is dropped.
TextLine StripMnemonics(const QString& source) {
  TextLine line;
  line.text.reserve(source.size());
  for (qsizetype i = 0; i < source.size(); ++i) {
    if (source[i] != u'&') {
      line.text += source[i];
      continue;
    }
    if (++i == source.size()) break;
    // The index is the length before the character goes in: "A&bc" gives "Abc" with index 1.
    if (source[i] != u'&') line.underlined.push_back(int(line.text.size()));
    line.text += source[i];
  }
  return line;
}

TextLine Piece(const TextLine& line, qsizetype start, qsizetype end, const QFontMetrics& metrics) {
  TextLine piece;
  piece.text = line.text.mid(start, end - start);
  // Indices are counted anew from the piece's start: 8 in the line is 2 in a piece that starts at
  // 6.
  for (int index : line.underlined) {
    if (index >= start && index < end) piece.underlined.push_back(int(index - start));
  }
  piece.width = metrics.horizontalAdvance(piece.text);
  return piece;
}

// Breaks a line between words so that each piece fits the width, where a piece of more than one
// word is possible; the spaces at a break belong to neither piece. A line of spaces only, or an
// empty one, stays one line.
void AppendWrapped(TextLine line, int width, const QFontMetrics& metrics, std::vector<TextLine>& out) {
  line.width = metrics.horizontalAdvance(line.text);
  if (line.width <= width) {
    out.push_back(std::move(line));
    return;
  }
  const QString& text = line.text;
  const qsizetype length = text.size();
  qsizetype start = 0;
  // Each pass takes words while they fit and adds one piece. With room for seven equal characters,
  // "aaa bbb ccc" gives 0 to 7 and then, past the space, 8 to 11.
  for (;;) {
    qsizetype end = start;
    for (;;) {
      qsizetype wordStart = end;
      while (wordStart < length && text[wordStart] == u' ') ++wordStart;
      // Only spaces are left: they join the last piece unmeasured, which also keeps a line of
      // spaces whole.
      if (wordStart == length) {
        end = length;
        break;
      }
      qsizetype wordEnd = wordStart;
      while (wordEnd < length && text[wordEnd] != u' ') ++wordEnd;
      // The first word is taken whatever its width; otherwise a word too wide would leave end at
      // start and the loop would never finish.
      if (end > start && metrics.horizontalAdvance(text.mid(start, wordEnd - start)) > width) break;
      end = wordEnd;
    }
    out.push_back(Piece(line, start, end, metrics));
    if (end == length) return;
    start = end;
    while (start < length && text[start] == u' ') ++start;
  }
}

}  // namespace

TCanvas::TCanvas(QPainter* painter, const QWidget* widget)
    : Font(widget ? widget->font() : QApplication::font()), m_painter(painter), m_widget(widget) {}

void TCanvas::FillRect(const TRect& rect) {
  m_painter->fillRect(rect.ToQRect(), ResolveColor(Brush.Color, m_widget));
}

const QFontMetrics& TCanvas::Metrics() {
  // Metrics are made for the painter's device, so that widths match what it draws, and only a
  // changed font makes them anew.
  if (!m_metrics || !(m_metricsFont == Font)) {
    m_metricsFont = Font;
    m_metrics.emplace(Font, m_painter->device());
  }
  return *m_metrics;
}

int TCanvas::DrawText(const std::string& text, const TRect& rect, unsigned flags) {
  const QFontMetrics& metrics = Metrics();
  const QRect box = rect.ToQRect();

  std::vector<TextLine> lines;
  for (const std::string& source : SplitLines(std::string_view(text).substr(0, kMaxDrawnTextBytes))) {
    TextLine line = StripMnemonics(ToQString(source));
    if (flags & DT_WORDBREAK) {
      AppendWrapped(std::move(line), box.width(), metrics, lines);
    } else {
      line.width = metrics.horizontalAdvance(line.text);
      lines.push_back(std::move(line));
    }
  }
  const int lineHeight = metrics.height();
  const int height = lineHeight * int(lines.size());
  // An empty rectangle draws nothing but still gets the height: three lines of 15 pixels return
  // 45.
  if (lines.empty() || box.isEmpty()) return height;

  bool overflows = height > box.height();
  for (const TextLine& line : lines) overflows = overflows || line.width > box.width();
  if (overflows) {
    m_painter->save();
    m_painter->setClipRect(box, Qt::IntersectClip);
  }
  // Set after save, so restore undoes it; without overflow the painter keeps this font and pen.
  if (!(m_painter->font() == Font)) m_painter->setFont(Font);
  const QColor textColor = ResolveColor(FontColor, m_widget);
  const QColor background = ResolveColor(Brush.Color, m_widget);
  m_painter->setPen(textColor);
  const int underlineHeight = std::max(1, metrics.lineWidth());

  int top = box.top();
  for (const TextLine& line : lines) {
    // Lines below the rectangle are skipped here, though the returned height counts them.
    if (top >= rect.Bottom) break;
    int left = box.left();
    if (flags & DT_CENTER) {
      // In a box 100 wide a line of 40 starts 30 in; one of 130 starts 15 before the edge and
      // loses both ends to the clip.
      left += (box.width() - line.width) / 2;
    } else if (flags & DT_RIGHT) {
      left = rect.Right - line.width;
    }
    // Colours only the strip behind the line; the rest of the cell is left to FillRect.
    if (line.width > 0) m_painter->fillRect(QRect(left, top, line.width, lineHeight), background);
    const int baseline = top + metrics.ascent();
    m_painter->drawText(QPoint(left, baseline), line.text);
    for (int index : line.underlined) {
      const int x = left + metrics.horizontalAdvance(line.text, index);
      const int width = metrics.horizontalAdvance(line.text[index]);
      m_painter->fillRect(QRect(x, baseline + metrics.underlinePos(), width, underlineHeight), textColor);
    }
    top += lineHeight;
  }
  if (overflows) m_painter->restore();
  return height;
}
