/*
 * Compares two tests by mapping the persons of both onto one shared list, so that ties and cliques
 * from either test can be matched as indices into it. CompareTests drives the work: PersonMatcher
 * pairs by hand, then by name key, and fills the list; each test's sociogram data is built and
 * copied onto the persons; rises, falls, ties and cliques are derived from that. Ties become
 * sorted integer keys and cliques sorted index lists, so their changes are plain set operations.
 * The steps share one Comparison, and later ones read what earlier ones wrote, so their order
 * matters.
 */
#include "comparison/Comparison.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/RealArithmetic.h"
#include "platform/core/Text.h"
#include "roster/NameKey.h"
#include "sociomatrix/Marks.h"

namespace {

// The limit is inclusive: ComparedTestFromTables accepts 46341 persons and refuses 46342.
constexpr int kLargestGroup = 46341;

// Steps of the work, as the progress callback hears them.
enum Step { kMatched = 1, kFiguresBefore, kFiguresAfter, kTies, kCliques, kSteps = kCliques };

// Keeps only a reference to the callback, so the callback must outlive this object; CompareTests
// uses it within a single call.
class StepProgress {
 public:
  explicit StepProgress(const ProgressCallback& callback) : m_callback(callback) {}
  void Done(Step step) const {
    // An empty callback is allowed and skipped. The total is the number of the last step, so the
    // final call reports 5 of 5; a new step has to go before kCliques, or kSteps has to follow it.
    if (m_callback) m_callback(step, kSteps);
  }

 private:
  const ProgressCallback& m_callback;
};

// The persons of both tests, matched.
class PersonMatcher {
 public:
  // Call PairByHand, PairByName and Fill in that order. The pairing is kept in the matcher until
  // Fill writes it to the comparison.
  PersonMatcher(const SociogramInput& before, const SociogramInput& after, Comparison& comparison)
      : m_before(before), m_after(after), m_comparison(comparison) {
    // -1 marks a person without a partner. Pair sets both vectors together, so each one is the
    // inverse of the other.
    m_beforePartner.assign(before.names.size(), -1);
    m_afterPartner.assign(after.names.size(), -1);
    m_byHand.assign(after.names.size(), false);
    m_inOrder.assign(after.names.size(), false);
  }

  void PairByHand(const HandPairs& pairs) {
    for (const auto& [earlier, later] : pairs) {
      // Both numbers are checked before they index anything; they count from 0 within their own
      // test.
      if (earlier < 0 || earlier >= Count(m_before) || later < 0 || later >= Count(m_after))
        throw PlatformError("Ручна пара називає особу, якої немає в тестах.");
      if (m_beforePartner[earlier] >= 0 || m_afterPartner[later] >= 0)
        throw PlatformError("Особу зіставлено вручну більше одного разу.");
      Pair(earlier, later);
      m_byHand[later] = true;
    }
  }

  // Persons of one key are paired in their order; when either test holds the key more than once,
  // the pairing rests on that order alone, and the comparison says so.
  void PairByName() {
    // Each queue holds the earlier persons of one key in ascending number, so taking from the
    // front pairs the first with the first.
    std::unordered_map<std::u32string, std::deque<int>> earlierByKey;
    std::unordered_map<std::u32string, int> earlierCount, laterCount;
    for (int p = 0; p < Count(m_before); ++p) {
      // Hand-paired persons stay out of the queues and the counts. If a name stands twice in both
      // tests and one pair was made by hand, one is left on each side and that pairing is not
      // marked as resting on order.
      if (m_beforePartner[p] >= 0) continue;
      std::u32string key = KeyOf(m_before, p);
      // Counted before the next line moves the key away.
      ++earlierCount[key];
      earlierByKey[std::move(key)].push_back(p);
    }
    std::vector<std::u32string> laterKeys(m_after.names.size());
    for (int p = 0; p < Count(m_after); ++p) {
      if (m_afterPartner[p] >= 0) continue;
      laterKeys[p] = KeyOf(m_after, p);
      ++laterCount[laterKeys[p]];
    }
    for (int p = 0; p < Count(m_after); ++p) {
      if (m_afterPartner[p] >= 0) continue;
      const auto found = earlierByKey.find(laterKeys[p]);
      // No earlier person of this key is left, so the later one stays unpaired and Fill lists them
      // as arrived.
      if (found == earlierByKey.end() || found->second.empty()) continue;
      Pair(found->second.front(), p);
      found->second.pop_front();
      // The counts are those from before any pairing by name, not what remains in the queue. With
      // a key at 0 and 3 in the earlier test and only at 2 in the later, person 2 gets person 0
      // and is marked, while 3 is listed as having left.
      m_inOrder[p] = earlierCount[laterKeys[p]] > 1 || laterCount[laterKeys[p]] > 1;
    }
  }

