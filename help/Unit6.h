#pragma once

#include "platform/widgets/Controls.h"
#include "platform/widgets/Form.h"

// The about window: the program's version and its author.
class TForm6 : public TForm {
  Q_OBJECT

 public:
  explicit TForm6(QWidget* parent = nullptr);

  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
};

extern TForm6* Form6;
