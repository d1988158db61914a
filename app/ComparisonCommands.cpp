/*
 * Adds two commands that feed one ComparisonWindow: one compares the test on screen with another
 * the user chooses, the other compares two criteria of that same test. Both turn tables into a
 * ComparedTest through ComparedTestFromTables, the first in a callback given to the window, the
 * second by passing two finished results to CompareGiven.
 */
#include "app/ComparisonCommands.h"

#include "comparison/ComparisonWindow.h"
#include "comparison/CriteriaComparisonDialog.h"
#include "platform/core/PlatformError.h"
#include "platform/widgets/Menu.h"
#include "report/AcrossCriteria.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"

namespace {

// "Порівняти критерії…": two criteria of the test on screen compared as two tests are.
void InstallCriteriaComparison(TForm1& main, ComparisonWindow& window) {
  TestDocument& test = main.Test();
  auto* item =
      new TMenuItem(QStringLiteral("CompareCriteriaItem"), QStringLiteral("Порівняти критерії…"), &main);
  item->OnClick = [&main, &test, &window] {
    if (test.CriterionCount() < 2)
      throw PlatformError("Для порівняння потрібно щонайменше два критерії, а тест має один.");
    QStringList headings;
    // Headings are added in criterion order, so an index from the dialog serves both as criterion
    // number and as place in `headings`.
    for (int c = 0; c < test.CriterionCount(); ++c)
      headings << QString::fromStdString(CriterionHeading(test.Terms(c), c));
    CriteriaComparisonDialog dialog(headings, &main);
    if (dialog.exec() != QDialog::Accepted) return;
    const auto criterion = [&test, &headings](int c) {
      return ComparedTestFromTables(test.CriterionSociomatrix(c), test.Roster(), test.CountText(),
                                    headings[c].toStdString());
    };
    window.CompareGiven(criterion(dialog.FirstCriterion()), criterion(dialog.SecondCriterion()));
  };
  main.N3->Add(item);
}

}  // namespace

void InstallComparisonCommands(TForm1& main) {
  TestDocument& test = main.Test();
  // Given a function and not a finished ComparedTest, so each call reads the test as it is then,
  // with its current file name and date.
  auto* window = new ComparisonWindow(
      [&test] {
        ComparedTest compared = ComparedTestFromTables(test.Sociomatrix(), test.Roster(), test.CountText(),
                                                       TestLabel(test.FileName(), test.Properties().date));
        // Follows the table conversion, since it needs the group size found there.
        compared.subunits = test.Subunits(compared.input.groupSize);
        return compared;
      },
      &main);
  auto* item = new TMenuItem(QStringLiteral("CompareTestItem"), QStringLiteral("Порівняти з тестом…"), &main);
  item->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  item->OnClick = [window] { window->ChooseAndCompare(); };
  main.N3->Add(item);
  InstallCriteriaComparison(main, *window);
}
