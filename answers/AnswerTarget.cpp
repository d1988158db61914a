#include "answers/AnswerTarget.h"

#include <algorithm>

#include "platform/core/Convert.h"
#include "platform/widgets/QtText.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"

AnswerTarget::AnswerTarget(TestDocument& test, QObject* parent) : QObject(parent), m_test(test) {
  m_sociomatrixListener = m_test.Sociomatrix().AddChangeListener([this] { emit Changed(); });
  m_rosterListener = m_test.Roster().AddChangeListener([this] {
    m_matcher.reset();
    emit Changed();
  });
  // The count text is the document's own: its change comes here.
  m_testListener = m_test.AddChangeListener([this] {
    if (m_matcher && m_matcher->Size() != GroupSize()) m_matcher.reset();
    emit Changed();
  });
}

AnswerTarget::~AnswerTarget() {
  m_test.Sociomatrix().RemoveChangeListener(m_sociomatrixListener);
  m_test.Roster().RemoveChangeListener(m_rosterListener);
  m_test.RemoveChangeListener(m_testListener);
}

int AnswerTarget::GroupSize() const { return std::max(m_test.GroupSize().value_or(0), 0); }

const std::string& AnswerTarget::Rank(int person) const { return m_test.Roster().Cells(0, person); }

const std::string& AnswerTarget::Name(int person) const { return m_test.Roster().Cells(1, person); }

QString AnswerTarget::Label(int person) const {
  return QString::number(person) + QStringLiteral(". ") + ToShownQString(Name(person));
}

const NameMatcher& AnswerTarget::Matcher() {
  if (!m_matcher || m_matcher->Size() != GroupSize()) {
    m_matcher = std::make_unique<NameMatcher>(NameMatcher::FromRoster(m_test.Roster(), GroupSize()));
  }
  return *m_matcher;
}

RespondentAnswers AnswerTarget::Answers(int respondent) const {
  return AnswersOf(m_test.Sociomatrix(), GroupSize(), respondent);
}

bool AnswerTarget::CanJoin(int respondent) const {
  // Only a step of ours that is the last one and whose answers the row still holds is joined.
  return m_joinable && m_joinable->respondent == respondent &&
         m_test.StepStateId() == m_joinable->stepState && Answers(respondent) == m_joinable->answers;
}

std::optional<std::string> AnswerTarget::Write(int respondent, const RespondentAnswers& answers) {
  const int groupSize = GroupSize();
  if (auto refusal = AnswersRefusal(groupSize, respondent, answers)) return refusal;
  const std::string stepName = "відповіді №" + IntToStr(respondent);
  const auto write = [&](CellTable& sociomatrix) {
    WriteAnswers(sociomatrix, groupSize, respondent, answers);
  };
  if (CanJoin(respondent))
    m_test.EditSociomatrixJoiningLast(stepName, write);
  else
    m_test.EditSociomatrix(stepName, write);
  m_joinable = JoinableStep{respondent, m_test.StepStateId(), answers};
  return std::nullopt;
}

void AnswerTarget::WriteImported(const ImportOutcome& outcome) {
  EndJoining();
  const int groupSize = GroupSize();
  const int shown = m_test.CurrentCriterion();
  const int criteria = std::min(static_cast<int>(outcome.parts.size()), m_test.CriterionCount());
  m_test.RunStep("імпорт відповідей", [&] {
    // Each criterion's marks are written while it is current, and the one shown before comes back:
    // the step holds only the answers, wherever they landed.
    for (int k = 0; k < criteria; ++k) {
      const ImportedParts& parts = outcome.parts[static_cast<size_t>(k)];
      if (parts.marks) {
        m_test.ChooseCriterion(k);
        m_test.EditSociomatrix(
            "", [&](CellTable& sociomatrix) { WriteImportedAnswers(sociomatrix, groupSize, outcome, k); });
      }
      for (const auto& [respondent, records] : outcome.answers)
        m_test.SetRecord(
            k, respondent,
            ImportedRecord(m_test.Record(k, respondent), records[static_cast<size_t>(k)], parts));
    }
    m_test.ChooseCriterion(shown);
  });
}

bool AnswerTarget::NoAnswer(int person) const { return m_test.Details(person).noAnswer; }

void AnswerTarget::SetNoAnswer(int person, bool noAnswer) {
  PersonDetails details = m_test.Details(person);
  if (noAnswer == details.noAnswer) return;
  EndJoining();
  details.noAnswer = noAnswer;
  m_test.RunStep("не відповів №" + IntToStr(person), [&] { m_test.SetDetails(person, details); });
}

int AnswerTarget::ChoiceLimit() const { return m_test.Properties().choiceLimit; }

int AnswerTarget::RejectionLimit() const { return m_test.Properties().rejectionLimit; }
