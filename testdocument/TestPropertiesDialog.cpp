/*
 * Shows a test's properties in a form and writes them back when the user confirms. The constructor
 * copies the current properties into the fields, and from then on edits live only in the widgets.
 * accept() gathers the fields into a new TestProperties, checks the question's length and hands
 * everything to the test in a single step; cancelling leaves the test untouched. The dialog keeps
 * a reference to the test, so the test must outlive it.
 */
#include "testdocument/TestPropertiesDialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/QtText.h"
#include "platform/widgets/TextInputFilter.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"

namespace {

// The same words appear in LimitSpin at 0, so the list and the fields describe an absent limit
// alike.
QString LimitText(int limit) { return limit > 0 ? QString::number(limit) : QStringLiteral("без обмеження"); }

// One line per criterion: its number, question, kind and limits; the current one marked.
QString CriteriaText(const TestDocument& test) {
  QStringList lines;
  for (int k = 0; k < test.CriterionCount(); ++k) {
    const CriterionTerms terms = test.Terms(k);
    const std::string_view kind = CriterionKindName(terms.kind);
    // The label shows this as rich text, so the question is escaped: a "<" in it would otherwise
    // be taken for markup. simplified() turns line breaks into spaces, which keeps each criterion
    // on one line. The kind is a string view, so its length is passed along.
    lines << QStringLiteral("%1%2. %3 — %4; виборів: %5, відхилень: %6; вага %7")
                 .arg(k == test.CurrentCriterion() ? QStringLiteral("▸ ") : QString())
                 .arg(k + 1)
                 .arg(ToQString(terms.question).simplified().toHtmlEscaped())
                 .arg(QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())))
                 .arg(LimitText(terms.choiceLimit))
                 .arg(LimitText(terms.rejectionLimit))
                 .arg(QLocale().toString(terms.weight));
  }
  return lines.join(QStringLiteral("<br>"));
}

// The range is set before the value because a new QSpinBox stops at 99 and would clamp a larger
// limit. The special text is shown at the minimum, here 0, so the user reads words while value()
// still gives 0.
QSpinBox* LimitSpin(int value, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(0, kMaxGroupSize);
  spin->setSpecialValueText(QStringLiteral("без обмеження"));
  spin->setValue(value);
  return spin;
}

}  // namespace

// The child widgets get this dialog as parent, which deletes them with it. Their object names let
// them be found from outside.
TestPropertiesDialog::TestPropertiesDialog(TestDocument& test, QWidget* parent)
    : QDialog(parent), m_test(test) {
  setObjectName(QStringLiteral("TestPropertiesDialog"));
  setWindowTitle(QStringLiteral("Властивості тесту"));
  const TestProperties properties = m_test.Properties();

  // A unit longer than the field takes shows by its beginning and stays whole unless it is changed.
  UnitEdit = new TEdit(this);
  UnitEdit->SetText(properties.unit);
  UnitEdit->setObjectName(QStringLiteral("UnitEdit"));
  UnitEdit->setPlaceholderText(QStringLiteral("напр. 2 рота 1 батальйону"));
  AcceptOnlyAnsiText(UnitEdit);

  // A date that is empty or not in ISO form opens as today's, and accept() stores whatever date
  // the field then shows.
  const QDate date = QDate::fromString(QString::fromStdString(properties.date), Qt::ISODate);
  TestDateEdit = new QDateEdit(date.isValid() ? date : QDate::currentDate(), this);
  TestDateEdit->setObjectName(QStringLiteral("TestDateEdit"));
  TestDateEdit->setCalendarPopup(true);
  TestDateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));

  // A question with a word or a line too long to lay out shows cut and cannot be changed here.
  QuestionEdit = new TMemo(this);
  QuestionEdit->setObjectName(QStringLiteral("QuestionEdit"));
  QuestionEdit->SetScrollBars(TMemo::ssVertical);
  QuestionEdit->SetText(properties.question);
  QuestionEdit->setPlaceholderText(QStringLiteral("напр. З ким би ви пішли в розвідку?"));
  QuestionEdit->setFixedHeight(QuestionEdit->fontMetrics().lineSpacing() * 3 + 12);

  ChoiceLimitSpin = LimitSpin(properties.choiceLimit, this);
  ChoiceLimitSpin->setObjectName(QStringLiteral("ChoiceLimitSpin"));
  RejectionLimitSpin = LimitSpin(properties.rejectionLimit, this);
  RejectionLimitSpin->setObjectName(QStringLiteral("RejectionLimitSpin"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // The standard buttons would otherwise carry Qt's own captions.
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Гаразд"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Скасувати"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TestPropertiesDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TestPropertiesDialog::reject);

  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("Підрозділ:"), UnitEdit);
  layout->addRow(QStringLiteral("Дата тестування:"), TestDateEdit);
  layout->addRow(QStringLiteral("Питання:"), QuestionEdit);
  layout->addRow(QStringLiteral("Виборів на особу:"), ChoiceLimitSpin);
  layout->addRow(QStringLiteral("Відхилень на особу:"), RejectionLimitSpin);
  // The list is composed once, from the test as it stands; editing the question or limits above
  // does not change it while the dialog is open.
  CriteriaList = new QLabel(CriteriaText(m_test), this);
  CriteriaList->setObjectName(QStringLiteral("CriteriaList"));
  CriteriaList->setTextFormat(Qt::RichText);
  CriteriaList->setWordWrap(true);
  layout->addRow(QStringLiteral("Критерії:"), CriteriaList);
  // Hides the caption together with the list when there is one criterion. The row is found by its
  // widget, so it must have been added first.
  layout->setRowVisible(CriteriaList, m_test.CriterionCount() > 1);
  layout->addRow(buttons);
  setMinimumWidth(420);
}

// Everything is read and checked before the test is touched: a question that is too long throws
// ahead of RunStep, and neither the test nor the dialog's result changes.
void TestPropertiesDialog::accept() {
  TestProperties properties;
  properties.unit = FromQString(ToQString(UnitEdit->Text()).trimmed());
  properties.date = TestDateEdit->date().toString(Qt::ISODate).toStdString();
  // When the memo shows a cut text, the question is taken from the test again; reading the field
  // would replace the full question with its visible part.
  properties.question = QuestionEdit->ShowsCutText() ? m_test.Properties().question
                                                     : FromQString(QuestionEdit->toPlainText().trimmed());
  // A longer question would go into a test file that no reader opens again.
  if (properties.question.size() > kMaxCellTextBytes)
    throw PlatformError("Питання довше за " + IntToStr(static_cast<int>(kMaxCellTextBytes >> 20)) +
                        " МБ: скоротіть його.");
  properties.choiceLimit = ChoiceLimitSpin->value();
  properties.rejectionLimit = RejectionLimitSpin->value();
  // All fields go in through one SetProperties call inside one step, so a single undo takes them
  // back together.
  m_test.RunStep("властивості тесту", [&] { m_test.SetProperties(properties); });
  // Comes last, since it closes the dialog with the accepted result; it must not run if the step
  // above throws.
  QDialog::accept();
}
