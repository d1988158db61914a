// The two methods of the split. Both work on the model's units (persons that must stay together)
// and keep every hard constraint in every state they visit.
//
// Branch and bound places units one at a time, the fixed first, then those with the heaviest
// ties; a unit goes to a group already opened or to the first unopened one, as unopened groups
// without fixed members are alike. A branch is cut when a bound on each figure of the objective
// (what the placed units already give, plus the least each unplaced unit must add where it can
// still go) is no better than the best split found.
//
// The local search is simulated annealing over moving one unit to another group and swapping two
// units of different groups, with one energy that weighs the objective's figures so that a single
// step never trades a higher figure for a lower one; the best split is kept by the exact order of
// the figures. Each of two rounds cools from the same temperature starting at the best split so far; a
// descent over every move and swap ends the search. A seeded generator of our own makes the
// result the same on every machine.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "teams/TeamModel.h"

namespace {

class Exclusions {
 public:
  Exclusions(const TeamModel& model, const TeamSearchOptions& options) : m_model(model) {
    for (const TeamSplit& split : options.excluded)
      if (split.participants == model.participants) m_canonical.push_back(CanonicalGroups(split.groupOf));
  }
  bool Contains(const std::vector<int>& unitGroup) const {
    if (m_canonical.empty()) return false;
    const std::vector<int> canonical = CanonicalGroups(m_model.SplitOf(unitGroup, {}, false).groupOf);
    return std::find(m_canonical.begin(), m_canonical.end(), canonical) != m_canonical.end();
  }

 private:
  const TeamModel& m_model;
  std::vector<std::vector<int>> m_canonical;
};

// The order of the objective on a change of the figures: below no change's is better.
auto DeltaKey(const PairWeights& w, long long sizeSquares) { return ScoreOfFigures(w, sizeSquares).Key(); }

class ExactSearch {
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kReportInterval{10};