  // Builds the shared list and both index maps. Later persons go first, so person p of the later
  // test gets index p; those who left follow. The two loops together give every earlier person an
  // index as well, so no -1 remains in either map, and the tie and clique steps use the maps
  // without checking.
  void Fill() {
    auto& persons = m_comparison.persons;
    persons.reserve(m_before.names.size() + m_after.names.size());
    m_comparison.personOfBefore.assign(m_before.names.size(), -1);
    m_comparison.personOfAfter.assign(m_after.names.size(), -1);
    for (int p = 0; p < Count(m_after); ++p) {
      ComparedPerson person;
      person.after = p;
      person.before = m_afterPartner[p];
      person.presence = person.before >= 0 ? Presence::Both : Presence::Arrived;
      person.pairedByHand = m_byHand[p];
      person.pairedInOrder = m_inOrder[p];
      m_comparison.repeatedNames = m_comparison.repeatedNames || person.pairedInOrder;
      person.name = m_after.names[p];
      person.rankAfter = m_after.ranks[p];
      if (person.before >= 0) {
        person.rankBefore = m_before.ranks[person.before];
        // The size before push_back is the index this person is about to get.
        m_comparison.personOfBefore[person.before] = static_cast<int>(persons.size());
      }
      m_comparison.personOfAfter[p] = static_cast<int>(persons.size());
      persons.push_back(std::move(person));
    }
    for (int p = 0; p < Count(m_before); ++p) {
      // Paired persons already got their index in the first loop, through their later partner.
      if (m_beforePartner[p] >= 0) continue;
      ComparedPerson person;
      person.presence = Presence::Left;
      person.before = p;
      person.name = m_before.names[p];
      person.rankBefore = m_before.ranks[p];
      m_comparison.personOfBefore[p] = static_cast<int>(persons.size());
      persons.push_back(std::move(person));
    }
  }

 private:
  static int Count(const SociogramInput& test) { return static_cast<int>(test.names.size()); }

  // A person without a name is known only by their number: unnamed persons pair by number.
  static std::u32string KeyOf(const SociogramInput& test, int person) {
    // The test is on the key, not the name: a name that yields an empty key is treated as unnamed
    // too.
    std::u32string key = NameKeyOfCp1251(test.names[person]);
    if (!key.empty()) return key;
    // The leading zero character sets the number apart from a name made of the same digits: person
    // 12 gets a zero character and "12", which differs from the key "12".
    key.push_back(U'\0');
    for (const char digit : std::to_string(person)) key.push_back(static_cast<char32_t>(digit));
    return key;
  }

  void Pair(int earlier, int later) {
    m_beforePartner[earlier] = later;
    m_afterPartner[later] = earlier;
  }

