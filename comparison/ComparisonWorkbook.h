#pragma once

#include <string>

#include "comparison/Comparison.h"
#include "progress/Progress.h"

// The comparison as a workbook (.xlsx) that other tools read by its sheets and first-row headers:
// "Зв'язки" (one row per kind of tie), "Підрозділи" (the ties per sub-unit of the later test,
// "Підрозділ" first; headers only when it gives none; a sheet's name holds at most 31 bytes), "Особи" (one
// row per person of either test) and "Група" (the group's indices). Numbers are numbers; a figure of a test
// the person is absent from is an empty cell.

// Replaces the file at path atomically. Reports progress in persons written. Throws PlatformError
// (Ukrainian, naming the file) or OperationCancelled from the callback; the earlier file then
// stays as it was.
void WriteComparisonWorkbook(const std::string& path, const Comparison& comparison,
                             const ProgressCallback& progress = {});
