/*
 * The code lays out and works the table of marks: headers in row and column 0, persons in 1..n,
 * and three tally rows and columns in n + 1..n + 3. BuildSociomatrix sets the size and labels, the
 * marking functions change or move the current cell, ComputeTallies fills the tallies, and
 * TalliesAreStale recounts the marks to compare them with the stored tallies. Operations that
 * cannot go on without a valid group size read it through GroupSize, which throws; checks that can
 * do without one use TryGroupSize.
 */
#include "sociomatrix/Sociomatrix.h"

#include <algorithm>
#include <vector>

#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"

namespace {

// The vertical labels of the tally columns end without a line break, unlike a vertical name.
std::string SumLabel(char sign) { return VerticalForm(Ansi("Сума")) + " \r\n\"" + sign + "\"\r\n.."; }

std::string TotalLabel() {
  return VerticalForm(Ansi("Загальна")) + " \r\n" + VerticalForm(Ansi("сума")) + "..";
}

// Empties the stored cells of one row (or column) that lie within the table's size.
void EmptyWithinSize(CellTable& matrix, bool column, int index) {
  const int limit = column ? matrix.RowCount() : matrix.ColCount();
  // The positions are noted first and emptied afterwards, so the table is not changed while it is
  // being walked. Cells stored beyond the current size are left as they are.
  std::vector<int> stored;
  const auto note = [&](int at, const std::string&) {
    if (at < limit) stored.push_back(at);
  };
  column ? matrix.ForEachInCol(index, note) : matrix.ForEachInRow(index, note);
  for (int at : stored) column ? matrix.SetCells(index, at, "") : matrix.SetCells(at, index, "");
}

// Empties the tally rows and columns of the table as it is (its last three rows and columns),
// within its size.
void ClearEarlierTallies(CellTable& matrix) {
  for (int last = 1; last <= 3; ++last) {
    // With 14 rows (10 persons) this empties rows 13, 12 and 11.
    EmptyWithinSize(matrix, false, matrix.RowCount() - last);
    EmptyWithinSize(matrix, true, matrix.ColCount() - last);
  }
}

}  // namespace

// Both limits are allowed values. Text that is no number and a number out of range give the same
// empty result.
std::optional<int> TryGroupSize(const std::string& text) {
  std::optional<int> n = TryStrToInt(text);
  if (!n || *n < kMinGroupSize || *n > kMaxGroupSize) return std::nullopt;
  return n;
}

// Throws PlatformError outside the limits, so callers use it before they change the table.
int GroupSize(const std::string& text) {
  int n = StrToInt(text);
  if (n < kMinGroupSize || n > kMaxGroupSize) {
    throw PlatformError("Кількість військовослужбовців " + IntToStr(n) + " поза межами: допустимо від " +
                        IntToStr(kMinGroupSize) + " до " + IntToStr(kMaxGroupSize));
  }
  return n;
}

// Works byte by byte, so the text must be in a single-byte encoding. The last character gets a
// line break too: "AB" becomes "A\r\nB\r\n", three bytes for each one, as reserved.
std::string VerticalForm(const std::string& text) {
  std::string vertical;
  vertical.reserve(text.size() * 3);
  for (char c : text) {
    vertical += c;
    vertical += "\r\n";
  }
  return vertical;
}

void BuildSociomatrix(CellTable& matrix, const CellTable& roster, const std::string& groupSizeText) {
  const int n = GroupSize(groupSizeText);
  const int size = n + 4 >= 1 ? n + 4 : 1;
  // The smallest table with a person has 5 rows and columns: header, person and three tallies.
  const bool heldPersons = matrix.RowCount() >= 5 && matrix.ColCount() >= 5;
  // Has to come before the resize, since the old tallies are found from the old size. Going from
  // 10 to 12 persons, old tally rows 11 and 12 would otherwise become rows of persons with counts
  // in them. At an unchanged size the tallies stay.
  if (heldPersons && (matrix.RowCount() != size || matrix.ColCount() != size)) ClearEarlierTallies(matrix);
  matrix.SetRowCount(n + 4);
  matrix.SetDefaultRowHeight(20);
  matrix.SetColCount(n + 4);
  matrix.SetDefaultColWidth(20);
  matrix.SetRowHeights(0, 150);
  matrix.SetColWidths(0, 150);

  for (int k = 1; k <= n; ++k) matrix.SetCells(0, k, roster.Cells(1, k));

  // For n of 0 or below, the tally labels start at 1 and leave the header line alone.
  const int r = n >= 1 ? n + 1 : 1;
  matrix.SetCells(0, r, Ansi("Сума \"+\":"));
  matrix.SetCells(0, r + 1, Ansi("Сума \"-\":"));
  matrix.SetCells(0, r + 2, Ansi("Загальна сума:"));

  for (int k = 1; k <= n; ++k) matrix.SetCells(k, 0, VerticalForm(roster.Cells(1, k)));

  matrix.SetCells(r, 0, SumLabel('+'));
  matrix.SetCells(r + 1, 0, SumLabel('-'));
  matrix.SetCells(r + 2, 0, TotalLabel());
}

