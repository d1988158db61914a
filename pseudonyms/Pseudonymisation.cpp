#include "pseudonyms/Pseudonymisation.h"

#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "report/Figures.h"
#include "report/Report.h"
#include "roster/Roster.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

// A criterion's sociomatrix built anew for the coded roster with the "+" and "-" of its choice
// cells and their tallies (a group too small for figures goes without tallies).
CellTable CodedSociomatrix(const CellTable& marks, const CellTable& codedRoster, const std::string& countText,
                           int n) {
  CellTable coded;
  BuildSociomatrix(coded, codedRoster, countText);
  if (n >= 1) {
    for (const GivenMark& mark : MarksOfChoiceCells(marks, n))
      coded.SetCells(mark.receiver, mark.giver, std::string(mark.choice ? kChoiceMark : kRejectionMark));
  }
  try {
    ComputeTallies(coded, countText);
  } catch (const PlatformError&) {
    // No tallies for a group too small for figures: the marks alone are the criterion.
  }
  return coded;
}

// The records of persons 1..n: person numbers, no names, so they go as they are.
std::vector<RespondentRecord> RecordsOfGroup(std::vector<RespondentRecord> records, int n) {
  if (records.size() > static_cast<std::size_t>(n)) records.resize(static_cast<std::size_t>(n));
  return records;
}

// A criterion's report text for the coded test: the report written anew from its coded
// sociomatrix, as the original's names its persons; none when the original had none or the group
// is too small for figures.
std::string CodedReportText(const std::string& original, const std::string& countText,
                            const CellTable& codedRoster, const CellTable& codedSociomatrix,
                            char decimalSeparator) {
  if (original.empty()) return {};
  try {
    return BuildReportText(countText, codedRoster, codedSociomatrix, decimalSeparator);
  } catch (const PlatformError&) {
    return {};
  }
}

}  // namespace

TestDocument::Contents PseudonymisedContents(const TestDocument::Contents& test, CodeSheet& sheet,
                                             SubunitCoding subunits, char decimalSeparator) {
  const int n = GroupSize(test.countText);
  const int persons = std::max(n, 0);
  std::vector<std::string> names;
  std::vector<std::string> subunitNames;
  for (int k = 1; k <= persons; ++k) {
    names.push_back(Cp1251ToUtf8(test.roster.Cells(1, k)));
    const auto index = static_cast<std::size_t>(k - 1);
    subunitNames.push_back(index < test.details.size() ? Cp1251ToUtf8(test.details[index].subunit) : "");
  }
  const std::vector<std::string> codes = sheet.PersonCodes(names);
  const std::vector<std::string> subunitCodes =
      subunits == SubunitCoding::Code ? sheet.SubunitCodes(subunitNames) : subunitNames;

  TestDocument::Contents result;
  result.countText = test.countText;
  result.properties = test.properties;
  result.split = test.split;
  result.surveySeed = test.surveySeed;
  ShapeRosterTable(result.roster);
  WriteRosterHeaders(result.roster);
  result.roster.SetRowCount(persons + 1);
  for (int k = 1; k <= persons; ++k) {
    const auto index = static_cast<std::size_t>(k - 1);
    result.roster.SetCells(1, k, Utf8ToCp1251(codes[index]));
    PersonDetails details;
    details.subunit = Utf8ToCp1251(subunitCodes[index]);
    if (index < test.details.size()) {
      details.noAnswer = test.details[index].noAnswer;
      details.pinned = test.details[index].pinned;
    }
    result.details.push_back(std::move(details));
  }
  result.sociomatrix = CodedSociomatrix(test.sociomatrix, result.roster, result.countText, n);
  result.kind = test.kind;
  result.weight = test.weight;
  result.records = RecordsOfGroup(test.records, persons);
  for (const Criterion& criterion : test.moreCriteria) {
    Criterion& coded = result.moreCriteria.emplace_back();
    coded.terms = criterion.terms;
    coded.terms.unknownFields.clear();
    coded.sociomatrix = CodedSociomatrix(criterion.sociomatrix, result.roster, result.countText, n);
    coded.records = RecordsOfGroup(criterion.records, persons);
    coded.reportText = CodedReportText(criterion.reportText, result.countText, result.roster,
                                       coded.sociomatrix, decimalSeparator);
  }
  result.reportText =
      CodedReportText(test.reportText, result.countText, result.roster, result.sociomatrix, decimalSeparator);
  return result;
}
