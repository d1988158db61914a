/*
 * Builds a modal password prompt with one or two hidden fields and hands the typed text over as a
 * Secret. Each edit of a field runs UpdateAcceptance, which alone decides whether the accept
 * button is enabled. AskPassword ties the steps together: show the dialog, and take the password
 * only after it was accepted.
 */
#include "platform/widgets/PasswordDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordDialog::PasswordDialog(const QString& prompt, bool repeat, QWidget* parent, bool mayBeEmpty)
    : QDialog(parent), m_mayBeEmpty(mayBeEmpty) {
  setObjectName(QStringLiteral("PasswordDialog"));
  setWindowTitle(QStringLiteral("Пароль"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(prompt, this);
  label->setWordWrap(true);
  layout->addWidget(label);
  const auto field = [this, layout](const char* name, const QString& placeholder) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setPlaceholderText(placeholder);
    layout->addWidget(edit);
    // UpdateAcceptance uses m_ok, which is created after the fields, so no text may be put into
    // them before the buttons exist.
    connect(edit, &QLineEdit::textChanged, this, &PasswordDialog::UpdateAcceptance);
    return edit;
  };
  m_password = field("PasswordEdit", QStringLiteral("Пароль"));
  if (repeat) {
    m_repeat = field("PasswordRepeatEdit", QStringLiteral("Ще раз той самий пароль"));
    m_mismatch = new QLabel(QStringLiteral("Паролі не збігаються."), this);
    m_mismatch->setObjectName(QStringLiteral("PasswordMismatchLabel"));
    m_mismatch->hide();
    layout->addWidget(m_mismatch);
  }
  auto* buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(QStringLiteral("Гаразд"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Скасувати"), QDialogButtonBox::RejectRole);
  m_ok->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // No edit has happened yet, so the button's first state is set here: disabled for empty fields
  // unless m_mayBeEmpty.
  UpdateAcceptance();
}

// With "abc" typed above, an empty repeat field disables the button without a message, "ab" also
// shows the mismatch label, and "abc" enables it. Without a repeat field the match always holds.
void PasswordDialog::UpdateAcceptance() {
  const bool matches = !m_repeat || m_repeat->text() == m_password->text();
  if (m_mismatch) m_mismatch->setVisible(!matches && !m_repeat->text().isEmpty());
  m_ok->setEnabled((m_mayBeEmpty || !m_password->text().isEmpty()) && matches);
}

// The text is copied out as UTF-8 before the fields are cleared, so a second call gives an empty
// Secret.
Secret PasswordDialog::TakePassword() {
  Secret password(m_password->text().toStdString());
  // Qt keeps no undo copy of a password field's text; emptying it drops the field's own.
  m_password->clear();
  if (m_repeat) m_repeat->clear();
  return password;
}

// Cancelling gives nullopt, while an accepted empty password gives an empty Secret; callers that
// pass mayBeEmpty must tell the two apart.
std::optional<Secret> AskPassword(QWidget* owner, const QString& prompt, bool repeat, bool mayBeEmpty) {
  PasswordDialog dialog(prompt, repeat, owner, mayBeEmpty);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.TakePassword();
}
