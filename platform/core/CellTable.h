#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Changes of a table's texts and sizes, each holding the state it replaced: a cell's text; a single
// row height or column width (nothing: the default applied); or the whole set of single heights or
// widths that a new default dropped. CellTable::Exchange puts the held states back and keeps the
// states they replace, so the same records undo and redo. Texts and sizes are independent states,
// so each kind keeps its own order.
struct CellTextChange {
  int col;
  int row;
  std::string text;
};
struct CellSizeChange {
  bool column;  // a column width, else a row height
  bool wholeSet;
  int index;
  std::optional<int> size;
  std::vector<std::pair<int, int>> sizes;  // the whole set: (index, size), in order
};
class CellTable;
struct CellTableChanges {
  std::vector<CellTextChange> texts;
  std::vector<CellSizeChange> sizes;
  // Every text the table held before its first recorded change, when that change replaced them all
  // at once (CellTable::Assign): kept whole, as a table holding them, rather than cell by cell.
  // The text changes above come after it.
  std::unique_ptr<CellTable> replacedTexts;
  bool empty() const { return texts.empty() && sizes.empty() && !replacedTexts; }
  // Orders the text changes by row, then column, keeping the recorded order among the changes of
  // one cell: Exchange then fills rows and columns in ascending order, which costs no shifting.
  void GroupByCell();
};

// The table's counts, fixed rows and columns, default sizes, current cell and selection anchor.
struct CellTableLayout {
  int colCount;
  int rowCount;
  int fixedCols;
  int fixedRows;
  int defaultColWidth;
  int defaultRowHeight;
  int col;
  int row;
  int anchorCol;
  int anchorRow;
  bool operator==(const CellTableLayout&) const = default;
};

// The data and state of a string grid: text cells addressed by (column, row) from 0, sizes, fixed
// header rows and columns, row heights, column widths, the current cell and the selected block.
//
// Rules callers rely on:
// - A cell never written, or cleared, reads as "". Cells may be written and read outside the
//   current counts; changing a count never discards texts.
// - A count below 1 is taken as 1. A row (column) count not above the number of fixed rows
//   (columns) lowers that number to the count minus 1, for good.
// - The current cell is never a fixed cell while a non-fixed one exists. It moves to the last row
//   (column) when the table shrinks past it, and to the first non-fixed cell when fixed rows or
//   columns are lowered.
// - Setting the default row height (column width) drops every single height (width) set before.
//
// Storage is sparse: memory grows with the texts stored, not with rows x columns. The stored
// cells of one row, and of one column, can be visited in order, so work over a big mostly empty
// table costs O(stored cells). A row crowded with one-letter texts (a sociomatrix full of marks)
// keeps them as one byte per column instead, about a byte a cell.
class CellTable {
 public:
  CellTable() = default;

  const std::string& Cells(int col, int row) const;
  void SetCells(int col, int row, std::string text);

  int ColCount() const { return m_colCount; }
  int RowCount() const { return m_rowCount; }
  void SetColCount(int count);
  void SetRowCount(int count);

  int FixedCols() const { return m_fixedCols; }
  int FixedRows() const { return m_fixedRows; }
  // Sets the number of fixed columns (rows); it must be below the column (row) count, otherwise
  // nothing changes. The current cell moves to the first non-fixed cell.
  void SetFixedCols(int count);
  void SetFixedRows(int count);

  int DefaultColWidth() const { return m_defaultColWidth; }
  int DefaultRowHeight() const { return m_defaultRowHeight; }
  void SetDefaultColWidth(int width);
  void SetDefaultRowHeight(int height);
  int ColWidths(int col) const;
  int RowHeights(int row) const;
  void SetColWidths(int col, int width);
  void SetRowHeights(int row, int height);
  // Columns (rows) whose width (height) differs from the default, in order.
  const std::map<int, int>& CustomColWidths() const { return m_colWidths; }
  const std::map<int, int>& CustomRowHeights() const { return m_rowHeights; }

  // The current cell.
  int Col() const { return m_col; }
  int Row() const { return m_row; }
  // Makes (col, row) current when it lies inside the table and is not fixed; returns whether it
  // did. With extendSelection the selected block stretches from its anchor to the new cell,
  // otherwise the block shrinks to the cell.
  bool SetCurrent(int col, int row, bool extendSelection = false);
  // The selected block: from the anchor to the current cell, in either direction.
  int AnchorCol() const { return m_anchorCol; }
  int AnchorRow() const { return m_anchorRow; }
  bool IsSelected(int col, int row) const;

  // Empties rows 0 .. RowCount() - 1 of one column.
  void ClearCol(int col);
  // Empties every stored cell of one row, in every column, also beyond the column count.
  void ClearRow(int row);