  const SociogramInput& m_before;
  const SociogramInput& m_after;
  Comparison& m_comparison;
  std::vector<int> m_beforePartner, m_afterPartner;
  std::vector<bool> m_byHand, m_inOrder;
};

// The ties of one test among persons present in both, each a key from < to of comparison persons
// (from * count + to), sorted, per kind.
using TieKeys = std::array<std::vector<long long>, kTieSortCount>;

// Fills the two mutual lists from the two directed ones. The directed lists must be sorted first,
// because the search for the opposite tie is binary and the later set differences need the order;
// the mutual lists inherit it by being filled in the same pass.
void FindMutualTies(TieKeys& keys, long long count) {
  auto& choices = keys[static_cast<int>(TieSort::Choice)];
  auto& rejections = keys[static_cast<int>(TieSort::Rejection)];
  const auto mutualOf = [count](const std::vector<long long>& directed, std::vector<long long>& mutual) {
    for (const long long key : directed) {
      // With 10 persons, the tie from 2 to 5 is key 25 and its opposite is 52. Key 25 is kept as
      // the mutual pair when 52 is found, and 52 itself is skipped because 5 is not below 2. A
      // choice answered by a rejection is in neither mutual list.
      const long long from = key / count, to = key % count;
      if (from < to && std::binary_search(directed.begin(), directed.end(), to * count + from))
        mutual.push_back(key);
    }
  };
  std::sort(choices.begin(), choices.end());
  std::sort(rejections.begin(), rejections.end());
  mutualOf(choices, keys[static_cast<int>(TieSort::MutualChoice)]);
  mutualOf(rejections, keys[static_cast<int>(TieSort::MutualRejection)]);
}

// The ties in one pass over the marks, per part: a tie goes to the part both its persons are in
// (partOf per comparison person, -1 for none; empty: everyone is in part 0).
std::vector<TieKeys> TiesByPart(const SociogramInput& test, const std::vector<int>& personOf,
                                const std::vector<ComparedPerson>& persons, const std::vector<int>& partOf,
                                int parts) {
  // Gives -1 for anyone not in both tests, so that an arrival or departure does not count as ties
  // formed or broken.
  const auto part = [&](int person) {
    if (persons[person].presence != Presence::Both) return -1;
    return partOf.empty() ? 0 : partOf[person];
  };
  const auto count = static_cast<long long>(persons.size());
  std::vector<TieKeys> keys(parts);
  for (const GivenMark& mark : test.marks) {
    // Marks number persons from 1, the maps from 0. After the mapping, the same two persons give
    // the same key in either test.
    const int from = personOf[mark.giver - 1];
    const int to = personOf[mark.receiver - 1];
    const int into = part(from);
    // A tie that crosses parts is dropped, so the parts together can hold fewer ties than the
    // whole group.
    if (into < 0 || into != part(to)) continue;
    // The product needs long long: with 46341 persons the last key is 46340 * 46341 + 46340 =
    // 2147488280, beyond a 32-bit int.
    keys[into][static_cast<int>(mark.choice ? TieSort::Choice : TieSort::Rejection)].push_back(from * count +
                                                                                               to);
  }
  for (TieKeys& partKeys : keys) FindMutualTies(partKeys, count);
  return keys;
}

TieKeys TiesAmongBoth(const SociogramInput& test, const std::vector<int>& personOf,
                      const std::vector<ComparedPerson>& persons) {
  // An empty partOf puts everyone in part 0, which is why exactly one part is asked for.
  return std::move(TiesByPart(test, personOf, persons, {}, 1).front());
}

// What is in a but not in b. Both must be sorted ascending, as FindMutualTies leaves them.
std::vector<long long> Difference(const std::vector<long long>& a, const std::vector<long long>& b) {
  std::vector<long long> result;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(result));
  return result;
}

// Undoes the key: with count 10, key 25 becomes the pair (2, 5). The count must be the one the
// keys were made with.
std::vector<ComparedPair> PairsOf(const std::vector<long long>& keys, long long count) {
  std::vector<ComparedPair> pairs;
  pairs.reserve(keys.size());
  for (const long long key : keys)
    pairs.emplace_back(static_cast<int>(key / count), static_cast<int>(key % count));
  return pairs;
}

