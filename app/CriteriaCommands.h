#pragma once

class TForm1;

// "Звіт" -> "Критерії…" (CriteriaItem): each person across the test's criteria.
void InstallCriteriaCommands(TForm1& main);
