#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

#include "documents/DocumentSections.h"
#include "documents/ReportDocument.h"
#include "platform/core/CellTable.h"
#include "progress/Progress.h"

class QPagedPaintDevice;
class QPainter;

// Paints the report document on A4 pages of a printer or a PDF writer: one code path for both, so
// the PDF is what the printer gets (vector drawing, text as text), page after page as the device
// takes them. The title block opens the first page; then, each where the document's sections have
// it: the summary, filling the rest of the first page (the group's indices, the stars, the
// isolated and the rejected, the subgroups, and the sociogram when it fits); the persons by status
// index; the sociomatrix cut into pages with the row labels and column headers on each (landscape
// when the matrix is wider than a portrait page); the sociogram; the subgroups; the overview of
// sub-units on a page of its own; the split into
// groups last shown, if any; the report window's text, when it holds one. Without the summary the
// group's indices follow the persons.

// Draws a picture into an area of a painter: the sociogram with its legend. `progress` hears of the
// painting as often as the painter likes; its counts are the painter's own.
using AreaPainter =
    std::function<void(QPainter& painter, const QRectF& area, const ProgressCallback& progress)>;

// The sociogram's part of the document; without a painter the section is left out. So is the
// overview of sub-units without its painter (a test without sub-units).
struct SociogramSection {
  AreaPainter paint;
  std::vector<std::string> subgroupLines;  // Windows-1251
  AreaPainter subunitOverview;
  // The sociogram of "Разом", beside the document's combined figures; none without them.
  AreaPainter combined;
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
// ended here. Reports progress in steps (pages, persons, lines of text); what the callback throws
// (OperationCancelled) stops the painting. Returns the number of pages painted. decimalSeparator
// is the one the report text uses.
int PaintReportDocument(QPagedPaintDevice& device, const ReportDocument& document,
                        const CellTable& sociomatrix, char decimalSeparator,
                        const SociogramSection& sociogram, const DocumentSections& sections,
                        const ProgressCallback& progress = {});
// The same for a test of several criteria (the document's `criteria`): the summary states every
// criterion's question, kind and main figures before the current criterion's details; the persons'
// table and the sociogram come once per criterion that `sections` hold (HasFor), each headed by its
// criterion, from criterionSociograms[k] for criterion k. The sociomatrix, the subgroups and the
// rest are the current criterion's. A document without criteria is painted as above.
int PaintReportDocument(QPagedPaintDevice& device, const ReportDocument& document,
                        const CellTable& sociomatrix, char decimalSeparator,
                        const SociogramSection& sociogram,
                        const std::vector<SociogramSection>& criterionSociograms,
                        const DocumentSections& sections, const ProgressCallback& progress = {});
