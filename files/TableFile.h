#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "files/TextFile.h"
#include "platform/core/CellTable.h"
#include "progress/Progress.h"

// The table file form, in which the roster file and the text export's table section hold a cell
// table: a size line (row count, TAB, column count), then one row line per table row, from row 0,
// with every cell of the row followed by a TAB; CR LF after every line. Cell texts go out byte
// for byte, without quoting or escaping.

// Writes the size line and the row lines of the cells inside the table's size. Costs
// O(rows + columns + stored cells) calls to the writer, mostly runs of TABs. progress, when given,
// hears of every row and may cancel.
void WriteTableSection(const CellTable& table, TextWriter& out, const ProgressCallback& progress = {});

// The two count texts of a size line: the text before its first TAB (empty when it has none) and
// the rest of the line after that TAB, further TABs included.
struct SizeLineTexts {
  std::string_view rows;
  std::string_view cols;
};
SizeLineTexts SplitSizeLine(std::string_view line);

// Calls visit(column, text) for every cell text of a row line: the text before each TAB, and the
// text after the last TAB when there is some.
template <typename Visit>
void ForEachCellText(std::string_view rowLine, Visit visit) {
  int col = 0;
  while (!rowLine.empty()) {
    const size_t tab = rowLine.find('\t');
    visit(col++, rowLine.substr(0, tab));
    rowLine.remove_prefix(tab == std::string_view::npos ? rowLine.size() : tab + 1);
  }
}

// The same for the cells that hold a text, skipping runs of empty cells eight bytes at a time:
// the rows of a large sociomatrix are mostly TABs.
template <typename Visit>
void ForEachFilledCellText(std::string_view rowLine, Visit visit) {
  constexpr std::uint64_t kEightTabs = 0x0909090909090909ULL;
  const char* pos = rowLine.data();
  const char* const end = pos + rowLine.size();
  long long col = 0;
  while (pos < end) {
    const char* text = pos;
    while (end - text >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text, sizeof word);
      if (word != kEightTabs) break;
      text += 8;
    }
    while (text < end && *text == '\t') ++text;
    col += text - pos;
    if (text == end) return;
    auto tab = static_cast<const char*>(std::memchr(text, '\t', static_cast<size_t>(end - text)));
    const char* textEnd = tab ? tab : end;
    visit(col, std::string_view(text, static_cast<size_t>(textEnd - text)));
    ++col;
    pos = tab ? tab + 1 : end;
  }
}
