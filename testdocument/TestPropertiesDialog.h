#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QSpinBox;
class TestDocument;
class TEdit;
class TMemo;

// "Властивості тесту…": the unit, the date, the question and the number of choices and rejections
// each person was asked for (the question and the limits are the current criterion's; a test of
// several criteria lists them all). "Гаразд" writes them into the test as one undo step.
class TestPropertiesDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TestPropertiesDialog(TestDocument& test, QWidget* parent = nullptr);

  TEdit* UnitEdit = nullptr;
  QDateEdit* TestDateEdit = nullptr;
  TMemo* QuestionEdit = nullptr;
  QSpinBox* ChoiceLimitSpin = nullptr;
  QSpinBox* RejectionLimitSpin = nullptr;
  // Every criterion with its question, kind and limits; shown when the test has two or more.
  QLabel* CriteriaList = nullptr;

  // Writes the fields into the test.
  void accept() override;

 private:
  TestDocument& m_test;
};
