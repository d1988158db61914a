#pragma once

#include <string>

#include "files/TextFile.h"
#include "platform/core/CellTable.h"
#include "progress/Progress.h"

// Empties the header row (every stored cell, also beyond the column count) and refills cells
// (a, 0), a = 1..n + 3, from the header column. Throws after emptying when the group size does not
// convert.
void RewriteHeaderRow(CellTable& sociomatrix, const std::string& groupSizeText);

// Writes the table section (the table file form of the sociomatrix), two empty lines and the
// memo's text, streaming row by row. Into a file, the text's line breaks become CR LF and a NUL
// ends it (see TextFileWriter), and the file is replaced atomically. progress, when given, hears of
// every row and may cancel: the file that was there then stays as it was.
void WriteTextExport(TextWriter& out, const CellTable& sociomatrix, const std::string& memoText,
                     const ProgressCallback& progress = {});
void WriteTextExport(const std::string& path, const CellTable& sociomatrix, const std::string& memoText,
                     const ProgressCallback& progress = {});
