#include "platform/core/CellTable.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

const std::string kEmpty;

// Removed entries are dropped in one pass once they outnumber half the live ones (and a few more,
// so that small rows and columns are not compacted at every removal): each removal then costs
// O(1) amortised, and no more than about half of a row's or a column's index is ever stale.
bool WorthCompacting(int removed, size_t size) { return removed > static_cast<int>(size / 2) + 8; }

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

CellTable::ColRows* CellTable::FindColRows(int col) const {
  if (col < 0) return nullptr;
  if (col < kDenseRows) {
    return col < static_cast<int>(m_denseCols.size()) && !m_denseCols[col].rows.empty() ? &m_denseCols[col]
                                                                                        : nullptr;
  }
  auto found = m_sparseCols.find(col);
  return found != m_sparseCols.end() ? &found->second : nullptr;
}

CellTable::ColRows& CellTable::ColRowsAt(int col) const {
  if (col >= kDenseRows) return m_sparseCols[col];
  if (col >= static_cast<int>(m_denseCols.size())) m_denseCols.resize(static_cast<size_t>(col) + 1);
  return m_denseCols[col];
}

void CellTable::EraseColRows(int col) const {
  if (col < kDenseRows)
    m_denseCols[col] = ColRows();
  else
    m_sparseCols.erase(col);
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
    RecordText(col, row, std::move(it->text));
    it->text.clear();
    NoteRemovedInRow(row, cells);
    NoteRemovedInCol(col);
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
    RecordText(col, row, std::exchange(it->text, std::move(text)));
  } else {
    wasEmpty = true;
    RecordText(col, row, std::string());
    cells.entries.insert(it, Entry{col, std::move(text)});
  }
  if (wasEmpty) {
    ColRows& index = ColRowsAt(col);
    std::vector<int>& rows = index.rows;
    // Tables are mostly filled row by row: the new row then goes at the end.
    auto pos = !rows.empty() && rows.back() < row ? rows.end() : std::lower_bound(rows.begin(), rows.end(), row);
    if (pos != rows.end() && *pos == row) {
      --index.removed;  // a removed entry comes back to life
    } else {
      rows.insert(pos, row);
    }
  }
  Notify();
}

void CellTable::NoteRemovedInRow(int row, RowCells& cells) {
  if (++cells.removed == static_cast<int>(cells.entries.size())) {
    EraseRow(row);
  } else if (WorthCompacting(cells.removed, cells.entries.size())) {
    CompactRow(cells);
  }
}

void CellTable::NoteRemovedInCol(int col) const {
  ColRows& index = ColRowsAt(col);
  if (WorthCompacting(++index.removed, index.rows.size())) CompactCol(col);
}

void CellTable::CompactRow(RowCells& row) {
  std::erase_if(row.entries, [](const Entry& entry) { return entry.text.empty(); });
  row.removed = 0;
}

void CellTable::CompactCol(int col) const {
  ColRows* index = FindColRows(col);
  if (!index) return;
  std::erase_if(index->rows, [&](int row) { return Cells(col, row).empty(); });
  index->removed = 0;
  if (index->rows.empty()) EraseColRows(col);
}

void CellTable::SetColCount(int count) {
  count = std::max(count, 1);
  if (count == m_colCount) return;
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
  if (count == m_rowCount) return;
  if (count <= m_fixedRows) {
    m_fixedRows = count - 1;
    MoveCurrentToFirstNonFixed();
  }
  m_rowCount = count;
  ClampCurrent();
  Notify();
}

void CellTable::SetFixedCols(int count) {
  if (count < 0 || count >= m_colCount || (count == m_fixedCols && IsCurrentFirstNonFixed())) return;
  m_fixedCols = count;
  MoveCurrentToFirstNonFixed();
  Notify(Touched::Appearance);
}

