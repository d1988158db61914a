#include "platform/widgets/Dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <deque>
#include <optional>

namespace {

// Answers for the next Execute() calls; nullopt stands for a cancel.
std::deque<std::optional<std::string>>& QueuedAnswers() {
  static std::deque<std::optional<std::string>> answers;
  return answers;
}

// The toolkit's file dialog keeps the folders visited in a settings file in the user's
// configuration folder. The program promises no state besides the user's files, so the toolkit's
// settings are pointed where no file can be made: the dialogs start afresh in every run (each still
// offers the name last chosen in it) and write nothing.
void KeepToolkitSettingsOutOfTheUsersFolder() {
  [[maybe_unused]] static const bool redirected = [] {
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
      QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    return true;
  }();
}

// The toolkit's file dialog reads a typed name holding double quotes as a list of quoted names
// and takes one of them; the program chooses one file, so a name is taken as typed.
class TypedNameFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  // The path typed with double quotes, when the dialog was accepted with one.
  const std::optional<QString>& QuotedName() const { return m_quotedName; }

  void accept() override {
    auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!nameField || !nameField->text().contains(QLatin1Char('"'))) {
      QFileDialog::accept();
      return;
    }
    const QString path = directory().absoluteFilePath(nameField->text());
    if (QFileInfo(path).isDir()) {
      setDirectory(path);
      nameField->clear();
      return;
    }
    m_quotedName = path;
    // Past QFileDialog::accept on purpose: it would split the quoted name into a list.
    QDialog::accept();  // NOLINT(bugprone-parent-virtual-call)
  }

 private:
  std::optional<QString> m_quotedName;
};

// Shows the real dialog; nothing when the user cancels. filterIndex: the filter chosen, from 1, in
// and out.
std::optional<std::string> AskUser(QWidget* owner, bool save, const QString& filter,
                                   const std::string& lastName, int& filterIndex) {
  KeepToolkitSettingsOutOfTheUsersFolder();
  TypedNameFileDialog dialog(owner);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // An open dialog takes a name that does not exist too: opening it then fails in the caller.
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!filter.isEmpty()) dialog.setNameFilter(QtNameFilter(filter));
  const QStringList nameFilters = dialog.nameFilters();
  if (filterIndex >= 1 && filterIndex <= nameFilters.size())
    dialog.selectNameFilter(nameFilters[filterIndex - 1]);
  if (!lastName.empty()) dialog.selectFile(QFile::decodeName(lastName.c_str()));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  if (const qsizetype chosen = nameFilters.indexOf(dialog.selectedNameFilter()); chosen >= 0)
    filterIndex = static_cast<int>(chosen) + 1;
  if (dialog.QuotedName()) return QFile::encodeName(*dialog.QuotedName()).toStdString();
  if (dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

std::deque<TSaveChangesAnswer>& QueuedSaveChangesAnswers() {
  static std::deque<TSaveChangesAnswer> answers;
  return answers;
}

}  // namespace

TSaveChangesAnswer AskToSaveChanges(QWidget* owner, const QString& question) {
  if (!QueuedSaveChangesAnswers().empty()) {
    const TSaveChangesAnswer answer = QueuedSaveChangesAnswers().front();
    QueuedSaveChangesAnswers().pop_front();
    return answer;
  }
  QMessageBox box(QMessageBox::Warning, owner ? owner->windowTitle() : QString(), question,
                  QMessageBox::NoButton, owner);
  QPushButton* save = box.addButton(QStringLiteral("Зберегти"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("Не зберігати"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Скасувати"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return TSaveChangesAnswer::Save;
  if (box.clickedButton() == discard) return TSaveChangesAnswer::Discard;
  return TSaveChangesAnswer::Cancel;
}

void QueueSaveChangesAnswer(TSaveChangesAnswer answer) { QueuedSaveChangesAnswers().push_back(answer); }

TFileDialog::TFileDialog(QWidget* owner) : m_owner(owner) {}

bool TFileDialog::Execute() {
  std::optional<std::string> chosen;
  if (QueuedAnswers().empty()) {
    chosen = AskUser(m_owner, IsSaveDialog(), m_filter, m_fileName, m_filterIndex);
  } else {
    chosen = QueuedAnswers().front();
    QueuedAnswers().pop_front();
  }
  if (!chosen) return false;
  m_fileName = WithDefaultExtension(*chosen, m_defaultExt);
  return true;
}

void QueueFileDialogAnswer(const std::string& path) { QueuedAnswers().emplace_back(path); }

void QueueFileDialogCancel() { QueuedAnswers().emplace_back(std::nullopt); }

QString QtNameFilter(const QString& platformFilter) {
  const QStringList parts = platformFilter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
  }
  return filters.join(QStringLiteral(";;"));
}

std::string WithDefaultExtension(const std::string& path, const QString& extension) {
  if (extension.isEmpty()) return path;
  const std::string::size_type nameStart = path.find_last_of('/') + 1;
  if (path.find('.', nameStart) != std::string::npos) return path;
  return path + "." + QFile::encodeName(extension).toStdString();
}

std::unique_ptr<TSaveDialog> MakeSaveDialog(QWidget* owner, const QString& filter, const QString& extension) {
  auto dialog = std::make_unique<TSaveDialog>(owner);
  dialog->SetFilter(filter);
  dialog->SetDefaultExt(extension);
  return dialog;
}
