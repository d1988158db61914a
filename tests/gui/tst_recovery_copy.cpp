#include <QAbstractButton>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

#include "WindowTestSupport.h"
#include "app/RecoveryCopy.h"
#include "platform/core/Text.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// Copies soon after a change and soon after each other, so that a test waits for several.
RecoveryCopy::Options Quick() {
  RecoveryCopy::Options options;
  options.firstCopyDelay = 20;
  options.copyInterval = 100;
  return options;
}

// An unsaved change: the test's unit is called so.
void Change(TestDocument& test, const char* unit) {
  test.RunStep("властивості", [&] {
    TestProperties properties = test.Properties();
    properties.unit = Ansi(unit);
    test.SetProperties(properties);
  });
}

std::string Bytes(const TestDocument& test) { return TestFileBytes(test.Snapshot()); }

// Whether the copy at `path` holds the test as it stands.
bool Holds(const QString& path, const TestDocument& test) {
  return QFile::exists(path) && ReadBytes(path).toStdString() == Bytes(test);
}

// A process id that no process has: a program that has ended.
qint64 EndedProcessId() {
  QProcess ended;
  ended.start(QStringLiteral("true"), {});
  ended.waitForStarted();
  const qint64 pid = ended.processId();
  ended.waitForFinished();
  return pid;
}

// A copy as a program killed while it held the test leaves it: the copy, and a lock file naming the
// program's process, `pid`, no longer running.
QString LeaveKilledCopy(const QString& folder, const char* unit, qint64 pid) {
  TestDocument test;
  QByteArray lock;
  QString path;
  {
    RecoveryCopy killed(test, folder, Quick());
    path = killed.Path();
    Change(test, unit);
    if (!QTest::qWaitFor([&] { return Holds(path, test); }, 5000)) return {};
    lock = ReadBytes(path + ".lock");
  }
  QFile file(path + ".lock");
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(QByteArray::number(pid) + lock.mid(lock.indexOf('\n')));
  return path;
}

// Lets a waiting copy go, so that a failed check never leaves the copy's destructor waiting.
struct ReleaseOnExit {
  QSemaphore& semaphore;
  ~ReleaseOnExit() { semaphore.release(); }
};

// Answers each message box as it shows by the button with the next of `answers`' texts, keeping
// what each box said.
class BoxAnswers : public QObject {
 public:
  explicit BoxAnswers(QStringList answers) : m_answers(std::move(answers)) {
    connect(&m_poll, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      m_texts.push_back(box->text());
      const QString answer = m_answers.isEmpty() ? QStringLiteral("OK") : m_answers.takeFirst();
      for (QAbstractButton* button : box->buttons()) {
        if (button->text().remove(QLatin1Char('&')) == answer) {
          button->click();
          return;
        }
      }
      box->done(0);
    });
    m_poll.start(10);
  }
  const QStringList& Texts() const { return m_texts; }

 private:
  QStringList m_answers;
  QStringList m_texts;
  QTimer m_poll;
};

}  // namespace

// One crash copy per running program: its own name and lock; the start-up offers only the copies
// of programs no longer running and removes only what it is told to.
class TestRecoveryCopy : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void eachProgramsCopyHasItsProcessInItsNameAndALockWhileItRuns();
  void onlyCopiesOfProgramsNoLongerRunningAreOffered();
  void aRestoredCopyBecomesTheProgramsOwnAndTheOthersWait();
  void aCopyThatCannotBeRestoredIsNamedAndKept();
  void changesWhileACopyIsWrittenGetACopyOfTheirOwn();

 private:
  std::unique_ptr<QTemporaryDir> m_dir;
  QString Folder() const { return m_dir->filePath(QStringLiteral("state")); }
};

void TestRecoveryCopy::init() {
  CreateForms();
  m_dir = std::make_unique<QTemporaryDir>();
}

void TestRecoveryCopy::cleanup() {
  m_dir.reset();
  DestroyForms();
}

void TestRecoveryCopy::eachProgramsCopyHasItsProcessInItsNameAndALockWhileItRuns() {
  TestDocument test;
  QString path;
  {
    RecoveryCopy copy(test, Folder(), Quick());
    path = copy.Path();
    QVERIFY2(QFileInfo(path).fileName().startsWith(
                 QStringLiteral("recovery-%1-").arg(QCoreApplication::applicationPid())),
             qPrintable(path));
    Change(test, "1 рота");
    QTRY_VERIFY(Holds(path, test));
    QLockFile other(path + ".lock");
    other.setStaleLockTime(0);
    QVERIFY(!other.tryLock(0));
  }
  // Ended without removing it, as a crash ends: the copy stays, the lock does not.
  QVERIFY(Holds(path, test));
  QVERIFY(!QFile::exists(path + ".lock"));
}

