#pragma once

#include <QFont>
#include <QRectF>
#include <QStringList>
#include <vector>

#include "painting/TitleBlock.h"

class QPagedPaintDevice;
class QPainter;

// Lines, headings and table rows laid down the pages of a document, a new page when one is full.
// A table's header row is repeated at the top of each page the table is carried over to. Texts are
// word-wrapped in their cells; sizes follow the device's resolution, so a page reads alike at any.
class PageFlow {
 public:
  // The painter paints on `device` and is active; the flow starts at the top of its page.
  PageFlow(QPagedPaintDevice& device, QPainter& painter);

  void Title(const QString& text) { Row({text}, {1.0}, true, 1.6); }
  // A heading, larger than the text, on a new page when hardly a line would fit below it.
  void Heading(const QString& text);
  void Text(const QString& text) { Row({text}, {1.0}, false); }
  void Space() { m_y += LineHeight() / 2; }
  // The title block of a document, at the top of the flow.
  void TitleBlockAtTop(const TitleBlock& block);

  // A row of cells, each given its share of the page's width.
  void Row(const QStringList& cells, const std::vector<double>& shares, bool bold, double scale = 1.0);
  // A bold header row, repeated on each page until EndTable.
  void TableHeader(const QStringList& cells, const std::vector<double>& shares);
  void EndTable();

  // An area of the page's width and `height` (at most a page's) below what is laid down, on a new
  // page when this one has no room; the flow continues below it.
  QRectF TakeArea(double height);
  // Starts a new page.
  void NewPage();

  QRectF Page() const { return m_page; }
  double Remaining() const { return m_page.bottom() - m_y; }
  // A device pixel of a 96-dpi screen, for lengths meant to look alike everywhere.
  double Pixel() const { return m_pixel; }

 private:
  double LineHeight() const;

  QPagedPaintDevice& m_device;
  QPainter& m_painter;
  QRectF m_page;
  double m_y;
  double m_pixel = 1;
  QFont m_font;
  QStringList m_header;
  std::vector<double> m_headerShares;
};
