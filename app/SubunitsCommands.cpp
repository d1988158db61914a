/*
 * Puts a menu item in the main window that runs a fresh modal dialog over the test.
 */
#include "app/SubunitsCommands.h"

#include "platform/widgets/Menu.h"
#include "sociogram/SubunitsDialog.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"

void InstallSubunitsCommands(TForm1& main, TestDocument& test) {
  auto* item = new TMenuItem(QStringLiteral("SubunitsItem"), QStringLiteral("Підрозділи…"), &main);
  // Captured by reference: both must outlive the item's last click.
  item->OnClick = [&main, &test] {
    SubunitsDialog dialog(test, &main);
    dialog.exec();
  };
  main.N2->Add(item);
}
