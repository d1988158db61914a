#pragma once

#include <QTimer>
#include <QWidget>
#include <vector>

#include "answers/Answers.h"

class AnswerTarget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

// Answers entered questionnaire by questionnaire: the persons on the left, the current
// respondent's choices and rejections on the right, typed as roster numbers or surname starts.
// Each respondent's answers go into their sociomatrix row as they are entered, as one undo step per
// respondent. Not modal; shows what the sociomatrix holds, whoever changes it.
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

  QTableWidget* PersonList = nullptr;
  QLabel* RespondentLabel = nullptr;
  QLineEdit* ChoicesEdit = nullptr;
  QWidget* ChoicesItems = nullptr;  // the chosen persons, each a button that removes it
  QLabel* ChoicesNote = nullptr;
  QLineEdit* RejectionsEdit = nullptr;
  QWidget* RejectionsItems = nullptr;
  QLabel* RejectionsNote = nullptr;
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
  enum class Side { Choices, Rejections };

  void CreateComponents();
  void ConnectHandlers();
  void RebuildPersonList();
  void UpdatePersonRow(int person);
  void ShowAnswers();
  void ShowItems(Side side, const std::vector<int>& persons);
  void UpdateCompletion(Side side);
  // Adds the highlighted match, or the first one, of the field's text to that side.
  void AddTyped(Side side);
  void Add(Side side, int person);
  void Remove(Side side, int person);
  void RemoveLast(Side side);
  void WriteOrRefuse(Side side, const RespondentAnswers& answers);
  void MoveRespondent(int step);
  int FirstWithoutAnswers() const;
  QLineEdit* EditOf(Side side) const { return side == Side::Choices ? ChoicesEdit : RejectionsEdit; }
  QLabel* NoteOf(Side side) const { return side == Side::Choices ? ChoicesNote : RejectionsNote; }

  AnswerTarget& m_target;
  int m_respondent = 0;
  int m_listedSize = -1;
  std::vector<int> m_completions;  // persons the completion list shows
  Side m_completing = Side::Choices;
  QString m_completedText;  // the text the completion list was made for
  QTimer m_refreshTimer;
};
