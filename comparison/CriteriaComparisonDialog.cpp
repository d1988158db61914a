/*
 * Builds a form with two lists of the same headings and keeps its accept button disabled while
 * both lists stand on the same entry.
 */
#include "comparison/CriteriaComparisonDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

CriteriaComparisonDialog::CriteriaComparisonDialog(const QStringList& headings, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("CriteriaComparisonDialog"));
  setWindowTitle(QStringLiteral("Порівняти критерії"));
  FirstCriterionCombo = new QComboBox(this);
  FirstCriterionCombo->setObjectName(QStringLiteral("FirstCriterionCombo"));
  SecondCriterionCombo = new QComboBox(this);
  SecondCriterionCombo->setObjectName(QStringLiteral("SecondCriterionCombo"));
  for (QComboBox* combo : {FirstCriterionCombo, SecondCriterionCombo}) {
    combo->addItems(headings);
    // The width follows the minimum contents length instead of the longest item, so a long heading
    // does not stretch the dialog.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  }
  // Starts on two different criteria when possible; with a single heading both lists stay at 0 and
  // the button stays disabled.
  SecondCriterionCombo->setCurrentIndex(headings.size() > 1 ? 1 : 0);
  auto* buttons = new QDialogButtonBox(this);
  CompareButton = buttons->addButton(QStringLiteral("Порівняти"), QDialogButtonBox::AcceptRole);
  // Connected once CompareButton exists, because UpdateButton dereferences it and filling the
  // lists above already moves their index.
  for (QComboBox* combo : {FirstCriterionCombo, SecondCriterionCombo})
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { UpdateButton(); });
  buttons->addButton(QStringLiteral("Скасувати"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("Перший (було):"), FirstCriterionCombo);
  layout->addRow(QStringLiteral("Другий (стало):"), SecondCriterionCombo);
  layout->addRow(buttons);
  // Sets the first state, as the index changes made before the connections did not reach
  // UpdateButton.
  UpdateButton();
}

// The position in the headings given to the constructor, or -1 when that list was empty.
int CriteriaComparisonDialog::FirstCriterion() const { return FirstCriterionCombo->currentIndex(); }

int CriteriaComparisonDialog::SecondCriterion() const { return SecondCriterionCombo->currentIndex(); }

void CriteriaComparisonDialog::UpdateButton() {
  CompareButton->setEnabled(FirstCriterion() != SecondCriterion());
}