// One set difference per kind is enough, the rest is arithmetic. With earlier keys {1, 2, 3} and
// later keys {2, 3, 4, 5}, broken is 1, so kept is 3 - 1 = 2 and formed is 4 - 2 = 2.
std::array<TieChange, kTieSortCount> CountChanges(const TieKeys& earlier, const TieKeys& later) {
  std::array<TieChange, kTieSortCount> changes;
  for (int sort = 0; sort < kTieSortCount; ++sort) {
    TieChange& change = changes[sort];
    change.before = static_cast<long long>(earlier[sort].size());
    change.after = static_cast<long long>(later[sort].size());
    change.broken = static_cast<long long>(Difference(earlier[sort], later[sort]).size());
    change.kept = change.before - change.broken;
    change.formed = change.after - change.kept;
  }
  return changes;
}

// Counts cover all four kinds, but the pairs themselves are listed only for mutual ties. Needs
// persons and both index maps filled.
void CompareTies(const ComparedTest& before, const ComparedTest& after, Comparison& comparison) {
  const TieKeys earlier = TiesAmongBoth(before.input, comparison.personOfBefore, comparison.persons);
  const TieKeys later = TiesAmongBoth(after.input, comparison.personOfAfter, comparison.persons);
  const auto count = static_cast<long long>(comparison.persons.size());
  comparison.ties = CountChanges(earlier, later);
  const auto mutual = [&](TieSort sort, std::vector<ComparedPair>& formed,
                          std::vector<ComparedPair>& broken) {
    const int s = static_cast<int>(sort);
    // The argument order gives the direction: in the later test only means formed, in the earlier
    // only means broken.
    formed = PairsOf(Difference(later[s], earlier[s]), count);
    broken = PairsOf(Difference(earlier[s], later[s]), count);
  };
  mutual(TieSort::MutualChoice, comparison.mutualChoicesFormed, comparison.mutualChoicesBroken);
  mutual(TieSort::MutualRejection, comparison.mutualRejectionsFormed, comparison.mutualRejectionsBroken);
}

// A change of p below this is rounding, not a change.
constexpr double kLeastChanceChange = 1e-9;

bool NeedsAttention(SignificanceGroup group) {
  return group == SignificanceGroup::Rejected || group == SignificanceGroup::Neglected;
}

// Sorts persons in both tests into risen and fallen. The group decides, and the chance counts only
// when the group is unchanged, so a person whose group rose is in risen even if their chance fell.
// Must run after CompareTests has set the groups, since they are dereferenced here.
void RankChanges(Comparison& comparison) {
  std::vector<int> risen, fallen;
  for (int i = 0; i < static_cast<int>(comparison.persons.size()); ++i) {
    const ComparedPerson& person = comparison.persons[i];
    if (person.presence != Presence::Both) continue;
    const int group = person.GroupChange();
    const double chance = person.ChanceChange();
    if (group > 0 || (group == 0 && chance > kLeastChanceChange)) risen.push_back(i);
    if (group < 0 || (group == 0 && chance < -kLeastChanceChange)) fallen.push_back(i);
    // Takes everyone in both tests who ends in one of the two groups, whether they came into it,
    // moved from the other one or stayed.
    if (NeedsAttention(*person.groupAfter) && (group != 0 || NeedsAttention(*person.groupBefore)))
      comparison.attention.push_back(i);
  }
  // Orders by group change, then by chance change. It answers false for equal persons, as sorting
  // requires, and the stable sort then keeps them in list order.
  const auto larger = [&](int a, int b) {
    const ComparedPerson &x = comparison.persons[a], &y = comparison.persons[b];
    if (x.GroupChange() != y.GroupChange()) return x.GroupChange() > y.GroupChange();
    return x.ChanceChange() > y.ChanceChange();
  };
  std::stable_sort(risen.begin(), risen.end(), larger);
  // Swapping the arguments puts the most negative change first: -3 comes before -1.
  std::stable_sort(fallen.begin(), fallen.end(), [&](int a, int b) { return larger(b, a); });
  constexpr size_t kLargest = 5;
  const auto pick = [&](const std::vector<int>& ordered) {
    std::vector<int> picked;
    // Group changes sort ahead of changes in chance alone, so the result is a leading run of the
    // list. Seven group rises are all kept and nothing else; two are followed by at most three
    // rises by chance.
    for (size_t rank = 0; rank < ordered.size(); ++rank)
      if (rank < kLargest || comparison.persons[ordered[rank]].GroupChange() != 0)
        picked.push_back(ordered[rank]);
    return picked;
  };
  comparison.rose = pick(risen);
  comparison.fell = pick(fallen);
}

