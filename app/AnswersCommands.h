#pragma once

class TForm1;

// "База о\с" -> "Анкети…" (Ctrl+E), "Опитування" and "Файл" -> "Імпортувати відповіді…": the
// answer windows over the test the main window shows. The windows belong to the main window.
void InstallAnswersCommands(TForm1& main);
