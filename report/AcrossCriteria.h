#pragma once

#include <string>
#include <vector>

#include "progress/Progress.h"
#include "report/Figures.h"
#include "report/Significance.h"
#include "testdocument/Criterion.h"

class TestDocument;

// Each person read across the test's criteria: the "+" and "-" received on every criterion with
// the significance group beyond chance, and the differences between criteria worth a word with the
// person. Texts are UTF-8.

// One criterion's question and marks, as the table reads them.
struct CriterionMarks {
  CriterionTerms terms;
  std::vector<GivenMark> marks;  // of the choice cells, as MarksOfChoiceCells gives them
};

struct CriterionStanding {
  long long choices = 0;
  long long rejections = 0;
  SignificanceGroup group = SignificanceGroup::Average;
};

// The differences that matter, each only where the test has the criteria it compares:
// - ChosenPersonalNotService: "+" on a personal criterion, none on any service one;
// - ChosenServiceNotPersonal: "+" on a service criterion, none on any personal one;
// - ChosenLeaderNotService: "+" on a leadership criterion, none on any service one;
// - RejectedOnOneOnly: "-" on exactly one of two or more criteria;
// - PopularAndRejected: "популярний" on one criterion and "відхилений" on another;
// - ChosenOnNone: no "+" on any of two or more criteria.
enum class AcrossFlag {
  ChosenPersonalNotService,
  ChosenServiceNotPersonal,
  ChosenLeaderNotService,
  RejectedOnOneOnly,
  PopularAndRejected,
  ChosenOnNone
};

struct PersonAcross {
  int number = 0;  // person k, from 1
  std::vector<CriterionStanding> criteria;
  std::vector<AcrossFlag> flags;
  int rejectedOn = -1;  // the one criterion of RejectedOnOneOnly (from 0)
  int popularOn = -1;   // the criteria of PopularAndRejected (from 0)
  int rejectedGroupOn = -1;
};

struct AcrossTable {
  std::vector<CriterionTerms> criteria;
  std::vector<PersonAcross> persons;  // persons[k - 1] is person k
};

// The table of persons 1..n (n >= 2; none below) over the criteria, their significance at
// `alpha`; answered[k - 1] false for a person who did not answer (see PersonSignificances).
// `progress` hears of the criteria done and may cancel.
AcrossTable AcrossCriteria(const std::vector<CriterionMarks>& criteria, int n,
                           const std::vector<bool>& answered, double alpha,
                           const ProgressCallback& progress = {});

// The same for the test's criteria and group size, the persons marked "no answer" as no assessors.
AcrossTable AcrossCriteriaOfTest(const TestDocument& test, double alpha,
                                 const ProgressCallback& progress = {});

// The marks of every criterion of the test, for persons 1..n.
std::vector<CriterionMarks> CriterionMarksOfTest(const TestDocument& test, int n);

// A criterion named in the tables: "1. З ким би ви пішли…" (its number from 1 and question), or
// "Критерій 1" when it asks none.
std::string CriterionHeading(const CriterionTerms& terms, int criterion);

// A flag in words, naming the criteria it points at: "відхилений лише за критерієм 2".
std::string AcrossFlagText(const PersonAcross& person, AcrossFlag flag);
// Every flag of the person, parted by "; ".
std::string AcrossFlagsText(const PersonAcross& person);
