#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/widgets/Controls.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StringGrid.h"

class TOpenDialog;
class TSaveDialog;
class TestDocument;

// The roster window: the test's roster table (rank and name of persons 1..n in rows 1..n) and the
// count field whose text is the group size n, kept in step with the test. It sizes the table, opens
// the person editor on a row, saves and loads roster files, and builds the test's sociomatrix.
class TForm2 : public TForm {
  Q_OBJECT

 public:
  explicit TForm2(TestDocument& test, QWidget* parent = nullptr);
  ~TForm2() override;

  TStringGrid* StringGrid1 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TEdit* Edit1 = nullptr;
  TUpDown* UpDown1 = nullptr;
  TButton* Button3 = nullptr;
  TButton* Button4 = nullptr;
  TButton* Button2 = nullptr;
  TButton* Button1 = nullptr;
  std::unique_ptr<TSaveDialog> SaveDialog1;
  std::unique_ptr<TOpenDialog> OpenDialog1;
  // The main window's "Скасувати" and "Повторити" shortcuts, for while this modal window is open.
  QAction* UndoAction = nullptr;
  QAction* RedoAction = nullptr;
  // Shows the person editor on a roster row: set when the windows are made.
  std::function<void(int row)> EditPerson;

  // Writes the header texts; run once by the constructor.
  void FormCreate();
  // The small "Примінити": sizes the roster table to n + 1 rows.
  void Button3Click();
  // Opens the person editor on the current row.
  void StringGrid1DblClick();
  // The large "Примінити": builds the sociomatrix from the roster and n, then closes the window.
  void Button1Click();
  // "Зберегти базу": saves the roster table to a roster file.
  void Button4Click();
  // "Загрузити базу": loads a roster file into the roster table.
  void Button2Click();

 private:
  void CreateComponents();
  void SetTabOrder();
  void CreateUndoShortcuts();
  void ConnectHandlers();
  void FollowTest();
  // A roster file names the unit of a test that has no unit yet.
  void NameUnitAfter(const std::string& rosterFile);

  TestDocument& m_test;
  int m_testListener = 0;
};

extern TForm2* Form2;
