/*
 * Turns a team-splitting problem into a compact model for a search. The constructor checks the
 * conditions, merges persons who must stay together into units, and folds the ties between persons
 * into weights inside units or on edges between two units. A candidate split is then a vector
 * giving each unit its group; the remaining TeamModel methods score such a vector and convert it
 * to and from a split by person. Conditions that contradict one another in a way the constructor
 * can detect raise a PlatformError naming the persons or groups concerned.
 */
#include "teams/TeamModel.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "platform/core/PlatformError.h"
#include "sociomatrix/Marks.h"

// One-way kinds leave the second mark empty.
MarksOfTie MarksOf(TieKind kind) {
  switch (kind) {
    case TieKind::Choice:
      return {kChoiceMark, {}};
    case TieKind::MutualChoice:
      return {kChoiceMark, kChoiceMark};
    case TieKind::Rejection:
      return {kRejectionMark, {}};
    case TieKind::MutualRejection:
      return {kRejectionMark, kRejectionMark};
    case TieKind::ChoiceAnsweredByRejection:
      return {kChoiceMark, kRejectionMark};
  }
  return {};
}

// Weights are counted per mark, not per tie: a mutual choice adds 2 choices, a mutual rejection
// adds 2 rejections and 1 mutual rejection, and a choice answered by rejection adds 1 of each.
PairWeights WeightsOfTie(TieKind kind) {
  const MarksOfTie marks = MarksOf(kind);
  PairWeights weights;
  for (std::string_view mark : {marks.forward, marks.backward}) {
    if (IsChoice(mark)) ++weights.choices;
    if (IsRejection(mark)) ++weights.rejections;
  }
  if (kind == TieKind::MutualRejection) weights.mutualRejections = 1;
  return weights;
}

TeamScore ScoreOfFigures(const PairWeights& inside, long long sizeSquares) {
  return {inside.mutualRejections, inside.rejections, inside.choices, sizeSquares};
}

// With the number of persons and groups fixed, a smaller sum of squares means more even groups:
// sizes 3 and 3 give 18, 4 and 2 give 20.
TeamScore ScoreOfFigures(const PairWeights& inside, const std::vector<long long>& sizes) {
  long long squares = 0;
  for (long long size : sizes) squares += size * size;
  return ScoreOfFigures(inside, squares);
}

// Renumbers groups by first appearance, so splits that differ only in group numbers become equal:
// {2, 0, 2, 1} gives {0, 1, 0, 2}. The map's size is read before the insertion, and emplace leaves
// a group already seen with its first number.
std::vector<int> CanonicalGroups(const std::vector<int>& groupOf) {
  std::map<int, int> renumbered;
  std::vector<int> canonical;
  canonical.reserve(groupOf.size());
  for (int group : groupOf)
    canonical.push_back(renumbered.emplace(group, static_cast<int>(renumbered.size())).first->second);
  return canonical;
}

namespace {

class DisjointSets {
 public:
  explicit DisjointSets(int count) : m_parent(static_cast<size_t>(count)) {
    std::iota(m_parent.begin(), m_parent.end(), 0);
  }
  // Each step also points x at its grandparent, which shortens the path for later calls.
  int Find(int x) {
    while (m_parent[x] != x) x = m_parent[x] = m_parent[m_parent[x]];
    return x;
  }
  // The smaller root becomes the parent, so a parent is never greater than its child and the
  // chains cannot form a cycle.
  void Join(int a, int b) {
    a = Find(a);
    b = Find(b);
    if (a != b) m_parent[std::max(a, b)] = std::min(a, b);
  }

 private:
  // An element that is its own parent is the root of its set.
  std::vector<int> m_parent;
};

std::string Number(long long value) { return std::to_string(value); }

}  // namespace

// Takes the person's number in the problem, not an index into participants. Without a label,
// person 4 is shown as "№ 5".
std::string TeamModel::Label(int person) const {
  if (person >= 0 && person < static_cast<int>(m_labels.size()) && !m_labels[person].empty())
    return m_labels[person];
  return "№ " + Number(person + 1);
}

