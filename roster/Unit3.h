#pragma once

#include "platform/widgets/Controls.h"
#include "platform/widgets/Form.h"

class TestDocument;

// The person editor: edits the rank and the name of one roster row of the test, whose number the
// roster window puts into the disabled Edit2 before showing it.
class TForm3 : public TForm {
  Q_OBJECT

 public:
  explicit TForm3(TestDocument& test, QWidget* parent = nullptr);

  // Fills the fields from roster row `row` and shows the editor modally.
  void EditRow(int row);

  TLabel* Label1 = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TLabel* Label2 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;

  // "Зберегти" (also Enter): writes the rank and the name into the roster row, then closes.
  void Button1Click();
  // "Відмінити": closes without writing.
  void Button2Click();

 private:
  void CreateComponents();
  void SetTabOrder();
  void ConnectHandlers();

  TestDocument& m_test;
};

extern TForm3* Form3;
