#include "app/LockCommands.h"

#include <QMenu>
#include <memory>

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/PasswordDialog.h"
#include "progress/ProgressDialog.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/LockedTestFile.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"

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
    std::shared_ptr<const TestFileKey> key;
    RunInBackground(&main, QStringLiteral("Обчислення ключа з пароля…"),
                    [&](const ProgressCallback&) { key = TestFileKey::FromPassword(*password); });
    test.SetLock(std::move(key));
    main.SaveTestFile(dialog->FileName());
  };
  // After "Зберегти як…", with the other ways to save.
  const QList<QAction*> actions = main.N1->Submenu()->actions();
  const qsizetype after = actions.indexOf(main.SaveTestAsItem) + 1;
  main.N1->Submenu()->insertAction(after < actions.size() ? actions[after] : nullptr, item);
}
