#include "report/Significance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "report/Attention.h"

namespace {

using G = SignificanceGroup;

struct Mark {
  int giver, receiver;
  char mark;
};

// The marks as MarksOfChoiceCells lists them: by giver, then receiver.
std::vector<GivenMark> Marks(std::vector<Mark> marks) {
  std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) {
    return std::pair(a.giver, a.receiver) < std::pair(b.giver, b.receiver);
  });
  std::vector<GivenMark> list;
  list.reserve(marks.size());
  for (const Mark& m : marks) list.push_back({m.giver, m.receiver, m.mark == '+'});
  return list;
}

// Five persons, all answering, n - 1 = 4: p+ of the assessors 1..5 are 1/2, 1/4, 1/2, 1/4, 0 and
// p- are 0, 1/4, 1/4, 1/4, 0.
std::vector<GivenMark> GroupOfFive() {
  return Marks({{1, 2, '+'},
                {1, 3, '+'},
                {2, 1, '+'},
                {2, 5, '-'},
                {3, 1, '+'},
                {3, 2, '+'},
                {3, 5, '-'},
                {4, 1, '+'},
                {4, 5, '-'}});
}

// The tails written out, person by person, over the assessors other than the person.
TEST(Significance, GroupOfFiveTailsByHand) {
  const auto persons = PersonSignificances(GroupOfFive(), 5, {});
  ASSERT_EQ(persons.size(), 5u);
  struct Row {
    long long choices, rejections;
    double expectedChoices, expectedRejections, pChoices, pRejections, pImpact;
    G at05, at10;
  };
  const Row rows[] = {
      // 1: chosen by 2, 3, 4 (1/4, 1/2, 1/4): P(LM' >= 3) = 1/4 * 1/2 * 1/4; nobody can mark 1 four times.
      {3, 0, 1.0, 0.75, 0.03125, 1, 1, G::Popular, G::Popular},
      // 2: chosen by 1, 3 of 1/2, 1/2, 1/4, 0: P(0) = 3/16, P(1) = 7/16; P(I' = 3) = 1/2 * 3/4 * 1/2.
      {2, 0, 1.25, 0.5, 0.375, 1, 0.8125, G::Average, G::Average},
      // 3: chosen by 1 of 1/2, 1/4, 1/4, 0: 1 - 1/2 * 3/4 * 3/4; impact 1/2, 1/2, 1/2: P(I' <= 1) = 4/8.
      {1, 0, 1.0, 0.5, 0.71875, 1, 0.5, G::Average, G::Average},
      // 4: nobody marks 4; P(I' = 0) = 1/2 * 1/2 * 1/4 (impacts 1/2, 1/2, 3/4, 0).
      {0, 0, 1.25, 0.5, 1, 1, 0.0625, G::Average, G::Neglected},
      // 5: rejected by 2, 3, 4 (1/4 each): 1/64; chosen by none of an expected 3/2; impacts 1/2,
      // 1/2, 3/4, 1/2: P(I' <= 3) = 1 - 3/32.
      {0, 3, 1.5, 0.75, 1, 0.015625, 0.90625, G::Rejected, G::Rejected},
  };
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE("person " + std::to_string(k + 1));
    const PersonSignificance& p = persons[k];
    EXPECT_EQ(p.choices, rows[k].choices);
    EXPECT_EQ(p.rejections, rows[k].rejections);
    EXPECT_EQ(p.assessors, 4);
    EXPECT_DOUBLE_EQ(p.expectedChoices, rows[k].expectedChoices);
    EXPECT_DOUBLE_EQ(p.expectedRejections, rows[k].expectedRejections);
    EXPECT_DOUBLE_EQ(p.pChoices, rows[k].pChoices);
    EXPECT_DOUBLE_EQ(p.pRejections, rows[k].pRejections);
    EXPECT_DOUBLE_EQ(p.pImpact, rows[k].pImpact);
    EXPECT_EQ(ClassifySignificance(p, 0.05), rows[k].at05);
    EXPECT_EQ(ClassifySignificance(p, 0.10), rows[k].at10);
    EXPECT_EQ(ClassifySignificance(p, 0.01), G::Average);
  }
}

