#include "platform/widgets/Dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <deque>
#include <optional>

namespace {

// Answers for the next Execute() calls; nullopt stands for a cancel.
std::deque<std::optional<std::string>>& QueuedAnswers() {
  static std::deque<std::optional<std::string>> answers;
  return answers;
}

// Shows the real dialog; nothing when the user cancels.
std::optional<std::string> AskUser(QWidget* owner, bool save, const QString& filter,
                                   const std::string& lastName) {
  QFileDialog dialog(owner);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // An open dialog takes a name that does not exist too: opening it then fails in the caller.
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!filter.isEmpty()) dialog.setNameFilter(QtNameFilter(filter));
  if (!lastName.empty()) dialog.selectFile(QFile::decodeName(lastName.c_str()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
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
    chosen = AskUser(m_owner, IsSaveDialog(), m_filter, m_fileName);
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
