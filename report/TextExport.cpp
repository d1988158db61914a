#include "report/TextExport.h"

#include <utility>
#include <vector>

#include "platform/core/Convert.h"
#include "platform/core/TextFileWriter.h"
#include "sociomatrix/Sociomatrix.h"

void RewriteHeaderRow(CellTable& sociomatrix, const std::string& groupSizeText) {
  sociomatrix.ClearRow(0);
  const int n = GroupSize(groupSizeText);

  // Row 0 is empty now, so only the stored texts of header cells (0, 1) .. (0, n + 3) need copying;
  // they are gathered first because writing row 0 while visiting column 0 would change what is
  // being visited.
  std::vector<std::pair<int, std::string>> headers;
  sociomatrix.ForEachInCol(0, [&](int row, const std::string& text) {
    if (row >= 1 && row <= n + 3) headers.emplace_back(row, text);
  });
  for (auto& [index, text] : headers) sociomatrix.SetCells(index, 0, std::move(text));
}

namespace {

// Appends the roster-file form of one row inside the table: every cell of columns 0 .. colCount - 1
// followed by a TAB, the runs of empty cells written as runs of TABs.
void AppendRowLine(std::string& line, const CellTable& table, int row, int colCount) {
  int next = 0;
  table.ForEachInRow(row, [&](int col, const std::string& text) {
    if (col >= colCount) return;
    line.append(col - next, '\t');
    line += text;
    line += '\t';
    next = col + 1;
  });
  line.append(colCount - next, '\t');
}

}  // namespace

void WriteTextExport(const std::string& path, const CellTable& sociomatrix, const std::string& memoText) {
  const int rowCount = sociomatrix.RowCount();
  const int colCount = sociomatrix.ColCount();

  TextFileWriter file(path);
  file.Write(IntToStr(rowCount) + "\t" + IntToStr(colCount) + "\r\n");
  std::string line;
  for (int row = 0; row < rowCount; ++row) {
    line.clear();
    AppendRowLine(line, sociomatrix, row, colCount);
    line += "\r\n";
    file.Write(line);
  }
  file.Write("\r\n\r\n");
  file.Write(memoText);
  file.Commit();
}
