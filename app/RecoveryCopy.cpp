#include "app/RecoveryCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/core/PlatformError.h"
#include "platform/widgets/PasswordDialog.h"
#include "progress/ProgressDialog.h"
#include "testdocument/TestDocumentFile.h"

namespace {

QString CopyExtension() { return QStringLiteral(".") + QString::fromLatin1(kTestFileExtension); }

QString LockOf(const QString& copy) { return copy + QStringLiteral(".lock"); }
QString WritingOf(const QString& copy) { return copy + QStringLiteral(".writing"); }

// The folder is the user's alone, so that a copy is never readable by others, not even while it
// is being written.
bool MakePrivateFolder(const QString& folder) {
  if (!QDir().mkpath(folder)) return false;
  ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
  return true;
}

bool RenameFile(const QString& from, const QString& to) {
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

RecoveryCopy::RecoveryCopy(TestDocument& test, const QString& folder, Options options, QObject* parent)
    : QObject(parent),
      m_test(test),
      m_folder(folder),
      // With the start time as well, the name is new even where an earlier program of the same
      // process id (ids repeat after a restart) left its copy.
      m_path(QStringLiteral("%1/recovery-%2-%3%4")
                 .arg(folder)
                 .arg(QCoreApplication::applicationPid())
                 .arg(QDateTime::currentMSecsSinceEpoch())
                 .arg(CopyExtension())),
      m_lock(LockOf(m_path)),
      m_options(std::move(options)) {
  if (!m_options.write)
    m_options.write = [](const std::string& path, const TestDocument::Contents& contents) {
      SaveTestDocumentFile(path, contents);
    };
  // Held for the program's whole life: never taken for stale by its age, only when its process is gone.
  m_lock.setStaleLockTime(0);
  Locked();
  m_timer.setSingleShot(true);
  // Long work may hold the test half changed, or read it on another thread: the copy waits for it.
  connect(&m_timer, &QTimer::timeout, this, [this] { WhenNoLongWork(this, [this] { WriteCopy(); }); });
  connect(&m_writing, &QFutureWatcher<void>::finished, this, [this] {
    // Changes made while the copy was written are in the next one.
    if (m_dirty && m_test.IsModified() && !m_timer.isActive()) m_timer.start(m_options.copyInterval);
  });
  m_listener = m_test.AddChangeListener([this] { TestChanged(); });
}

RecoveryCopy::~RecoveryCopy() {
  m_test.RemoveChangeListener(m_listener);
  m_writing.waitForFinished();
}

QString RecoveryCopy::DefaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// A copy is written only under the lock, so that no other program takes it for a crashed one's;
// a folder that could not be made at the start is tried again.
bool RecoveryCopy::Locked() {
  return m_lock.isLocked() || (MakePrivateFolder(m_folder) && m_lock.tryLock(0));
}

void RecoveryCopy::TestChanged() {
  if (!m_test.IsModified()) {
    m_timer.stop();
    m_dirty = false;
    Remove();
    return;
  }
  m_dirty = true;
  if (m_timer.isActive() || m_writing.isRunning()) return;
  const qint64 sinceLast = QDateTime::currentMSecsSinceEpoch() - m_lastWrite;
  m_timer.start(m_lastWrite == 0 ? m_options.firstCopyDelay
                                 : static_cast<int>(std::max<qint64>(0, m_options.copyInterval - sinceLast)));
}

void RecoveryCopy::WriteCopy() {
  if (!m_test.IsModified() || m_writing.isRunning() || !Locked()) return;
  m_dirty = false;
  m_lastWrite = QDateTime::currentMSecsSinceEpoch();
  const QString folder = m_folder;
  const std::string path = m_path.toStdString();
  m_writing.setFuture(
      QtConcurrent::run([contents = m_test.Snapshot(), folder, path, write = m_options.write] {
        if (!MakePrivateFolder(folder)) return;
        // The copy is written over an empty file of the owner's alone, whose permissions a replaced
        // file keeps, and then renamed into place whole: it is 0600 from the moment it holds
        // anything, and a reader never finds it empty.
        const std::string writing = path + ".writing";
        const int created = ::open(writing.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (created >= 0) ::close(created);
        ::chmod(writing.c_str(), S_IRUSR | S_IWUSR);
        try {
          write(writing, contents);
          if (::rename(writing.c_str(), path.c_str()) != 0) ::unlink(writing.c_str());
        } catch (const PlatformError&) {
          // A copy that cannot be written is no reason to disturb the user's work; the next change
          // tries again.
          ::unlink(writing.c_str());
        }
      }));
}

void RecoveryCopy::Remove() {
  m_writing.waitForFinished();
  QFile::remove(m_path);
}

bool RecoveryCopy::Adopt(const QString& copy) {
  m_writing.waitForFinished();
  return Locked() && RenameFile(copy, m_path);
}

namespace {

// A copy that a program no longer running left, locked by this one while it is offered.
struct LeftCopy {
  QString path;
  QDateTime written;
  std::unique_ptr<QLockFile> lock;
};

// The copy an older version kept for all its programs at once, which its next clean exit
// deleted: named as a copy of no running program (process id 0), it is offered as any other.
void MigrateSingleCopy(const QString& folder) {
  const QString single = folder + QStringLiteral("/recovery") + CopyExtension();
  const QFileInfo info(single);
  if (!info.isFile()) return;
  // Of two programs starting at once, one moves it; the other finds it gone.
  RenameFile(single, QStringLiteral("%1/recovery-0-%2%3")
                         .arg(folder)
                         .arg(info.lastModified().toMSecsSinceEpoch())
                         .arg(CopyExtension()));
}

// Takes the lock of a copy whose program no longer runs; false while its program runs.
bool LockLeftCopy(QLockFile& lock) {
  lock.setStaleLockTime(0);
  if (lock.tryLock(0)) return true;
  // A lock naming this very process was left by an earlier program of the same process id (ids
  // repeat after a restart), which Qt takes for a live one. Removing it still fails while anyone
  // holds it (the lock file's flock), e.g. another copy of this process.
  qint64 pid = 0;
  QString host, application;
  if (lock.error() != QLockFile::LockFailedError || !lock.getLockInfo(&pid, &host, &application) ||
      pid != QCoreApplication::applicationPid() || (!host.isEmpty() && host != QSysInfo::machineHostName()))
    return false;
  return lock.removeStaleLockFile() && lock.tryLock(0);
}

// The copies in `folder` but `own` whose programs no longer run, newest first, each locked.
std::vector<LeftCopy> LeftCopies(const QString& folder, const QString& own) {
  MigrateSingleCopy(folder);
  std::vector<LeftCopy> copies;
  const QFileInfoList found = QDir(folder).entryInfoList({QStringLiteral("recovery-*") + CopyExtension()},
                                                         QDir::Files | QDir::Hidden);
  for (const QFileInfo& file : found) {
    if (file.absoluteFilePath() == QFileInfo(own).absoluteFilePath()) continue;
    auto lock = std::make_unique<QLockFile>(LockOf(file.absoluteFilePath()));
    // A program that ends cleanly removes its copy before its lock: locked, the copy may be gone.
    if (!LockLeftCopy(*lock) || !file.exists()) continue;
    copies.push_back({file.absoluteFilePath(), file.lastModified(), std::move(lock)});
  }
  std::sort(copies.begin(), copies.end(),
            [](const LeftCopy& a, const LeftCopy& b) { return a.written > b.written; });
  return copies;
}

enum class Answer { Restore, Delete, Keep };

Answer AskAboutCopy(QWidget* owner, const LeftCopy& copy) {
  QMessageBox box(
      QMessageBox::Question, QStringLiteral("Гуртограф"),
      QStringLiteral("Програма минулого разу завершилася, не зберігши зміни тесту. Знайдено його копію "
                     "від %1. Відновити її?")
          .arg(copy.written.toString(QStringLiteral("dd.MM.yyyy HH:mm"))),
      QMessageBox::NoButton, owner);
  QPushButton* restore = box.addButton(QStringLiteral("Відновити"), QMessageBox::AcceptRole);
  QPushButton* remove = box.addButton(QStringLiteral("Видалити"), QMessageBox::DestructiveRole);
  box.setDefaultButton(restore);
  box.exec();
  if (box.clickedButton() == restore) return Answer::Restore;
  return box.clickedButton() == remove ? Answer::Delete : Answer::Keep;
}

}  // namespace

bool OfferRecovery(QWidget* owner, TestDocument& test, RecoveryCopy& own) {
  for (const LeftCopy& copy : LeftCopies(own.Folder(), own.Path())) {
    const Answer answer = AskAboutCopy(owner, copy);
    if (answer == Answer::Keep) return false;
    if (answer == Answer::Delete) {
      QFile::remove(copy.path);
      QFile::remove(WritingOf(copy.path));
      continue;
    }
    try {
      // The copy of a test locked with a password is locked with it too; without the password it
      // is kept for another start.
      std::optional<Secret> password;
      if (IsLockedTestFile(copy.path.toStdString())) {
        password =
            AskPassword(owner, QStringLiteral("Копію тесту захищено паролем тесту. Введіть пароль:"), false);
        if (!password) return false;
      }
      test.Replace(LoadAnyTest(copy.path.toStdString(), {}, nullptr, password ? &*password : nullptr),
                   "відновлення тесту");
    } catch (const PlatformError& error) {
      QMessageBox::warning(owner, QStringLiteral("Гуртограф"),
                           QStringLiteral("Копію не вдалося відновити: %1\nКопію залишено у файлі %2.")
                               .arg(QString::fromUtf8(error.what()), QDir::toNativeSeparators(copy.path)));
      continue;
    }
    own.Adopt(copy.path);
    QFile::remove(WritingOf(copy.path));
    return true;
  }
  return false;
}
