// The roster reader on arbitrary bytes. Whatever the bytes, reading ends, fails only with a
// PlatformError that changes nothing beyond the row count, never grows the table beyond what a
// roster can be, and a table it read saves to bytes that read back to the same table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/PlatformError.h"
#include "roster/RosterFile.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const LineList lines = SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
  CellTable table;
  const CellTable untouched;
  try {
    ReadRosterLines(lines, table);
  } catch (const PlatformError&) {
    Require(table.ColCount() == untouched.ColCount());
    for (std::size_t row = 0; row <= lines.size(); ++row)
      table.ForEachInRow(static_cast<int>(row), [](int, const std::string&) { std::abort(); });
    return 0;
  }
  Require(table.RowCount() <= kMaxRosterRows && table.ColCount() <= kMaxRosterCols);

  StringWriter saved;
  WriteRosterFile(table, saved);
  CellTable again;
  ReadRosterLines(SplitLines(saved.Bytes()), again);
  StringWriter savedAgain;
  WriteRosterFile(again, savedAgain);
  Require(savedAgain.Bytes() == saved.Bytes());
  return 0;
}
