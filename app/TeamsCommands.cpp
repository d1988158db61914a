#include "app/TeamsCommands.h"

#include "documents/DocumentCommands.h"
#include "platform/widgets/Menu.h"
#include "roster/Unit2.h"
#include "sociogram/SociogramWindow.h"
#include "sociomatrix/Unit1.h"
#include "teams/TeamsWindow.h"
#include "testdocument/TestDocument.h"

void InstallTeamsCommands(TForm1& main) {
  // A child of the main window, so that it goes with it: the main window is deleted last, and the
  // split window reads the tables only when it is shown or asked to.
  TeamsForm = new TeamsWindow(main.StringGrid1->Table(), Form2->StringGrid1->Table(), Form2->Edit1, &main);
  TeamsForm->SubunitsOf = [&test = main.Test()](int groupSize) { return test.Subunits(groupSize); };
  QObject::connect(TeamsForm, &QObject::destroyed, &main, [] {
    TeamsForm = nullptr;
    SetTeamSheetSource({});
  });
  auto* item = new TMenuItem(QStringLiteral("TeamsItem"), QStringLiteral("Розподіл на групи…"), &main);
  main.N3->Add(item);
  item->OnClick = [&main] { TeamsForm->ShowBeside(&main); };
  SetTeamSheetSource([] { return TeamsForm ? TeamsForm->ShownSheet() : std::nullopt; });
  // The sociogram colours persons by the split shown, and follows it as it changes.
  SociogramForm->SplitGroupOfNumber = [] {
    return TeamsForm ? TeamsForm->ShownGroupOfNumber() : std::vector<int>{};
  };
  QObject::connect(TeamsForm, &TeamsWindow::ShownSplitChanged, SociogramForm, &SociogramWindow::SplitChanged);
  // A search of a test that another one took the place of ("Відкрити…", "Новий тест": the file
  // name or the count changes) is of no more use: it stops.
  main.Test().AddChangeListener(
      [&test = main.Test(), seen = std::pair<std::string, std::string>()]() mutable {
        std::pair<std::string, std::string> now{test.FileName(), test.CountText()};
        if (now == seen) return;
        seen = std::move(now);
        if (TeamsForm) TeamsForm->StopSearch();
      });
}