// No value means the cell must be left alone, as with a text such as "x"; an empty view means the
// cell is to be emptied. Repeated steps go from empty to "+", to "-" and back to empty.
std::optional<std::string_view> MarkAfter(std::string_view text, MarkChange change) {
  if (!text.empty() && !IsMark(text)) return std::nullopt;
  switch (change) {
    case MarkChange::Step:
      return text.empty() ? kChoiceMark : IsChoice(text) ? kRejectionMark : std::string_view();
    case MarkChange::Choose:
      return kChoiceMark;
    case MarkChange::Reject:
      return kRejectionMark;
    case MarkChange::Empty:
      break;
  }
  return std::string_view();
}

void MarkCurrentCell(CellTable& matrix, MarkChange change) {
  const int col = matrix.Col();
  const int row = matrix.Row();
  if (const std::optional<std::string_view> mark = MarkAfter(matrix.Cells(col, row), change))
    matrix.SetCells(col, row, std::string(*mark));
}

void StepMark(CellTable& matrix) { MarkCurrentCell(matrix, MarkChange::Step); }

// Without a group size n is 0, so every cell counts as outside the choice area.
std::optional<CellPosition> NextMarkCell(CellPosition from, int colCount, std::optional<int> groupSize) {
  int col = from.col;
  int row = from.row;
  const int n = groupSize.value_or(0);
  // Outside the choice area the move is one cell to the right, stopping at the last column.
  if (!IsInChoiceArea(col, row, n)) return CellPosition{std::min(col + 1, colCount - 1), row};
  // The next choice cell in reading order that is not blacked out; none after the last person's.
  do {
    // For n = 3, (3, 1) wraps to (1, 2), (1, 2) skips the diagonal to (3, 2), and (2, 3) passes
    // (3, 3) into row 4, which ends the search.
    if (++col > n) {
      col = 1;
      ++row;
    }
  } while (row <= n && IsBlackedOut(col, row, n));
  if (row > n) return std::nullopt;
  return CellPosition{col, row};
}

// After the last person's last choice cell there is no next one, and the current cell stays where
// it is.
void MoveToNextMarkCell(CellTable& matrix, std::optional<int> groupSize) {
  if (const std::optional<CellPosition> next =
          NextMarkCell({matrix.Col(), matrix.Row()}, matrix.ColCount(), groupSize))
    matrix.SetCurrent(next->col, next->row);
}

// The diagonal counts as inside here. Both names are read from header column 0, because header row
// 0 holds them in vertical form, broken by line ends.
std::optional<CurrentMark> CurrentMarkOf(const CellTable& matrix, std::optional<int> groupSize) {
  const int col = matrix.Col();
  const int row = matrix.Row();
  if (!IsInChoiceArea(col, row, groupSize.value_or(0))) return std::nullopt;
  return CurrentMark{matrix.Cells(0, row), matrix.Cells(0, col), matrix.Cells(col, row)};
}

// The fixed corner belongs to neither header, so it does not match.
bool IsCurrentHeaderCell(const CellTable& matrix, int col, int row) {
  const bool inHeaderColumn = col < matrix.FixedCols() && row >= matrix.FixedRows();
  const bool inHeaderRow = row < matrix.FixedRows() && col >= matrix.FixedCols();
  return (inHeaderColumn && row == matrix.Row()) || (inHeaderRow && col == matrix.Col());
}

void StepVisibleMark(CellTable& matrix, const std::string& groupSizeText) {
  // A group size that cannot be read blacks out nothing, so even a diagonal cell is stepped then.
  if (IsMarkable(matrix.Col(), matrix.Row(), TryGroupSize(groupSizeText))) StepMark(matrix);
}

void ClearSociomatrix(CellTable& matrix, const std::string& groupSizeText, const ProgressCallback& progress) {
  const int n = GroupSize(groupSizeText);
  const int rows = matrix.RowCount();
  // One step for each row counted and each column cleared: 14 rows and 10 persons make 28.
  const long long steps = static_cast<long long>(rows) + std::max(n + 4, 0);
  // The texts are counted first, so that the undo record takes them without growing: with millions
  // of marks, one growth would move them all between two reports of progress.
  std::size_t texts = 0;
  for (int row = 0; row < rows; ++row) {
    if (progress) progress(row, steps);
    // Counts only texts in the columns cleared below, 0 to n + 3; texts further right are kept.
    matrix.ForEachInRow(row, [&](int col, const std::string&) { texts += col <= n + 3 ? 1 : 0; });
  }
  matrix.ReserveRecords(texts);
  const CellTable::HeldNotifications held(matrix);
  for (int col = 0; col <= n + 3; ++col) {
    if (progress) progress(rows + col, steps);
    matrix.ClearCol(col);
  }
}

