#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/Figures.h"
#include "testdocument/Criterion.h"

class TestDocument;

// The reflexive figures of a criterion: whom each person expects to choose and to reject them
// ("Очікує, що оберуть" / "Очікує, що відхилять") against the marks those persons gave.

// How a person's expectation stands against what they received, tested in this order (Q expected
// choosers, P of them who chose, R "+" received):
// - Underestimates ("недооцінює"): Q >= 1, R >= 2 Q and R >= Q + 2;
// - Overestimates ("переоцінює"): Q >= 1, P / Q < 0,5 and R < Q;
// - Adequate ("адекватно"): Q >= 1 and P / Q >= 0,5;
// - None: no expected chooser given, or none of the above.
enum class StandingEstimate { None, Adequate, Overestimates, Underestimates };

// The estimate's word (UTF-8): "", "адекватно", "переоцінює", "недооцінює".
const std::string& StandingEstimateWord(StandingEstimate estimate);

// The share of the expected who came true at which an expectation counts as adequate.
inline constexpr double kAdequateAccuracy = 0.5;

struct PersonReflexion {
  int number = 0;                  // person k, from 1
  int expectedChoosers = 0;        // Q: distinct persons of the group other than themselves
  int choosersCameTrue = 0;        // P: of them, those who gave the person a "+"
  std::optional<double> accuracy;  // P / Q, "коефіцієнт адекватності"; none for Q = 0
  int expectedRejecters = 0;
  int rejectersCameTrue = 0;  // of them, those who gave the person a "-"
  std::optional<double> rejectionAccuracy;
  long long choicesReceived = 0;
  long long rejectionsReceived = 0;
  StandingEstimate estimate = StandingEstimate::None;
};

struct CriterionReflexion {
  int criterion = 0;  // from 0
  CriterionTerms terms;
  std::vector<PersonReflexion> persons;  // persons[k - 1] is person k
};

// The figures of persons 1..n from the marks of the choice cells (MarksOfChoiceCells) and the
// respondents' records (records[k - 1] for person k; missing: none). Expected persons outside
// 1..n, the person themselves and repeats are left out.
std::vector<PersonReflexion> ReflexionOf(const std::vector<GivenMark>& marks, int n,
                                         const std::vector<RespondentRecord>& records);

StandingEstimate EstimateStanding(const PersonReflexion& person);

// Whether any record holds an expected chooser or rejecter.
bool HasExpectedAnswers(const std::vector<RespondentRecord>& records);

// Whether some criterion of the test has expected answers.
bool TestHasExpectedAnswers(const TestDocument& test);

// The figures of every criterion of the test that has expected answers, in the criteria's order.
std::vector<CriterionReflexion> ReflexionOfTest(const TestDocument& test);
