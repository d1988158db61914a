#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "documents/DocumentFile.h"
#include "documents/DocumentSections.h"
#include "documents/ReportDocument.h"
#include "documents/ReportPainter.h"
#include "progress/Progress.h"

class QWidget;
class TestDocument;

// The document commands of the main window: they read the test's roster, sociomatrix, group size,
// report text and properties as they are at that moment.

// The document of this moment with the test's split into groups, dated by the test's date (today
// when it has none), with the figures beyond chance at the default level (see
// AddCurrentSignificance). Throws PlatformError for a group size that is no integer or is below 2.
ReportDocument CurrentReportDocument(const TestDocument& test, const ProgressCallback& progress = {});
// The same without the figures beyond chance, which take the longest: for a check before them.
ReportDocument CurrentReportDocumentWithoutSignificance(const TestDocument& test);
// Gives the document its figures beyond chance from the test's marks, respondents and choice limit;
// `progress` is told how far they have come and may cancel (OperationCancelled).
void AddCurrentSignificance(ReportDocument& document, const TestDocument& test,
                            const ProgressCallback& progress);
// Gives the document "Разом" of every criterion, for a test of two or more.
void AddCurrentCombined(ReportDocument& document, const TestDocument& test);
// The sociogram of "Разом" for the documents: a tie where the weighted sum of a pair's marks is
// above 0 ("+") or below ("-"); none for a test of one criterion.
AreaPainter CurrentCombinedSociogram(const TestDocument& test);
// The sociogram of this moment for the documents.
SociogramSection CurrentSociogram(const TestDocument& test);
// In a test of several criteria, each criterion's sociogram, in order, the current one's being
// `current`; none for a test of one criterion. Only the criteria whose sociogram `sections` hold
// are laid out: the others get a section without a painter.
std::vector<SociogramSection> CriterionSociograms(const TestDocument& test, const SociogramSection& current,
                                                  const DocumentSections& sections);

// What the defaults of the document's sections look at, for the test as it stands.
DocumentFacts CurrentDocumentFacts(const TestDocument& test);

// Shows the report with the chosen sections in Qt's print preview, from which the print dialog
// prints it.
void PrintReport(QWidget* parent, const TestDocument& test, const DocumentSectionChoice& sections);
// The two writers below read only the test and what they are given, so that they may run on
// another thread while nothing changes the test.

// Writes the report with the chosen sections as PDF, replacing the file
// atomically; the same painting as printing. The pages go to the file as they are painted. A document larger
// than maxBytes is refused (PlatformError advising to leave the sociomatrix out), and the file there stays as
// it was: before writing when its sociomatrix's pages alone would pass maxBytes, else as soon as the bytes
// written do.
void SaveReportPdf(const std::string& path, const TestDocument& test, const DocumentSectionChoice& sections,
                   const ProgressCallback& progress, std::uint64_t maxBytes = kMaxDocumentBytes);
// Writes the workbook, replacing the file atomically.
void SaveWorkbookFile(const std::string& path, const TestDocument& test, const ProgressCallback& progress);
