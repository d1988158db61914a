#pragma once

class TForm1;

// The commands of data that leave the program, in "Файл":
// - "Експорт мережі…" (ExportNetworkItem): the test as a network file for the tools of network
//   analysis;
// - "Експорт знеособлених даних…" (ExportPseudonymisedItem): any export (network files, the workbook,
//   the text export, the report's PDF) with codes from a code sheet in place of names, asking for
//   the sheet first, then for the file; "Кодувати підрозділи" (CodeSubunitsItem, checkable) codes
//   the sub-units too.
// In either file dialog the format is chosen by the name's extension or, for a name without one, by
// the filter left chosen.
void InstallNetworkCommands(TForm1& main);