TEST(Significance, TailsOfAPoissonBinomial) {
  const std::vector<double> p = {0.5, 0.25, 0.25};
  // P(0) = 9/32, P(1) = 15/32, P(2) = 7/32, P(3) = 1/32.
  EXPECT_DOUBLE_EQ(UpperTail(p, 0), 1);
  EXPECT_DOUBLE_EQ(UpperTail(p, 1), 23.0 / 32);
  EXPECT_DOUBLE_EQ(UpperTail(p, 3), 1.0 / 32);
  EXPECT_DOUBLE_EQ(UpperTail(p, 4), 0);
  EXPECT_DOUBLE_EQ(LowerTail(p, -1), 0);
  EXPECT_DOUBLE_EQ(LowerTail(p, 0), 9.0 / 32);
  EXPECT_DOUBLE_EQ(LowerTail(p, 2), 31.0 / 32);
  // A far tail keeps its precision: 60 trials of 1/100 all succeeding.
  const std::vector<double> rare(60, 0.01);
  EXPECT_NEAR(UpperTail(rare, 60) / 1e-120, 1, 1e-9);
}

// The order of the tests decides, and a count exactly at its expectation is neither below nor above.
TEST(Significance, ClassificationOrderAndTiesAtTheExpectation) {
  struct Row {
    const char* what;
    PersonSignificance person;
    G group;
  };
  const Row rows[] = {
      {"chosen beyond chance, rejected less than expected", {9, 1, 10, 3, 2, 0.01, 0.5, 1}, G::Popular},
      {"chosen beyond chance, rejected exactly as expected", {9, 2, 10, 3, 2, 0.01, 0.5, 1}, G::Average},
      {"the same with a small impact p", {9, 2, 10, 3, 2, 0.01, 0.5, 0.02}, G::Neglected},
      {"chosen beyond chance, rejected more than expected", {9, 3, 10, 3, 2, 0.01, 0.3, 1}, G::Controversial},
      {"rejected beyond chance, chosen less than expected", {1, 8, 10, 3, 2, 1, 0.01, 1}, G::Rejected},
      {"rejected beyond chance, chosen exactly as expected", {3, 8, 10, 3, 2, 0.4, 0.01, 1}, G::Average},
      {"rejected beyond chance, chosen more than expected", {4, 8, 10, 3, 2, 0.2, 0.01, 1}, G::Controversial},
      {"both beyond chance: popular is tested first", {9, 1, 10, 10, 2, 0.01, 0.01, 1}, G::Popular},
      {"p exactly at the level counts", {9, 1, 10, 3, 2, 0.05, 0.5, 1}, G::Popular},
      {"little impact", {0, 0, 10, 1, 1, 1, 1, 0.03}, G::Neglected},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(ClassifySignificance(row.person, 0.05), row.group);
  }
}

// Without rejections E(LL) = 0 = LL for everyone: nobody is popular, rejected or controversial,
// however often chosen, and only someone marked too rarely stands out.
TEST(Significance, GroupWhereNobodyRejects) {
  std::vector<Mark> marks;
  for (int giver = 2; giver <= 8; ++giver) marks.push_back({giver, 1, '+'});
  for (int giver = 1; giver <= 8; ++giver)
    marks.push_back({giver, giver % 8 + 1 == 1 ? 2 : giver % 8 + 1, '+'});
  const auto persons = PersonSignificances(Marks(marks), 8, {});
  for (const PersonSignificance& p : persons) {
    EXPECT_EQ(p.rejections, 0);
    EXPECT_EQ(p.expectedRejections, 0);
    EXPECT_EQ(p.pRejections, 1);
    const G group = ClassifySignificance(p, 0.05);
    EXPECT_TRUE(group == G::Average || group == G::Neglected);
  }
  EXPECT_LE(persons[0].pChoices, 0.05);  // chosen by all seven others
  EXPECT_EQ(ClassifySignificance(persons[0], 0.05), G::Average);
}

TEST(Significance, GroupOfTwo) {
  const auto persons = PersonSignificances(Marks({{1, 2, '+'}}), 2, {});
  ASSERT_EQ(persons.size(), 2u);
  EXPECT_EQ(persons[0].assessors, 1);
  EXPECT_EQ(persons[0].choices, 0);
  EXPECT_EQ(persons[0].expectedChoices, 0);
  EXPECT_EQ(persons[0].pImpact, 1);
  EXPECT_EQ(persons[1].choices, 1);
  EXPECT_EQ(persons[1].expectedChoices, 1);
  EXPECT_EQ(persons[1].pChoices, 1);  // a sure choice is no surprise
  for (const auto& p : persons) EXPECT_EQ(ClassifySignificance(p, 0.10), G::Average);
  EXPECT_TRUE(PersonSignificances(Marks({}), 1, {}).empty());
}

