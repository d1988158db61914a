#include "app/TeamsCommands.h"

#include "platform/widgets/Menu.h"
#include "roster/Unit2.h"
#include "sociogram/SociogramWindow.h"
#include "sociomatrix/Unit1.h"
#include "teams/TeamsWindow.h"
#include "testdocument/TestDocument.h"

void InstallTeamsCommands(TForm1& main) {
  // A child of the main window, so that it goes with it: the main window is deleted last, and the
  // split window reads the tables only when it is shown or asked to.
  TeamsForm = new TeamsWindow(main.Test(), &main);
  TeamsForm->SubunitsOf = [&test = main.Test()](int groupSize) { return test.Subunits(groupSize); };
  QObject::connect(TeamsForm, &QObject::destroyed, &main, [] { TeamsForm = nullptr; });
  auto* item = new TMenuItem(QStringLiteral("TeamsItem"), QStringLiteral("Розподіл на групи…"), &main);
  main.N3->Add(item);
  item->OnClick = [&main] { TeamsForm->ShowBeside(&main); };
  // The sociogram colours persons by the split shown, and follows it as it changes.
  SociogramForm->SplitGroupOfNumber = [] {
    return TeamsForm ? TeamsForm->ShownGroupOfNumber() : std::vector<int>{};
  };
  QObject::connect(TeamsForm, &TeamsWindow::ShownSplitChanged, SociogramForm, &SociogramWindow::SplitChanged);
}