 public:
  ExactSearch(const TeamModel& model, const TeamSearchOptions& options)
      : m_model(model),
        m_options(options),
        m_exclusions(model, options),
        m_start(Clock::now()),
        m_deadline(m_start + options.proofBudget),
        m_lastReport(m_start),
        m_groups(model.groupCount),
        m_units(model.UnitCount()),
        m_group(static_cast<size_t>(m_units), -1),
        m_sizes(static_cast<size_t>(m_groups)),
        m_connection(static_cast<size_t>(m_units) * m_groups),
        m_labelled(static_cast<size_t>(m_groups)) {
    for (int u = 0; u < m_units; ++u) {
      m_order.push_back(u);
      m_remaining += model.unitSize[u];
      if (model.unitFixed[u] >= 0) m_labelled[model.unitFixed[u]] = 1;
    }
    std::vector<long long> weight(static_cast<size_t>(m_units));
    for (int u = 0; u < m_units; ++u)
      for (const UnitEdge& edge : model.edges[u])
        weight[u] += edge.weights.choices + edge.weights.rejections + 4 * edge.weights.mutualRejections;
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
      const bool fixedA = model.unitFixed[a] >= 0;
      const bool fixedB = model.unitFixed[b] >= 0;
      if (fixedA != fixedB) return fixedA;
      return weight[a] > weight[b];
    });
    std::vector<int> position(static_cast<size_t>(m_units));
    for (int i = 0; i < m_units; ++i) position[m_order[i]] = i;
    m_choiceTies.resize(static_cast<size_t>(m_units));
    for (int u = 0; u < m_units; ++u) {
      for (const UnitEdge& edge : model.edges[u])
        if (edge.weights.choices > 0) m_choiceTies[u].push_back({edge.weights.choices, position[edge.other]});
      std::sort(m_choiceTies[u].begin(), m_choiceTies[u].end(),
                [](const ChoiceTie& a, const ChoiceTie& b) { return a.choices > b.choices; });
    }
    for (int g = 0; g < m_groups; ++g)
      if (!m_labelled[g]) m_freeGroups.push_back(g);
  }

  ExactOutcome Run(const std::optional<TeamSplit>& incumbent) {
    if (incumbent && incumbent->participants == m_model.participants) {
      m_best = m_model.UnitGroupsOf(*incumbent);
      m_bestScore = m_model.ScoreOf(m_best);
      m_found = !m_exclusions.Contains(m_best);
    }
    Place(0);
    Report(Clock::now());
    ExactOutcome outcome;
    outcome.complete = !m_stopped;
    if (m_found) outcome.split = m_model.SplitOf(m_best, m_bestScore, !m_stopped);
    return outcome;
  }

 private:
  PairWeights& Connection(int unit, int group) {
    return m_connection[static_cast<size_t>(unit) * m_groups + group];
  }

  bool Conflicts(int unit, int group) const {
    for (int other : m_model.apart[unit])
      if (m_group[other] == group) return true;
    return false;
  }

  // Groups that the unit may join: its fixed group, or every open group and the first unopened.
  void Candidates(int unit, std::vector<int>& groups) const {
    groups.clear();
    if (m_model.unitFixed[unit] >= 0) {
      groups.push_back(m_model.unitFixed[unit]);
      return;
    }
    for (int g = 0; g < m_groups; ++g)
      if (m_labelled[g]) groups.push_back(g);
    const int opened = std::min(m_openedFree + 1, static_cast<int>(m_freeGroups.size()));
    for (int i = 0; i < opened; ++i) groups.push_back(m_freeGroups[i]);
  }

  void Assign(int unit, int group, int sign) {
    m_group[unit] = sign > 0 ? group : -1;
    m_sizes[group] += sign * m_model.unitSize[unit];
    m_remaining -= static_cast<long long>(sign) * m_model.unitSize[unit];
    if (sign > 0)
      m_current += Connection(unit, group);
    else
      m_current -= Connection(unit, group);
    for (const UnitEdge& edge : m_model.edges[unit]) {
      if (sign > 0)
        Connection(edge.other, group) += edge.weights;
      else
        Connection(edge.other, group) -= edge.weights;
    }
  }

  // Whether groups below the smallest size can still be filled by the persons left.
  bool CanReachMinimum() const {
    long long missing = 0;
    for (int g = 0; g < m_groups; ++g) missing += std::max(0, m_model.minSize - m_sizes[g]);
    return missing <= m_remaining;
  }

  // The least sum of squared sizes the persons left can give: each joins the smallest group with room.
  long long SizeBound() {
    m_fill = m_sizes;
    for (long long left = m_remaining; left > 0; --left) {
      int smallest = -1;
      for (int g = 0; g < m_groups; ++g)
        if (m_fill[g] < m_model.maxSize && (smallest < 0 || m_fill[g] < m_fill[smallest])) smallest = g;
      if (smallest < 0) return 0;
      ++m_fill[smallest];
    }
    long long squares = 0;
    for (int size : m_fill) squares += static_cast<long long>(size) * size;
    return squares;
  }

  // The "+" from the unit to the unplaced units it may still share a group with: the heaviest
  // `room` of them, as a sum for each count.
  void UnplacedChoices(int unit, int depth) {
    m_unplacedChoices.assign(1, 0);
    for (const ChoiceTie& tie : m_choiceTies[unit])
      if (tie.position >= depth) m_unplacedChoices.push_back(m_unplacedChoices.back() + tie.choices);
  }

  // False when an unplaced unit has nowhere to go or the bound is no better than the best. Each
  // figure is bounded on its own: the "-" by the least each unplaced unit adds to the placed where
  // it can go; the "+" also by the heaviest "+" among the unplaced that the room of that group
  // lets join it, each such pair counted from both its ends.
  bool Promising(int depth) {
    PairWeights bound = m_current;
    bound += m_model.inside;
    long long doubledChoices = 0;
    for (int i = depth; i < m_units; ++i) {
      const int unit = m_order[i];
      Candidates(unit, m_candidates);
      UnplacedChoices(unit, depth);
      const long long unplacedTies = static_cast<long long>(m_unplacedChoices.size()) - 1;
      bool any = false;
      PairWeights least{0, 0, 0};
      long long mostChoices = 0;
      for (int g : m_candidates) {
        const int room = m_model.maxSize - m_sizes[g] - m_model.unitSize[unit];
        if (room < 0 || Conflicts(unit, g)) continue;
        const PairWeights& c = Connection(unit, g);
        const long long choices = 2 * c.choices + m_unplacedChoices[std::min<long long>(room, unplacedTies)];
        if (!any) {
          least = c;
        } else {
          least.mutualRejections = std::min(least.mutualRejections, c.mutualRejections);
          least.rejections = std::min(least.rejections, c.rejections);
        }
        mostChoices = std::max(mostChoices, choices);
        any = true;
      }
      if (!any) return false;
      least.choices = 0;
      bound += least;
      doubledChoices += mostChoices;
    }
    bound.choices += doubledChoices / 2;
    if (!m_found) return true;
    return ScoreOfFigures(bound, SizeBound()).BetterThan(m_bestScore);
  }

  void Report(Clock::time_point now) {
    m_lastReport = now;
    if (!m_options.progress) return;
    const auto ms = [](Clock::duration d) -> long long {
      return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    const long long budget = ms(m_deadline - m_start);
    m_options.progress(std::min<long long>(ms(now - m_start), budget), budget);
  }

  // A node at 40 persons takes microseconds, one at thousands a millisecond: the clock is read at
  // each, so that a cancel is seen within a few milliseconds whatever the size.
  void CountNode() {
    const Clock::time_point now = Clock::now();
    if (now >= m_deadline) m_stopped = true;
    if (now - m_lastReport >= kReportInterval) Report(now);
  }

  void Place(int depth) {
    if (m_stopped) return;
    CountNode();
    if (depth == m_units) {
      const TeamScore score = m_model.ScoreOf(m_group);
      if ((!m_found || score.BetterThan(m_bestScore)) && !m_exclusions.Contains(m_group)) {
        m_found = true;
        m_best = m_group;
        m_bestScore = score;
        if (m_options.improved) m_options.improved(m_model.SplitOf(m_best, m_bestScore, false));
      }
      return;
    }
    const int unit = m_order[depth];
    std::vector<int> groups;
    Candidates(unit, groups);
    std::vector<std::pair<std::tuple<long long, long long, long long, long long>, int>> ordered;
    for (int g : groups) {
      if (m_sizes[g] + m_model.unitSize[unit] > m_model.maxSize || Conflicts(unit, g)) continue;
      ordered.push_back({DeltaKey(Connection(unit, g), m_sizes[g]), g});
    }
    std::sort(ordered.begin(), ordered.end());
    for (const auto& [key, g] : ordered) {
      const bool opens = !m_labelled[g] && m_sizes[g] == 0;
      Assign(unit, g, +1);
      if (opens) ++m_openedFree;
      if (CanReachMinimum() && Promising(depth + 1)) Place(depth + 1);
      if (opens) --m_openedFree;
      Assign(unit, g, -1);
      if (m_stopped) return;
    }
  }

  const TeamModel& m_model;
  const TeamSearchOptions& m_options;
  Exclusions m_exclusions;
  Clock::time_point m_start;
  Clock::time_point m_deadline;
  Clock::time_point m_lastReport;
  int m_groups;
  int m_units;
  std::vector<int> m_order;
  struct ChoiceTie {
    long long choices = 0;
    int position = 0;  // of the other unit in the order of placing
  };
  std::vector<std::vector<ChoiceTie>> m_choiceTies;  // per unit, heaviest first
  std::vector<long long> m_unplacedChoices;
  std::vector<int> m_group;
  std::vector<int> m_sizes;
  std::vector<int> m_fill;
  std::vector<PairWeights> m_connection;  // per unit and group: weights to the group's members
  std::vector<char> m_labelled;           // the group has fixed members
  std::vector<int> m_freeGroups;
  std::vector<int> m_candidates;
  int m_openedFree = 0;
  long long m_remaining = 0;
  PairWeights m_current;
  bool m_found = false;
  std::vector<int> m_best;
  TeamScore m_bestScore;
  bool m_stopped = false;
};

