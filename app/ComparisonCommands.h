#pragma once

class TForm1;

// "Звіт" -> "Порівняти з тестом…" (Ctrl+Shift+C): the comparison window, comparing a saved test
// with the test the main window shows, labelled by its file and date. The window belongs to the
// main window.
void InstallComparisonCommands(TForm1& main);
