#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenuBar>
#include <QString>
#include <functional>

class QMenu;

// A menu item: a command, or, once items are added to it, a submenu. Captions are shown as given:
// no shortcut keys, no mnemonics. The item's objectName is its component name.
class TMenuItem : public QAction {
  Q_OBJECT

 public:
  // owner: the window the item's submenu pops up over.
  TMenuItem(const QString& name, const QString& caption, QWidget* owner);

  // Appends an item to this item's submenu.
  void Add(TMenuItem* item);
  // The submenu, null while the item is a command.
  QMenu* Submenu() const { return m_submenu; }

  // Runs when the item is chosen; an error it raises is shown and the program goes on.
  std::function<void()> OnClick;

 private:
  QWidget* m_owner;
  QMenu* m_submenu = nullptr;
};

// The menu bar of a window; the window places it above its client area.
class TMainMenu : public QMenuBar {
  Q_OBJECT

 public:
  TMainMenu(const QString& name, QWidget* owner);

  // Appends an item to the bar.
  void Add(TMenuItem* item);
};

// The keys of "Скасувати" and "Повторити", the same in every window that answers them.
QList<QKeySequence> UndoShortcuts();
QList<QKeySequence> RedoShortcuts();
