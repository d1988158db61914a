#pragma once

#include <QTimer>
#include <QWidget>
#include <vector>

#include "answers/Answers.h"

class AnswerTarget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

// Answers entered questionnaire by questionnaire: the persons on the left, the current
// respondent's choices and rejections on the right in the order given (the first is rank 1), and
// whom they expect to choose and to reject them, typed as roster numbers or surname starts.
// Each respondent's answers go into their sociomatrix row as they are entered, as one undo step per
// respondent. A test of several criteria is answered criterion by criterion: the window works on
// the criterion the main window shows, and choosing another one here shows it there too. Not
// modal; shows what the test holds, whoever changes it.
class AnswersWindow : public QWidget {
  Q_OBJECT

 public:
  // Persons on the left: number, rank, name, "+" and "-" entered, "не відповів".
  enum PersonColumn { NumberColumn, RankColumn, NameColumn, ChoicesColumn, RejectionsColumn, NoAnswerColumn };
  // Matches the completion list offers at most.
  static constexpr int kCompletions = 12;

  explicit AnswersWindow(AnswerTarget& target, QWidget* parent = nullptr);

  // Shows the window (raising it when shown) with the focus in "Обирає" of the first respondent
  // who has neither answers nor the "не відповів" mark.
  void ShowBeside(QWidget* mainWindow);

  QComboBox* CriterionSelector = nullptr;  // shown for a test of two criteria or more
  QTableWidget* PersonList = nullptr;
  QLabel* RespondentLabel = nullptr;
  QLineEdit* ChoicesEdit = nullptr;
  QWidget* ChoicesItems = nullptr;  // the chosen persons, each a button that removes it
  QLabel* ChoicesNote = nullptr;
  QLineEdit* RejectionsEdit = nullptr;
  QWidget* RejectionsItems = nullptr;
  QLabel* RejectionsNote = nullptr;
  QLineEdit* ExpectedChoicesEdit = nullptr;  // "Очікує, що оберуть"
  QWidget* ExpectedChoicesItems = nullptr;
  QLabel* ExpectedChoicesNote = nullptr;
  QLineEdit* ExpectedRejectionsEdit = nullptr;  // "Очікує, що відхилять"
  QWidget* ExpectedRejectionsItems = nullptr;
  QLabel* ExpectedRejectionsNote = nullptr;
  QListWidget* CompletionList = nullptr;  // the matches of the field being typed in
  QCheckBox* NoAnswerCheck = nullptr;

  // The respondent shown, 0 when the group is empty.
  int Respondent() const { return m_respondent; }
  // Shows person k's answers (k clamped to 1..n).
  void SetRespondent(int person);
  // Brings the list and the answers shown up to date now, as the next event-loop turn would.
  void Refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The lists of a questionnaire: the answers, then whom the respondent expects to choose and to
  // reject them.
  enum class Side { Choices, Rejections, ExpectedChoosers, ExpectedRejecters };
  static constexpr Side kSides[] = {Side::Choices, Side::Rejections, Side::ExpectedChoosers,
                                    Side::ExpectedRejecters};
  struct SideControls {
    QLineEdit* edit = nullptr;
    QWidget* items = nullptr;
    QLabel* note = nullptr;
  };

  void CreateComponents();
  void ConnectHandlers();
  void UpdateCriterionSelector();
  void RebuildPersonList();
  void UpdatePersonRow(int person);
  // Empties the fields, their notes and the completion list.
  void ClearEntry();
  void ShowAnswers();
  void ShowItems(Side side);
  // The respondent's persons on that side, in the order given.
  std::vector<int> Persons(Side side) const;
  void UpdateCompletion(Side side);
  // Adds the highlighted match, or the first one, of the field's text to that side.
  void AddTyped(Side side);
  void Add(Side side, int person);
  void Remove(Side side, int person);
  void RemoveLast(Side side);
  void WriteOrRefuse(Side side, const std::vector<int>& persons);
  void MoveRespondent(int step);
  int FirstWithoutAnswers() const;
  const SideControls& ControlsOf(Side side) const { return m_sides[static_cast<int>(side)]; }
  QLineEdit* EditOf(Side side) const { return ControlsOf(side).edit; }
  QLabel* NoteOf(Side side) const { return ControlsOf(side).note; }

  AnswerTarget& m_target;
  int m_respondent = 0;
  int m_listedSize = -1;
  int m_shownCriterion = -1;
  SideControls m_sides[4];
  std::vector<int> m_completions;  // persons the completion list shows
  Side m_completing = Side::Choices;
  QString m_completedText;  // the text the completion list was made for
  QTimer m_refreshTimer;
};
