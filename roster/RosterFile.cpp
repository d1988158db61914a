#include "roster/RosterFile.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include "files/TableFile.h"
#include "files/TextFile.h"
#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"

namespace {

constexpr std::string_view kExtension = ".GrpLst";
constexpr size_t kQuotedCountBytes = 100;

[[noreturn]] void RefuseRoster(const std::string& reason) {
  throw PlatformError("Файл не є базою о\\с: " + reason);
}

[[noreturn]] void RefuseTooManyRowLines() {
  RefuseRoster("рядків таблиці більше, ніж " + IntToStr(kMaxRosterRows) + ".");
}

// A count of the size line. The conversion error quotes the text, and a message box takes minutes
// to lay out a text of megabytes, so a long text is quoted by its beginning and "...".
int CountFromText(std::string_view text) {
  if (std::optional<int> value = TryStrToInt(text)) return *value;
  if (text.size() <= kQuotedCountBytes) return StrToInt(text);
  return StrToInt(std::string(text.substr(0, kQuotedCountBytes)) + "...");  // "..." is no integer text
}

// Refuses, before anything is applied, a file whose row lines no roster could have: this bounds
// the cells that loading stores beyond the table's size.
void CheckRowLines(const LineList& lines, const ProgressCallback& progress) {
  if (lines.size() - 1 > static_cast<size_t>(kMaxRosterRows)) RefuseTooManyRowLines();
  const auto steps = 2 * static_cast<long long>(lines.size());
  for (size_t k = 1; k < lines.size(); ++k) {
    if (progress) progress(static_cast<long long>(k), steps);
    int pieces = 0;
    size_t longest = 0;
    ForEachCellText(lines[k], [&](int, std::string_view text) {
      ++pieces;
      longest = std::max(longest, text.size());
    });
    const std::string line = "рядок " + IntToStr(static_cast<long long>(k) + 1);
    if (pieces > kMaxRosterCols) RefuseRoster(line + " має понад " + IntToStr(kMaxRosterCols) + " клітинки.");
    if (longest > kMaxCellTextBytes)
      RefuseRoster(line + " має клітинку, довшу за " + IntToStr(kMaxCellTextBytes >> 20) + " МБ.");
  }
}

// The bytes of a roster file, reading no more than a roster can take, so that a huge file or an
// endless device costs neither memory nor time.
std::string ReadRosterBytes(const std::string& path) {
  std::string bytes = LoadBytesFromFile(path, kMaxRosterFileBytes);
  if (bytes.size() > kMaxRosterFileBytes) {
    throw PlatformError("Файл \"" + ExpandFileName(path) + "\" не є базою о\\с: він більший за " +
                        IntToStr(kMaxRosterFileBytes >> 20) + " МБ.");
  }
  return bytes;
}

// Splits the bytes into lines after making sure that their number stays within what a roster
// can have: a line takes at least one line break of at most two bytes, so this many breaks
// means more row lines than kMaxRosterRows.
LineList SplitRosterBytes(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\0'));
  const auto breaks =
      std::count_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; });
  if (breaks > 2 * (static_cast<std::ptrdiff_t>(kMaxRosterRows) + 1)) RefuseTooManyRowLines();
  return SplitLines(bytes);
}

}  // namespace

void WriteRosterFile(const CellTable& table, TextWriter& out, const ProgressCallback& progress) {
  WriteTableSection(table, out, progress);
}

void ReadRosterLines(const LineList& lines, CellTable& table, const ProgressCallback& progress) {
  if (lines.empty()) throw PlatformError("List index out of bounds (0)");
  const auto [rowText, colText] = SplitSizeLine(lines.front());

  const int rows = CountFromText(rowText);
  if (rows > kMaxRosterRows)
    RefuseRoster("кількість рядків (" + IntToStr(rows) + ") перевищує найбільшу можливу (" +
                 IntToStr(kMaxRosterRows) + ").");
  const std::optional<int> cols = TryStrToInt(colText);
  if (cols && *cols > kMaxRosterCols)
    RefuseRoster("кількість стовпців (" + IntToStr(*cols) + ") перевищує найбільшу можливу (" +
                 IntToStr(kMaxRosterCols) + ").");
  CheckRowLines(lines, progress);

  table.SetRowCount(rows);
  // A column count that is no integer text fails only here, with the row count already set.
  table.SetColCount(cols ? *cols : CountFromText(colText));

  const auto steps = 2 * static_cast<long long>(lines.size());
  for (size_t k = 1; k < lines.size(); ++k) {
    if (progress) progress(static_cast<long long>(lines.size()) + static_cast<long long>(k), steps);
    const int row = static_cast<int>(k) - 1;
    ForEachCellText(lines[k],
                    [&](int col, std::string_view text) { table.SetCells(col, row, std::string(text)); });
  }
}

std::string UnitNameOfRosterFile(std::string_view rosterFile) {
  return std::filesystem::path(rosterFile).stem().string();
}

std::string RosterFileName(const std::string& chosen) {
  const bool hasExtension =
      chosen.size() >= kExtension.size() &&
      std::equal(kExtension.begin(), kExtension.end(), chosen.end() - kExtension.size(), [](char a, char b) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
      });
  return hasExtension ? chosen : chosen + std::string(kExtension);
}

void SaveRosterFile(const std::string& path, const CellTable& table, const ProgressCallback& progress) {
  TextFileWriter file(path, TextFileWriter::Verbatim);
  WriteRosterFile(table, file, progress);
  file.Commit();
}

void LoadRosterFile(const std::string& path, CellTable& table, const ProgressCallback& progress) {
  const LineList lines = SplitRosterBytes(FileTextToAnsi(ReadRosterBytes(path)));  // the bytes are freed here
  // A cancel may come between any two lines, so they go into a copy that replaces the table only
  // when no cancel came. A refusal leaves the table as ReadRosterLines leaves it. The copy has no
  // listener or recorder: the table's own hear of the load once, when it is assigned.
  CellTable loaded = table.Detached();
  try {
    ReadRosterLines(lines, loaded, progress);
  } catch (const PlatformError&) {
    table.Assign(std::move(loaded));
    throw;
  }
  table.Assign(std::move(loaded));
}
