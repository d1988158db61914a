#pragma once

#include <QFutureWatcher>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/CellTable.h"
#include "sociogram/Sociogram.h"
#include "teams/TeamSplit.h"
#include "testdocument/TestSplit.h"

class QLabel;
class QListWidget;
class QComboBox;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TestDocument;

// The result of a split: a group per top-level item, its members below. A member dragged onto
// another group (or one of its members) is handed to OnPersonDropped instead of being moved here.
class TeamTree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TeamTree(QWidget* parent);
  std::function<void(int person, int group)> OnPersonDropped;
  // What a drop at a point of the viewport does with the member being dragged (the current item):
  // false when the point is on no group or no member is dragged.
  bool DropCurrentAt(QPoint point);
  // The group an item stands for or belongs to, -1 for none.
  static int GroupOfItem(const QTreeWidgetItem* item);

 protected:
  void dropEvent(QDropEvent* event) override;
};

// "Розподіл на групи": the persons taking part, the number and sizes of groups, pairs kept
// together or apart and persons fixed to a group; the split is computed on another thread and
// shown group by group. Not modal; takes the persons when shown and the marks when the user runs
// the split.
class TeamsWindow : public QWidget {
  Q_OBJECT

 public:
  // Reads the test, which must outlive the window, and keeps in it the split shown.
  explicit TeamsWindow(TestDocument& test, QWidget* parent = nullptr);
  ~TeamsWindow() override;

  // Shows the window, or raises it when it is shown, with the persons of the test as it stands.
  void ShowBeside(QWidget* mainWindow);
  // Takes the persons of the test as it stands: every one of them takes part, no pair conditions.
  void ReadPersons();
  // Drops the splits shown and computed, with their tree and figures.
  void ForgetSplit();
  // The sub-units of persons 1..n, for choosing a sub-unit as the participants; none when unset.
  std::function<std::vector<std::string>(int groupSize)> SubunitsOf;

  // "Уся група" or a sub-unit: checks exactly its persons in Participants.
  QComboBox* ParticipantsCombo = nullptr;
  QListWidget* Participants = nullptr;
  QSpinBox* TeamCountSpin = nullptr;
  QSpinBox* TeamMinSpin = nullptr;
  QSpinBox* TeamMaxSpin = nullptr;
  QComboBox* FirstPerson = nullptr;
  QComboBox* SecondPerson = nullptr;
  QSpinBox* FixGroupSpin = nullptr;
  QPushButton* TogetherButton = nullptr;
  QPushButton* ApartButton = nullptr;
  QPushButton* FixButton = nullptr;
  QListWidget* ConditionList = nullptr;
  QPushButton* RemoveConditionButton = nullptr;
  QPushButton* TeamsRunButton = nullptr;
  QPushButton* AnotherButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QProgressBar* Progress = nullptr;
  QLabel* Objective = nullptr;
  QLabel* Status = nullptr;
  TeamTree* Result = nullptr;
  QLabel* WhatIf = nullptr;

  // "Розподілити": a new split, forgetting the variants shown before.
  void RunClick();
  // "Інший варіант": the next best split that differs from every one shown since "Розподілити".
  void AnotherClick();
  void CancelClick();
  // Tells a search under way to stop; it ends within milliseconds and shows nothing more. Closing
  // the window and quitting do the same.
  void StopSearch();
  // Moves a person of the split shown to another group and shows how each figure changes.
  void MovePerson(int person, int group);
  // Whether a split is being computed: from "Розподілити" until its outcome is shown, so that a
  // search that has ended but whose outcome the window has not taken yet still counts.
  bool IsComputing() const { return m_shared != nullptr; }

  // The split shown (after any person moved by hand), nothing before the first or after an error.
  const std::optional<TeamSplit>& ShownSplit() const { return m_shown; }
  // The group (from 0) of each person number (index from 1) in the split shown, -1 for a person
  // not taking part; empty when no split is shown.
  std::vector<int> ShownGroupOfNumber() const;

 signals:
  // The split shown changed, or none is shown any more.
  void ShownSplitChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The tree's items of a split made on the search's thread; deleted unless taken.
  struct PreparedItems {
    QList<QTreeWidgetItem*> items;
    PreparedItems() = default;
    PreparedItems(const PreparedItems&) = delete;
    PreparedItems& operator=(const PreparedItems&) = delete;
    ~PreparedItems() { qDeleteAll(items); }
    QList<QTreeWidgetItem*> Take() { return std::exchange(items, {}); }
  };
  struct Outcome {
    std::optional<TeamSplit> split;
    std::string error;
    bool cancelled = false;
    std::optional<TeamSplit> bestBeforeCancel;  // the best split found, when cancelled
    std::shared_ptr<PreparedItems> items;       // of the split or the best before the cancel
  };
  // What the worker shares with the window while it runs, beside the future's progress and
  // cancel: the best split so far, and the outcome as the search ended, which a cancelled future
  // drops (a cancel may also come just after the search found its split).
  struct Shared {
    std::mutex mutex;
    std::optional<TeamSplit> best;
    std::optional<Outcome> ended;
    std::atomic<bool> discard = false;  // nothing of the search will be shown
  };

  void CreateComponents();
  void ConnectHandlers();
  void CountChanged();
  void TakeParticipantsChosen();
  void AddPair(bool together);
  void AddFixed();
  void Start(std::vector<TeamSplit> excluded);
  void Poll();
  void Finished();
  void ShowSplit(const TeamSplit& split, QList<QTreeWidgetItem*> items = {});
  void ShowFigures(QList<QTreeWidgetItem*> items);
  // Puts the split shown into the test, for its documents and its file.
  void KeepSplitInTest();
  // A split put into the test and since replaced there (another test opened, a new one begun) is
  // not this test's: the window shows it no more, so that no move by hand puts it back.
  void TestChanged();
  TeamProblem CurrentProblem() const;
  int ParticipantCount() const;
  int CurrentGroupSize() const;

  TestDocument& m_test;
  int m_testListener = 0;
  std::optional<TestSplit> m_keptInTest;           // the split this window last put into the test
  std::pair<std::string, std::string> m_testSeen;  // the test's file name and count text
  const CellTable& m_sociomatrix;
  const CellTable& m_roster;
  SociogramData m_data;
  std::vector<std::string> m_subunits;  // of the persons read, "" for none
  TeamConstraints m_conditions;         // the pairs and fixed persons the list shows
  TeamProblem m_problem;                // of the split shown
  std::vector<TeamSplit> m_variants;    // shown since "Розподілити", as computed
  std::optional<TeamSplit> m_computed;  // the split as computed, before any move by hand
  std::optional<TeamSplit> m_shown;
  std::shared_ptr<Shared> m_shared;
  QTimer m_pollTimer;
  QFutureWatcher<Outcome> m_watcher;
};

// The program's split window, made at start-up.
extern TeamsWindow* TeamsForm;
