#pragma once

#include <QString>
#include <functional>

#include "progress/Progress.h"

class QObject;
class QWidget;

// Runs a command that may take long so that the windows stay alive. The work gets a
// ProgressCallback to call often (every row or megabyte is fine: a call costs a clock reading).
// The windows repaint and timers run at least 20 times a second from the start, while the user's
// input waits; work that ends within half a second shows nothing more. After half a second
// an application-modal progress dialog with `label` and a "Скасувати" button shows, the windows
// are repainted 20 times a second, and the user's input goes only to the dialog, so
// nothing can change what the work reads. A click on "Скасувати" makes the next callback throw
// OperationCancelled, which unwinds the work and leaves RunWithProgress; the top-level handler
// shows nothing for it.
//
// Use from a handler, e.g.:
//   RunWithProgress(this, QStringLiteral("Збереження тесту…"),
//                   [&](const ProgressCallback& progress) { WriteTextExport(path, table, memo, progress); });
// owner: the window the dialog is centred on; may be null.
void RunWithProgress(QWidget* owner, const QString& label,
                     const std::function<void(const ProgressCallback&)>& work);

// As RunWithProgress, but the work runs on another thread while the windows stay alive: the
// window repaints and the timers run throughout. The work must touch no widget and change nothing the
// windows show; it may read the test, which nothing can change meanwhile (the user's input waits,
// then goes only to the dialog; timers check IsLongWorkRunning()). Its ProgressCallback may be
// called as often as the work likes; after "Скасувати" it throws OperationCancelled. An exception
// of the work passes on to the caller, on the caller's thread; work that got to its end before it
// saw the cancel stands.
void RunInBackground(QWidget* owner, const QString& label,
                     const std::function<void(const ProgressCallback&)>& work);

// How long work runs before the dialog shows, in milliseconds: 500 unless a test sets another.
void SetProgressDialogDelay(int milliseconds);

// Whether a RunWithProgress or RunInBackground call is under way: what runs from a timer meanwhile
// (a crash copy, a refresh) must not read or change the test, which the work may hold half changed
// or read on another thread.
bool IsLongWorkRunning();

// Runs `action` now when no long work is under way, else from the event loop once it has ended;
// not at all when `context` is deleted first.
void WhenNoLongWork(QObject* context, std::function<void()> action);