// Translates each clique from its test's numbering to the shared list. Members are sorted so that
// the same people compare equal, and the cliques are sorted because the set operations in
// CompareCliques need it.
std::vector<std::vector<int>> CliquesOf(const SociogramData& data, const std::vector<int>& personOf) {
  std::vector<std::vector<int>> cliques;
  for (const Subgroup& clique : FindSubgroups(data).cliques) {
    std::vector<int> members;
    members.reserve(clique.members.size());
    for (const int member : clique.members) members.push_back(personOf[member]);
    std::sort(members.begin(), members.end());
    cliques.push_back(std::move(members));
  }
  std::sort(cliques.begin(), cliques.end());
  return cliques;
}

void CompareCliques(Comparison& comparison) {
  const auto earlier = CliquesOf(comparison.dataBefore, comparison.personOfBefore);
  const auto later = CliquesOf(comparison.dataAfter, comparison.personOfAfter);
  // Cliques match only as whole sets. If {1, 2, 3} grows to {1, 2, 3, 4}, the first is dissolved
  // and the second appeared; likewise a clique with a member who left cannot persist.
  std::set_intersection(earlier.begin(), earlier.end(), later.begin(), later.end(),
                        std::back_inserter(comparison.cliquesPersisted));
  std::set_difference(earlier.begin(), earlier.end(), later.begin(), later.end(),
                      std::back_inserter(comparison.cliquesDissolved));
  std::set_difference(later.begin(), later.end(), earlier.begin(), earlier.end(),
                      std::back_inserter(comparison.cliquesAppeared));
}

// Only persons left without a partner are offered. The suggestions come back as positions in the
// two key lists, and left and arrived, filled in step with them, turn those into indices into
// persons.
void SuggestPairs(Comparison& comparison) {
  std::vector<int> left, arrived;
  std::vector<std::u32string> leftKeys, arrivedKeys;
  for (int i = 0; i < static_cast<int>(comparison.persons.size()); ++i) {
    const ComparedPerson& person = comparison.persons[i];
    if (person.presence == Presence::Both) continue;
    (person.presence == Presence::Left ? left : arrived).push_back(i);
    (person.presence == Presence::Left ? leftKeys : arrivedKeys).push_back(NameKeyOfCp1251(person.name));
  }
  for (const auto& [a, b] : SuggestedNamePairs(leftKeys, arrivedKeys))
    comparison.suggestedPairs.emplace_back(left[a], arrived[b]);
}

GroupIndices IndicesOf(const GroupFigures& figures) {
  // Filled by position: all three are doubles, so a changed field order in GroupIndices would
  // compile and mix them up.
  return {figures.unity, figures.disunity, figures.cohesion};
}

}  // namespace

