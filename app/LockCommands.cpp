/*
 * Adds the two password commands to the file menu. Both ask for a password, derive a key from it
 * behind a progress dialog, put the key on the test with SetLock and only then save, because the
 * save takes its encryption from the test's lock. Changing the password first checks the current
 * one, and holds the old key until the save has succeeded.
 */
#include "app/LockCommands.h"

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "platform/core/PlatformError.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/PasswordDialog.h"
#include "progress/ProgressDialog.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/LockedTestFile.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// The work fills `key` through a reference and it is read straight after, so this relies on
// RunInBackground returning only when the work has ended.
std::shared_ptr<const TestFileKey> DeriveKey(TForm1& main, const Secret& password) {
  std::shared_ptr<const TestFileKey> key;
  RunInBackground(&main, QStringLiteral("Обчислення ключа з пароля…"),
                  [&](const ProgressCallback&) { key = TestFileKey::FromPassword(password); });
  return key;
}

bool ConfirmRemovingLock(TForm1& main) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Гуртограф"),
                  QStringLiteral("Зняти пароль? Файл тесту буде записано без шифрування, і його зможе "
                                 "прочитати кожен, хто має доступ до файлу."),
                  QMessageBox::NoButton, &main);
  box.setObjectName(QStringLiteral("RemovePasswordConfirmation"));
  QPushButton* remove = box.addButton(QStringLiteral("Зняти пароль"), QMessageBox::DestructiveRole);
  QPushButton* keep = box.addButton(QStringLiteral("Скасувати"), QMessageBox::RejectRole);
  // Cancelling is the default, so Enter alone does not remove the password; closing the box
  // without a choice counts as keeping it too.
  box.setDefaultButton(keep);
  box.exec();
  return box.clickedButton() == remove;
}

void ChangePassword(TForm1& main) {
  TestDocument& test = main.Test();
  // Null when the test has no password. This copy of the pointer keeps the old key alive after
  // SetLock replaces it, for the two places below that restore it.
  const std::shared_ptr<const TestFileKey> current = test.Lock();
  if (current) {
    const std::optional<Secret> password =
        AskPassword(&main, QStringLiteral("Введіть поточний пароль тесту:"), false);
    if (!password) return;
    bool right = false;
    RunInBackground(&main, QStringLiteral("Перевірка пароля…"),
                    [&](const ProgressCallback&) { right = current->IsDerivedFrom(*password); });
    if (!right) throw PlatformError("Пароль неправильний. Пароль тесту не змінено.");
  }
  const std::optional<Secret> password = AskPassword(
      &main,
      QStringLiteral("Новий пароль для файлу тесту. Без нього тест не відкрити, і відновити його неможливо: "
                     "збережіть пароль надійно.") +
          (current ? QStringLiteral(" Щоб зняти пароль, залиште обидва поля порожніми.") : QString()),
      true, current != nullptr);
  if (!password) return;
  // Stays null for an empty password, and a null lock means a test without one. Otherwise the key
  // is derived before the test is touched, so an exception there changes nothing.
  std::shared_ptr<const TestFileKey> key;
  if (password->Empty()) {
    if (!ConfirmRemovingLock(main)) return;
  } else {
    key = DeriveKey(main, *password);
  }
  // The lock changes only with the file: a save that fails or is cancelled leaves the old one.
  test.SetLock(std::move(key));
  bool saved = false;
  try {
    saved = main.SaveTestClick();
  } catch (...) {
    test.SetLock(current);
    throw;
  }
  if (!saved) test.SetLock(current);
}

}  // namespace

void InstallLockCommands(TForm1& main) {
  TestDocument& test = main.Test();
  std::shared_ptr<TSaveDialog> dialog =
      MakeSaveDialog(&main, QStringLiteral("Тест, захищений паролем|*.") + QLatin1String(kTestFileExtension),
                     QString::fromLatin1(kTestFileExtension));
  auto* item =
      new TMenuItem(QStringLiteral("SaveEncryptedItem"), QStringLiteral("Зберегти з паролем…"), &main);
  item->OnClick = [&main, &test, dialog] {
    if (!dialog->Execute()) return;
    const std::optional<Secret> password = AskPassword(
        &main,
        QStringLiteral("Пароль для файлу тесту. Без нього тест не відкрити, і відновити його неможливо: "
                       "збережіть пароль надійно."),
        true);
    if (!password) return;
    test.SetLock(DeriveKey(main, *password));
    main.SaveTestFile(dialog->FileName());
  };
  auto* change =
      new TMenuItem(QStringLiteral("ChangePasswordItem"), QStringLiteral("Змінити пароль…"), &main);
  change->OnClick = [&main] { ChangePassword(main); };
  // After "Зберегти як…", with the other ways to save.
  const QList<QAction*> actions = main.N1->Submenu()->actions();
  // With the "save as" item at index 3, `after` is 4 and both items go before the fifth action.
  // When it is last, `before` is null and insertAction appends. Inserting both before the same
  // action keeps their order.
  const qsizetype after = actions.indexOf(main.SaveTestAsItem) + 1;
  QAction* before = after < actions.size() ? actions[after] : nullptr;
  main.N1->Submenu()->insertAction(before, item);
  main.N1->Submenu()->insertAction(before, change);
}
