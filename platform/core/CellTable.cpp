#include "platform/core/CellTable.h"

#include <algorithm>
#include <utility>

namespace {

const std::string kEmpty;

template <typename Entries>
auto FindCol(Entries& entries, int col) {
  return std::lower_bound(entries.begin(), entries.end(), col,
                          [](const auto& entry, int c) { return entry.col < c; });
}

}  // namespace

const CellTable::RowCells* CellTable::FindRow(int row) const {
  if (row < 0) return nullptr;
  if (row < kDenseRows) {
    return row < static_cast<int>(m_denseRows.size()) && !m_denseRows[row].entries.empty() ? &m_denseRows[row]
                                                                                           : nullptr;
  }
  auto found = m_sparseRows.find(row);
  return found != m_sparseRows.end() ? &found->second : nullptr;
}

CellTable::RowCells* CellTable::FindRow(int row) {
  return const_cast<RowCells*>(std::as_const(*this).FindRow(row));
}

CellTable::RowCells& CellTable::RowAt(int row) {
  if (row >= kDenseRows) return m_sparseRows[row];
  if (row >= static_cast<int>(m_denseRows.size())) m_denseRows.resize(static_cast<size_t>(row) + 1);
  return m_denseRows[row];
}

void CellTable::EraseRow(int row) {
  if (row < kDenseRows)
    m_denseRows[row] = RowCells();  // gives the row's memory back
  else
    m_sparseRows.erase(row);
}

const std::string& CellTable::Cells(int col, int row) const {
  const RowCells* found = FindRow(row);
  if (!found) return kEmpty;
  const auto& entries = found->entries;
  auto it = FindCol(entries, col);
  return it != entries.end() && it->col == col ? it->text : kEmpty;
}

void CellTable::SetCells(int col, int row, std::string text) {
  if (col < 0 || row < 0) return;
  if (text.empty()) {
    RowCells* found = FindRow(row);
    if (!found) return;
    RowCells& cells = *found;
    auto it = FindCol(cells.entries, col);
    if (it == cells.entries.end() || it->col != col || it->text.empty()) return;
    it->text.clear();
    ++cells.removed;
    if (cells.removed == static_cast<int>(cells.entries.size())) {
      EraseRow(row);
    } else if (cells.removed > static_cast<int>(cells.entries.size()) / 2 + 8) {
      CompactRow(cells);
    }
    if (++m_colRemoved[col] > static_cast<int>(m_colRows[col].size()) / 2 + 8) CompactCol(col);
    Notify();
    return;
  }

  RowCells& cells = RowAt(row);
  auto it = FindCol(cells.entries, col);
  bool wasEmpty;
  if (it != cells.entries.end() && it->col == col) {
    if (it->text == text) return;
    wasEmpty = it->text.empty();
    if (wasEmpty) --cells.removed;
    it->text = std::move(text);
  } else {
    wasEmpty = true;
    cells.entries.insert(it, Entry{col, std::move(text)});
  }
  if (wasEmpty) {
    std::vector<int>& rows = m_colRows[col];
    auto pos = std::lower_bound(rows.begin(), rows.end(), row);
    if (pos != rows.end() && *pos == row) {
      --m_colRemoved[col];  // a removed entry comes back to life
    } else {
      rows.insert(pos, row);
    }
  }
  Notify();
}

void CellTable::CompactRow(RowCells& row) {
  std::erase_if(row.entries, [](const Entry& entry) { return entry.text.empty(); });
  row.removed = 0;
}

void CellTable::CompactCol(int col) const {
  auto found = m_colRows.find(col);
  if (found == m_colRows.end()) return;
  std::erase_if(found->second, [&](int row) { return Cells(col, row).empty(); });
  if (found->second.empty()) m_colRows.erase(found);
  m_colRemoved.erase(col);
}

void CellTable::SetColCount(int count) {
  count = std::max(count, 1);
  if (count <= m_fixedCols) {
    m_fixedCols = count - 1;
    MoveCurrentToFirstNonFixed();
  }
  m_colCount = count;
  ClampCurrent();
  Notify();
}

void CellTable::SetRowCount(int count) {
  count = std::max(count, 1);
  if (count <= m_fixedRows) {
    m_fixedRows = count - 1;
    MoveCurrentToFirstNonFixed();
  }
  m_rowCount = count;
  ClampCurrent();
  Notify();
}

void CellTable::SetFixedCols(int count) {
  if (count < 0 || count >= m_colCount) return;
  m_fixedCols = count;
  MoveCurrentToFirstNonFixed();
  Notify();
}

void CellTable::SetFixedRows(int count) {
  if (count < 0 || count >= m_rowCount) return;
  m_fixedRows = count;
  MoveCurrentToFirstNonFixed();
  Notify();
}

void CellTable::SetDefaultColWidth(int width) {
  m_defaultColWidth = width;
  m_colWidths.clear();
  Notify();
}

