/*
 * Keeps the texts of a mostly empty grid by row, along with its sizes, fixed columns and rows,
 * current cell and selection. A row holds entries sorted by column and, once enough of its texts
 * are a single byte, a string with one byte per column. Entries are also indexed by column, while
 * rows with bytes are listed in m_byteRows, so reading a column takes both. SetCells records the
 * old text, updates the row and the index, then notifies. Exchange swaps such records with the
 * table's state, which steps it back or forward.
 */
#include "platform/core/CellTable.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace {

// Cells returns a reference, so a cell without a text needs an empty string that outlives the
// call.
const std::string kEmpty;

// Removed entries are dropped in one pass once they outnumber half the live ones (and a few more,
// so that small rows and columns are not compacted at every removal): each removal then costs
// O(1) amortised, and no more than about half of a row's or a column's index is ever stale.
bool WorthCompacting(int removed, size_t size) { return removed > static_cast<int>(size / 2) + 8; }

// Gives the first entry at or after `col`, so callers still have to compare its column; the same
// position is where a new entry goes to keep the row sorted.
template <typename Entries>
auto FindCol(Entries& entries, int col) {
  return std::lower_bound(entries.begin(), entries.end(), col,
                          [](const auto& entry, int c) { return entry.col < c; });
}

// A sparse entry takes about 44 bytes (the entry and its place in the column's index), a dense
// column one. A row goes dense when its one-byte texts fill at least 1 / kDenseShare of the
// columns up to the last of them, and grows its bytes only while that holds; it goes back when
// they fill less than 1 / kSparseShare of its bytes.
constexpr std::size_t kDenseShare = 16;
// The gap between the two shares keeps a row from changing form at every edit: with its last text
// in column 159 it goes dense at 10 one-byte texts (10 * 16 = 160) and goes back at 2 (2 * 64 <
// 160).
constexpr std::size_t kSparseShare = 64;

// A zero byte marks an empty place in a dense row, so a text made of one zero character has to
// stay an entry.
bool IsOneByte(const std::string& text) { return text.size() == 1 && text[0] != '\0'; }

// Where a dense row's byte is read as a text, indexed by the byte: strings that live as long as
// the program.
const std::array<std::string, 256>& OneByteTexts() {
  static const std::array<std::string, 256> texts = [] {
    std::array<std::string, 256> all;
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = std::string(1, static_cast<char>(i));
    return all;
  }();
  return texts;
}

// The cast matters where char is signed: bytes from 0x80 up would otherwise give a negative index.
const std::string& OneByteText(char byte) { return OneByteTexts()[static_cast<unsigned char>(byte)]; }

// Visits the texts of a row in column order: onEntry(entry) for a text in its entries,
// onByte(col, byte) for one in its bytes.
template <typename Row, typename OnEntry, typename OnByte>
void VisitRow(Row& cells, const OnEntry& onEntry, const OnByte& onByte) {
  // The callbacks must not add or drop entries or resize the bytes, as the walk goes on over both.
  const std::size_t width = cells.bytes.size();
  std::size_t col = 0;
  const auto visitBytesUpTo = [&](std::size_t stop) {
    for (; col < stop; ++col)
      if (cells.bytes[col] != '\0') onByte(static_cast<int>(col), cells.bytes[col]);
  };
  for (auto& entry : cells.entries) {
    // Stops before the entry's own column, so a byte that took the place of a removed entry is
    // visited in the next stretch. Bytes in columns 0 and 3 with an entry in column 2 come out as
    // 0, 2, 3.
    visitBytesUpTo(std::min(width, static_cast<std::size_t>(entry.col)));
    if (!entry.text.empty()) onEntry(entry);
  }
  visitBytesUpTo(width);
}

// A removed entry keeps its place with an empty text until CompactRow, so it is counted in
// `removed` and subtracted here.
template <typename Row>
int LiveCells(const Row& cells) {
  return static_cast<int>(cells.entries.size()) - cells.removed + cells.byteCount;
}

