/*
 * Gives menu items underlined letters that are unique within their menu or bar, and opens the bar
 * with F10. The shown text of an action is rebuilt from its plain caption, kept in a dynamic
 * property, so the letters can be handed out again whenever items come or go. GiveMnemonics works
 * on one level; a submenu it meets is hooked to do the same for its own items just before it
 * shows, which carries the work down the tree.
 */
#include "platform/widgets/Menu.h"

#include <QActionEvent>
#include <QMenu>
#include <QSet>
#include <QShortcut>

#include "platform/widgets/Application.h"

namespace {

// The property that keeps an action's caption as it was given, before its mnemonic.
constexpr const char* kPlainCaption = "plainCaption";

// "Save && E&xit" gives "Save & Exit"; a lone "&" at the very end has no letter to mark and stays.
QString CaptionWithoutMnemonic(const QString& text) {
  // "&&" is a "&", a single "&" only marks the letter after it.
  QString caption;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    caption += text[i];
  }
  return caption;
}

// The first call strips the text and keeps the result; later calls must read the kept caption, as
// text() by then carries the mark GiveMnemonics added.
QString PlainCaption(QAction* action) {
  const QVariant kept = action->property(kPlainCaption);
  if (kept.isValid()) return kept.toString();
  QString caption = CaptionWithoutMnemonic(action->text());
  action->setProperty(kPlainCaption, caption);
  return caption;
}

// Where the mnemonic of a caption goes: the first letter, a word's first preferred, that `taken`
// lacks; -1 when every letter is taken.
qsizetype MnemonicPlace(const QString& caption, const QSet<QChar>& taken) {
  // Letters are compared in lower case, so "F" and "f" count as one; digits qualify too.
  const auto free = [&](qsizetype i) {
    return caption[i].isLetterOrNumber() && !taken.contains(caption[i].toLower());
  };
  for (qsizetype i = 0; i < caption.size(); ++i)
    if ((i == 0 || !caption[i - 1].isLetterOrNumber()) && free(i)) return i;
  for (qsizetype i = 0; i < caption.size(); ++i)
    if (free(i)) return i;
  return -1;
}

// Items may be added to a menu after it was given mnemonics: it gives them again as it shows.
void GiveMnemonicsAsShown(QMenu* menu) {
  constexpr const char* kGivesAsShown = "givesMnemonicsAsShown";
  // GiveMnemonics comes here on each pass over an item with a submenu; the flag keeps the menu
  // from being connected again each time.
  if (menu->property(kGivesAsShown).toBool()) return;
  menu->setProperty(kGivesAsShown, true);
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { GiveMnemonics(menu->actions()); });
}

}  // namespace

QString ShownCaption(const QAction* action) {
  const QVariant kept = action->property(kPlainCaption);
  return kept.isValid() ? kept.toString() : CaptionWithoutMnemonic(action->text());
}

// Earlier actions choose first: "File", "Find", "Format" become "&File", "F&ind", "F&ormat".
// Separators and empty texts take no letter, and a caption whose letters are all taken gets no
// mark.
void GiveMnemonics(const QList<QAction*>& actions) {
  QSet<QChar> taken;
  for (QAction* action : actions) {
    if (action->isSeparator() || action->text().isEmpty()) continue;
    const QString caption = PlainCaption(action);
    const qsizetype place = MnemonicPlace(caption, taken);
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
      if (i == place) text += QLatin1Char('&');
      text += caption[i];
      if (caption[i] == QLatin1Char('&')) text += QLatin1Char('&');
    }
    if (place >= 0) taken.insert(caption[place].toLower());
    if (text != action->text()) action->setText(text);
    if (action->menu()) GiveMnemonicsAsShown(action->menu());
  }
}

void EnableKeyboardMenus(QMenuBar* bar) {
  GiveMnemonics(bar->actions());
  // The shortcut belongs to the bar's parent where there is one. The actions are looked up at each
  // press, so items added later count, and hidden or disabled ones are passed over.
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar->parentWidget() ? bar->parentWidget() : bar);
  f10->setObjectName(QStringLiteral("MenuBarShortcut"));
  QObject::connect(f10, &QShortcut::activated, bar, [bar] {
    for (QAction* action : bar->actions()) {
      if (action->isVisible() && action->isEnabled()) {
        bar->setActiveAction(action);
        return;
      }
    }
  });
}

TMenuItem::TMenuItem(const QString& name, const QString& caption, QWidget* owner)
    : QAction(caption, owner), m_owner(owner), m_caption(caption) {
  setObjectName(name);
  // Storing the caption here makes its "&" literal: "A&B" becomes "&A&&B" when A is free, where
  // stripping the text would have lost the sign.
  setProperty(kPlainCaption, caption);
  connect(this, &QAction::triggered, this, [this] { RunHandler(OnClick); });
}

void TMenuItem::Add(TMenuItem* item) {
  // The first Add turns the command into a submenu.
  if (!m_submenu) {
    m_submenu = new QMenu(m_owner);
    setMenu(m_submenu);
    GiveMnemonicsAsShown(m_submenu);
  }
  m_submenu->addAction(item);
  GiveMnemonics(m_submenu->actions());
}

TMainMenu::TMainMenu(const QString& name, QWidget* owner) : QMenuBar(owner) {
  setObjectName(name);
  EnableKeyboardMenus(this);
}

void TMainMenu::Add(TMenuItem* item) { addAction(item); }

// Answers only additions and removals. GiveMnemonics changes action texts, which sends change
// events here too, and answering those would call it again from inside itself.
void TMainMenu::actionEvent(QActionEvent* event) {
  QMenuBar::actionEvent(event);
  if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved)
    GiveMnemonics(actions());
}

QList<QKeySequence> UndoShortcuts() { return QKeySequence::keyBindings(QKeySequence::Undo); }

QList<QKeySequence> RedoShortcuts() {
  return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)};
}
