#pragma once

#include <QString>
#include <memory>
#include <string>

class QWidget;

// A file dialog of the platform, shown only while Execute() runs. The dialog offers the name last
// chosen in it, never asks before a file is replaced, and accepts the name of a file that does not
// exist (opening it then fails in the caller). A typed name is taken as typed, double quotes
// included. The dialogs write nothing to the user's configuration folder: what the toolkit would
// keep there between runs (folders visited, view settings) lasts only for the run.
class TFileDialog {
 public:
  // owner: the window the dialog is centred on; may be null.
  explicit TFileDialog(QWidget* owner = nullptr);
  virtual ~TFileDialog() = default;

  // "description|pattern|description|pattern...", patterns separated by ";".
  const QString& Filter() const { return m_filter; }
  void SetFilter(const QString& filter) { m_filter = filter; }
  // Extension without its dot, added to a chosen name that has none; empty adds nothing.
  const QString& DefaultExt() const { return m_defaultExt; }
  void SetDefaultExt(const QString& extension) { m_defaultExt = extension; }
  // The filter shown chosen, from 1 in the order of Filter(): the one the dialog opens with, and
  // after Execute() the one the user left chosen (an answered dialog keeps it).
  int FilterIndex() const { return m_filterIndex; }
  void SetFilterIndex(int index) { m_filterIndex = index; }

  // Shows the dialog; true when the user confirmed a name, false when the user cancelled.
  bool Execute();
  // The full path last chosen, in the file system's encoding (UTF-8).
  const std::string& FileName() const { return m_fileName; }
  void SetFileName(std::string path) { m_fileName = std::move(path); }

 protected:
  virtual bool IsSaveDialog() const = 0;

 private:
  QWidget* m_owner;
  QString m_filter;
  QString m_defaultExt;
  int m_filterIndex = 1;
  std::string m_fileName;
};

class TOpenDialog : public TFileDialog {
 public:
  using TFileDialog::TFileDialog;

 protected:
  bool IsSaveDialog() const override { return false; }
};

class TSaveDialog : public TFileDialog {
 public:
  using TFileDialog::TFileDialog;

 protected:
  bool IsSaveDialog() const override { return true; }
};

// A save dialog with its filter and default extension set.
std::unique_ptr<TSaveDialog> MakeSaveDialog(QWidget* owner, const QString& filter, const QString& extension);

// Answers the next Execute() of any file dialog without showing it, in the order queued: a chosen
// path (the default extension still applies) or a cancel. With the queue empty the real dialog
// shows.
void QueueFileDialogAnswer(const std::string& path);
void QueueFileDialogCancel();

// The answers to the question before closing a changed test.
enum class TSaveChangesAnswer { Save, Discard, Cancel };

// Asks, over the owner window, whether to save the changes before closing, with the buttons
// "Зберегти", "Не зберігати" and "Скасувати" (Esc and the close box: "Скасувати").
TSaveChangesAnswer AskToSaveChanges(QWidget* owner, const QString& question);
// Answers the next AskToSaveChanges() without showing it, as the file dialog answers are queued.
void QueueSaveChangesAnswer(TSaveChangesAnswer answer);

// The Qt name filter for a platform filter: "Таблиця|*.txt" gives "Таблиця (*.txt)".
QString QtNameFilter(const QString& platformFilter);
// The chosen name with "." + extension added when its file name has no extension.
std::string WithDefaultExtension(const std::string& path, const QString& extension);
