#include "pseudonyms/Pseudonymisation.h"

#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "report/Figures.h"
#include "report/Report.h"
#include "roster/Roster.h"
#include "sociomatrix/Sociomatrix.h"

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
  BuildSociomatrix(result.sociomatrix, result.roster, result.countText);
  if (n >= 1) {
    for (const GivenMark& mark : MarksOfChoiceCells(test.sociomatrix, n))
      result.sociomatrix.SetCells(mark.receiver, mark.giver,
                                  std::string(mark.choice ? kChoiceMark : kRejectionMark));
  }
  try {
    ComputeTallies(result.sociomatrix, result.countText);
    if (!test.reportText.empty())
      result.reportText =
          BuildReportText(result.countText, result.roster, result.sociomatrix, decimalSeparator);
  } catch (const PlatformError&) {
    // A group too small for figures has no tallies or report to write: the coded test goes without.
  }
  return result;
}
