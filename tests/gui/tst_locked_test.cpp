// "Файл" → "Зберегти з паролем…": the password asked twice in PasswordDialog, the file and every later
// save locked, the title's lock; "Відкрити…" asks for the password, refuses a wrong one and changes
// nothing; the recovery copy of a locked test is locked too and restores with the password.
// "Змінити пароль…": the current password checked, the file rewritten under the new one, the lock
// removed only after a question.
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "WindowTestSupport.h"
#include "app/RecoveryCopy.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/PasswordDialog.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/LockedTestFile.h"
#include "testdocument/TestDocument.h"

namespace {

// Answers the password dialog that shows next: types the password (and its repeat, when the
// dialog asks for one; `repeat` then, else the same) and clicks "Гаразд", or cancels.
void AnswerPassword(const QString& password, const QString& repeat = QString(), bool cancel = false) {
  QTimer::singleShot(0, qApp, [=] {
    auto* dialog = qobject_cast<PasswordDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("PasswordDialog"));
    if (cancel) {
      dialog->reject();
      return;
    }
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("PasswordEdit"));
    QVERIFY(edit);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QPushButton* ok = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("Гаразд")) ok = button;
    QVERIFY(ok);
    QVERIFY(!ok->isEnabled());
    edit->setText(password);
    if (auto* again = dialog->findChild<QLineEdit*>(QStringLiteral("PasswordRepeatEdit"))) {
      QVERIFY(!ok->isEnabled());  // not repeated yet
      again->setText(password + QStringLiteral("x"));
      QVERIFY(!ok->isEnabled());
      QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("PasswordMismatchLabel"))->isVisible());
      again->setText(repeat.isNull() ? password : repeat);
    }
    QVERIFY(ok->isEnabled());
    ok->click();
    if (dialog->isVisible()) dialog->reject();  // the check below then fails instead of hanging
  });
}

const char* const kNames[] = {"Мельничук Богдан", "Ярошенко Віра", "Оліфіренко Ґанна"};

void MakeGroup() {
  BuildSoldiersGroup({kNames[0], kNames[1], kNames[2]});
  Sociomatrix().SetCells(2, 1, "+");
}

bool HoldsAName(const QByteArray& bytes) {
  for (const char* name : kNames)
    if (bytes.contains(name) || bytes.contains(QByteArray::fromStdString(Ansi(name)))) return true;
  return bytes.contains("hurtohraf-test");
}

TMenuItem* SaveEncryptedItem() { return Form1->findChild<TMenuItem*>(QStringLiteral("SaveEncryptedItem")); }
TMenuItem* ChangePasswordItem() { return Form1->findChild<TMenuItem*>(QStringLiteral("ChangePasswordItem")); }

// Answers the password dialogs and questions that show while it lives, in order, each once; a
// progress dialog between them is let be. A dialog beyond the answers is cancelled and counted, so a
// command that asks more than it should fails the test instead of hanging it.
class ModalAnswers {
 public:
  using Answer = std::function<void(QWidget*)>;
  explicit ModalAnswers(std::vector<Answer> answers) : m_answers(std::move(answers)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { AnswerShown(); });
    m_timer.start(5);
  }
  std::size_t Answered() const { return m_next; }
  int Unexpected() const { return m_unexpected; }

 private:
  void AnswerShown() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == m_last ||
        (!qobject_cast<PasswordDialog*>(modal) && !qobject_cast<QMessageBox*>(modal)))
      return;
    m_last = modal;
    if (m_next == m_answers.size()) {
      ++m_unexpected;
      qobject_cast<QDialog*>(modal)->reject();
      return;
    }
    m_answers[m_next++](modal);
  }

  std::vector<Answer> m_answers;
  std::size_t m_next = 0;
  int m_unexpected = 0;
  QPointer<QWidget> m_last;
  QTimer m_timer;
};

QPushButton* ButtonOf(QWidget* dialog, const QString& text) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

// Types the password, and its repeat where the dialog asks it, into a PasswordDialog and clicks
// "Гаразд"; `asksRepeat` tells whether the dialog must ask the repeat, `takesEmpty` whether "Гаразд"
// must be enabled while the fields are empty.
ModalAnswers::Answer TypePassword(const QString& password, bool asksRepeat, bool takesEmpty = false) {
  return [=](QWidget* modal) {
    QVERIFY(qobject_cast<PasswordDialog*>(modal));
    auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("PasswordEdit"));
    auto* again = modal->findChild<QLineEdit*>(QStringLiteral("PasswordRepeatEdit"));
    QPushButton* ok = ButtonOf(modal, QStringLiteral("Гаразд"));
    QVERIFY(edit && ok);
    QCOMPARE(again != nullptr, asksRepeat);
    QCOMPARE(ok->isEnabled(), takesEmpty);
    edit->setText(password);
    if (again) again->setText(password);
    QVERIFY(ok->isEnabled());
    ok->click();
  };
}

