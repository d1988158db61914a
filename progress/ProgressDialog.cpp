#include "progress/ProgressDialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <vector>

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

// How many RunWithProgress calls are under way (they may nest).
int& LongWorkDepth() {
  static int depth = 0;
  return depth;
}

struct DeferredAction {
  QPointer<QObject> context;
  std::function<void()> action;
};

// What WhenNoLongWork() put off until the long work under way ends.
std::vector<DeferredAction>& DeferredActions() {
  static std::vector<DeferredAction> actions;
  return actions;
}

// Marks long work as under way while it lives.
class LongWork {
 public:
  LongWork() { ++LongWorkDepth(); }
  ~LongWork() {
    if (--LongWorkDepth() > 0) return;
    // They run from the event loop, once the command that ran the work is done with its result.
    std::vector<DeferredAction> actions;
    actions.swap(DeferredActions());
    for (DeferredAction& deferred : actions)
      if (deferred.context) QTimer::singleShot(0, deferred.context, std::move(deferred.action));
  }
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;
};

// The dialog, not shown yet.
std::unique_ptr<QProgressDialog> MakeProgressDialog(QWidget* owner, const QString& label) {
  auto dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("Скасувати"), 0, kSteps, owner);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->setMinimumDuration(0);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  return dialog;
}

int DialogValue(long long done, long long total) {
  const long long whole = total > 0 ? total : 1;
  return static_cast<int>(std::clamp(done, 0LL, whole) * kSteps / whole);
}

class ProgressReporter {
 public:
  ProgressReporter(QWidget* owner, const QString& label) : m_owner(owner), m_label(label) {
    m_started.start();
    m_sinceEvents.start();
  }

  void Report(long long done, long long total) {
    if (!m_dialog && m_started.elapsed() >= ProgressDialogDelay()) {
      m_dialog = MakeProgressDialog(m_owner, m_label);
      m_dialog->show();
    } else if (m_sinceEvents.elapsed() < kEventIntervalMs) {
      return;
    }
    if (!m_dialog) {
      // Before the dialog shows, the windows repaint and timers run, but the user's input waits
      // until the work is done, so that nothing can change what the work reads.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      m_sinceEvents.start();
      return;
    }
    m_dialog->setValue(DialogValue(done, total));
    QCoreApplication::processEvents();
    m_sinceEvents.start();
    if (m_dialog->wasCanceled()) throw OperationCancelled();
  }

 private:
  QWidget* m_owner;
  QString m_label;
  QElapsedTimer m_started;
  QElapsedTimer m_sinceEvents;
  std::unique_ptr<QProgressDialog> m_dialog;
};

}  // namespace

void RunWithProgress(QWidget* owner, const QString& label,
                     const std::function<void(const ProgressCallback&)>& work) {
  const LongWork running;
  ProgressReporter reporter(owner, label);
  work([&reporter](long long done, long long total) { reporter.Report(done, total); });
}

void RunInBackground(QWidget* owner, const QString& label,
                     const std::function<void(const ProgressCallback&)>& work) {
  struct Shared {
    std::atomic<long long> done{0};
    std::atomic<long long> total{0};
    std::atomic<bool> cancelled{false};
  };
  const auto shared = std::make_shared<Shared>();
  const ProgressCallback progress = [shared](long long done, long long total) {
    shared->done = done;
    shared->total = total;
    if (shared->cancelled) throw OperationCancelled();
  };
  const LongWork running;
  std::exception_ptr failure;
  QEventLoop loop;
  std::unique_ptr<QProgressDialog> dialog;
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout,
                   [&] { dialog->setValue(DialogValue(shared->done, shared->total)); });
  const auto showDialog = [&] {
    dialog = MakeProgressDialog(owner, label);
    QObject::connect(dialog.get(), &QProgressDialog::canceled, dialog.get(),
                     [shared] { shared->cancelled = true; });
    dialog->show();
    ticks.start(kEventIntervalMs);
  };
  // Without a delay the dialog is there before the work begins.
  if (ProgressDialogDelay() <= 0) showDialog();
  QFutureWatcher<void> watcher;
  // Set from the event loop, so that whether the dialog shows depends on what this thread has seen.
  bool finished = false;
  QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  watcher.setFuture(QtConcurrent::run([&work, &progress, &failure] {
    try {
      work(progress);
    } catch (...) {
      failure = std::current_exception();
    }
  }));
  if (!dialog) {
    // Until the dialog shows, the windows repaint and timers run; the user's input waits.
    QTimer::singleShot(ProgressDialogDelay(), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) showDialog();
  }
  if (!finished) loop.exec();
  watcher.waitForFinished();
  if (failure) std::rethrow_exception(failure);
}

void SetProgressDialogDelay(int milliseconds) { ProgressDialogDelay() = milliseconds; }

bool IsLongWorkRunning() { return LongWorkDepth() > 0; }

void WhenNoLongWork(QObject* context, std::function<void()> action) {
  if (LongWorkDepth() == 0)
    action();
  else
    DeferredActions().push_back({context, std::move(action)});
}
