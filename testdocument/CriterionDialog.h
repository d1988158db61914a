#pragma once

#include <QDialog>

#include "testdocument/Criterion.h"

class QComboBox;
class QDoubleSpinBox;
class TEdit;

// "Додати критерій…": the question, the kind and the weight (where criteria are summed, "Разом")
// of a new criterion. "Гаразд" accepts them; the
// caller adds the criterion.
class CriterionDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CriterionDialog(QWidget* parent = nullptr);

  TEdit* CriterionQuestionEdit = nullptr;
  QComboBox* CriterionKindCombo = nullptr;
  QDoubleSpinBox* CriterionWeightEdit = nullptr;  // 0 to 100, 1 unless changed

  // The question (Windows-1251, trimmed), the kind and the weight as the fields give them.
  CriterionTerms Terms() const;

  // Refuses a question too long for the test file.
  void accept() override;
};
