#pragma once

#include <string>

#include "documents/ReportDocument.h"
#include "progress/Progress.h"

class TestDocument;

// The criteria of a test of several in its documents: each criterion's question, kind and figures,
// for the summary, the persons' tables and the workbook's sheets per criterion.

// Gives `document` (made for the test's current criterion, with its figures beyond chance) every
// criterion of the test, each with its own figures from its own marks, for the same persons, their
// sub-units and who did not answer, and at the document's level; the current criterion's figures
// are the document's own. A test of one criterion gets none, so its documents stay as they were.
// Reports the criteria done; may throw OperationCancelled from the callback.
void SetDocumentCriteria(ReportDocument& document, const TestDocument& test,
                         const ProgressCallback& progress = {});

// "Критерій 2 (особиста): З ким би ви провели відпустку?"; without the question when it has none.
std::string CriterionHeading(const CriterionReport& criterion);

// The criterion's main figures in one line each: its three indices, then the counts of the stars,
// the isolated and the rejected, as the summary names them.
std::vector<std::string> CriterionFigureLines(const CriterionReport& criterion, char decimalSeparator);
