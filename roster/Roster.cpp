/*
 * Stateless helpers that work on a caller's table; shaping resets the row count to 2, so it has to
 * come before sizing by group.
 */
#include "roster/Roster.h"

#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "sociomatrix/Sociomatrix.h"

void ShapeRosterTable(CellTable& roster) {
  roster.SetColCount(2);
  roster.SetRowCount(2);
  roster.SetFixedCols(0);
  roster.SetFixedRows(1);
  // The default width first: setting it drops the single widths.
  roster.SetDefaultColWidth(64);
  roster.SetDefaultRowHeight(24);
  roster.SetColWidths(0, 180);
  roster.SetColWidths(1, 315);
}

void WriteRosterHeaders(CellTable& roster) {
  roster.SetCells(0, 0, Ansi("Військове звання"));
  roster.SetCells(1, 0, Ansi("Прізвище та ініціали"));
}

void ApplyRosterSize(CellTable& roster, const std::string& groupSizeText) {
  // The argument is evaluated first, so a failed conversion never reaches the resize; "25" gives
  // 26 rows, header included.
  roster.SetRowCount(GroupSize(groupSizeText) + 1);
}

void WritePersonRow(CellTable& roster, const std::string& rowText, const std::string& rank,
                    const std::string& name) {
  // Converted before either write, so bad text cannot leave a half-written row; "3" is row 3, with
  // no offset.
  const int row = StrToInt(rowText);
  roster.SetCells(0, row, rank);
  roster.SetCells(1, row, name);
}