// SplitMix64: small, fast, and the same sequence everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : m_state(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

 private:
  std::uint64_t m_state;
};

class Annealing {
  static constexpr long long kConnectionLimit = 4'000'000;
  static constexpr long long kWorkBetweenCheckpoints = 200'000;

 public:
  Annealing(const TeamModel& model, const TeamSearchOptions& options)
      : m_model(model),
        m_options(options),
        m_exclusions(model, options),
        m_random(options.seed),
        m_groups(model.groupCount),
        m_units(model.UnitCount()),
        m_members(static_cast<size_t>(m_groups)),
        m_position(static_cast<size_t>(m_units)),
        m_marked(static_cast<size_t>(m_units)),
        m_connected(static_cast<long long>(m_units) * m_groups <= kConnectionLimit),
        m_weightTo(static_cast<size_t>(m_units)) {
    long long choiceDegree = 0;
    long long rejectionDegree = 0;
    for (int u = 0; u < m_units; ++u) {
      PairWeights degree;
      for (const UnitEdge& edge : model.edges[u]) degree += edge.weights;
      choiceDegree = std::max(choiceDegree, degree.choices);
      rejectionDegree = std::max(rejectionDegree, degree.rejections);
      if (model.unitFixed[u] < 0) m_movable.push_back(u);
    }
    // One step changes the "+" inside by at most twice the largest degree, and likewise the "-".
    m_rejectionWeight = 2.0 * static_cast<double>(choiceDegree) + 1;
    m_mutualWeight = m_rejectionWeight * (2.0 * static_cast<double>(rejectionDegree) + 1);
    m_sizeWeight = 0.5 / (2.0 * static_cast<double>(model.participants.size()) + 1);
  }

