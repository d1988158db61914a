#pragma once

#include <string>

#include "platform/widgets/Controls.h"
#include "platform/widgets/Form.h"

class TestDocument;

// The report window: each activation replaces the memo's text with the report computed from the
// test's roster, sociomatrix and group size of that moment. The user may edit the text; the memo
// and the test's report text are kept in step.
class TForm4 : public TForm {
  Q_OBJECT

 public:
  explicit TForm4(TestDocument& test, QWidget* parent = nullptr);
  ~TForm4() override;

  TMemo* Memo1 = nullptr;

  // Computes the report; on an error the memo keeps its text.
  void FormActivate();

 private:
  TestDocument& m_test;
  int m_testListener = 0;
  std::string m_shownReport;  // the memo's text as last taken from it or given to it
  bool m_computing = false;   // FormActivate is under way
};

extern TForm4* Form4;