// Person 4 did not answer: they assess nobody, and a mark left in their row is not counted.
TEST(Significance, NonRespondentsAreNoAssessors) {
  const auto marks = Marks({{1, 2, '+'}, {2, 1, '+'}, {3, 1, '+'}, {4, 3, '+'}});
  const std::vector<bool> answered = {true, true, true, false};
  const auto persons = PersonSignificances(marks, 4, answered);
  EXPECT_EQ(persons[0].assessors, 2);
  EXPECT_DOUBLE_EQ(persons[0].expectedChoices, 2.0 / 3);
  EXPECT_DOUBLE_EQ(persons[0].pChoices, 1.0 / 9);
  EXPECT_EQ(persons[2].choices, 0);  // 4's "+" is not counted
  EXPECT_EQ(persons[3].assessors, 3);
  EXPECT_DOUBLE_EQ(persons[3].expectedChoices, 1);
  EXPECT_DOUBLE_EQ(persons[3].pImpact, 8.0 / 27);
  EXPECT_EQ(RespondentCount(answered, 4), 3);
  EXPECT_EQ(RespondentsLine(3, 4), "Відповіли: 3 з 4");
  // Counted as a respondent who chose nobody, 4 would pull 1's expectation down to 2/3 of 3 assessors.
  EXPECT_EQ(PersonSignificances(marks, 4, {}).at(0).assessors, 3);
}

TEST(Significance, KatzPowellIndex) {
  EXPECT_DOUBLE_EQ(*KatzPowellIndex(4, 2, 1), 1);        // every choice returned
  EXPECT_DOUBLE_EQ(*KatzPowellIndex(6, 3, 2), 1.0 / 6);  // (2*5*3 - 6*4) / (6*2*3)
  EXPECT_DOUBLE_EQ(*KatzPowellIndex(10, 5, 3), 0);       // chance: M = N d^2 / (2 (N - 1)) = 5
  EXPECT_FALSE(KatzPowellIndex(6, 3, 0));
  EXPECT_FALSE(KatzPowellIndex(6, 3, 5));  // N - 1 - d = 0
}

TEST(Significance, ReciprocityOfGroupOfFive) {
  const ReciprocityFigures figures = GroupReciprocity(GroupOfFive(), 5, {}, 2, 2000);
  EXPECT_EQ(figures.respondents, 5);
  EXPECT_EQ(figures.mutualPairs, 2);  // 1-2 and 1-3
  // (sum p+)^2 = 9/4, sum (p+)^2 = 5/8.
  EXPECT_DOUBLE_EQ(figures.expectedMutual, 0.8125);
  EXPECT_DOUBLE_EQ(*figures.katzPowell, (2.0 * 4 * 2 - 5 * 4) / (5 * 2 * 2));
  EXPECT_GT(figures.pMutual, 0);
  EXPECT_LT(figures.pMutual, 1);
  EXPECT_EQ(figures.permutations, 2000);
}

TEST(Significance, PermutationPRepeatsWithItsSeed) {
  std::mt19937 random(7);
  std::vector<Mark> marks;
  for (int giver = 1; giver <= 40; ++giver)
    for (int receiver = 1; receiver <= 40; ++receiver)
      if (giver != receiver && random() % 8 == 0)
        marks.push_back({giver, receiver, random() % 4 ? '+' : '-'});
  const auto list = Marks(marks);
  const ReciprocityFigures first = GroupReciprocity(list, 40, {}, 0, 3000, 11);
  const ReciprocityFigures again = GroupReciprocity(list, 40, {}, 0, 3000, 11);
  const ReciprocityFigures other = GroupReciprocity(list, 40, {}, 0, 3000, 12);
  EXPECT_EQ(first.pMutual, again.pMutual);
  EXPECT_NE(first.pMutual, other.pMutual);
  EXPECT_FALSE(first.katzPowell);
  // The default figure is the same on every call too.
  EXPECT_EQ(GroupReciprocity(list, 40, {}, 0).pMutual, GroupReciprocity(list, 40, {}, 0).pMutual);
}

// Everyone chooses everyone: every random test is the test itself.
TEST(Significance, PermutationsOfACompleteGroup) {
  std::vector<Mark> marks;
  for (int giver = 1; giver <= 6; ++giver)
    for (int receiver = 1; receiver <= 6; ++receiver)
      if (giver != receiver) marks.push_back({giver, receiver, '+'});
  const ReciprocityFigures figures = GroupReciprocity(Marks(marks), 6, {}, 5, 500);
  EXPECT_EQ(figures.mutualPairs, 15);
  EXPECT_DOUBLE_EQ(figures.expectedMutual, 15);
  EXPECT_EQ(figures.pMutual, 1);
  EXPECT_EQ(CompareWithChance(figures, 0.05), ChanceComparison::Level);
  EXPECT_FALSE(figures.katzPowell);  // d = N - 1
}

