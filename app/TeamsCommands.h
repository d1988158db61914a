#pragma once

class TForm1;

// "Звіт" → "Розподіл на групи…": makes the split window over the main and roster windows' tables,
// adds its menu item to the main window, and hands the split shown to the workbook.
void InstallTeamsCommands(TForm1& main);
