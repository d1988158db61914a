/*
 * Gives the main window a menu item that opens the history window, and passes changes of the test,
 * its sociomatrix and its roster on to that window.
 */
#include "app/UnitHistoryCommands.h"

#include <QPointer>

#include "comparison/UnitHistoryWindow.h"
#include "platform/widgets/Menu.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"

void InstallUnitHistoryCommands(TForm1& main) {
  TestDocument& test = main.Test();
  // The lambda takes its snapshot when called, not here, so the window gets the test as it then
  // stands.
  auto* window = new UnitHistoryWindow(
      [&test] { return HistoryTestFromContents(test.Snapshot(), test.FileName()); }, &main);
  auto* item =
      new TMenuItem(QStringLiteral("UnitHistoryItem"), QStringLiteral("Динаміка підрозділу…"), &main);
  item->OnClick = [window] { window->Open(); };
  // The history follows the test on screen: its marks, its persons, another test opened.
  const QPointer<UnitHistoryWindow> follower = window;
  // The test outlives the main window and its children, so a listener may run after the window is
  // deleted; the QPointer is then null.
  const auto changed = [follower] {
    if (follower) follower->TestOnScreenChanged();
  };
  test.AddChangeListener(changed);
  test.Sociomatrix().AddChangeListener(changed);
  test.Roster().AddChangeListener(changed);
  main.N3->Add(item);
}
