#pragma once

#include <QDialog>

#include "testdocument/Criterion.h"

class QComboBox;
class TEdit;

// "Додати критерій…": the question and the kind of a new criterion. "Гаразд" accepts them; the
// caller adds the criterion.
class CriterionDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CriterionDialog(QWidget* parent = nullptr);

  TEdit* CriterionQuestionEdit = nullptr;
  QComboBox* CriterionKindCombo = nullptr;

  // The question (Windows-1251, trimmed) and the kind as the fields give them.
  CriterionTerms Terms() const;

  // Refuses a question too long for the test file.
  void accept() override;
};