// The rows of two sorted lists, each once, in order, below `end`.
std::vector<int> MergedRows(const std::vector<int>* first, const std::vector<int>& second, int end) {
  std::vector<int> rows;
  const auto below = [end](const std::vector<int>& list) {
    return std::lower_bound(list.begin(), list.end(), end);
  };
  if (first)
    std::set_union(first->begin(), below(*first), second.begin(), below(second), std::back_inserter(rows));
  else
    rows.assign(second.begin(), below(second));
  return rows;
}

}  // namespace

const CellTable::RowCells* CellTable::FindRow(int row) const {
  if (row < 0) return nullptr;
  if (row < kDenseRows) {
    if (row >= static_cast<int>(m_denseRows.size())) return nullptr;
    const RowCells& cells = m_denseRows[row];
    // A slot of the vector exists for every row below the highest one used, so an empty slot
    // counts as no row. A row in the map is reported even when it holds nothing.
    return cells.entries.empty() && cells.bytes.empty() ? nullptr : &cells;
  }
  auto found = m_sparseRows.find(row);
  return found != m_sparseRows.end() ? &found->second : nullptr;
}

CellTable::RowCells* CellTable::FindRow(int row) {
  return const_cast<RowCells*>(std::as_const(*this).FindRow(row));
}

// Makes the row if it is not there; `row` must not be negative. Growing the vector can move the
// dense rows, so references to other rows do not survive this call.
CellTable::RowCells& CellTable::RowAt(int row) {
  if (row >= kDenseRows) return m_sparseRows[row];
  if (row >= static_cast<int>(m_denseRows.size())) m_denseRows.resize(static_cast<size_t>(row) + 1);
  return m_denseRows[row];
}

// Expects a row that exists. Afterwards a reference to a row of the map is dead and one to a dense
// row shows an empty row, so callers do not go on using it.
void CellTable::EraseRow(int row) {
  if (const RowCells* cells = FindRow(row); cells && !cells->bytes.empty())
    m_byteRows.erase(std::lower_bound(m_byteRows.begin(), m_byteRows.end(), row));
  RowCells erased;  // swapped in, to give the row's memory back: a string moved onto keeps its own
  if (row < kDenseRows)
    std::swap(m_denseRows[row], erased);
  else
    m_sparseRows.erase(row);
}

// Columns share the limit kDenseRows with rows. The index can be changed from const methods, as
// compacting it does not alter what the table holds.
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
  // A negative column becomes a huge unsigned number and fails this test, then finds no entry
  // either, so it reads as empty. A returned entry's text is valid until its row changes.
  if (static_cast<std::size_t>(col) < found->bytes.size() && found->bytes[col] != '\0')
    return OneByteText(found->bytes[col]);
  const auto& entries = found->entries;
  auto it = FindCol(entries, col);
  return it != entries.end() && it->col == col ? it->text : kEmpty;
}

