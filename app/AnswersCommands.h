#pragma once

class TForm1;
class TForm2;

// "База о\с" -> "Анкети…" (Ctrl+E), "Опитування" and "Файл" -> "Імпортувати відповіді…": the
// answer windows over the main window's sociomatrix, the roster window's persons and the test's
// history. The windows belong to the main window.
void InstallAnswersCommands(TForm1& main, TForm2& roster);
