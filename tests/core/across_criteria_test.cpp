/*
 * Checks three calculations over sociometric marks against results worked out by hand: comparing a
 * person across criteria, expected against received choices, and cohesion weighted by rank. Small
 * groups are written as lists of marks, with helpers that sort them and wrap questions,
 * expectations or rankings into the types the calculations take. Persons are numbered from 1 in
 * marks and records, while the result vectors are indexed from 0, so persons[0] is person 1. One
 * test goes through a whole TestDocument instead of bare lists.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "report/AcrossCriteria.h"
#include "report/Reflexion.h"
#include "report/WeightedCohesion.h"
#include "testdocument/TestDocument.h"
#include "tests/core/TestSupport.h"

namespace {

// Marks as "giver>receiver" for "+" and "giver-receiver" for "-", listed by giver, then receiver.
std::vector<GivenMark> Marks(std::initializer_list<std::tuple<int, int, bool>> marks) {
  // Sorting here lets a test write its marks in whatever order reads best and still pass them on
  // by giver, then receiver.
  std::vector<GivenMark> list;
  for (const auto& [giver, receiver, choice] : marks) list.push_back({giver, receiver, choice});
  std::sort(list.begin(), list.end(), [](const GivenMark& a, const GivenMark& b) {
    return std::pair(a.giver, a.receiver) < std::pair(b.giver, b.receiver);
  });
  return list;
}

// Names for the third value of a mark, so that the lists below do not read as bare true and false.
constexpr bool kChoice = true;
constexpr bool kRejection = false;

// Limits and weight keep their defaults; these tests vary only the question and the kind.
CriterionTerms Terms(const char* question, CriterionKind kind) {
  CriterionTerms terms;
  terms.question = Ansi(question);
  terms.kind = kind;
  return terms;
}

// Eight persons on three criteria.
// Service: 2..8 choose 1, 3 rejects 2. Personal: everyone but 2 chooses 2, 3..8 reject 1.
// Leadership: 2 chooses 3, 4 rejects 5.
std::vector<CriterionMarks> EightOnThreeCriteria() {
  std::vector<GivenMark> service;
  std::vector<GivenMark> personal;
  for (int k = 2; k <= 8; ++k) service.push_back({k, 1, kChoice});
  service.push_back({3, 2, kRejection});
  personal.push_back({1, 2, kChoice});
  for (int k = 3; k <= 8; ++k) {
    personal.push_back({k, 1, kRejection});
    personal.push_back({k, 2, kChoice});
  }
  // The loops above do not append in the required order: in service, {3, 2} comes after {8, 1}.
  // The lambda sorts its own copy, so the originals stay as built.
  const auto sorted = [](std::vector<GivenMark> marks) {
    std::sort(marks.begin(), marks.end(), [](const GivenMark& a, const GivenMark& b) {
      return std::pair(a.giver, a.receiver) < std::pair(b.giver, b.receiver);
    });
    return marks;
  };
  return {{Terms("З ким би ви пішли на бойове завдання?", CriterionKind::Service), sorted(service)},
          {Terms("З ким би ви провели відпустку?", CriterionKind::Personal), sorted(personal)},
          {Terms("", CriterionKind::Leadership), Marks({{2, 3, kChoice}, {4, 5, kRejection}})}};
}

// Person 1 is chosen by 2 to 8 on the first criterion, which makes 7, and rejected by 3 to 8 on
// the second, which makes 6. Person 2 has 7 choices on the second, from 1 and from 3 to 8. The
// same person may thus be popular on one criterion and rejected on another.
TEST(AcrossCriteriaTest, CountsAndGroupsPerCriterion) {
  const AcrossTable table = AcrossCriteria(EightOnThreeCriteria(), 8, {}, kDefaultSignificanceLevel);
  ASSERT_EQ(table.criteria.size(), 3u);
  ASSERT_EQ(table.persons.size(), 8u);
  const PersonAcross& first = table.persons[0];
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.criteria[0].choices, 7);
  EXPECT_EQ(first.criteria[0].rejections, 0);
  EXPECT_EQ(first.criteria[0].group, SignificanceGroup::Popular);
  EXPECT_EQ(first.criteria[1].choices, 0);
  EXPECT_EQ(first.criteria[1].rejections, 6);
  EXPECT_EQ(first.criteria[1].group, SignificanceGroup::Rejected);
  EXPECT_EQ(table.persons[1].criteria[1].choices, 7);
  EXPECT_EQ(table.persons[1].criteria[1].group, SignificanceGroup::Popular);
  EXPECT_EQ(table.persons[1].criteria[0].rejections, 1);
  EXPECT_EQ(table.persons[4].criteria[2].rejections, 1);
}

// Person 1 sets off three flags at once, which also fixes their order and the "; " between them.
// Person 3 has a single choice, on leadership, and so counts as never chosen on service. Person 5
// receives nothing but a rejection from 4.
TEST(AcrossCriteriaTest, FlagsTheDifferencesThatMatter) {
  const AcrossTable table = AcrossCriteria(EightOnThreeCriteria(), 8, {}, kDefaultSignificanceLevel);
  const std::map<int, std::string> expected = {
      {1,
       "обраний за діловим критерієм, жодного разу — за особистим; відхилений лише за критерієм 2; "
       "популярний за критерієм 1, відхилений за критерієм 2"},
      {2, "обраний за особистим критерієм, жодного разу — за діловим; відхилений лише за критерієм 1"},
      {3, "обраний за критерієм лідерства, жодного разу — за діловим"},
      {5, "відхилений лише за критерієм 3; не обраний за жодним критерієм"},
  };
  // Persons 4, 6, 7 and 8 receive no marks at all, so they are left out of the map and must carry
  // this one flag.
  const std::string chosenOnNone = "не обраний за жодним критерієм";
  for (const PersonAcross& person : table.persons) {
    const auto found = expected.find(person.number);
    EXPECT_EQ(AcrossFlagsText(person), found == expected.end() ? chosenOnNone : found->second)
        << "person " << person.number;
  }
}

// Person 1 is rejected on both criteria, by 2 and then by 3, so "rejected only on" must not
// appear. Person 2 is chosen on both and gets no flag.
TEST(AcrossCriteriaTest, ComparesOnlyKindsTheTestHas) {
  // Two service criteria and no personal one: being chosen on neither is the only flag there is.
  std::vector<CriterionMarks> criteria = {
      {Terms("", CriterionKind::Service), Marks({{1, 2, kChoice}, {2, 1, kRejection}})},
      {Terms("", CriterionKind::Service), Marks({{1, 2, kChoice}, {3, 1, kRejection}})}};
  const AcrossTable table = AcrossCriteria(criteria, 3, {}, kDefaultSignificanceLevel);
  EXPECT_EQ(AcrossFlagsText(table.persons[0]), "не обраний за жодним критерієм");
  EXPECT_EQ(AcrossFlagsText(table.persons[1]), "");
  EXPECT_EQ(AcrossFlagsText(table.persons[2]), "не обраний за жодним критерієм");
  // One criterion alone has nothing to be compared with.
  criteria.pop_back();
  const AcrossTable single = AcrossCriteria(criteria, 3, {}, kDefaultSignificanceLevel);
  for (const PersonAcross& person : single.persons) EXPECT_TRUE(person.flags.empty());
  // A group of one person gives an empty table, since nobody could have marked anybody.
  EXPECT_TRUE(AcrossCriteria(criteria, 1, {}, kDefaultSignificanceLevel).persons.empty());
}

// The index counts from 0 and the heading from 1: index 2 without a question gives "Критерій 3".
TEST(AcrossCriteriaTest, HeadingNamesTheCriterionByNumberAndQuestion) {
  EXPECT_EQ(CriterionHeading(Terms("З ким у розвідку?", CriterionKind::Service), 0), "1. З ким у розвідку?");
  EXPECT_EQ(CriterionHeading(Terms("", CriterionKind::Other), 2), "Критерій 3");
}

// Five persons. Marks: 1 chooses 2 and 5, rejects 3; 2 chooses 1, 4, 5; 3 chooses 2 and 5;
// 4 chooses 1, rejects 2.
std::vector<GivenMark> ReflexionMarks() {
  return Marks({{1, 2, kChoice},
                {1, 3, kRejection},
                {1, 5, kChoice},
                {2, 1, kChoice},
                {2, 4, kChoice},
                {2, 5, kChoice},
                {3, 2, kChoice},
                {3, 5, kChoice},
                {4, 1, kChoice},
                {4, 2, kRejection}});
}

// The position of a record in the vector decides whose it is: the first belongs to person 1. The
// numbers inside are persons counted from 1.
RespondentRecord Expecting(std::vector<int> choosers, std::vector<int> rejecters = {}) {
  RespondentRecord record;
  record.expectedChoosers = std::move(choosers);
  record.expectedRejecters = std::move(rejecters);
  return record;
}

// Person 1's list {2, 3, 3, 1, 9} shrinks to {2, 3}; of these only 2 chose them, so 1 of 2 came
// true and the accuracy is 0.5. Person 2 expects 4, who rejected them, but receives 2 choices
// against 1 expected, which is too many for "overestimates". Person 5 expects 1 and receives 3, at
// least twice as many and two more.
TEST(ReflexionTest, ExpectedAgainstCameTrueComputedByHand) {
  const std::vector<RespondentRecord> records = {
      Expecting({2, 3, 3, 1, 9}, {4}),  // repeats, themselves and a stranger left out: Q = 2
      Expecting({4}),
      Expecting({1, 2, 4}, {1}),
      {},
      Expecting({1})};
  const std::vector<PersonReflexion> persons = ReflexionOf(ReflexionMarks(), 5, records);
  ASSERT_EQ(persons.size(), 5u);
  // q and p are compared with the expected choosers and those who came true, qr and pr with the
  // same for rejecters. An accuracy without a value means that nothing was expected, which must
  // stay distinct from 0.0, where nothing came true.
  struct Row {
    int q, p;
    std::optional<double> accuracy;
    int qr, pr;
    std::optional<double> rejectionAccuracy;
    long long received;
    StandingEstimate estimate;
  };
  const Row rows[] = {
      {2, 1, 0.5, 1, 0, 0.0, 2, StandingEstimate::Adequate},                 // 2 chose, 3 did not; 4 chose
      {1, 0, 0.0, 0, 0, std::nullopt, 2, StandingEstimate::None},            // 4 rejected instead
      {3, 0, 0.0, 1, 1, 1.0, 0, StandingEstimate::Overestimates},            // nobody chose; 1 rejected
      {0, 0, std::nullopt, 0, 0, std::nullopt, 1, StandingEstimate::None},   // expects nothing
      {1, 1, 1.0, 0, 0, std::nullopt, 3, StandingEstimate::Underestimates},  // 3 chose, 1 expected
  };
  for (int k = 1; k <= 5; ++k) {
    const PersonReflexion& person = persons[static_cast<std::size_t>(k) - 1];
    const Row& row = rows[k - 1];
    // Names the person in every failure inside the loop, since the comparisons themselves do not
    // show whose row differs.
    SCOPED_TRACE("person " + std::to_string(k));
    EXPECT_EQ(person.number, k);
    EXPECT_EQ(person.expectedChoosers, row.q);
    EXPECT_EQ(person.choosersCameTrue, row.p);
    EXPECT_EQ(person.accuracy, row.accuracy);
    EXPECT_EQ(person.expectedRejecters, row.qr);
    EXPECT_EQ(person.rejectersCameTrue, row.pr);
    EXPECT_EQ(person.rejectionAccuracy, row.rejectionAccuracy);
    EXPECT_EQ(person.choicesReceived, row.received);
    EXPECT_EQ(person.estimate, row.estimate);
  }
  EXPECT_EQ(StandingEstimateWord(StandingEstimate::Overestimates), "переоцінює");
  EXPECT_EQ(StandingEstimateWord(StandingEstimate::Underestimates), "недооцінює");
}

// Each case sits on or next to a limit. With 4 expected and 1 true the share is 0.25: 3 received
// is fewer than expected and overestimates, 4 received is not. Where 2 of 2 came true, the share
// alone would be adequate, yet 4 received gives "underestimates", so that verdict goes first. With
// 1 expected, 2 received is twice as many but only one more, and the verdict stays adequate.
TEST(ReflexionTest, EstimateThresholds) {
  struct Case {
    const char* name;
    int q, p;
    long long received;
    StandingEstimate estimate;
  };
  const Case cases[] = {
      {"half came true is adequate", 4, 2, 2, StandingEstimate::Adequate},
      {"below half and fewer received overestimates", 4, 1, 3, StandingEstimate::Overestimates},
      {"below half but as many received is no verdict", 4, 1, 4, StandingEstimate::None},
      {"twice and two more underestimates", 2, 2, 4, StandingEstimate::Underestimates},
      {"twice but only one more is adequate", 1, 1, 2, StandingEstimate::Adequate},
      {"no expectation, no verdict", 0, 0, 5, StandingEstimate::None},
  };
  for (const Case& c : cases) {
    // Only the three counts are set and accuracy keeps its default, so the verdict has to follow
    // from the counts.
    PersonReflexion person;
    person.expectedChoosers = c.q;
    person.choosersCameTrue = c.p;
    person.choicesReceived = c.received;
    EXPECT_EQ(EstimateStanding(person), c.estimate) << c.name;
  }
}

// The document has two criteria, and a criterion is listed only once some respondent's
// expectations are recorded on it. Before the record is set the result is empty; afterwards it
// holds criterion 0 alone.
TEST(ReflexionTest, TestListsOnlyCriteriaWithExpectedAnswers) {
  const GroupFixture group = WorkedExampleGroup();
  TestDocument test;
  TestDocument::Contents contents = TestDocument::Blank();
  // Roster, sociomatrix and count come from the same fixture, so that the document describes one
  // group throughout.
  contents.roster = group.Roster();
  contents.sociomatrix = group.MarkedMatrix();
  contents.countText = group.Size();
  test.Replace(std::move(contents), "відкриття");
  test.AddCriterion("додавання критерію", Terms("Відпустка?", CriterionKind::Personal));
  EXPECT_TRUE(ReflexionOfTest(test).empty());
  // Criterion 0 counts from 0 but person 3 from 1, so the record is looked for in persons[2]
  // below.
  test.RunStep("очікування", [&] { test.SetRecord(0, 3, Expecting({1, 2})); });
  const std::vector<CriterionReflexion> criteria = ReflexionOfTest(test);
  ASSERT_EQ(criteria.size(), 1u);
  EXPECT_EQ(criteria[0].criterion, 0);
  // In the worked example 2 chooses 3 and 1 rejects them.
  EXPECT_EQ(criteria[0].persons[2].expectedChoosers, 2);
  EXPECT_EQ(criteria[0].persons[2].choosersCameTrue, 1);
  EXPECT_EQ(criteria[0].persons[2].accuracy, 0.5);
}

// The lists run from the first named to the last; that order is what the weights are computed
// from.
RespondentRecord Ordered(std::vector<int> choices, std::vector<int> rejections = {}) {
  RespondentRecord record;
  record.choiceOrder = std::move(choices);
  record.rejectionOrder = std::move(rejections);
  return record;
}

// Four persons: 1 chooses 2 then 3 and rejects 4 (no rank); 2 chooses 3 then 1 and rejects 4;
// 3 chooses 1 (its order names 2 first, who has no mark from 3); 4 rejects 1 then 2.
std::vector<GivenMark> RankedMarks() {
  return Marks({{1, 2, kChoice},
                {1, 3, kChoice},
                {1, 4, kRejection},
                {2, 1, kChoice},
                {2, 3, kChoice},
                {2, 4, kRejection},
                {3, 1, kChoice},
                {4, 1, kRejection},
                {4, 2, kRejection}});
}

// With m ranked persons who really have the mark, the one in place r weighs (m - r + 1)/m: of two,
// the first gets 2/2 and the second 1/2. Person 2's order {3, 1, 3} repeats 3, and the repeat is
// dropped, so m stays 2. A mutual pair adds the product of its two weights, and 4 persons make 4 x
// 3 / 2 = 6 pairs.
TEST(WeightedCohesionTest, MutualPairsWeighedByTheirRanksComputedByHand) {
  const std::vector<RespondentRecord> records = {Ordered({2, 3}), Ordered({3, 1, 3}, {4}), Ordered({2, 1}),
                                                 Ordered({}, {1, 2})};
  const WeightedCohesionFigures figures = WeightedCohesion(RankedMarks(), 4, records);
  // Weights: 1->2 2/2, 1->3 1/2, 2->3 1, 2->1 1/2, 3->1 1/1 (2 in its order has no mark);
  // rejections 1-4 unranked 1, 2-4 1/1, 4-1 2/2, 4-2 1/2.
  // Mutual "+": {1, 2} 1 x 1/2, {1, 3} 1/2 x 1 = 1 over 6 pairs. Mutual "-": {1, 4} 1 x 1,
  // {2, 4} 1 x 1/2 = 1,5 over 6.
  EXPECT_DOUBLE_EQ(figures.unity, 1.0 / 6);
  // 1.5 / 6 is 0.25, so the cohesion, unity less disunity, comes out negative here, at -1/12.
  EXPECT_DOUBLE_EQ(figures.disunity, 0.25);
  EXPECT_DOUBLE_EQ(figures.cohesion, 1.0 / 6 - 0.25);
  EXPECT_TRUE(figures.ranked);
}

// Without records every mark weighs 1, so each mutual pair adds 1: {1, 2} and {1, 3} for choices,
// {1, 4} and {2, 4} for rejections, 2 of 6 pairs on either side. The result must then match the
// figures computed without ranks.
TEST(WeightedCohesionTest, WithoutRanksItIsThePlainIndex) {
  const WeightedCohesionFigures figures = WeightedCohesion(RankedMarks(), 4, {});
  const GroupFigures plain = FiguresFromMarkList(RankedMarks(), 4);
  EXPECT_DOUBLE_EQ(figures.unity, plain.unity);
  EXPECT_DOUBLE_EQ(figures.disunity, plain.disunity);
  EXPECT_DOUBLE_EQ(figures.cohesion, plain.cohesion);
  EXPECT_FALSE(figures.ranked);
  // One person makes no pairs, so the index has to be 0 and not the outcome of dividing by zero.
  EXPECT_EQ(WeightedCohesion(RankedMarks(), 1, {}).cohesion, 0);
}

}  // namespace