void CellTable::SetCells(int col, int row, std::string text) {
  if (col < 0 || row < 0) return;
  RowCells* found = FindRow(row);
  // Clearing a cell of an absent row must not create that row.
  if (!found && text.empty()) return;
  RowCells& cells = found ? *found : RowAt(row);

  if (static_cast<std::size_t>(col) < cells.bytes.size() && cells.bytes[col] != '\0') {
    char& byte = cells.bytes[col];
    if (text.size() == 1 && text[0] == byte) return;
    // The old text is recorded before the byte is overwritten, since the byte is its sole copy.
    RecordText(col, row, std::string(1, byte));
    if (IsOneByte(text)) {
      byte = text[0];
    } else {
      byte = '\0';
      --cells.byteCount;
      // The longer text goes in before AfterByteRemoved counts the live cells; otherwise a row
      // whose last byte this was would be erased with the new text still to come.
      if (!text.empty()) PutEntry(col, row, cells, std::move(text));
      AfterByteRemoved(row, cells);
    }
    Notify();
    return;
  }

  auto it = FindCol(cells.entries, col);
  const bool stored = it != cells.entries.end() && it->col == col && !it->text.empty();
  // Setting the text a cell already has, or clearing an empty one, neither records nor notifies.
  if (stored ? it->text == text : text.empty()) return;
  const bool toBytes = IsOneByte(text) && FitsBytes(cells, col);
  // oneByteEntries is kept up to date just while the row has no bytes, as it serves the decision
  // to go dense; GoDense zeroes it and GoSparse counts it anew.
  const bool sparse = cells.bytes.empty();
  // A text replaced by another that stays an entry leaves the column's index as it is, since the
  // row is already listed there.
  if (stored && !toBytes && !text.empty()) {
    if (sparse)
      cells.oneByteEntries += static_cast<int>(IsOneByte(text)) - static_cast<int>(IsOneByte(it->text));
    RecordText(col, row, std::exchange(it->text, std::move(text)));
  } else {
    if (stored) {
      if (sparse && IsOneByte(it->text)) --cells.oneByteEntries;
      RecordText(col, row, std::move(it->text));
      // An empty text is what marks an entry as removed, and a moved-from string need not be
      // empty. It must be cleared before NoteRemovedInCol, whose compaction asks HasEntry about
      // this cell.
      it->text.clear();
      NoteRemovedInCol(col);
      if (toBytes) {
        // Counted by hand instead of through NoteRemovedInRow: the new byte is not stored yet, so
        // a row with no other text would look empty and be erased.
        ++cells.removed;
      } else {
        // This may erase the row, so `cells` and `it` are not touched after it.
        NoteRemovedInRow(row, cells);
        Notify();
        return;
      }
    } else {
      RecordText(col, row, std::string());
    }
    if (toBytes) {
      if (static_cast<std::size_t>(col) >= cells.bytes.size())
        cells.bytes.resize(static_cast<std::size_t>(col) + 1);
      cells.bytes[col] = text[0];
      ++cells.byteCount;
      if (WorthCompacting(cells.removed, cells.entries.size())) CompactRow(cells);
    } else {
      PutEntry(col, row, cells, std::move(text));
    }
  }
  if (cells.bytes.empty() && WorthGoingDense(cells)) GoDense(row, cells);
  Notify();
}

// The cell must have no live text, neither entry nor byte: an entry found in the column is taken
// for a removed one and revived.
void CellTable::PutEntry(int col, int row, RowCells& cells, std::string text) {
  if (cells.bytes.empty() && IsOneByte(text)) ++cells.oneByteEntries;
  auto it = FindCol(cells.entries, col);
  if (it != cells.entries.end() && it->col == col) {
    --cells.removed;  // a removed entry comes back to life
    it->text = std::move(text);
  } else {
    cells.entries.insert(it, Entry{col, std::move(text)});
  }
  IndexInCol(col, row);
}

void CellTable::IndexInCol(int col, int row) const {
  // While the index is held, additions are just noted, in any order and possibly twice.
  // ForEachInCol and ClearCol do not look at them, so IndexHeld has to merge them before a column
  // is read.
  if (m_heldIndex) {
    m_heldIndex->added.emplace_back(col, row);
    return;
  }
  ColRows& index = ColRowsAt(col);
  std::vector<int>& rows = index.rows;
  // Tables are mostly filled row by row: the new row then goes at the end.
  auto pos =
      !rows.empty() && rows.back() < row ? rows.end() : std::lower_bound(rows.begin(), rows.end(), row);
  if (pos != rows.end() && *pos == row) {
    --index.removed;  // a removed entry comes back to life
  } else {
    rows.insert(pos, row);
  }
}

