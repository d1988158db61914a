/*
 * Builds lists of export formats, each pairing an extension with a function that writes a test,
 * and runs the chosen one in the background. The list makes the save dialog's filter and later
 * turns the dialog's answer back into a format, so a command must use the same list for both. The
 * network export writes the open test itself; the pseudonymised export writes a temporary
 * TestDocument filled with coded contents, and so reuses the same writers unchanged.
 */
#include "app/NetworkCommands.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "documents/DocumentCommands.h"
#include "network/NetworkFile.h"
#include "platform/core/PlatformError.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Locale.h"
#include "platform/widgets/Menu.h"
#include "progress/ProgressDialog.h"
#include "pseudonyms/CodeSheet.h"
#include "pseudonyms/Pseudonymisation.h"
#include "report/TextExport.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"

namespace {

// A format the export dialogs offer, and how it writes a test.
struct ExportFormat {
  // Must be lower case, since ChosenExport compares it with a lower-cased extension: "A.PDF"
  // matches "pdf".
  std::string extension;  // without its dot
  QString description;
  std::function<void(const std::string& path, const TestDocument& test, const ProgressCallback& progress)>
      write;
};

std::vector<ExportFormat> NetworkExportFormats() {
  std::vector<ExportFormat> formats;
  for (const NetworkFormatInfo& info : NetworkFormats()) {
    // `info.format` is copied into the writer, so the writer does not depend on `info` after the
    // loop.
    formats.push_back({info.extension, QString::fromUtf8(info.description),
                       [format = info.format](const std::string& path, const TestDocument& test,
                                              const ProgressCallback& progress) {
                         SaveNetworkFile(path, format, BuildNetworkGraph(test), progress);
                       }});
  }
  return formats;
}

// Every export, for the pseudonymised copies: the documents read the coded copy, whose split into
// groups names persons by their codes too.
std::vector<ExportFormat> AllExportFormats() {
  std::vector<ExportFormat> formats = NetworkExportFormats();
  formats.push_back({"xlsx", QStringLiteral("Книга Excel"),
                     [](const std::string& path, const TestDocument& test, const ProgressCallback& progress) {
                       SaveWorkbookFile(path, test, progress);
                     }});
  formats.push_back({"txt", QStringLiteral("Таблиця і звіт (текст)"),
                     [](const std::string& path, const TestDocument& test, const ProgressCallback& progress) {
                       // A copy, because RewriteHeaderRow changes the table and the test is const.
                       CellTable table = test.Sociomatrix();
                       RewriteHeaderRow(table, test.CountText());
                       WriteTextExport(path, table, test.ReportText(), progress);
                     }});
  formats.push_back({"pdf", QStringLiteral("Документ PDF"),
                     [](const std::string& path, const TestDocument& test, const ProgressCallback& progress) {
                       SaveReportPdf(path, test, DocumentSectionChoice(), progress);
                     }});
  return formats;
}

QString FilterOf(const std::vector<ExportFormat>& formats) {
  QStringList parts;
  // Description and pattern alternate in list order, e.g. "Книга Excel|*.xlsx|Таблиця і звіт
  // (текст)|*.txt", so a filter's place is its format's place.
  for (const ExportFormat& format : formats)
    parts << format.description << QStringLiteral("*.") + QString::fromStdString(format.extension);
  return parts.join(QLatin1Char('|'));
}

// The chosen name and the format its extension names; a name without one of them gets the
// extension of the filter left chosen.
std::pair<std::string, const ExportFormat*> ChosenExport(const TFileDialog& dialog,
                                                         const std::vector<ExportFormat>& formats) {
  const std::string& path = dialog.FileName();
  const std::string extension = LowerCaseExtension(path);
  // A known extension in the name wins over the filter chosen. The returned pointer is into
  // `formats`, which must outlive its use.
  for (const ExportFormat& format : formats)
    if (!extension.empty() && format.extension == extension) return {path, &format};
  // Filters count from 1, so index 2 is formats[1]; an index out of range falls back to the first
  // format, which needs a list that is not empty. An unknown extension is kept and the format's
  // own added: "group.v2" with the text filter becomes "group.v2.txt".
  const int index = dialog.FilterIndex();
  const ExportFormat& format = index >= 1 && index <= static_cast<int>(formats.size())
                                   ? formats[static_cast<std::size_t>(index - 1)]
                                   : formats[0];
  return {path + "." + format.extension, &format};
}

}  // namespace

