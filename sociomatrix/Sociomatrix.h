#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/CellTable.h"
#include "progress/Progress.h"
#include "sociomatrix/Marks.h"

// The sociomatrix of n persons is an (n + 4) x (n + 4) cell table: row 0 and column 0 name the
// persons, cells (c, r) for c, r = 1..n hold the mark that person r gives person c ("+" chooses,
// "-" rejects), and rows and columns n + 1..n + 3 hold the tallies of "+", of "-" and their sum.

// The largest and smallest group sizes accepted: n (n - 1) must fit a signed 32-bit integer.
inline constexpr int kMinGroupSize = -46340;
inline constexpr int kMaxGroupSize = 46341;

// Converts the count field's text to the group size. Throws PlatformError with the conversion
// error for a text that is no integer, and with a Ukrainian message naming the accepted range for
// an integer outside it.
int GroupSize(const std::string& text);
// The same without an error: nothing when the text gives no accepted group size.
std::optional<int> TryGroupSize(const std::string& text);

// Sizes the table for the group size, writes the names of roster rows 1..n (column 1) into the
// header column and, in vertical form, into the header row, and writes the tally labels. When the
// build changes the size of a table of at least 5 rows and 5 columns, the earlier table's tally
// rows and columns (its last three rows and columns) are first emptied within the earlier size, so
// no earlier count lands among the marks; marks between persons stay. Writes no other cell.
// Throws before changing anything when the group size does not convert.
void BuildSociomatrix(CellTable& matrix, const CellTable& roster, const std::string& groupSizeText);

// The changes of a mark: a double-click steps it, keys set it.
enum class MarkChange { Step, Choose, Reject, Empty };

// The text a cell holding `text` gets from a change: Step goes "" -> "+" -> "-" -> "", Choose gives
// "+", Reject "-", Empty "". Nothing for any other text: the cell keeps it.
std::optional<std::string_view> MarkAfter(std::string_view text, MarkChange change);
// Changes the current cell's mark as MarkAfter says. Every mark the user makes goes through here.
void MarkCurrentCell(CellTable& matrix, MarkChange change);
// One step of the current cell's mark, as a double-click makes it.
void StepMark(CellTable& matrix);
// The mark step of the user's commands: steps the current cell's mark unless the drawing blacks the
// cell out for the group size the count field's text gives (a mark there could not be seen).
void StepVisibleMark(CellTable& matrix, const std::string& groupSizeText);

struct CellPosition {
  int col = 0;
  int row = 0;
  bool operator==(const CellPosition&) const = default;
};

// Where the current cell goes after a mark typed on the keyboard at `from`, in a table of
// `colCount` columns: in the choice area of the group size (none: there is no choice area), to
// the next choice cell that is not blacked out, reading row by row, and nowhere (it stays) after
// the last person's last one; elsewhere one column right, as far as the last column.
std::optional<CellPosition> NextMarkCell(CellPosition from, int colCount, std::optional<int> groupSize);
// Moves the current cell as NextMarkCell says.
void MoveToNextMarkCell(CellTable& matrix, std::optional<int> groupSize);

// Who marks whom in the current cell: the names of its row and column in the header column, and
// its text. Nothing outside the choice area.
struct CurrentMark {
  std::string giver;
  std::string receiver;
  std::string mark;
};
std::optional<CurrentMark> CurrentMarkOf(const CellTable& matrix, std::optional<int> groupSize);

// Whether (col, row) is the header cell of the current cell's row or column.
bool IsCurrentHeaderCell(const CellTable& matrix, int col, int row);

// Empties rows 0 .. RowCount() - 1 of columns 0 .. n + 3. Throws before changing anything when the
// group size does not convert. progress, when given, hears of every row (counted first) and every
// column and may cancel, leaving the columns cleared so far cleared (an undo step takes them back).
void ClearSociomatrix(CellTable& matrix, const std::string& groupSizeText,
                      const ProgressCallback& progress = {});

// Writes the counts of "+" and "-" received (tally rows) and given (tally columns) by each person.
// Throws before changing anything when the group size does not convert. progress, when given, hears
// of every row read and every person's tallies written, and may cancel (the tallies written so far
// stay).
void ComputeTallies(CellTable& matrix, const std::string& groupSizeText,
                    const ProgressCallback& progress = {});

// Whether "Розрахувати тест" would now change what the tallies say: some tally cell differs from
// the count of the marks. An empty tally cell over a count of 0 agrees with it, so a table just
// built or cleared, where nothing was marked yet, is not out of date. False when the count text
// gives no group of at least one person: there is nothing to count. Costs O(n + stored cells of
// the choice area) and changes nothing.
bool TalliesAreStale(const CellTable& matrix, const std::string& groupSizeText);

// The vertical form of a text: every character followed by CR LF.
std::string VerticalForm(const std::string& text);

// The "+" and "-" person `giver` gave among persons 1..n (the diagonal left out).
struct GivenMarks {
  int choices = 0;
  int rejections = 0;
};
GivenMarks MarksGivenBy(const CellTable& matrix, int giver, int n);
// Whether the marks pass the numbers each person was asked for; a limit of 0 is no limit.
inline bool ExceedsLimits(GivenMarks given, int choiceLimit, int rejectionLimit) {
  return (choiceLimit > 0 && given.choices > choiceLimit) ||
         (rejectionLimit > 0 && given.rejections > rejectionLimit);
}
