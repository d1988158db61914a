#include "app/RecoveryCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/core/PlatformError.h"
#include "platform/widgets/PasswordDialog.h"
#include "progress/ProgressDialog.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"

RecoveryCopy::RecoveryCopy(TestDocument& test, QString path, QObject* parent)
    : QObject(parent), m_test(test), m_path(std::move(path)) {
  m_timer.setSingleShot(true);
  // Long work may hold the test half changed, or read it on another thread: the copy waits for it.
  connect(&m_timer, &QTimer::timeout, this, [this] { WhenNoLongWork(this, [this] { WriteCopy(); }); });
  connect(&m_writing, &QFutureWatcher<void>::finished, this, [this] {
    // Changes made while the copy was written are in the next one.
    if (m_dirty && m_test.IsModified() && !m_timer.isActive()) m_timer.start(kCopyInterval);
  });
  m_listener = m_test.AddChangeListener([this] { TestChanged(); });
}

RecoveryCopy::~RecoveryCopy() {
  m_test.RemoveChangeListener(m_listener);
  m_writing.waitForFinished();
}

QString RecoveryCopy::DefaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
         QStringLiteral("/recovery.") + QString::fromLatin1(kTestFileExtension);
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
  m_timer.start(m_lastWrite == 0 ? kFirstCopyDelay
                                 : static_cast<int>(std::max<qint64>(0, kCopyInterval - sinceLast)));
}

void RecoveryCopy::WriteCopy() {
  if (!m_test.IsModified() || m_writing.isRunning()) return;
  m_dirty = false;
  m_lastWrite = QDateTime::currentMSecsSinceEpoch();
  const QString folder = QFileInfo(m_path).absolutePath();
  const std::string path = m_path.toStdString();
  m_writing.setFuture(QtConcurrent::run([contents = m_test.Snapshot(), folder, path] {
    // The folder is the user's alone, so the copy is never readable by others, not even while
    // it is being written.
    if (!QDir().mkpath(folder)) return;
    ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    // The copy is written over an empty file of the owner's alone, whose permissions a replaced
    // file keeps, and then renamed into place whole: it is 0600 from the moment it holds
    // anything, and a reader never finds it empty.
    const std::string writing = path + ".writing";
    const int created = ::open(writing.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (created >= 0) ::close(created);
    ::chmod(writing.c_str(), S_IRUSR | S_IWUSR);
    try {
      SaveTestDocumentFile(writing, contents);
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

bool OfferRecovery(QWidget* owner, TestDocument& test, const QString& path) {
  const QFileInfo file(path);
  if (!file.exists()) return false;
  QMessageBox box(
      QMessageBox::Question, QStringLiteral("Гуртограф"),
      QStringLiteral("Програма минулого разу завершилася, не зберігши зміни тесту. Знайдено його копію "
                     "від %1. Відновити її?")
          .arg(file.lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm"))),
      QMessageBox::NoButton, owner);
  QPushButton* restore = box.addButton(QStringLiteral("Відновити"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("Видалити"), QMessageBox::DestructiveRole);
  box.setDefaultButton(restore);
  box.exec();
  if (box.clickedButton() != restore) {
    QFile::remove(path);
    return false;
  }
  try {
    // The copy of a test locked with a password is locked with it too.
    std::optional<Secret> password;
    if (IsLockedTestFile(path.toStdString())) {
      password =
          AskPassword(owner, QStringLiteral("Копію тесту захищено паролем тесту. Введіть пароль:"), false);
      if (!password) return false;
    }
    test.Replace(LoadAnyTest(path.toStdString(), {}, nullptr, password ? &*password : nullptr),
                 "відновлення тесту");
  } catch (const PlatformError& error) {
    QMessageBox::warning(
        owner, QStringLiteral("Гуртограф"),
        QStringLiteral("Копію не вдалося відновити: %1").arg(QString::fromUtf8(error.what())));
    return false;
  }
  return true;
}