void InstallNetworkCommands(TForm1& main) {
  TestDocument& test = main.Test();
  // The dialogs last the run, so that each offers the name last chosen in it.
  auto networkFormats = std::make_shared<std::vector<ExportFormat>>(NetworkExportFormats());
  std::shared_ptr<TSaveDialog> networkDialog = MakeSaveDialog(&main, FilterOf(*networkFormats), QString());
  auto* networkItem =
      new TMenuItem(QStringLiteral("ExportNetworkItem"), QStringLiteral("Експорт мережі…"), &main);
  networkItem->OnClick = [&main, &test, networkFormats, networkDialog] {
    if (!networkDialog->Execute()) return;
    const auto chosen = ChosenExport(*networkDialog, *networkFormats);
    const std::string& path = chosen.first;
    const ExportFormat* format = chosen.second;
    // The work borrows `path` and `format` from this handler by reference, so it must end before
    // the handler returns.
    RunInBackground(&main, QStringLiteral("Експорт мережі…"),
                    [&](const ProgressCallback& progress) { format->write(path, test, progress); });
  };

  auto* codeSubunitsItem =
      new TMenuItem(QStringLiteral("CodeSubunitsItem"), QStringLiteral("Кодувати підрозділи"), &main);
  codeSubunitsItem->setCheckable(true);
  // One list for both filter and lookup, shared with the handler so that the pointers from
  // ChosenExport stay valid.
  auto allFormats = std::make_shared<std::vector<ExportFormat>>(AllExportFormats());
  std::shared_ptr<TSaveDialog> sheetDialog =
      MakeSaveDialog(&main, QStringLiteral("Кодова таблиця (CSV)|*.csv"), QStringLiteral("csv"));
  std::shared_ptr<TSaveDialog> pseudonymisedDialog = MakeSaveDialog(&main, FilterOf(*allFormats), QString());
  auto* pseudonymisedItem = new TMenuItem(QStringLiteral("ExportPseudonymisedItem"),
                                          QStringLiteral("Експорт знеособлених даних…"), &main);
  pseudonymisedItem->OnClick = [&main, &test, codeSubunitsItem, allFormats, sheetDialog,
                                pseudonymisedDialog] {
    if (!sheetDialog->Execute()) return;
    const std::string sheetPath = sheetDialog->FileName();
    // Read before the export file is asked for, so an exception here ends the command with nothing
    // written. It is not const because PseudonymisedContents may add codes to it.
    CodeSheet sheet = ReadCodeSheet(sheetPath);
    if (!pseudonymisedDialog->Execute()) return;
    const auto chosen = ChosenExport(*pseudonymisedDialog, *allFormats);
    const std::string& path = chosen.first;
    const ExportFormat* format = chosen.second;
    // Checked before anything is written; the names are expanded so that a relative and a full
    // spelling of one path compare equal.
    if (ExpandFileName(path) == ExpandFileName(sheetPath))
      throw PlatformError(
          "Знеособлені дані не можна записати у файл кодової таблиці: оберіть інше ім'я файлу.");
    // Read here, before the background work starts, so that the work does not touch the menu item.
    const SubunitCoding subunits = codeSubunitsItem->isChecked() ? SubunitCoding::Code : SubunitCoding::Keep;
    const char separator = DecimalSeparator();
    RunInBackground(
        &main, QStringLiteral("Експорт знеособлених даних…"), [&](const ProgressCallback& progress) {
          // The codes go into a separate document, filled from a snapshot, so the open test keeps
          // its names; the coded copy is destroyed when the work ends.
          TestDocument coded;
          coded.Replace(PseudonymisedContents(test.Snapshot(), sheet, subunits, separator), "знеособлення");
          // The exports of one criterion (the text, the documents' details) give the one shown, as
          // the plain exports do.
          coded.ChooseCriterion(test.CurrentCriterion());
          // The sheet first: an export that then fails leaves codes in the sheet that the next export
          // gives the same persons, never a file whose codes the sheet lacks.
          if (sheet.Changed()) SaveCodeSheet(sheetPath, sheet);
          format->write(path, coded, progress);
        });
  };

  // Each goes in just before N14, so they stand in the menu in the order of this list.
  for (TMenuItem* item : {networkItem, pseudonymisedItem, codeSubunitsItem})
    main.N1->Submenu()->insertAction(main.N14, item);
}
