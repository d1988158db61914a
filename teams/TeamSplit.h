#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "progress/Progress.h"
#include "sociogram/Sociogram.h"
#include "teams/TeamSheet.h"

// Splitting the persons of a test into groups (crews, squads) so that those who reject each other
// are apart and those who choose each other are together, under hard constraints the user sets.
// Persons are numbered from 0, as in the sociogram's data; groups are numbered from 0 here and
// shown from 1.
//
// What is best, compared in this order:
//   1. the fewest pairs inside a group that reject each other both ways;
//   2. the fewest "-" marks between members of one group;
//   3. the most "+" marks between members of one group (a mutual choice counts twice);
//   4. sizes as equal as the range allows (the least sum of squared sizes, the group count fixed).

struct PersonPair {
  int first = 0;
  int second = 0;
  bool operator==(const PersonPair&) const = default;
};

struct FixedPerson {
  int person = 0;
  int group = 0;  // from 0
  bool operator==(const FixedPerson&) const = default;
};

struct TeamConstraints {
  int groupCount = 0;  // 0: as few groups as the largest size allows
  int minSize = 1;
  int maxSize = 0;  // 0: no upper bound
  std::vector<PersonPair> together;
  std::vector<PersonPair> apart;
  std::vector<FixedPerson> fixed;
  bool operator==(const TeamConstraints&) const = default;
};

struct TeamProblem {
  std::vector<int> participants;    // persons taking part, distinct
  std::vector<Tie> ties;            // the test's ties; a tie with anyone not taking part is ignored
  std::vector<std::string> labels;  // UTF-8 names of the test's persons for messages; "№ k" if absent
  TeamConstraints constraints;
};

// The objective's four figures; the lower Key() is the better split.
struct TeamScore {
  long long mutualRejections = 0;
  long long rejections = 0;
  long long choices = 0;
  long long sizeSquares = 0;
  auto Key() const { return std::tuple(mutualRejections, rejections, -choices, sizeSquares); }
  bool BetterThan(const TeamScore& other) const { return Key() < other.Key(); }
  bool operator==(const TeamScore&) const = default;
};

struct TeamSplit {
  int groupCount = 0;
  std::vector<int> participants;  // ascending
  std::vector<int> groupOf;       // groupOf[i]: the group of participants[i]
  TeamScore score;
  bool proven = false;  // no split that keeps every constraint (and differs from the excluded) is better
  // The members of each group, ascending.
  std::vector<std::vector<int>> Groups() const;
  // The same groups, whatever their numbers.
  bool SamePartition(const TeamSplit& other) const;
};

struct TeamSearchOptions {
  std::uint64_t seed = 1;
  // Multiplies the local search's work; the result depends only on the problem, seed and effort.
  int effort = 1;
  // Work done and whole (0 while a proof's whole is not known); throwing OperationCancelled from it
  // stops the search.
  ProgressCallback progress;
  // The best split so far, each time it improves.
  std::function<void(const TeamSplit&)> improved;
  // Splits already shown: the result differs from each ("another variant").
  std::vector<TeamSplit> excluded;
  // How long the proof may run; when it runs out the split is the best found, not proven, and
  // which one that is may then depend on the machine's speed.
  std::chrono::milliseconds proofBudget{30'000};
};

// The best split: a seeded local search, then the proof by branch and bound, which starts from the
// local search's split and ends with a better one or the proof that none is better, unless its
// budget runs out first. Throws PlatformError with a Ukrainian message saying which constraint
// cannot hold, or OperationCancelled from the progress callback. The progress is one count
// over both: the local search's work, then the budget's time.
TeamSplit SplitIntoTeams(const TeamProblem& problem, const TeamSearchOptions& options = {});

// The two methods on their own. SplitExactly stops when its budget runs out with its best split
// so far, not proven; it throws when no split keeps the constraints (only within the budget is
// that proven).
TeamSplit SplitExactly(const TeamProblem& problem, const TeamSearchOptions& options = {});
TeamSplit SplitByLocalSearch(const TeamProblem& problem, const TeamSearchOptions& options = {});

// The score of any assignment of the problem's participants (groupOf as in TeamSplit).
TeamScore ScoreSplit(const TeamProblem& problem, int groupCount, const std::vector<int>& groupOf);

// The group count a problem's constraints give (see TeamConstraints::groupCount).
int EffectiveGroupCount(const TeamProblem& problem);

// What the result shows of each group and member.
struct TeamMemberFigures {
  int person = 0;
  int choicesGiven = 0;         // "+" to members of the own group
  int rejectionsGiven = 0;      // "-" to members of the own group
  int choicesReceived = 0;      // "+" from members of the own group
  bool withoutSupport = false;  // no "+" either way with anyone in the group
};
struct TeamGroupFigures {
  std::vector<TeamMemberFigures> members;  // ascending
  long long choices = 0;                   // "+" marks inside
  long long rejections = 0;                // "-" marks inside
  long long mutualRejections = 0;
  double cohesion = 0;  // the report's cohesion index within the group
};
std::vector<TeamGroupFigures> TeamFigures(const TeamProblem& problem, const TeamSplit& split);

// The hard constraints an assignment breaks, e.g. after the user moved a person: UTF-8 lines.
std::vector<std::string> BrokenConstraints(const TeamProblem& problem, const TeamSplit& split);

// The split with one participant moved to another group, its score recomputed, not proven.
TeamSplit WithPersonMoved(const TeamProblem& problem, const TeamSplit& split, int person, int group);

// The one line that says what the split counts as best (UTF-8).
const std::string& TeamObjectiveStatement();

// The rows group by group, members ascending. Ranks and names are the test's, in Windows-1251,
// indexed by person; a person without a name is "№ k".
std::vector<TeamSheetRow> TeamSheetRows(const TeamProblem& problem, const TeamSplit& split,
                                        const std::vector<std::string>& ranks,
                                        const std::vector<std::string>& names);
