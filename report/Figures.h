#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/CellTable.h"

// The figures of a test: per person the marks received and exchanged, the status index with its
// label and the compatibility index; for the group its unity, disunity and cohesion. Computed here
// only, so that the report, the sociogram and the documents show the same numbers.

// The status labels, from the lowest status to the highest.
enum class Status { Outcast, Isolated, Pleasant, Preferred, Star };

// The label of a status index statusIndex = balance / divisor, where balance is the "+" less the
// "-" received and divisor n - 1: below 0.01 "Зацькований", above 0.31 "Зірка" (both tested
// exactly on balance and divisor), from 0.21 "Переважний", from 0.11 "Приємний", else
// "Ізольований". Exact for integer balances below 2^46, as a tally gives; a weighted balance is
// tested as it is stored.
Status StatusOfBalance(double balance, double divisor, double statusIndex);

// The report's text for a status label, with its two leading spaces ("  Зірка"), in Windows-1251.
const std::string& StatusLabelText(Status status);

struct PersonFigures {
  long long choicesReceived = 0;
  long long rejectionsReceived = 0;
  long long choicesGiven = 0;  // from the marks only (see FiguresFromMarks)
  long long rejectionsGiven = 0;
  long long mutualChoices = 0;     // "+" answered by "+"
  long long mutualRejections = 0;  // "-" answered by "-"
  double statusIndex = 0;          // (choices - rejections received) / (n - 1)
  Status status = Status::Isolated;
  double compatibilityIndex = 0;  // (mutual choices - mutual rejections) / (n - 1)
};

// The two marks of the sociogram's circles, also listed on the report's first page.
inline bool ChosenByNobody(const PersonFigures& person) { return person.choicesReceived == 0; }
inline bool RejectedMoreThanChosen(const PersonFigures& person) {
  return person.rejectionsReceived > person.choicesReceived;
}

struct GroupFigures {
  int groupSize = 0;
  std::vector<PersonFigures> persons;  // persons[k - 1] is person k; empty when n <= 0
  double unity = 0;
  double disunity = 0;
  double cohesion = 0;
};

// The report's reading: "+" and "-" received from the tally rows n + 1 and n + 2, mutual marks from
// the choice cells (a diagonal mark answers itself). Throws PlatformError person by person, in the
// order the report meets them: a tally text that is no integer, then a zero divisor (n = 1); for the
// group a zero divisor (n = 0). The given counts stay 0: the report does not read them.
GroupFigures FiguresFromTallies(const CellTable& sociomatrix, int n);

// One person's mark of another (persons from 1), as a list of the marks of the choice cells holds
// it: a copy that is cheaper to read, and to hand to another thread, than the table.
struct GivenMark {
  int giver = 0;     // the table's row
  int receiver = 0;  // the table's column
  bool choice = true;
};

// The "+" and "-" of the choice cells among persons 1..n, by giver and then receiver.
std::vector<GivenMark> MarksOfChoiceCells(const CellTable& sociomatrix, int n);

// Finds the mark one person gave another in a list of marks of the choice cells.
class MarkLookup {
 public:
  // The marks of persons 1..n, by giver and then receiver as MarksOfChoiceCells gives them; they
  // must outlive the lookup.
  MarkLookup(const std::vector<GivenMark>& marks, int n);
  // The mark `giver` gave `receiver`; null when none.
  const GivenMark* Find(int giver, int receiver) const;

 private:
  const std::vector<GivenMark>& m_marks;
  std::vector<std::size_t> m_firstOfGiver;  // giver g's marks are [m_firstOfGiver[g], m_firstOfGiver[g + 1])
};

// The same figures read from the marks alone, so never stale: received counts are counted down the
// choice columns, given counts along the choice rows, and diagonal cells and texts other than "+"
// and "-" are ignored. For n >= 2 no error is possible; n < 2 gives the group without figures
// (groupSize n, no persons, indices 0).
GroupFigures FiguresFromMarks(const CellTable& sociomatrix, int n);
// The same from the list of marks of the choice cells MarksOfChoiceCells gives.
GroupFigures FiguresFromMarkList(const std::vector<GivenMark>& marks, int n);

// The figures of some of the persons taken alone, as if they were the whole group (a sub-unit, a
// group of a split): of `marks` (persons from 1, in any order) those among `members` (persons from
// 1, ascending, distinct) count, the members numbered 1.. in their order, so that persons[i] is
// members[i]'s. Fewer than two members give the group without figures.
GroupFigures FiguresOfSubgroup(const std::vector<GivenMark>& marks, const std::vector<int>& members);