  std::optional<TeamSplit> Run() {
    if (!Construct()) return std::nullopt;
    Consider();
    // Two long rounds find better splits than many short ones of the same work (a company of
    // 150 into 15 crews: within 1 % of a run a hundred times longer, where eight rounds of a
    // quarter the length each stay 1.6 % short).
    const long long perRound =
        std::clamp<long long>(12'000LL * static_cast<long long>(m_model.participants.size()), 50'000,
                              4'000'000) *
        std::max(m_options.effort, 1);
    constexpr int kRounds = 2;
    // The later rounds start where single "+" are still traded, not from disorder.
    constexpr double kReheat = 0.7;
    const long long total = perRound * kRounds;
    if (m_groups > 1 && !m_movable.empty()) {
      const double hot = StartingTemperature();
      for (int round = 0; round < kRounds; ++round) {
        if (round > 0 && m_haveBest) Load(m_best);
        Anneal(perRound, round == 0 ? hot : std::min(hot, kReheat), total, perRound * round);
      }
    }
    if (m_haveBest) Load(m_best);
    Descend(total);
    Consider();
    if (m_options.progress) m_options.progress(total, total);
    if (!m_haveBest) return std::nullopt;
    return m_model.SplitOf(m_best, m_bestScore, false);
  }

 private:
  struct Tally {
    PairWeights from;    // to the members of the unit's own group
    PairWeights to;      // to the members of the target group
    PairWeights marked;  // to the units marked as taking part in the step
  };

  Tally TallyOf(int unit, int target) const {
    Tally tally;
    const int own = m_group[unit];
    for (const UnitEdge& edge : m_model.edges[unit]) {
      const int g = m_group[edge.other];
      if (g == own)
        tally.from += edge.weights;
      else if (g == target)
        tally.to += edge.weights;
      if (m_marked[edge.other]) tally.marked += edge.weights;
    }
    return tally;
  }

  // Whether a unit of the apart list, other than the marked ones, is in the group.
  bool Conflicts(int unit, int group) const {
    for (int other : m_model.apart[unit])
      if (!m_marked[other] && m_group[other] == group) return true;
    return false;
  }

  bool SizeFits(long long size) const { return size >= m_model.minSize && size <= m_model.maxSize; }

  PairWeights& Connection(int unit, int group) {
    return m_connection[static_cast<size_t>(unit) * m_groups + group];
  }

