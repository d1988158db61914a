#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenuBar>
#include <QString>
#include <functional>

class QMenu;

// A menu item: a command, or, once items are added to it, a submenu. Captions are shown as given,
// with no shortcut keys; in a menu bar and its menus each item is given a mnemonic (GiveMnemonics),
// which underlines a letter and changes nothing else. The item's objectName is its component name.
class TMenuItem : public QAction {
  Q_OBJECT

 public:
  // owner: the window the item's submenu pops up over.
  TMenuItem(const QString& name, const QString& caption, QWidget* owner);

  // Appends an item to this item's submenu.
  void Add(TMenuItem* item);
  // The caption as given, without the mnemonic's "&".
  const QString& Caption() const { return m_caption; }
  // The submenu, null while the item is a command.
  QMenu* Submenu() const { return m_submenu; }

  // Runs when the item is chosen; an error it raises is shown and the program goes on.
  std::function<void()> OnClick;

 private:
  QWidget* m_owner;
  QMenu* m_submenu = nullptr;
  QString m_caption;
};

// The menu bar of a window; the window places it above its client area. It is reached by the
// keyboard as EnableKeyboardMenus says.
class TMainMenu : public QMenuBar {
  Q_OBJECT

 public:
  TMainMenu(const QString& name, QWidget* owner);

  // Appends an item to the bar.
  void Add(TMenuItem* item);

 protected:
  void actionEvent(QActionEvent* event) override;
};

// Gives every action a mnemonic of its own among `actions` (a menu's or a bar's): Qt's "&" before
// the first letter of the caption that no earlier action took, a word's first letter preferred.
// An action keeps its caption otherwise; a "&" of the caption itself stays a "&".
void GiveMnemonics(const QList<QAction*>& actions);
// The caption as the user reads it: the action's text without its mnemonic's mark.
QString ShownCaption(const QAction* action);
// Mnemonics for the bar's menus and every menu under them, as they are added or shown; F10 in the
// bar's window opens its first menu, Alt with a mnemonic opens that menu, and Esc closes.
void EnableKeyboardMenus(QMenuBar* bar);

// The keys of "Скасувати" and "Повторити", the same in every window that answers them.
QList<QKeySequence> UndoShortcuts();
QList<QKeySequence> RedoShortcuts();
