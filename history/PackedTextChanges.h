#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/CellTable.h"
#include "progress/Progress.h"

// A table's recorded text changes packed into bytes for the undo history: the cells in order, each
// as the gap from the cell before it in its row, and its text as one of the three texts met first
// (the marks "+", "-" and the empty cell of a sociomatrix) or, for any other, in full. A change of a
// sociomatrix mark then takes one byte instead of some forty, so that clearing the marks of the
// largest tests can be undone.
class PackedTextChanges {
 public:
  PackedTextChanges() = default;
  // Packs changes grouped by cell (CellTableChanges::GroupByCell), in their order.
  explicit PackedTextChanges(const std::vector<CellTextChange>& changes);

  bool empty() const { return m_count == 0; }
  std::size_t size() const { return m_count; }
  // The memory the packed changes take.
  std::size_t Bytes() const;

  // As CellTable::Exchange: puts the held texts into the table, each change keeping the text it
  // replaced; a piece at a time, so that the unpacked changes never take much memory. progress,
  // when given, hears of every piece (in changes); when it cancels, the pieces exchanged so far go
  // back, and the table and these changes stay as they were.
  void Exchange(CellTable& table, bool inRecordedOrder, const ProgressCallback& progress = {});

  // The changes unpacked, in their order.
  std::vector<CellTextChange> Unpacked() const;

 private:
  class Writer;
  class Reader;

  std::vector<std::string> m_palette;
  std::string m_bytes;
  std::size_t m_count = 0;
};
