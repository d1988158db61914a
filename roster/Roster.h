#pragma once

#include <string>

#include "platform/core/CellTable.h"

// The roster table: column 0 the military rank, column 1 the surname and initials; row 0 the
// headers, row k person k.

// Gives a table the roster table's shape: 2 columns of 180 and 315 pixels (64 beyond), 2 rows of
// 24 pixels, the first of them fixed.
void ShapeRosterTable(CellTable& roster);

// Writes the header texts into cells (0, 0) and (1, 0).
void WriteRosterHeaders(CellTable& roster);

// Sizes the roster table to n + 1 rows, n being the group size the text gives. Rows beyond the new
// count keep their texts. n of 0 or less leaves one row and no fixed row, for good. Throws
// PlatformError before changing anything when the text gives no group size.
void ApplyRosterSize(CellTable& roster, const std::string& groupSizeText);

// Writes the person editor's rank and name into row r, r being the integer the row text gives.
// Throws PlatformError before changing anything when it gives none.
void WritePersonRow(CellTable& roster, const std::string& rowText, const std::string& rank,
                    const std::string& name);
