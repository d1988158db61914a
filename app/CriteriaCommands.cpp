/*
 * Makes one CriteriaWindow over the main window's test at installation; each use of the menu
 * command shows that same window.
 */
#include "app/CriteriaCommands.h"

#include "platform/widgets/Menu.h"
#include "report/CriteriaWindow.h"
#include "sociomatrix/Unit1.h"

void InstallCriteriaCommands(TForm1& main) {
  auto* window = new CriteriaWindow(main.Test(), &main);
  auto* item = new TMenuItem(QStringLiteral("CriteriaItem"), QStringLiteral("Критерії…"), &main);
  item->OnClick = [window, &main] { window->ShowBeside(&main); };
  main.N3->Add(item);
}
