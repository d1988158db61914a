#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

#include "documents/ReportDocument.h"
#include "platform/core/CellTable.h"
#include "platform/core/Progress.h"

class QPagedPaintDevice;
class QPainter;

// Paints the report document on A4 pages of a printer or a PDF writer: one code path for both, so
// the PDF is what the printer gets (vector drawing, text as text). The pages: the title block;
// the sociomatrix cut into pages with the row labels and column headers on each (landscape when
// the matrix is wider than a portrait page); the persons by status index; the group's indices;
// the sociogram with its subgroups; the split into groups last shown, if any; the report window's
// text, when it holds one.

// Draws a picture into an area of a painter: the sociogram with its legend.
using AreaPainter = std::function<void(QPainter& painter, const QRectF& area)>;

// The sociogram's part of the document; without a painter the section is left out.
struct SociogramSection {
  AreaPainter paint;
  std::vector<std::string> subgroupLines;  // Windows-1251
};

// The page geometry the document uses, in millimetres, and how many matrix columns and lines fit
// on a page of each orientation.
struct MatrixPageCapacity {
  int colsPerPage = 1;
  int rowsPerPage = 1;
  bool landscape = false;
};
MatrixPageCapacity MatrixCapacity(int n);

// Paints the document on the device, from its first page; the device's painting is begun and
// ended here. Reports progress in steps (matrix pages, persons, lines of text); OperationCancelled
// from the callback stops the painting. Returns the number of pages painted. decimalSeparator is
// the one the report text uses.
int PaintReportDocument(QPagedPaintDevice& device, const ReportDocument& document,
                        const CellTable& sociomatrix, char decimalSeparator,
                        const SociogramSection& sociogram, const ProgressCallback& progress = {});
