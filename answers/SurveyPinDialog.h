#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

#include "answers/SurveyLock.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The psychologist's PIN for the survey, typed hidden. Made to start a survey, it asks for a new PIN
// twice ("Почати"); made over a lock, it asks for that lock's PIN once (e.g. "Завершити") and is
// accepted only with the right one. A bad, mismatched or wrong PIN keeps the dialog open with a
// message; after wrong ones it takes no PIN until the lock's wait is over. Whatever is typed is
// wiped as soon as it was read.
class SurveyPinDialog : public QDialog {
  Q_OBJECT

 public:
  // Asks for a new PIN; accepted, TakeLock() holds it.
  explicit SurveyPinDialog(QWidget* parent);
  // Asks for `lock`'s PIN, with `prompt` above the field and `confirm` on the button that checks it.
  SurveyPinDialog(SurveyLock& lock, const QString& prompt, const QString& confirm, QWidget* parent);
  ~SurveyPinDialog() override;

  // The lock of the new PIN, once accepted; null before.
  std::unique_ptr<SurveyLock> TakeLock() { return std::move(m_newLock); }

  QLabel* Prompt = nullptr;
  QLineEdit* PinEdit = nullptr;
  QLineEdit* PinRepeatEdit = nullptr;  // only when asking for a new PIN
  QLabel* Message = nullptr;
  QPushButton* ConfirmButton = nullptr;
  QPushButton* CancelButton = nullptr;

  void done(int result) override;

 private:
  void CreateComponents(const QString& prompt, const QString& confirm, bool repeated);
  void Confirm();
  void LockWithNewPin();
  void CheckPin();
  // Shows how long the lock still waits, the field and the button off meanwhile.
  void ShowWait();
  void WipeFields();

  SurveyLock* m_lock = nullptr;
  std::unique_ptr<SurveyLock> m_newLock;
  QTimer m_waitTicks;
};
