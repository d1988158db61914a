#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "documents/DocumentSections.h"
#include "documents/ReportDocument.h"
#include "documents/ReportPainter.h"
#include "progress/Progress.h"

class QWidget;
class TestDocument;

// The document commands of the main window: they read the test's roster, sociomatrix, group size,
// report text and properties as they are at that moment.

// The document of this moment, dated by the test's date (today when it has none). Throws
// PlatformError for a group size that is no integer or is below 2.
ReportDocument CurrentReportDocument(const TestDocument& test);
// The sociogram of this moment for the documents.
SociogramSection CurrentSociogram(const TestDocument& test);

// What the defaults of the document's sections look at, for the test as it stands.
DocumentFacts CurrentDocumentFacts(const TestDocument& test);

// Shows the report with the chosen sections in Qt's print preview, from which the print dialog
// prints it.
void PrintReport(QWidget* parent, const TestDocument& test, const DocumentSectionChoice& sections);
// Writes the report with the chosen sections as PDF, replacing the file atomically; the same
// painting as printing. The pages go to the file as they are painted.
void SaveReportPdf(const std::string& path, const TestDocument& test, const DocumentSectionChoice& sections,
                   const ProgressCallback& progress);
// Writes the workbook, replacing the file atomically.
void SaveWorkbookFile(const std::string& path, const TestDocument& test, const ProgressCallback& progress);

// Where the documents get the split into groups last shown (nothing: no page or sheet of groups).
void SetTeamSheetSource(std::function<std::optional<std::vector<TeamSheetRow>>()> source);