ComparedTest ComparedTestFromTables(const CellTable& sociomatrix, const CellTable& roster,
                                    const std::string& countText, std::string label) {
  int n = 0;
  try {
    n = StrToInt(countText);
  } catch (const PlatformError&) {
    // The failure is raised again with the test's label, so the user can tell which of the two
    // tests is meant. The count text is Windows-1251 and is converted to join a UTF-8 message.
    throw PlatformError("Тест «" + label + "»: кількість осіб «" + Cp1251ToUtf8(countText) +
                        "» не є цілим числом.");
  }
  // The size is checked before the tables are copied. The label is moved only in the return, after
  // its last use in a message.
  if (!FormsGroup(n) || n > kLargestGroup) {
    throw PlatformError("Тест «" + label + "»: розмір групи " + std::to_string(n) + " поза межами від 2 до " +
                        std::to_string(kLargestGroup) + " осіб.");
  }
  return {CopySociogramInput(sociomatrix, roster, n), std::move(label), {}};
}

ComparedTest ComparedTestFromContents(const TestDocument::Contents& contents, std::string label) {
  ComparedTest test =
      ComparedTestFromTables(contents.sociomatrix, contents.roster, contents.countText, std::move(label));
  // Everyone starts as having answered and without a sub-unit, because details may be shorter than
  // the group: with 5 persons and 3 details, persons 3 and 4 keep these defaults. Details beyond
  // the group are ignored.
  test.input.answered.assign(static_cast<std::size_t>(std::max(test.input.groupSize, 0)), true);
  test.subunits.assign(test.input.answered.size(), {});
  for (std::size_t k = 0; k < contents.details.size() && k < test.input.answered.size(); ++k) {
    test.input.answered[k] = !contents.details[k].noAnswer;
    test.subunits[k] = contents.details[k].subunit;
  }
  return test;
}

std::string TestLabel(const std::string& filePath, const std::string& date) {
  // Without a path the date is ignored too.
  if (filePath.empty()) return "тест на екрані";
  std::string label = std::filesystem::path(filePath).filename().string();
  if (!date.empty()) label += ", " + Cp1251ToUtf8(date);
  return label;
}

int ComparedPerson::GroupChange() const {
  if (!groupBefore || !groupAfter) return 0;
  // The rings' order runs from "популярний" (0) out to "відхилений".
  return static_cast<int>(*groupBefore) - static_cast<int>(*groupAfter);
}

double ComparedPerson::ChanceChange() const {
  if (!significanceBefore || !significanceAfter) return 0;
  // Both parts are positive for an improvement. If p of the choices goes from 0.20 to 0.05 and p
  // of the rejections from 0.10 to 0.30, the result is 0.15 + 0.20 = 0.35.
  return (significanceBefore->pChoices - significanceAfter->pChoices) +
         (significanceAfter->pRejections - significanceBefore->pRejections);
}

double ComparedPerson::StatusChange() const {
  // 0 also stands for a person absent from one test, so a caller that must tell this from no
  // change has to look at presence.
  if (!figuresBefore || !figuresAfter) return 0;
  return RealDifference(figuresAfter->statusIndex, figuresBefore->statusIndex);
}

std::optional<double> TieChange::Jaccard() const {
  // With 2 kept, 2 formed and 1 broken the index is 2 / 5 = 0.4. A kind with no ties in either
  // test has no index, which also avoids dividing by zero.
  const long long all = formed + broken + kept;
  if (all == 0) return std::nullopt;
  return RealQuotient(kept, all);
}