// Merges the noted additions into the columns' indexes, one column at a time, so that a long run
// of new rows is appended at once instead of being inserted row by row.
void CellTable::IndexHeld(HeldIndex& held) const {
  if (held.added.empty()) return;
  // The rows of each column in the order they came, by counting: most came row by row, ascending.
  int lastCol = 0;
  for (const auto& [col, row] : held.added) lastCol = std::max(lastCol, col);
  // Once summed, start[col] and start[col + 1] bound the column's rows. For the additions (col 2,
  // row 0), (0, 1), (2, 1) the counts 0, 1, 0, 2 become 0, 1, 1, 3: column 0 has rows[0], column 2
  // has rows[1] and rows[2].
  std::vector<std::size_t> start(static_cast<std::size_t>(lastCol) + 2);
  for (const auto& added : held.added) ++start[static_cast<std::size_t>(added.first) + 1];
  for (std::size_t col = 1; col < start.size(); ++col) start[col] += start[col - 1];
  std::vector<int> rows(held.added.size());
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (const auto& [col, row] : held.added) rows[next[static_cast<std::size_t>(col)]++] = row;
  held.added = {};
  std::vector<bool> lost(static_cast<std::size_t>(lastCol) + 1);
  for (int col : held.lostCols)
    if (col <= lastCol) lost[static_cast<std::size_t>(col)] = true;
  for (int col = 0; col <= lastCol; ++col) {
    const auto first = rows.begin() + static_cast<std::ptrdiff_t>(start[static_cast<std::size_t>(col)]);
    auto last = rows.begin() + static_cast<std::ptrdiff_t>(start[static_cast<std::size_t>(col) + 1]);
    if (first == last) continue;
    if (!std::is_sorted(first, last)) std::sort(first, last);
    // A text added, removed and added again while held was noted twice, but the index lists a row
    // once.
    last = std::unique(first, last);
    // A text added and taken away again meanwhile is no longer there to index.
    if (lost[static_cast<std::size_t>(col)])
      last = std::remove_if(first, last, [&](int row) { return !HasEntry(col, row); });
    if (first == last) continue;
    ColRows& index = ColRowsAt(col);
    std::vector<int>& indexed = index.rows;
    // When the new rows all lie below the indexed ones in the grid they go at the end together;
    // otherwise each one is looked up and inserted in its place.
    if (indexed.empty() || indexed.back() < *first) {
      indexed.insert(indexed.end(), first, last);
      continue;
    }
    for (auto row = first; row != last; ++row) {
      const auto pos = std::lower_bound(indexed.begin(), indexed.end(), *row);
      // The count is kept from going below zero because removals noted while held may concern rows
      // that had not reached the index, so it is not exact here.
      if (pos != indexed.end() && *pos == *row)
        index.removed = std::max(0, index.removed - 1);  // a removed entry came back to life
      else
        indexed.insert(pos, *row);
    }
  }
}

void CellTable::ReserveInRow(int row, std::size_t texts) {
  // RowAt would leave an empty row in the map, which FindRow reports as existing. An empty dense
  // slot with reserved room still counts as no row.
  if (row < 0 || texts == 0 || (row >= kDenseRows && !FindRow(row))) return;
  RowCells& cells = RowAt(row);
  if (cells.bytes.empty()) cells.entries.reserve(cells.entries.size() + texts);
}

// Tells whether a one-byte text in `col` can join the bytes: within their width always, beyond it
// while they stay filled enough. With 3 bytes in use the width may grow to 16 * (3 + 1) = 64, that
// is up to column 63.
bool CellTable::FitsBytes(const RowCells& cells, int col) {
  const auto width = static_cast<std::size_t>(col) + 1;
  return !cells.bytes.empty() && (width <= cells.bytes.size() ||
                                  width <= kDenseShare * (static_cast<std::size_t>(cells.byteCount) + 1));
}

// Two one-byte entries are enough when the last entry is in column 31 or before, as 2 * 16 = 32.
// The entries cannot be empty when back() is called, since oneByteEntries is above zero.
bool CellTable::WorthGoingDense(const RowCells& cells) {
  // The last entry's column bounds the last one-byte text's.
  return cells.oneByteEntries > 0 && static_cast<std::size_t>(cells.oneByteEntries) * kDenseShare >=
                                         static_cast<std::size_t>(cells.entries.back().col) + 1;
}

