#include "app/ComparisonCommands.h"

#include "comparison/ComparisonWindow.h"
#include "platform/widgets/Menu.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"

void InstallComparisonCommands(TForm1& main) {
  TestDocument& test = main.Test();
  auto* window = new ComparisonWindow(
      [&test] {
        ComparedTest compared = ComparedTestFromTables(test.Sociomatrix(), test.Roster(), test.CountText(),
                                                       TestLabel(test.FileName(), test.Properties().date));
        compared.subunits = test.Subunits(compared.input.groupSize);
        return compared;
      },
      &main);
  auto* item = new TMenuItem(QStringLiteral("CompareTestItem"), QStringLiteral("Порівняти з тестом…"), &main);
  item->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  item->OnClick = [window] { window->ChooseAndCompare(); };
  main.N3->Add(item);
}