ModalAnswers::Answer CancelPassword() {
  return [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); };
}

ModalAnswers::Answer ClickInQuestion(const QString& text) {
  return [=](QWidget* modal) {
    QVERIFY(qobject_cast<QMessageBox*>(modal));
    QCOMPARE(modal->objectName(), QStringLiteral("RemovePasswordConfirmation"));
    QPushButton* button = ButtonOf(modal, text);
    QVERIFY(button);
    button->click();
  };
}

// Whether the locked file opens with the password.
bool OpensWith(const std::string& file, const char* password) {
  try {
    UnlockTestBytes(ReadBytes(file).toStdString(), Secret(password), file);
    return true;
  } catch (const PlatformError&) {
    return false;
  }
}

}  // namespace

class TestLockedTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void itemFollowsSaveAs();
  void savedWithAPasswordEveryLaterSaveStaysLocked();
  void openingAsksForThePasswordAndAWrongOneChangesNothing();
  void recoveryCopyOfALockedTestIsLocked();
  void changePasswordFollowsSaveEncrypted();
  void changedPasswordRewritesTheFileUnderTheNewKey();
  void aWrongCurrentPasswordChangesNothing();
  void anEmptyNewPasswordRemovesTheLockOnlyAfterTheQuestion();
  void anUnlockedTestIsLockedWithoutAskingACurrentPassword();

 private:
  std::string PathOf(const QString& name) const { return m_dir->filePath(name).toStdString(); }
  void SaveLocked(const std::string& path);

  std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLockedTest::init() {
  CreateForms();
  m_dir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_dir->isValid());
  MakeGroup();
}

void TestLockedTest::cleanup() { DestroyForms(); }

void TestLockedTest::SaveLocked(const std::string& path) {
  QueueFileDialogAnswer(path);
  AnswerPassword(QStringLiteral("таємниця"));
  SaveEncryptedItem()->trigger();
}

void TestLockedTest::itemFollowsSaveAs() {
  QVERIFY(SaveEncryptedItem());
  QCOMPARE(SaveEncryptedItem()->text(), QStringLiteral("Зберегти з паролем…"));
  const QList<QAction*> actions = Form1->N1->Submenu()->actions();
  QCOMPARE(actions.indexOf(SaveEncryptedItem()), actions.indexOf(Form1->SaveTestAsItem) + 1);
}

void TestLockedTest::savedWithAPasswordEveryLaterSaveStaysLocked() {
  const std::string path = PathOf(QStringLiteral("взвод"));
  SaveLocked(path);
  const std::string file = path + ".hurtohraf";
  QVERIFY(IsLockedTestFile(file));
  QVERIFY(!HoldsAName(ReadBytes(file)));
  QVERIFY(Form1->windowTitle().startsWith(QStringLiteral("🔒 взвод.hurtohraf")));
  const QByteArray first = ReadBytes(file);

  Sociomatrix().SetCells(1, 2, "+");
  Form1->SaveTestClick();
  QVERIFY(IsLockedTestFile(file));
  QVERIFY(!HoldsAName(ReadBytes(file)));
  QVERIFY(ReadBytes(file) != first);
  // Saved as another file, the test stays locked.
  QueueFileDialogAnswer(PathOf(QStringLiteral("копія.hurtohraf")));
  Form1->SaveTestAsClick();
  QVERIFY(IsLockedTestFile(PathOf(QStringLiteral("копія.hurtohraf"))));

  // A cancel of the password asks nothing more and writes nothing.
  QueueFileDialogAnswer(PathOf(QStringLiteral("інший.hurtohraf")));
  AnswerPassword(QString(), QString(), true);
  SaveEncryptedItem()->trigger();
  QVERIFY(!QFileInfo::exists(QString::fromStdString(PathOf(QStringLiteral("інший.hurtohraf")))));
}

