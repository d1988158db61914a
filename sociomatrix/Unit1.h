#pragma once

#include <memory>

#include "platform/widgets/Form.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/StringGrid.h"

class TSaveDialog;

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
  TMenuItem* SociogramItem = nullptr;  // "Звіт" -> "Соціограма", Ctrl+G
  TMenuItem* SaveWorkbookItem = nullptr;
  TMenuItem* PrintReportItem = nullptr;
  TMenuItem* SaveReportPdfItem = nullptr;
  std::unique_ptr<TSaveDialog> SaveDialog1;
  std::unique_ptr<TSaveDialog> WorkbookDialog;
  std::unique_ptr<TSaveDialog> PdfDialog;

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
  // "Загрузити базу о\с": shows the roster window.
  void N12Click();
  // "Розрахувати тест": writes the tallies.
  void N13Click();
  // "Створити звіт": shows the report window.
  void N15Click();
  // "Соціограма": shows the sociogram window beside this one (not modal).
  void SociogramItemClick();
  // "Справка" and "Про програму": show the help and the about window.
  void N5Click();
  void N6Click();

  void StringGrid1Click();
  // Steps the mark of the current cell.
  void StringGrid1DblClick();
  // Draws a cell's text word-wrapped and aligned by column, grows its row to fit the text and
  // blacks out the diagonal of the group size in the count field.
  void StringGrid1DrawCell(int ACol, int ARow, TRect Rect, TGridDrawState State);

 private:
  void CreateComponents();
  void CreateMenu();
  void ConnectHandlers();
};

extern TForm1* Form1;
