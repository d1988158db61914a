#include "app/UnitHistoryCommands.h"

#include "comparison/UnitHistoryWindow.h"
#include "platform/widgets/Menu.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"

void InstallUnitHistoryCommands(TForm1& main) {
  TestDocument& test = main.Test();
  auto* window = new UnitHistoryWindow(
      [&test] { return HistoryTestFromContents(test.Snapshot(), test.FileName()); }, &main);
  auto* item =
      new TMenuItem(QStringLiteral("UnitHistoryItem"), QStringLiteral("Динаміка підрозділу…"), &main);
  item->OnClick = [window] { window->Open(); };
  main.N3->Add(item);
}
