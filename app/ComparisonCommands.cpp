#include "app/ComparisonCommands.h"

#include "comparison/ComparisonWindow.h"
#include "platform/widgets/Menu.h"
#include "roster/Unit2.h"
#include "sociomatrix/Unit1.h"

void InstallComparisonCommands(TForm1& main, TForm2& roster) {
  auto* window = new ComparisonWindow(
      [&main, &roster] {
        return ComparedTestFromTables(main.StringGrid1->Table(), roster.StringGrid1->Table(),
                                      roster.Edit1->Text(), TestLabel("", ""));
      },
      &main);
  auto* item = new TMenuItem(QStringLiteral("CompareTestItem"), QStringLiteral("Порівняти з тестом…"), &main);
  item->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  item->OnClick = [window] { window->ChooseAndCompare(); };
  main.N3->Add(item);
}