// All marks are counted before the first tally is written. The diagonal counts here, so a person's
// row tally can exceed what MarksGivenBy returns.
void ComputeTallies(CellTable& matrix, const std::string& groupSizeText, const ProgressCallback& progress) {
  const int n = GroupSize(groupSizeText);
  if (n <= 0) return;

  struct Counts {
    int plus = 0;
    int minus = 0;
  };
  auto countMark = [](Counts& counts, const std::string& text) {
    if (IsChoice(text))
      ++counts.plus;
    else if (IsRejection(text))
      ++counts.minus;
  };
  // The step (dCol, dRow) sets the direction: (0, 1) writes downwards, (1, 0) to the right. For 10
  // persons, 3 "+" and 1 "-" in column 2 put 3, 1 and 4 into rows 11, 12 and 13.
  auto writeCounts = [&](const Counts& counts, int col, int row, int dCol, int dRow) {
    matrix.SetCells(col, row, IntToStr(counts.plus));
    matrix.SetCells(col + dCol, row + dRow, IntToStr(counts.minus));
    matrix.SetCells(col + 2 * dCol, row + 2 * dRow, IntToStr(counts.plus + counts.minus));
  };

  // One pass along the rows counts both ways: what each person gave (the row) and received (the
  // column). Only the stored cells of the choice area are visited, each once.
  std::vector<Counts> received(static_cast<std::size_t>(n) + 1);
  // One element more than persons, so that person numbers index directly; element 0 stays unused.
  std::vector<Counts> given(static_cast<std::size_t>(n) + 1);
  // Reading the rows is half the work, writing the tallies the other half.
  const long long total = 2LL * n;
  for (int r = 1; r <= n; ++r) {
    if (progress) progress(r, total);
    matrix.ForEachInRow(r, [&](int col, const std::string& text) {
      // Leaves out the header and whatever the tally columns of the row hold.
      if (!IsInChoiceArea(col, r, n)) return;
      countMark(received[static_cast<std::size_t>(col)], text);
      countMark(given[static_cast<std::size_t>(r)], text);
    });
  }
  // Created after the reading and kept until the function returns, so it spans every tally
  // written.
  const CellTable::HeldNotifications held(matrix);
  for (int k = 1; k <= n; ++k) {
    if (progress) progress(n + k, total);
    writeCounts(received[static_cast<std::size_t>(k)], k, n + 1, 0, 1);
    writeCounts(given[static_cast<std::size_t>(k)], n + 1, k, 1, 0);
  }
}

// Skips the diagonal. A giver outside 1..n gets zeros, as none of their cells is a choice cell.
GivenMarks MarksGivenBy(const CellTable& matrix, int giver, int n) {
  GivenMarks given;
  matrix.ForEachInRow(giver, [&](int col, const std::string& text) {
    if (!IsChoiceCell(col, giver, n)) return;
    if (IsChoice(text)) ++given.choices;
    if (IsRejection(text)) ++given.rejections;
  });
  return given;
}

// Does not throw on a bad group size: with none to count by, nothing is reported as stale.
bool TalliesAreStale(const CellTable& matrix, const std::string& groupSizeText) {
  const std::optional<int> groupSize = TryGroupSize(groupSizeText);
  if (!groupSize || *groupSize <= 0) return false;
  const int n = *groupSize;
  struct Counts {
    int plus = 0;
    int minus = 0;
  };
  // One pass along the rows counts both ways, as counting does, the diagonal included.
  std::vector<Counts> received(static_cast<std::size_t>(n) + 1);
  std::vector<Counts> given(static_cast<std::size_t>(n) + 1);
  for (int row = 1; row <= n; ++row) {
    matrix.ForEachInRow(row, [&](int col, const std::string& text) {
      if (col < 1 || col > n) return;
      const bool plus = text == "+";
      const bool minus = text == "-";
      received[static_cast<std::size_t>(col)].plus += plus;
      received[static_cast<std::size_t>(col)].minus += minus;
      given[static_cast<std::size_t>(row)].plus += plus;
      given[static_cast<std::size_t>(row)].minus += minus;
    });
  }
  // An empty tally agrees with a count of 0, so a table not yet counted is stale only once it
  // holds a mark. Otherwise the texts must be equal: "03" differs from 3.
  const auto differs = [&](int col, int row, int count) {
    const std::string& text = matrix.Cells(col, row);
    return text.empty() ? count != 0 : text != IntToStr(count);
  };
  // A line's three tallies lie along it: below a column, right of a row.
  const auto tallyDiffers = [&](const Counts& counts, int col, int row, int dCol, int dRow) {
    // The same order in which ComputeTallies writes them: "+", "-", then their sum.
    const int totals[] = {counts.plus, counts.minus, counts.plus + counts.minus};
    for (int i = 0; i < 3; ++i) {
      if (differs(col + i * dCol, row + i * dRow, totals[i])) return true;
    }
    return false;
  };
  // Stops at the first tally that differs.
  for (int k = 1; k <= n; ++k) {
    if (tallyDiffers(received[static_cast<std::size_t>(k)], k, n + 1, 0, 1) ||
        tallyDiffers(given[static_cast<std::size_t>(k)], n + 1, k, 1, 0))
      return true;
  }
  return false;
}
