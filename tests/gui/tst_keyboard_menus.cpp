// The menus by keyboard: F10 opens the menu bar, every menu and item has an Alt mnemonic of its
// own within its menu, a mnemonic opens its menu and chooses its item, and Esc closes.
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "WindowTestSupport.h"
#include "platform/widgets/Menu.h"
#include "sociogram/SociogramWindow.h"

namespace {

// The letter a caption's mnemonic marks, or a null character when it has none.
QChar MnemonicOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
    ++i;
  }
  return {};
}

// Every item of the actions, and of every menu under them as it shows, has a mnemonic that no
// other item beside it has; the caption read is unchanged. `path` names the menus for messages.
void ExpectEveryItemReachable(const QList<QAction*>& actions, const QString& path) {
  QSet<QChar> seen;
  for (QAction* action : actions) {
    if (action->isSeparator() || action->text().isEmpty()) continue;
    const QString where = path + QStringLiteral(" / ") + ShownCaption(action);
    const QChar letter = MnemonicOf(action->text());
    QVERIFY2(!letter.isNull(), qPrintable(where + QStringLiteral(": no mnemonic")));
    QVERIFY2(!seen.contains(letter), qPrintable(where + QStringLiteral(": a mnemonic taken above")));
    seen.insert(letter);
    QCOMPARE(QString(action->text()).remove(QLatin1Char('&')), ShownCaption(action));
    if (QMenu* menu = action->menu()) {
      emit menu->aboutToShow();
      ExpectEveryItemReachable(menu->actions(), where);
    }
  }
}

// Presses a letter key, as a Ukrainian keyboard layout gives it.
void PressLetter(QWidget* widget, QChar letter, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(letter.toUpper().unicode()), QString(letter),
                      modifiers);
}

}  // namespace

class TestKeyboardMenus : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    CreateForms();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
  }
  void cleanup() { DestroyForms(); }

  void everyItemOfEveryMenuHasAMnemonicOfItsOwn() {
    ExpectEveryItemReachable(Form1->MainMenu1->actions(), QStringLiteral("головне вікно"));
    auto* bar = SociogramForm->findChild<QMenuBar*>(QStringLiteral("SociogramMenuBar"));
    QVERIFY(bar);
    ExpectEveryItemReachable(bar->actions(), QStringLiteral("соціограма"));
  }

  void f10OpensTheMenuBarAndEscClosesIt() {
    Form1->activateWindow();
    QTRY_VERIFY(Form1->isActiveWindow());
    QTest::keyClick(Form1, Qt::Key_F10);
    QTRY_COMPARE(QApplication::activePopupWidget(), Form1->N1->menu());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!Form1->N1->menu()->isVisible());
  }

  void altAndMnemonicsOpenAMenuAndChooseItsItem() {
    Form1->activateWindow();
    QTRY_VERIFY(Form1->isActiveWindow());
    Form1->SociogramItem->OnClick = [] {};
    const QSignalSpy chosen(Form1->SociogramItem, &QAction::triggered);
    PressLetter(Form1, MnemonicOf(Form1->N3->text()), Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), Form1->N3->menu());
    PressLetter(QApplication::activePopupWidget(), MnemonicOf(Form1->SociogramItem->text()));
    QTRY_COMPARE(chosen.count(), 1);
    QVERIFY(!Form1->N3->menu()->isVisible());
  }
};

WINDOW_TEST_MAIN(TestKeyboardMenus)
#include "tst_keyboard_menus.moc"