  // Visits the non-empty cells of one row in column order, of one column in row order.
  void ForEachInRow(int row, const std::function<void(int col, const std::string& text)>& visit) const;
  void ForEachInCol(int col, const std::function<void(int row, const std::string& text)>& visit) const;

  // While a recorder is set, every change of a text, a single size or the set of single sizes
  // appends the state it replaced to it (a change that changes nothing appends nothing). Layout
  // changes are not recorded: Layout() before and after tells them. Null stops the recording.
  void SetRecorder(CellTableChanges* recorder) { m_recorder = recorder; }
  // Makes room in the recorder, when one is set, for `changes` more text changes: a command about to
  // change millions of texts spares it growing, and moving all it holds, at one of them.
  void ReserveRecords(std::size_t changes) {
    if (m_recorder) m_recorder->texts.reserve(m_recorder->texts.size() + changes);
  }
  // Puts the recorded states into the table, each record keeping the state it replaced; records
  // nothing. In reverse order of recording this undoes the changes; then, in recorded order, it
  // redoes them. Changes of different cells are independent: only the order among the changes of
  // one cell, which must lie together (as recorded or as GroupByCell leaves them), is reversed.
  // The whole set of replaced texts goes in first in recorded order, last in reverse order. The
  // listeners hear of it once, at its end.
  void Exchange(CellTableChanges& changes, bool inRecordedOrder);
  // What the stored texts take in memory, estimated from the containers and the texts' own heap.
  std::size_t StoredBytes() const;
  CellTableLayout Layout() const;
  // Sets every field of the layout as given, with no rule applied: for restoring a Layout().
  void RestoreLayout(const CellTableLayout& layout);

  // Replaces everything the table holds (texts, sizes, fixed cells, the current cell) by what
  // `other` holds; the change listener stays and is called once. A recorder that has recorded no
  // text yet keeps the replaced texts whole (CellTableChanges::replacedTexts), which costs no
  // time per cell; otherwise it hears of every text.
  void Assign(CellTable other);
  // A copy of what the table holds, with no listener and no recorder: to work on aside, then
  // Assign back.
  CellTable Detached() const;

