#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <string>

// The application object: the message loop and the top-level error handler. An error that an
// event handler raises is shown in a message box (stop icon, one OK button, captioned with the
// program file's name: no folder, nothing from its first full stop on, letters after the first in
// lower case; a full stop added when the message's last character sorts after "."); the program
// goes on. A command the user cancelled (OperationCancelled) ends without a message.
class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Replaces the message box of the top-level error handler, e.g. in tests. It gets the message as
// it would be shown (UTF-8, full stop rule applied). An empty function restores the message box.
void SetErrorReporter(std::function<void(const std::string&)> reporter);

// Shows an error as the top-level error handler does.
void ShowException(const std::exception& error);

// Runs an event handler for a control; an error it raises is shown by ShowException and the
// program goes on; a cancel ends it silently. Controls call their handlers through this so that no error
// crosses Qt's own code.
void RunHandler(const std::function<void()>& handler);

// The caption of the error box for a program file: its name without the folder and without
// everything from its first full stop, every letter after the first in lower case.
QString ApplicationTitle(const QString& programPath);
// The message as the error box shows it: a full stop added when its last character sorts after
// ".".
QString WithFinalFullStop(const QString& message);
