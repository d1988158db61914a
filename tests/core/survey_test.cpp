/*
 * Pins down the rules of a survey: the order in which a respondent sees the others, the form of a
 * PIN and the wait after failures, string comparison, question texts, steps and ticks. The tests
 * share no state and compare whole results. Orders are sorted first where only membership matters
 * and compared raw where the sequence is the point.
 */
#include "answers/Survey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "testdocument/TestDocument.h"

namespace {

std::vector<int> Sorted(std::vector<int> persons) {
  std::sort(persons.begin(), persons.end());
  return persons;
}

// The persons of `order` that are in `others` too, in the order given.
std::vector<int> Common(const std::vector<int>& order, const std::vector<int>& others) {
  // Without repeats, Common(a, b) and Common(b, a) hold the same persons and can differ only in
  // sequence.
  std::vector<int> common;
  for (int person : order) {
    if (std::find(others.begin(), others.end(), person) != others.end()) common.push_back(person);
  }
  return common;
}

}  // namespace

TEST(SurveyOrderTest, ListsEveryOtherPersonOnce) {
  struct Case {
    const char* name;
    int respondent;
    int groupSize;
    std::vector<int> persons;
  };
  const std::vector<Case> cases = {
      {"a respondent of five", 3, 5, {1, 2, 4, 5}},
      {"the first", 1, 4, {2, 3, 4}},
      {"the last", 4, 4, {1, 2, 3}},
      {"alone in the group", 1, 1, {}},
      {"nobody in particular", 0, 3, {1, 2, 3}},
      {"an empty group", 1, 0, {}},
      {"a group size below zero", 1, -7, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sorting drops the sequence but keeps repeats, so a person listed twice or left out fails
    // here.
    EXPECT_EQ(Sorted(SurveyOrder(987654321u, c.respondent, c.groupSize)), c.persons);
  }
  std::vector<int> large(999);
  // Fills 1..499 and 501..1000: k = 498 gives 499, k = 499 gives 501.
  for (int k = 0; k < 999; ++k) large[static_cast<std::size_t>(k)] = k + 1 < 500 ? k + 1 : k + 2;
  EXPECT_EQ(Sorted(SurveyOrder(1u, 500, 1000)), large);
}

TEST(SurveyOrderTest, RepeatsForTheSameSeedAndDiffersBetweenRespondentsAndSeeds) {
  constexpr int kGroup = 20;
  const std::vector<int> first = SurveyOrder(42u, 1, kGroup);
  EXPECT_EQ(SurveyOrder(42u, 1, kGroup), first);
  const std::vector<int> second = SurveyOrder(42u, 2, kGroup);
  // The raw lists differ anyway, as each leaves out its own respondent. Reduced to the 18 persons
  // both hold, 3 to 20, they differ only if the shuffles do.
  EXPECT_NE(Common(first, second), Common(second, first));
  EXPECT_NE(SurveyOrder(43u, 1, kGroup), first);
  // A seed kept in a test file gives the same order in every later version of the program.
  EXPECT_EQ(SurveyOrder(12345u, 3, 8), (std::vector<int>{4, 2, 8, 1, 7, 5, 6}));
}

TEST(SurveyOrderTest, EveryOrderIsAboutEquallyLikely) {
  // Over 24 000 seeds each of the 24 orders of four persons should come about 1 000 times; a
  // favoured place at the top of the list is the bias the order is there to spread.
  std::map<std::vector<int>, int> counts;
  for (std::uint32_t seed = 1; seed <= 24000; ++seed) ++counts[SurveyOrder(seed, 0, 4)];
  // An order that never came has no entry in the map, so the loop below would miss it.
  EXPECT_EQ(counts.size(), 24u);
  for (const auto& [order, count] : counts) {
    // With 1 000 expected the standard deviation is about 31, so the bounds lie nearly five
    // deviations out. The seeds are fixed, so the counts repeat from run to run.
    EXPECT_GT(count, 850);
    EXPECT_LT(count, 1150);
  }
}

TEST(SurveyPinTest, TakesFourToEightDigitsOnly) {
  struct Case {
    const char16_t* typed;
    bool pin;
  };
  const std::vector<Case> cases =
      {
          {u"", false},          {u"123", false},  {u"1234", true},   {u"00000000", true},
          {u"123456789", false}, {u"12a4", false}, {u" 1234", false}, {u"1234 ", false},
          {u"١٢٣٤", false},      // Arabic-Indic digits are digits, but not the ones the dialog takes
          {u"１２３４", false},  // nor are full-width ones
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    EXPECT_EQ(IsSurveyPin(c.typed), c.pin);
  }
}

TEST(SurveyPinTest, WaitGrowsAfterFailuresUpToAMinute) {
  EXPECT_EQ(SurveyPinWaitSeconds(0), 0);
  EXPECT_EQ(SurveyPinWaitSeconds(1), 0);
  EXPECT_EQ(SurveyPinWaitSeconds(2), 0);
  int previous = 0;
  for (int failures = 3; failures < 12; ++failures) {
    const int wait = SurveyPinWaitSeconds(failures);
    EXPECT_GT(wait, 0);
    EXPECT_GE(wait, previous);
    previous = wait;
  }
  EXPECT_EQ(SurveyPinWaitSeconds(3), 1);
  EXPECT_EQ(SurveyPinWaitSeconds(12), 60);
  // A wait found by doubling per failure would overflow here unless the count is capped first.
  EXPECT_EQ(SurveyPinWaitSeconds(INT_MAX), 60);
}

TEST(SurveyPinTest, EqualInConstantTimeComparesWholeStrings) {
  EXPECT_TRUE(EqualInConstantTime("", ""));
  // The explicit length keeps the NUL and what follows it; the bare literal would end at "a".
  EXPECT_TRUE(EqualInConstantTime(std::string("a\0b", 3), std::string("a\0b", 3)));
  EXPECT_FALSE(EqualInConstantTime("abcd", "xbcd"));
  EXPECT_FALSE(EqualInConstantTime("abcd", "abcx"));
  EXPECT_FALSE(EqualInConstantTime("abc", "abcd"));
  EXPECT_FALSE(EqualInConstantTime(std::string("a\0b", 3), std::string("a\0c", 3)));
}

TEST(SurveyQuestionsTest, EachCriterionsQuestionInTurn) {
  TestDocument test;
  EXPECT_EQ(SurveyQuestions(test), (std::vector<std::string>{""}));
  TestProperties properties = test.Properties();
  properties.question = "\xc7 \xea\xe8\xec?";  // "З ким?"
  test.SetProperties(properties);
  EXPECT_EQ(SurveyQuestions(test), (std::vector<std::string>{"\xc7 \xea\xe8\xec?"}));
  CriterionTerms second;
  second.question = "\xca\xee\xe3\xee?";  // "Кого?"
  test.AddCriterion("criterion", second);
  // A criterion without a question still takes its place as an empty string, so positions in the
  // list match the criteria.
  test.AddCriterion("criterion", {});
  EXPECT_EQ(SurveyQuestions(test), (std::vector<std::string>{"\xc7 \xea\xe8\xec?", "\xca\xee\xe3\xee?", ""}));
}

TEST(SurveyStepsTest, ExpectedQuestionsFollowEachCriterionOfSeveral) {
  // A single criterion has no expected-questions step, and a count of zero is treated like one.
  EXPECT_EQ(SurveySteps(1), (std::vector<SurveyStep>{{0, false}}));
  EXPECT_EQ(SurveySteps(0), (std::vector<SurveyStep>{{0, false}}));
  EXPECT_EQ(SurveySteps(3),
            (std::vector<SurveyStep>{{0, false}, {0, true}, {1, false}, {1, true}, {2, false}, {2, true}}));
}

TEST(SurveyStepsTest, TicksKeepTheirOrder) {
  // The list goes 4; 4 2; 4 2 7; then 2 7 when 4 is unticked, and 2 7 4 when it is ticked again.
  // Unticking 9, which is not there, changes nothing.
  std::vector<int> order;
  for (const auto& [person, ticked] :
       std::vector<std::pair<int, bool>>{{4, true}, {2, true}, {7, true}, {4, false}, {4, true}, {9, false}})
    order = TickedInOrder(order, person, ticked);
  EXPECT_EQ(order, (std::vector<int>{2, 7, 4}));
}