  // Called after every change of texts, sizes, fixed rows and columns or the current cell; a call
  // that changes nothing stays silent. The grid repaints from it.
  void SetChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }
  // Further listeners, for views that follow the table's content (the sociogram): called after
  // the one above, in the order added, when texts or the column or row count change, and not for
  // sizes, fixed cells or the current cell alone, so that moving about a grid costs such a view
  // nothing. The returned id removes the listener again; a listener must be removed before its
  // owner dies. Following a table changes nothing of it, so a reader may follow one it cannot change.
  int AddChangeListener(std::function<void()> listener) const;
  void RemoveChangeListener(int id) const;
  // Holds the listeners' calls back while it lives, then calls them once for all the changes made
  // meanwhile (none when nothing changed): for commands that change many cells one by one.
  class HeldNotifications;
  // While one lives, the texts SetCells adds are indexed by column only when it goes, all at once
  // and column by column: filling a large table row by row then spares every column's index growing
  // one row at a time. Nothing may visit the table by column meanwhile.
  class HeldColumnIndex;
  // Makes room in a row for `texts` more texts stored apart, so that filling it does not grow it
  // at every one.
  void ReserveInRow(int row, std::size_t texts);

 private:
  struct Entry {
    int col;
    std::string text;  // empty: a removed cell, dropped at the next compaction
  };
  // A row in one of two forms. Sparse: every text in `entries`. Dense (`bytes` not empty): the
  // texts of one byte other than NUL in `bytes`, indexed by column, 0 where there is none, and
  // every other text in `entries`; a cell's text is in one of the two, never in both.
  struct RowCells {
    std::vector<Entry> entries;  // sorted by col
    int removed = 0;             // entries whose text was removed
    std::string bytes;
    int byteCount = 0;       // the texts in `bytes`
    int oneByteEntries = 0;  // in a sparse row: its entries of one byte other than NUL
  };

  // The rows that may hold a text in one column's entries; a text kept in a dense row's bytes
  // is not among them.
  struct ColRows {
    std::vector<int> rows;  // sorted; rows whose text was removed leave lazily
    int removed = 0;        // how many of them
  };

  // Rows below this are kept in a vector indexed by row, the rest in a hash map: every table the
  // program builds lies below it, and a lookup then costs one memory access less.
  static constexpr int kDenseRows = 1 << 16;

  const RowCells* FindRow(int row) const;
  RowCells* FindRow(int row);
  RowCells& RowAt(int row);
  void EraseRow(int row);
  ColRows* FindColRows(int col) const;
  ColRows& ColRowsAt(int col) const;
  void EraseColRows(int col) const;
  // What a change touched: the content (texts, counts) or only how the table is shown.
  enum class Touched { Content, Appearance };
  void Notify(Touched touched = Touched::Content) const;
  void ClampCurrent();
  bool IsCurrentFirstNonFixed() const;
  void MoveCurrentToFirstNonFixed();
  // Count one more removed entry in a row (erasing the row when none is left) or in a column's
  // index, compacting it when that pays.
  void NoteRemovedInRow(int row, RowCells& cells);
  void NoteRemovedInCol(int col) const;
  static void CompactRow(RowCells& row);
  void CompactCol(int col) const;
  bool HasEntry(int col, int row) const;
  // Stores a text in the row's entries where none is stored for the column, and indexes it.
  void PutEntry(int col, int row, RowCells& cells, std::string text);
  void IndexInCol(int col, int row) const;
  // Switches a row's form when the other one takes less memory by a margin, so that a row
  // changed back and forth near the boundary does not switch at every change.
  static bool FitsBytes(const RowCells& cells, int col);
  static bool WorthGoingDense(const RowCells& cells);
  void GoDense(int row, RowCells& cells);
  void GoSparse(int row, RowCells& cells);
  // After a text left a dense row's bytes: erases the row when it holds nothing more, makes it
  // sparse when its bytes are too few.
  void AfterByteRemoved(int row, RowCells& cells);
  void RecordText(int col, int row, std::string replaced) {
    if (m_recorder) m_recorder->texts.push_back(CellTextChange{col, row, std::move(replaced)});
  }
  void RecordSize(bool column, int index);
  void RecordSizes(bool column);
  void ExchangeText(CellTextChange& change);
  void SwapTexts(CellTable& other);
  void ExchangeSize(CellSizeChange& change);

  std::vector<RowCells> m_denseRows;
  std::unordered_map<int, RowCells> m_sparseRows;
  // Per column, as the rows are kept: dense below kDenseRows, hashed above.
  mutable std::vector<ColRows> m_denseCols;
  mutable std::unordered_map<int, ColRows> m_sparseCols;
  std::vector<int> m_byteRows;  // the dense rows, sorted: their bytes are in no column's index

  int m_colCount = 5;
  int m_rowCount = 5;
  int m_fixedCols = 1;
  int m_fixedRows = 1;
  int m_defaultColWidth = 64;
  int m_defaultRowHeight = 24;
  std::map<int, int> m_colWidths;
  std::map<int, int> m_rowHeights;
  int m_col = 1;
  int m_row = 1;
  int m_anchorCol = 1;
  int m_anchorRow = 1;
  std::function<void()> m_changed;
  mutable std::vector<std::pair<int, std::function<void()>>> m_listeners;
  mutable int m_nextListenerId = 1;
  CellTableChanges* m_recorder = nullptr;
  mutable bool m_notificationsHeld = false;
  mutable std::optional<Touched> m_heldTouch;  // the widest change held back, if any
  // While a HeldColumnIndex lives: the (column, row) of every text added, the columns whose index
  // lost a text.
  struct HeldIndex {
    std::vector<std::pair<int, int>> added;
    std::vector<int> lostCols;
  };
  HeldIndex* m_heldIndex = nullptr;
  void IndexHeld(HeldIndex& held) const;
};

class CellTable::HeldColumnIndex {
 public:
  explicit HeldColumnIndex(CellTable& table) : m_table(table) {
    if (!m_table.m_heldIndex) m_table.m_heldIndex = &m_held;
  }
  ~HeldColumnIndex() {
    if (m_table.m_heldIndex != &m_held) return;
    m_table.m_heldIndex = nullptr;
    m_table.IndexHeld(m_held);
  }
  HeldColumnIndex(const HeldColumnIndex&) = delete;
  HeldColumnIndex& operator=(const HeldColumnIndex&) = delete;

 private:
  CellTable& m_table;
  HeldIndex m_held;
};

class CellTable::HeldNotifications {
 public:
  explicit HeldNotifications(const CellTable& table)
      : m_table(table), m_outer(!std::exchange(table.m_notificationsHeld, true)) {}
  ~HeldNotifications() {
    if (!m_outer) return;
    m_table.m_notificationsHeld = false;
    if (const std::optional<Touched> touched = std::exchange(m_table.m_heldTouch, std::nullopt))
      m_table.Notify(*touched);
  }
  HeldNotifications(const HeldNotifications&) = delete;
  HeldNotifications& operator=(const HeldNotifications&) = delete;

 private:
  const CellTable& m_table;
  bool m_outer;
};