  void Connect(int unit, int group, bool joins) {
    if (!m_connected) return;
    for (const UnitEdge& edge : m_model.edges[unit]) {
      if (joins)
        Connection(edge.other, group) += edge.weights;
      else
        Connection(edge.other, group) -= edge.weights;
    }
  }

  void ClearState() {
    for (auto& members : m_members) members.clear();
    m_group.assign(static_cast<size_t>(m_units), -1);
    m_sizes.assign(static_cast<size_t>(m_groups), 0);
    if (m_connected) m_connection.assign(static_cast<size_t>(m_units) * m_groups, PairWeights{});
  }

  void Put(int unit, int group) {
    Connect(unit, group, true);
    m_group[unit] = group;
    m_position[unit] = static_cast<int>(m_members[group].size());
    m_members[group].push_back(unit);
    m_sizes[group] += m_model.unitSize[unit];
  }

  void Remove(int unit) {
    Connect(unit, m_group[unit], false);
    std::vector<int>& members = m_members[m_group[unit]];
    const int last = members.back();
    members[m_position[unit]] = last;
    m_position[last] = m_position[unit];
    members.pop_back();
    m_sizes[m_group[unit]] -= m_model.unitSize[unit];
    m_group[unit] = -1;
  }

  void Load(const std::vector<int>& unitGroup) {
    ClearState();
    for (int u = 0; u < m_units; ++u) Put(u, unitGroup[u]);
    m_score = m_model.ScoreOf(m_group);
  }

