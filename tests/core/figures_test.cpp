/*
 * Checks the figures of a group, which can be had in two ways: from tallies written into the
 * matrix beforehand, or directly from the marks in its cells. On matrices with an empty diagonal
 * both ways must agree, which is tried on worked groups and on random ones. They part where the
 * diagonal is filled, where tallies are missing and where the group is too small. The lookup of
 * single marks and the status labels are tested as well.
 */
#include "report/Figures.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "TestSupport.h"
#include "platform/core/Convert.h"

namespace {

// Doubles are compared for exact equality, so both ways of reading must arrive at the same value
// to the last bit. The sizes are asserted first because the loop indexes both lists by the length
// of one. Marks given are not compared here; the random test holds them against the tally columns.
void ExpectSameFigures(const GroupFigures& a, const GroupFigures& b) {
  ASSERT_EQ(a.groupSize, b.groupSize);
  ASSERT_EQ(a.persons.size(), b.persons.size());
  for (size_t i = 0; i < a.persons.size(); ++i) {
    SCOPED_TRACE("person " + std::to_string(i + 1));
    EXPECT_EQ(a.persons[i].choicesReceived, b.persons[i].choicesReceived);
    EXPECT_EQ(a.persons[i].rejectionsReceived, b.persons[i].rejectionsReceived);
    EXPECT_EQ(a.persons[i].mutualChoices, b.persons[i].mutualChoices);
    EXPECT_EQ(a.persons[i].mutualRejections, b.persons[i].mutualRejections);
    EXPECT_EQ(a.persons[i].statusIndex, b.persons[i].statusIndex);
    EXPECT_EQ(a.persons[i].status, b.persons[i].status);
    EXPECT_EQ(a.persons[i].compatibilityIndex, b.persons[i].compatibilityIndex);
  }
  EXPECT_EQ(a.unity, b.unity);
  EXPECT_EQ(a.disunity, b.disunity);
  EXPECT_EQ(a.cohesion, b.cohesion);
}

TEST(Figures, WorkedExampleFromTalliesAndFromMarks) {
  WorkedExample example;
  // Has to come before FiguresFromTallies, which raises a conversion error on an empty tally cell.
  example.Tally();
  const GroupFigures group = FiguresFromTallies(example.matrix, 3);
  ASSERT_EQ(group.persons.size(), 3u);
  // Person 1 receives one "+" (from 2) and one "-" (from 3); person 2 two "+"; person 3 one "+" and one "-".
  EXPECT_EQ(group.persons[0].choicesReceived, 1);
  EXPECT_EQ(group.persons[0].rejectionsReceived, 1);
  EXPECT_EQ(group.persons[1].choicesReceived, 2);
  EXPECT_EQ(group.persons[1].status, Status::Star);
  EXPECT_EQ(group.persons[0].status, Status::Outcast);
  // 1 and 2, and 2 and 3, choose each other; 1 and 3 reject each other.
  EXPECT_EQ(group.persons[0].mutualChoices, 1);
  EXPECT_EQ(group.persons[1].mutualChoices, 2);
  EXPECT_EQ(group.persons[0].mutualRejections, 1);
  EXPECT_EQ(group.persons[2].mutualRejections, 1);
  // Four choices and two rejections are set against the 3 * 2 = 6 ordered pairs of the group.
  EXPECT_DOUBLE_EQ(group.unity, 4.0 / 6.0);
  EXPECT_DOUBLE_EQ(group.disunity, 2.0 / 6.0);
  ExpectSameFigures(FiguresFromMarks(example.matrix, 3), group);
}

// Each person's figures come from the marks received, which here differ from those given.
TEST(Figures, ReceivedMarksNotGivenOnesFromTalliesAndFromMarks) {
  const GroupFixture asymmetric = AsymmetricGroup();
  CellTable matrix = asymmetric.MarkedMatrix();
  ComputeTallies(matrix, asymmetric.Size());
  const long long choices[] = {0, 1, 2, 0};
  const long long rejections[] = {1, 1, 0, 0};
  // A star here has more choices than rejections. Person 2 has one of each and is an outcast, and
  // so is person 4, who received no mark at all.
  const Status statuses[] = {Status::Outcast, Status::Outcast, Status::Star, Status::Outcast};
  for (const GroupFigures& group : {FiguresFromTallies(matrix, 4), FiguresFromMarks(matrix, 4)}) {
    ASSERT_EQ(group.persons.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
      SCOPED_TRACE("person " + std::to_string(k + 1));
      EXPECT_EQ(group.persons[k].choicesReceived, choices[k]);
      EXPECT_EQ(group.persons[k].rejectionsReceived, rejections[k]);
      EXPECT_EQ(group.persons[k].status, statuses[k]);
    }
  }
}

TEST(Figures, FromMarksAgreesWithTalliedReadingOnRandomGroups) {
  // The fixed seed gives the same groups on every run, so a failure can be repeated.
  std::mt19937 random(20261216);
  for (int round = 0; round < 30; ++round) {
    const int n = 2 + static_cast<int>(random() % 40);
    CellTable roster = RosterTable(Persons(static_cast<size_t>(n)));
    CellTable matrix;
    BuildSociomatrix(matrix, roster, IntToStr(n));
    for (int giver = 1; giver <= n; ++giver)
      for (int receiver = 1; receiver <= n; ++receiver) {
        // 0 sets a choice, 1 a rejection, and 2 to 5 leave the cell empty, so about a third are
        // filled. The diagonal is left out because the two readings treat a mark there
        // differently.
        const unsigned pick = random() % 6;
        if (giver != receiver && pick < 2) matrix.SetCells(receiver, giver, pick == 0 ? "+" : "-");
      }
    // Comes after the last mark is set, since tallies do not follow later changes to the cells.
    ComputeTallies(matrix, IntToStr(n));
    SCOPED_TRACE("n = " + std::to_string(n));
    const GroupFigures fromMarks = FiguresFromMarks(matrix, n);
    ExpectSameFigures(fromMarks, FiguresFromTallies(matrix, n));
    for (int k = 1; k <= n; ++k) {  // given: the tally columns of person k's row
      EXPECT_EQ(IntToStr(fromMarks.persons[k - 1].choicesGiven), matrix.Cells(n + 1, k));
      EXPECT_EQ(IntToStr(fromMarks.persons[k - 1].rejectionsGiven), matrix.Cells(n + 2, k));
    }
  }
}

TEST(Figures, FromMarksIgnoresDiagonalAndOtherTextsButTalliesAreRead) {
  WorkedExample example;
  example.matrix.SetCells(1, 1, "+");
  example.matrix.SetCells(2, 1, "x");  // 1 no longer chooses 2
  const GroupFigures fromMarks = FiguresFromMarks(example.matrix, 3);
  // Only the choice by person 2 is left, as the diagonal plus is passed over. It is not mutual,
  // because the x in the answering cell is no mark.
  EXPECT_EQ(fromMarks.persons[0].choicesReceived, 1);
  EXPECT_EQ(fromMarks.persons[0].mutualChoices, 0);
  EXPECT_EQ(fromMarks.persons[1].choicesReceived, 1);

  example.Tally();
  const GroupFigures fromTallies = FiguresFromTallies(example.matrix, 3);
  EXPECT_EQ(fromTallies.persons[0].choicesReceived, 2);  // the diagonal "+" is counted
  EXPECT_EQ(fromTallies.persons[0].mutualChoices, 1);    // and answers itself
}

TEST(Figures, ErrorsAndGroupsTooSmall) {
  CellTable empty;
  // With three persons the empty tally cell is read as a number and refused. With none the error
  // is the one that dividing zero by zero raises.
  EXPECT_EQ(ErrorOf([&] { FiguresFromTallies(empty, 3); }), "'' is not a valid integer value");
  EXPECT_EQ(ErrorOf([&] { FiguresFromTallies(empty, 0); }), "Invalid floating point operation");
  // Reading from marks raises no error for such sizes: the result keeps the size as given and has
  // no persons.
  for (int n : {-5, 0, 1}) {
    const GroupFigures none = FiguresFromMarks(empty, n);
    EXPECT_EQ(none.groupSize, n);
    EXPECT_TRUE(none.persons.empty());
  }
}

// The marks a person gave are found among givers with none before, between and after them, and
// only within the group.
TEST(MarkLookup, FindsEachMarkAcrossGiversWithoutMarks) {
  CellTable matrix;
  matrix.SetCells(2, 1, "+");
  matrix.SetCells(4, 1, "-");
  matrix.SetCells(1, 4, "+");
  matrix.SetCells(4, 4, "+");  // the diagonal holds no mark of one person for another
  matrix.SetCells(3, 4, "x");
  // Five persons, but only 1 and 4 give marks: 1 to 2, 1 to 4 and 4 to 1. The diagonal plus and
  // the x yield nothing, which leaves three.
  const std::vector<GivenMark> marks = MarksOfChoiceCells(matrix, 5);
  ASSERT_EQ(marks.size(), 3u);
  const MarkLookup lookup(marks, 5);
  struct Case {
    int giver, receiver;
    // True is a choice, false a rejection, and empty means no mark, as for givers 0 and 6 outside
    // the group.
    std::optional<bool> choice;
  };
  for (const Case& c :
       {Case{1, 2, true}, Case{1, 4, false}, Case{4, 1, true}, Case{1, 3, {}}, Case{2, 1, {}}, Case{3, 1, {}},
        Case{4, 4, {}}, Case{4, 3, {}}, Case{5, 1, {}}, Case{0, 1, {}}, Case{6, 1, {}}}) {
    const GivenMark* found = lookup.Find(c.giver, c.receiver);
    // The null pointer of a failed search becomes an empty optional, so it cannot be confused with
    // a rejection.
    EXPECT_EQ(found ? std::optional<bool>(found->choice) : std::nullopt, c.choice)
        << c.giver << " -> " << c.receiver;
  }
}

TEST(Figures, StatusLabelTexts) {
  // These labels begin with two spaces and are in the ANSI code page, unlike those of
  // StatusLabelForDocument, which are plain UTF-8.
  EXPECT_EQ(StatusLabelText(Status::Star), Ansi("  Зірка"));
  EXPECT_EQ(StatusLabelText(Status::Outcast), Ansi("  Зацькований"));
  EXPECT_EQ(StatusLabelText(Status::Isolated), Ansi("  Ізольований"));
}

}  // namespace
