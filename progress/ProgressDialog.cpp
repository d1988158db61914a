#include "progress/ProgressDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <exception>
#include <memory>
#include <vector>

#include "progress/BackgroundWork.h"

namespace {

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
  auto dialog =
      std::make_unique<QProgressDialog>(label, QStringLiteral("Скасувати"), 0, kProgressSteps, owner);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->setMinimumDuration(0);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  return dialog;
}

// Gives the keys back to the window the user worked in once a progress dialog over it is gone,
// so that a shortcut typed right after a long command reaches it: not every platform gives the
// activation back by itself. Made before the dialog, it ends after it.
class ActiveWindowKeeper {
 public:
  ActiveWindowKeeper() : m_window(QApplication::activeWindow()) {}
  ~ActiveWindowKeeper() {
    if (!m_window || QApplication::activeWindow() == m_window) return;
    m_window->activateWindow();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  ActiveWindowKeeper(const ActiveWindowKeeper&) = delete;
  ActiveWindowKeeper& operator=(const ActiveWindowKeeper&) = delete;

 private:
  QPointer<QWidget> m_window;
};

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
    m_dialog->setValue(ProgressSteps(done, total));
    QCoreApplication::processEvents();
    m_sinceEvents.start();
    if (m_dialog->wasCanceled()) throw OperationCancelled();
  }

 private:
  QWidget* m_owner;
  QString m_label;
  QElapsedTimer m_started;
  QElapsedTimer m_sinceEvents;
  ActiveWindowKeeper m_activeWindow;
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
  const LongWork running;
  std::exception_ptr failure;
  BackgroundWork<void> background([&work, &failure](const ProgressCallback& progress) {
    try {
      work(progress);
    } catch (...) {
      failure = std::current_exception();
    }
  });
  QEventLoop loop;
  QFutureWatcher<void> watcher;
  // Set from the event loop, so that whether the dialog shows depends on what this thread has seen.
  bool finished = false;
  QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  const ActiveWindowKeeper activeWindow;
  std::unique_ptr<QProgressDialog> dialog;
  QObject::connect(&watcher, &QFutureWatcher<void>::progressValueChanged, &loop, [&dialog](int steps) {
    if (dialog) dialog->setValue(steps);
  });
  watcher.setFuture(background.Future());
  const auto showDialog = [&] {
    dialog = MakeProgressDialog(owner, label);
    QObject::connect(dialog.get(), &QProgressDialog::canceled, &watcher, &QFutureWatcher<void>::cancel);
    dialog->setValue(watcher.progressValue());
    dialog->show();
  };
  // Without a delay the dialog is there before the work begins.
  if (ProgressDialogDelay() <= 0) showDialog();
  background.Start();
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
