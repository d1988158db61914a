/*
 * Turns the marks of a sociomatrix into ties between persons and derives from them the cliques,
 * mutual pairs and text lists of a group. CopySociogramInput takes what is needed out of the
 * tables, BuildSociogramData works from that copy alone, and subgroups, restricted views and
 * neighbourhoods are read from the finished data. Marks and roster rows number persons from 1,
 * while ties and person lists index them from 0; TiesFromMarkList makes the shift. The clique
 * search works on sorted lists throughout. The sub-unit functions at the end handle names only and
 * are independent of the rest.
 */
#include "sociogram/Sociogram.h"

#include <algorithm>
#include <optional>
#include <set>

#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "sociomatrix/Marks.h"

namespace {

// The kind of the tie that a mark (a choice or not, from the row's person) and its answer (back from
// the column's person, if any) make, and whether this side of the pair reports it: a pair met from both sides
// is reported once, a choice answered by a rejection from the chooser's side.
bool TieOfMarks(bool choice, std::optional<bool> answerIsChoice, bool giverFirst, TieKind& kind) {
  if (!answerIsChoice) {
    kind = choice ? TieKind::Choice : TieKind::Rejection;
    return true;
  }
  if (*answerIsChoice == choice) {
    kind = choice ? TieKind::MutualChoice : TieKind::MutualRejection;
    return giverFirst;
  }
  // Reported from the chooser's side, so `from` of such a tie is the chooser, which TiesOfPerson
  // relies on. If 2 chooses 5 and 5 rejects 2, the mark 2 to 5 makes the tie and 5 to 2 makes
  // none.
  kind = TieKind::ChoiceAnsweredByRejection;
  return choice;
}

// The sorted neighbours of each person in the mutual-choice graph.
std::vector<std::vector<int>> MutualChoiceNeighbours(int personCount, const std::vector<Tie>& ties) {
  std::vector<std::vector<int>> neighbours(static_cast<size_t>(personCount));
  for (const Tie& tie : ties) {
    if (tie.kind != TieKind::MutualChoice) continue;
    neighbours[tie.from].push_back(tie.to);
    neighbours[tie.to].push_back(tie.from);
  }
  // The clique search does set operations on these lists, which need ascending order.
  for (auto& list : neighbours) std::sort(list.begin(), list.end());
  return neighbours;
}

std::vector<int> Intersection(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<int> result;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(result));
  return result;
}

// Bron-Kerbosch with the Tomita pivot: reports every maximal clique that extends `clique` by
// persons of `candidates` and by none of `excluded`.
class CliqueSearch {
 public:
  explicit CliqueSearch(const std::vector<std::vector<int>>& neighbours) : m_neighbours(neighbours) {}

  // `clique` is shared by the whole recursion and restored after each branch; the two lists are
  // copies because the loop changes them. Both have to come in ascending order.
  void Extend(std::vector<int>& clique, std::vector<int> candidates, std::vector<int> excluded) {
    if (candidates.empty()) {
      // Somebody left in `excluded` is tied to every member, so the clique could still grow and is
      // not maximal.
      if (excluded.empty()) m_found.push_back(clique);
      return;
    }
    // A maximal clique holds either the pivot or someone not tied to the pivot, so the pivot's
    // neighbours need no branch of their own here.
    const int pivot = Pivot(candidates, excluded);
    std::vector<int> outsidePivot;
    std::set_difference(candidates.begin(), candidates.end(), m_neighbours[pivot].begin(),
                        m_neighbours[pivot].end(), std::back_inserter(outsidePivot));
    for (int person : outsidePivot) {
      clique.push_back(person);
      Extend(clique, Intersection(candidates, m_neighbours[person]),
             Intersection(excluded, m_neighbours[person]));
      clique.pop_back();
      // Every clique that extends the current one by this person is found by now; moving them to
      // `excluded` stops a later branch from reporting one again, and lower_bound keeps both lists
      // sorted.
      candidates.erase(std::lower_bound(candidates.begin(), candidates.end(), person));
      excluded.insert(std::lower_bound(excluded.begin(), excluded.end(), person), person);
    }
  }

