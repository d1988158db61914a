// The proven split checked against an optimum that CBC, a mixed-integer solver from Debian's
// coinor-cbc, finds for the same problem written as an integer program of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/CellTable.h"
#include "sociogram/Sociogram.h"
#include "teams/TeamSplit.h"
#include "tests/core/TestSupport.h"

namespace {

struct Instance {
  int n = 0;
  int groups = 0;
  int slack = 0;  // sizes from n / groups - slack to the even split + slack
  bool conditions = false;
};

// Each person gives four "+" and two "-" at random, as a platoon answers a test of six marks.
struct RandomGroup {
  TeamProblem problem;
  std::map<std::pair<int, int>, char> marks;  // giver, receiver: the mark
};

RandomGroup InstanceProblem(const Instance& instance, unsigned seed) {
  std::mt19937 random(seed);
  const int n = instance.n;
  RandomGroup group;
  CellTable matrix;
  for (int giver = 0; giver < n; ++giver)
    for (int mark = 0; mark < 6; ++mark) {
      const int receiver = static_cast<int>(random() % n);
      if (receiver == giver) continue;
      group.marks[{giver, receiver}] = mark < 4 ? '+' : '-';
      matrix.SetCells(receiver + 1, giver + 1, mark < 4 ? "+" : "-");
    }
  TeamProblem& problem = group.problem;
  for (int person = 0; person < n; ++person) problem.participants.push_back(person);
  problem.ties = TiesFromMarks(matrix, n);
  TeamConstraints& c = problem.constraints;
  c.groupCount = instance.groups;
  c.minSize = std::max(1, n / instance.groups - instance.slack);
  c.maxSize = (n + instance.groups - 1) / instance.groups + instance.slack;
  if (instance.conditions) {
    c.apart = {{0, 1}};
    c.together = {{2, 3}};
    for (int g = 0; g < instance.groups && g < 3; ++g) c.fixed.push_back({4 + g, g});
  }
  return group;
}

// The figures a pair adds when in one group, from its marks as the objective counts them.
struct PairFigures {
  long long mutual = 0;
  long long rejections = 0;
  long long choices = 0;
};

std::map<std::pair<int, int>, PairFigures> PairsOf(const RandomGroup& group) {
  std::map<std::pair<int, int>, PairFigures> pairs;
  for (const auto& [givers, mark] : group.marks) {
    const auto [giver, receiver] = givers;
    PairFigures& figures = pairs[{std::min(giver, receiver), std::max(giver, receiver)}];
    if (mark == '+') ++figures.choices;
    if (mark != '-') continue;
    ++figures.rejections;
    const auto back = group.marks.find({receiver, giver});
    if (giver < receiver && back != group.marks.end() && back->second == '-') ++figures.mutual;
  }
  return pairs;
}

// The order of the four figures as one sum: each figure weighs more than the whole range of the
// figures after it.
struct Weights {
  long long choice = 0;
  long long rejection = 0;
  long long mutual = 0;
};

Weights WeightsOf(const RandomGroup& group) {
  long long choices = 0;
  long long rejections = 0;
  for (const auto& [pair, figures] : PairsOf(group)) {
    choices += figures.choices;
    rejections += figures.rejections;
  }
  const auto n = static_cast<long long>(group.problem.participants.size());
  Weights w;
  w.choice = n * n + 1;
  w.rejection = w.choice * (choices + 1);
  w.mutual = w.rejection * (rejections + 1);
  return w;
}

long long WeightedScore(const TeamScore& score, const Weights& w) {
  return w.mutual * score.mutualRejections + w.rejection * score.rejections - w.choice * score.choices +
         score.sizeSquares;
}

// The split as a program in CPLEX's LP format: x_i_g when person i is in group g; for each pair
// with marks and each group, p_i_j_g when both are in it, held to that by the only side the
// objective presses on (up for a pair whose marks cost, down for one whose marks gain); z_g_s when
// group g has s members.
std::string LpOf(const RandomGroup& group, const Weights& w) {
  const TeamConstraints& c = group.problem.constraints;
  const int n = static_cast<int>(group.problem.participants.size());
  const int k = c.groupCount;
  auto x = [](int i, int g) { return "x_" + std::to_string(i) + "_" + std::to_string(g); };
  std::map<std::pair<int, int>, long long> pairCost;
  for (const auto& [pair, f] : PairsOf(group))
    pairCost[pair] = w.mutual * f.mutual + w.rejection * f.rejections - w.choice * f.choices;
  std::ostringstream objective;
  std::ostringstream rows;
  std::ostringstream binaries;
  int row = 0;
  auto name = [&] { return " r" + std::to_string(row++) + ": "; };
  for (const auto& [pair, cost] : pairCost) {
    if (cost == 0) continue;
    for (int g = 0; g < k; ++g) {
      const std::string p =
          "p_" + std::to_string(pair.first) + "_" + std::to_string(pair.second) + "_" + std::to_string(g);
      objective << (cost > 0 ? " + " : " - ") << std::llabs(cost) << " " << p;
      if (cost > 0) {
        rows << name() << p << " - " << x(pair.first, g) << " - " << x(pair.second, g) << " >= -1\n";
      } else {
        rows << name() << p << " - " << x(pair.first, g) << " <= 0\n";
        rows << name() << p << " - " << x(pair.second, g) << " <= 0\n";
      }
    }
  }
  for (int g = 0; g < k; ++g) {
    std::ostringstream count;
    std::ostringstream members;
    for (int s = c.minSize; s <= c.maxSize; ++s) {
      const std::string z = "z_" + std::to_string(g) + "_" + std::to_string(s);
      objective << " + " << s * s << " " << z;
      count << " + " << z;
      members << " + " << s << " " << z;
      binaries << " " << z << "\n";
    }
    rows << name() << count.str() << " = 1\n";
    rows << name() << members.str();
    for (int i = 0; i < n; ++i) rows << " - " << x(i, g);
    rows << " = 0\n";
  }
  for (int i = 0; i < n; ++i) {
    rows << name();
    for (int g = 0; g < k; ++g) {
      rows << " + " << x(i, g);
      binaries << " " << x(i, g) << "\n";
    }
    rows << " = 1\n";
    // Without fixed persons the groups are alike: the lowest member of each group may be taken in
    // the groups' order, so person i is in one of the first i + 1.
    if (c.fixed.empty())
      for (int g = i + 1; g < k; ++g) rows << name() << x(i, g) << " = 0\n";
  }
  for (int g = 0; g < k; ++g) {
    for (const PersonPair& pair : c.together)
      rows << name() << x(pair.first, g) << " - " << x(pair.second, g) << " = 0\n";
    for (const PersonPair& pair : c.apart)
      rows << name() << x(pair.first, g) << " + " << x(pair.second, g) << " <= 1\n";
  }
  for (const FixedPerson& fixed : c.fixed) rows << name() << x(fixed.person, fixed.group) << " = 1\n";
  return "Minimize\n obj:" + objective.str() + "\nSubject To\n" + rows.str() + "Binaries\n" + binaries.str() +
         "End\n";
}

// CBC's optimum of the program, from its solution file; nothing unless it proved it optimal.
std::optional<long long> CbcOptimum(const std::string& lpPath, const std::string& solutionPath) {
  const std::string command = "cbc '" + lpPath + "' solve solution '" + solutionPath + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "cbc (Debian's coinor-cbc) did not run: " << command;
  std::ifstream solution(solutionPath);
  std::string first;
  std::getline(solution, first);
  const size_t at = first.find("objective value");
  if (first.rfind("Optimal", 0) != 0 || at == std::string::npos) {
    ADD_FAILURE() << "cbc did not prove an optimum: " << first;
    return std::nullopt;
  }
  return std::llround(std::stod(first.substr(at + std::string("objective value").size())));
}

class TeamsCbcTest : public TempFolderTest {};

}  // namespace

