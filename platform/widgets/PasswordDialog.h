#pragma once

#include <QDialog>
#include <QString>
#include <optional>

#include "platform/core/Secret.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a password (PasswordDialog): the field PasswordEdit, and, when a new password is set,
// PasswordRepeatEdit that must repeat it; "Гаразд" accepts, "Скасувати" cancels. The fields show
// no characters, and are emptied as soon as the password is taken, so the widgets keep no copy.
// Where `mayBeEmpty`, "Гаразд" takes empty fields too (a password removed).
class PasswordDialog : public QDialog {
  Q_OBJECT

 public:
  PasswordDialog(const QString& prompt, bool repeat, QWidget* parent = nullptr, bool mayBeEmpty = false);

  // The password typed, once: the fields are emptied. Empty when the dialog was not accepted.
  Secret TakePassword();

 private:
  void UpdateAcceptance();

  QLineEdit* m_password = nullptr;
  QLineEdit* m_repeat = nullptr;
  QLabel* m_mismatch = nullptr;
  QPushButton* m_ok = nullptr;
  bool m_mayBeEmpty = false;
};

// Shows the dialog over owner; nothing when the user cancels.
std::optional<Secret> AskPassword(QWidget* owner, const QString& prompt, bool repeat,
                                  bool mayBeEmpty = false);