  std::vector<std::vector<int>>& Found() { return m_found; }

 private:
  // The person of candidates and excluded with the most neighbours among the candidates.
  int Pivot(const std::vector<int>& candidates, const std::vector<int>& excluded) const {
    int best = candidates.front();
    size_t bestCount = 0;
    for (const auto* set : {&candidates, &excluded}) {
      for (int person : *set) {
        const size_t count = Intersection(candidates, m_neighbours[person]).size();
        if (count > bestCount) {
          best = person;
          bestCount = count;
        }
      }
    }
    return best;
  }

  const std::vector<std::vector<int>>& m_neighbours;
  std::vector<std::vector<int>> m_found;
};

std::vector<std::vector<int>> MaximalCliques(const std::vector<std::vector<int>>& neighbours) {
  CliqueSearch search(neighbours);
  // One search per person over its later neighbours keeps each search small on a sparse graph.
  for (int person = 0; person < static_cast<int>(neighbours.size()); ++person) {
    // Without this, a person with no mutual choice would be reported as a clique of one.
    if (neighbours[person].empty()) continue;
    std::vector<int> later, earlier;
    // Earlier neighbours go in as excluded, so a clique is reported from its lowest person only.
    // In the triangle 0, 1, 2 the search from 0 finds it; from 1, with 2 later and 0 earlier, the
    // pivot is 0, 2 is its neighbour, and nothing is reported.
    for (int other : neighbours[person]) (other > person ? later : earlier).push_back(other);
    std::vector<int> clique = {person};
    search.Extend(clique, std::move(later), std::move(earlier));
  }
  auto& cliques = search.Found();
  // Members come in search order; ascending order lets the next sort compare cliques and lets
  // CliquesClearOfOthers search them by halving.
  for (auto& clique : cliques) std::sort(clique.begin(), clique.end());
  // Largest first, which the choice of cliques to draw depends on; equal sizes go by member
  // numbers, so the order is fully determined.
  std::sort(cliques.begin(), cliques.end(),
            [](const auto& a, const auto& b) { return a.size() != b.size() ? a.size() > b.size() : a < b; });
  // `cliques` is a reference, so a plain return would copy the whole list.
  return std::move(cliques);
}

// In a clique every member is chosen by all the others, so the "+" from inside are equal for
// all: the leader is the member most chosen in the whole group, then the lower number.
int LeaderOf(const std::vector<int>& members, const GroupFigures& figures) {
  int best = members.front();
  for (int person : members) {
    // Strictly more, so that on equal counts the lower number, met first in the sorted list, stays
    // leader.
    if (figures.persons[person].choicesReceived > figures.persons[best].choicesReceived) best = person;
  }
  return best;
}

}  // namespace

std::vector<Tie> TiesFromMarks(const CellTable& sociomatrix, int n) {
  return TiesFromMarkList(MarksOfChoiceCells(sociomatrix, n), n);
}

std::vector<Tie> TiesFromMarkList(const std::vector<GivenMark>& marks, int n) {
  std::vector<Tie> ties;
  const MarkLookup lookup(marks, n);
  for (const GivenMark& mark : marks) {
    const GivenMark* answer = lookup.Find(mark.receiver, mark.giver);
    TieKind kind;
    if (!TieOfMarks(mark.choice, answer ? std::optional<bool>(answer->choice) : std::nullopt,
                    mark.giver < mark.receiver, kind))
      continue;
    ties.push_back(Tie{mark.giver - 1, mark.receiver - 1, kind});
  }
  return ties;
}

SociogramData BuildSociogramData(const CellTable& sociomatrix, const CellTable& roster, int groupSize) {
  return BuildSociogramData(CopySociogramInput(sociomatrix, roster, groupSize));
}

