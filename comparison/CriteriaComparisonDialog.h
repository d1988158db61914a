#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

// "Порівняти критерії": which two criteria of the test to compare, the first as "було" and the
// second as "стало". Two different criteria must be picked before "Порівняти" takes them.
class CriteriaComparisonDialog : public QDialog {
  Q_OBJECT

 public:
  // headings: the criteria as the user reads them, in their order (two or more).
  CriteriaComparisonDialog(const QStringList& headings, QWidget* parent);

  int FirstCriterion() const;
  int SecondCriterion() const;

  QComboBox* FirstCriterionCombo = nullptr;
  QComboBox* SecondCriterionCombo = nullptr;
  QPushButton* CompareButton = nullptr;

 private:
  void UpdateButton();
};
