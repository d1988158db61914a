#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "files/TextFile.h"
#include "platform/core/CellTable.h"
#include "platform/core/LineList.h"
#include "progress/Progress.h"

// The roster file: a size line (row count, TAB, column count), then one line per table row with
// every cell followed by a TAB; CR LF after every line (the table file form of TableFile.h);
// Windows-1251 bytes.

// What a roster can be. Rows: the largest group (46 341 persons, see the group size bounds) and
// the header row. Columns: rank and name, and room for what a spreadsheet may keep beside them;
// the bound keeps the largest table a file can fill at about three million cells. Bytes: about
// 1.4 KB per row of the largest roster, many times what ranks and names take.
// Only loading widens the table, so every table the program holds stays within these bounds and
// its file loads again.
inline constexpr int kMaxRosterRows = 46342;
inline constexpr int kMaxRosterCols = 64;
inline constexpr std::size_t kMaxRosterFileBytes = std::size_t{64} << 20;

// Writes the roster file of the table's cells inside its size.
void WriteRosterFile(const CellTable& table, TextWriter& out, const ProgressCallback& progress = {});

// Applies the lines of a roster file to the table: row count, then column count from the size
// line, then row k - 2 from line k, every piece ended by a TAB one cell (a last piece without a
// TAB too); cells a line does not reach keep their texts. Nothing is cleared first.
// Throws PlatformError, in this order:
// - "List index out of bounds (0)" for no lines; the table is unchanged;
// - the conversion error for a row count that is no integer text; the table is unchanged;
// - a Ukrainian message for counts, row lines or pieces beyond the bounds above; the table is
//   unchanged;
// - the conversion error for a column count that is no integer text; the row count is then set,
//   nothing else changed.
// progress, when given, hears of every line checked and applied; a cancel from it may leave part of
// the lines applied (LoadRosterFile keeps the table as it was).
void ReadRosterLines(const LineList& lines, CellTable& table, const ProgressCallback& progress = {});

// The file name a save writes for the name chosen in the dialog: ".GrpLst" appended unless the
// name already ends in it (in any letter case).
std::string RosterFileName(const std::string& chosen);

// The unit's name from a roster file's path: the file name without folder and extension.
std::string UnitNameOfRosterFile(std::string_view rosterFile);

// Writes the table to a roster file, replacing it atomically: on failure the file that was there
// stays as it was. Throws PlatformError "Cannot create file ..." or "Stream write error".
// progress, when given, hears of every line and may cancel: the file that was there then stays.
void SaveRosterFile(const std::string& path, const CellTable& table, const ProgressCallback& progress = {});

// Reads a roster file into the table as ReadRosterLines does, from UTF-8 when its bytes are UTF-8
// (see FileTextToAnsi), else from Windows-1251. Throws PlatformError "Cannot open
// file ..." for a missing file, a folder or no right to read, and a Ukrainian message for a file
// larger than kMaxRosterFileBytes or with a cell longer than kMaxCellTextBytes; the table is
// then unchanged. progress, when given, hears of
// every line and may cancel: the table then stays exactly as it was.
void LoadRosterFile(const std::string& path, CellTable& table, const ProgressCallback& progress = {});