Comparison CompareTests(const ComparedTest& before, const ComparedTest& after, const HandPairs& handPairs,
                        const ProgressCallback& progress, const SubunitOrder& order) {
  const StepProgress steps(progress);
  Comparison comparison;
  comparison.beforeLabel = before.label;
  comparison.afterLabel = after.label;
  PersonMatcher matcher(before.input, after.input, comparison);
  // Hand pairs must come first: a person already paired by name would be refused here as paired
  // twice.
  matcher.PairByHand(handPairs);
  matcher.PairByName();
  matcher.Fill();
  SuggestPairs(comparison);
  steps.Done(kMatched);

  comparison.dataBefore = BuildSociogramData(before.input);
  steps.Done(kFiguresBefore);
  comparison.dataAfter = BuildSociogramData(after.input);
  // Figures are indexed by each test's own numbering, not by the shared list. A person absent from
  // a test keeps empty optionals on that side.
  for (ComparedPerson& person : comparison.persons) {
    if (person.before >= 0) {
      person.figuresBefore = comparison.dataBefore.figures.persons[person.before];
      person.significanceBefore = comparison.dataBefore.significance[person.before];
      person.groupBefore = comparison.dataBefore.significanceGroups[person.before];
    }
    if (person.after >= 0) {
      person.figuresAfter = comparison.dataAfter.figures.persons[person.after];
      person.significanceAfter = comparison.dataAfter.significance[person.after];
      person.groupAfter = comparison.dataAfter.significanceGroups[person.after];
    }
  }
  comparison.groupBefore = IndicesOf(comparison.dataBefore.figures);
  comparison.groupAfter = IndicesOf(comparison.dataAfter.figures);
  RankChanges(comparison);
  steps.Done(kFiguresAfter);

  CompareTies(before, after, comparison);
  // The comparison is still incomplete here; only its persons and the two index maps are read.
  comparison.subunits = TieChangesBySubunit(before, after, comparison, order);
  steps.Done(kTies);
  CompareCliques(comparison);
  steps.Done(kCliques);
  return comparison;
}

std::vector<SubunitTieChanges> TieChangesBySubunit(const ComparedTest& before, const ComparedTest& after,
                                                   const Comparison& comparison, const SubunitOrder& order) {
  std::vector<std::string> names;
  for (const std::string& name : after.subunits)
    if (!name.empty()) names.push_back(name);
  // Sorting brings equal names together for unique. The caller's order is applied afterwards as a
  // stable sort, so names it ranks equal stay in byte order.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  if (order) std::stable_sort(names.begin(), names.end(), order);
  if (names.empty()) return {};
  std::map<std::string, int> partOfName;
  for (size_t part = 0; part < names.size(); ++part) partOfName.emplace(names[part], static_cast<int>(part));
  // -1 keeps a person out of every sub-unit: those who left, and those the later test gives no
  // sub-unit.
  std::vector<int> partOf(comparison.persons.size(), -1);
  for (size_t i = 0; i < comparison.persons.size(); ++i) {
    const int person = comparison.persons[i].after;
    if (person < 0 || static_cast<size_t>(person) >= after.subunits.size()) continue;
    const std::string& name = after.subunits[person];
    if (!name.empty()) partOf[i] = partOfName.at(name);
  }
  const int parts = static_cast<int>(names.size());
  // The same partOf serves both tests, so an earlier tie is counted where its two persons are now,
  // even if they were elsewhere then.
  const std::vector<TieKeys> earlier =
      TiesByPart(before.input, comparison.personOfBefore, comparison.persons, partOf, parts);
  const std::vector<TieKeys> later =
      TiesByPart(after.input, comparison.personOfAfter, comparison.persons, partOf, parts);
  std::vector<SubunitTieChanges> changes;
  changes.reserve(names.size());
  for (int part = 0; part < parts; ++part)
    changes.push_back({names[part], CountChanges(earlier[part], later[part])});
  return changes;
}

const char* TieSortName(TieSort sort) {
  // Indexed by the enum value, so the texts must stay in the order of TieSort.
  static const char* const names[] = {"вибір", "відхилення", "взаємний вибір", "взаємне відхилення"};
  return names[static_cast<int>(sort)];
}

const char* PresenceName(Presence presence) {
  // In the order of Presence: both, left, arrived.
  static const char* const names[] = {"обидва", "вибув", "прибув"};
  return names[static_cast<int>(presence)];
}

// A const pointer at namespace scope is local to its source file by default; the extern
// declaration in the header is what makes this one visible elsewhere.
const char* const kComparisonNote =
    "Один тест — слабка підстава для рішення щодо особи. Індекс Жаккара нижче 0,3 означає, що тести "
    "навряд чи порівнянні (наприклад, інше питання або нова група).";
