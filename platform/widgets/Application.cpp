/*
 * Errors thrown in event handlers stop here instead of passing through Qt. RunHandler catches them
 * at a control's call, notify catches what still escapes from event delivery, and both hand them
 * to ShowException, which finishes the message and gives it to the reporter or a modal box.
 */
#include "platform/widgets/Application.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include "platform/core/PlatformError.h"

namespace {

// Made at the first call, so a reporter can be set before the application object exists.
std::function<void(const std::string&)>& ErrorReporter() {
  static std::function<void(const std::string&)> reporter;
  return reporter;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The program ends when its main window closes, not when the last visible window goes.
  setQuitOnLastWindowClosed(false);
  // The toolkit's own texts (file dialogs, message box buttons) in Ukrainian, like the program's.
  auto* translator = new QTranslator(this);
  // Without the file Qt's own texts stay untranslated.
  if (translator->load(QStringLiteral("qtbase_uk"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(translator);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(error);
    return false;
  } catch (const OperationCancelled&) {
    return false;  // the user stopped the command: nothing to report
  }
}

void SetErrorReporter(std::function<void(const std::string&)> reporter) {
  ErrorReporter() = std::move(reporter);
}

void ShowException(const std::exception& error) {
  const QString message = WithFinalFullStop(QString::fromUtf8(error.what()));
  if (ErrorReporter()) {
    ErrorReporter()(message.toStdString());
    return;
  }
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(QCoreApplication::applicationFilePath()), message,
                  QMessageBox::Ok);
  box.exec();
}

void RunHandler(const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (const OperationCancelled&) {
  }
}

QString ApplicationTitle(const QString& programPath) {
  QString name = QFileInfo(programPath).fileName();
  // REPORT.v2.exe gives "Report"; a name that begins with a full stop gives an empty caption.
  const qsizetype fullStop = name.indexOf(QLatin1Char('.'));
  if (fullStop >= 0) name.truncate(fullStop);
  return name.left(1) + name.mid(1).toLower();
}

QString WithFinalFullStop(const QString& message) {
  // Compares character codes with 46: letters and "?" (63) get a full stop, "!" (33) and ")" (41)
  // do not.
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}