TeamModel::TeamModel(const TeamProblem& problem) : m_labels(problem.labels) {
  participants = problem.participants;
  // Sorting puts duplicates side by side for the check below and allows the binary searches. From
  // here on, i is a position in this sorted list.
  std::sort(participants.begin(), participants.end());
  const int n = static_cast<int>(participants.size());
  if (!FormsGroup(n)) throw PlatformError("Для розподілу на групи потрібно щонайменше дві особи.");
  for (int i = 1; i < n; ++i)
    if (participants[i] == participants[i - 1])
      throw PlatformError(Label(participants[i]) + " вказано серед учасників двічі.");
  auto indexOf = [&](int person) {
    const auto at = std::lower_bound(participants.begin(), participants.end(), person);
    if (at == participants.end() || *at != person)
      throw PlatformError(Label(person) + " не бере участі в розподілі, а для цієї особи задано умову.");
    return static_cast<int>(at - participants.begin());
  };

  const TeamConstraints& c = problem.constraints;
  if (c.minSize < 1) throw PlatformError("Найменший розмір групи має бути щонайменше 1.");
  if (c.maxSize < 0 || c.groupCount < 0)
    throw PlatformError("Кількість і розмір груп не можуть бути від'ємними.");
  minSize = c.minSize;
  // A largest size of 0 means no limit, so one group may hold everybody.
  maxSize = c.maxSize == 0 ? n : c.maxSize;
  if (minSize > maxSize)
    throw PlatformError("Найменший розмір групи (" + Number(minSize) + ") більший за найбільший (" +
                        Number(maxSize) + ").");
  // A group count of 0 asks for the fewest groups that can hold everyone, rounded up: 10 persons
  // with at most 4 per group give (10 + 3) / 4 = 3. The checks above guarantee that maxSize is at
  // least 1 here.
  groupCount = c.groupCount != 0 ? c.groupCount : (n + maxSize - 1) / maxSize;
  if (groupCount > n)
    throw PlatformError("Груп (" + Number(groupCount) + ") більше, ніж осіб (" + Number(n) + ").");
  // The product is widened to long long so that large settings cannot overflow int before the
  // comparison.
  if (static_cast<long long>(groupCount) * minSize > n)
    throw PlatformError(Number(n) + " осіб не вистачить на " + Number(groupCount) + " груп щонайменше по " +
                        Number(minSize) + " осіб.");
  if (static_cast<long long>(groupCount) * maxSize < n)
    throw PlatformError(Number(n) + " осіб не вміститься в " + Number(groupCount) + " груп щонайбільше по " +
                        Number(maxSize) + " осіб.");

  std::vector<int> fixedOf(static_cast<size_t>(n), -1);
  for (const FixedPerson& fixed : c.fixed) {
    const int i = indexOf(fixed.person);
    if (fixed.group < 0 || fixed.group >= groupCount)
      throw PlatformError(Label(fixed.person) + " закріплено за групою " + Number(fixed.group + 1) +
                          ", а груп лише " + Number(groupCount) + ".");
    // Fixing a person to the same group twice is accepted; only two different groups conflict.
    if (fixedOf[i] >= 0 && fixedOf[i] != fixed.group)
      throw PlatformError(Label(fixed.person) + " закріплено і за групою " + Number(fixedOf[i] + 1) +
                          ", і за групою " + Number(fixed.group + 1) + ".");
    fixedOf[i] = fixed.group;
  }
  DisjointSets sets(n);
  // All "together" pairs are joined before an "apart" pair is tested, because they chain: A with B
  // and B with C also rules out A apart from C.
  for (const PersonPair& pair : c.together) sets.Join(indexOf(pair.first), indexOf(pair.second));
  for (const PersonPair& pair : c.apart) {
    const int a = indexOf(pair.first);
    const int b = indexOf(pair.second);
    if (a == b) throw PlatformError(Label(pair.first) + " не може бути окремо від самої себе.");
    if (sets.Find(a) == sets.Find(b))
      throw PlatformError(Label(pair.first) + " і " + Label(pair.second) +
                          " мають бути окремо, але умови «разом» ставлять їх в одну групу.");
  }

  // Units are numbered by their earliest member, and members are listed in ascending order. With
  // four persons where 0 and 2 are joined, the units are {0, 2}, {1}, {3} and unitOf is 0, 1, 0,
  // 2.
  std::vector<int> unitOf(static_cast<size_t>(n), -1);
  std::vector<int> unitOfRoot(static_cast<size_t>(n), -1);
  for (int i = 0; i < n; ++i) {
    int& unit = unitOfRoot[sets.Find(i)];
    if (unit < 0) {
      unit = UnitCount();
      unitMembers.emplace_back();
      unitSize.push_back(0);
      unitFixed.push_back(-1);
    }
    unitOf[i] = unit;
    unitMembers[unit].push_back(i);
    ++unitSize[unit];
    if (fixedOf[i] < 0) continue;
    // One fixed member fixes the whole unit, so a second member fixed to another group is a
    // contradiction.
    int& fixed = unitFixed[unit];
    if (fixed >= 0 && fixed != fixedOf[i]) {
      throw PlatformError(Label(participants[unitMembers[unit].front()]) + " і " + Label(participants[i]) +
                          " мають бути разом, але закріплені за різними групами (" + Number(fixed + 1) +
                          " і " + Number(fixedOf[i] + 1) + ").");
    }
    fixed = fixedOf[i];
  }
  // Counts persons, not units, because one fixed unit can take several places in its group.
  std::vector<long long> fixedPersons(static_cast<size_t>(groupCount));
  for (int u = 0; u < UnitCount(); ++u) {
    if (unitSize[u] > maxSize) {
      std::string names;
      for (size_t k = 0; k < unitMembers[u].size() && k < 3; ++k)
        names += (k ? ", " : "") + Label(participants[unitMembers[u][k]]);
      if (unitMembers[u].size() > 3) names += ", …";
      throw PlatformError("Разом мають бути " + Number(unitSize[u]) + " осіб (" + names +
                          "), а група вміщує щонайбільше " + Number(maxSize) + ".");
    }
    if (unitFixed[u] >= 0) fixedPersons[unitFixed[u]] += unitSize[u];
  }
  for (int g = 0; g < groupCount; ++g)
    if (fixedPersons[g] > maxSize)
      throw PlatformError("За групою " + Number(g + 1) + " закріплено " + Number(fixedPersons[g]) +
                          " осіб, а вона вміщує щонайбільше " + Number(maxSize) + ".");

  apart.resize(unitSize.size());
  for (const PersonPair& pair : c.apart) {
    const int a = unitOf[indexOf(pair.first)];
    const int b = unitOf[indexOf(pair.second)];
    // The first test matters: two free units both hold -1 and would otherwise look fixed to the
    // same group. Passing these checks does not prove that a split exists: three persons all apart
    // from one another pass with two groups of at most 2.
    if (unitFixed[a] >= 0 && unitFixed[a] == unitFixed[b])
      throw PlatformError(Label(pair.first) + " і " + Label(pair.second) +
                          " мають бути окремо, але обоє закріплені за групою " + Number(unitFixed[a] + 1) +
                          ".");
    apart[a].push_back(b);
    apart[b].push_back(a);
  }
  // Different person pairs can link the same two units, so repeats are removed.
  for (auto& list : apart) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }

  // Keyed with the smaller unit first, so ties in both directions between two units add up in one
  // entry.
  std::map<std::pair<int, int>, PairWeights> between;
  for (const Tie& tie : problem.ties) {
    const auto from = std::lower_bound(participants.begin(), participants.end(), tie.from);
    const auto to = std::lower_bound(participants.begin(), participants.end(), tie.to);
    // A tie to or from someone outside the split is skipped, whereas a condition on such a person
    // is an error.
    if (from == participants.end() || *from != tie.from || to == participants.end() || *to != tie.to)
      continue;
    const int a = unitOf[from - participants.begin()];
    const int b = unitOf[to - participants.begin()];
    // Members of a unit share a group in every split, so these weights are a constant part of the
    // score.
    if (a == b)
      inside += WeightsOfTie(tie.kind);
    else
      between[{std::min(a, b), std::max(a, b)}] += WeightsOfTie(tie.kind);
  }
  edges.resize(unitSize.size());
  // Each edge is stored at both of its units, so a sum over all the lists must count it from one
  // side only.
  for (const auto& [pair, weights] : between) {
    edges[pair.first].push_back({pair.second, weights});
    edges[pair.second].push_back({pair.first, weights});
  }
}

