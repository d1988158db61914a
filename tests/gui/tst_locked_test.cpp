// "Файл" → "Зберегти з паролем…": the password asked twice in PasswordDialog, the file and every later
// save locked, the title's lock; "Відкрити…" asks for the password, refuses a wrong one and changes
// nothing; the recovery copy of a locked test is locked too and restores with the password.
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "WindowTestSupport.h"
#include "app/RecoveryCopy.h"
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

WINDOW_TEST_MAIN(TestLockedTest)

#include "tst_locked_test.moc"
