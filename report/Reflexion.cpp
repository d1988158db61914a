/*
 * Compares whom each person expected to choose or reject them with the marks they were given. For
 * each criterion that has expected answers, the records and the choice marks go to ReflexionOf,
 * which first tallies the marks received, then reduces each expected list, counts how many came
 * true and derives the shares. EstimateStanding comes last for a person because it reads those
 * counts. A test without a group size yields no figures.
 */
#include "report/Reflexion.h"

#include <algorithm>

#include "testdocument/TestDocument.h"

namespace {

// The distinct persons of 1..n other than `self`.
std::vector<int> ExpectedPersons(const std::vector<int>& persons, int self, int n) {
  std::vector<int> kept;
  for (int person : persons)
    if (person >= 1 && person <= n && person != self) kept.push_back(person);
  // unique removes only neighbouring repeats, so the list is sorted first: 3, 5, 3 becomes 3, 5.
  // Its size is the Q of the estimate.
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  return kept;
}

// How many of the expected gave `person` a mark of the kind.
int CameTrue(const MarkLookup& lookup, const std::vector<int>& expected, int person, bool choice) {
  return static_cast<int>(std::count_if(expected.begin(), expected.end(), [&](int giver) {
    const GivenMark* mark = lookup.Find(giver, person);
    return mark && mark->choice == choice;
  }));
}

std::optional<double> Share(int part, int whole) {
  if (whole == 0) return std::nullopt;
  return static_cast<double>(part) / whole;
}

}  // namespace

const std::string& StandingEstimateWord(StandingEstimate estimate) {
  static const std::string words[] = {"", "адекватно", "переоцінює", "недооцінює"};
  return words[static_cast<int>(estimate)];
}

StandingEstimate EstimateStanding(const PersonReflexion& person) {
  const long long expected = person.expectedChoosers;
  if (expected < 1) return StandingEstimate::None;
  const long long received = person.choicesReceived;
  // The second bound matters for Q = 1, where doubling alone would be met by two choices and now
  // three are needed. The test precedes accuracy, so Q = 2, P = 2, R = 4 is an underestimate
  // although both expected persons chose.
  if (received >= 2 * expected && received >= expected + 2) return StandingEstimate::Underestimates;
  const bool accurate = 2LL * person.choosersCameTrue >= expected;  // P / Q >= 0,5, counted exactly
  if (!accurate && received < expected) return StandingEstimate::Overestimates;
  // None is still possible with expected choosers: Q = 3, P = 1, R = 3 is not accurate, yet R is
  // not below Q.
  return accurate ? StandingEstimate::Adequate : StandingEstimate::None;
}

std::vector<PersonReflexion> ReflexionOf(const std::vector<GivenMark>& marks, int n,
                                         const std::vector<RespondentRecord>& records) {
  std::vector<PersonReflexion> persons(static_cast<std::size_t>(std::max(n, 0)));
  const MarkLookup lookup(marks, n);
  for (const GivenMark& mark : marks) {
    // The index is not checked, so every mark's receiver must lie in 1..n.
    PersonReflexion& receiver = persons[static_cast<std::size_t>(mark.receiver) - 1];
    ++(mark.choice ? receiver.choicesReceived : receiver.rejectionsReceived);
  }
  for (int k = 1; k <= n; ++k) {
    PersonReflexion& person = persons[static_cast<std::size_t>(k) - 1];
    person.number = k;
    // The records may be fewer than the group. A person beyond them keeps zero expectations and so
    // gets no shares and no estimate, but their received marks still count.
    if (static_cast<std::size_t>(k) <= records.size()) {
      const RespondentRecord& record = records[static_cast<std::size_t>(k) - 1];
      const std::vector<int> choosers = ExpectedPersons(record.expectedChoosers, k, n);
      const std::vector<int> rejecters = ExpectedPersons(record.expectedRejecters, k, n);
      person.expectedChoosers = static_cast<int>(choosers.size());
      person.choosersCameTrue = CameTrue(lookup, choosers, k, true);
      person.expectedRejecters = static_cast<int>(rejecters.size());
      person.rejectersCameTrue = CameTrue(lookup, rejecters, k, false);
    }
    person.accuracy = Share(person.choosersCameTrue, person.expectedChoosers);
    person.rejectionAccuracy = Share(person.rejectersCameTrue, person.expectedRejecters);
    person.estimate = EstimateStanding(person);
  }
  return persons;
}

bool HasExpectedAnswers(const std::vector<RespondentRecord>& records) {
  return std::any_of(records.begin(), records.end(), [](const RespondentRecord& record) {
    return !record.expectedChoosers.empty() || !record.expectedRejecters.empty();
  });
}

bool TestHasExpectedAnswers(const TestDocument& test) {
  const int n = test.GroupSize().value_or(0);
  for (int c = 0; c < test.CriterionCount(); ++c)
    if (n > 0 && HasExpectedAnswers(test.Records(c, n))) return true;
  return false;
}

std::vector<CriterionReflexion> ReflexionOfTest(const TestDocument& test) {
  std::vector<CriterionReflexion> criteria;
  const int n = test.GroupSize().value_or(0);
  if (n < 1) return criteria;
  for (int c = 0; c < test.CriterionCount(); ++c) {
    const std::vector<RespondentRecord> records = test.Records(c, n);
    // The criterion's index is stored with its figures because skipped criteria make list
    // positions differ from it.
    if (!HasExpectedAnswers(records)) continue;
    criteria.push_back(
        {c, test.Terms(c), ReflexionOf(MarksOfChoiceCells(test.CriterionSociomatrix(c), n), n, records)});
  }
  return criteria;
}
