#pragma once

#include "platform/widgets/Controls.h"
#include "platform/widgets/Form.h"

// The person editor: edits the rank and the name of one roster row, whose number the roster window
// puts into the disabled Edit2 before showing it.
class TForm3 : public TForm {
  Q_OBJECT

 public:
  explicit TForm3(QWidget* parent = nullptr);

  TLabel* Label1 = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TLabel* Label2 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;

  // "Зберегти": writes the rank and the name into the roster row, then closes.
  void Button1Click();
  // "Відмінити": closes without writing.
  void Button2Click();

 private:
  void CreateComponents();
  void SetTabOrder();
  void ConnectHandlers();
};

extern TForm3* Form3;