void TestRecoveryCopy::onlyCopiesOfProgramsNoLongerRunningAreOffered() {
  const QString killed = LeaveKilledCopy(Folder(), "вбита", EndedProcessId());
  // An earlier program of this very process id, as after a restart.
  const QString killedAlike = LeaveKilledCopy(Folder(), "того ж номера", QCoreApplication::applicationPid());
  QVERIFY(!killed.isEmpty() && !killedAlike.isEmpty());
  TestDocument liveTest;
  RecoveryCopy live(liveTest, Folder(), Quick());
  Change(liveTest, "жива");
  QTRY_VERIFY(Holds(live.Path(), liveTest));
  const QByteArray liveBytes = ReadBytes(live.Path());

  RecoveryCopy own(Form1->Test(), Folder(), Quick());
  const BoxAnswers answers({QStringLiteral("Видалити"), QStringLiteral("Видалити")});
  QVERIFY(!OfferRecovery(Form1, Form1->Test(), own));
  QCOMPARE(answers.Texts().size(), 2);
  QVERIFY(!QFile::exists(killed) && !QFile::exists(killedAlike));
  QVERIFY(!QFile::exists(killed + ".lock") && !QFile::exists(killedAlike + ".lock"));
  QCOMPARE(ReadBytes(live.Path()), liveBytes);

  // A clean exit removes the program's own copy alone.
  Change(Form1->Test(), "власна");
  QTRY_VERIFY(Holds(own.Path(), Form1->Test()));
  own.Remove();
  QVERIFY(!QFile::exists(own.Path()));
  QCOMPARE(ReadBytes(live.Path()), liveBytes);
  QVERIFY(!QLockFile(live.Path() + ".lock").tryLock(0));
}

void TestRecoveryCopy::aRestoredCopyBecomesTheProgramsOwnAndTheOthersWait() {
  const QString older = LeaveKilledCopy(Folder(), "давніша", EndedProcessId());
  {
    QFile file(older);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
  }
  const QString newer = LeaveKilledCopy(Folder(), "новіша", EndedProcessId());
  QVERIFY(!older.isEmpty() && !newer.isEmpty());
  const QByteArray newerBytes = ReadBytes(newer), olderBytes = ReadBytes(older);

  RecoveryCopy own(Form1->Test(), Folder());
  const BoxAnswers answers({QStringLiteral("Відновити")});
  QVERIFY(OfferRecovery(Form1, Form1->Test(), own));
  QCOMPARE(answers.Texts().size(), 1);
  QCOMPARE(Bytes(Form1->Test()), newerBytes.toStdString());
  QVERIFY(Form1->Test().IsModified());
  // Kept under this program's name and lock until its own next copy, so that a crash now loses
  // nothing.
  QVERIFY(!QFile::exists(newer));
  QCOMPARE(ReadBytes(own.Path()), newerBytes);
  // The older one waits, unlocked, for the next start.
  QCOMPARE(ReadBytes(older), olderBytes);
  QLockFile olderLock(older + ".lock");
  QVERIFY(olderLock.tryLock(0));
}

void TestRecoveryCopy::aCopyThatCannotBeRestoredIsNamedAndKept() {
  QDir().mkpath(Folder());
  const QString newerFormat = Folder() + "/recovery-1-1.hurtohraf";
  const QByteArray bytes = R"({"format":"hurtohraf-test","version":"9.0"})";
  QFile file(newerFormat);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();

  RecoveryCopy own(Form1->Test(), Folder());
  const BoxAnswers answers({QStringLiteral("Відновити"), QStringLiteral("OK")});
  QVERIFY(!OfferRecovery(Form1, Form1->Test(), own));
  QCOMPARE(answers.Texts().size(), 2);
  QVERIFY2(answers.Texts()[1].contains(newerFormat), qPrintable(answers.Texts()[1]));
  QCOMPARE(ReadBytes(newerFormat), bytes);
  // Nor does a clean exit remove it.
  own.Remove();
  QCOMPARE(ReadBytes(newerFormat), bytes);
}

void TestRecoveryCopy::changesWhileACopyIsWrittenGetACopyOfTheirOwn() {
  TestDocument test;
  QSemaphore begun, go;
  std::atomic<int> writes{0};
  RecoveryCopy::Options options = Quick();
  // The first copy waits on its thread until the test lets it go.
  options.write = [&](const std::string& path, const TestDocument::Contents& contents) {
    if (++writes == 1) {
      begun.release();
      go.acquire();
    }
    SaveTestDocumentFile(path, contents);
  };
  RecoveryCopy copy(test, Folder(), options);
  const ReleaseOnExit release{go};
  Change(test, "перша");
  QTRY_COMPARE(begun.available(), 1);
  Change(test, "друга");
  go.release();
  QTRY_VERIFY_WITH_TIMEOUT(Holds(copy.Path(), test), 5000);
  QCOMPARE(writes.load(), 2);
}

WINDOW_TEST_MAIN(TestRecoveryCopy)
#include "tst_recovery_copy.moc"
