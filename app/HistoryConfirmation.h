#pragma once

class QWidget;
class TableHistory;

// Asks the user, over `owner`, before a command whose step is too large for the undo history takes
// effect: "Продовжити" keeps its result and empties the history, "Скасувати" takes it back.
void InstallHistoryConfirmation(QWidget* owner, TableHistory& history);

// Long work of the history runs beside progress over `owner`: packing a step on another thread,
// undo and redo on this one with events every 50 ms; a cancel leaves the test as it was.
void InstallHistoryProgress(QWidget* owner, TableHistory& history);