void CellTable::SetDefaultRowHeight(int height) {
  m_defaultRowHeight = height;
  m_rowHeights.clear();
  Notify();
}

int CellTable::ColWidths(int col) const {
  auto found = m_colWidths.find(col);
  return found != m_colWidths.end() ? found->second : m_defaultColWidth;
}

int CellTable::RowHeights(int row) const {
  auto found = m_rowHeights.find(row);
  return found != m_rowHeights.end() ? found->second : m_defaultRowHeight;
}

void CellTable::SetColWidths(int col, int width) {
  if (col < 0 || ColWidths(col) == width) return;
  if (width == m_defaultColWidth)
    m_colWidths.erase(col);
  else
    m_colWidths[col] = width;
  Notify();
}

void CellTable::SetRowHeights(int row, int height) {
  if (row < 0 || RowHeights(row) == height) return;
  if (height == m_defaultRowHeight)
    m_rowHeights.erase(row);
  else
    m_rowHeights[row] = height;
  Notify();
}

bool CellTable::SetCurrent(int col, int row, bool extendSelection) {
  if (col < m_fixedCols || col >= m_colCount || row < m_fixedRows || row >= m_rowCount) return false;
  const int anchorCol = extendSelection ? m_anchorCol : col;
  const int anchorRow = extendSelection ? m_anchorRow : row;
  if (col == m_col && row == m_row && anchorCol == m_anchorCol && anchorRow == m_anchorRow) return true;
  m_col = col;
  m_row = row;
  if (!extendSelection) {
    m_anchorCol = col;
    m_anchorRow = row;
  }
  Notify();
  return true;
}

bool CellTable::IsSelected(int col, int row) const {
  return col >= std::min(m_col, m_anchorCol) && col <= std::max(m_col, m_anchorCol) &&
         row >= std::min(m_row, m_anchorRow) && row <= std::max(m_row, m_anchorRow);
}

void CellTable::ClampCurrent() {
  m_col = std::min(m_col, m_colCount - 1);
  m_row = std::min(m_row, m_rowCount - 1);
  m_anchorCol = std::min(m_anchorCol, m_colCount - 1);
  m_anchorRow = std::min(m_anchorRow, m_rowCount - 1);
}

void CellTable::MoveCurrentToFirstNonFixed() {
  m_col = m_anchorCol = m_fixedCols;
  m_row = m_anchorRow = m_fixedRows;
}

void CellTable::ClearCol(int col) {
  auto found = m_colRows.find(col);
  if (found == m_colRows.end()) return;
  std::vector<int>& rows = found->second;
  auto end = std::lower_bound(rows.begin(), rows.end(), m_rowCount);
  int cleared = 0;
  for (auto it = rows.begin(); it != end; ++it) {
    RowCells* row = FindRow(*it);
    if (!row) continue;
    RowCells& cells = *row;
    auto entry = FindCol(cells.entries, col);
    if (entry == cells.entries.end() || entry->col != col || entry->text.empty()) continue;
    entry->text.clear();
    ++cleared;
    if (++cells.removed == static_cast<int>(cells.entries.size())) {
      EraseRow(*it);
    } else if (cells.removed > static_cast<int>(cells.entries.size()) / 2 + 8) {
      CompactRow(cells);
    }
  }
  // The cleared rows and the removed ones among them leave the column's index together.
  int staleDropped = static_cast<int>(end - rows.begin()) - cleared;
  rows.erase(rows.begin(), end);
  if (int& removed = m_colRemoved[col]; (removed -= staleDropped) <= 0) m_colRemoved.erase(col);
  if (rows.empty()) m_colRows.erase(found);
  if (cleared > 0) Notify();
}

void CellTable::ClearRow(int row) {
  const RowCells* found = FindRow(row);
  if (!found) return;
  std::vector<int> cols;
  for (const Entry& entry : found->entries) {
    if (!entry.text.empty()) cols.push_back(entry.col);
  }
  EraseRow(row);
  for (int col : cols) {
    if (++m_colRemoved[col] > static_cast<int>(m_colRows[col].size()) / 2 + 8) CompactCol(col);
  }
  Notify();
}

void CellTable::ForEachInRow(int row, const std::function<void(int, const std::string&)>& visit) const {
  const RowCells* found = FindRow(row);
  if (!found) return;
  for (const Entry& entry : found->entries) {
    if (!entry.text.empty()) visit(entry.col, entry.text);
  }
}

void CellTable::ForEachInCol(int col, const std::function<void(int, const std::string&)>& visit) const {
  auto found = m_colRows.find(col);
  if (found == m_colRows.end()) return;
  for (int row : found->second) {
    const std::string& text = Cells(col, row);
    if (!text.empty()) visit(row, text);
  }
}

void CellTable::Notify() const {
  if (m_changed) m_changed();
}

void CellTable::Assign(CellTable other) {
  std::function<void()> listener = std::move(m_changed);
  *this = std::move(other);
  m_changed = std::move(listener);
  Notify();
}