// Moves the one-byte texts into bytes and leaves longer ones as entries. The moved cells drop out
// of the column indexes, so the row has to join m_byteRows for ForEachInCol and ClearCol to find
// them.
void CellTable::GoDense(int row, RowCells& cells) {
  int width = 0;
  // Entries are in column order, so the last match gives the width.
  for (const Entry& entry : cells.entries)
    if (IsOneByte(entry.text)) width = entry.col + 1;
  cells.bytes.assign(static_cast<std::size_t>(width), '\0');
  for (Entry& entry : cells.entries) {
    if (!IsOneByte(entry.text)) continue;
    cells.bytes[entry.col] = entry.text[0];
    ++cells.byteCount;
    entry.text.clear();
    ++cells.removed;
    NoteRemovedInCol(entry.col);
  }
  CompactRow(cells);
  cells.oneByteEntries = 0;
  m_byteRows.insert(std::lower_bound(m_byteRows.begin(), m_byteRows.end(), row), row);
}

// Rebuilds the entries from both forms in column order. Former bytes have to be put into the
// column indexes, because the row leaves m_byteRows at the end; former entries are listed there
// already.
void CellTable::GoSparse(int row, RowCells& cells) {
  std::vector<Entry> entries;
  entries.reserve(static_cast<std::size_t>(LiveCells(cells)));
  int oneByte = 0;
  VisitRow(
      cells,
      [&](Entry& entry) {
        oneByte += static_cast<int>(IsOneByte(entry.text));
        entries.push_back(std::move(entry));
      },
      [&](int col, char byte) {
        ++oneByte;
        entries.push_back(Entry{col, std::string(1, byte)});
        IndexInCol(col, row);
      });
  cells.entries = std::move(entries);
  cells.removed = 0;
  // Swapping with an empty string gives the memory back, which clear() would not do.
  std::string().swap(cells.bytes);
  cells.byteCount = 0;
  cells.oneByteEntries = oneByte;
  m_byteRows.erase(std::lower_bound(m_byteRows.begin(), m_byteRows.end(), row));
}

// To be called once the byte is zeroed and byteCount lowered. A row left with longer texts alone
// has byteCount 0 and goes sparse whatever its width; 128 bytes go sparse at one text (64 < 128)
// but not at two.
void CellTable::AfterByteRemoved(int row, RowCells& cells) {
  if (LiveCells(cells) == 0)
    EraseRow(row);
  else if (static_cast<std::size_t>(cells.byteCount) * kSparseShare < cells.bytes.size())
    GoSparse(row, cells);
}

// Looks at entries alone, not bytes, because it decides which rows belong in a column's index.
bool CellTable::HasEntry(int col, int row) const {
  const RowCells* found = FindRow(row);
  if (!found) return false;
  auto it = FindCol(found->entries, col);
  return it != found->entries.end() && it->col == col && !it->text.empty();
}

// Expects the entry's text to be empty already. The row may be gone on return, so the caller must
// not rely on `cells` afterwards.
void CellTable::NoteRemovedInRow(int row, RowCells& cells) {
  ++cells.removed;
  if (LiveCells(cells) == 0) {
    EraseRow(row);
  } else if (WorthCompacting(cells.removed, cells.entries.size())) {
    CompactRow(cells);
  }
}

void CellTable::NoteRemovedInCol(int col) const {
  if (m_heldIndex) m_heldIndex->lostCols.push_back(col);
  ColRows& index = ColRowsAt(col);
  // An index of 40 rows is compacted when the 29th goes stale, 28 being 40 / 2 + 8. Until then
  // readers meet stale rows and have to skip them.
  if (WorthCompacting(++index.removed, index.rows.size())) CompactCol(col);
}

void CellTable::CompactRow(RowCells& row) {
  std::erase_if(row.entries, [](const Entry& entry) { return entry.text.empty(); });
  row.removed = 0;
}

// Asks the rows themselves which cells still have an entry, so it drops the right rows even where
// the count of removed ones is not exact.
void CellTable::CompactCol(int col) const {
  ColRows* index = FindColRows(col);
  if (!index) return;
  std::erase_if(index->rows, [&](int row) { return !HasEntry(col, row); });
  index->removed = 0;
  if (index->rows.empty()) EraseColRows(col);
}