void CellTable::SetFixedRows(int count) {
  if (count < 0 || count >= m_rowCount || (count == m_fixedRows && IsCurrentFirstNonFixed())) return;
  m_fixedRows = count;
  MoveCurrentToFirstNonFixed();
  Notify(Touched::Appearance);
}

void CellTable::SetDefaultColWidth(int width) {
  if (width == m_defaultColWidth && m_colWidths.empty()) return;
  m_defaultColWidth = width;
  RecordSizes(true);
  m_colWidths.clear();
  Notify(Touched::Appearance);
}

void CellTable::SetDefaultRowHeight(int height) {
  if (height == m_defaultRowHeight && m_rowHeights.empty()) return;
  m_defaultRowHeight = height;
  RecordSizes(false);
  m_rowHeights.clear();
  Notify(Touched::Appearance);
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
  RecordSize(true, col);
  if (width == m_defaultColWidth)
    m_colWidths.erase(col);
  else
    m_colWidths[col] = width;
  Notify(Touched::Appearance);
}

void CellTable::SetRowHeights(int row, int height) {
  if (row < 0 || RowHeights(row) == height) return;
  RecordSize(false, row);
  if (height == m_defaultRowHeight)
    m_rowHeights.erase(row);
  else
    m_rowHeights[row] = height;
  Notify(Touched::Appearance);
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
  Notify(Touched::Appearance);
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

bool CellTable::IsCurrentFirstNonFixed() const {
  return m_col == m_fixedCols && m_anchorCol == m_fixedCols && m_row == m_fixedRows &&
         m_anchorRow == m_fixedRows;
}

void CellTable::MoveCurrentToFirstNonFixed() {
  m_col = m_anchorCol = m_fixedCols;
  m_row = m_anchorRow = m_fixedRows;
}

void CellTable::ClearCol(int col) {
  ColRows* index = FindColRows(col);
  if (!index) return;
  std::vector<int>& rows = index->rows;
  auto end = std::lower_bound(rows.begin(), rows.end(), m_rowCount);
  int cleared = 0;
  for (auto it = rows.begin(); it != end; ++it) {
    RowCells* row = FindRow(*it);
    if (!row) continue;
    RowCells& cells = *row;
    auto entry = FindCol(cells.entries, col);
    if (entry == cells.entries.end() || entry->col != col || entry->text.empty()) continue;
    RecordText(col, *it, std::move(entry->text));
    entry->text.clear();
    ++cleared;
    NoteRemovedInRow(*it, cells);
  }
  // The cleared rows and the removed ones among them leave the column's index together.
  int staleDropped = static_cast<int>(end - rows.begin()) - cleared;
  rows.erase(rows.begin(), end);
  index->removed = std::max(0, index->removed - staleDropped);
  if (rows.empty()) EraseColRows(col);
  if (cleared > 0) Notify();
}

void CellTable::ClearRow(int row) {
  RowCells* found = FindRow(row);
  if (!found) return;
  std::vector<int> cols;
  for (Entry& entry : found->entries) {
    if (entry.text.empty()) continue;
    cols.push_back(entry.col);
    RecordText(entry.col, row, std::move(entry.text));
  }
  EraseRow(row);
  for (int col : cols) NoteRemovedInCol(col);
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
  const ColRows* index = FindColRows(col);
  if (!index) return;
  for (int row : index->rows) {
    const std::string& text = Cells(col, row);
    if (!text.empty()) visit(row, text);
  }
}

void CellTable::Notify(Touched touched) const {
  if (m_notificationsHeld) {
    if (!m_heldTouch || touched == Touched::Content) m_heldTouch = touched;
    return;
  }
  if (m_changed) m_changed();
  if (touched == Touched::Appearance) return;
  for (const auto& [id, listener] : m_listeners) listener();
}

int CellTable::AddChangeListener(std::function<void()> listener) {
  m_listeners.emplace_back(m_nextListenerId, std::move(listener));
  return m_nextListenerId++;
}

void CellTable::RemoveChangeListener(int id) {
  std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void CellTable::RecordSize(bool column, int index) {
  if (!m_recorder) return;
  const std::map<int, int>& sizes = column ? m_colWidths : m_rowHeights;
  auto found = sizes.find(index);
  m_recorder->sizes.push_back(CellSizeChange{
      column, false, index, found != sizes.end() ? std::optional(found->second) : std::nullopt, {}});
}

void CellTable::RecordSizes(bool column) {
  const std::map<int, int>& sizes = column ? m_colWidths : m_rowHeights;
  if (!m_recorder || sizes.empty()) return;
  m_recorder->sizes.push_back(CellSizeChange{column, true, 0, std::nullopt, {sizes.begin(), sizes.end()}});
}

void CellTable::Exchange(CellTableChanges& changes, bool inRecordedOrder) {
  const HeldNotifications held(*this);
  CellTableChanges* recorder = std::exchange(m_recorder, nullptr);
  if (inRecordedOrder && changes.replacedTexts) SwapTexts(*changes.replacedTexts);
  std::vector<CellTextChange>& texts = changes.texts;
  for (auto first = texts.begin(); first != texts.end();) {
    auto last = std::find_if(first, texts.end(), [&](const CellTextChange& change) {
      return change.col != first->col || change.row != first->row;
    });
    if (inRecordedOrder) {
      std::for_each(first, last, [this](CellTextChange& change) { ExchangeText(change); });
    } else {
      std::for_each(std::make_reverse_iterator(last), std::make_reverse_iterator(first),
                    [this](CellTextChange& change) { ExchangeText(change); });
    }
    first = last;
  }
  if (inRecordedOrder) {
    for (CellSizeChange& change : changes.sizes) ExchangeSize(change);
  } else {
    for (auto it = changes.sizes.rbegin(); it != changes.sizes.rend(); ++it) ExchangeSize(*it);
  }
  if (!inRecordedOrder && changes.replacedTexts) SwapTexts(*changes.replacedTexts);
  m_recorder = recorder;
}

void CellTable::SwapTexts(CellTable& other) {
  std::swap(m_denseRows, other.m_denseRows);
  std::swap(m_sparseRows, other.m_sparseRows);
  std::swap(m_denseCols, other.m_denseCols);
  std::swap(m_sparseCols, other.m_sparseCols);
  Notify();
}

std::size_t CellTable::StoredBytes() const {
  const auto heapBytes = [](const std::string& text) {
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
  };
  std::size_t bytes = m_denseRows.capacity() * sizeof(RowCells);
  const auto rowBytes = [&](const RowCells& cells) {
    bytes += cells.entries.capacity() * sizeof(Entry);
    for (const Entry& entry : cells.entries) bytes += heapBytes(entry.text);
  };
  for (const RowCells& cells : m_denseRows) rowBytes(cells);
  // A hash map's node: the key, the value and about two pointers beside them.
  constexpr std::size_t kNodeBytes = 16;
  for (const auto& [row, cells] : m_sparseRows) {
    bytes += sizeof(int) + sizeof(RowCells) + kNodeBytes;
    rowBytes(cells);
  }
  bytes += m_denseCols.capacity() * sizeof(ColRows);
  for (const ColRows& index : m_denseCols) bytes += index.rows.capacity() * sizeof(int);
  for (const auto& [col, index] : m_sparseCols)
    bytes += sizeof(int) + sizeof(ColRows) + kNodeBytes + index.rows.capacity() * sizeof(int);
  return bytes;
}

void CellTableChanges::GroupByCell() {
  std::stable_sort(texts.begin(), texts.end(), [](const CellTextChange& a, const CellTextChange& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
}

void CellTable::ExchangeText(CellTextChange& change) {
  std::string current = Cells(change.col, change.row);
  SetCells(change.col, change.row, std::move(change.text));
  change.text = std::move(current);
}

void CellTable::ExchangeSize(CellSizeChange& change) {
  std::map<int, int>& sizes = change.column ? m_colWidths : m_rowHeights;
  if (change.wholeSet) {
    std::vector<std::pair<int, int>> replaced(sizes.begin(), sizes.end());
    sizes = std::map<int, int>(change.sizes.begin(), change.sizes.end());
    change.sizes = std::move(replaced);
  } else {
    auto found = sizes.find(change.index);
    std::optional<int> current = found != sizes.end() ? std::optional(found->second) : std::nullopt;
    if (change.size)
      sizes[change.index] = *change.size;
    else if (found != sizes.end())
      sizes.erase(found);
    change.size = current;
  }
  Notify(Touched::Appearance);
}

CellTableLayout CellTable::Layout() const {
  return {m_colCount,         m_rowCount, m_fixedCols, m_fixedRows, m_defaultColWidth,
          m_defaultRowHeight, m_col,      m_row,       m_anchorCol, m_anchorRow};
}

void CellTable::RestoreLayout(const CellTableLayout& layout) {
  if (layout == Layout()) return;
  const bool countsChange = layout.colCount != m_colCount || layout.rowCount != m_rowCount;
  m_colCount = layout.colCount;
  m_rowCount = layout.rowCount;
  m_fixedCols = layout.fixedCols;
  m_fixedRows = layout.fixedRows;
  m_defaultColWidth = layout.defaultColWidth;
  m_defaultRowHeight = layout.defaultRowHeight;
  m_col = layout.col;
  m_row = layout.row;
  m_anchorCol = layout.anchorCol;
  m_anchorRow = layout.anchorRow;
  Notify(countsChange ? Touched::Content : Touched::Appearance);
}

CellTable CellTable::Detached() const {
  CellTable copy = *this;
  copy.m_changed = nullptr;
  copy.m_listeners.clear();
  copy.m_recorder = nullptr;
  return copy;
}

void CellTable::Assign(CellTable other) {
  // Whoever listens or records stays, and hears of the whole change once.
  std::function<void()> listener = std::exchange(m_changed, nullptr);
  auto listeners = std::exchange(m_listeners, {});
  if (!m_recorder || (m_recorder->texts.empty() && !m_recorder->replacedTexts)) {
    if (m_recorder) {
      m_recorder->replacedTexts = std::make_unique<CellTable>();
      SwapTexts(*m_recorder->replacedTexts);
    }
    SwapTexts(other);
  } else {
    // Texts changed earlier in the step: cell by cell through the setters, so that the recorder
    // keeps the order of every change.
    std::vector<std::pair<int, int>> stored;
    auto collect = [&](int row, const RowCells& cells) {
      for (const Entry& entry : cells.entries)
        if (!entry.text.empty()) stored.emplace_back(entry.col, row);
    };
    for (size_t row = 0; row < m_denseRows.size(); ++row) collect(static_cast<int>(row), m_denseRows[row]);
    for (const auto& [row, cells] : m_sparseRows) collect(row, cells);
    for (const auto& [col, row] : stored)
      if (other.Cells(col, row).empty()) SetCells(col, row, "");
    auto copy = [&](int row, const RowCells& cells) {
      for (const Entry& entry : cells.entries)
        if (!entry.text.empty()) SetCells(entry.col, row, entry.text);
    };
    for (size_t row = 0; row < other.m_denseRows.size(); ++row)
      copy(static_cast<int>(row), other.m_denseRows[row]);
    for (const auto& [row, cells] : other.m_sparseRows) copy(row, cells);
  }
  for (const bool column : {false, true}) {
    std::map<int, int>& sizes = column ? m_colWidths : m_rowHeights;
    if (m_recorder)
      m_recorder->sizes.push_back(
          CellSizeChange{column, true, 0, std::nullopt, {sizes.begin(), sizes.end()}});
    sizes = column ? other.m_colWidths : other.m_rowHeights;
  }
  RestoreLayout(other.Layout());
  m_changed = std::move(listener);
  m_listeners = std::move(listeners);
  Notify();
}