// The score is stored as passed, not recomputed, so it must belong to this unitGroup.
TeamSplit TeamModel::SplitOf(const std::vector<int>& unitGroup, const TeamScore& score, bool proven) const {
  TeamSplit split;
  split.groupCount = groupCount;
  split.participants = participants;
  split.groupOf.assign(participants.size(), 0);
  for (int u = 0; u < UnitCount(); ++u)
    for (int i : unitMembers[u]) split.groupOf[i] = unitGroup[u];
  split.score = score;
  split.proven = proven;
  return split;
}

// The reverse of SplitOf. Only the first member of each unit is read, so the split must have the
// same participants in the same order and keep each unit in one group.
std::vector<int> TeamModel::UnitGroupsOf(const TeamSplit& split) const {
  std::vector<int> unitGroup(unitSize.size());
  for (int u = 0; u < UnitCount(); ++u) unitGroup[u] = split.groupOf[unitMembers[u].front()];
  return unitGroup;
}

// Recomputes the score from scratch. Each value in unitGroup must lie in 0 .. groupCount - 1,
// since it indexes the sizes.
TeamScore TeamModel::ScoreOf(const std::vector<int>& unitGroup) const {
  PairWeights sum = inside;
  for (int u = 0; u < UnitCount(); ++u)
    for (const UnitEdge& edge : edges[u])
      if (edge.other > u && unitGroup[edge.other] == unitGroup[u]) sum += edge.weights;
  std::vector<long long> sizes(static_cast<size_t>(groupCount));
  for (int u = 0; u < UnitCount(); ++u) sizes[unitGroup[u]] += unitSize[u];
  return ScoreOfFigures(sum, sizes);
}

// States that no split exists, so it suits only a search that has ruled out every possibility.
// When splits were excluded, it speaks of another split instead of blaming the conditions.
std::string NoSplitMessage(const TeamSearchOptions& options) {
  if (!options.excluded.empty()) return "Іншого розподілу, що виконує всі умови, немає.";
  return "Жоден розподіл не виконує всіх умов разом: умови «окремо», закріплення за групами й розміри груп "
         "суперечать одна одній.";
}

// For a search that ended without a result: it says only that none was found and suggests
// loosening the conditions.
std::string NoSplitFoundMessage(const TeamSearchOptions& options) {
  if (!options.excluded.empty()) return "Іншого розподілу, що виконує всі умови, не знайдено.";
  return "Не вдалося знайти розподіл, що виконує всі умови «окремо», закріплення за групами й розміри груп. "
         "Послабте ці умови.";
}
