#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "progress/Progress.h"

// The one channel between long work on another thread and the window that waits for it: Qt's
// future. The work's ProgressCallback puts ProgressSteps() into the promise's progress value (a
// QFutureWatcher hands it to the window's dialog or bar, at most 25 times a second), and a cancel
// of the future (QFutureWatcher::cancel) makes the work's next report throw OperationCancelled.
// A cancelled future keeps no result, even of work that got to its end; an exception that leaves
// the work is the future's, rethrown by its result() and waitForFinished().

// The ProgressCallback that reports into `promise`; it must not outlive the promise.
template <typename T>
ProgressCallback PromiseProgress(QPromise<T>& promise) {
  promise.setProgressRange(0, kProgressSteps);
  return [&promise](long long done, long long total) {
    if (promise.isCanceled()) throw OperationCancelled();
    promise.setProgressValue(ProgressSteps(done, total));
  };
}

// Work for Qt's thread pool whose future exists before it starts, so that a watcher, and a cancel
// through it, are in place before the work's first step.
template <typename Result>
class BackgroundWork {
 public:
  using Work = std::function<Result(const ProgressCallback&)>;
  explicit BackgroundWork(Work work) : m_state(std::make_shared<State>()) { m_state->work = std::move(work); }

  QFuture<Result> Future() { return m_state->promise.future(); }

  // Runs the work on the thread pool; once.
  void Start() {
    m_state->promise.start();
    QThreadPool::globalInstance()->start([state = m_state] {
      QPromise<Result>& promise = state->promise;
      try {
        const ProgressCallback progress = PromiseProgress(promise);
        if constexpr (std::is_void_v<Result>)
          state->work(progress);
        else
          promise.addResult(state->work(progress));
      } catch (...) {
        promise.setException(std::current_exception());
      }
      promise.finish();
    });
  }

 private:
  struct State {
    QPromise<Result> promise;
    Work work;
  };
  std::shared_ptr<State> m_state;
};

// Starts work(progress) on Qt's thread pool at once and gives its future.
template <typename Work>
auto StartInBackground(Work work) {
  using Result = std::invoke_result_t<Work&, const ProgressCallback&>;
  BackgroundWork<Result> background{typename BackgroundWork<Result>::Work(std::move(work))};
  QFuture<Result> future = background.Future();
  background.Start();
  return future;
}
