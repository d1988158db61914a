#include "files/TableFile.h"

#include "platform/core/Convert.h"

void WriteTableSection(const CellTable& table, TextWriter& out, const ProgressCallback& progress) {
  const int rowCount = table.RowCount();
  const int colCount = table.ColCount();
  out.Write(IntToStr(rowCount) + "\t" + IntToStr(colCount) + "\r\n");
  // Each row goes out as it is visited: the texts of its stored cells inside the table, with runs
  // of TABs for the empty cells between them.
  for (int row = 0; row < rowCount; ++row) {
    if (progress) progress(row, rowCount);
    int next = 0;
    table.ForEachInRow(row, [&](int col, const std::string& text) {
      if (col >= colCount) return;
      out.WriteRun('\t', static_cast<size_t>(col - next));
      out.Write(text);
      out.WriteRun('\t', 1);
      next = col + 1;
    });
    out.WriteRun('\t', static_cast<size_t>(colCount - next));
    out.Write("\r\n");
  }
}

SizeLineTexts SplitSizeLine(std::string_view line) {
  const size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return {};
  return {line.substr(0, tab), line.substr(tab + 1)};
}
