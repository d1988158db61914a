#pragma once

#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "documents/DocumentSections.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/StringGrid.h"
#include "sociomatrix/Sociomatrix.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QTableView;
class CombinedFiguresModel;
class TOpenDialog;
class TSaveDialog;
class TableHistory;
class TestDocument;

// The main window: the sociomatrix grid and the menu that reaches every other window and command.
// Closing it ends the program, after asking whether to save a test changed since it was saved.
// It shows the test it is given; every command that changes the test runs through RunStep(), one
// undo step each.
class TForm1 : public TForm {
  Q_OBJECT

 public:
  explicit TForm1(TestDocument& test, QWidget* parent = nullptr);
  ~TForm1() override;

  TestDocument& Test() { return m_test; }

  // How this window shows the others, which it does not know: set when the windows are made.
  struct OtherWindows {
    std::function<void()> roster, report, help, about, sociogram;
    std::function<bool()> properties;  // true when the user accepted the dialog
    std::function<void()> addCriterion;
    // Told when "Разом" is shown in place of the current criterion and when it is left.
    std::function<void(bool)> combinedShown;
  };
  OtherWindows Windows;

  TStringGrid* StringGrid1 = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* NewTestItem = nullptr;
  TMenuItem* OpenTestItem = nullptr;
  TMenuItem* SaveTestItem = nullptr;
  TMenuItem* SaveTestAsItem = nullptr;
  TMenuItem* TestPropertiesItem = nullptr;
  TMenuItem* N7 = nullptr;
  TMenuItem* N8 = nullptr;
  TMenuItem* N14 = nullptr;
  // "Правка": "Скасувати" and "Повторити", naming the step they would take back or do again.
  TMenuItem* EditMenu = nullptr;
  TMenuItem* UndoItem = nullptr;
  TMenuItem* RedoItem = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* N12 = nullptr;
  TMenuItem* N3 = nullptr;
  TMenuItem* N13 = nullptr;
  TMenuItem* N15 = nullptr;
  TMenuItem* N4 = nullptr;
  TMenuItem* N5 = nullptr;
  TMenuItem* N6 = nullptr;
  TMenuItem* SociogramItem = nullptr;  // "Звіт" -> "Соціограма", Ctrl+G
  TMenuItem* SaveWorkbookItem = nullptr;
  TMenuItem* PrintReportItem = nullptr;
  TMenuItem* SaveReportPdfItem = nullptr;
  // "Файл" -> "Розділи документа": the sections of the printed report and its PDF, for the session.
  TMenuItem* DocumentSectionsMenu = nullptr;
  // "Файл" -> "Додати критерій…", "Видалити критерій"; Ctrl+PgDown and Ctrl+PgUp step through the
  // criteria.
  TMenuItem* AddCriterionItem = nullptr;
  TMenuItem* RemoveCriterionItem = nullptr;
  TMenuItem* NextCriterionItem = nullptr;
  TMenuItem* PreviousCriterionItem = nullptr;
  // "Критерій" above the grid: the current criterion, shown while the test has two or more, so that
  // a test of one looks as it always did.
  QWidget* CriterionBar = nullptr;
  QComboBox* CriterionCombo = nullptr;
  // "Разом", last in CriterionCombo while the test has two or more criteria: in place of the grid,
  // the criteria's weighted sum per person, read-only, over every criterion or those of the kind
  // chosen in CombinedKindCombo (shown beside it meanwhile). The current criterion stays as it was.
  QComboBox* CombinedKindCombo = nullptr;
  QTableView* CombinedTable = nullptr;
  bool CombinedShown() const { return m_combinedShown; }
  // In the menu bar's corner while a mark changed since the tallies were last counted.
  QLabel* StaleCountsLabel = nullptr;
  std::unique_ptr<TSaveDialog> SaveDialog1;
  std::unique_ptr<TSaveDialog> WorkbookDialog;
  std::unique_ptr<TSaveDialog> PdfDialog;
  std::unique_ptr<TOpenDialog> OpenTestDialog;
  std::unique_ptr<TSaveDialog> TestFileDialog;

  // "Новий тест" (Ctrl+N): after asking about unsaved changes, an empty test in place of this one.
  void NewTestClick();
  // "Відкрити…" (Ctrl+O): after asking about unsaved changes, asks for a test file or a text
  // export and opens it.
  void OpenTestClick();
  // Reads a test file or a text export whole, then puts everything it holds in place at once, as
  // one undo step. A file that cannot be read or is no test raises its error before anything
  // changes.
  void OpenTest(const std::string& path);
  // "Зберегти" (Ctrl+S): writes the test file opened or saved last, or asks for one.
  // "Зберегти як…" (Ctrl+Shift+S): asks for the test file to write. Both return whether the test
  // was saved.
  bool SaveTestClick();
  bool SaveTestAsClick();
  // Writes the whole test to a test file, which becomes the test's file.
  void SaveTestFile(const std::string& path);
  // "Властивості тесту…": the unit, date, question and limits.
  void TestPropertiesClick();

