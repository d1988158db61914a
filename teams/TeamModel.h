#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "teams/TeamSplit.h"

// The split's inner model, shared by its two methods: participants that must stay together form
// one unit, and the marks between units are summed into one weight per pair of units.

struct PairWeights {
  long long mutualRejections = 0;
  long long rejections = 0;
  long long choices = 0;
  PairWeights& operator+=(const PairWeights& other) {
    mutualRejections += other.mutualRejections;
    rejections += other.rejections;
    choices += other.choices;
    return *this;
  }
  PairWeights& operator-=(const PairWeights& other) {
    mutualRejections -= other.mutualRejections;
    rejections -= other.rejections;
    choices -= other.choices;
    return *this;
  }
};

// The marks a tie stands for: from `from` to `to` and back (kChoiceMark, kRejectionMark or none).
struct MarksOfTie {
  std::string_view forward;
  std::string_view backward;
};
MarksOfTie MarksOf(TieKind kind);
PairWeights WeightsOfTie(TieKind kind);

// The objective's figures: the marks inside the groups and the sum of the squared sizes.
TeamScore ScoreOfFigures(const PairWeights& inside, long long sizeSquares);
// The same with the sizes of the groups given.
TeamScore ScoreOfFigures(const PairWeights& inside, const std::vector<long long>& sizes);

// Group numbers renumbered in order of first appearance, so that equal partitions compare equal.
std::vector<int> CanonicalGroups(const std::vector<int>& groupOf);

struct UnitEdge {
  int other = 0;
  PairWeights weights;
};

class TeamModel {
 public:
  // Checks the constraints that can be checked without a search; throws PlatformError with a
  // Ukrainian message naming the one that cannot hold.
  explicit TeamModel(const TeamProblem& problem);

  std::string Label(int person) const;
  int UnitCount() const { return static_cast<int>(unitSize.size()); }
  // The split of participants that a group per unit gives.
  TeamSplit SplitOf(const std::vector<int>& unitGroup, const TeamScore& score, bool proven) const;
  std::vector<int> UnitGroupsOf(const TeamSplit& split) const;
  TeamScore ScoreOf(const std::vector<int>& unitGroup) const;

  int groupCount = 0;
  int minSize = 1;
  int maxSize = 0;
  std::vector<int> participants;              // ascending
  std::vector<std::vector<int>> unitMembers;  // participant indices, ascending
  std::vector<int> unitSize;
  std::vector<int> unitFixed;  // the group a unit is fixed to, or -1
  std::vector<std::vector<UnitEdge>> edges;
  std::vector<std::vector<int>> apart;  // units that may not share a group with the unit
  PairWeights inside;                   // marks within units, in every split alike

 private:
  std::vector<std::string> m_labels;
};

// "No split keeps the constraints" (proven) and "none found" (by the local search) messages,
// worded for another variant when splits were excluded.
std::string NoSplitMessage(const TeamSearchOptions& options);
std::string NoSplitFoundMessage(const TeamSearchOptions& options);

// What the proof ended with: the best split that keeps the constraints, if any was found, and
// whether the search went through to its end (then the split is proven, or that none exists).
struct ExactOutcome {
  std::optional<TeamSplit> split;
  bool complete = false;
};

// Whether the proof's tables (a weight per unit and group) and its depth (one level per unit)
// stay within what a search thread can hold.
bool ProofFits(const TeamModel& model);

// Branch and bound within options.proofBudget. An incumbent that keeps the constraints bounds the
// search from the start. Progress is the time spent of the budget, in milliseconds.
ExactOutcome SearchExactly(const TeamModel& model, const TeamSearchOptions& options,
                           const std::optional<TeamSplit>& incumbent);
// Simulated annealing over moves and swaps, then a descent. Nothing when no split was found.
std::optional<TeamSplit> SearchLocally(const TeamModel& model, const TeamSearchOptions& options);
