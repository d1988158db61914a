#pragma once

#include <string>

#include "comparison/UnitHistory.h"
#include "progress/Progress.h"

// A unit's history as a PDF on A4 landscape pages: the summary first (the tests by their dates,
// "Потребують уваги" with every flagged person, longest run first, and a chart of the group's
// indices over the tests' dates, one line per index), then the tables of persons (per test "+",
// "-" and the group beyond chance, then the flags), of periods (ties formed, broken and kept and
// Jaccard's index per kind, for the whole group and per sub-unit, with the warnings) and of
// sub-units per test, each carried over pages under its header. The same texts as the window.

// Replaces the file at path atomically. Reports progress in persons written. Throws PlatformError
// (Ukrainian, naming the file) or OperationCancelled from the callback; the earlier file then
// stays as it was.
void WriteUnitHistoryPdf(const std::string& path, const UnitHistory& history, char decimalSeparator,
                         const ProgressCallback& progress = {});
