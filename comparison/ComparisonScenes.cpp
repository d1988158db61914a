/*
 * Turns a comparison into two drawable scenes in which a person keeps the same place and each tie
 * is labelled as kept, broken or formed. Persons and ties of both tests are first merged under the
 * comparison's numbering to compute one common layout. Each test's ties are then reduced to
 * numeric keys in that numbering, and each side is checked against the other side's keys. The
 * finished scenes go back to their own test's numbering, with positions picked from the common
 * layout.
 */
#include "comparison/ComparisonScenes.h"

#include <unordered_set>

namespace {

// A tie of comparison persons as one number: the pair, its kind and who gave a one-way mark.
long long TieKey(const Tie& tie, const std::vector<int>& personOf, long long count) {
  // With 10 persons, a tie from 3 to 7 of kind 2 gives (3 * 10 + 7) * 8 + 2 = 298. Keys stay
  // distinct while kinds are below 8 and `count` is the same for every key compared; long long is
  // needed because count squared times 8 can exceed int.
  const long long from = personOf[tie.from], to = personOf[tie.to];
  return (from * count + to) * 8 + static_cast<int>(tie.kind);
}

// Mutual ties are kept from < to by each test's own numbering; with the persons renumbered the
// same pair may come the other way round, so mutual ties are keyed from the lower comparison person.
Tie InCommonOrder(Tie tie, const std::vector<int>& personOf) {
  // One-way ties are left alone, since their direction is part of what they mean.
  if (IsMutual(tie.kind) && personOf[tie.from] > personOf[tie.to]) std::swap(tie.from, tie.to);
  return tie;
}

// `missing` is the label for a tie whose key the other test lacks: Broken for the earlier side,
// Formed for the later.
ComparisonScene SideScene(const SociogramData& data, const std::vector<int>& personOf,
                          const SociogramLayout& common, const std::unordered_set<long long>& otherKeys,
                          TieChangeKind missing, long long count) {
  ComparisonScene side;
  side.scene.data = data;
  side.scene.layout.extent = common.extent;
  side.scene.layout.positions.reserve(personOf.size());
  // Positions follow the test's own person order because the ties in `data` index them that way.
  for (const int person : personOf) side.scene.layout.positions.push_back(common.positions[person]);
  side.changes.reserve(data.ties.size());
  for (const Tie& tie : data.ties) {
    const bool kept = otherKeys.count(TieKey(InCommonOrder(tie, personOf), personOf, count)) > 0;
    side.changes.push_back(kept ? TieChangeKind::Kept : missing);
  }
  return side;
}

}  // namespace

ComparisonScenes BuildComparisonScenes(const Comparison& comparison) {
  const auto count = static_cast<long long>(comparison.persons.size());
  SociogramData both;
  both.groupSize = static_cast<int>(count);
  both.figures.groupSize = both.groupSize;
  for (const ComparedPerson& person : comparison.persons) {
    // Relies on every person having figures from at least one test.
    both.figures.persons.push_back(person.figuresAfter ? *person.figuresAfter : *person.figuresBefore);
    both.names.push_back(person.name);
    both.ranks.push_back(person.after >= 0 ? person.rankAfter : person.rankBefore);
  }
  const auto addTies = [&](const SociogramData& data, const std::vector<int>& personOf) {
    // Ties are renumbered but not merged, so one present in both tests is entered twice.
    for (const Tie& tie : data.ties) both.ties.push_back(Tie{personOf[tie.from], personOf[tie.to], tie.kind});
  };
  addTies(comparison.dataAfter, comparison.personOfAfter);
  addTies(comparison.dataBefore, comparison.personOfBefore);
  const SociogramLayout common = TargetLayout(both);

  const auto keysOf = [&](const SociogramData& data, const std::vector<int>& personOf) {
    std::unordered_set<long long> keys;
    keys.reserve(data.ties.size());
    for (const Tie& tie : data.ties) keys.insert(TieKey(InCommonOrder(tie, personOf), personOf, count));
    return keys;
  };
  const auto beforeKeys = keysOf(comparison.dataBefore, comparison.personOfBefore);
  const auto afterKeys = keysOf(comparison.dataAfter, comparison.personOfAfter);
  return {SideScene(comparison.dataBefore, comparison.personOfBefore, common, afterKeys,
                    TieChangeKind::Broken, count),
          SideScene(comparison.dataAfter, comparison.personOfAfter, common, beforeKeys, TieChangeKind::Formed,
                    count)};
}
