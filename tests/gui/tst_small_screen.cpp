// The windows on a desktop smaller than the one they were designed on (or one scaled up): the
// main window moves just far enough to lie wholly on it, the dialogs stay centred.
#include <QScreen>
#include <QTest>

#include "app/Startup.h"
#include "help/Unit5.h"
#include "platform/widgets/Application.h"
#include "sociomatrix/Unit1.h"

class TestSmallScreen : public QObject {
  Q_OBJECT

 private slots:
  void init() { CreateForms(); }
  void cleanup() { DestroyForms(); }

  void mainWindowLiesWhollyOnTheDesktop() {
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(desktop.size(), QSize(640, 512));
    QVERIFY2(desktop.contains(Form1->frameGeometry()), "the main window runs off the desktop");
    QCOMPARE(Form1->frameGeometry().right(), desktop.right());
    QCOMPARE(Form1->frameGeometry().bottom(), desktop.bottom());
    QCOMPARE(Form1->size(), QSize(539, 419) - (Form1->frameGeometry().size() - Form1->geometry().size()));
  }

  void dialogsStayCentred() {
    Form5->show();
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(Form5->frameGeometry().center(), desktop.center());
    Form5->hide();
  }
};

int main(int argc, char** argv) {
  // A 640 x 512 desktop: what a 1280 x 1024 screen gives at a scale factor of 2.
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TEST_DATA_DIR "/../gui/small-screen.json");
  TApplication app(argc, argv);
  TestSmallScreen test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_small_screen.moc"
