#pragma once

#include <memory>
#include <string>

#include "platform/widgets/Form.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/StringGrid.h"
#include "sociomatrix/Sociomatrix.h"

class TOpenDialog;
class TSaveDialog;
struct OpenedTest;

// The main window: the sociomatrix grid and the menu that reaches every other window and command.
// Closing it ends the program.
class TForm1 : public TForm {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  TStringGrid* StringGrid1 = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* OpenTestItem = nullptr;
  TMenuItem* N7 = nullptr;
  TMenuItem* N8 = nullptr;
  TMenuItem* N14 = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* N12 = nullptr;
  TMenuItem* N3 = nullptr;
  TMenuItem* N13 = nullptr;
  TMenuItem* N15 = nullptr;
  TMenuItem* N4 = nullptr;
  TMenuItem* N5 = nullptr;
  TMenuItem* N6 = nullptr;
  std::unique_ptr<TSaveDialog> SaveDialog1;
  std::unique_ptr<TOpenDialog> OpenTestDialog;

  // "Відкрити тест…" (Ctrl+O): asks for a file the text export wrote and opens it.
  void OpenTestClick();
  // Reads the test file whole, then puts the sociomatrix, the roster, the count field and the
  // report text in place at once. A file that cannot be read or is no test raises its error
  // before anything changes.
  void OpenTest(const std::string& path);

  // "Очистити таблицю": empties columns 0 .. n + 3 of the sociomatrix.
  void N7Click();
  // "Зберегти тест в тхт файл": rewrites the header row, then writes the table and the report text
  // to the file chosen in SaveDialog1.
  void N8Click();
  // "Вихід з програми".
  void N14Click();
  // "Загрузити базу о\с": shows the roster window.
  void N12Click();
  // "Розрахувати тест": writes the tallies.
  void N13Click();
  // "Створити звіт": shows the report window.
  void N15Click();
  // "Справка" and "Про програму": show the help and the about window.
  void N5Click();
  void N6Click();

  void StringGrid1Click();
  // Steps the mark of the current cell.
  void StringGrid1DblClick();
  // "+" (main keyboard or keypad), "-", Space, Delete and Backspace mark the current cell as
  // MarkCurrentCell does and move on to the next choice cell; a blacked-out cell takes no mark.
  // Returns whether the key was one of them.
  bool StringGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // Tells who marks whom in the current cell, as the grid's tooltip.
  void StringGrid1CurrentCellChanged();
  // Every change of a mark the user makes, by mouse or keyboard, goes through here.
  void MarkCurrentCell(MarkChange change);
  // Draws a cell's text word-wrapped and aligned by column, grows its row to fit the text and
  // blacks out the diagonal of the group size in the count field.
  void StringGrid1DrawCell(int ACol, int ARow, TRect Rect, TGridDrawState State);

 private:
  void CreateComponents();
  void CreateMenu();
  void ConnectHandlers();
  // Puts an opened test in place; changes nothing that can fail after the first write.
  void ApplyOpenedTest(OpenedTest test);
};

extern TForm1* Form1;
