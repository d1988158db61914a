/*
 * Joins the answer windows to the two grids, the count field and the test. Reads go to the live
 * tables at each call; only the name matcher and a record of the last written step are kept
 * between calls. Listeners on all four sources turn their changes into the Changed signal, and
 * those on the roster and the count also drop the matcher. Writes are recorded in the test's
 * history as named steps.
 */
#include "answers/AnswerTarget.h"

#include <algorithm>

#include "history/TableHistory.h"
#include "platform/core/Convert.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/QtText.h"
#include "platform/widgets/StringGrid.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"

AnswerTarget::AnswerTarget(TStringGrid* sociomatrix, TStringGrid* roster, TEdit* countField,
                           TestDocument& test, QObject* parent)
    : QObject(parent),
      m_sociomatrixGrid(sociomatrix),
      m_rosterGrid(roster),
      m_countField(countField),
      m_test(test) {
  // The callbacks hold `this`, so the ids are kept for the destructor to take them off again; an
  // id of 0 means there is nothing left to remove.
  m_sociomatrixListener = m_sociomatrixGrid->Table().AddChangeListener([this] { emit Changed(); });
  m_rosterListener = m_rosterGrid->Table().AddChangeListener([this] {
    // Dropped before the signal, so that a window asking for the matcher while handling Changed
    // gets one made from the new roster.
    m_matcher.reset();
    emit Changed();
  });
  m_testListener = m_test.AddChangeListener([this] { emit Changed(); });
  connect(m_countField, &QLineEdit::textChanged, this, [this] {
    m_matcher.reset();
    emit Changed();
  });
  // At the program's end the grids may go first: their tables are then not to be touched.
  connect(m_sociomatrixGrid, &QObject::destroyed, this, [this] { m_sociomatrixListener = 0; });
  connect(m_rosterGrid, &QObject::destroyed, this, [this] { m_rosterListener = 0; });
}

AnswerTarget::~AnswerTarget() {
  if (m_sociomatrixListener) m_sociomatrixGrid->Table().RemoveChangeListener(m_sociomatrixListener);
  if (m_rosterListener) m_rosterGrid->Table().RemoveChangeListener(m_rosterListener);
  m_test.RemoveChangeListener(m_testListener);
}

int AnswerTarget::GroupSize() const {
  // A destroyed grid has its listener id set to 0, so the size becomes 0 too, and callers that go
  // through persons 1..n do not reach the missing table.
  if (!m_countField || !m_sociomatrixListener || !m_rosterListener) return 0;
  return std::max(TryGroupSize(m_countField->Text()).value_or(0), 0);
}

const std::string& AnswerTarget::Rank(int person) const { return m_rosterGrid->Table().Cells(0, person); }

const std::string& AnswerTarget::Name(int person) const { return m_rosterGrid->Table().Cells(1, person); }

QString AnswerTarget::Label(int person) const {
  return QString::number(person) + QStringLiteral(". ") + ToShownQString(Name(person));
}

const NameMatcher& AnswerTarget::Matcher() {
  // The size is compared as well as the pointer, since the matcher covers just the persons it was
  // made for. The returned reference is good only until the roster or the count changes, so it
  // should be fetched anew for each use.
  if (!m_matcher || m_matcher->Size() != GroupSize()) {
    m_matcher = std::make_unique<NameMatcher>(NameMatcher::FromRoster(m_rosterGrid->Table(), GroupSize()));
  }
  return *m_matcher;
}

RespondentAnswers AnswerTarget::Answers(int respondent) const {
  return AnswersOf(m_sociomatrixGrid->Table(), GroupSize(), respondent);
}

bool AnswerTarget::CanJoin(int respondent, const std::string& stepName) const {
  // Only a step of ours that is the last one and whose answers the row still holds is taken back.
  return m_joinable && m_joinable->respondent == respondent && m_test.History().CanUndo() &&
         !m_test.History().CanRedo() && m_test.History().UndoName() == stepName &&
         m_test.History().StepCount() == m_joinable->stepCount && Answers(respondent) == m_joinable->answers;
}

std::optional<std::string> AnswerTarget::Write(int respondent, const RespondentAnswers& answers) {
  const int groupSize = GroupSize();
  // Refused answers return before the history is touched, so the respondent's earlier step stays
  // as it was.
  if (auto refusal = AnswersRefusal(groupSize, respondent, answers)) return refusal;
  const std::string stepName = "відповіді №" + IntToStr(respondent);
  // Taking the respondent's last step back and writing all their answers anew keeps them one step.
  if (CanJoin(respondent, stepName)) m_test.History().Undo();
  m_test.History().Record(stepName,
                          [&] { WriteAnswers(m_sociomatrixGrid->Table(), groupSize, respondent, answers); });
  // The step count is read after recording, so it includes the step just made.
  m_joinable = JoinableStep{respondent, stepName, m_test.History().StepCount(), answers};
  return std::nullopt;
}

void AnswerTarget::WriteImported(const ImportOutcome& outcome) {
  // The import may rewrite the row of the respondent being edited, so the next typed answer has to
  // start its own step.
  EndJoining();
  const int groupSize = GroupSize();
  m_test.History().Record("імпорт відповідей",
                          [&] { WriteImportedAnswers(m_sociomatrixGrid->Table(), groupSize, outcome); });
}

bool AnswerTarget::NoAnswer(int person) const { return m_test.Details(person).noAnswer; }

void AnswerTarget::SetNoAnswer(int person, bool noAnswer) {
  PersonDetails details = m_test.Details(person);
  // Setting the value it already has makes no empty undo step and does not end the joining.
  // Otherwise the details are copied with just this field changed, which keeps the person's other
  // details.
  if (noAnswer == details.noAnswer) return;
  EndJoining();
  details.noAnswer = noAnswer;
  m_test.RunStep("не відповів №" + IntToStr(person), [&] { m_test.SetDetails(person, details); });
}

int AnswerTarget::ChoiceLimit() const { return m_test.Properties().choiceLimit; }

int AnswerTarget::RejectionLimit() const { return m_test.Properties().rejectionLimit; }
