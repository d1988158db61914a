#pragma once

#include "platform/widgets/Controls.h"
#include "platform/widgets/Form.h"

// The report window: each activation replaces the memo's text with the report computed from the
// roster, the sociomatrix and the group size of that moment. The user may edit the text.
class TForm4 : public TForm {
  Q_OBJECT

 public:
  explicit TForm4(QWidget* parent = nullptr);

  TMemo* Memo1 = nullptr;

  // Computes the report; on an error the memo keeps its text.
  void FormActivate();
};

extern TForm4* Form4;