// Copies marks, ranks and names so that the figures can be computed without the tables. Roster row
// 0 is passed over, and a size that forms no group leaves just that size in the result; `answered`
// and `significanceLevel` keep their initial values.
SociogramInput CopySociogramInput(const CellTable& sociomatrix, const CellTable& roster, int groupSize) {
  SociogramInput input;
  input.groupSize = groupSize;
  if (!FormsGroup(groupSize)) return input;
  input.marks = MarksOfChoiceCells(sociomatrix, groupSize);
  input.ranks.reserve(groupSize);
  input.names.reserve(groupSize);
  for (int row = 1; row <= groupSize; ++row) {
    input.ranks.push_back(roster.Cells(0, row));
    input.names.push_back(roster.Cells(1, row));
  }
  return input;
}

SociogramData BuildSociogramData(const SociogramInput& input) {
  SociogramData data;
  data.groupSize = input.groupSize;
  if (!FormsGroup(input.groupSize)) return data;
  // The figures are computed in the one place the report's documents use too.
  data.figures = FiguresFromMarkList(input.marks, input.groupSize);
  data.standings = SociometricStandings(data.figures);
  data.significanceLevel = input.significanceLevel;
  data.significance = PersonSignificances(input.marks, input.groupSize, input.answered);
  // One group per person in the order of `significance`; RestrictedData picks both by the same
  // index.
  for (const PersonSignificance& person : data.significance)
    data.significanceGroups.push_back(ClassifySignificance(person, input.significanceLevel));
  data.attention =
      PersonsNeedingAttention(data.significance, input.marks, input.answered, input.significanceLevel);
  data.ties = TiesFromMarkList(input.marks, input.groupSize);
  data.ranks.reserve(input.ranks.size());
  data.names.reserve(input.names.size());
  for (const std::string& rank : input.ranks) data.ranks.push_back(ShownText(rank));
  for (const std::string& name : input.names) data.names.push_back(ShownText(name));
  return data;
}

std::string PersonLabel(const SociogramData& data, int person) {
  const std::string& name = data.names[person];
  return name.empty() ? Ansi("№ ") + IntToStr(data.NumberOf(person)) : name;
}

std::string JoinedPersonLabels(const SociogramData& data, const std::vector<int>& persons,
                               const char* separator) {
  std::string text;
  for (size_t i = 0; i < persons.size(); ++i) {
    if (i > 0) text += separator;
    text += PersonLabel(data, persons[i]);
  }
  return text;
}

PersonTies TiesOfPerson(const std::vector<Tie>& ties, int person) {
  PersonTies result;
  for (const Tie& tie : ties) {
    if (tie.from != person && tie.to != person) continue;
    const bool outgoing = tie.from == person;
    const int other = outgoing ? tie.to : tie.from;
    switch (tie.kind) {
      case TieKind::Choice:
        (outgoing ? result.chooses : result.chosenBy).push_back(other);
        break;
      case TieKind::Rejection:
        (outgoing ? result.rejects : result.rejectedBy).push_back(other);
        break;
      case TieKind::MutualChoice:
        result.chooses.push_back(other);
        result.chosenBy.push_back(other);
        break;
      case TieKind::MutualRejection:
        result.rejects.push_back(other);
        result.rejectedBy.push_back(other);
        break;
      // `from` is the chooser: on that side the other person goes into `chooses` and `rejectedBy`,
      // on the answering side into `rejects` and `chosenBy`.
      case TieKind::ChoiceAnsweredByRejection:
        (outgoing ? result.chooses : result.rejects).push_back(other);
        (outgoing ? result.rejectedBy : result.chosenBy).push_back(other);
        break;
    }
  }
  for (auto* list : {&result.chooses, &result.rejects, &result.chosenBy, &result.rejectedBy}) {
    std::sort(list->begin(), list->end());
  }
  return result;
}

