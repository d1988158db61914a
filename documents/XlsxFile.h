#pragma once

#include <xlsxwriter.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Writing a workbook with libxlsxwriter. The library opens its file by name: it packs the book
// straight into the new, still unnamed file that replaces the target atomically, keeps each
// sheet's rows in files it unlinks at once in the target's folder, and formats numbers with the C
// locale's printf. Nothing of the workbook lies under another name meanwhile.

// Throws, for an error of the library, what WriteXlsxFile turns into a Ukrainian message naming
// the cause (a full or unwritable folder, memory).
void CheckXlsx(lxw_error error);
// Writes a UTF-8 text into a cell. A text longer than a cell can hold (32 767 characters) is cut
// there, its last character "…": the library would refuse the whole book for it.
void WriteXlsxString(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const std::string& utf8,
                     lxw_format* format);
// The first row's headers in `format`, frozen above the rest.
void WriteXlsxHeaders(lxw_worksheet* sheet, const std::vector<std::string>& headers, lxw_format* format);
// A number, nothing for none; a UTF-8 text, nothing for an empty one.
void WriteXlsxNumber(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, std::optional<double> value);
void WriteXlsxText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const std::string& utf8);
// A sheet added to the book, or the same error when the library could not add it.
lxw_worksheet* AddXlsxSheet(lxw_workbook* book, const char* name);

// Makes a workbook with `fill` and puts it at path. With constantMemory rows must be written in
// order. Throws PlatformError as WriteDocumentFile does, and passes on what `fill` throws; the
// target is then unchanged.
void WriteXlsxFile(const std::string& path, bool constantMemory,
                   const std::function<void(lxw_workbook*)>& fill);
