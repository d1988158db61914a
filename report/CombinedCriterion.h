#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/CellTable.h"
#include "report/Figures.h"
#include "testdocument/Criterion.h"

class TestDocument;

// "Разом": the criteria of a test summed, each weighted by its terms' weight, over every criterion
// or over those of one kind. Only the figures that make sense summed are: per person the "+" and
// "-" received and given and the mutual choices, each the weighted sum of the criteria's own
// counts, and the status index formed from those sums exactly as a criterion's own is formed from
// its counts: ("+" received - "-" received) / (n - 1), with the same labels (StatusOfBalance). So a
// single criterion of weight 1 gives its own figures; weights above 1 raise the index beyond the
// range of one criterion's, which the labels' thresholds read as they stand. Computed, never stored.

// Which criteria are summed: every one (nothing), or those of one kind.
using CombinedKind = std::optional<CriterionKind>;

// One criterion as the sum reads it: its kind, its weight and its marks among persons 1..n (by
// giver, then receiver, as MarksOfChoiceCells gives them).
struct WeightedMarks {
  CriterionKind kind = CriterionKind::Other;
  double weight = 1;
  std::vector<GivenMark> marks;
};

struct CombinedPerson {
  double choicesReceived = 0;
  double rejectionsReceived = 0;
  double choicesGiven = 0;
  double rejectionsGiven = 0;
  double mutualChoices = 0;
  double statusIndex = 0;
  Status status = Status::Isolated;
};

struct CombinedFigures {
  int groupSize = 0;
  CombinedKind kind;
  std::vector<int> criteria;            // the criteria summed, from 0, in the test's order
  std::vector<CombinedPerson> persons;  // persons[k - 1] is person k; empty when n < 2
};

// The weighted sum of the figures of the criteria of `kind` among persons 1..n. Fewer than two
// persons give no persons; no criterion of the kind gives every figure 0.
CombinedFigures CombineCriteria(const std::vector<WeightedMarks>& criteria, int n, CombinedKind kind);

// One person's summed mark of another: the weights of the criteria on which the giver chose the
// receiver less those on which they rejected them (never 0).
struct SummedMark {
  int giver = 0;
  int receiver = 0;
  double weight = 0;
};
// The summed marks of the criteria of `kind`, by giver and then receiver; a pair whose marks
// cancel out is left out.
std::vector<SummedMark> SumMarks(const std::vector<WeightedMarks>& criteria, int n, CombinedKind kind);
// The signs of summed marks as marks of the choice cells: "+" where positive, "-" where negative,
// by giver and then receiver as MarksOfChoiceCells gives them.
std::vector<GivenMark> MarksOfSummedMarks(const std::vector<SummedMark>& marks);
// A sociomatrix of persons 1..n holding "+" where a summed mark is positive and "-" where it is
// negative, for what draws its picture from marks (the sociogram).
CellTable SociomatrixOfSummedMarks(const std::vector<SummedMark>& marks, int n);

// The criteria of a test as the sum reads them, for persons 1..n.
std::vector<WeightedMarks> WeightedMarksOf(const TestDocument& test, int n);

// The name of a choice of criteria as the user reads it (UTF-8): "Разом" for every criterion,
// "Разом: ділова" for one kind.
std::string CombinedName(CombinedKind kind);

// The columns of "Разом" after the person's number and name, as the window, the documents and the
// workbook show them (UTF-8): the five sums, the status index and the status label.
inline constexpr std::array<const char*, 7> kCombinedColumns = {
    "\"+\" отримано", "\"-\" отримано", "\"+\" віддано", "\"-\" віддано",
    "Взаємні \"+\"",  "Індекс статусу", "Статус"};
// A person's figures in the order of those columns, all but the status label.
std::array<double, 6> CombinedColumnNumbers(const CombinedPerson& person);
