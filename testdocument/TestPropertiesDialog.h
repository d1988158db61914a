#pragma once

#include <QDialog>

class QDateEdit;
class QSpinBox;
class TestDocument;
class TEdit;
class TMemo;

// "Властивості тесту…": the unit, the date, the question and the number of choices and rejections
// each person was asked for. "Гаразд" writes them into the test as one undo step.
class TestPropertiesDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TestPropertiesDialog(TestDocument& test, QWidget* parent = nullptr);

  TEdit* UnitEdit = nullptr;
  QDateEdit* TestDateEdit = nullptr;
  TMemo* QuestionEdit = nullptr;
  QSpinBox* ChoiceLimitSpin = nullptr;
  QSpinBox* RejectionLimitSpin = nullptr;

  // Writes the fields into the test.
  void accept() override;

 private:
  TestDocument& m_test;
};
