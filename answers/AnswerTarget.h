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
#include "testdocument/Criterion.h"

class TestDocument;

// Where the answer windows read persons and write answers: the test's criteria with their
// sociomatrices, limits and respondents' records, its roster and group size, its undo steps and its
// persons' "не відповів". It tells of every change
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

  // The test's criteria, numbered from 0, and the one the main window shows.
  int CriterionCount() const;
  int CurrentCriterion() const;
  // Makes criterion k current, as the main window's "Критерій" does; nothing for a number out of range.
  void ChooseCriterion(int criterion);
  // Criterion k's question, kind and limits (Terms(k).choiceLimit, 0: no limit).
  CriterionTerms Terms(int criterion) const;

  // A respondent's answers on criterion k: the marks of their row, each side in the order the
  // respondent gave it where the record keeps one, the rest in column order.
  RespondentAnswers Answers(int criterion, int respondent) const;
  RespondentAnswers Answers(int respondent) const { return Answers(CurrentCriterion(), respondent); }
  // Writes a respondent's answers on criterion k, their marks and their order (the first given is
  // rank 1), as one undo step; the criterion shown stays shown. Writes and expected answers for
  // the same respondent and criterion with no other step between join that step, until
  // EndJoining(). Refused answers write nothing: the refusal (UTF-8) is returned.
  std::optional<std::string> Write(int criterion, int respondent, const RespondentAnswers& answers);
  std::optional<std::string> Write(int respondent, const RespondentAnswers& answers) {
    return Write(CurrentCriterion(), respondent, answers);
  }
  // A respondent's record on criterion k: the order of their answers and whom they expect to
  // choose and reject them.
  RespondentRecord Record(int criterion, int respondent) const;
  // Keeps whom the respondent expects to choose them and to reject them on criterion k ("Очікує,
  // що оберуть", "Очікує, що відхилять"), each once in the order given, as an undo step joined
  // like Write's. Refused lists keep nothing: the refusal (UTF-8) is returned.
  std::optional<std::string> SetExpected(int criterion, int respondent, std::vector<int> choosers,
                                         std::vector<int> rejecters);
  // The next write starts a step of its own.
  void EndJoining() { m_joinable.reset(); }
  // Writes every imported respondent's answers as one undo step, on each criterion the parts the
  // outcome gives (marks with their order, expected answers) in place of the earlier ones.
  // Criteria past the test's last are left out.
  void WriteImported(const ImportOutcome& outcome);

  // "Не відповів", one of the test's person details: setting it is an undo step of its own.
  bool NoAnswer(int person) const;
  void SetNoAnswer(int person, bool noAnswer);

 signals:
  // The sociomatrix's texts, the roster, the size or anything else of the test changed.
  void Changed();

 private:
  struct JoinableStep {
    int criterion;
    int respondent;
    std::uint64_t stepState;
    RespondentAnswers answers;
    RespondentRecord record;
  };
  bool CanJoin(int criterion, int respondent) const;
  // Writes the respondent's record on criterion k and, when given, their answers as the step Write
  // describes.
  void WriteRespondent(int criterion, int respondent, const std::optional<RespondentAnswers>& answers,
                       const RespondentRecord& record);
  std::optional<std::string> CriterionRefusal(int criterion) const;

  TestDocument& m_test;
  int m_sociomatrixListener = 0;
  int m_rosterListener = 0;
  int m_testListener = 0;
  std::unique_ptr<NameMatcher> m_matcher;
  std::optional<JoinableStep> m_joinable;
};
