#pragma once

#include <optional>
#include <string_view>

// What every reader of a sociomatrix agrees on: which texts are marks, which cells hold one
// person's mark of another, which cells the user may mark, and how many persons a group needs for
// its figures. Cell (col, row) holds the mark person `row` gives person `col`.

inline constexpr std::string_view kChoiceMark = "+";
inline constexpr std::string_view kRejectionMark = "-";

// The comparisons are exact: " +", "++" or "x" are no marks.
inline bool IsChoice(std::string_view text) { return text == kChoiceMark; }
inline bool IsRejection(std::string_view text) { return text == kRejectionMark; }
inline bool IsMark(std::string_view text) { return IsChoice(text) || IsRejection(text); }

// Whether (col, row) lies among the persons 1..n of both the header column and the header row,
// the diagonal included.
inline constexpr bool IsInChoiceArea(int col, int row, int n) {
  return col >= 1 && col <= n && row >= 1 && row <= n;
}

// Whether (col, row) is a choice cell: one person's mark of another person. The diagonal (a person
// marking themselves) is not one.
inline constexpr bool IsChoiceCell(int col, int row, int n) {
  return col != row && IsInChoiceArea(col, row, n);
}

// Whether the drawing blacks out cell (col, row) for a group size.
inline constexpr bool IsBlackedOut(int col, int row, int groupSize) {
  return col == row && col >= 1 && col <= groupSize;
}

// Whether the user may change the mark of (col, row): not where the drawing blacks the cell out
// (a mark there could not be seen). `groupSize` is what the count field's text gives: none
// blacks out nothing.
inline constexpr bool IsMarkable(int col, int row, std::optional<int> groupSize) {
  return !groupSize || !IsBlackedOut(col, row, *groupSize);
}

// Whether n persons form a group that figures, ties, a sociogram or a split can describe: every
// index divides by n - 1, and a tie needs two persons.
inline constexpr int kSmallestGroup = 2;
inline constexpr bool FormsGroup(int persons) { return persons >= kSmallestGroup; }
