/*
 * Turns respondents' orders into weights by receiver, then sums the weight products of mutual
 * pairs and divides by the number of possible pairs. All weights are ready before the marks are
 * walked, because a pair needs those of both its people.
 */
#include "report/WeightedCohesion.h"

#include <unordered_map>
#include <unordered_set>

namespace {

// The weights of one respondent's ranked marks of one kind, by receiver.
using RankWeights = std::unordered_map<int, double>;

// Filters before taking k, so entries without a matching mark and repeated receivers leave no gap:
// the order 5, 3, 5, 7 with no such mark for 3 becomes 5, 7 and weighs 1 and 0.5.
RankWeights WeightsOfOrder(const MarkLookup& lookup, int giver, const std::vector<int>& order, bool choice) {
  std::vector<int> ranked;
  std::unordered_set<int> seen;
  for (int receiver : order) {
    const GivenMark* mark = lookup.Find(giver, receiver);
    if (mark && mark->choice == choice && seen.insert(receiver).second) ranked.push_back(receiver);
  }
  RankWeights weights;
  const auto k = static_cast<double>(ranked.size());
  for (std::size_t place = 0; place < ranked.size(); ++place)
    weights[ranked[place]] = (k - static_cast<double>(place)) / k;
  return weights;
}

}  // namespace

WeightedCohesionFigures WeightedCohesion(const std::vector<GivenMark>& marks, int n,
                                         const std::vector<RespondentRecord>& records) {
  WeightedCohesionFigures figures;
  if (n < 2) return figures;
  const MarkLookup lookup(marks, n);
  std::vector<RankWeights> choiceWeights(static_cast<std::size_t>(n) + 1);
  std::vector<RankWeights> rejectionWeights(static_cast<std::size_t>(n) + 1);
  for (int k = 1; k <= n && static_cast<std::size_t>(k) <= records.size(); ++k) {
    const RespondentRecord& record = records[static_cast<std::size_t>(k) - 1];
    choiceWeights[k] = WeightsOfOrder(lookup, k, record.choiceOrder, true);
    rejectionWeights[k] = WeightsOfOrder(lookup, k, record.rejectionOrder, false);
  }
  // Sets figures.ranked as a side effect, so call it only for marks of a mutual pair.
  const auto weight = [&](const GivenMark& mark) {
    const RankWeights& weights = (mark.choice ? choiceWeights : rejectionWeights)[mark.giver];
    const auto found = weights.find(mark.receiver);
    if (found == weights.end()) return 1.0;
    figures.ranked = true;
    return found->second;
  };
  double choiceSum = 0;
  double rejectionSum = 0;
  for (const GivenMark& mark : marks) {
    // Enters a pair from its lower-numbered giver, so that it is summed once; a mark on oneself is
    // dropped too.
    if (mark.giver >= mark.receiver) continue;
    const GivenMark* answer = lookup.Find(mark.receiver, mark.giver);
    if (!answer || answer->choice != mark.choice) continue;
    (mark.choice ? choiceSum : rejectionSum) += weight(mark) * weight(*answer);
  }
  const double pairs = static_cast<double>(n) * (n - 1) / 2;
  figures.unity = choiceSum / pairs;
  figures.disunity = rejectionSum / pairs;
  figures.cohesion = figures.unity - figures.disunity;
  return figures;
}