TEST(Significance, MutualChoicesAboveAndBelowChance) {
  // Pairs choosing each other only: far above chance.
  std::vector<Mark> pairs;
  for (int k = 1; k <= 30; k += 2) {
    pairs.push_back({k, k + 1, '+'});
    pairs.push_back({k + 1, k, '+'});
  }
  const ReciprocityFigures above = GroupReciprocity(Marks(pairs), 30, {}, 1);
  EXPECT_EQ(CompareWithChance(above, 0.05), ChanceComparison::Above);
  EXPECT_DOUBLE_EQ(*above.katzPowell, 1);
  EXPECT_EQ(ChanceComparisonWords(ChanceComparison::Above), "вище випадкового");
  // Ten choose each other half the time at chance; a one-way circle has no mutual pair at all.
  std::vector<Mark> circle;
  for (int k = 1; k <= 10; ++k)
    for (int step = 1; step <= 4; ++step) circle.push_back({k, (k + step - 1) % 10 + 1, '+'});
  const ReciprocityFigures below = GroupReciprocity(Marks(circle), 10, {}, 4);
  EXPECT_EQ(below.mutualPairs, 0);
  EXPECT_EQ(CompareWithChance(below, 0.05), ChanceComparison::Below);
  EXPECT_EQ(ChanceComparisonWords(ChanceComparison::Below), "нижче випадкового");
}

TEST(Significance, BronfenbrennerLimits) {
  // Mean p+ = 6 / 5 / 4 = 0.3 over 4 assessors: P(X >= 4) = 0.0081, P(X >= 3) = 0.0837,
  // P(X <= 0) = 0.2401.
  const BronfenbrennerLimits at05 = BronfenbrennerChoiceLimits(GroupOfFive(), 5, {}, 0.05);
  EXPECT_DOUBLE_EQ(at05.meanChoiceProbability, 0.3);
  EXPECT_EQ(at05.assessors, 4);
  EXPECT_EQ(at05.chosenFrom, 4);
  EXPECT_FALSE(at05.rarelyUpTo);
  EXPECT_EQ(BronfenbrennerChoiceLimits(GroupOfFive(), 5, {}, 0.10).chosenFrom, 3);
  // 40 assessors of p = 0.1: P(X <= 0) = 0.0148, P(X <= 1) = 0.0805.
  std::vector<Mark> marks;
  for (int giver = 1; giver <= 41; ++giver)
    for (int step = 1; step <= 4; ++step) marks.push_back({giver, (giver + step - 1) % 41 + 1, '+'});
  const BronfenbrennerLimits wide = BronfenbrennerChoiceLimits(Marks(marks), 41, {}, 0.05);
  EXPECT_EQ(wide.rarelyUpTo, 0);
  EXPECT_EQ(BronfenbrennerChoiceLimits(Marks(marks), 41, {}, 0.10).rarelyUpTo, 1);
}

// An independent reading of the definitions: each person's assessors listed one by one, the full
// distribution by convolution, the tails summed from it.
struct Independent {
  double expectedChoices = 0, expectedRejections = 0, pChoices = 1, pRejections = 1, pImpact = 1;
  long long choices = 0, rejections = 0;
};

std::vector<double> Convolve(const std::vector<double>& chances) {
  std::vector<double> distribution = {1};
  for (double p : chances) {
    std::vector<double> next(distribution.size() + 1, 0);
    for (std::size_t x = 0; x < distribution.size(); ++x) {
      next[x] += distribution[x] * (1 - p);
      next[x + 1] += distribution[x] * p;
    }
    distribution = next;
  }
  return distribution;
}

double AtLeast(const std::vector<double>& distribution, long long count) {
  double sum = 0;
  for (std::size_t x = static_cast<std::size_t>(count); x < distribution.size(); ++x) sum += distribution[x];
  return count <= 0 ? 1 : sum;
}

double AtMost(const std::vector<double>& distribution, long long count) {
  double sum = 0;
  for (std::size_t x = 0; x < distribution.size() && x <= static_cast<std::size_t>(count); ++x)
    sum += distribution[x];
  return sum;
}

