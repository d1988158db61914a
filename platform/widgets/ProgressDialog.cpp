#include "platform/widgets/ProgressDialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <algorithm>
#include <memory>

namespace {

// The dialog's range: work counts in its own units (rows, bytes), which may pass an int's range.
constexpr int kSteps = 1000;
// Events are processed at most this often: often enough for smooth repainting and a prompt
// cancel (20 times a second), rarely enough to cost the work next to nothing.
constexpr qint64 kEventIntervalMs = 50;

int& ProgressDialogDelay() {
  static int delay = 500;
  return delay;
}

class ProgressReporter {
 public:
  ProgressReporter(QWidget* owner, const QString& label) : m_owner(owner), m_label(label) {
    m_started.start();
  }

  void Report(long long done, long long total) {
    if (!m_dialog) {
      if (m_started.elapsed() < ProgressDialogDelay()) return;
      Show();
    } else if (m_sinceEvents.elapsed() < kEventIntervalMs) {
      return;
    }
    const long long whole = total > 0 ? total : 1;
    m_dialog->setValue(static_cast<int>(std::clamp(done, 0LL, whole) * kSteps / whole));
    QCoreApplication::processEvents();
    m_sinceEvents.start();
    if (m_dialog->wasCanceled()) throw OperationCancelled();
  }

 private:
  void Show() {
    m_dialog = std::make_unique<QProgressDialog>(m_label, QStringLiteral("Скасувати"), 0, kSteps, m_owner);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->show();
  }

  QWidget* m_owner;
  QString m_label;
  QElapsedTimer m_started;
  QElapsedTimer m_sinceEvents;
  std::unique_ptr<QProgressDialog> m_dialog;
};

}  // namespace

void RunWithProgress(QWidget* owner, const QString& label,
                     const std::function<void(const ProgressCallback&)>& work) {
  ProgressReporter reporter(owner, label);
  work([&reporter](long long done, long long total) { reporter.Report(done, total); });
}

void SetProgressDialogDelay(int milliseconds) { ProgressDialogDelay() = milliseconds; }
