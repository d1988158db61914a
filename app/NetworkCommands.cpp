#include "app/NetworkCommands.h"

#include <QStringList>
#include <memory>

#include "network/NetworkFile.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "progress/ProgressDialog.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"

namespace {

// "GraphML|*.graphml|GEXF 1.3|*.gexf|...", in the order of NetworkFormats().
QString NetworkFilter() {
  QStringList parts;
  for (const NetworkFormatInfo& info : NetworkFormats())
    parts << QString::fromUtf8(info.description) << QStringLiteral("*.") + QLatin1String(info.extension);
  return parts.join(QLatin1Char('|'));
}

// The chosen name with the format its extension names; a name without one gets the extension of the
// filter left chosen.
std::pair<std::string, NetworkFormat> ChosenNetworkFile(const TFileDialog& dialog) {
  if (const std::optional<NetworkFormat> format = NetworkFormatOfPath(dialog.FileName()))
    return {dialog.FileName(), *format};
  const std::vector<NetworkFormatInfo>& formats = NetworkFormats();
  const int index = dialog.FilterIndex();
  const NetworkFormatInfo& info = index >= 1 && index <= static_cast<int>(formats.size())
                                      ? formats[static_cast<std::size_t>(index - 1)]
                                      : formats[0];
  return {dialog.FileName() + "." + info.extension, info.format};
}

}  // namespace

void InstallNetworkCommands(TForm1& main) {
  TestDocument& test = main.Test();
  // One dialog for the run, so that it offers the name last chosen.
  std::shared_ptr<TSaveDialog> dialog = MakeSaveDialog(&main, NetworkFilter(), QString());
  auto* item = new TMenuItem(QStringLiteral("ExportNetworkItem"), QStringLiteral("Експорт мережі…"), &main);
  item->OnClick = [&main, &test, dialog] {
    if (!dialog->Execute()) return;
    const auto [path, format] = ChosenNetworkFile(*dialog);
    RunInBackground(&main, QStringLiteral("Експорт мережі…"), [&](const ProgressCallback& progress) {
      SaveNetworkFile(path, format, BuildNetworkGraph(test), progress);
    });
  };
  main.N1->Submenu()->insertAction(main.N14, item);
}