G IndependentGroup(const Independent& p, double alpha) {
  const bool chosen = p.pChoices <= alpha, rejected = p.pRejections <= alpha;
  const double lm = static_cast<double>(p.choices), ll = static_cast<double>(p.rejections);
  if (chosen && ll < p.expectedRejections) return G::Popular;
  if (rejected && lm < p.expectedChoices) return G::Rejected;
  if ((chosen && ll > p.expectedRejections) || (rejected && lm > p.expectedChoices)) return G::Controversial;
  return p.pImpact <= alpha ? G::Neglected : G::Average;
}

TEST(Significance, RandomGroupOfThirtyAgreesWithTheDefinitions) {
  constexpr int n = 30;
  std::mt19937 random(2027);
  std::vector<std::vector<char>> cell(n + 1, std::vector<char>(n + 1, 0));
  std::vector<Mark> marks;
  std::vector<bool> answered(n, true);
  answered[6] = answered[19] = false;
  for (int giver = 1; giver <= n; ++giver) {
    if (!answered[static_cast<std::size_t>(giver) - 1]) continue;
    // Uneven numbers: from none to a third of the group, some popular persons drawing more.
    const int choices = static_cast<int>(random() % 10), rejections = static_cast<int>(random() % 6);
    for (int c = 0, tries = 0; c < choices + rejections && tries < 1000; ++tries) {
      int receiver =
          random() % 3 == 0 ? 1 + static_cast<int>(random() % 4) : 1 + static_cast<int>(random() % n);
      if (c >= choices && random() % 2 == 0) receiver = 26 + static_cast<int>(random() % 5);
      if (receiver == giver || cell[giver][receiver]) continue;
      cell[giver][receiver] = c < choices ? '+' : '-';
      marks.push_back({giver, receiver, cell[giver][receiver]});
      ++c;
    }
  }
  const auto got = PersonSignificances(Marks(marks), n, answered);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(n));
  std::map<G, int> seen;
  for (int i = 1; i <= n; ++i) {
    SCOPED_TRACE("person " + std::to_string(i));
    Independent want;
    std::vector<double> plus, minus, any;
    for (int j = 1; j <= n; ++j) {
      if (j == i || !answered[static_cast<std::size_t>(j) - 1]) continue;
      int given = 0, rejected = 0;
      for (int k = 1; k <= n; ++k) {
        given += cell[j][k] == '+';
        rejected += cell[j][k] == '-';
      }
      plus.push_back(given / (n - 1.0));
      minus.push_back(rejected / (n - 1.0));
      any.push_back((given + rejected) / (n - 1.0));
      want.choices += cell[j][i] == '+';
      want.rejections += cell[j][i] == '-';
    }
    for (double p : plus) want.expectedChoices += p;
    for (double p : minus) want.expectedRejections += p;
    want.pChoices = AtLeast(Convolve(plus), want.choices);
    want.pRejections = AtLeast(Convolve(minus), want.rejections);
    want.pImpact = AtMost(Convolve(any), want.choices + want.rejections);
    const PersonSignificance& p = got[static_cast<std::size_t>(i) - 1];
    EXPECT_EQ(p.choices, want.choices);
    EXPECT_EQ(p.rejections, want.rejections);
    EXPECT_NEAR(p.expectedChoices, want.expectedChoices, 1e-12);
    EXPECT_NEAR(p.expectedRejections, want.expectedRejections, 1e-12);
    EXPECT_NEAR(p.pChoices, want.pChoices, 1e-12);
    EXPECT_NEAR(p.pRejections, want.pRejections, 1e-12);
    EXPECT_NEAR(p.pImpact, want.pImpact, 1e-12);
    for (double alpha : kSignificanceLevels) {
      EXPECT_EQ(ClassifySignificance(p, alpha), IndependentGroup(want, alpha)) << "alpha " << alpha;
      ++seen[IndependentGroup(want, alpha)];
    }
  }
  // The group is uneven enough to reach most groups.
  EXPECT_GE(seen.size(), 4u);
}

TEST(Significance, GroupWords) {
  EXPECT_EQ(SignificanceGroupWord(G::Popular), "популярний");
  EXPECT_EQ(SignificanceGroupWord(G::Average), "середній");
  EXPECT_EQ(SignificanceGroupWord(G::Controversial), "суперечливий");
  EXPECT_EQ(SignificanceGroupWord(G::Neglected), "непомічений");
  EXPECT_EQ(SignificanceGroupWord(G::Rejected), "відхилений");
}

}  // namespace

