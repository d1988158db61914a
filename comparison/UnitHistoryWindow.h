#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comparison/UnitHistory.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTimer;
class SparklineDelegate;
class TOpenDialog;
class TSaveDialog;

// "Динаміка підрозділу": the unit over the tests the user adds one by one, the test on screen
// among them from the start; not modal. Reading tests and following the persons run on another
// thread with progress.
class UnitHistoryWindow : public QWidget {
  Q_OBJECT

 public:
  // testOnScreen copies the test the main window shows (throws PlatformError when it is no group).
  UnitHistoryWindow(std::function<HistoryTest()> testOnScreen, QWidget* owner);
  ~UnitHistoryWindow() override;

  // Shows the window, starting from the test on screen alone the first time, with the test on
  // screen as it is now.
  void Open();
  // The test on screen changed (its marks, its persons, another test opened): its column follows
  // a moment later, once the changes have settled, or when the window is next shown.
  void TestOnScreenChanged();
  // Takes the test on screen again now and rebuilds. Links to persons of the test on screen stay
  // while their numbers name the same persons. A test on screen that is no group for now keeps
  // its last copy.
  void FollowTestOnScreen();
  // "Додати тест…": asks for a saved test or a text export and adds it.
  void ChooseAndAddTest();
  // Adds the test at path in the order of the tests' dates. Errors of reading are shown; the
  // window stays as it was.
  void AddTest(const std::string& path);
  // Makes the two persons of the table (indices into UnitHistory::persons) one.
  void LinkPersons(int a, int b);
  // "Зіставити вручну": links the two persons selected in the table of persons.
  void LinkSelected();
  // The suggestion's "Так, це одна особа".
  void ConfirmSuggestion(int suggestion);
  // "Зберегти книгу…" with the file already chosen; throws PlatformError when it cannot be written.
  void SaveWorkbook(const std::string& path);
  // "Зберегти PDF…" with the file already chosen; throws PlatformError when it cannot be written.
  void SavePdf(const std::string& path);

  const UnitHistory* Result() const { return m_history.get(); }

  QLabel* Titles = nullptr;
  QPushButton* AddTestButton = nullptr;
  QPushButton* LinkButton = nullptr;
  QPushButton* SaveHistoryWorkbookButton = nullptr;
  QPushButton* SaveHistoryPdfButton = nullptr;
  QTabWidget* Tabs = nullptr;
  QTableWidget* AttentionTable = nullptr;
  QTableWidget* SuggestionTable = nullptr;
  QTableWidget* PersonTable = nullptr;
  QTableWidget* PeriodTable = nullptr;
  QLabel* PeriodNote = nullptr;
  QTableWidget* SubunitTable = nullptr;
  // The column of the person table with each person's status index over the tests.
  int SparklineColumn() const;
  std::unique_ptr<TOpenDialog> OpenDialog;
  std::unique_ptr<TSaveDialog> WorkbookDialog;
  std::unique_ptr<TSaveDialog> PdfDialog;

 private:
  // A test with the number that names it in links, whatever its place in the order.
  struct Entry {
    int id = 0;
    HistoryTest test;
  };
  struct IdLink {
    int firstTest, firstPerson, secondTest, secondPerson;
  };

  void CreateComponents();
  void Rebuild(std::vector<Entry> entries, std::vector<IdLink> links);
  void ShowHistory();
  void ShowAttention();
  void ShowSuggestions();
  void ShowPersons();
  void ShowPeriods();
  void ShowSubunits();
  IdLink ToIdLink(const std::pair<PersonPlace, PersonPlace>& link) const;

  std::function<HistoryTest()> m_testOnScreen;
  QWidget* m_owner;
  std::vector<Entry> m_entries;  // in the order of their dates
  std::vector<IdLink> m_links;
  int m_nextId = 0;
  int m_onScreenId = -1;
  bool m_onScreenStale = false;
  QTimer* m_followTimer = nullptr;
  SparklineDelegate* m_sparkline = nullptr;
  std::shared_ptr<const UnitHistory> m_history;
};
