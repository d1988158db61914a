#include "documents/MatrixPages.h"

#include <utility>

std::vector<std::pair<int, int>> EvenBlocks(int count, int capacity) {
  std::vector<std::pair<int, int>> blocks;
  if (count < 1) return blocks;
  // Rounded up: 43 lines at 26 a page give 2 pieces, of 22 and 21.
  const int pieces = (count + capacity - 1) / capacity;
  const int base = count / pieces;
  const int longer = count % pieces;  // the first `longer` blocks get one more
  int first = 1;
  for (int i = 0; i < pieces; ++i) {
    const int size = base + (i < longer ? 1 : 0);
    blocks.emplace_back(first, first + size - 1);
    first += size;
  }
  return blocks;
}

std::vector<MatrixPage> PlanMatrixPages(int n, int colsPerPage, int rowsPerPage) {
  std::vector<MatrixPage> pages;
  const int lines = n + 3;
  for (const auto& [firstCol, lastCol] : EvenBlocks(lines, colsPerPage))
    for (const auto& [firstRow, lastRow] : EvenBlocks(lines, rowsPerPage))
      pages.push_back({firstCol, lastCol, firstRow, lastRow});
  return pages;
}
