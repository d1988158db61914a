#pragma once

#include <string>

#include "comparison/UnitHistory.h"
#include "progress/Progress.h"

// A unit's history as a workbook (.xlsx) read by its sheets and first-row headers: "Динаміка" (one
// row per person: "Особа", "Підрозділ", then per test "+", "-" received and "Значущість", each
// test's header cells carrying its label as a comment, and "Ознаки"), "Періоди" (per period and
// kind of tie, the whole group first, then each sub-unit: "Період", "Вид", "З'явилися", "Зникли",
// "Збереглися", "Жаккар") and "Підрозділи" (per sub-unit and test: size, marks inside and to the
// others, the sub-unit's indices; the whole group first). A figure of a test a person is absent
// from is an empty cell.

// Replaces the file at path atomically. Reports progress in persons written. Throws PlatformError
// (Ukrainian, naming the file) or OperationCancelled from the callback; the earlier file then
// stays as it was.
void WriteUnitHistoryWorkbook(const std::string& path, const UnitHistory& history,
                              const ProgressCallback& progress = {});
