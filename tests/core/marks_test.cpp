/*
 * Checks the predicates that the rest of the program's mark handling rests on: which texts are
 * marks, which cells lie among the persons' choices, and how many persons form a group. Each test
 * runs a table of cases through plain functions that share no state.
 */
#include "sociomatrix/Marks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(Marks, OnlyTheExactTextsAreMarks) {
  const struct {
    std::string text;
    bool choice;
    // The two-byte "+\0" is no mark, so the comparison must cover the whole length and not stop at
    // a NUL.
    bool rejection;
  } cases[] = {
      {"+", true, false},   {"-", false, true},
      {"", false, false},   {" +", false, false},
      {"+ ", false, false}, {"++", false, false},
      {"+-", false, false}, {"x", false, false},
      {"1", false, false},  {std::string("+\0", 2), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(IsChoice(c.text), c.choice);
    EXPECT_EQ(IsRejection(c.text), c.rejection);
    EXPECT_EQ(IsMark(c.text), c.choice || c.rejection);
  }
}

TEST(Marks, WhichCellsHoldMarksAndWhichTakeThem) {
  const struct {
    const char* name;
    int col;
    int row;
    std::optional<int> n;
    bool inChoiceArea;
    bool choiceCell;
    // For n of at least 1 the choice area is columns and rows 1 to n; its diagonal is blacked out
    // and the rest are choice cells. With n = 3, (2, 2) is blacked out, while (4, 4) is outside.
    bool blackedOut;
  } cases[] = {
      {"first off the diagonal", 2, 1, 3, true, true, false},
      {"last off the diagonal", 2, 3, 3, true, true, false},
      {"diagonal", 2, 2, 3, true, false, true},
      {"last person's diagonal", 3, 3, 3, true, false, true},
      {"header column", 0, 1, 3, false, false, false},
      {"header row", 1, 0, 3, false, false, false},
      {"corner", 0, 0, 3, false, false, false},
      {"tally column", 4, 1, 3, false, false, false},
      {"tally row", 1, 4, 3, false, false, false},
      {"diagonal of the tallies", 4, 4, 3, false, false, false},
      {"one person's only cell", 1, 1, 1, true, false, true},
      {"no persons", 1, 1, 0, false, false, false},
      {"negative size", 1, 1, -3, false, false, false},
      {"largest size, last cell", 46341, 46340, 46341, true, true, false},
      {"no group size", 2, 2, std::nullopt, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // These three take a plain int, and 0 gives them an empty area; only IsMarkable takes the
    // optional itself.
    const int n = c.n.value_or(0);
    EXPECT_EQ(IsInChoiceArea(c.col, c.row, n), c.inChoiceArea);
    EXPECT_EQ(IsChoiceCell(c.col, c.row, n), c.choiceCell);
    EXPECT_EQ(IsBlackedOut(c.col, c.row, n), c.blackedOut);
    // A count field that gives no group size blacks out nothing, so every cell takes a mark.
    EXPECT_EQ(IsMarkable(c.col, c.row, c.n), !c.blackedOut);
  }
}

TEST(Marks, AGroupNeedsTwoPersons) {
  const struct {
    int persons;
    bool group;
  } cases[] = {{-46340, false}, {-1, false}, {0, false}, {1, false}, {2, true}, {3, true}, {46341, true}};
  for (const auto& c : cases) EXPECT_EQ(FormsGroup(c.persons), c.group) << c.persons;
}

}  // namespace
