#include "documents/ReportDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/core/LineList.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "sociomatrix/Marks.h"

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

std::string UnitNameOfRosterFile(std::string_view rosterFile) {
  return std::filesystem::path(rosterFile).stem().string();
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
