#pragma once

class TForm1;

// "Файл" -> "Експорт мережі…" (ExportNetworkItem): the test as a network file for the tools of
// network analysis, its format chosen in the save dialog's filter or by the name's extension.
void InstallNetworkCommands(TForm1& main);
