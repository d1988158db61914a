#pragma once

class TForm1;
class TForm2;

// "Звіт" -> "Порівняти з тестом…" (Ctrl+Shift+C): the comparison window, comparing a saved test
// with the test the main and roster windows show. The window belongs to the main window.
void InstallComparisonCommands(TForm1& main, TForm2& roster);