void TestLockedTest::openingAsksForThePasswordAndAWrongOneChangesNothing() {
  const std::string path = PathOf(QStringLiteral("взвод.hurtohraf"));
  SaveLocked(path);
  Form1->NewTestItem->trigger();
  QVERIFY(!Form1->Test().Lock());
  QVERIFY(!Form1->windowTitle().contains(QStringLiteral("🔒")));
  ErrorCollector errors;
  const auto open = [&] {
    QueueFileDialogAnswer(path);
    Form1->OpenTestItem->trigger();
  };
  AnswerPassword(QStringLiteral("не та"));
  open();
  QCOMPARE(errors.Messages().size(), std::size_t{1});
  QVERIFY(QString::fromStdString(errors.Messages()[0]).contains(QStringLiteral("пароль неправильний")));
  QCOMPARE(Form1->Test().CountText(), std::string("0"));
  QVERIFY(Form1->Test().FileName().empty());

  AnswerPassword(QString(), QString(), true);
  open();
  QCOMPARE(Form1->Test().CountText(), std::string("0"));

  AnswerPassword(QStringLiteral("таємниця"));
  open();
  QCOMPARE(errors.Messages().size(), std::size_t{1});
  QCOMPARE(Form1->Test().Roster().Cells(1, 2), Ansi(kNames[1]));
  QCOMPARE(Sociomatrix().Cells(2, 1), std::string("+"));
  QVERIFY(Form1->Test().Lock());
  QVERIFY(Form1->windowTitle().startsWith(QStringLiteral("🔒 ")));
}

void TestLockedTest::recoveryCopyOfALockedTestIsLocked() {
  SaveLocked(PathOf(QStringLiteral("взвод.hurtohraf")));
  const QString folder = QString::fromStdString(PathOf(QStringLiteral("копії відновлення")));
  QString copy;
  {
    RecoveryCopy recovery(Form1->Test(), folder);
    copy = recovery.Path();
    Sociomatrix().SetCells(3, 1, "-");
    Form1->Test().SetCountText(Form1->Test().CountText());  // a change the copy follows
    Form1->Test().RunStep("позначка", [] { Sociomatrix().SetCells(3, 2, "+"); });
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy), RecoveryCopy::kFirstCopyDelay + 5000);
    QTRY_VERIFY(IsLockedTestFile(copy.toStdString()));
    QVERIFY(!HoldsAName(ReadBytes(copy)));
  }
  QVERIFY(QFileInfo::exists(copy));  // left as a crash leaves it
  QueueSaveChangesAnswer(TSaveChangesAnswer::Discard);
  Form1->NewTestItem->trigger();
  QTimer::singleShot(0, qApp, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    for (QAbstractButton* button : box->buttons())
      if (button->text() == QStringLiteral("Відновити")) {
        AnswerPassword(QStringLiteral("таємниця"));
        button->click();
      }
  });
  RecoveryCopy own(Form1->Test(), folder);
  QVERIFY(OfferRecovery(Form1, Form1->Test(), own));
  QCOMPARE(Sociomatrix().Cells(3, 2), std::string("+"));
  QVERIFY(Form1->Test().Lock());
}

void TestLockedTest::changePasswordFollowsSaveEncrypted() {
  QVERIFY(ChangePasswordItem());
  QCOMPARE(ShownCaption(ChangePasswordItem()), QStringLiteral("Змінити пароль…"));
  const QList<QAction*> actions = Form1->N1->Submenu()->actions();
  QCOMPARE(actions.indexOf(ChangePasswordItem()), actions.indexOf(SaveEncryptedItem()) + 1);
}

void TestLockedTest::changedPasswordRewritesTheFileUnderTheNewKey() {
  const std::string file = PathOf(QStringLiteral("взвод.hurtohraf"));
  SaveLocked(file);
  const auto oldKey = Form1->Test().Lock();
  Sociomatrix().SetCells(1, 3, "-");  // unsaved: the change of password saves it too
  {
    ModalAnswers answers({TypePassword(QStringLiteral("таємниця"), false),
                          TypePassword(QStringLiteral("нова таємниця"), true, true)});
    ChangePasswordItem()->trigger();
    QCOMPARE(answers.Answered(), std::size_t{2});
    QCOMPARE(answers.Unexpected(), 0);
  }
  QVERIFY(Form1->Test().Lock() && Form1->Test().Lock() != oldKey);
  QVERIFY(!Form1->Test().IsModified());
  QVERIFY(IsLockedTestFile(file));
  QVERIFY(!HoldsAName(ReadBytes(file)));
  QVERIFY(OpensWith(file, "нова таємниця"));
  QVERIFY(!OpensWith(file, "таємниця"));
  // Later saves keep the new password.
  Sociomatrix().SetCells(3, 1, "+");
  Form1->SaveTestClick();
  QVERIFY(OpensWith(file, "нова таємниця"));

  // Opened again, the test has the change and asks the new password for the next change.
  Form1->NewTestItem->trigger();
  AnswerPassword(QStringLiteral("нова таємниця"));
  QueueFileDialogAnswer(file);
  Form1->OpenTestItem->trigger();
  QCOMPARE(Sociomatrix().Cells(1, 3), std::string("-"));
  QCOMPARE(Sociomatrix().Cells(3, 1), std::string("+"));
}

