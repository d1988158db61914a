#pragma once

#include <QString>
#include <functional>

#include "platform/core/Progress.h"

class QWidget;

// Runs a command that may take long so that the windows stay alive. The work gets a
// ProgressCallback to call often (every row or megabyte is fine: a call costs a clock reading).
// Work that ends within half a second looks exactly as it would without this. After half a second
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

// How long work runs before the dialog shows, in milliseconds: 500 unless a test sets another.
void SetProgressDialogDelay(int milliseconds);
