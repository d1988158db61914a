/*
 * Weighs and adds up the criteria of a test in two separate ways. CombineCriteria takes each
 * criterion's own figures, multiplies them by its weight and adds them per person, so a mutual
 * choice counts only where both marks stand on the same criterion. SumMarks instead nets the
 * weights per giver and receiver; MarksOfSummedMarks reduces that net to its sign, and
 * SociomatrixOfSummedMarks writes the signs into a table. WeightedMarksOf supplies the input for
 * both from the test.
 */
#include "report/CombinedCriterion.h"

#include <algorithm>
#include <tuple>

#include "platform/core/RealArithmetic.h"
#include "sociomatrix/Marks.h"
#include "testdocument/TestDocument.h"

namespace {

// An empty kind lets every criterion through, and the short circuit keeps *kind from being read
// then.
bool Summed(const WeightedMarks& criterion, CombinedKind kind) { return !kind || criterion.kind == *kind; }

}  // namespace

CombinedFigures CombineCriteria(const std::vector<WeightedMarks>& criteria, int n, CombinedKind kind) {
  CombinedFigures combined;
  combined.groupSize = n;
  combined.kind = kind;
  for (std::size_t k = 0; k < criteria.size(); ++k)
    if (Summed(criteria[k], kind)) combined.criteria.push_back(static_cast<int>(k));
  // Leaves after the criteria are listed but before any division by n - 1, so a group too small
  // still reports which criteria it covers.
  if (!FormsGroup(n)) return combined;
  combined.persons.resize(static_cast<std::size_t>(n));
  for (const int k : combined.criteria) {
    const WeightedMarks& criterion = criteria[static_cast<std::size_t>(k)];
    // The marks must lie within 1..n, because FiguresFromMarkList uses them as indices.
    const GroupFigures figures = FiguresFromMarkList(criterion.marks, n);
    const double weight = criterion.weight;
    for (std::size_t p = 0; p < combined.persons.size(); ++p) {
      const PersonFigures& own = figures.persons[p];
      CombinedPerson& sum = combined.persons[p];
      sum.choicesReceived += weight * static_cast<double>(own.choicesReceived);
      sum.rejectionsReceived += weight * static_cast<double>(own.rejectionsReceived);
      sum.choicesGiven += weight * static_cast<double>(own.choicesGiven);
      sum.rejectionsGiven += weight * static_cast<double>(own.rejectionsGiven);
      sum.mutualChoices += weight * static_cast<double>(own.mutualChoices);
    }
  }
  const double divisor = n - 1;
  for (CombinedPerson& person : combined.persons) {
    // With n = 5, 2 "+" at weight 1 and then 1 "+" and 1 "-" at weight 2 give 4 - 2 = 2, index 2 /
    // 4 = 0.5: Star.
    const double balance = person.choicesReceived - person.rejectionsReceived;
    person.statusIndex = RealRatio(balance, divisor);
    person.status = StatusOfBalance(balance, divisor, person.statusIndex);
  }
  return combined;
}

std::vector<SummedMark> SumMarks(const std::vector<WeightedMarks>& criteria, int n, CombinedKind kind) {
  std::vector<SummedMark> each;
  for (const WeightedMarks& criterion : criteria) {
    if (!Summed(criterion, kind)) continue;
    for (const GivenMark& mark : criterion.marks)
      if (mark.giver >= 1 && mark.giver <= n && mark.receiver >= 1 && mark.receiver <= n)
        each.push_back({mark.giver, mark.receiver, mark.choice ? criterion.weight : -criterion.weight});
  }
  // Stable, so that a pair's weights are added in the criteria's order whatever the sort does.
  std::stable_sort(each.begin(), each.end(), [](const SummedMark& a, const SummedMark& b) {
    return std::tie(a.giver, a.receiver) < std::tie(b.giver, b.receiver);
  });
  std::vector<SummedMark> marks;
  // Sorting has put a pair's marks side by side, so one run is one pair: "+" of weight 2 and "-"
  // of weight 1 leave 1.
  for (std::size_t k = 0; k < each.size();) {
    SummedMark sum = each[k];
    for (++k; k < each.size() && each[k].giver == sum.giver && each[k].receiver == sum.receiver; ++k)
      sum.weight += each[k].weight;
    // MarksOfSummedMarks reads whatever is not positive as "-", so a pair at 0 must not get
    // through.
    if (sum.weight != 0) marks.push_back(sum);
  }
  return marks;
}

std::vector<GivenMark> MarksOfSummedMarks(const std::vector<SummedMark>& marks) {
  std::vector<GivenMark> signs;
  signs.reserve(marks.size());
  for (const SummedMark& mark : marks) signs.push_back({mark.giver, mark.receiver, mark.weight > 0});
  return signs;
}

CellTable SociomatrixOfSummedMarks(const std::vector<SummedMark>& marks, int n) {
  CellTable table;
  // Column is receiver, row is giver. Only choice cells are filled, not the tally rows n + 1 and n
  // + 2 that FiguresFromTallies reads.
  table.SetColCount(std::max(n, 0) + 4);
  table.SetRowCount(std::max(n, 0) + 4);
  for (const GivenMark& mark : MarksOfSummedMarks(marks))
    table.SetCells(mark.receiver, mark.giver, mark.choice ? "+" : "-");
  return table;
}

std::vector<WeightedMarks> WeightedMarksOf(const TestDocument& test, int n) {
  std::vector<WeightedMarks> criteria;
  criteria.reserve(static_cast<std::size_t>(test.CriterionCount()));
  // Position k stays the test's criterion number, which CombinedFigures::criteria refers to.
  for (int k = 0; k < test.CriterionCount(); ++k) {
    const CriterionTerms terms = test.Terms(k);
    criteria.push_back({terms.kind, terms.weight, MarksOfChoiceCells(test.CriterionSociomatrix(k), n)});
  }
  return criteria;
}

std::string CombinedName(CombinedKind kind) {
  return kind ? "Разом: " + std::string(CriterionKindName(*kind)) : std::string("Разом");
}

std::array<double, 6> CombinedColumnNumbers(const CombinedPerson& person) {
  return {person.choicesReceived, person.rejectionsReceived, person.choicesGiven,
          person.rejectionsGiven, person.mutualChoices,      person.statusIndex};
}
