#include "report/TextExport.h"

#include <utility>
#include <vector>

#include "platform/core/Convert.h"
#include "platform/core/TextFile.h"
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

void WriteTextExport(const std::string& path, const CellTable& sociomatrix, const std::string& memoText) {
  const int rowCount = sociomatrix.RowCount();
  const int colCount = sociomatrix.ColCount();

  TextFileWriter file(path);
  file.Write(IntToStr(rowCount) + "\t" + IntToStr(colCount) + "\r\n");
  // Each row goes out as it is visited: the texts of its stored cells inside the table, with runs
  // of TABs for the empty cells between them.
  for (int row = 0; row < rowCount; ++row) {
    int next = 0;
    sociomatrix.ForEachInRow(row, [&](int col, const std::string& text) {
      if (col >= colCount) return;
      file.WriteRun('\t', col - next);
      file.Write(text);
      file.WriteRun('\t', 1);
      next = col + 1;
    });
    file.WriteRun('\t', colCount - next);
    file.Write("\r\n");
  }
  file.Write("\r\n\r\n");
  file.Write(memoText);
  file.Commit();
}
