#pragma once

class TForm1;

// "Допомога" -> "Посібник" (F1): shows the manual window, made here and owned by the main window.
void InstallManualCommand(TForm1& main);
