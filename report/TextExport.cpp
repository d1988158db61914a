#include "report/TextExport.h"

#include <utility>
#include <vector>

#include "platform/core/Convert.h"
#include "platform/core/TableFile.h"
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
