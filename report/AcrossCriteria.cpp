/*
 * Compares how each person stands on the different criteria of one test and puts the differences
 * into words. AcrossCriteriaOfTest takes the group size, answers and marks from the test and
 * passes them to AcrossCriteria, which fills one standing per person and criterion and then has
 * FlagPerson derive the flags. FlagPerson also leaves in the person the criterion indices that
 * AcrossFlagText later reads. Indices count from 0 in the data and from 1 in the texts.
 */
#include "report/AcrossCriteria.h"

#include <algorithm>

#include "platform/core/Text.h"
#include "testdocument/TestDocument.h"

namespace {

bool HasKind(const std::vector<CriterionTerms>& criteria, CriterionKind kind) {
  return std::any_of(criteria.begin(), criteria.end(),
                     [kind](const CriterionTerms& terms) { return terms.kind == kind; });
}

// Whether the person received a "+" on some criterion of the kind.
bool ChosenOnKind(const std::vector<CriterionTerms>& criteria, const PersonAcross& person,
                  CriterionKind kind) {
  for (std::size_t c = 0; c < criteria.size(); ++c)
    if (criteria[c].kind == kind && person.criteria[c].choices > 0) return true;
  return false;
}

void FlagPerson(const std::vector<CriterionTerms>& criteria, PersonAcross& person) {
  const auto chosenOnly = [&](CriterionKind chosen, CriterionKind never) {
    // Without a criterion of the other kind, having no "+" there would say nothing, so the flag
    // needs one to exist.
    return HasKind(criteria, never) && ChosenOnKind(criteria, person, chosen) &&
           !ChosenOnKind(criteria, person, never);
  };
  if (chosenOnly(CriterionKind::Personal, CriterionKind::Service))
    person.flags.push_back(AcrossFlag::ChosenPersonalNotService);
  if (chosenOnly(CriterionKind::Service, CriterionKind::Personal))
    person.flags.push_back(AcrossFlag::ChosenServiceNotPersonal);
  if (chosenOnly(CriterionKind::Leadership, CriterionKind::Service))
    person.flags.push_back(AcrossFlag::ChosenLeaderNotService);
  // With one criterion there is nothing to compare; the three index fields keep their -1.
  if (criteria.size() < 2) return;
  int rejectedCount = 0;
  bool chosen = false;
  for (std::size_t c = 0; c < criteria.size(); ++c) {
    const CriterionStanding& standing = person.criteria[c];
    if (standing.rejections > 0) {
      ++rejectedCount;
      // Overwritten at each rejection, so it holds the last one and is right only when
      // rejectedCount ends at 1. Rejections of 0, 3, 0 leave index 1, shown as criterion 2; with
      // 1, 3, 0 the count is 2 and the index goes back to -1.
      person.rejectedOn = static_cast<int>(c);
    }
    chosen = chosen || standing.choices > 0;
    if (standing.group == SignificanceGroup::Popular && person.popularOn < 0)
      person.popularOn = static_cast<int>(c);
    if (standing.group == SignificanceGroup::Rejected && person.rejectedGroupOn < 0)
      person.rejectedGroupOn = static_cast<int>(c);
  }
  if (rejectedCount == 1)
    person.flags.push_back(AcrossFlag::RejectedOnOneOnly);
  else
    person.rejectedOn = -1;
  // A standing has a single group, so the two indices, each the first of its kind, name different
  // criteria. When one is missing both are reset, so neither stays set without the flag.
  if (person.popularOn >= 0 && person.rejectedGroupOn >= 0) {
    person.flags.push_back(AcrossFlag::PopularAndRejected);
  } else {
    person.popularOn = -1;
    person.rejectedGroupOn = -1;
  }
  if (!chosen) person.flags.push_back(AcrossFlag::ChosenOnNone);
}

std::string Numbered(int criterion) { return std::to_string(criterion + 1); }

}  // namespace

