/*
 * Checks the user manual's window as the main window opens it: by menu or F1, beside the main
 * window, and only once. Its text is compared with the menus themselves and with a table of
 * phrases, so a renamed command or a reworded passage can fail here. The text tests read the
 * document as one line of plain text, while the link test walks its formatted fragments. The forms
 * are built and destroyed around each test, so no window state passes from one to the next.
 */
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>

#include "WindowTestSupport.h"
#include "help/ManualWindow.h"
#include "help/Unit5.h"
#include "platform/widgets/Menu.h"
#include "sociomatrix/Unit1.h"

namespace {

// Looked up on every call because the forms are rebuilt for each test; null when Form1 has no
// child of that name.
ManualWindow* Manual() { return Form1->findChild<ManualWindow*>(QStringLiteral("ManualWindow")); }

// A command's text as the manual names it: no mnemonic marks, no trailing ellipsis.
QString NamedAs(const QAction* action) {
  QString text = ShownCaption(action);
  // U+2026 is a single QChar, so chopping one removes the whole ellipsis: "Експорт мережі…"
  // becomes "Експорт мережі". Three separate dots would stay.
  if (text.endsWith(QChar(0x2026))) text.chop(1);
  return text.trimmed();
}

// Every action of a menu and of its submenus, depth first.
void CollectActions(const QList<QAction*>& actions, QList<QAction*>& into) {
  for (QAction* action : actions) {
    if (action->isSeparator()) continue;
    // An action that opens a submenu is added before its children, so the submenu's own title must
    // stand in the manual too.
    into << action;
    if (action->menu()) CollectActions(action->menu()->actions(), into);
  }
}

// The manual's text with its lines joined by spaces, as a reader meets a phrase that wraps.
QString ManualPlainText() { return Manual()->ManualText->document()->toPlainText().simplified(); }

}  // namespace

