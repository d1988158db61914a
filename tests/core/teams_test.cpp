/*
 * Holds the team searches to answers found another way: a count of every assignment for small
 * groups, planted squads or forced results for larger ones. Lists of marks become a sociomatrix,
 * then ties, then a problem with size and person conditions that the searches solve.
 * ForEachAllowedSplit walks the assignments and SolveByBruteForce keeps the best of them for
 * comparison. The random problems come from generators with fixed seeds, so adding or dropping a
 * draw changes the problems that follow it. Persons and groups count from 0 in the code, but from
 * 1 in table cells and messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/CellTable.h"
#include "report/Figures.h"
#include "sociogram/Sociogram.h"
#include "teams/TeamSplit.h"
#include "tests/core/TestSupport.h"

namespace {

// One answer of one person about another, both counted from 0. The mark is the very character
// stored in the cell: '+' for a choice, '-' for a rejection.
struct PersonMark {
  int giver;
  int receiver;
  char mark;
};

// The ties of persons 0..n-1 read from a sociomatrix holding the marks, as the window reads them.
std::vector<Tie> TiesOf(int n, const std::vector<PersonMark>& marks) {
  // The receiver gives the column and the giver the row, both moved past the header by one: {0, 2,
  // '-'} lands in column 3, row 1. A cell holds one mark, so a later mark for the same pair
  // replaces an earlier one.
  CellTable matrix;
  for (const PersonMark& m : marks) matrix.SetCells(m.receiver + 1, m.giver + 1, std::string(1, m.mark));
  return TiesFromMarks(matrix, n);
}

// Gives 0..n-1, so that a position in groupOf is also the person's number. The brute force and the
// expectations below index groupOf by person because of this.
std::vector<int> Everyone(int n) {
  std::vector<int> persons(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) persons[i] = i;
  return persons;
}

// Passes the count and sizes on unchecked, so a test can pose a problem that cannot be solved.
// With groups = 0 the count is left to follow from maxSize.
TeamProblem Problem(int n, const std::vector<PersonMark>& marks, int groups, int minSize, int maxSize) {
  TeamProblem problem;
  problem.participants = Everyone(n);
  problem.ties = TiesOf(n, marks);
  problem.constraints.groupCount = groups;
  problem.constraints.minSize = minSize;
  problem.constraints.maxSize = maxSize;
  return problem;
}

// The fixed seed makes a search repeatable. The proof budget keeps its default unless a test sets
// it.
TeamSearchOptions Quick() {
  TeamSearchOptions options;
  options.seed = 7;
  return options;
}

// Every assignment of persons to groups, kept when it holds every hard constraint: the best score
// and how many assignments reach it.
struct BruteForce {
  // Stays empty when no assignment holds the conditions, which callers read as "no solution".
  std::optional<TeamScore> best;
  // Groups are told apart by number here: with two groups and nobody fixed, a partition appears
  // twice, once for each numbering.
  std::vector<std::vector<int>> bestSplits;
};

// Calls `visit` with every assignment of persons to groups that holds every hard constraint.
template <typename Visit>
void ForEachAllowedSplit(const TeamProblem& problem, Visit visit) {
  // Needs at least one group and a maxSize above 0, since a limit of 0 would reject any group with
  // a person in it. The work is k to the power n: 12 persons in 2 groups make 4096 assignments, 9
  // persons in 3 groups make 19683.
  const int n = static_cast<int>(problem.participants.size());
  const TeamConstraints& c = problem.constraints;
  const int k = c.groupCount;
  std::vector<int> groupOf(static_cast<size_t>(n), 0);
  while (true) {
    // Counted afresh for each assignment, because one step of the counter below can move several
    // persons at once.
    std::vector<int> sizes(static_cast<size_t>(k));
    for (int g : groupOf) ++sizes[g];
    bool ok =
        std::all_of(sizes.begin(), sizes.end(), [&](int s) { return s >= c.minSize && s <= c.maxSize; });
    // The persons in the conditions index groupOf directly, which is right only while participants
    // is 0..n-1.
    for (const PersonPair& p : c.together) ok = ok && groupOf[p.first] == groupOf[p.second];
    for (const PersonPair& p : c.apart) ok = ok && groupOf[p.first] != groupOf[p.second];
    for (const FixedPerson& f : c.fixed) ok = ok && groupOf[f.person] == f.group;
    // The score comes from ScoreSplit, which the tests also use to recompute a search's score.
    // Agreement therefore speaks for the search, not for the formula, which the first test checks
    // by named groups.
    if (ok) visit(groupOf, ScoreSplit(problem, k, groupOf));
    // Counts in base k with person 0 as the lowest digit: for n = 3, k = 2 the order is 000, 100,
    // 010, 110, 001 and so on. A digit that reaches k returns to 0 and carries to the next person.
    // A carry past the last person means that all assignments were seen.
    int i = 0;
    while (i < n && ++groupOf[i] == k) groupOf[i++] = 0;
    if (i == n) break;
  }
}

BruteForce SolveByBruteForce(const TeamProblem& problem) {
  BruteForce result;
  ForEachAllowedSplit(problem, [&](const std::vector<int>& groupOf, const TeamScore& score) {
    // A better score clears the list first, and the equality test below then adds the assignment
    // that set it. If A is better than B, the scores B, A, A leave A as the best with two splits.
    if (!result.best || score.BetterThan(*result.best)) {
      result.best = score;
      result.bestSplits.clear();
    }
    if (score == *result.best) result.bestSplits.push_back(groupOf);
  });
  return result;
}

// Needs n >= 4 for the pairs {0, 1} and {2, 3}, and n >= k. The sizes alone can be met, so a
// problem without a solution comes from the person conditions: 4 persons in 2 groups of exactly 2,
// with 0 and 1 together, leave 2 and 3 no way to be apart.
TeamProblem RandomProblem(std::mt19937& random, int n, int k) {
  std::vector<PersonMark> marks;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      // Drawn for a == b as well, so each pair uses one draw. Of the values 0..9, two give '+',
      // one gives '-' and seven give no mark.
      const unsigned draw = random() % 10;
      if (a != b && draw < 2) marks.push_back({a, b, '+'});
      if (a != b && draw == 2) marks.push_back({a, b, '-'});
    }
  // The range surrounds the even share. For n = 9, k = 2 the smallest size is 4 or 3 and the
  // largest 5 or 6, so k * minSize <= n <= k * maxSize. The floor of 1 matters for n = 5, k = 3,
  // where the share of 1 could drop to 0.
  const int low = n / k;
  const int minSize = std::max(1, low - static_cast<int>(random() % 2));
  const int maxSize = (n + k - 1) / k + static_cast<int>(random() % 2);
  TeamProblem problem = Problem(n, marks, k, minSize, maxSize);
  if (random() % 3 == 0) problem.constraints.together.push_back({0, 1});
  if (random() % 3 == 0) problem.constraints.apart.push_back({2, 3});
  // The group is drawn only when the condition is taken, so the outcome shifts the draws of later
  // problems. At n = 4 the fixed person is 3, who may also be in the apart pair.
  if (random() % 3 == 0) problem.constraints.fixed.push_back({n - 1, static_cast<int>(random() % k)});
  return problem;
}

bool Contains(const std::vector<std::vector<int>>& splits, const TeamSplit& split) {
  return std::any_of(splits.begin(), splits.end(), [&](const std::vector<int>& groupOf) {
    // The copy keeps the group count and participants, so groupOf is the one thing in which the
    // two splits can differ.
    TeamSplit other = split;
    other.groupOf = groupOf;
    return other.SamePartition(split);
  });
}

}  // namespace

TEST(TeamsTest, ObjectiveOrdersItsFiguresAsStated) {
  struct Case {
    const char* name;
    int n, groups, minSize, maxSize;
    std::vector<PersonMark> marks;
    std::vector<std::vector<int>> expected;
  };
  // The first case has three pairings: {0, 1}{2, 3} holds the mutual rejection, {0, 2}{1, 3} two
  // rejections and two choices, {0, 3}{1, 2} one rejection and no choice. The last wins, so fewer
  // rejections outrank more choices. In the second, {0, 1, 2}{3} has three choices and size
  // squares 9 + 1 = 10, while two pairs have at most one choice and squares 4 + 4 = 8.
  const Case cases[] = {
      // Apart a mutual rejection; then one "-" inside beats two "-" with two "+".
      {"MutualRejectionThenRejectionsThenChoices",
       4,
       2,
       2,
       2,
       {{0, 1, '-'}, {1, 0, '-'}, {0, 2, '-'}, {2, 0, '+'}, {1, 3, '-'}, {3, 1, '+'}, {1, 2, '-'}},
       {{0, 3}, {1, 2}}},
      // Choices count more than equal sizes where the range allows unequal ones.
      {"ChoicesBeforeEqualSizes", 4, 2, 1, 3, {{0, 1, '+'}, {1, 2, '+'}, {2, 0, '+'}}, {{0, 1, 2}, {3}}},
      // A mutual choice counts twice: it beats two one-way choices elsewhere only by the sizes.
      {"MutualChoiceCountsTwice",
       4,
       2,
       2,
       2,
       {{0, 1, '+'}, {1, 0, '+'}, {0, 2, '+'}, {3, 1, '+'}},
       {{0, 1}, {2, 3}}},
      // Nothing to choose by but the sizes.
      {"EqualSizesLast", 5, 2, 1, 4, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TeamProblem problem = Problem(c.n, c.marks, c.groups, c.minSize, c.maxSize);
    const TeamSplit split = SplitIntoTeams(problem, Quick());
    EXPECT_TRUE(split.proven);
    const BruteForce brute = SolveByBruteForce(problem);
    ASSERT_TRUE(brute.best);
    EXPECT_EQ(split.score, *brute.best);
    // An empty expectation means several splits tie. Five persons without marks divide into 3 and
    // 2 in ten ways, with squares 9 + 4 = 13 against 16 + 1 = 17 for 4 and 1, so only the score
    // can be checked.
    if (!c.expected.empty()) {
      std::vector<std::vector<int>> groups = split.Groups();
      // Sorted so that the numbers the search gave its groups do not matter.
      std::sort(groups.begin(), groups.end());
      EXPECT_EQ(groups, c.expected);
    }
  }
}

TEST(TeamsTest, ExactAndLocalSearchFindTheBruteForceOptimumOn200RandomGroups) {
  std::mt19937 random(2026);
  int feasible = 0;
  for (int round = 0; round < 200; ++round) {
    const int k = 2 + static_cast<int>(random() % 2);
    // Gives 4..12 persons for two groups and 4..9 for three, which keeps the brute force below
    // 20000 assignments a round.
    const int n = 4 + static_cast<int>(random() % (k == 2 ? 9 : 6));
    const TeamProblem problem = RandomProblem(random, n, k);
    SCOPED_TRACE("round " + std::to_string(round) + ", n = " + std::to_string(n));
    const BruteForce brute = SolveByBruteForce(problem);
    if (!brute.best) {
      // Without a solution the search has to throw. ErrorOf returns an empty string when nothing
      // was thrown.
      EXPECT_NE(ErrorOf([&] { SplitExactly(problem, Quick()); }), "");
      continue;
    }
    ++feasible;
    const TeamSplit exact = SplitExactly(problem, Quick());
    EXPECT_TRUE(exact.proven);
    EXPECT_EQ(exact.score, *brute.best);
    EXPECT_TRUE(Contains(brute.bestSplits, exact));
    const TeamSplit local = SplitByLocalSearch(problem, Quick());
    EXPECT_EQ(local.score, *brute.best);
    // Recomputed from groupOf, this shows that the reported score belongs to the reported split;
    // equality with the best score alone would not.
    EXPECT_EQ(local.score, ScoreSplit(problem, k, local.groupOf));
    EXPECT_TRUE(BrokenConstraints(problem, local).empty());
  }
  // Guards against a test that passes because its rounds were skipped as unsolvable.
  EXPECT_GT(feasible, 150);
}

TEST(TeamsTest, AnotherVariantIsTheBestOfTheSplitsThatDiffer) {
  std::mt19937 random(5);
  for (int round = 0; round < 20; ++round) {
    const TeamProblem problem = RandomProblem(random, 8, 2);
    const BruteForce brute = SolveByBruteForce(problem);
    if (!brute.best) continue;
    TeamSearchOptions options = Quick();
    const TeamSplit first = SplitIntoTeams(problem, options);
    options.excluded.push_back(first);
    std::optional<TeamScore> bestOther;
    ForEachAllowedSplit(problem, [&](const std::vector<int>& groupOf, const TeamScore& score) {
      TeamSplit other = first;
      other.groupOf = groupOf;
      // Assignments that match the first split as partitions are passed over by the same measure
      // the assertion below uses. Otherwise bestOther would be the first split's own score.
      if (!other.SamePartition(first) && (!bestOther || score.BetterThan(*bestOther))) bestOther = score;
    });
    // The conditions can leave a single partition. The search must then report that no other
    // exists instead of returning the excluded one.
    if (!bestOther) {
      EXPECT_EQ(ErrorOf([&] { SplitIntoTeams(problem, options); }),
                "Іншого розподілу, що виконує всі умови, немає.");
      continue;
    }
    const TeamSplit second = SplitIntoTeams(problem, options);
    EXPECT_FALSE(second.SamePartition(first));
    EXPECT_TRUE(second.proven);
    EXPECT_EQ(second.score, *bestOther);
  }
}

TEST(TeamsTest, PlantedSquadsAreFound) {
  constexpr int kSquads = 15;
  constexpr int kSize = 10;
  constexpr int n = kSquads * kSize;
  std::mt19937 random(15);
  std::vector<int> shuffled = Everyone(n);
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  // A squad is ten neighbours in the shuffled order, so the person at position 37 is in squad 3.
  auto squadOf = [&](int person) {
    return static_cast<int>(std::find(shuffled.begin(), shuffled.end(), person) - shuffled.begin()) / kSize;
  };
  std::vector<PersonMark> marks;
  for (int squad = 0; squad < kSquads; ++squad) {
    for (int i = 0; i < kSize; ++i) {
      const int giver = shuffled[squad * kSize + i];
      std::vector<int> mates;
      for (int j = 0; j < kSize; ++j)
        if (j != i) mates.push_back(shuffled[squad * kSize + j]);
      std::shuffle(mates.begin(), mates.end(), random);
      // The mates are shuffled and distinct, so the first six of nine are six different choices
      // inside the squad, against one mark that leaves it.
      for (int m = 0; m < 6; ++m) marks.push_back({giver, mates[m], '+'});
      // Redrawn until the person is from another squad; a mark on a mate could overwrite one of
      // the six choices.
      int outsider = static_cast<int>(random() % n);
      while (squadOf(outsider) == squad) outsider = static_cast<int>(random() % n);
      marks.push_back({giver, outsider, random() % 2 ? '+' : '-'});
    }
  }
  const TeamProblem problem = Problem(n, marks, kSquads, kSize, kSize);
  TeamSplit planted;
  planted.groupCount = kSquads;
  planted.participants = Everyone(n);
  for (int person = 0; person < n; ++person) planted.groupOf.push_back(squadOf(person));
  // The local search alone: a proof for 150 persons would not end within any budget.
  TeamSearchOptions options = Quick();
  options.proofBudget = std::chrono::milliseconds(0);
  const TeamSplit found = SplitIntoTeams(problem, options);
  EXPECT_TRUE(found.SamePartition(planted));
  EXPECT_EQ(found.score, ScoreSplit(problem, kSquads, planted.groupOf));
  const TeamSplit again = SplitIntoTeams(problem, options);
  // Compares the group numbers too, which is stricter than SamePartition: the same seed has to
  // repeat the numbering as well as the partition.
  EXPECT_EQ(again.groupOf, found.groupOf) << "the same seed gives the same split";
}

TEST(TeamsTest, HardConstraintsHoldInEverySplit) {
  std::mt19937 random(3);
  std::vector<PersonMark> marks;
  for (int a = 0; a < 30; ++a)
    for (int b = 0; b < 30; ++b)
      if (a != b && random() % 6 == 0) marks.push_back({a, b, random() % 3 ? '+' : '-'});
  // Persons 0 and 1 reject each other both ways but must stay together; 2 and 3 choose each other
  // both ways but must be apart; the commanders 4, 5, 6 each in their own group.
  marks.insert(marks.end(), {{0, 1, '-'}, {1, 0, '-'}, {2, 3, '+'}, {3, 2, '+'}});
  // TiesOf writes the marks in order, so those appended last replace any random mark for the same
  // pairs. The same list of marks serves both sizes.
  for (int n : {12, 30}) {
    SCOPED_TRACE(n);
    TeamProblem problem = Problem(n, marks, 3, n / 3, n / 3);
    // The two pairs share person 1, so 0, 1 and 7 form a trio. At n = 12 a group has 4 places and
    // one fixed commander, so the trio fills one group, and 2 and 3 must go one each to the other
    // two.
    problem.constraints.together = {{0, 1}, {1, 7}};
    problem.constraints.apart = {{2, 3}};
    problem.constraints.fixed = {{4, 0}, {5, 1}, {6, 2}};
    const TeamSplit split = SplitIntoTeams(problem, Quick());
    EXPECT_TRUE(BrokenConstraints(problem, split).empty());
    EXPECT_TRUE(split.proven);
    const std::vector<int>& g = split.groupOf;
    EXPECT_EQ(g[0], g[1]);
    EXPECT_EQ(g[1], g[7]);
    EXPECT_NE(g[2], g[3]);
    EXPECT_EQ(g[4], 0);
    EXPECT_EQ(g[5], 1);
    EXPECT_EQ(g[6], 2);
    EXPECT_EQ(split.score.mutualRejections, ScoreSplit(problem, 3, g).mutualRejections);
  }
}

TEST(TeamsTest, ConstraintsThatCannotHoldAreNamed) {
  struct Case {
    const char* name;
    int n, groups, minSize, maxSize;
    TeamConstraints extra;
    std::string message;
  };
  auto with = [](std::vector<PersonPair> together, std::vector<PersonPair> apart,
                 std::vector<FixedPerson> fixed) {
    TeamConstraints c;
    c.together = std::move(together);
    c.apart = std::move(apart);
    c.fixed = std::move(fixed);
    return c;
  };
  const std::string nobody = "Жоден розподіл не виконує всіх умов разом";
  // A largest size of 0 sets no limit here: the second case has 1 as the smallest and 0 as the
  // largest, yet it is the group count that is named. In the "together" cases pairs join into
  // chains: 0-2, 2-3 and 3-4 make one set of four persons, too many for a group of three.
  const Case cases[] = {
      {"SmallestAboveLargest", 6, 2, 4, 3, {}, "Найменший розмір групи (4) більший за найбільший (3)."},
      {"MoreGroupsThanPersons", 3, 4, 1, 0, {}, "Груп (4) більше, ніж осіб (3)."},
      {"TooFewForTheSmallest", 7, 2, 4, 5, {}, "7 осіб не вистачить на 2 груп щонайменше по 4 осіб."},
      {"TooManyForTheLargest", 7, 2, 1, 3, {}, "7 осіб не вміститься в 2 груп щонайбільше по 3 осіб."},
      {"FixedToMissingGroup", 6, 2, 3, 3, with({}, {}, {{1, 2}}),
       "Петренко закріплено за групою 3, а груп лише 2."},
      {"FixedTwice", 6, 2, 3, 3, with({}, {}, {{1, 0}, {1, 1}}),
       "Петренко закріплено і за групою 1, і за групою 2."},
      {"TogetherAndApart", 6, 2, 3, 3, with({{0, 1}, {1, 2}}, {{0, 2}}, {}),
       "№ 1 і № 3 мають бути окремо, але умови «разом» ставлять їх в одну групу."},
      {"TogetherFixedApart", 6, 2, 3, 3, with({{0, 1}}, {}, {{0, 0}, {1, 1}}),
       "№ 1 і Петренко мають бути разом, але закріплені за різними групами (1 і 2)."},
      {"TogetherTooMany", 6, 2, 3, 3, with({{0, 2}, {2, 3}, {3, 4}}, {}, {}),
       "Разом мають бути 4 осіб (№ 1, № 3, № 4, …), а група вміщує щонайбільше 3."},
      {"ApartFixedTogether", 6, 2, 3, 3, with({}, {{0, 2}}, {{0, 1}, {2, 1}}),
       "№ 1 і № 3 мають бути окремо, але обоє закріплені за групою 2."},
      {"TooManyFixed", 6, 2, 3, 3, with({}, {}, {{0, 0}, {2, 0}, {3, 0}, {4, 0}}),
       "За групою 1 закріплено 4 осіб, а вона вміщує щонайбільше 3."},
      {"NotTakingPart", 6, 2, 3, 3, with({{0, 9}}, {}, {}),
       "№ 10 не бере участі в розподілі, а для цієї особи задано умову."},
      // Three who must be pairwise apart cannot fit two groups: only the search proves it.
      {"ApartBeyondTheGroupCount", 6, 2, 3, 3, with({}, {{0, 2}, {2, 3}, {0, 3}}, {}), nobody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TeamProblem problem = Problem(c.n, {}, c.groups, c.minSize, c.maxSize);
    // Only person 1 has a name. Person 0 has an empty label and the later persons have none, and
    // the messages call them by number from 1, as "№ 1" and "№ 3".
    problem.labels = {"", "Петренко"};
    const int groups = problem.constraints.groupCount;
    // The case's constraints replace the whole structure, count and sizes included, so these are
    // written back afterwards.
    problem.constraints = c.extra;
    problem.constraints.groupCount = groups;
    problem.constraints.minSize = c.minSize;
    problem.constraints.maxSize = c.maxSize;
    const std::string error = ErrorOf([&] { SplitIntoTeams(problem, Quick()); });
    // Only the beginning is compared, so a message may go on with more detail.
    EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
  }
  // At 30 persons the proof says no split exists; without its time the local search only says it
  // found none.
  TeamProblem large = Problem(30, {}, 2, 1, 0);
  large.constraints.apart = {{0, 1}, {1, 2}, {0, 2}};
  // rfind with position 0 can match only at the very start, so 0 means that the message begins
  // with this text.
  EXPECT_EQ(ErrorOf([&] { SplitIntoTeams(large, Quick()); }).rfind(nobody, 0), 0u);
  TeamSearchOptions withoutProof = Quick();
  withoutProof.proofBudget = std::chrono::milliseconds(0);
  EXPECT_EQ(ErrorOf([&] { SplitIntoTeams(large, withoutProof); }).rfind("Не вдалося знайти розподіл", 0), 0u);
}

TEST(TeamsTest, GroupCountFollowsTheLargestSizeWhenNotGiven) {
  TeamProblem problem = Problem(25, {}, 0, 3, 4);
  // 25 persons with at most 4 in a group need 25 / 4 rounded up, which is 7. Seven groups of 3
  // take 21 persons, and the remaining 4 raise four groups to size 4.
  EXPECT_EQ(EffectiveGroupCount(problem), 7);
  const TeamSplit split = SplitIntoTeams(problem, Quick());
  std::vector<size_t> sizes;
  for (const auto& group : split.Groups()) sizes.push_back(group.size());
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<size_t>{3, 3, 3, 4, 4, 4, 4}));
}

TEST(TeamsTest, GroupFiguresAndAMovedPerson) {
  // Group {0, 1, 2}: 0 and 1 choose each other, 2 rejects 0; group {3, 4, 5}: 5 chooses 3 only.
  const std::vector<PersonMark> marks = {{0, 1, '+'}, {1, 0, '+'}, {2, 0, '-'}, {5, 3, '+'}, {4, 0, '+'}};
  const TeamProblem problem = Problem(6, marks, 2, 3, 3);
  TeamSplit split;
  split.groupCount = 2;
  split.participants = Everyone(6);
  split.groupOf = {0, 0, 0, 1, 1, 1};
  const std::vector<TeamGroupFigures> figures = TeamFigures(problem, split);
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].choices, 2);
  EXPECT_EQ(figures[0].rejections, 1);
  EXPECT_EQ(figures[1].choices, 1);
  EXPECT_EQ(figures[1].rejections, 0);
  // The report's cohesion of the three alone: one mutual choice, 2 of 6 ordered pairs.
  CellTable group;
  // Column is receiver and row is giver, counted from 1: these are 0 choosing 1, 1 choosing 0 and
  // 2 rejecting 0.
  group.SetCells(2, 1, "+");
  group.SetCells(1, 2, "+");
  group.SetCells(1, 3, "-");
  EXPECT_DOUBLE_EQ(figures[0].cohesion, FiguresFromMarks(group, 3).cohesion);
  EXPECT_GT(figures[0].cohesion, 0);
  // A "+" given or received inside the group counts as support. Person 5 is chosen by nobody but
  // chooses 3, so is not without it; person 4 chooses only 0, in the other group, and is.
  const std::vector<bool> withoutSupport = {false, false, true, false, true, false};
  const std::vector<int> chosen = {1, 1, 0, 0, 0, 1};
  const std::vector<int> rejected = {0, 0, 1, 0, 0, 0};
  for (int person = 0; person < 6; ++person) {
    const TeamMemberFigures& m = figures[person / 3].members[person % 3];
    EXPECT_EQ(m.person, person);
    EXPECT_EQ(m.withoutSupport, withoutSupport[person]) << person;
    EXPECT_EQ(m.choicesGiven, chosen[person]) << person;
    EXPECT_EQ(m.rejectionsGiven, rejected[person]) << person;
  }
  // Moving 4 to the first group brings its "+" to 0 inside and breaks both sizes.
  const TeamSplit moved = WithPersonMoved(problem, split, 4, 0);
  EXPECT_EQ(moved.score.choices, 4);
  EXPECT_EQ(moved.score.sizeSquares, 16 + 4);
  EXPECT_EQ(BrokenConstraints(problem, moved),
            (std::vector<std::string>{"Група 1: 4 ос., а можна щонайбільше 3.",
                                      "Група 2: 2 ос., а треба щонайменше 3."}));
  // The first group is now 0, 1, 2, 4, so index 3 is person 4, whose "+" to 0 has come inside.
  EXPECT_FALSE(TeamFigures(problem, moved)[0].members[3].withoutSupport);
}

TEST(TeamsTest, ProgressReportsTheBestSoFarAndACancelStopsTheSearch) {
  std::mt19937 random(11);
  const TeamProblem problem = RandomProblem(random, 60, 6);
  TeamSearchOptions options = Quick();
  std::vector<TeamSplit> reported;
  options.improved = [&](const TeamSplit& split) { reported.push_back(split); };
  long long calls = 0;
  options.progress = [&](long long done, long long total) {
    EXPECT_LE(done, total);
    // Throwing from the callback is how a caller cancels, and the exception has to come out of
    // SplitIntoTeams unchanged.
    if (++calls == 20) throw OperationCancelled();
  };
  EXPECT_THROW(SplitIntoTeams(problem, options), OperationCancelled);
  // The reports made before the cancel are usable: each is strictly better than the one before,
  // and the last keeps the conditions.
  ASSERT_FALSE(reported.empty());
  for (size_t i = 1; i < reported.size(); ++i)
    EXPECT_TRUE(reported[i].score.BetterThan(reported[i - 1].score));
  EXPECT_TRUE(BrokenConstraints(problem, reported.back()).empty());
}

// Platoons of 30 into three crews of ten, a pair apart and three persons fixed: the split is the
// proven optimum, the same as the proof alone gives from no split of the local search's.
TEST(TeamsTest, ConditionsKeepTheSplitAtTheProvenOptimum) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::vector<PersonMark> marks;
    for (int giver = 0; giver < 30; ++giver)
      for (int m = 0; m < 6; ++m)
        marks.push_back({giver, static_cast<int>(random() % 30), m < 4 ? '+' : '-'});
    // The draw can hit the giver, and such marks are dropped here. It can also hit one receiver
    // twice; the later mark then wins, so a "-" replaces a "+".
    std::erase_if(marks, [](const PersonMark& m) { return m.giver == m.receiver; });
    TeamProblem problem = Problem(30, marks, 3, 10, 10);
    problem.constraints.apart = {{0, 1}};
    problem.constraints.fixed = {{2, 0}, {3, 1}, {4, 1}};
    const TeamSplit split = SplitIntoTeams(problem, Quick());
    EXPECT_TRUE(split.proven);
    EXPECT_TRUE(BrokenConstraints(problem, split).empty());
    // Only scores are compared, since different splits can tie for the optimum.
    EXPECT_EQ(split.score, SplitExactly(problem, Quick()).score);
  }
}

// When the budget runs out the split is the best found, keeps every condition, and is not proven;
// the progress is one count to its end.
TEST(TeamsTest, AProofOutOfTimeLeavesTheBestFound) {
  std::mt19937 random(8);
  TeamProblem problem = RandomProblem(random, 40, 8);
  TeamSearchOptions options = Quick();
  options.proofBudget = std::chrono::milliseconds(50);
  // Starts below 0 so that a first report of 0 passes. If progress were never reported, lastDone
  // would stay -1 and differ from whole at the end.
  long long lastDone = -1;
  long long whole = 0;
  options.progress = [&](long long done, long long total) {
    if (whole == 0) whole = total;
    EXPECT_EQ(total, whole);
    EXPECT_GE(done, lastDone);
    lastDone = done;
  };
  const TeamSplit split = SplitIntoTeams(problem, options);
  EXPECT_FALSE(split.proven);
  EXPECT_TRUE(BrokenConstraints(problem, split).empty());
  EXPECT_EQ(split.score, ScoreSplit(problem, 8, split.groupOf));
  // The count has to reach its total even though the proof was cut off by its budget.
  EXPECT_EQ(lastDone, whole);
}