  // "Очистити таблицю": empties columns 0 .. n + 3 of the sociomatrix.
  void N7Click();
  // "Зберегти тест в тхт файл": rewrites the header row, then writes the table and the report text
  // to the file chosen in SaveDialog1.
  void N8Click();
  // "Вихід з програми".
  void N14Click();
  // "Зберегти для електронних таблиць…": the workbook, to the file chosen in WorkbookDialog.
  void SaveWorkbookClick();
  // "Друк звіту…" (Ctrl+P): the report document in the print preview.
  void PrintReportClick();
  // "Зберегти звіт у PDF…": the report document, to the file chosen in PdfDialog.
  void SaveReportPdfClick();
  // "Скасувати" and "Повторити" (also from the roster window's shortcuts).
  void UndoItemClick();
  void RedoItemClick();
  void AddCriterionClick();
  // Asks first when the current criterion holds a mark; refuses the only criterion.
  void RemoveCriterionClick();
  // Shows the criterion `step` places after (before) the one shown, when there is one; "Разом"
  // comes after the last criterion.
  void StepCriterion(int step);
  // Asks before closing when the test has unsaved changes; true when the window may close.
  bool FormCloseQuery();
  // Asks whether to save unsaved changes before the test is closed (the window closing) or
  // replaced; true when it may go: saved, given up, or unchanged.
  bool ConfirmDiscardChanges(bool closing);

  // Runs a command that changes the sociomatrix, the roster table, the count field or (with
  // replacesReport) the report text as one undo step; `stepName` (UTF-8) follows "Скасувати: ".
  // An error the command raises passes on after its changes became the step.
  void RunStep(const std::string& stepName, const std::function<void()>& command,
               bool replacesReport = false);
  // The test as it is now is saved (or was just opened): closing asks nothing until it changes.
  void MarkTestSaved();
  TableHistory& History();
  // "Загрузити базу о\с": shows the roster window.
  void N12Click();
  // "Розрахувати тест": writes the tallies.
  void N13Click();
  // "Створити звіт": writes the tallies, then shows the report window, so the report is computed
  // from the marks on screen.
  void N15Click();
  // "Соціограма": shows the sociogram window beside this one (not modal).
  void SociogramItemClick();
  // "Справка" and "Про програму": show the help and the about window.
  void N5Click();
  void N6Click();

  void StringGrid1Click();
  // Steps the mark of the current cell unless the drawing blacks it out.
  void StringGrid1DblClick();
  // "+" (main keyboard or keypad), "-", Space, Delete and Backspace mark the current cell as
  // MarkCurrentCell does and move on to the next choice cell; a blacked-out cell takes no mark.
  // Returns whether the key was one of them.
  bool StringGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // Tells who marks whom in the current cell, as the grid's tooltip.
  void StringGrid1CurrentCellChanged();
  // Every change of a mark the user makes, by mouse or keyboard, goes through here.
  void MarkCurrentCell(MarkChange change);
  // Runs a change of the current cell's mark as one step; a mark it changes loses its rank in the
  // respondent's order with it.
  void RunMarkStep(const std::function<void(CellTable&)>& mark);
  // Draws a cell's text word-wrapped and aligned by column, grows its row to fit the text and
  // blacks out the diagonal of the group size in the count field.
  void StringGrid1DrawCell(int ACol, int ARow, TRect Rect, TGridDrawState State);

 private:
  void CreateComponents();
  void CreateMenu();
  // CombinedKindCombo at the end of the criterion bar, and CombinedTable.
  void CreateCombinedView(QHBoxLayout& bar);
  void ConnectHandlers();
  void FollowTest();
  void UpdateEditMenu();
  void UpdateTitle();
  // The combo and the criterion commands follow the test's criteria.
  void UpdateCriteria();
  // Shows "Разом" in place of the current criterion's grid, or the grid again.
  void ShowCombined(bool shown);
  // CombinedTable from the marks as they are now.
  void UpdateCombinedTable();
  // Refuses a command that would change the marks while "Разом" is shown.
  void RefuseWhileCombined() const;
  // Shows StaleCountsLabel exactly while the tallies disagree with the marks.
  void UpdateStaleCounts();
  // Who marks whom in the current cell and how, "" outside the choice area.
  QString CurrentMarkToolTip() const;
  // Undo, redo or another window may change the current cell's mark: its tooltip follows.
  void RefreshCurrentMarkToolTip();
  // Shows `text` as a tooltip at the current cell, or hides the tooltip for "" or a hidden cell.
  void ShowToolTipAtCurrentCell(const QString& text);
  // Counts the tallies beside the progress dialog (its cancel leaves them as they were).
  void CountWithProgress();
  // The work of N8Click; true when the file was written.
  bool SaveTest();
  // Asks whether to open the earlier content an interrupted save of `path` left beside it.
  bool AskToOpenSaveBackup(const std::string& path, const std::string& backupPath);
  // Whether person `row` gave more marks than the test's properties asked for.
  bool IsOverLimits(int row) const;

  TestDocument& m_test;
  DocumentSectionChoice m_documentSections;
  int m_testListener = 0;
  bool m_combinedShown = false;
  CombinedFiguresModel* m_combinedFigures = nullptr;  // CombinedTable's
  // Checks the tallies once after a burst of changes, e.g. a whole test opened.
  QTimer m_staleCountsCheck;
};

extern TForm1* Form1;