// Twenty random groups of 20 to 30, most with pairs apart and together and persons fixed (among
// them platoons of 30 in three crews of ten): the proven split scores CBC's optimum. CBC takes
// about 50 s in all; 30 persons in five groups of six would take it four minutes alone.
TEST_F(TeamsCbcTest, ProvenSplitScoresTheOptimumCbcFinds) {
  const Instance instances[] = {
      {20, 2, 0, false}, {20, 4, 1, false}, {21, 3, 0, true},  {22, 2, 1, true}, {23, 3, 1, false},
      {24, 3, 0, true},  {24, 4, 0, true},  {25, 2, 0, false}, {25, 5, 0, true}, {26, 2, 1, true},
      {26, 3, 0, false}, {27, 3, 0, true},  {28, 2, 0, false}, {28, 4, 0, true}, {29, 3, 1, true},
      {30, 2, 0, false}, {30, 3, 0, true},  {30, 3, 0, true},  {30, 3, 0, true}, {30, 3, 1, true},
  };
  unsigned seed = 1;
  for (const Instance& instance : instances) {
    const RandomGroup group = InstanceProblem(instance, seed);
    const TeamProblem& problem = group.problem;
    SCOPED_TRACE("n = " + std::to_string(instance.n) + ", groups " + std::to_string(instance.groups) +
                 ", seed " + std::to_string(seed));
    TeamSearchOptions options;
    options.seed = seed++;
    const TeamSplit split = SplitIntoTeams(problem, options);
    EXPECT_TRUE(split.proven);
    EXPECT_TRUE(BrokenConstraints(problem, split).empty());
    const Weights weights = WeightsOf(group);
    const std::string lp = PathOf("split.lp");
    std::ofstream(lp) << LpOf(group, weights);
    EXPECT_EQ(CbcOptimum(lp, PathOf("solution.txt")), WeightedScore(split.score, weights));
  }
}
