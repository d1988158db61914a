#pragma once

#include "platform/widgets/Controls.h"
#include "platform/widgets/Form.h"

// The help window: a fixed text on sociometry and on the steps of working with the program.
class TForm5 : public TForm {
  Q_OBJECT

 public:
  explicit TForm5(QWidget* parent = nullptr);

  TMemo* Memo1 = nullptr;
};

extern TForm5* Form5;
