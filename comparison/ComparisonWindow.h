#pragma once

#include <QFutureWatcher>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "comparison/Comparison.h"
#include "comparison/ComparisonScenes.h"

class ComparisonSociograms;
class QLabel;
class QPlainTextEdit;
class QProgressDialog;
class QTableView;
class QTableWidget;
class QTabWidget;
class QToolBar;
class TMenuItem;
class TOpenDialog;
class TSaveDialog;

// "Порівняння тестів": a saved test ("було") beside the test on screen ("стало"), not modal and
// resizable. Loading and comparing run on another thread; after a moment a progress dialog
// shows with a cancel button, and the window keeps answering meanwhile.
class ComparisonWindow : public QWidget {
  Q_OBJECT

 public:
  // testOnScreen copies the test the main window shows (throws PlatformError when it is no
  // group to compare). owner: the window the progress dialog stands over while this one is hidden.
  ComparisonWindow(std::function<ComparedTest()> testOnScreen, QWidget* owner);
  ~ComparisonWindow() override;

  // "Порівняти з тестом…": asks for a saved test, then compares it with the test on screen.
  void ChooseAndCompare();
  // Compares the saved test at path ("було") with the test on screen ("стало"); the window shows
  // once the comparison is ready. Errors of reading the file are shown; the window stays as it
  // was.
  void CompareWithFile(const std::string& path);
  // Compares two tests given whole, e.g. two criteria of the test on screen ("Порівняти
  // критерії…"); the window shows once the comparison is ready.
  void CompareGiven(ComparedTest earlier, ComparedTest later);
  // "Поміняти місцями": the earlier test becomes the later one; hand pairings are kept.
  void SwapTests();
  // Pairs a person of the earlier test with one of the later test (numbers from 0), as the user
  // does for a misspelt name, and compares again.
  void PairByHand(int earlierPerson, int laterPerson);
  // "Зіставити вручну": pairs the two persons selected in the table, one who left and one who
  // arrived.
  void PairSelected();
  // "Зіставити запропоновані": pairs by hand every suggested pair of a misspelt name.
  void PairSuggested();
  // "Скасувати ручні пари": compares again with every person matched by name.
  void ForgetHandPairs();
  // The documents with the file already chosen; throw PlatformError when it cannot be written.
  void SaveWorkbook(const std::string& path);
  void SavePdf(const std::string& path);

  // Whether loading or comparing is under way.
  bool IsBusy() const { return m_busy; }
  const Comparison* Result() const { return m_comparison.get(); }

  QLabel* Titles = nullptr;
  QTabWidget* Tabs = nullptr;
  QTableView* PersonTable = nullptr;
  QPlainTextEdit* ChangeLists = nullptr;
  QTableWidget* TieTable = nullptr;
  QLabel* Note = nullptr;
  QTableWidget* GroupTable = nullptr;
  QTableWidget* SubunitTieTable = nullptr;
  QLabel* SubunitNote = nullptr;
  ComparisonSociograms* Sociograms = nullptr;
  TMenuItem* SwapCommand = nullptr;
  TMenuItem* PairCommand = nullptr;
  TMenuItem* UnpairCommand = nullptr;
  TMenuItem* PairSuggestedCommand = nullptr;
  TMenuItem* SaveWorkbookCommand = nullptr;
  TMenuItem* PdfCommand = nullptr;
  TMenuItem* FormedToggle = nullptr;
  TMenuItem* BrokenToggle = nullptr;
  TMenuItem* KeptToggle = nullptr;
  std::unique_ptr<TOpenDialog> OpenDialog;
  std::unique_ptr<TSaveDialog> WorkbookDialog;
  std::unique_ptr<TSaveDialog> PdfDialog;

 public:
  struct ShownTexts;

 private:
  // What a finished computation hands back to the GUI thread.
  struct Outcome {
    ComparedTest before, after;
    HandPairs handPairs;
    std::shared_ptr<const Comparison> comparison;
    std::shared_ptr<const ComparisonScenes> scenes;
    std::shared_ptr<const ShownTexts> texts;
    std::exception_ptr error;
  };
  using Work = std::function<Outcome(const ProgressCallback&)>;

  void CreateComponents();
  void CreateToolBar();
  void Start(Work work);
  void Finished();
  void Recompare(ComparedTest before, ComparedTest after, HandPairs handPairs);
  void ShowComparison();
  void ShowTies();
  void ShowGroup();
  void ApplyToggles();

  std::function<ComparedTest()> m_testOnScreen;
  QWidget* m_owner;
  QToolBar* m_toolBar = nullptr;
  ComparedTest m_before, m_after;
  HandPairs m_handPairs;
  std::shared_ptr<const Comparison> m_comparison;
  std::shared_ptr<const ComparisonScenes> m_scenes;
  std::shared_ptr<const ShownTexts> m_texts;

  bool m_busy = false;
  QProgressDialog* m_progress = nullptr;
  // The computation's progress and cancel go through the future (BackgroundWork.h): the watcher
  // hands the progress to the dialog, and the dialog's cancel cancels the future.
  QFutureWatcher<std::shared_ptr<Outcome>> m_watcher;
};
