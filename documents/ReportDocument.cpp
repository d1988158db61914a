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
    document.persons.push_back({k, Cp1251ToUtf8(roster.Cells(0, k)), Cp1251ToUtf8(roster.Cells(1, k)),
                                group.persons[k - 1], standings[k - 1].group, ""});
  }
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
  document.teams.reset();
  document.teamsBroken.clear();
  if (!split) return;
  const SociogramData data = BuildSociogramData(sociomatrix, roster, document.groupSize);
  if (!SplitFits(*split, data.PersonCount())) return;
  TeamProblem problem{split->participants, data.ties, {}, split->constraints};
  for (int person = 0; person < data.PersonCount(); ++person)
    problem.labels.push_back(Cp1251ToUtf8(PersonLabel(data, person)));
  TeamSplit shown;
  shown.groupCount = split->groupCount;
  shown.participants = split->participants;
  shown.groupOf = split->groupOf;
  document.teams = TeamSheetRows(problem, shown, data.ranks, data.names);
  try {
    document.teamsBroken = BrokenConstraints(problem, shown);
  } catch (const PlatformError& error) {
    // The conditions cannot hold together (as the search would have said): no split keeps them.
    document.teamsBroken = {error.what()};
  }
}

std::string TwoDecimals(double value, char decimalSeparator) {
  char text[32];
  // Rounded half away from zero, as a reader rounds by hand; -0.001 shows as 0,00, not -0,00.
  double rounded = std::round(value * 100) / 100;
  if (rounded == 0) rounded = 0;
  std::snprintf(text, sizeof text, "%.2f", rounded);
  std::string result = text;
  std::replace(result.begin(), result.end(), '.', decimalSeparator);
  return result;
}

std::string StatusLabelForDocument(Status status) {
  const std::string& label = StatusLabelText(status);
  return Cp1251ToUtf8(std::string_view(label).substr(label.find_first_not_of(' ')));
}

MatrixMark MatrixMarkAt(const CellTable& sociomatrix, int col, int row) {
  if (col == row) return MatrixMark::Diagonal;
  const std::string& text = sociomatrix.Cells(col, row);
  if (IsChoice(text)) return MatrixMark::Choice;
  if (IsRejection(text)) return MatrixMark::Rejection;
  return MatrixMark::None;
}

const std::vector<std::string>& TallyHeaders() {
  static const std::vector<std::string> headers = {"Сума \"+\"", "Сума \"-\"", "Загальна сума"};
  return headers;
}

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
                         const std::vector<std::string>& subunits) {
  document.subunits = FiguresBySubunit(sociomatrix, document.groupSize, subunits);
  for (ReportPerson& person : document.persons) {
    const auto k = static_cast<size_t>(person.number);
    person.subunit = k <= subunits.size() ? Cp1251ToUtf8(subunits[k - 1]) : "";
  }
}