Subgroups FindSubgroups(const SociogramData& data) {
  const int personCount = data.PersonCount();
  const auto neighbours = MutualChoiceNeighbours(personCount, data.ties);
  Subgroups subgroups;
  // A pair is listed only when no third person is tied to both by mutual choice, since otherwise
  // it lies inside a larger clique.
  for (auto& members : MaximalCliques(neighbours)) {
    const int leader = LeaderOf(members, data.figures);
    (members.size() >= 3 ? subgroups.cliques : subgroups.pairs)
        .push_back(Subgroup{std::move(members), leader});
  }
  for (int person = 0; person < personCount; ++person) {
    if (neighbours[person].empty()) subgroups.unconnected.push_back(person);
  }
  return subgroups;
}

std::vector<std::string> SubgroupListLines(const SociogramData& data, const Subgroups& subgroups) {
  if (!FormsGroup(data.PersonCount())) return {Ansi("Немає групи щонайменше з двох осіб.")};
  std::vector<std::string> lines;
  lines.push_back(Ansi("Групи взаємних виборів (3 і більше): ") +
                  IntToStr(static_cast<long long>(subgroups.cliques.size())));
  for (size_t i = 0; i < subgroups.cliques.size(); ++i) {
    const Subgroup& clique = subgroups.cliques[i];
    lines.push_back("  " + IntToStr(static_cast<long long>(i) + 1) + ". " +
                    JoinedPersonLabels(data, clique.members, ", ") + Ansi("; лідер: ") +
                    PersonLabel(data, clique.leader));
  }
  lines.push_back(Ansi("Взаємні пари: ") + IntToStr(static_cast<long long>(subgroups.pairs.size())));
  for (const auto& pair : subgroups.pairs)
    lines.push_back("  " + JoinedPersonLabels(data, pair.members, " - "));
  lines.push_back(Ansi("Без взаємних виборів: ") +
                  IntToStr(static_cast<long long>(subgroups.unconnected.size())));
  for (int person : subgroups.unconnected) lines.push_back("  " + PersonLabel(data, person));
  return lines;
}

std::vector<std::string> SubgroupListLines(const CellTable& sociomatrix, const CellTable& roster,
                                           int groupSize) {
  const SociogramData data = BuildSociogramData(sociomatrix, roster, groupSize);
  return SubgroupListLines(data, FindSubgroups(data));
}

// Group-wide figures and each person's figures are carried over as they are, not recomputed for
// the part, so a person shows the same values in both.
SociogramData RestrictedData(const SociogramData& whole, const std::vector<int>& persons) {
  SociogramData part;
  part.groupSize = whole.groupSize;
  part.figures.groupSize = whole.figures.groupSize;
  part.figures.unity = whole.figures.unity;
  part.figures.disunity = whole.figures.disunity;
  part.significanceLevel = whole.significanceLevel;
  part.figures.cohesion = whole.figures.cohesion;
  // Old index to new, -1 for persons left out. With persons 4 and 7, a tie from 4 to 7 becomes 0
  // to 1, and one from 4 to 5 is dropped.
  std::vector<int> index(whole.PersonCount(), -1);
  for (int person : persons) {
    index[person] = part.PersonCount();
    part.figures.persons.push_back(whole.figures.persons[person]);
    part.standings.push_back(whole.standings[person]);
    part.significance.push_back(whole.significance[person]);
    part.significanceGroups.push_back(whole.significanceGroups[person]);
    part.ranks.push_back(whole.ranks[person]);
    part.names.push_back(whole.names[person]);
    part.numbers.push_back(whole.NumberOf(person));
  }
  for (const Tie& tie : whole.ties) {
    if (index[tie.from] >= 0 && index[tie.to] >= 0)
      part.ties.push_back({index[tie.from], index[tie.to], tie.kind});
  }
  // The part's own persons of the whole group's list, in its order, by their numbers in the group.
  for (const AttentionPerson& attention : whole.attention) {
    // With no `numbers` of its own, `whole` is indexed by number - 1; when it carries numbers,
    // that link no longer holds, so the number is looked up among the part's.
    const int person = whole.numbers.empty() ? attention.number - 1 : -1;
    const bool inside = person >= 0 ? person < whole.PersonCount() && index[person] >= 0
                                    : std::find(part.numbers.begin(), part.numbers.end(), attention.number) !=
                                          part.numbers.end();
    if (inside) part.attention.push_back(attention);
  }
  return part;
}

