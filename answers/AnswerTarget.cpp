/*
 * Stands between the answer views and a TestDocument: it reads a respondent's marks and records
 * and writes them back as steps of the document. The marks live in the sociomatrix of a criterion,
 * their order and the expected answers in a RespondentRecord, and both are written inside one
 * step. Write and SetExpected check for refusals, then go through WriteRespondent, which may join
 * its step to the last one for the same respondent and criterion. Imports write all criteria in a
 * single step. Steps are made on the current criterion, so methods switch to the one needed and
 * then back.
 */
#include "answers/AnswerTarget.h"

#include <algorithm>
#include <utility>

#include "platform/core/Convert.h"
#include "platform/widgets/QtText.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"

AnswerTarget::AnswerTarget(TestDocument& test, QObject* parent) : QObject(parent), m_test(test) {
  m_sociomatrixListener = m_test.Sociomatrix().AddChangeListener([this] { emit Changed(); });
  // The matcher is built from the roster, so a change there makes it stale. It is dropped before
  // Changed goes out, so that a slot asking for Matcher gets a fresh one.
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

// The listeners hold `this`, and the document is only referenced, so it may outlive this object;
// left in place, they would be called on a destroyed target.
AnswerTarget::~AnswerTarget() {
  m_test.Sociomatrix().RemoveChangeListener(m_sociomatrixListener);
  m_test.Roster().RemoveChangeListener(m_rosterListener);
  m_test.RemoveChangeListener(m_testListener);
}

// A group size that is missing or negative counts as 0, so callers can use it as a bound without
// checks.
int AnswerTarget::GroupSize() const { return std::max(m_test.GroupSize().value_or(0), 0); }

const std::string& AnswerTarget::Rank(int person) const { return m_test.Roster().Cells(0, person); }

const std::string& AnswerTarget::Name(int person) const { return m_test.Roster().Cells(1, person); }

QString AnswerTarget::Label(int person) const {
  return QString::number(person) + QStringLiteral(". ") + ToShownQString(Name(person));
}

// Built on first use and again when the group size differs. The reference is good only until the
// matcher is next dropped, so it shouldn't be held across roster changes.
const NameMatcher& AnswerTarget::Matcher() {
  if (!m_matcher || m_matcher->Size() != GroupSize()) {
    m_matcher = std::make_unique<NameMatcher>(NameMatcher::FromRoster(m_test.Roster(), GroupSize()));
  }
  return *m_matcher;
}

int AnswerTarget::CriterionCount() const { return m_test.CriterionCount(); }

int AnswerTarget::CurrentCriterion() const { return m_test.CurrentCriterion(); }

void AnswerTarget::ChooseCriterion(int criterion) {
  if (criterion == CurrentCriterion()) return;
  EndJoining();
  m_test.ChooseCriterion(criterion);
}

CriterionTerms AnswerTarget::Terms(int criterion) const { return m_test.Terms(criterion); }

// The matrix says who is marked, the record in what order. Both are read because the matrix alone
// doesn't give the ranks.
RespondentAnswers AnswerTarget::Answers(int criterion, int respondent) const {
  RespondentAnswers answers = AnswersOf(m_test.CriterionSociomatrix(criterion), GroupSize(), respondent);
  const RespondentRecord record = Record(criterion, respondent);
  answers.choices = InAnswerOrder(answers.choices, record.choiceOrder);
  answers.rejections = InAnswerOrder(answers.rejections, record.rejectionOrder);
  return answers;
}

RespondentRecord AnswerTarget::Record(int criterion, int respondent) const {
  return m_test.Record(criterion, respondent);
}

// Comparing the answers and the record, besides the step's state, guards against joining over
// values changed since. After a write for respondent 4, another for 4 on the same criterion can
// join; one for 5 starts a new step.
bool AnswerTarget::CanJoin(int criterion, int respondent) const {
  // Only a step of ours that is the last one and whose answers the test still holds is joined.
  return m_joinable && m_joinable->criterion == criterion && m_joinable->respondent == respondent &&
         m_test.StepStateId() == m_joinable->stepState &&
         Answers(criterion, respondent) == m_joinable->answers &&
         Record(criterion, respondent) == m_joinable->record;
}

std::optional<std::string> AnswerTarget::CriterionRefusal(int criterion) const {
  if (criterion >= 0 && criterion < CriterionCount()) return std::nullopt;
  return "Критерію №" + IntToStr(criterion + 1) + " у тесті немає.";
}

void AnswerTarget::WriteRespondent(int criterion, int respondent,
                                   const std::optional<RespondentAnswers>& answers,
                                   const RespondentRecord& record) {
  const int groupSize = GroupSize();
  // Decided before anything is switched or written, while the state it compares with is still that
  // of the last step.
  const bool joins = CanJoin(criterion, respondent);
  // A joined step is written anew from before its first part: it writes the answers it keeps.
  const std::optional<RespondentAnswers> written = answers ? answers
                                                   : joins ? std::optional(m_joinable->answers)
                                                           : std::nullopt;
  const std::string stepName = "відповіді №" + IntToStr(respondent);
  // Marks and record go in one edit, so they can't end up in different steps. With no marks given
  // and nothing to join, the matrix is left alone.
  const auto write = [&](CellTable& sociomatrix) {
    if (written) WriteAnswers(sociomatrix, groupSize, respondent, *written);
    m_test.SetRecord(criterion, respondent, record);
  };
  // The step is made on its own criterion, which is then put back as it was shown.
  const int shown = CurrentCriterion();
  m_test.ChooseCriterion(criterion);
  try {
    if (joins)
      m_test.EditSociomatrixJoiningLast(stepName, write);
    else
      m_test.EditSociomatrix(stepName, write);
  } catch (...) {
    // After a failure the remembered step may no longer describe the document, so joining is given
    // up, the shown criterion restored and the error passed on.
    m_joinable.reset();
    m_test.ChooseCriterion(shown);
    throw;
  }
  // The answers are read back from the document, not taken from the arguments, because CanJoin
  // compares them with the same reads later.
  m_joinable = JoinableStep{criterion, respondent, m_test.StepStateId(), Answers(criterion, respondent),
                            Record(criterion, respondent)};
  m_test.ChooseCriterion(shown);
}

std::optional<std::string> AnswerTarget::Write(int criterion, int respondent,
                                               const RespondentAnswers& answers) {
  if (auto refusal = CriterionRefusal(criterion)) return refusal;
  if (auto refusal = AnswersRefusal(GroupSize(), respondent, answers)) return refusal;
  // Starts from the present record so that the expected answers survive a write of marks. Nothing
  // returned means the write was made.
  RespondentRecord record = Record(criterion, respondent);
  record.choiceOrder = Distinct(answers.choices);
  record.rejectionOrder = Distinct(answers.rejections);
  WriteRespondent(criterion, respondent, answers, record);
  return std::nullopt;
}

std::optional<std::string> AnswerTarget::SetExpected(int criterion, int respondent, std::vector<int> choosers,
                                                     std::vector<int> rejecters) {
  if (auto refusal = CriterionRefusal(criterion)) return refusal;
  if (auto refusal = ExpectedRefusal(GroupSize(), respondent, choosers, rejecters)) return refusal;
  RespondentRecord record = Record(criterion, respondent);
  record.expectedChoosers = Distinct(std::move(choosers));
  record.expectedRejecters = Distinct(std::move(rejecters));
  // Unchanged lists make no step. The comparison comes after Distinct, so a repeated person alone
  // is no change.
  if (record == Record(criterion, respondent)) return std::nullopt;
  WriteRespondent(criterion, respondent, std::nullopt, record);
  return std::nullopt;
}

void AnswerTarget::WriteImported(const ImportOutcome& outcome) {
  EndJoining();
  const int groupSize = GroupSize();
  const int shown = m_test.CurrentCriterion();
  // The file's columns may be assigned to more criteria than the test has, or to fewer; only those
  // both have are written.
  const int criteria = std::min(static_cast<int>(outcome.parts.size()), m_test.CriterionCount());
  m_test.RunStep("імпорт відповідей", [&] {
    // Each criterion's marks are written while it is current, and the one shown before comes back:
    // the step holds only the answers, wherever they landed.
    for (int k = 0; k < criteria; ++k) {
      const ImportedParts& parts = outcome.parts[static_cast<size_t>(k)];
      if (!parts.marks && !parts.expected) continue;
      // A criterion with expected answers alone has no marks to write, so its matrix is neither
      // opened nor made current; its records are still set below.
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
  // Works on a copy of the details, so the person's other details go back as they were.
  PersonDetails details = m_test.Details(person);
  if (noAnswer == details.noAnswer) return;
  EndJoining();
  details.noAnswer = noAnswer;
  m_test.RunStep("не відповів №" + IntToStr(person), [&] { m_test.SetDetails(person, details); });
}
