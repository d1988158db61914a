#pragma once

#include <string>

#include "comparison/ComparisonSociograms.h"
#include "progress/Progress.h"

// The comparison as a PDF: the tests compared, the table of ties with its note, the same per
// sub-unit (when the later test gives sub-units), the group's
// indices, the lists of changes and the table of persons, then the two sociograms on a page of
// their own; A4 landscape, so that a row of 15-digit indices fits. The same texts as the window and
// the workbook.

// Replaces the file at path atomically. Reports progress in persons written. Throws PlatformError
// (Ukrainian, naming the file) or OperationCancelled from the callback; the earlier file then
// stays as it was.
void WriteComparisonPdf(const std::string& path, const Comparison& comparison, const ComparisonScenes& scenes,
                        const TieChangesShown& shown, const ProgressCallback& progress = {});
