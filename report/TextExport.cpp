#include "report/TextExport.h"

#include <utility>
#include <vector>

#include "files/TableFile.h"
#include "files/TextFile.h"
#include "platform/core/Convert.h"
#include "sociomatrix/Sociomatrix.h"

void RewriteHeaderRow(CellTable& sociomatrix, const std::string& groupSizeText) {
  int n = 0;
  try {
    n = GroupSize(groupSizeText);
  } catch (...) {
    sociomatrix.ClearRow(0);
    throw;
  }
  // Row 0 becomes the header texts of column 0, (0, k) written to (k, 0) for k = 1 .. n + 3, and
  // nothing else. Only the cells whose text differs are written, so that rewriting a row that is
  // already right changes nothing, and an undo step records no more than what changed.
  std::vector<std::pair<int, std::string>> headers;
  sociomatrix.ForEachInCol(0, [&](int row, const std::string& text) {
    if (row >= 1 && row <= n + 3) headers.emplace_back(row, text);
  });
  std::vector<int> stale;
  auto header = headers.begin();
  sociomatrix.ForEachInRow(0, [&](int col, const std::string&) {
    while (header != headers.end() && header->first < col) ++header;
    if (header == headers.end() || header->first != col) stale.push_back(col);
  });
  const CellTable::HeldNotifications held(sociomatrix);
  for (int col : stale) sociomatrix.SetCells(col, 0, "");
  for (auto& [index, text] : headers) sociomatrix.SetCells(index, 0, std::move(text));
}

void WriteTextExport(TextWriter& out, const CellTable& sociomatrix, const std::string& memoText,
                     const ProgressCallback& progress) {
  WriteTableSection(sociomatrix, out, progress);
  out.Write("\r\n\r\n");
  out.Write(memoText);
}

void WriteTextExport(const std::string& path, const CellTable& sociomatrix, const std::string& memoText,
                     const ProgressCallback& progress) {
  TextFileWriter file(path);
  WriteTextExport(file, sociomatrix, memoText, progress);
  file.Commit();
}
