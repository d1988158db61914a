#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "answers/Survey.h"
#include "answers/SurveyLock.h"
#include "testdocument/Criterion.h"

class AnswerTarget;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class TestDocument;

// Self-entry on a computer passed round the room, as a locked session: the psychologist starts it
// with a PIN; while it runs it fills the screen and every other window of the program is hidden,
// so that nothing but the survey reaches the test. A respondent finds their own name, reads the
// question, ticks whom they choose and whom they reject, within the test's limits, and presses
// "Готово". A test of several criteria asks each criterion's question in turn ("Далі" between
// them), each followed by whom the respondent expects to choose and to reject them. The order in
// which persons are ticked is kept as their ranks. A respondent's answers on every criterion go
// into their sociomatrix rows as one undo step and the form starts anew
// for the next respondent: fields without undo history, the others listed in that respondent's
// own order. Nobody is told who answered: a name with answers already written needs the PIN to
// answer again. Ctrl+Shift+Q with the PIN ends the survey and brings the windows back as they were.
class SurveyWindow : public QWidget {
  Q_OBJECT

 public:
  // The target and the test must outlive the window.
  SurveyWindow(AnswerTarget& target, TestDocument& test, QWidget* parent = nullptr);
  ~SurveyWindow() override;

  // Asks the psychologist for a new PIN; given one, starts the survey: the other windows hidden,
  // full screen, at the choice of a name. Nothing happens while a survey runs already.
  void Start();
  bool IsRunning() const { return m_lock != nullptr; }

  QStackedWidget* Pages = nullptr;
  // The first page: the respondent's own name.
  QLineEdit* WhoSearch = nullptr;
  QListWidget* WhoList = nullptr;
  QLabel* WhoNote = nullptr;
  QPushButton* WhoNext = nullptr;
  // The second page: the question and the answers, one criterion (or its expected answers) at a
  // time.
  QLabel* RespondentName = nullptr;
  QLabel* Question = nullptr;
  QLabel* ChoiceCaption = nullptr;
  QLabel* RejectionCaption = nullptr;
  QLineEdit* ChoiceSearch = nullptr;
  QListWidget* ChoiceList = nullptr;
  QLineEdit* RejectionSearch = nullptr;
  QListWidget* RejectionList = nullptr;
  QLabel* SurveyNote = nullptr;
  QPushButton* DoneButton = nullptr;
  QPushButton* BackButton = nullptr;

  int Respondent() const { return m_respondent; }
  // The page of answers shown, while a respondent answers.
  SurveyStep Step() const;
  // Takes the name picked on the first page (with the PIN when its person answered before).
  void PickRespondent();
  // The next page of answers; after the last one, writes the answers and empties the form for
  // the next respondent.
  void Done();
  // The page of answers before, or the choice of a name from the first one.
  void Back();
  // Asks for the PIN; the right one ends the survey.
  void AskToEnd();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // A window hidden while the survey runs, and how it was.
  struct HiddenWindow {
    QPointer<QWidget> window;
    QByteArray geometry;
    Qt::WindowStates state;
  };

  void CreateComponents();
  void ConnectHandlers();
  void HideOtherWindows();
  void ShowHiddenWindows();
  void End();
  // The first page, emptied; `note` thanks the last respondent or is empty.
  void ShowWhoPage(const QString& note);
  // Fills `list` with `persons`, ticks off or without ticks.
  void FillPersons(QListWidget* list, const std::vector<int>& persons, bool checkable);
  // Shows page `step` of the respondent's answers, ticked as the respondent left it.
  void ShowStep(std::size_t step);
  // The persons the shown page's lists tick, in the order ticked.
  std::vector<int>& TickedOrder(const QListWidget* list);
  // Shows each ticked person's place in the order ticked.
  void ShowRanks(QListWidget* list);
  // Writes every criterion's answers as one undo step; the refusal (UTF-8) when they cannot be.
  std::optional<std::string> WriteAnswers();
  void Filter(QListWidget* list, const QString& typed);
  void Ticked(QListWidget* list, QListWidgetItem* item);
  // Enter in a search field ticks (or unticks) the first person found.
  void TickFound(QLineEdit* search, QListWidget* list);
  // Asks for the PIN with `prompt`; whether the right one was given.
  bool AskPin(const QString& prompt, const QString& confirm);

  AnswerTarget& m_target;
  TestDocument& m_test;
  std::unique_ptr<SurveyLock> m_lock;
  std::vector<HiddenWindow> m_hidden;
  QPointer<QWidget> m_activeBefore;
  int m_respondent = 0;
  std::vector<SurveyStep> m_steps;
  std::size_t m_step = 0;
  std::vector<RespondentRecord> m_records;  // the respondent's answers so far, per criterion
  bool m_ending = false;
};
