#pragma once

#include <string>

#include "platform/core/CellTable.h"
#include "platform/core/LineList.h"

// The roster file: a size line (row count, TAB, column count), then one line per table row with
// every cell followed by a TAB; CR LF after every line; Windows-1251 bytes.

// The lines of a roster file for the table's cells inside its size.
LineList WriteRosterLines(const CellTable& table);

// Applies the lines of a roster file to the table: sizes from the size line, then row k - 2 from
// line k. Nothing is cleared first. Throws PlatformError on a file without lines or with counts that
// are not integer text; see the definition for the state each failure leaves.
void ReadRosterLines(const LineList& lines, CellTable& table);

// The file name a save writes for the name chosen in the dialog: ".GrpLst" appended unless the
// name already ends in it (in any letter case).
std::string RosterFileName(const std::string& chosen);

// Writes the table to a roster file, replacing it atomically.
void SaveRosterFile(const std::string& path, const CellTable& table);
// Reads a roster file into the table.
void LoadRosterFile(const std::string& path, CellTable& table);
