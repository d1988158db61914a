/*
 * Places text, table rows and reserved areas down the pages of a document by moving one cursor,
 * m_y. Titles, headings, plain text and table rows all go through Row, which measures, breaks the
 * page if needed and then draws. TableHeader must come before a table's rows and EndTable after
 * them, because Row repeats the stored header after its own page breaks.
 */
#include "painting/PageFlow.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "painting/DocumentPainting.h"
#include "platform/core/PlatformError.h"

PageFlow::PageFlow(QPagedPaintDevice& device, QPainter& painter)
    : m_device(device), m_painter(painter), m_page(painter.viewport()), m_y(m_page.top()) {
  // At 300 dpi this is 3.125, which makes the font 34 device pixels high; below 96 dpi it stays 1.
  m_pixel = std::max(1.0, device.logicalDpiY() / 96.0);
  m_font = painter.font();
  m_font.setPixelSize(static_cast<int>(11 * m_pixel));
}

double PageFlow::LineHeight() const { return QFontMetricsF(m_font).height() * 1.25; }

void PageFlow::NewPage() {
  if (!m_device.newPage()) throw PlatformError("Не вдалося почати нову сторінку документа.");
  m_y = m_page.top();
}

void PageFlow::Heading(const QString& text) {
  Space();
  // Three lines of body text must fit, enough for the larger heading and a line below it.
  if (Remaining() < 3 * LineHeight()) NewPage();
  Row({text}, {1.0}, true, 1.3);
}

void PageFlow::TitleBlockAtTop(const TitleBlock& block) {
  m_y += PaintTitleBlock(m_painter, QRectF(m_page.left(), m_y, m_page.width(), Remaining()), block);
  Space();
}

void PageFlow::Row(const QStringList& cells, const std::vector<double>& shares, bool bold, double scale) {
  QFont font = m_font;
  font.setBold(bold);
  font.setPixelSize(static_cast<int>(font.pixelSize() * scale));
  const QFontMetricsF metrics(font);
  double height = metrics.height() * 1.25;
  std::vector<QRectF> boxes;
  double x = m_page.left();
  for (int i = 0; i < cells.size(); ++i) {
    const double width = m_page.width() * shares[i];
    // The huge height leaves only the width to limit the wrapping.
    const QRectF box =
        metrics.boundingRect(QRectF(x, 0, width - 4 * m_pixel, 1e6), Qt::TextWordWrap, cells[i]);
    height = std::max(height, box.height() + metrics.height() * 0.25);
    boxes.emplace_back(x, 0, width - 4 * m_pixel, box.height());
    x += width;
  }
  // A row taller than a page stays where it is at the top, as a new page would not help.
  if (m_y + height > m_page.bottom() && m_y > m_page.top()) {
    NewPage();
    // A header row carried over would be drawn above itself.
    if (!m_header.isEmpty() && cells != m_header) Row(m_header, m_headerShares, true);
  }
  // Set only now, because drawing a carried-over header changes the painter's font.
  m_painter.setFont(font);
  for (int i = 0; i < cells.size(); ++i)
    m_painter.drawText(boxes[i].translated(0, m_y), Qt::TextWordWrap, cells[i]);
  m_y += height;
}

void PageFlow::TableHeader(const QStringList& cells, const std::vector<double>& shares) {
  m_header = cells;
  m_headerShares = shares;
  // A header alone at the foot of a page goes to the next one, with the table's first rows.
  if (Remaining() < 4 * LineHeight()) NewPage();
  Row(cells, shares, true);
}

// Without this, later text carried to a new page would get the old header above it.
void PageFlow::EndTable() {
  m_header.clear();
  m_headerShares.clear();
}

QRectF PageFlow::TakeArea(double height) {
  // After this limit, the area is sure to fit on a fresh page.
  height = std::min(height, m_page.height());
  if (height > Remaining()) NewPage();
  const QRectF area(m_page.left(), m_y, m_page.width(), height);
  m_y += height;
  return area;
}
