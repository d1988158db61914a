/*
 * Gathers the marks, the roster and the report text into one ReportDocument. MakeReportDocument
 * comes first: it fills the persons and the group size on which the SetDocument functions build,
 * each adding its own part from the marks passed to it. SetDocumentSignificance also reads the
 * noAnswer flags, so these must be set before it. Windows-1251 input becomes UTF-8 as it is
 * stored. The small functions at the end of this path give labels, marks and tallies to those who
 * draw the document.
 */
#include "documents/ReportDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/LineList.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "roster/RosterFile.h"
#include "sociogram/Sociogram.h"
#include "sociomatrix/Marks.h"
#include "teams/TeamSplit.h"

ReportDocument MakeReportDocument(const CellTable& sociomatrix, const CellTable& roster, int n,
                                  std::string_view reportText, std::string_view rosterFile,
                                  std::chrono::year_month_day date) {
  // Checked before anything is sized or read by n.
  if (!FormsGroup(n)) {
    throw PlatformError("Для звіту потрібно щонайменше двоє опитаних, а кількість військовослужбовців — " +
                        std::to_string(n) + ".");
  }
  ReportDocument document;
  document.unitName = UnitNameOfRosterFile(rosterFile);
  document.date = date;
  document.groupSize = n;
  GroupFigures group = FiguresFromMarks(sociomatrix, n);
  document.unity = group.unity;
  document.disunity = group.disunity;
  document.cohesion = group.cohesion;
  document.persons.reserve(group.persons.size());
  const std::vector<SociometricStanding> standings = SociometricStandings(group);
  for (int k = 1; k <= n; ++k) {
    ReportPerson& person = document.persons.emplace_back();
    person.number = k;
    // Column 0 of the roster holds the rank and column 1 the name; person k is row k, while the
    // vectors count from 0.
    person.rank = Cp1251ToUtf8(roster.Cells(0, k));
    person.name = Cp1251ToUtf8(roster.Cells(1, k));
    person.figures = group.persons[k - 1];
    person.group = standings[k - 1].group;
  }
  // Starts as 1..n and is then sorted by status index, highest first: indices 0.2, 0.5, 0.5 give
  // the order 2, 3, 1.
  document.numbersByStatus.resize(static_cast<size_t>(n));
  for (int k = 1; k <= n; ++k) document.numbersByStatus[k - 1] = k;
  // Equal indices keep the roster's order.
  std::stable_sort(document.numbersByStatus.begin(), document.numbersByStatus.end(), [&](int a, int b) {
    return document.persons[a - 1].figures.statusIndex > document.persons[b - 1].figures.statusIndex;
  });
  for (const std::string& line : SplitLines(reportText))
    document.reportTextLines.push_back(Cp1251ToUtf8(line));
  return document;
}

namespace {

// Persons here count from 0, unlike ReportPerson::number. They must rise strictly, which also
// rules out duplicates, and each needs a group from 0 to groupCount - 1. In a group of five,
// participants 0, 2, 5 do not fit, because 5 is past the last person.
bool SplitFits(const TestSplit& split, int personCount) {
  if (split.groupCount < 1 || split.groupOf.size() != split.participants.size()) return false;
  for (std::size_t i = 0; i < split.participants.size(); ++i) {
    const int person = split.participants[i];
    if (person < 0 || person >= personCount || (i > 0 && person <= split.participants[i - 1])) return false;
    if (split.groupOf[i] < 0 || split.groupOf[i] >= split.groupCount) return false;
  }
  return true;
}

}  // namespace

void SetDocumentTeams(ReportDocument& document, const std::optional<TestSplit>& split,
                      const CellTable& sociomatrix, const CellTable& roster) {
  // Cleared first, so that a missing or unfit split leaves no rows from an earlier call.
  document.teams.reset();
  document.teamsBroken.clear();
  if (!split) return;
  const SociogramData data = BuildSociogramData(sociomatrix, roster, document.groupSize);
  if (!SplitFits(*split, data.PersonCount())) return;
  TeamProblem problem{split->participants, data.ties, {}, split->constraints};
  // Labels are made for the whole group, not just the participants, so that a person's number is
  // the index of their label.
  for (int person = 0; person < data.PersonCount(); ++person)
    problem.labels.push_back(Cp1251ToUtf8(PersonLabel(data, person)));
  TeamSplit shown;
  shown.groupCount = split->groupCount;
  shown.participants = split->participants;
  shown.groupOf = split->groupOf;
  // Set before the conditions are checked, so the rows stay when that check throws.
  document.teams = TeamSheetRows(problem, shown, data.ranks, data.names);
  try {
    document.teamsBroken = BrokenConstraints(problem, shown);
  } catch (const PlatformError& error) {
    // The conditions cannot hold together (as the search would have said): no split keeps them.
    document.teamsBroken = {error.what()};
  }
}

// The label must hold something besides spaces: with nothing found, substr would get npos and
// throw std::out_of_range.
std::string StatusLabelForDocument(Status status) {
  const std::string& label = StatusLabelText(status);
  return Cp1251ToUtf8(std::string_view(label).substr(label.find_first_not_of(' ')));
}