void TestLockedTest::aWrongCurrentPasswordChangesNothing() {
  const std::string file = PathOf(QStringLiteral("взвод.hurtohraf"));
  SaveLocked(file);
  const auto key = Form1->Test().Lock();
  const QByteArray saved = ReadBytes(file);
  ErrorCollector errors;
  {
    // The new password is never asked: the dialog beyond the first would count as unexpected.
    ModalAnswers answers({TypePassword(QStringLiteral("не та"), false)});
    ChangePasswordItem()->trigger();
    QCOMPARE(answers.Answered(), std::size_t{1});
    QCOMPARE(answers.Unexpected(), 0);
  }
  QCOMPARE(errors.Messages().size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(errors.Messages()[0]),
           QStringLiteral("Пароль неправильний. Пароль тесту не змінено."));
  QCOMPARE(Form1->Test().Lock(), key);
  QCOMPARE(ReadBytes(file), saved);

  // Cancelled at either password, nothing changes either.
  for (int cancelAt = 0; cancelAt < 2; ++cancelAt) {
    std::vector<ModalAnswers::Answer> steps;
    if (cancelAt == 1) steps.push_back(TypePassword(QStringLiteral("таємниця"), false));
    steps.push_back(CancelPassword());
    ModalAnswers answers(std::move(steps));
    ChangePasswordItem()->trigger();
    QCOMPARE(answers.Unexpected(), 0);
    QCOMPARE(Form1->Test().Lock(), key);
    QCOMPARE(ReadBytes(file), saved);
  }
  QCOMPARE(errors.Messages().size(), std::size_t{1});
}

void TestLockedTest::anEmptyNewPasswordRemovesTheLockOnlyAfterTheQuestion() {
  const std::string file = PathOf(QStringLiteral("взвод.hurtohraf"));
  SaveLocked(file);
  const auto key = Form1->Test().Lock();
  const QByteArray saved = ReadBytes(file);
  {
    ModalAnswers answers({TypePassword(QStringLiteral("таємниця"), false),
                          TypePassword(QString(), true, true), ClickInQuestion(QStringLiteral("Скасувати"))});
    ChangePasswordItem()->trigger();
    QCOMPARE(answers.Answered(), std::size_t{3});
    QCOMPARE(answers.Unexpected(), 0);
  }
  QCOMPARE(Form1->Test().Lock(), key);
  QCOMPARE(ReadBytes(file), saved);
  {
    ModalAnswers answers({TypePassword(QStringLiteral("таємниця"), false),
                          TypePassword(QString(), true, true),
                          ClickInQuestion(QStringLiteral("Зняти пароль"))});
    ChangePasswordItem()->trigger();
    QCOMPARE(answers.Answered(), std::size_t{3});
    QCOMPARE(answers.Unexpected(), 0);
  }
  QVERIFY(!Form1->Test().Lock());
  QVERIFY(!IsLockedTestFile(file));
  QVERIFY(ReadBytes(file).contains(kNames[1]) ||
          ReadBytes(file).contains(QByteArray::fromStdString(Ansi(kNames[1]))));
  QVERIFY(!Form1->windowTitle().contains(QStringLiteral("🔒")));
}

void TestLockedTest::anUnlockedTestIsLockedWithoutAskingACurrentPassword() {
  const std::string file = PathOf(QStringLiteral("взвод.hurtohraf"));
  QueueFileDialogAnswer(file);
  Form1->SaveTestAsClick();
  QVERIFY(!IsLockedTestFile(file));
  {
    // No current password, and no way to leave the new one empty.
    ModalAnswers answers({TypePassword(QStringLiteral("перший"), true, false)});
    ChangePasswordItem()->trigger();
    QCOMPARE(answers.Answered(), std::size_t{1});
    QCOMPARE(answers.Unexpected(), 0);
  }
  QVERIFY(Form1->Test().Lock());
  QVERIFY(OpensWith(file, "перший"));
  QVERIFY(Form1->windowTitle().startsWith(QStringLiteral("🔒 ")));

  // A test never saved asks where to save; cancelled there, it stays unlocked.
  Form1->NewTestItem->trigger();
  MakeGroup();
  QueueFileDialogCancel();
  {
    ModalAnswers answers({TypePassword(QStringLiteral("другий"), true, false)});
    ChangePasswordItem()->trigger();
    QCOMPARE(answers.Unexpected(), 0);
  }
  QVERIFY(!Form1->Test().Lock());
}

WINDOW_TEST_MAIN(TestLockedTest)

#include "tst_locked_test.moc"
