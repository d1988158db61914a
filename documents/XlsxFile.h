#pragma once

#include <xlsxwriter.h>

#include <functional>
#include <string>

// Writing a workbook with libxlsxwriter: the library writes only to a named file, so the book is
// made in a scratch file, with the C locale's numbers (the library formats them with printf), and
// its bytes then go to the target through the program's atomic document writer.

// Throws PlatformError (Ukrainian) for an error of the library.
void CheckXlsx(lxw_error error);

// Makes a workbook with `fill` and puts it at path. With constantMemory rows must be written in
// order. Throws PlatformError as WriteDocumentFile does, and passes on what `fill` throws; the
// target is then unchanged.
void WriteXlsxFile(const std::string& path, bool constantMemory,
                   const std::function<void(lxw_workbook*)>& fill);
