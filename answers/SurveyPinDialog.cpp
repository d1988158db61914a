/*
 * Asks for a PIN in one of two modes, chosen by the constructor: without a lock it takes a new PIN
 * typed twice and builds a SurveyLock from it, with a lock it tries the PIN against that one.
 * m_lock, null in the first mode, tells Confirm which way to go. Each attempt copies the typed
 * text, empties the fields and then judges the copy. While the lock waits, a timer keeps calling
 * ShowWait until the field and the button can be enabled again.
 */
#include "answers/SurveyPinDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "answers/Survey.h"

namespace {

// The view points into `text` and copies nothing, so it holds only while the string lives
// unchanged.
std::u16string_view U16(const QString& text) {
  return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

QLineEdit* PinField(const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setEchoMode(QLineEdit::Password);
  edit->setMaxLength(kSurveyPinMaxDigits);
  // The pattern also matches an empty or short text; the minimum length is left to IsSurveyPin.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  // No input method learns or offers what is typed here.
  edit->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhHiddenText | Qt::ImhSensitiveData |
                            Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  return edit;
}

}  // namespace

SurveyPinDialog::SurveyPinDialog(QWidget* parent) : QDialog(parent) {
  CreateComponents(QStringLiteral("Придумайте PIN з %1–%2 цифр. Без нього опитування не завершити.")
                       .arg(kSurveyPinMinDigits)
                       .arg(kSurveyPinMaxDigits),
                   QStringLiteral("Почати"), true);
}

SurveyPinDialog::SurveyPinDialog(SurveyLock& lock, const QString& prompt, const QString& confirm,
                                 QWidget* parent)
    : QDialog(parent), m_lock(&lock) {
  CreateComponents(prompt, confirm, false);
  // The lock outlives its dialogs, so a wait that began in an earlier one may still be running
  // here.
  if (m_lock->RemainingWait() > 0) ShowWait();
}

SurveyPinDialog::~SurveyPinDialog() { WipeFields(); }

void SurveyPinDialog::CreateComponents(const QString& prompt, const QString& confirm, bool repeated) {
  setObjectName(QStringLiteral("SurveyPinDialog"));
  setWindowTitle(QStringLiteral("PIN психолога"));
  setModal(true);
  auto* grid = new QGridLayout(this);
  Prompt = new QLabel(prompt, this);
  Prompt->setObjectName(QStringLiteral("SurveyPinPrompt"));
  Prompt->setWordWrap(true);
  grid->addWidget(Prompt, 0, 0, 1, 2);
  PinEdit = PinField(QStringLiteral("SurveyPinEdit"), this);
  auto* pinLabel = new QLabel(QStringLiteral("PIN:"), this);
  pinLabel->setBuddy(PinEdit);
  grid->addWidget(pinLabel, 1, 0);
  grid->addWidget(PinEdit, 1, 1);
  if (repeated) {
    PinRepeatEdit = PinField(QStringLiteral("SurveyPinRepeatEdit"), this);
    auto* repeatLabel = new QLabel(QStringLiteral("Ще раз:"), this);
    repeatLabel->setBuddy(PinRepeatEdit);
    grid->addWidget(repeatLabel, 2, 0);
    grid->addWidget(PinRepeatEdit, 2, 1);
  }
  Message = new QLabel(this);
  Message->setObjectName(QStringLiteral("SurveyPinMessage"));
  Message->setWordWrap(true);
  grid->addWidget(Message, 3, 0, 1, 2);
  ConfirmButton = new QPushButton(confirm, this);
  ConfirmButton->setObjectName(QStringLiteral("SurveyPinConfirm"));
  ConfirmButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Скасувати"), this);
  CancelButton->setObjectName(QStringLiteral("SurveyPinCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ConfirmButton);
  buttons->addWidget(CancelButton);
  grid->addLayout(buttons, 4, 0, 1, 2);

  connect(ConfirmButton, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
  connect(&m_waitTicks, &QTimer::timeout, this, [this] { ShowWait(); });
  PinEdit->setFocus();
}

void SurveyPinDialog::Confirm() {
  if (m_lock) {
    CheckPin();
  } else {
    LockWithNewPin();
  }
}

void SurveyPinDialog::LockWithNewPin() {
  QString pin = PinEdit->text();
  QString repeat = PinRepeatEdit->text();
  // Emptied before the copies are wiped: WipeText overwrites only characters that no other string,
  // such as a field's own, still shares.
  WipeFields();
  PinEdit->setFocus();
  if (!IsSurveyPin(U16(pin))) {
    Message->setText(
        QStringLiteral("PIN має складатися з %1–%2 цифр.").arg(kSurveyPinMinDigits).arg(kSurveyPinMaxDigits));
  } else if (pin != repeat) {
    Message->setText(QStringLiteral("PIN і повтор не збігаються. Введіть PIN ще раз."));
  } else {
    m_newLock = std::make_unique<SurveyLock>(pin);
  }
  // After success the lock has already emptied `pin`; this call is for a refused PIN, and the
  // repeat needs its own either way.
  WipeText(pin);
  WipeText(repeat);
  if (m_newLock) accept();
}

void SurveyPinDialog::CheckPin() {
  if (m_lock->RemainingWait() > 0) return;
  QString pin = PinEdit->text();
  WipeFields();
  if (m_lock->Opens(pin)) {
    accept();
    return;
  }
  Message->setText(QStringLiteral("Неправильний PIN."));
  PinEdit->setFocus();
  // The first slips bring no wait, and the message above stays; otherwise the countdown replaces
  // it.
  if (m_lock->RemainingWait() > 0) ShowWait();
}

// Called once when a wait is found and then by each tick; the call that finds the wait over stops
// the timer and gives the field back.
void SurveyPinDialog::ShowWait() {
  const qint64 remaining = m_lock->RemainingWait();
  const bool waiting = remaining > 0;
  PinEdit->setEnabled(!waiting);
  ConfirmButton->setEnabled(!waiting);
  if (!waiting) {
    m_waitTicks.stop();
    Message->setText(QStringLiteral("Введіть PIN ще раз."));
    PinEdit->setFocus();
    return;
  }
  // Seconds are rounded up: with 2500 ms left, (2500 + 999) / 1000 shows 3, and the next tick
  // comes after 2499 % 1000 + 1 = 500 ms, when 2000 ms are left and 2 is shown.
  Message->setText(
      QStringLiteral("Неправильний PIN. Наступна спроба — через %1 с.").arg((remaining + 999) / 1000));
  // The next tick comes when the shown second is over.
  m_waitTicks.start(static_cast<int>((remaining - 1) % 1000 + 1));
}

void SurveyPinDialog::WipeFields() {
  // Setting the text also empties the field's undo history, where the typed PIN would stay.
  for (QLineEdit* edit : {PinEdit, PinRepeatEdit}) {
    // The repeat field is null in a dialog made over a lock.
    if (edit) edit->setText(QString());
  }
}

// Accepting, cancelling and Escape all come through here, so the fields are empty before exec()
// returns.
void SurveyPinDialog::done(int result) {
  m_waitTicks.stop();
  WipeFields();
  QDialog::done(result);
}
