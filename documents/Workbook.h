#pragma once

#include <string>
#include <string_view>

#include "documents/ReportDocument.h"
#include "platform/core/CellTable.h"
#include "progress/Progress.h"

// The workbook for spreadsheet programs (.xlsx), with the sheets "Матриця" (the sociomatrix with
// ranks and names, marks and tallies), "Особи" (one row per person, every figure a number),
// "Група" (the group's indices, n and the date, the indices weighted by rank), for a test of several
// criteria "Критерії" (each person across them) and "Разом" (№, Особа and the criteria's weighted
// sums, see CombinedCriterion.h), where respondents said whom they expect to choose or reject them
// "Рефлексія", and "Соціограма" (the picture given as PNG bytes; the sheet stays empty without
// them). Rows are written in order in the library's constant-memory mode, so memory does not grow
// with the size of the sociomatrix.
//
// A test of several criteria gets, in place of "Особи", one sheet of the same columns per criterion,
// "Особи 1", "Особи 2"…, so that what a spreadsheet does with one criterion's persons it does with
// each; "Група" ends with a table of the criteria (question, kind, weight, indices, the counts of
// stars, isolated and rejected, and the sheet of its persons). "Матриця", the group's rows,
// "Увага" and "Соціограма" are the current criterion's.

// The largest group whose sociomatrix fits a sheet: two name columns, n persons, three tallies.
constexpr int kLargestWorkbookGroup = 16384 - 5;

// Writes the workbook to path, replacing the file there atomically: on any failure the earlier
// file stays as it was. Reports progress in rows written. Throws PlatformError with a Ukrainian
// message naming the file (a group larger than kLargestWorkbookGroup is refused before anything
// is written), or OperationCancelled from the callback.
// The sheet of a criterion's persons in a test of several: "Особи 2".
std::string CriterionPersonsSheetName(const CriterionReport& criterion);

void WriteWorkbook(const std::string& path, const ReportDocument& document, const CellTable& sociomatrix,
                   std::string_view sociogramPng, const ProgressCallback& progress = {});
