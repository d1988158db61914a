/*
 * Turns a test document into the plain graph of persons and signed marks that the network writers
 * take. BuildNetworkGraph first gathers each person's roster texts, sub-unit and figures, then
 * goes through the criteria and joins every mark with the rank its giver's record holds for it.
 * Texts change from Windows-1251 to UTF-8 on the way.
 */
#include "network/NetworkGraph.h"

#include "platform/core/Text.h"
#include "report/Figures.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"

// For example, 30 persons with criteria of 90 and 60 marks make 180.
long long NetworkGraph::Size() const {
  auto size = static_cast<long long>(persons.size());
  for (const NetworkCriterion& criterion : criteria) size += static_cast<long long>(criterion.marks.size());
  return size;
}

std::string CriterionLabel(const NetworkCriterion& criterion, std::size_t index) {
  if (!criterion.question.empty()) return criterion.question;
  return "Критерій " + std::to_string(index + 1);
}

NetworkGraph BuildNetworkGraph(const TestDocument& test) {
  const int n = GroupSize(test.CountText());
  NetworkGraph graph;
  if (n < 1) return graph;
  const std::vector<GivenMark> marks = MarksOfChoiceCells(test.Sociomatrix(), n);
  const GroupFigures figures = FiguresFromMarkList(marks, n);
  const std::vector<std::string> subunits = test.Subunits(n);
  graph.persons.reserve(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) {
    NetworkPerson person;
    person.number = k;
    person.rank = Cp1251ToUtf8(test.Roster().Cells(0, k));
    person.name = Cp1251ToUtf8(test.Roster().Cells(1, k));
    person.subunit = Cp1251ToUtf8(subunits[static_cast<std::size_t>(k - 1)]);
    person.noAnswer = test.Details(k).noAnswer;
    // When there are no figures, the zeros that NetworkPerson starts with stay in place.
    if (!figures.persons.empty()) {
      const PersonFigures& figure = figures.persons[static_cast<std::size_t>(k - 1)];
      person.choicesReceived = figure.choicesReceived;
      person.rejectionsReceived = figure.rejectionsReceived;
      person.statusIndex = figure.statusIndex;
    }
    graph.persons.push_back(std::move(person));
  }
  for (int k = 0; k < test.CriterionCount(); ++k) {
    NetworkCriterion& criterion = graph.criteria.emplace_back();
    criterion.question = Cp1251ToUtf8(test.Terms(k).question);
    // The current criterion's marks were already read for the figures, so they are used again.
    const std::vector<GivenMark> criterionMarks =
        k == test.CurrentCriterion() ? marks : MarksOfChoiceCells(test.CriterionSociomatrix(k), n);
    const std::vector<RespondentRecord> records = test.Records(k, n);
    criterion.marks.reserve(criterionMarks.size());
    for (const GivenMark& mark : criterionMarks) {
      // Person numbers start at 1 and the records at 0: giver 5 has records[4].
      const RespondentRecord& record = records[static_cast<std::size_t>(mark.giver - 1)];
      // The sign picks which of the giver's two orders the receiver is looked up in.
      criterion.marks.push_back(
          {mark.giver, mark.receiver, mark.choice ? 1 : -1,
           RankIn(mark.choice ? record.choiceOrder : record.rejectionOrder, mark.receiver)});
    }
  }
  return graph;
}
