#pragma once

class QWidget;
class TableHistory;

// Asks the user, over `owner`, before a command whose step is too large for the undo history takes
// effect: "Продовжити" keeps its result and empties the history, "Скасувати" takes it back.
void InstallHistoryConfirmation(QWidget* owner, TableHistory& history);
