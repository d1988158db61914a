#include <gtest/gtest.h>

#include "TestSupport.h"
#include "report/SociometricGroups.h"

namespace {

using G = SociometricGroup;

// Figures holding only what the groups read: the "+" and "-" each person received.
GroupFigures Received(const std::vector<std::pair<int, int>>& choicesAndRejections) {
  GroupFigures figures;
  figures.groupSize = static_cast<int>(choicesAndRejections.size());
  for (const auto& [choices, rejections] : choicesAndRejections) {
    PersonFigures person;
    person.choicesReceived = choices;
    person.rejectionsReceived = rejections;
    figures.persons.push_back(person);
  }
  return figures;
}

struct Expected {
  double likedZ, dislikedZ, preferenceZ, impactZ;
  G group;
};

void ExpectStandings(const std::vector<SociometricStanding>& got, const std::vector<Expected>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t p = 0; p < got.size(); ++p) {
    SCOPED_TRACE("person " + std::to_string(p + 1));
    EXPECT_NEAR(got[p].likedZ, expected[p].likedZ, 1e-3);
    EXPECT_NEAR(got[p].dislikedZ, expected[p].dislikedZ, 1e-3);
    EXPECT_NEAR(got[p].preferenceZ, expected[p].preferenceZ, 1e-3);
    EXPECT_NEAR(got[p].impactZ, expected[p].impactZ, 1e-3);
    EXPECT_EQ(got[p].group, expected[p].group);
  }
}

// Eight persons, three of them with equal counts. By hand: LM mean 2.25, population SD
// sqrt(33.5 / 8) = 2.0463; LL mean 1.75, SD sqrt(23.5 / 8) = 1.7139; SP and SI of the
// z-scores standardised again. Person 8 misses "середній" by zSP = -0.505.
TEST(SociometricGroups, EightPersonsWithTiedCountsFallIntoEveryGroup) {
  const auto standings =
      SociometricStandings(Received({{6, 0}, {0, 5}, {0, 0}, {5, 4}, {2, 1}, {2, 1}, {2, 1}, {1, 2}}));
  ExpectStandings(standings, {{1.833, -1.021, 1.903, 0.613, G::Popular},
                              {-1.100, 1.896, -1.997, 0.602, G::Rejected},
                              {-1.100, -1.021, -0.052, -1.603, G::Neglected},
                              {1.344, 1.313, 0.021, 2.008, G::Controversial},
                              {-0.122, -0.438, 0.210, -0.423, G::Average},
                              {-0.122, -0.438, 0.210, -0.423, G::Average},
                              {-0.122, -0.438, 0.210, -0.423, G::Average},
                              {-0.611, 0.146, -0.505, -0.351, G::Unclassified}});
}

// The groups read the marks received, not those given: the asymmetric group receives
// LM = 0, 1, 2, 0 and LL = 1, 1, 0, 0 and gives quite other counts.
TEST(SociometricGroups, ReadTheMarksReceived) {
  const GroupFixture group = AsymmetricGroup();
  const auto standings = SociometricStandings(FiguresFromMarks(group.MarkedMatrix(), 4));
  ExpectStandings(standings, {{-0.905, 1.0, -1.180, 0.081, G::Rejected},
                              {0.302, 1.0, -0.433, 1.101, G::Controversial},
                              {1.508, -1.0, 1.554, 0.429, G::Popular},
                              {-0.905, -1.0, 0.059, -1.611, G::Neglected}});
}

// Counts that do not spread give every z-score 0, never a division by zero; with two persons any
// spread standardises to exactly +1 and -1, which no strict threshold passes.
TEST(SociometricGroups, AllEqualAndTwoPersons) {
  ExpectStandings(SociometricStandings(Received({{2, 1}, {2, 1}, {2, 1}, {2, 1}})),
                  std::vector<Expected>(4, {0, 0, 0, 0, G::Average}));
  ExpectStandings(SociometricStandings(Received({{1, 0}, {0, 0}})),
                  {{1, 0, 1, 1, G::Unclassified}, {-1, 0, -1, -1, G::Unclassified}});
  ExpectStandings(SociometricStandings(Received({{1, 0}, {0, 1}})),
                  {{1, -1, 1, 0, G::Unclassified}, {-1, 1, -1, 0, G::Unclassified}});
  EXPECT_TRUE(SociometricStandings(GroupFigures{}).empty());
}

// Without any "-" zLL is 0 for everyone, so the groups that ask for zLL below or above 0 stay
// empty: a person chosen by nobody is not "непомічений" when nobody was rejected either.
TEST(SociometricGroups, GroupWithoutRejections) {
  const std::vector<std::vector<std::pair<int, int>>> groups = {
      {{5, 0}, {0, 0}, {0, 0}, {1, 0}, {2, 0}, {1, 0}},
      {{0, 0}, {0, 0}, {0, 0}, {9, 0}},
      {{1, 0}, {0, 0}},
  };
  for (const auto& received : groups) {
    SCOPED_TRACE("group of " + std::to_string(received.size()));
    for (const SociometricStanding& s : SociometricStandings(Received(received))) {
      EXPECT_EQ(s.dislikedZ, 0);
      EXPECT_TRUE(s.group == G::Average || s.group == G::Unclassified) << SociometricGroupText(s.group);
    }
  }
}

TEST(SociometricGroups, Texts) {
  EXPECT_EQ(SociometricGroupText(G::Popular), Ansi("популярний"));
  EXPECT_EQ(SociometricGroupText(G::Rejected), Ansi("відхилений"));
  EXPECT_EQ(SociometricGroupText(G::Neglected), Ansi("непомічений"));
  EXPECT_EQ(SociometricGroupText(G::Controversial), Ansi("суперечливий"));
  EXPECT_EQ(SociometricGroupText(G::Average), Ansi("середній"));
  EXPECT_EQ(SociometricGroupText(G::Unclassified), Ansi("не класифіковано"));
}

}  // namespace