MatrixMark MatrixMarkAt(const CellTable& sociomatrix, int col, int row) {
  // Tested before the text, so a mark that stands in a diagonal cell is not shown. Elsewhere the
  // row's person gives the mark and the column's receives it: "+" at column 3, row 5 means that
  // person 5 chose person 3.
  if (col == row) return MatrixMark::Diagonal;
  const std::string& text = sociomatrix.Cells(col, row);
  if (IsChoice(text)) return MatrixMark::Choice;
  if (IsRejection(text)) return MatrixMark::Rejection;
  return MatrixMark::None;
}

// The order is that of the tally argument of ReceivedTally and GivenTally, so all three must
// change together. The list is built once and the reference stays valid.
const std::vector<std::string>& TallyHeaders() {
  static const std::vector<std::string> headers = {"Сума \"+\"", "Сума \"-\"", "Загальна сума"};
  return headers;
}

// tally must be 0, 1 or 2, as it indexes the array unchecked. Four "+" and one "-" received give
// 4, 1 and 5.
long long ReceivedTally(const PersonFigures& person, int tally) {
  const long long counts[] = {person.choicesReceived, person.rejectionsReceived,
                              person.choicesReceived + person.rejectionsReceived};
  return counts[tally];
}

long long GivenTally(const PersonFigures& person, int tally) {
  const long long counts[] = {person.choicesGiven, person.rejectionsGiven,
                              person.choicesGiven + person.rejectionsGiven};
  return counts[tally];
}

void SetDocumentSubunits(ReportDocument& document, const CellTable& sociomatrix,
                         const std::vector<std::string>& subunits, const SubunitOrder& order) {
  document.subunits = FiguresBySubunit(sociomatrix, document.groupSize, subunits, order);
  for (ReportPerson& person : document.persons) {
    const auto k = static_cast<size_t>(person.number);
    // The list may be shorter than the group: with three entries for five persons, persons 4 and 5
    // get "", which also replaces a sub-unit set earlier.
    person.subunit = k <= subunits.size() ? Cp1251ToUtf8(subunits[k - 1]) : "";
  }
}

std::string PersonListLabel(const ReportPerson& person) {
  // The name decides: a person with a rank but no name is still shown by number.
  if (person.name.empty()) return "№ " + std::to_string(person.number);
  return ShownUtf8Text(person.rank.empty() ? person.name : person.rank + " " + person.name);
}

// Computes the persons' figures first, because the choice of those needing attention takes them as
// input. The random tests come last; if they are cancelled by an exception, the persons' figures,
// limits and attention list are already stored and the reciprocity is still the former one.
void SetDocumentSignificance(ReportDocument& document, const CellTable& sociomatrix, int choiceLimit,
                             double level, const ProgressCallback& progress) {
  const int n = document.groupSize;
  const std::vector<GivenMark> marks = MarksOfChoiceCells(sociomatrix, n);
  std::vector<bool> answered;
  answered.reserve(document.persons.size());
  for (const ReportPerson& person : document.persons) answered.push_back(!person.noAnswer);
  // The persons weigh as much as the random tests in the progress shown.
  const long long total = 2LL * kMutualPermutations;
  // Maps a step's own count onto its half of the total. With 30 of 120 persons done, a quarter of
  // the first half is reached, or 12.5 % of the whole; the random tests fill the second half. max
  // keeps a count of 0 from dividing by zero, and without a progress callback the steps get an
  // empty one.
  const auto part = [&](long long offset, long long whole) -> ProgressCallback {
    if (!progress) return {};
    return [&progress, offset, whole](long long done, long long of) {
      progress(offset + done * kMutualPermutations / std::max(of, 1LL), whole);
    };
  };
  const std::vector<PersonSignificance> persons = PersonSignificances(marks, n, answered, part(0, total));
  for (std::size_t k = 0; k < persons.size() && k < document.persons.size(); ++k) {
    document.persons[k].significance = persons[k];
    document.persons[k].significanceGroup = ClassifySignificance(persons[k], level);
  }
  DocumentSignificance& group = document.significance;
  group.level = level;
  group.respondents = RespondentCount(answered, n);
  group.choiceLimits = BronfenbrennerChoiceLimits(marks, n, answered, level);
  group.attention = PersonsNeedingAttention(persons, marks, answered, level);
  // The seed is a constant, so the random tests do not start differently each time the same
  // document is made.
  group.reciprocity = GroupReciprocity(marks, n, answered, choiceLimit, kMutualPermutations,
                                       kMutualPermutationSeed, part(kMutualPermutations, total));
}

void SetDocumentCombined(ReportDocument& document, const std::vector<WeightedMarks>& criteria,
                         const std::vector<CriterionTerms>& terms) {
  // Reset first, so a test that has dropped to one criterion does not keep its former sum.
  document.combined.reset();
  if (criteria.size() < 2) return;
  document.combined = DocumentCombined{CombineCriteria(criteria, document.groupSize, std::nullopt), terms};
}
