#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "answers/AnswerImport.h"
#include "answers/Answers.h"
#include "answers/NameMatcher.h"

class TestDocument;

// Where the answer windows read persons and write answers: the test's sociomatrix, roster and
// group size, its undo steps, its limits and its persons' "не відповів". It tells of every change
// of them, so the windows show what the test holds, whoever changed it.
class AnswerTarget : public QObject {
  Q_OBJECT

 public:
  // The test must outlive the target.
  explicit AnswerTarget(TestDocument& test, QObject* parent = nullptr);
  ~AnswerTarget() override;

  // The test's group size; 0 when its count gives none or none above 0.
  int GroupSize() const;
  // Person k's rank and name, in Windows-1251, and the label lists show: "k. name".
  const std::string& Rank(int person) const;
  const std::string& Name(int person) const;
  QString Label(int person) const;
  // The matcher over the roster's names 1..n, made again after the roster or the size changed.
  const NameMatcher& Matcher();

  RespondentAnswers Answers(int respondent) const;
  // Writes a respondent's answers as one undo step. Writes for the same respondent with no other
  // step between join that step, until EndJoining(). Refused answers write nothing: the refusal
  // (UTF-8) is returned.
  std::optional<std::string> Write(int respondent, const RespondentAnswers& answers);
  // The next write starts a step of its own.
  void EndJoining() { m_joinable.reset(); }
  // Writes every imported respondent's answers as one undo step, on each criterion the parts the
  // outcome gives (marks with their order, expected answers) in place of the earlier ones.
  // Criteria past the test's last are left out.
  void WriteImported(const ImportOutcome& outcome);

  // "Не відповів", one of the test's person details: setting it is an undo step of its own.
  bool NoAnswer(int person) const;
  void SetNoAnswer(int person, bool noAnswer);
  // The limits of the test's properties; 0: no limit.
  int ChoiceLimit() const;
  int RejectionLimit() const;

 signals:
  // The sociomatrix's texts, the roster, the size or anything else of the test changed.
  void Changed();

 private:
  struct JoinableStep {
    int respondent;
    std::uint64_t stepState;
    RespondentAnswers answers;
  };
  bool CanJoin(int respondent) const;

  TestDocument& m_test;
  int m_sociomatrixListener = 0;
  int m_rosterListener = 0;
  int m_testListener = 0;
  std::unique_ptr<NameMatcher> m_matcher;
  std::optional<JoinableStep> m_joinable;
};