  // Fixed units first, then the most constrained: each to the group that most needs persons, then
  // where its ties are best. The smallest sizes are then made up by moves.
  bool Construct() {
    ClearState();
    for (int u = 0; u < m_units; ++u)
      if (m_model.unitFixed[u] >= 0) Put(u, m_model.unitFixed[u]);
    std::vector<int> order = m_movable;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      if (m_model.apart[a].size() != m_model.apart[b].size())
        return m_model.apart[a].size() > m_model.apart[b].size();
      return m_model.unitSize[a] > m_model.unitSize[b];
    });
    std::vector<PairWeights> toGroup(static_cast<size_t>(m_groups));
    for (int unit : order) {
      m_work += m_groups;
      if (m_work >= kWorkBetweenCheckpoints) Checkpoint(0, 1);
      for (const UnitEdge& edge : m_model.edges[unit])
        if (m_group[edge.other] >= 0) toGroup[m_group[edge.other]] += edge.weights;
      int chosen = -1;
      auto key = [&](int g) {
        return std::tuple(m_sizes[g] >= m_model.minSize, DeltaKey(toGroup[g], 0), m_sizes[g], g);
      };
      for (int g = 0; g < m_groups; ++g) {
        if (m_sizes[g] + m_model.unitSize[unit] > m_model.maxSize || Conflicts(unit, g)) continue;
        if (chosen < 0 || key(g) < key(chosen)) chosen = g;
      }
      for (const UnitEdge& edge : m_model.edges[unit])
        if (m_group[edge.other] >= 0) toGroup[m_group[edge.other]] = {};
      if (chosen < 0) return false;
      Put(unit, chosen);
    }
    for (int g = 0; g < m_groups; ++g) {
      while (m_sizes[g] < m_model.minSize) {
        int donor = -1;
        for (int unit : m_movable) {
          const int from = m_group[unit];
          if (from != g && m_sizes[from] - m_model.unitSize[unit] >= m_model.minSize &&
              m_sizes[g] + m_model.unitSize[unit] <= m_model.maxSize && !Conflicts(unit, g)) {
            donor = unit;
            break;
          }
        }
        if (donor < 0) return false;
        Remove(donor);
        Put(donor, g);
      }
    }
    m_score = m_model.ScoreOf(m_group);
    return true;
  }

  double Energy(const PairWeights& w, long long sizeSquares) const {
    return m_mutualWeight * static_cast<double>(w.mutualRejections) +
           m_rejectionWeight * static_cast<double>(w.rejections) - static_cast<double>(w.choices) +
           m_sizeWeight * static_cast<double>(sizeSquares);
  }

  // A step: one unit to another group, or exchanged for units of that group whose sizes make up
  // for it.
  struct Step {
    int unit = -1;
    int target = -1;
    std::vector<int> partners;
    PairWeights change;
    long long sizeChange = 0;
  };

  static long long SquareChange(long long size, long long by) {
    return (size + by) * (size + by) - size * size;
  }

  bool MoveStep(int unit, int target, Step& step) const {
    const int own = m_group[unit];
    const int size = m_model.unitSize[unit];
    if (!SizeFits(m_sizes[own] - size) || !SizeFits(m_sizes[target] + size) || Conflicts(unit, target))
      return false;
    const Tally tally = TallyOf(unit, target);
    step.unit = unit;
    step.target = target;
    step.partners.clear();
    step.change = tally.to;
    step.change -= tally.from;
    step.sizeChange = SquareChange(m_sizes[own], -size) + SquareChange(m_sizes[target], size);
    return true;
  }

  // The unit and the partners (all of one other group) change places. Pairs among the partners
  // stay together; so, counted from both sides, the unit's weights to the partners appear three
  // times in the sums below where they should not.
  bool SwapStep(int unit, const std::vector<int>& partners, Step& step) {
    const int own = m_group[unit];
    const int target = m_group[partners.front()];
    int partnerSize = 0;
    for (int partner : partners) partnerSize += m_model.unitSize[partner];
    const int by = partnerSize - m_model.unitSize[unit];
    if (!SizeFits(m_sizes[own] + by) || !SizeFits(m_sizes[target] - by)) return false;
    m_marked[unit] = 1;
    for (int partner : partners) m_marked[partner] = 1;
    bool allowed = !Conflicts(unit, target);
    for (int partner : partners) allowed = allowed && !Conflicts(partner, own);
    if (allowed) {
      m_marked[unit] = 0;
      const Tally mine = TallyOf(unit, target);
      m_marked[unit] = 1;
      step.change = mine.to;
      step.change -= mine.from;
      for (int partner : partners) {
        const Tally theirs = TallyOf(partner, own);
        step.change += theirs.to;
        step.change -= theirs.from;
        step.change += theirs.marked;
      }
      for (int i = 0; i < 3; ++i) step.change -= mine.marked;
      step.unit = unit;
      step.target = target;
      step.partners = partners;
      step.sizeChange = SquareChange(m_sizes[own], by) + SquareChange(m_sizes[target], -by);
    }
    m_marked[unit] = 0;
    for (int partner : partners) m_marked[partner] = 0;
    return allowed;
  }

  void Apply(const Step& step) {
    const int own = m_group[step.unit];
    Remove(step.unit);
    for (int partner : step.partners) {
      Remove(partner);
      Put(partner, own);
    }
    Put(step.unit, step.target);
    m_score.mutualRejections += step.change.mutualRejections;
    m_score.rejections += step.change.rejections;
    m_score.choices += step.change.choices;
    m_score.sizeSquares += step.sizeChange;
  }

  // Of the exchanges of the unit for one member of the group, the one that lowers the energy most.
  bool BestSingleSwap(int unit, const std::vector<int>& members, Step& step) {
    m_work += static_cast<long long>(members.size());
    if (m_connected) return BestConnectedSwap(unit, members, step);
    bool found = false;
    double best = 0;
    for (size_t i = 0; i < members.size(); ++i) {
      const int partner = members[i];
      if (m_model.unitFixed[partner] >= 0) continue;
      m_partners.assign(1, partner);
      if (!SwapStep(unit, m_partners, m_candidate)) continue;
      const double energy = Energy(m_candidate.change, m_candidate.sizeChange);
      if (!found || energy < best) {
        found = true;
        best = energy;
        std::swap(step, m_candidate);
      }
    }
    return found;
  }

  // The same from the weights kept per group: the sums need no pass over the ties.
  bool BestConnectedSwap(int unit, const std::vector<int>& members, Step& step) {
    const int own = m_group[unit];
    const int target = m_group[members.front()];
    for (const UnitEdge& edge : m_model.edges[unit]) m_weightTo[edge.other] = edge.weights;
    m_marked[unit] = 1;
    bool found = false;
    double best = 0;
    for (const int partner : members) {
      const int by = m_model.unitSize[partner] - m_model.unitSize[unit];
      if (m_model.unitFixed[partner] >= 0 || !SizeFits(m_sizes[own] + by) || !SizeFits(m_sizes[target] - by))
        continue;
      m_marked[partner] = 1;
      const bool allowed = !Conflicts(unit, target) && !Conflicts(partner, own);
      m_marked[partner] = 0;
      if (!allowed) continue;
      PairWeights change = Connection(unit, target);
      change -= Connection(unit, own);
      change += Connection(partner, own);
      change -= Connection(partner, target);
      change -= m_weightTo[partner];
      change -= m_weightTo[partner];
      const long long sizeChange = SquareChange(m_sizes[own], by) + SquareChange(m_sizes[target], -by);
      const double energy = Energy(change, sizeChange);
      if (!found || energy < best) {
        found = true;
        best = energy;
        step.unit = unit;
        step.target = target;
        step.partners.assign(1, partner);
        step.change = change;
        step.sizeChange = sizeChange;
      }
    }
    m_marked[unit] = 0;
    for (const UnitEdge& edge : m_model.edges[unit]) m_weightTo[edge.other] = {};
    return found;
  }

  // Half the time the group of someone the unit has a tie with, where a step is most often worth
  // taking; otherwise any other group.
  int RandomTarget(int unit) {
    const std::vector<UnitEdge>& edges = m_model.edges[unit];
    if (!edges.empty() && (m_random.Next() & 1) != 0) {
      const int target = m_group[edges[m_random.Below(static_cast<int>(edges.size()))].other];
      if (target != m_group[unit]) return target;
    }
    int target = m_random.Below(m_groups - 1);
    if (target >= m_group[unit]) ++target;
    return target;
  }

  // A random step that keeps the constraints, if the draw gives one. The partners of an exchange
  // are drawn from the target group until their size makes up for the unit's.
  bool RandomStep(Step& step) {
    const int unit = m_movable[m_random.Below(static_cast<int>(m_movable.size()))];
    const int target = RandomTarget(unit);
    const bool moveFirst = (m_random.Next() & 1) != 0;
    if (moveFirst && MoveStep(unit, target, step)) return true;
    const std::vector<int>& members = m_members[target];
    if (!members.empty() && BestSingleSwap(unit, members, step)) return true;
    m_partners.clear();
    int partnerSize = 0;
    for (int draw = 0; draw < 4 && !members.empty() && partnerSize < m_model.unitSize[unit]; ++draw) {
      const int partner = members[m_random.Below(static_cast<int>(members.size()))];
      if (m_model.unitFixed[partner] >= 0 ||
          std::find(m_partners.begin(), m_partners.end(), partner) != m_partners.end())
        continue;
      m_partners.push_back(partner);
      partnerSize += m_model.unitSize[partner];
    }
    if (!m_partners.empty() && SwapStep(unit, m_partners, step)) return true;
    return !moveFirst && MoveStep(unit, target, step);
  }

  double StartingTemperature() {
    double sum = 0;
    int count = 0;
    Step step;
    for (int i = 0; i < 1000; ++i) {
      if (!RandomStep(step)) continue;
      const double rise = Energy(step.change, step.sizeChange);
      if (rise > 0) {
        sum += rise;
        ++count;
      }
    }
    return count ? std::max(sum / count, 1.0) : 1.0;
  }

  void Consider() {
    if (m_haveBest && !m_score.BetterThan(m_bestScore)) return;
    if (m_exclusions.Contains(m_group)) return;
    m_haveBest = true;
    m_best = m_group;
    m_bestScore = m_score;
    m_bestChanged = true;
  }

  // Every few thousand steps, or sooner when the steps weigh many members (a large group in few
  // groups), so that a cancel is seen within milliseconds.
  void Checkpoint(long long done, long long total) {
    m_work = 0;
    if (m_bestChanged && m_options.improved) m_options.improved(m_model.SplitOf(m_best, m_bestScore, false));
    m_bestChanged = false;
    if (m_options.progress) m_options.progress(done, total);
  }

  void Anneal(long long iterations, double hot, long long total, long long doneBefore) {
    constexpr double kCold = 0.15;
    const double cooling = std::pow(kCold / hot, 1.0 / static_cast<double>(iterations));
    double temperature = hot;
    Step step;
    for (long long i = 0; i < iterations; ++i, temperature *= cooling) {
      if ((i & 8191) == 0 || m_work >= kWorkBetweenCheckpoints) Checkpoint(doneBefore + i, total);
      if (!RandomStep(step)) continue;
      const double rise = Energy(step.change, step.sizeChange);
      if (rise > 0 && m_random.Unit() >= std::exp(-rise / temperature)) continue;
      Apply(step);
      Consider();
    }
  }

  // Takes every step that betters the exact order of the figures until none does.
  // Reports progress as all but done, so that a long pass over a large group can be cancelled.
  void Descend(long long total) {
    bool improved = true;
    Step step;
    auto better = [&](const Step& s) { return DeltaKey(s.change, s.sizeChange) < TeamScore{}.Key(); };
    while (improved) {
      improved = false;
      for (size_t i = 0; i < m_movable.size(); ++i) {
        const int unit = m_movable[i];
        m_work += m_groups;
        if ((i & 255) == 0 || m_work >= kWorkBetweenCheckpoints) Checkpoint(total - 1, total);
        for (int g = 0; g < m_groups; ++g) {
          if (g != m_group[unit] && MoveStep(unit, g, step) && better(step)) {
            Apply(step);
            improved = true;
          }
        }
      }
      for (size_t i = 0; i < m_movable.size(); ++i) {
        if ((i & 255) == 0) Checkpoint(total - 1, total);
        for (size_t j = i + 1; j < m_movable.size(); ++j) {
          if (++m_work >= kWorkBetweenCheckpoints) Checkpoint(total - 1, total);
          const int unit = m_movable[i];
          const int partner = m_movable[j];
          if (m_group[unit] == m_group[partner]) continue;
          m_partners.assign(1, partner);
          if (SwapStep(unit, m_partners, step) && better(step)) {
            Apply(step);
            improved = true;
          }
        }
      }
    }
  }

  const TeamModel& m_model;
  const TeamSearchOptions& m_options;
  Exclusions m_exclusions;
  Random m_random;
  int m_groups;
  int m_units;
  std::vector<int> m_movable;
  std::vector<int> m_group;
  std::vector<int> m_sizes;
  std::vector<std::vector<int>> m_members;
  std::vector<int> m_position;  // of each unit in its group's member list
  std::vector<char> m_marked;   // units taking part in the step being weighed
  std::vector<int> m_partners;
  Step m_candidate;
  // Per unit and group, the weights to the group's members, kept while their number is moderate.
  bool m_connected = false;
  std::vector<PairWeights> m_connection;
  std::vector<PairWeights> m_weightTo;  // scratch: the weights to the unit being weighed
  TeamScore m_score;
  double m_mutualWeight = 1;
  double m_rejectionWeight = 1;
  double m_sizeWeight = 0;
  long long m_work = 0;  // members weighed since the last checkpoint
  bool m_haveBest = false;
  bool m_bestChanged = false;
  std::vector<int> m_best;
  TeamScore m_bestScore;
};

}  // namespace

bool ProofFits(const TeamModel& model) {
  // A level of the search takes a few hundred bytes of a thread's stack of 8 MiB.
  constexpr int kDepthLimit = 4'000;
  constexpr long long kTableLimit = 4'000'000;
  return model.UnitCount() <= kDepthLimit &&
         static_cast<long long>(model.UnitCount()) * model.groupCount <= kTableLimit;
}

ExactOutcome SearchExactly(const TeamModel& model, const TeamSearchOptions& options,
                           const std::optional<TeamSplit>& incumbent) {
  return ExactSearch(model, options).Run(incumbent);
}

std::optional<TeamSplit> SearchLocally(const TeamModel& model, const TeamSearchOptions& options) {
  return Annealing(model, options).Run();
}