namespace {

std::string Label(int k) { return "№ " + std::to_string(k); }

// The group of five with 5 rejecting 2 as well (p-5 = 1/4): 5 is rejected (p- = 1/64) and chosen by
// nobody (P(0) = 1/2 * 3/4 * 1/2 * 3/4); 4 is chosen by nobody (P(0) = 1/2 * 3/4 * 1/2) and neglected
// (impacts 1/2, 1/2, 3/4, 1/4: P(0) = 3/64); 2 and 5 reject each other.
TEST(Attention, ReasonsInWordsSmallestPFirst) {
  auto marks = GroupOfFive();
  marks.push_back({5, 2, false});
  const auto persons = PersonSignificances(marks, 5, {});
  const auto at05 = PersonsNeedingAttention(persons, marks, {}, 0.05);
  ASSERT_EQ(at05.size(), 3u);
  EXPECT_EQ(at05[0].number, 5);
  EXPECT_EQ(
      AttentionReasonsText(at05[0], persons[4], Label, ',', " | "),
      "відхилений: 3 \"-\" при очікуваних 0,8; p = 0,016 | жодного \"+\" при очікуваних 1,5; p = 0,141 | "
      "взаємне відхилення — № 2");
  EXPECT_EQ(at05[1].number, 4);
  EXPECT_EQ(AttentionReasonsText(at05[1], persons[3], Label, ',', " | "),
            "непомічений: 0 \"+\" і 0 \"-\" при очікуваних 1,2 і 0,8; p = 0,047 | жодного \"+\" при "
            "очікуваних 1,2; "
            "p = 0,188");
  EXPECT_EQ(at05[2].number, 2);  // a mutual rejection alone comes last
  EXPECT_EQ(at05[2].smallestP, 1);
  // At 0,01 nobody is beyond chance: 5's p of no "+" now comes before 4's.
  const auto at01 = PersonsNeedingAttention(persons, marks, {}, 0.01);
  ASSERT_EQ(at01.size(), 3u);
  EXPECT_EQ(at01[0].number, 5);
  EXPECT_EQ(at01[1].number, 4);
  EXPECT_EQ(AttentionReasonsText(at01[1], persons[3], Label, '.', " | "),
            "жодного \"+\" при очікуваних 1.2; p = 0.188");
}

TEST(Attention, NoChoiceIsNoReasonWhenNobodyChose) {
  const auto marks = Marks({{1, 2, '-'}, {2, 3, '-'}});
  const auto persons = PersonSignificances(marks, 3, {});
  for (const AttentionPerson& person : PersonsNeedingAttention(persons, marks, {}, 0.05))
    for (const AttentionReason& reason : person.reasons) EXPECT_NE(reason.kind, AttentionKind::NotChosen);
  EXPECT_TRUE(PersonsNeedingAttention({}, {}, {}, 0.05).empty());
}

// A non-respondent's rejection makes no mutual rejection.
TEST(Attention, MutualRejectionsOfRespondentsOnly) {
  const auto marks = Marks({{1, 2, '-'}, {2, 1, '-'}, {3, 4, '-'}, {4, 3, '-'}});
  const std::vector<bool> answered = {true, true, true, false};
  const auto listed = PersonsNeedingAttention(PersonSignificances(marks, 4, answered), marks, answered, 0.05);
  std::vector<int> numbers;
  for (const AttentionPerson& person : listed)
    for (const AttentionReason& reason : person.reasons)
      if (reason.kind == AttentionKind::MutualRejection) numbers.push_back(person.number);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
}

}  // namespace

namespace {

// Long figures report the persons and random tests done, and stop when the callback throws.
TEST(Significance, ProgressAndCancel) {
  std::vector<GivenMark> marks;
  for (int giver = 1; giver <= 60; ++giver) marks.push_back({giver, giver % 60 + 1, giver % 3 != 0});
  long long last = 0;
  PersonSignificances(marks, 60, {}, [&](long long done, long long total) {
    EXPECT_EQ(total, 60);
    EXPECT_GT(done, last);
    last = done;
  });
  EXPECT_EQ(last, 60);
  const auto cancel = [](long long, long long) { throw OperationCancelled{}; };
  EXPECT_THROW(PersonSignificances(marks, 60, {}, cancel), OperationCancelled);
  EXPECT_THROW(GroupReciprocity(marks, 60, {}, 0, 1000, 1, cancel), OperationCancelled);
}

}  // namespace