AcrossTable AcrossCriteria(const std::vector<CriterionMarks>& criteria, int n,
                           const std::vector<bool>& answered, double alpha,
                           const ProgressCallback& progress) {
  AcrossTable table;
  for (const CriterionMarks& criterion : criteria) table.criteria.push_back(criterion.terms);
  // The terms are already copied, so a group too small still gets its criteria, with no persons.
  if (n < 2) return table;
  table.persons.resize(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) {
    table.persons[k - 1].number = k;
    table.persons[k - 1].criteria.resize(criteria.size());
  }
  const auto count = static_cast<long long>(criteria.size());
  for (std::size_t c = 0; c < criteria.size(); ++c) {
    const std::vector<PersonSignificance> figures = PersonSignificances(criteria[c].marks, n, answered);
    for (std::size_t k = 0; k < figures.size(); ++k) {
      CriterionStanding& standing = table.persons[k].criteria[c];
      standing.choices = figures[k].choices;
      standing.rejections = figures[k].rejections;
      standing.group = ClassifySignificance(figures[k], alpha);
    }
    // The callback may throw to cancel; table is local, so no half-filled result gets out. An
    // empty callback, the default, is skipped.
    if (progress) progress(static_cast<long long>(c) + 1, count);
  }
  // Flags compare criteria, so they wait until the standings of all criteria are filled.
  for (PersonAcross& person : table.persons) FlagPerson(table.criteria, person);
  return table;
}

std::vector<CriterionMarks> CriterionMarksOfTest(const TestDocument& test, int n) {
  std::vector<CriterionMarks> criteria;
  criteria.reserve(static_cast<std::size_t>(test.CriterionCount()));
  for (int c = 0; c < test.CriterionCount(); ++c)
    criteria.push_back({test.Terms(c), MarksOfChoiceCells(test.CriterionSociomatrix(c), n)});
  return criteria;
}

AcrossTable AcrossCriteriaOfTest(const TestDocument& test, double alpha, const ProgressCallback& progress) {
  // A test without a group size counts as 0 persons, for which AcrossCriteria gives the terms
  // alone.
  const int n = test.GroupSize().value_or(0);
  std::vector<bool> answered;
  for (int k = 1; k <= n; ++k) answered.push_back(!test.Details(k).noAnswer);
  return AcrossCriteria(CriterionMarksOfTest(test, n), n, answered, alpha, progress);
}

std::string CriterionHeading(const CriterionTerms& terms, int criterion) {
  if (terms.question.empty()) return "Критерій " + Numbered(criterion);
  return Numbered(criterion) + ". " + Cp1251ToUtf8(terms.question);
}

// Ask only for a flag the person carries: with rejectedOn at -1 the text would name criterion 0.
std::string AcrossFlagText(const PersonAcross& person, AcrossFlag flag) {
  switch (flag) {
    case AcrossFlag::ChosenPersonalNotService:
      return "обраний за особистим критерієм, жодного разу — за діловим";
    case AcrossFlag::ChosenServiceNotPersonal:
      return "обраний за діловим критерієм, жодного разу — за особистим";
    case AcrossFlag::ChosenLeaderNotService:
      return "обраний за критерієм лідерства, жодного разу — за діловим";
    case AcrossFlag::RejectedOnOneOnly:
      return "відхилений лише за критерієм " + Numbered(person.rejectedOn);
    case AcrossFlag::PopularAndRejected:
      return "популярний за критерієм " + Numbered(person.popularOn) + ", відхилений за критерієм " +
             Numbered(person.rejectedGroupOn);
    case AcrossFlag::ChosenOnNone:
      return "не обраний за жодним критерієм";
  }
  return {};
}

std::string AcrossFlagsText(const PersonAcross& person) {
  std::string text;
  for (AcrossFlag flag : person.flags) {
    if (!text.empty()) text += "; ";
    text += AcrossFlagText(person, flag);
  }
  return text;
}
