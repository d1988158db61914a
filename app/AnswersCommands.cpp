/*
 * Creates one AnswerTarget over the main window's test and shares it between the answers window,
 * the survey window and each import dialog. The two windows are made once here and their menu
 * items only bring them up, while an import dialog is made anew for each chosen file and lives on
 * the stack until it closes.
 */
#include "app/AnswersCommands.h"

#include <QMenu>
#include <memory>

#include "answers/AnswerTarget.h"
#include "answers/AnswersWindow.h"
#include "answers/ImportAnswersDialog.h"
#include "answers/SurveyWindow.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "sociomatrix/Unit1.h"

namespace {

// Appends a command to a menu, or puts it before `before`.
TMenuItem* AddCommand(TForm1& main, TMenuItem* menu, const char* name, const QString& caption,
                      TMenuItem* before = nullptr) {
  auto* item = new TMenuItem(QString::fromLatin1(name), caption, &main);
  if (before) {
    menu->Submenu()->insertAction(before, item);
  } else {
    menu->Add(item);
  }
  // Held by the window too, so a shortcut works while no menu is open.
  main.addAction(item);
  return item;
}

}  // namespace

void InstallAnswersCommands(TForm1& main) {
  auto* target = new AnswerTarget(main.Test(), &main);
  target->setObjectName(QStringLiteral("AnswerTarget"));
  auto* answers = new AnswersWindow(*target, &main);

  TMenuItem* answersItem = AddCommand(main, main.N2, "AnswersItem", QStringLiteral("Анкети…"));
  answersItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  answersItem->OnClick = [answers, &main] { answers->ShowBeside(&main); };

  auto* survey = new SurveyWindow(*target, main.Test(), &main);
  TMenuItem* surveyItem = AddCommand(main, main.N2, "SurveyItem", QStringLiteral("Опитування"));
  surveyItem->OnClick = [survey] { survey->Start(); };

  // Shared with the handler, whose copy of the pointer keeps the file dialog alive after this
  // function returns, so the same dialog serves each import.
  auto openDialog = std::make_shared<TOpenDialog>(&main);
  openDialog->SetFilter(QStringLiteral("Таблиця відповідей (CSV, TSV)|*.csv;*.tsv;*.txt|Усі файли|*"));
  TMenuItem* importItem =
      AddCommand(main, main.N1, "ImportAnswersItem", QStringLiteral("Імпортувати відповіді…"), main.N14);
  importItem->OnClick = [openDialog, target, &main] {
    if (!openDialog->Execute()) return;
    ImportAnswersDialog dialog(*target, &main);
    // Loaded before exec: an exception from Load leaves the handler with the dialog never shown.
    dialog.Load(openDialog->FileName());
    dialog.exec();
  };
}