void CellTable::SetColCount(int count) {
  count = std::max(count, 1);
  if (count == m_colCount) return;
  // At least one column stays unfixed. Going from 5 columns with 3 fixed to 2 leaves 1 fixed and
  // puts the current cell in column 1. Texts beyond the new count are not erased and can be read
  // again once the count grows.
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
  // Setting the same count again still has an effect when the current cell is elsewhere: it
  // returns to the first unfixed cell.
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

// Sets one width for all columns and drops those set singly. The dropped widths are recorded
// before the clearing; the old default is not, as it belongs to Layout.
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
  // A column given the default width is not stored, so it follows later changes of the default.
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

// Returns false and changes nothing for a fixed cell or one outside the table. When extending, the
// anchor stays and the selection is the rectangle between it and the current cell.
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
  // The anchor may lie on either side: with the anchor at column 3, row 5 and the current cell at
  // column 1, row 2, columns 1 to 3 and rows 2 to 5 are selected.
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

// Clears the column in the rows below m_rowCount; texts stored further down stay, and so do their
// places in the index.
void CellTable::ClearCol(int col) {
  ColRows* index = FindColRows(col);
  // A copy, because erasing a row below can change m_byteRows.
  const std::vector<int> rows = MergedRows(index ? &index->rows : nullptr, m_byteRows, m_rowCount);
  int clearedEntries = 0;
  bool cleared = false;
  std::vector<int> lessBytes;
  for (int row : rows) {
    RowCells* found = FindRow(row);
    if (!found) continue;
    RowCells& cells = *found;
    if (static_cast<std::size_t>(col) < cells.bytes.size() && cells.bytes[col] != '\0') {
      RecordText(col, row, std::string(1, cells.bytes[col]));
      cells.bytes[col] = '\0';
      --cells.byteCount;
      lessBytes.push_back(row);
      cleared = true;
      continue;
    }
    auto entry = FindCol(cells.entries, col);
    if (entry == cells.entries.end() || entry->col != col || entry->text.empty()) continue;
    if (cells.bytes.empty() && IsOneByte(entry->text)) --cells.oneByteEntries;
    RecordText(col, row, std::move(entry->text));
    entry->text.clear();
    ++clearedEntries;
    cleared = true;
    NoteRemovedInRow(row, cells);
  }
  // The cleared rows and the removed ones among them leave the column's index together. Nothing
  // above changed the indexes: rows that lost bytes change form only now.
  if (index) {
    std::vector<int>& indexed = index->rows;
    auto end = std::lower_bound(indexed.begin(), indexed.end(), m_rowCount);
    // Rows leaving the index without a live entry were stale ones. If rows 1, 4, 7, 9 are indexed,
    // 4 is stale and the row count is 8, three rows leave, two were cleared, so `removed` falls by
    // one and row 9 remains.
    const int staleDropped = static_cast<int>(end - indexed.begin()) - clearedEntries;
    indexed.erase(indexed.begin(), end);
    index->removed = std::max(0, index->removed - staleDropped);
    if (indexed.empty()) EraseColRows(col);
  }
  // AfterByteRemoved can turn a row sparse and index its other columns, which may grow m_denseCols
  // and move what `index` points to; hence it waits until `index` is no longer used.
  for (int row : lessBytes)
    if (RowCells* cells = FindRow(row)) AfterByteRemoved(row, *cells);
  if (cleared) Notify();
}

void CellTable::ClearRow(int row) {
  RowCells* found = FindRow(row);
  if (!found) return;
  std::vector<int> cols;
  VisitRow(
      *found,
      [&](Entry& entry) {
        cols.push_back(entry.col);
        RecordText(entry.col, row, std::move(entry.text));
      },
      [&](int col, char byte) { RecordText(col, row, std::string(1, byte)); });
  // The row goes before the columns are told, so that a compaction finds no entry here; the
  // moved-from texts might otherwise still pass for live ones.
  EraseRow(row);
  for (int col : cols) NoteRemovedInCol(col);
  Notify();
}

// Visits in column order, including columns beyond the column count. `visit` must not change this
// row, as the walk runs over its own storage.
void CellTable::ForEachInRow(int row, const std::function<void(int, const std::string&)>& visit) const {
  const RowCells* found = FindRow(row);
  if (!found) return;
  const std::array<std::string, 256>& texts = OneByteTexts();
  VisitRow(
      *found, [&](const Entry& entry) { visit(entry.col, entry.text); },
      [&](int col, char byte) { visit(col, texts[static_cast<unsigned char>(byte)]); });
}

void CellTable::ForEachInCol(int col, const std::function<void(int, const std::string&)>& visit) const {
  const ColRows* index = FindColRows(col);
  // Cells gives an empty text for a stale row of the index and for a dense row with nothing in
  // this column, so both are skipped.
  const auto visitRow = [&](int row) {
    const std::string& text = Cells(col, row);
    if (!text.empty()) visit(row, text);
  };
  if (m_byteRows.empty()) {
    if (index)
      for (int row : index->rows) visitRow(row);
    return;
  }
  static const std::vector<int> kNoRows;
  const std::vector<int>& indexed = index ? index->rows : kNoRows;
  auto a = indexed.begin();
  auto b = m_byteRows.begin();
  // Merges the two sorted lists into ascending rows. A row in both, with a longer text here or a
  // stale place in the index, is visited once: 2, 5 and 3, 5 give 2, 3, 5.
  while (a != indexed.end() || b != m_byteRows.end()) {
    int row;
    if (b == m_byteRows.end() || (a != indexed.end() && *a < *b)) {
      row = *a++;
    } else {
      if (a != indexed.end() && *a == *b) ++a;
      row = *b++;
    }
    visitRow(row);
  }
}

void CellTable::Notify(Touched touched) const {
  if (m_notificationsHeld) {
    // Held changes melt into one, and Content outweighs Appearance whichever came first, so the
    // listeners do not miss a change of texts.
    if (!m_heldTouch || touched == Touched::Content) m_heldTouch = touched;
    return;
  }
  if (m_changed) m_changed();
  if (touched == Touched::Appearance) return;
  // The listeners hear of content alone, while m_changed hears of appearance too.
  for (const auto& [id, listener] : m_listeners) listener();
}

int CellTable::AddChangeListener(std::function<void()> listener) const {
  m_listeners.emplace_back(m_nextListenerId, std::move(listener));
  return m_nextListenerId++;
}

void CellTable::RemoveChangeListener(int id) const {
  std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void CellTable::RecordSize(bool column, int index) {
  if (!m_recorder) return;
  const std::map<int, int>& sizes = column ? m_colWidths : m_rowHeights;
  auto found = sizes.find(index);
  // An empty size in the record means the column or row had the default, so that stepping back
  // removes the single size again.
  m_recorder->sizes.push_back(CellSizeChange{
      column, false, index, found != sizes.end() ? std::optional(found->second) : std::nullopt, {}});
}

void CellTable::RecordSizes(bool column) {
  const std::map<int, int>& sizes = column ? m_colWidths : m_rowHeights;
  if (!m_recorder || sizes.empty()) return;
  m_recorder->sizes.push_back(CellSizeChange{column, true, 0, std::nullopt, {sizes.begin(), sizes.end()}});
}

// Swaps every recorded value with the table's present one, so the same record afterwards leads the
// other way: recorded order goes forward, the reverse goes back. The recorder is set aside
// meanwhile, or the swaps would be recorded as new changes.
void CellTable::Exchange(CellTableChanges& changes, bool inRecordedOrder) {
  const HeldNotifications held(*this);
  CellTableChanges* recorder = std::exchange(m_recorder, nullptr);
  // Assign replaces all texts at once just when no cell change has been recorded before it, so the
  // replacement comes first going forward and last going back.
  if (inRecordedOrder && changes.replacedTexts) SwapTexts(*changes.replacedTexts);
  std::vector<CellTextChange>& texts = changes.texts;
  // Needs the changes of a cell to stand together, as GroupByCell leaves them, since runs are
  // taken in the same order both ways. For a cell that went from empty to "x" to "y", going back
  // sets "x", then empty, and leaves "x", "y" in the records for going forward.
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

// Rows, column indexes and m_byteRows describe the same texts and must move together. Sizes and
// layout stay, and this table alone notifies.
void CellTable::SwapTexts(CellTable& other) {
  std::swap(m_denseRows, other.m_denseRows);
  std::swap(m_sparseRows, other.m_sparseRows);
  std::swap(m_denseCols, other.m_denseCols);
  std::swap(m_sparseCols, other.m_sparseCols);
  std::swap(m_byteRows, other.m_byteRows);
  Notify();
}

// An estimate for the texts and their indexes; sizes, listeners and records are not counted.
std::size_t CellTable::StoredBytes() const {
  const auto heapBytes = [](const std::string& text) {
    // A short string lives inside the object, which is counted already; a longer one adds its
    // capacity and the closing zero.
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
  };
  std::size_t bytes = m_denseRows.capacity() * sizeof(RowCells);
  const auto rowBytes = [&](const RowCells& cells) {
    bytes += cells.entries.capacity() * sizeof(Entry) + heapBytes(cells.bytes);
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
  bytes += m_byteRows.capacity() * sizeof(int);
  return bytes;
}

void CellTableChanges::GroupByCell() {
  // The sort must be stable: changes of the same cell have to keep the order in which they
  // happened. Going row by row also lets rebuilt texts be appended to the column indexes.
  std::stable_sort(texts.begin(), texts.end(), [](const CellTextChange& a, const CellTextChange& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
}

void CellTable::ExchangeText(CellTextChange& change) {
  // A copy, since SetCells may overwrite or free the text the reference points to.
  std::string current = Cells(change.col, change.row);
  SetCells(change.col, change.row, std::move(change.text));
  change.text = std::move(current);
}

void CellTable::ExchangeSize(CellSizeChange& change) {
  std::map<int, int>& sizes = change.column ? m_colWidths : m_rowHeights;
  // A whole set trades places with all the single sizes of the table; otherwise one size does,
  // with an empty value standing for the default on either side.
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

// Assigns the values directly, without the setters' checks and without moving the current cell, so
// the layout has to be consistent in itself, as one taken by Layout is. It is not recorded.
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

// The copy keeps texts, sizes and layout, but changes to it do not reach the listeners or the
// recorder of this table.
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
      // The old texts move into the record whole, which leaves this table without texts, and then
      // `other` hands over its own; no cell is copied.
      m_recorder->replacedTexts = std::make_unique<CellTable>();
      SwapTexts(*m_recorder->replacedTexts);
    }
    SwapTexts(other);
  } else {
    // Texts changed earlier in the step: cell by cell through the setters, so that the recorder
    // keeps the order of every change.
    std::vector<std::pair<int, int>> stored;
    // The cells are listed first because clearing them while walking the rows would change the
    // very rows being walked.
    auto collect = [&](int row, const RowCells& cells) {
      VisitRow(
          cells, [&](const Entry& entry) { stored.emplace_back(entry.col, row); },
          [&](int col, char) { stored.emplace_back(col, row); });
    };
    for (size_t row = 0; row < m_denseRows.size(); ++row) collect(static_cast<int>(row), m_denseRows[row]);
    for (const auto& [row, cells] : m_sparseRows) collect(row, cells);
    for (const auto& [col, row] : stored)
      if (other.Cells(col, row).empty()) SetCells(col, row, "");
    auto copy = [&](int row, const RowCells& cells) {
      VisitRow(
          cells, [&](const Entry& entry) { SetCells(entry.col, row, entry.text); },
          [&](int col, char byte) { SetCells(col, row, std::string(1, byte)); });
    };
    for (size_t row = 0; row < other.m_denseRows.size(); ++row)
      copy(static_cast<int>(row), other.m_denseRows[row]);
    for (const auto& [row, cells] : other.m_sparseRows) copy(row, cells);
  }
  for (const bool column : {false, true}) {
    std::map<int, int>& sizes = column ? m_colWidths : m_rowHeights;
    // Recorded even when there were no single sizes, unlike in RecordSizes: stepping back must
    // then remove those that come from `other`.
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