class TestManualWindow : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    CreateForms();
    Form1->show();
    // Qt matches window shortcuts against the active window, so f1OpensTheManual depends on this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(Form1));
  }
  void cleanup() { DestroyForms(); }

  void commandIsFirstInHelpMenuWithF1() {
    const QList<QAction*> items = Form1->N4->Submenu()->actions();
    QVERIFY(!items.isEmpty());
    QCOMPARE(items.first()->objectName(), QStringLiteral("ManualItem"));
    QCOMPARE(items.first()->text(), QStringLiteral("Посібник"));
    QCOMPARE(items.first()->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(items.at(1), Form1->N5);
  }

  void menuOpensTheManualBesideTheMainWindow() {
    QVERIFY(Manual());
    // The window exists from the start but hidden, so the visibility seen after the trigger is the
    // command's doing.
    QVERIFY(!Manual()->isVisible());
    Form1->findChild<TMenuItem*>(QStringLiteral("ManualItem"))->trigger();
    QVERIFY(Manual()->isVisible());
    QVERIFY(Manual()->isWindow());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(ManualPlainText().startsWith(QStringLiteral("Посібник користувача програми «Гуртограф»")));
  }

  void f1OpensTheManual() {
    QTest::keyClick(Form1, Qt::Key_F1);
    QVERIFY(Manual()->isVisible());
  }

  void helpWindowStaysAsItWas() {
    Form1->findChild<TMenuItem*>(QStringLiteral("ManualItem"))->trigger();
    QCOMPARE(Form5->windowTitle(), QStringLiteral("Справка"));
    QVERIFY(Form5->Memo1->toPlainText().startsWith(
        QStringLiteral("Програма Гуртограф розрахована для спрощення роботи з тестування")));
    QVERIFY(!Form5->Memo1->toPlainText().contains(QStringLiteral("Посібник")));
  }

  // Whatever menu or submenu is added, the manual must name each of its commands.
  void everyMenuCommandIsNamedInTheManual() {
    QList<QAction*> actions;
    CollectActions(Form1->MainMenu1->actions(), actions);
    // Guards against a collection that comes back nearly empty, with which the loop below would
    // have nothing to report and would pass.
    QVERIFY(actions.size() > 20);
    const QString manual = ManualPlainText();
    QStringList missing;
    for (const QAction* action : actions) {
      // Names are gathered instead of failing on the first, so one run lists every command the
      // manual lacks. The match is case-sensitive.
      if (!manual.contains(NamedAs(action))) missing << NamedAs(action);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
  }

  void manualNamesWhatTheUserMustFind_data() {
    QTest::addColumn<QString>("phrase");
    const char* phrases[] = {
        // The label over stale counts, the keyboard's marks and the documents' sections menu.
        "Підсумки застаріли — Розрахувати тест",
        "поточною стає наступна клітинка",
        "Розділи документа",
        // Each file by its extension.
        ".hurtohraf",
        ".GrpLst",
        ".xlsx",
        "PDF",
        // Every formula.
        "Iс(k) = (P(k) − R(k)) / (n − 1)",
        "Iсум(k) = (M+(k) − M−(k)) / (n − 1)",
        "Iє = (M+(1) + … + M+(n)) / (n(n − 1))",
        "Iр = (M−(1) + … + M−(n)) / (n(n − 1))",
        "Iз = Iє − Iр",
        // Every status and sociometric group, and the legend's lines.
        "Зірка",
        "Переважний",
        "Приємний",
        "Ізольований",
        "Зацькований",
        "популярний",
        "суперечливий",
        "середній",
        "не класифіковано",
        "непомічений",
        "відхилений",
        "взаємний вибір",
        "взаємне відхилення",
        "вибір у відповідь на відхилення",
        "не обраний ніким",
        "відхилений більше, ніж обраний",
        // The features beyond the first version.
        "Властивості тесту",
        "Анкети",
        "Опитування",
        "Імпорт відповідей",
        "Підрозділи",
        "Порівняння тестів",
        "Розподіл на групи",
        "Резервна копія",
    };
    for (const char* phrase : phrases) QTest::newRow(phrase) << QString::fromUtf8(phrase);
  }
  void manualNamesWhatTheUserMustFind() {
    QFETCH(QString, phrase);
    // ManualPlainText collapses runs of whitespace, so a phrase in the table must use single
    // spaces and no line breaks.
    QVERIFY2(ManualPlainText().contains(phrase), qPrintable(phrase));
  }

  // A link of the contents that leads nowhere would leave the reader where they are.
  void everyLinkOfTheManualLeadsToAPlaceInIt() {
    const QTextDocument* document = Manual()->ManualText->document();
    QSet<QString> anchors;
    QStringList links;
    // Anchors and links are gathered in one pass and compared only afterwards, because a link in
    // the contents can point to an anchor further down.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        for (const QString& name : format.anchorNames()) anchors.insert(name);
        if (!format.anchorHref().isEmpty()) links << format.anchorHref();
      }
    }
    QVERIFY(links.size() >= 14);
    for (const QString& link : links) {
      QVERIFY2(link.startsWith(QLatin1Char('#')), qPrintable(link));
      // mid(1) drops the '#': a link "#indices" needs an anchor named "indices".
      QVERIFY2(anchors.contains(link.mid(1)), qPrintable(link));
    }
  }

  void showingAgainRaisesTheSameWindow() {
    Form1->findChild<TMenuItem*>(QStringLiteral("ManualItem"))->trigger();
    ManualWindow* first = Manual();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    first->ManualText->scrollToAnchor(QStringLiteral("indices"));
    const int scrolled = first->ManualText->verticalScrollBar()->value();
    // A position of 0 is also what a freshly made window would show, so only a positive one can
    // prove that the second trigger kept the reader's place.
    QVERIFY(scrolled > 0);
    Form1->findChild<TMenuItem*>(QStringLiteral("ManualItem"))->trigger();
    QCOMPARE(Form1->findChildren<ManualWindow*>().size(), qsizetype(1));
    QCOMPARE(first->ManualText->verticalScrollBar()->value(), scrolled);
  }
};

WINDOW_TEST_MAIN(TestManualWindow)
#include "tst_manual_window.moc"
