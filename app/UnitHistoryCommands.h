#pragma once

class TForm1;

// "Звіт" -> "Динаміка підрозділу…": the window of the unit over several tests, starting from the
// test the main window shows. The window belongs to the main window.
void InstallUnitHistoryCommands(TForm1& main);