// Spreads out one step at a time over ties of every kind, in both directions. With ties 0-1, 1-2,
// 2-3 and two steps, person 0 reaches 0, 1 and 2; zero steps gives the person alone.
std::vector<int> PersonsWithinSteps(const SociogramData& data, int person, int steps) {
  std::vector<std::vector<int>> neighbours(data.PersonCount());
  for (const Tie& tie : data.ties) {
    neighbours[tie.from].push_back(tie.to);
    neighbours[tie.to].push_back(tie.from);
  }
  std::vector<int> reached = {person};
  std::vector<char> seen(data.PersonCount(), 0);
  seen[person] = 1;
  // `begin` to `end` holds the persons reached in the previous step. Indices are used since
  // push_back may move the vector's storage.
  for (size_t begin = 0, step = 0; step < static_cast<size_t>(steps); ++step) {
    const size_t end = reached.size();
    for (size_t i = begin; i < end; ++i) {
      for (int other : neighbours[reached[i]]) {
        if (seen[other]) continue;
        seen[other] = 1;
        reached.push_back(other);
      }
    }
    begin = end;
  }
  std::sort(reached.begin(), reached.end());
  return reached;
}

namespace {

// The levels of a sub-unit's name, trimmed: "1 взвод / 2 відділення" gives "1 взвод" and
// "1 взвод / 2 відділення".
std::vector<std::string> SubunitLevels(const std::string& subunit) {
  std::vector<std::string> levels;
  std::string path;
  size_t start = 0;
  while (start <= subunit.size()) {
    size_t end = subunit.find('/', start);
    if (end == std::string::npos) end = subunit.size();
    std::string part = subunit.substr(start, end - start);
    const size_t first = part.find_first_not_of(' ');
    // Only spaces are trimmed, and a blank level is skipped: "1 // 2" gives "1" and "1 / 2".
    part = first == std::string::npos ? "" : part.substr(first, part.find_last_not_of(' ') - first + 1);
    if (!part.empty()) {
      // Levels are joined again with one fixed separator, so "1/2" and "1 / 2" name the same
      // sub-unit.
      path += (path.empty() ? "" : " / ") + part;
      levels.push_back(path);
    }
    start = end + 1;
  }
  return levels;
}

}  // namespace

// The set drops repeats and gives plain string order, which stands when no order is passed and
// also breaks ties, as the sort is stable.
std::vector<std::string> SubunitChoices(const std::vector<std::string>& subunits, const SubunitOrder& order) {
  std::set<std::string> choices;
  for (const std::string& subunit : subunits)
    for (std::string& level : SubunitLevels(subunit)) choices.insert(std::move(level));
  std::vector<std::string> sorted(choices.begin(), choices.end());
  if (order) std::stable_sort(sorted.begin(), sorted.end(), order);
  return sorted;
}

// `subunit` is compared with whole paths in the form SubunitChoices returns: "1" takes in the
// persons of "1 / 2" too, while "2" alone does not match them. Indices come out ascending.
std::vector<int> PersonsOfSubunit(const std::vector<std::string>& subunits, const std::string& subunit) {
  std::vector<int> persons;
  for (int p = 0; p < static_cast<int>(subunits.size()); ++p) {
    const std::vector<std::string> levels = SubunitLevels(subunits[p]);
    if (std::find(levels.begin(), levels.end(), subunit) != levels.end()) persons.push_back(p);
  }
  return persons;
}
