#include "app/ManualCommand.h"

#include <QKeySequence>
#include <QMenu>

#include "help/ManualWindow.h"
#include "platform/widgets/Menu.h"
#include "sociomatrix/Unit1.h"

void InstallManualCommand(TForm1& main) {
  auto* manual = new ManualWindow(&main);
  auto* item = new TMenuItem(QStringLiteral("ManualItem"), QStringLiteral("Посібник"), &main);
  item->setShortcut(QKeySequence(Qt::Key_F1));
  // First in "Допомога", before the short help the program always had.
  main.N4->Submenu()->insertAction(main.N5, item);
  // Held by the window too, so F1 works while no menu is open.
  main.addAction(item);
  item->OnClick = [manual, &main] { manual->ShowBeside(&main); };
}
