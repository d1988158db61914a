/*
 * Gives a TableHistory its user interface through callbacks: a question before a step too large to
 * undo, and progress display for packing and applying. The callbacks keep the bare owner pointer,
 * so the owner must live as long as the history can call them.
 */
#include "app/HistoryConfirmation.h"

#include <QMessageBox>
#include <QPushButton>

#include "history/TableHistory.h"
#include "progress/ProgressDialog.h"

void InstallHistoryConfirmation(QWidget* owner, TableHistory& history) {
  history.ConfirmStepWithoutUndo = [owner](const std::string& name, std::size_t bytes) {
    QMessageBox box(
        QMessageBox::Warning, QStringLiteral("Гуртограф"),
        QStringLiteral("Дія «%1» займає в історії змін %2 МБ — більше, ніж історія може зберегти. "
                       "Якщо продовжити, її та всі попередні дії вже не можна буде скасувати.")
            .arg(QString::fromStdString(name))
            .arg(static_cast<double>(bytes) / (1 << 20), 0, 'f', 0),
        QMessageBox::NoButton, owner);
    box.setObjectName(QStringLiteral("HistoryConfirmation"));
    QPushButton* proceed = box.addButton(QStringLiteral("Продовжити"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Скасувати"), QMessageBox::RejectRole);
    box.exec();
    // Only the proceed button gives true; closing the box counts as a refusal.
    return box.clickedButton() == proceed;
  };
}

void InstallHistoryProgress(QWidget* owner, TableHistory& history) {
  history.RunPacking = [owner](const std::string& label,
                               const std::function<void(const ProgressCallback&)>& work) {
    // Packing goes through RunInBackground, while applying below uses RunWithProgress; both
    // receive the work unchanged.
    RunInBackground(owner, QString::fromStdString(label), work);
  };
  history.RunApplying = [owner](const std::string& label,
                                const std::function<void(const ProgressCallback&)>& work) {
    RunWithProgress(owner, QString::fromStdString(label), work);
  };
}
