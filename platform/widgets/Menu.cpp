/*
 * Builds menus from actions: a triggered item runs its OnClick through RunHandler, and an item
 * turns into a submenu once something is added to it.
 */
#include "platform/widgets/Menu.h"

#include <QMenu>

#include "platform/widgets/Application.h"

TMenuItem::TMenuItem(const QString& name, const QString& caption, QWidget* owner)
    : QAction(caption, owner), m_owner(owner) {
  setObjectName(name);
  // OnClick is read at each trigger, so it may be set or replaced after construction.
  connect(this, &QAction::triggered, this, [this] { RunHandler(OnClick); });
}

void TMenuItem::Add(TMenuItem* item) {
  if (!m_submenu) {
    m_submenu = new QMenu(m_owner);
    setMenu(m_submenu);
  }
  m_submenu->addAction(item);
}

TMainMenu::TMainMenu(const QString& name, QWidget* owner) : QMenuBar(owner) { setObjectName(name); }

void TMainMenu::Add(TMenuItem* item) { addAction(item); }

QList<QKeySequence> UndoShortcuts() { return QKeySequence::keyBindings(QKeySequence::Undo); }

QList<QKeySequence> RedoShortcuts() {
  return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)};
}
