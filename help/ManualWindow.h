#pragma once

#include <QWidget>

class QTextBrowser;

// "Посібник": the user's manual, shipped inside the program, in a window of its own that stays
// open beside the main window while the user works.
class ManualWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ManualWindow(QWidget* parent = nullptr);

  // Shows the window at the manual's beginning, or raises it where the reader left it.
  void ShowBeside(QWidget* mainWindow);

  QTextBrowser* ManualText = nullptr;
};
