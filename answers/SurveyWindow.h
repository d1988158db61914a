#pragma once

#include <QWidget>

class AnswerTarget;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

// Self-entry on a computer passed round the room, full screen: a respondent finds their own name,
// then ticks whom they choose and whom they reject, within the test's limits, and presses
// "Готово". Their answers go into their sociomatrix row as one undo step and the form empties for
// the next respondent, who sees nothing of anyone's answers. A respondent who answered before is
// warned that new answers replace the earlier ones. Ctrl+Shift+Q, confirmed, ends the survey.
class SurveyWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SurveyWindow(AnswerTarget& target, QWidget* parent = nullptr);

  // Starts the survey: full screen, at the choice of a name.
  void Start();

  QStackedWidget* Pages = nullptr;
  // The first page: the respondent's own name.
  QLineEdit* WhoSearch = nullptr;
  QListWidget* WhoList = nullptr;
  QLabel* WhoNote = nullptr;
  QPushButton* WhoNext = nullptr;
  // The second page: the answers.
  QLabel* RespondentName = nullptr;
  QLineEdit* ChoiceSearch = nullptr;
  QListWidget* ChoiceList = nullptr;
  QLineEdit* RejectionSearch = nullptr;
  QListWidget* RejectionList = nullptr;
  QLabel* SurveyNote = nullptr;
  QPushButton* DoneButton = nullptr;
  QPushButton* BackButton = nullptr;

  int Respondent() const { return m_respondent; }
  // Takes the name picked on the first page (asking first when its person answered before).
  void PickRespondent();
  // Writes the ticked answers and empties the form for the next respondent.
  void Done();
  // Asks, then ends the survey.
  void AskToEnd();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateComponents();
  void ConnectHandlers();
  // The first page, emptied; `note` thanks the last respondent or is empty.
  void ShowWhoPage(const QString& note);
  void FillPersons(QListWidget* list, bool checkable);
  void Filter(QListWidget* list, const QString& typed);
  void Ticked(QListWidget* list, QListWidgetItem* item);
  // Enter in a search field ticks (or unticks) the first person found.
  void TickFound(QLineEdit* search, QListWidget* list);
  bool Ask(const QString& name, const QString& question);

  AnswerTarget& m_target;
  int m_respondent = 0;
  bool m_ending = false;
};
