#pragma once

#include <utility>
#include <vector>

// How the sociomatrix of a document is cut into pages. Its lines and columns are the n persons
// followed by the three tallies, so both run from 1 to n + 3. Every page repeats the row labels
// (rank and name) and the column headers, so a page holds a block of lines and columns.

struct MatrixPage {
  int firstCol = 1;
  int lastCol = 1;
  int firstRow = 1;
  int lastRow = 1;
};

// The pages for a group of n >= 1, with at most colsPerPage columns and rowsPerPage lines on a
// page (both >= 1): down the lines first, then across to the next block of columns, as printed
// spreadsheets are read. Blocks are as even as the capacity allows, so no page holds only a few
// left-over columns.
std::vector<MatrixPage> PlanMatrixPages(int n, int colsPerPage, int rowsPerPage);

// The blocks [first, last] that split 1..count into pieces of at most capacity, as even as they can be.
std::vector<std::pair<int, int>> EvenBlocks(int count, int capacity);
