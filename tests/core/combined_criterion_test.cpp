/*
 * Checks how the marks of several criteria are combined into one set of figures, each criterion
 * counting by its weight. Small hand-made mark lists go through CombineCriteria for per-person
 * figures, and through SumMarks and SociomatrixOfSummedMarks for one signed matrix, either over
 * all criteria or over those of one kind. A single criterion of weight one is held against
 * FiguresFromMarks, which ties the combined path to the ordinary one. The last tests read weighted
 * marks out of a TestDocument and check the names given to a combination.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Text.h"
#include "report/CombinedCriterion.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"
#include "tests/core/TestSupport.h"

namespace {

// Three persons asked three questions. Marks are {giver, receiver, choice}.
std::vector<WeightedMarks> ThreeCriteria() {
  // Persons 1 and 2 choose each other in both service criteria, while in the personal one 1
  // rejects 2 and the mutual pair is 2 and 3. Kinds and weights therefore give different figures,
  // and a change to any mark here means reworking the expectations in kCases and in the summed
  // marks test.
  return {
      {CriterionKind::Service, 2, {{1, 2, true}, {2, 1, true}, {3, 1, false}}},
      {CriterionKind::Personal, 0.5, {{1, 2, false}, {2, 3, true}, {3, 1, true}, {3, 2, true}}},
      {CriterionKind::Service, 1, {{1, 2, true}, {1, 3, false}, {2, 1, true}}},
  };
}

// The initializers in kCases are positional, so the order of these fields must match the order of
// the numbers there. The figures are doubles because a weight may be fractional.
struct ExpectedPerson {
  double choicesReceived, rejectionsReceived, choicesGiven, rejectionsGiven, mutualChoices, statusIndex;
  Status status;
};

// The criteria are zero-based positions in ThreeCriteria, and persons[0] stands for person 1 of
// the marks. A kind of std::nullopt takes criteria of every kind.
struct CombinedCase {
  const char* name;
  CombinedKind kind;
  std::vector<int> criteria;
  std::vector<ExpectedPerson> persons;
};

// Worked by hand from the marks above: each figure is the weights of the criteria times their own
// counts; the status index is ("+" - "-" received) / (n - 1 = 2).
const CombinedCase kCases[] = {
    {"every criterion",
     std::nullopt,
     {0, 1, 2},
     {{3.5, 2, 3, 1.5, 3, 0.75, Status::Star},
      {3.5, 0.5, 3.5, 0, 3.5, 1.5, Status::Star},
      {0.5, 1, 1, 2, 0.5, -0.25, Status::Outcast}}},
    {"service criteria",
     CriterionKind::Service,
     {0, 2},
     {{3, 2, 3, 1, 3, 0.5, Status::Star},
      {3, 0, 3, 0, 3, 1.5, Status::Star},
      {0, 1, 0, 2, 0, -0.5, Status::Outcast}}},
    {"personal criterion",
     CriterionKind::Personal,
     {1},
     {{0.5, 0, 0, 0.5, 0, 0.25, Status::Preferred},
      {0.5, 0.5, 0.5, 0, 0.5, 0, Status::Outcast},
      {0.5, 0, 1, 0, 0.5, 0.25, Status::Preferred}}},
    {"no criterion of the kind",
     CriterionKind::Leadership,
     {},
     {{0, 0, 0, 0, 0, 0, Status::Outcast},
      {0, 0, 0, 0, 0, 0, Status::Outcast},
      {0, 0, 0, 0, 0, 0, Status::Outcast}}},
};

// For person 1 over every criterion, the choices received are 2 + 0.5 + 1 = 3.5 and the rejections
// 2, so the index is 1.5 / 2 = 0.75. Mutual choices are found within each criterion before
// weighting: 1 and 2 are mutual in the first and third only, giving 2 + 1 = 3. A kind that no
// criterion has still yields three persons, with zero figures.
TEST(CombinedCriterionTest, SumsTheWeightedFiguresOfTheChosenKind) {
  for (const CombinedCase& expected : kCases) {
    SCOPED_TRACE(expected.name);
    const CombinedFigures combined = CombineCriteria(ThreeCriteria(), 3, expected.kind);
    EXPECT_EQ(combined.groupSize, 3);
    EXPECT_EQ(combined.kind, expected.kind);
    EXPECT_EQ(combined.criteria, expected.criteria);
    // ASSERT stops the test here on a wrong size, so the indexing below stays in range.
    ASSERT_EQ(combined.persons.size(), 3u);
    for (std::size_t p = 0; p < 3; ++p) {
      SCOPED_TRACE(p + 1);
      const CombinedPerson& person = combined.persons[p];
      const ExpectedPerson& want = expected.persons[p];
      // Exact comparison of doubles works because the weights 2, 0.5 and 1, their sums and the
      // halves taken for the index are all exactly representable in binary.
      EXPECT_EQ(person.choicesReceived, want.choicesReceived);
      EXPECT_EQ(person.rejectionsReceived, want.rejectionsReceived);
      EXPECT_EQ(person.choicesGiven, want.choicesGiven);
      EXPECT_EQ(person.rejectionsGiven, want.rejectionsGiven);
      EXPECT_EQ(person.mutualChoices, want.mutualChoices);
      EXPECT_EQ(person.statusIndex, want.statusIndex);
      EXPECT_EQ(person.status, want.status);
    }
  }
}

TEST(CombinedCriterionTest, TheMiddleLabelsFollowTheWeightedIndex) {
  // One "+" received among n = 11 is 0.1 by itself: weighted 1.5 it is 0.15, weighted 2.5 0.25.
  const std::vector<WeightedMarks> criteria = {{CriterionKind::Other, 1, {{2, 1, true}}}};
  struct Row {
    double weight;
    Status status;
  };
  // Person 1 receives the only mark, so the index is weight / 10 and the weight alone moves the
  // label. A weight of 3.5 gives 0.35, a star, and a weight of -1 turns the choice into an index
  // of -0.1, an outcast.
  for (const Row row : {Row{1, Status::Isolated}, Row{1.5, Status::Pleasant}, Row{2.5, Status::Preferred},
                        Row{3.5, Status::Star}, Row{-1, Status::Outcast}}) {
    std::vector<WeightedMarks> weighted = criteria;
    weighted[0].weight = row.weight;
    EXPECT_EQ(CombineCriteria(weighted, 11, std::nullopt).persons[0].status, row.status) << row.weight;
  }
}

// Weight one must leave the ordinary figures unchanged, so the same matrix goes through both
// paths. The counts are cast because the combined ones are doubles.
TEST(CombinedCriterionTest, OneCriterionOfWeightOneGivesItsOwnFigures) {
  const WorkedExample example;
  const int n = 3;
  const GroupFigures own = FiguresFromMarks(example.matrix, n);
  const CombinedFigures combined =
      CombineCriteria({{CriterionKind::Other, 1, MarksOfChoiceCells(example.matrix, n)}}, n, std::nullopt);
  ASSERT_EQ(combined.persons.size(), own.persons.size());
  for (std::size_t p = 0; p < own.persons.size(); ++p) {
    SCOPED_TRACE(p + 1);
    EXPECT_EQ(combined.persons[p].choicesReceived, static_cast<double>(own.persons[p].choicesReceived));
    EXPECT_EQ(combined.persons[p].rejectionsReceived, static_cast<double>(own.persons[p].rejectionsReceived));
    EXPECT_EQ(combined.persons[p].choicesGiven, static_cast<double>(own.persons[p].choicesGiven));
    EXPECT_EQ(combined.persons[p].rejectionsGiven, static_cast<double>(own.persons[p].rejectionsGiven));
    EXPECT_EQ(combined.persons[p].mutualChoices, static_cast<double>(own.persons[p].mutualChoices));
    EXPECT_EQ(combined.persons[p].statusIndex, own.persons[p].statusIndex);
    EXPECT_EQ(combined.persons[p].status, own.persons[p].status);
  }
}

// The index divides by n - 1, which is 0 for one person and negative for none. The result is then
// empty even though the marks passed in name persons up to 3.
TEST(CombinedCriterionTest, AGroupOfFewerThanTwoHasNoPersons) {
  for (const int n : {0, 1})
    EXPECT_TRUE(CombineCriteria(ThreeCriteria(), n, std::nullopt).persons.empty()) << n;
}

TEST(CombinedCriterionTest, SummedMarksWeighEveryCriterionsMarkAndDropThoseThatCancelOut) {
  std::vector<WeightedMarks> criteria = ThreeCriteria();
  // A fourth criterion rejecting where the second chose, by the same weight: the pair drops out.
  criteria.push_back({CriterionKind::Other, 0.5, {{2, 3, false}}});
  // The weight is added for a choice and subtracted for a rejection. For 1 to 2 that is 2 - 0.5 +
  // 1 = 2.5, and for 2 to 3 it is 0.5 - 0.5 = 0, which leaves no entry. The result is ordered by
  // giver and then receiver, and the comparison below relies on that.
  const std::vector<SummedMark> summed = SumMarks(criteria, 3, std::nullopt);
  const std::vector<std::tuple<int, int, double>> expected = {
      {1, 2, 2.5}, {1, 3, -1}, {2, 1, 3}, {3, 1, -1.5}, {3, 2, 0.5}};
  ASSERT_EQ(summed.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(summed[k].giver, std::get<0>(expected[k]));
    EXPECT_EQ(summed[k].receiver, std::get<1>(expected[k]));
    EXPECT_EQ(summed[k].weight, std::get<2>(expected[k]));
  }
  // The cancelling criterion is of kind Other, so among the personal ones alone the mark from 2 to
  // 3 survives and there are four entries.
  const std::vector<SummedMark> personal = SumMarks(criteria, 3, CriterionKind::Personal);
  ASSERT_EQ(personal.size(), 4u);
  EXPECT_EQ(personal[0].weight, -0.5);

  // Only the sign of a sum reaches the matrix. Cells takes the receiver first and the giver
  // second: Cells(3, 2) is the dropped mark from 2 to 3 and is blank, while the mark from 3 to 2
  // has the sum 0.5.
  const CellTable matrix = SociomatrixOfSummedMarks(summed, 3);
  EXPECT_EQ(matrix.Cells(2, 1), "+");
  EXPECT_EQ(matrix.Cells(3, 1), "-");
  EXPECT_EQ(matrix.Cells(1, 3), "-");
  EXPECT_EQ(matrix.Cells(3, 2), "");
  const std::vector<GivenMark> signs = MarksOfChoiceCells(matrix, 3);
  EXPECT_EQ(signs.size(), expected.size());
}

TEST(CombinedCriterionTest, ReadsEveryCriterionOfATestWithItsTermsAndMarks) {
  TestDocument test;
  const WorkedExample example;
  TestDocument::Contents contents = TestDocument::Blank();
  contents.roster = example.roster;
  contents.sociomatrix = example.matrix;
  contents.countText = "3";
  test.Replace(std::move(contents), "відкриття");
  CriterionTerms leave;
  leave.question = Ansi("З ким би ви провели відпустку?");
  leave.kind = CriterionKind::Personal;
  leave.weight = 0.5;
  test.AddCriterion("додавання критерію", leave);
  // The edit lands in the criterion just added, so it must come before ChooseCriterion(0). Column
  // 1, row 3 makes it a choice of person 1 by person 3, the single mark expected of the second
  // criterion below.
  test.EditSociomatrix("позначка", [](CellTable& matrix) { matrix.SetCells(1, 3, "+"); });
  test.ChooseCriterion(0);

  // The first criterion is the chosen one by now, so finding the second one's mark shows that
  // reading does not stop at the current criterion.
  const std::vector<WeightedMarks> criteria = WeightedMarksOf(test, 3);
  ASSERT_EQ(criteria.size(), 2u);
  EXPECT_EQ(criteria[0].kind, CriterionKind::Other);
  EXPECT_EQ(criteria[0].weight, 1);
  EXPECT_EQ(criteria[0].marks.size(), MarksOfChoiceCells(example.matrix, 3).size());
  EXPECT_EQ(criteria[1].kind, CriterionKind::Personal);
  EXPECT_EQ(criteria[1].weight, 0.5);
  ASSERT_EQ(criteria[1].marks.size(), 1u);
  EXPECT_EQ(criteria[1].marks[0].giver, 3);
  EXPECT_EQ(criteria[1].marks[0].receiver, 1);
}

// Without a kind the name is the bare word for the total; with one, the kind's label follows after
// a colon.
TEST(CombinedCriterionTest, NamesTheChoiceOfCriteria) {
  EXPECT_EQ(CombinedName(std::nullopt), "Разом");
  EXPECT_EQ(CombinedName(CriterionKind::Service), "Разом: ділова");
}

}  // namespace
