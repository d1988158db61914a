#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "answers/AnswerImport.h"
#include "answers/Answers.h"
#include "answers/NameMatcher.h"

class TEdit;
class TStringGrid;
class TestDocument;

// Where the answer windows read persons and write answers: the main window's sociomatrix, the
// roster, the count field and the test they show, with its undo history, its limits and its
// persons' "не відповів". It tells of every change of them, so the windows show what the test
// holds, whoever changed it.
class AnswerTarget : public QObject {
  Q_OBJECT

 public:
  // The grids, the field and the test must outlive the target's use; a grid destroyed first is
  // forgotten, not touched again.
  AnswerTarget(TStringGrid* sociomatrix, TStringGrid* roster, TEdit* countField, TestDocument& test,
               QObject* parent = nullptr);
  ~AnswerTarget() override;

  // The group size the count field gives; 0 when it gives none or none above 0.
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
  // Writes every imported respondent's answers as one undo step.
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
    std::string name;
    std::size_t stepCount;
    RespondentAnswers answers;
  };
  bool CanJoin(int respondent, const std::string& stepName) const;

  TStringGrid* m_sociomatrixGrid;
  TStringGrid* m_rosterGrid;
  QPointer<TEdit> m_countField;
  TestDocument& m_test;
  int m_sociomatrixListener = 0;
  int m_rosterListener = 0;
  int m_testListener = 0;
  std::unique_ptr<NameMatcher> m_matcher;
  std::optional<JoinableStep> m_joinable;
};
