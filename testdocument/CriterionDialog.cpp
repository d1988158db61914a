/*
 * Builds a form of three fields and turns what they hold into a CriterionTerms. The constructor
 * creates the widgets and connects the buttons, accept() checks the question's length before it
 * lets the dialog close, and Terms() reads the fields at the moment of the call. The values live
 * in the widgets alone, so Terms() has to be called while the dialog object still exists.
 */
#include "testdocument/CriterionDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/QtText.h"
#include "platform/widgets/TextInputFilter.h"

CriterionDialog::CriterionDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CriterionDialog"));
  setWindowTitle(QStringLiteral("Додати критерій"));

  CriterionQuestionEdit = new TEdit(this);
  CriterionQuestionEdit->setObjectName(QStringLiteral("CriterionQuestionEdit"));
  CriterionQuestionEdit->setPlaceholderText(QStringLiteral("напр. З ким би ви провели відпустку?"));
  AcceptOnlyAnsiText(CriterionQuestionEdit);

  CriterionKindCombo = new QComboBox(this);
  CriterionKindCombo->setObjectName(QStringLiteral("CriterionKindCombo"));
  // The kind's number goes in as the item's data, so Terms() gets the kind back without relying on
  // the item's text or place in the list.
  for (CriterionKind kind : kCriterionKinds)
    CriterionKindCombo->addItem(
        QString::fromUtf8(CriterionKindName(kind).data(), static_cast<int>(CriterionKindName(kind).size())),
        static_cast<int>(kind));

  CriterionWeightEdit = new QDoubleSpinBox(this);
  CriterionWeightEdit->setObjectName(QStringLiteral("CriterionWeightEdit"));
  CriterionWeightEdit->setRange(0, 100);
  CriterionWeightEdit->setDecimals(2);
  CriterionWeightEdit->setSingleStep(0.5);
  CriterionWeightEdit->setValue(1);
  CriterionWeightEdit->setToolTip(QStringLiteral("На що множаться показники критерію в «Разом»"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Гаразд"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Скасувати"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CriterionDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CriterionDialog::reject);

  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("Питання:"), CriterionQuestionEdit);
  layout->addRow(QStringLiteral("Вид:"), CriterionKindCombo);
  layout->addRow(QStringLiteral("Вага:"), CriterionWeightEdit);
  layout->addRow(buttons);
  setMinimumWidth(420);
}

CriterionTerms CriterionDialog::Terms() const {
  // The form has no fields for the limits and the unknown fields, so these keep their defaults: 0,
  // 0 and "".
  CriterionTerms terms;
  terms.question = FromQString(ToQString(CriterionQuestionEdit->Text()).trimmed());
  terms.kind = static_cast<CriterionKind>(CriterionKindCombo->currentData().toInt());
  terms.weight = CriterionWeightEdit->value();
  return terms;
}

// The exception leaves before QDialog::accept(), so the dialog is not closed and the question can
// be shortened. The length is that of the untrimmed text, and a question of exactly
// kMaxCellTextBytes passes.
void CriterionDialog::accept() {
  // A longer question would go into a test file that no reader opens again.
  if (CriterionQuestionEdit->Text().size() > kMaxCellTextBytes)
    throw PlatformError("Питання довше за " + IntToStr(static_cast<int>(kMaxCellTextBytes >> 20)) +
                        " МБ: скоротіть його.");
  QDialog::accept();
}
