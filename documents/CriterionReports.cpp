/*
 * Builds a separate report for each criterion of a test and words such a report as a heading and
 * two lines of figures. The current criterion takes over the document's own figures, so these,
 * with the significance level, must be set before the criteria are filled in. The others are
 * computed from their own marks.
 */
#include "documents/CriterionReports.h"

#include "documents/DocumentSummary.h"
#include "platform/core/Text.h"
#include "testdocument/TestDocument.h"

void SetDocumentCriteria(ReportDocument& document, const TestDocument& test,
                         const ProgressCallback& progress) {
  document.criteria.clear();
  const int count = test.CriterionCount();
  if (count < 2) return;
  const int n = document.groupSize;
  for (int k = 0; k < count; ++k) {
    const CriterionTerms terms = test.Terms(k);
    CriterionReport& criterion = document.criteria.emplace_back();
    criterion.number = k + 1;
    criterion.question = Cp1251ToUtf8(terms.question);
    criterion.kind = std::string(CriterionKindName(terms.kind));
    criterion.weight = terms.weight;
    criterion.current = k == test.CurrentCriterion();
    if (criterion.current) {
      criterion.figures = document;
      // The copy brings along the criteria gathered so far, this one included, and the report
      // text; both are dropped so that reports do not nest.
      criterion.figures.criteria.clear();
      criterion.figures.reportTextLines.clear();
      continue;
    }
    const CellTable& marks = test.CriterionSociomatrix(k);
    ReportDocument& figures = criterion.figures;
    figures = MakeReportDocument(marks, test.Roster(), n, {}, {}, document.date);
    figures.unitName = document.unitName;
    figures.question = criterion.question;
    // Persons are matched by position, both lists following the same roster; the shorter one ends
    // the loop.
    for (std::size_t i = 0; i < figures.persons.size() && i < document.persons.size(); ++i) {
      figures.persons[i].subunit = document.persons[i].subunit;
      figures.persons[i].noAnswer = document.persons[i].noAnswer;
    }
    const auto part = [&](long long done, long long of) {
      // Every criterion gets an equal share: with 3 criteria, 50 of 100 done at k = 1 is reported
      // as 150 of 300.
      if (progress) progress(k * of + done, count * of);
    };
    SetDocumentSignificance(figures, marks, terms.choiceLimit, document.significance.level,
                            progress ? ProgressCallback(part) : ProgressCallback());
  }
  // The current criterion reports nothing, so when it comes last only this call brings the
  // progress to its end.
  if (progress) progress(1, 1);
}

std::string CriterionHeading(const CriterionReport& criterion) {
  std::string heading = "Критерій " + std::to_string(criterion.number) + " (" + criterion.kind + ")";
  if (!criterion.question.empty()) heading += ": " + ShownUtf8Text(criterion.question);
  return heading;
}

std::vector<std::string> CriterionFigureLines(const CriterionReport& criterion, char decimalSeparator) {
  std::string indices;
  for (const std::string& line : GroupIndexLines(criterion.figures, decimalSeparator))
    indices += (indices.empty() ? "" : "; ") + line;
  std::string persons;
  for (const NamedPersons& named : SummarizeDocument(criterion.figures, decimalSeparator).persons)
    persons += (persons.empty() ? "" : "; ") + named.heading + " — " + std::to_string(named.names.size());
  return {indices, persons};
}
