/*
 * Checks the platform layer that the windows stand on: captions, error reporting, menu items,
 * modal forms and file dialogs. One main form and one dialog are created in initTestCase and
 * shared by the tests, so each test has to leave them usable for the next, while the error
 * collector is renewed for every test. A modal call blocks until its window closes, so tests first
 * schedule an action with WhenModalShows, then make the call and check what the action recorded.
 * The test that closes the main window has to run last.
 */
#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "WindowTestSupport.h"
#include "platform/core/PlatformError.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Menu.h"

namespace {

// Runs the action once the modal widget of the given type shows; gives up after a few seconds so
// that a failing test cannot hang.
template <typename Widget>
void WhenModalShows(std::function<void(Widget*)> action, int triesLeft = 200) {
  // Must be called before the modal call, whose own event loop then fires the timer. The action is
  // copied into each new timer, but whatever it captures by reference has to outlive the wait: 200
  // retries 10 ms apart, about two seconds.
  QTimer::singleShot(10, qApp, [action, triesLeft] {
    if (auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget())) {
      action(widget);
    } else if (triesLeft > 0) {
      // No modal widget and one of another type are treated alike: both may still give way to the
      // expected one.
      WhenModalShows<Widget>(action, triesLeft - 1);
    } else if (QWidget* other = QApplication::activeModalWidget()) {
      // Closing the unexpected window lets the blocked call return, so the test goes on to its
      // checks and fails there.
      other->close();
    }
  });
}

// Types a full path into the file dialog's name field, as the user would.
void TypeFileName(QFileDialog* dialog, const QString& path) {
  // This is the object name inside Qt's own file dialog; a native one has no such child. A failed
  // QVERIFY leaves just this helper, not the test that called it.
  auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(nameField);
  nameField->setText(path);
}

// Throws from its mouse press, as a control's handler can when it is not run through RunHandler.
class ThrowingWidget : public QWidget {
 public:
  int presses = 0;

 protected:
  // Counts before it throws, so a test can tell that the press arrived even though the handler
  // failed.
  void mousePressEvent(QMouseEvent*) override {
    ++presses;
    throw PlatformError("'abc' is not a valid integer value");
  }
};

}  // namespace

// QTest runs the private slots in the order of their declaration and calls a slot ending in _data
// for the rows of the test with the same name.
class TestApplication : public QObject {
  Q_OBJECT

 private:
  // Held by pointer so that init and cleanup can limit its life to one test. While it lives,
  // reported errors are collected instead of shown in a box, which would block the run.
  std::unique_ptr<ErrorCollector> m_errors;
  TForm* m_mainForm = nullptr;
  TForm* m_dialog = nullptr;
  QPushButton* m_mainButton = nullptr;
  // Not reset between tests, so they compare it with a value taken just before the click.
  int m_mainButtonClicks = 0;

 private slots:
  void initTestCase() {
    // The first window created is the main window.
    m_mainForm = new TForm;
    m_mainForm->SetBounds(100, 80, 300, 200);
    m_mainButton = new QPushButton(QStringLiteral("Кнопка"), m_mainForm);
    m_mainButton->setGeometry(10, 10, 100, 30);
    connect(m_mainButton, &QPushButton::clicked, this, [this] { ++m_mainButtonClicks; });
    m_mainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_mainForm));
    // SetBounds gives the outer size of the window, frame included.
    QCOMPARE(m_mainForm->frameGeometry(), QRect(100, 80, 300, 200));

    // Created after the main form on purpose, since the order of creation decides which window is
    // the main one.
    m_dialog = new TForm;
    m_dialog->SetBorderStyle(TForm::bsDialog);
    m_dialog->SetClientSize(397, 294);
    m_dialog->SetPosition(TForm::poDesktopCenter);
  }

  void init() { m_errors = std::make_unique<ErrorCollector>(); }

  void cleanup() {
    m_errors.reset();
    // The dialog outlives the test, while a handler may hold references to the test's local
    // variables.
    m_dialog->OnActivate = {};
  }

  void cleanupTestCase() {
    delete m_dialog;
    delete m_mainForm;
  }

  // The rows fix the rule: drop the folder, cut at the first full stop, keep the first letter as
  // it is and lower the rest. So "hurtohraf" stays as it is, and the full stop in the folder
  // "/a.b/" does not count.
  void captionIsTheProgramFileName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    QTest::newRow("plain name") << "/usr/bin/hurtohraf"
                                << "hurtohraf";
    QTest::newRow("upper case after the first letter") << "/opt/HURTOHRAF.EXE"
                                                       << "Hurtohraf";
    QTest::newRow("cut at the first full stop") << "/a.b/Prog.v2.bin"
                                                << "Prog";
    QTest::newRow("Cyrillic name") << "/tmp/ГУРТОГРАФ"
                                   << "Гуртограф";
  }
  void captionIsTheProgramFileName() {
    QFETCH(QString, path);
    QFETCH(QString, caption);
    QCOMPARE(ApplicationTitle(path), caption);
  }

  // A full stop is added when the last character has a code above that of the full stop itself. A
  // slash comes right after it and gets one; a hyphen, a closing parenthesis and a space come
  // before it and get none. An empty message stays empty.
  void fullStopAddedAfterCharactersBeyondIt_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Stream write error"
                            << "Stream write error.";
    QTest::newRow("digit") << "List index out of bounds (0"
                           << "List index out of bounds (0.";
    QTest::newRow("Cyrillic letter") << "Помилка"
                                     << "Помилка.";
    QTest::newRow("slash sorts after") << "a/"
                                       << "a/.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("closing parenthesis") << "bounds (0)"
                                         << "bounds (0)";
    QTest::newRow("hyphen sorts before") << "a -"
                                         << "a -";
    QTest::newRow("trailing space") << "a "
                                    << "a ";
    QTest::newRow("empty") << ""
                           << "";
  }
  void fullStopAddedAfterCharactersBeyondIt() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(WithFinalFullStop(message), shown);
  }

  void runHandlerReportsErrorsAndGoesOn() {
    bool ran = false;
    RunHandler([&] { ran = true; });
    // An empty handler is allowed and reports nothing.
    RunHandler({});
    QVERIFY(ran);
    QVERIFY(m_errors->Messages().empty());

    RunHandler([] { throw PlatformError("'abc' is not a valid integer value"); });
    // Other standard exceptions are reported just as PlatformError is, and neither gets out of
    // RunHandler.
    RunHandler([] { throw std::runtime_error("Text exceeds memo capacity"); });
    QCOMPARE(m_errors->Messages(), (std::vector<std::string>{"'abc' is not a valid integer value.",
                                                             "Text exceeds memo capacity."}));
  }

  void errorBoxHasStopIconOneButtonAndTheProgramCaption() {
    // Takes the reporting away from the collector that init set up, so that a real message box
    // shows.
    SetErrorReporter({});
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    WhenModalShows<QMessageBox>([&](QMessageBox* box) {
      // Everything is copied out while the box is open, because it cannot be relied on once
      // ShowException has returned.
      caption = box->windowTitle();
      text = box->text();
      icon = box->icon();
      buttons = box->buttons().size();
      // Pressing the button ends the box's modal loop and lets ShowException return.
      box->button(QMessageBox::Ok)->click();
    });
    ShowException(PlatformError("Floating point division by zero"));
    // The caption comes from the running program's file name, here the test's own.
    QCOMPARE(caption, QStringLiteral("tst_application"));
    QCOMPARE(text, QStringLiteral("Floating point division by zero."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
  }

  void errorInAClickedWidgetLeavesTheProgramRunning() {
    ThrowingWidget widget;
    widget.resize(50, 50);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    // Clicks arrive through the running event loop, as the user's do; the loop must go on after
    // each error and end only when asked to.
    QEventLoop loop;
    // The second click shows that the loop survived the first error. The value 7 comes back only
    // if the loop ran on to the third timer and ended at its request.
    QTimer::singleShot(0, &widget, [&] { QTest::mouseClick(&widget, Qt::LeftButton); });
    QTimer::singleShot(20, &widget, [&] { QTest::mouseClick(&widget, Qt::LeftButton); });
    QTimer::singleShot(40, &loop, [&] { loop.exit(7); });
    QCOMPARE(loop.exec(), 7);
    QCOMPARE(widget.presses, 2);
    QCOMPARE(m_errors->Messages().size(), size_t{2});
    QCOMPARE(m_errors->Messages().front(), std::string("'abc' is not a valid integer value."));
  }

  void menuItemRunsItsHandlerThroughTheErrorHandler() {
    TMenuItem item(QStringLiteral("N7"), QStringLiteral("Очистити таблицю"), m_mainForm);
    int runs = 0;
    item.OnClick = [&] {
      ++runs;
      throw PlatformError("Stream write error");
    };
    // The exception does not reach this call, and the second trigger shows that a failure leaves
    // the item working.
    item.trigger();
    item.trigger();
    QCOMPARE(runs, 2);
    QCOMPARE(m_errors->Messages().size(), size_t{2});
    QCOMPARE(item.objectName(), QStringLiteral("N7"));
    QCOMPARE(item.text(), QStringLiteral("Очистити таблицю"));
  }

  void dialogWindowIsFixedCentredAndModal() {
    QRect geometry;
    // Starts as true, so the test fails if the action below does not run at all.
    bool blockedClickArrived = true;
    WhenModalShows<TForm>([&](TForm* dialog) {
      geometry = dialog->frameGeometry();
      const int before = m_mainButtonClicks;
      // The click goes to the window handle, the way input from the platform arrives, so that
      // modality can stop it. Sent straight to the button, it could get past the modal dialog.
      QTest::mouseClick(m_mainForm->windowHandle(), Qt::LeftButton, {}, m_mainButton->geometry().center());
      blockedClickArrived = m_mainButtonClicks != before;
      dialog->Close();
    });
    m_dialog->ShowModal();

    QVERIFY(!m_dialog->isVisible());
    QVERIFY(!blockedClickArrived);
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(m_dialog->size(), QSize(397, 294));
    // Allows one pixel of rounding when the sizes are not both even or both odd.
    QVERIFY((geometry.center() - desktop.center()).manhattanLength() <= 1);
    // Equal limits are what keeps the user from resizing the window.
    QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
    const Qt::WindowFlags flags = m_dialog->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    // Once the dialog is gone the main window takes input again.
    const int before = m_mainButtonClicks;
    QTest::mouseClick(m_mainForm->windowHandle(), Qt::LeftButton, {}, m_mainButton->geometry().center());
    QCOMPARE(m_mainButtonClicks, before + 1);
  }

  void dialogIsCentredAgainAtEveryShowing() {
    QPoint firstPosition;
    WhenModalShows<TForm>([&](TForm* dialog) {
      firstPosition = dialog->pos();
      // Moved away before closing; otherwise a dialog that just kept its old place would pass as
      // well.
      dialog->move(5, 5);
      dialog->Close();
    });
    m_dialog->ShowModal();
    QPoint secondPosition;
    WhenModalShows<TForm>([&](TForm* dialog) {
      secondPosition = dialog->pos();
      dialog->Close();
    });
    m_dialog->ShowModal();
    QCOMPARE(secondPosition, firstPosition);
  }

  void closeBoxOnlyHidesTheDialog() {
    // Calls QWidget's close(), which the title bar's close box leads to, rather than the form's
    // own Close().
    WhenModalShows<TForm>([](TForm* dialog) { dialog->close(); });
    m_dialog->ShowModal();
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(m_mainForm->isVisible());
    // Modality lasts only as long as the showing, so a later plain show would not block the main
    // window.
    QVERIFY(m_dialog->windowModality() == Qt::NonModal);
  }

  void enterAndEscapeCloseNothing() {
    bool visibleAfterKeys = false;
    WhenModalShows<TForm>([&](TForm* dialog) {
      // A QDialog would close on Escape; this form has to stay open on all three keys.
      for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(dialog, key);
      visibleAfterKeys = dialog->isVisible();
      dialog->Close();
    });
    m_dialog->ShowModal();
    QVERIFY(visibleAfterKeys);
  }

  void onActivateRunsOncePerShowing() {
    int activations = 0;
    m_dialog->OnActivate = [&] { ++activations; };
    for (int showing = 1; showing <= 2; ++showing) {
      WhenModalShows<TForm>([](TForm* dialog) {
        // The platform may activate the window again while it is shown.
        dialog->activateWindow();
        // Sends a second activation by hand, as not every platform produces one, and the wait lets
        // pending events arrive before the count is checked.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(dialog, &activate);
        QTest::qWait(20);
        dialog->Close();
      });
      m_dialog->ShowModal();
      // The count goes up by one for each showing: 1 after the first, 2 after the second, despite
      // the extra activations.
      QCOMPARE(activations, showing);
    }
  }

  void errorInOnActivateIsShownAndTheDialogStaysModal() {
    m_dialog->OnActivate = [] { throw PlatformError("Invalid floating point operation"); };
    bool shownModally = false;
    WhenModalShows<TForm>([&](TForm* dialog) {
      // Recorded from inside the modal loop, so it is true only if the showing went on after the
      // handler had thrown.
      shownModally = dialog->isVisible();
      dialog->Close();
    });
    m_dialog->ShowModal();
    QVERIFY(shownModally);
    QCOMPARE(m_errors->Messages(), std::vector<std::string>{"Invalid floating point operation."});
  }

  // The platform's filter alternates descriptions and patterns, parted by "|". Qt wants the
  // patterns in parentheses, with spaces for the semicolons, and ";;" between the pairs. The
  // backslash in the first row passes through unchanged.
  void platformFilterBecomesQtFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qtFilter");
    QTest::newRow("roster files") << "База о\\с|*.GrpLst"
                                  << "База о\\с (*.GrpLst)";
    QTest::newRow("text export") << "Таблиця|*.txt"
                                 << "Таблиця (*.txt)";
    QTest::newRow("several") << "A|*.a;*.b|B|*.c"
                             << "A (*.a *.b);;B (*.c)";
    QTest::newRow("none") << ""
                          << "";
  }
  void platformFilterBecomesQtFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, qtFilter);
    QCOMPARE(QtNameFilter(filter), qtFilter);
  }

  // Only a full stop in the file name itself counts as an extension: "/tmp/v1.2/test" still gets
  // "txt". An extension the user chose is kept, even when it differs from the default.
  void defaultExtensionOnlyForNamesWithout_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("added") << "/tmp/test"
                           << "txt"
                           << "/tmp/test.txt";
    QTest::newRow("other extension kept") << "/tmp/test.csv"
                                          << "txt"
                                          << "/tmp/test.csv";
    QTest::newRow("dot in a folder only") << "/tmp/v1.2/test"
                                          << "txt"
                                          << "/tmp/v1.2/test.txt";
    QTest::newRow("no default extension") << "/tmp/roster"
                                          << ""
                                          << "/tmp/roster";
    QTest::newRow("Cyrillic name") << "/tmp/взвод"
                                   << "txt"
                                   << "/tmp/взвод.txt";
  }
  void defaultExtensionOnlyForNamesWithout() {
    QFETCH(QString, chosen);
    QFETCH(QString, extension);
    QFETCH(QString, fileName);
    TSaveDialog dialog;
    dialog.SetDefaultExt(extension);
    // A queued answer stands in for the dialog, so Execute returns without showing one.
    QueueFileDialogAnswer(chosen.toStdString());
    QVERIFY(dialog.Execute());
    QCOMPARE(QString::fromStdString(dialog.FileName()), fileName);
  }

  void queuedCancelKeepsTheLastName() {
    TOpenDialog dialog;
    // Queued answers are used up in order: the first Execute takes the name and the second the
    // cancel, which leaves the name alone.
    QueueFileDialogAnswer("/tmp/a.GrpLst");
    QueueFileDialogCancel();
    QVERIFY(dialog.Execute());
    QVERIFY(!dialog.Execute());
    QCOMPARE(dialog.FileName(), std::string("/tmp/a.GrpLst"));
  }

  void realOpenDialogAcceptsAMissingFileAndOffersTheLastName() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString missing = folder.filePath(QStringLiteral("немає.GrpLst"));
    TOpenDialog dialog(m_mainForm);
    dialog.SetFilter(QStringLiteral("База о\\с|*.GrpLst"));

    // Starts as the failing value, so an action that did not run cannot pass for a dialog drawn by
    // Qt.
    bool native = true;
    QString filter;
    WhenModalShows<QFileDialog>([&](QFileDialog* box) {
      native = !box->testOption(QFileDialog::DontUseNativeDialog);
      filter = box->nameFilters().join(QStringLiteral(";;"));
      TypeFileName(box, missing);
      // QFileDialog makes accept() protected, while QDialog has it public; the call is virtual, so
      // the file dialog's own version still runs.
      static_cast<QDialog*>(box)->accept();
    });
    QVERIFY(dialog.Execute());
    QVERIFY(!native);
    QCOMPARE(filter, QStringLiteral("База о\\с (*.GrpLst)"));
    QCOMPARE(QString::fromStdString(dialog.FileName()), missing);

    QStringList offered;
    WhenModalShows<QFileDialog>([&](QFileDialog* box) {
      // The second showing has to start from the name accepted in the first, although no such file
      // exists.
      offered = box->selectedFiles();
      box->reject();
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(offered, QStringList{missing});
  }

  void realSaveDialogReplacesWithoutAsking() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString existing = folder.filePath(QStringLiteral("test.txt"));
    QFile file(existing);
    // Opening for writing is enough to create the empty file that the dialog will be asked to
    // replace.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    TSaveDialog dialog(m_mainForm);
    dialog.SetDefaultExt(QStringLiteral("txt"));
    bool asked = false;
    WhenModalShows<QFileDialog>([&](QFileDialog* box) {
      // A question about replacing the file would show while accept() runs.
      WhenModalShows<QMessageBox>(
          [&](QMessageBox* question) {
            asked = true;
            question->reject();
          },
          20);
      // The watch for a question is already set at this point, because accept() would block on
      // such a box.
      TypeFileName(box, existing);
      static_cast<QDialog*>(box)->accept();
    });
    QVERIFY(dialog.Execute());
    // The watch makes 20 retries 10 ms apart, about 210 ms in all. It writes to asked by
    // reference, so it also has to finish before this function returns.
    QTest::qWait(300);  // lets the watch for a question run out
    QVERIFY(!asked);
    QCOMPARE(QString::fromStdString(dialog.FileName()), existing);
  }

  // Last: closing the main window ends the program's message loop.
  void closingTheMainWindowEndsTheProgram() {
    // Put off until exec() is running, as there is no message loop to end before that.
    QTimer::singleShot(0, m_mainForm, [this] { m_mainForm->Close(); });
    QTimer giveUp;
    // If closing the window does not end the loop, this ends it after five seconds with 99, and
    // the comparison with 0 fails instead of hanging.
    giveUp.callOnTimeout(qApp, [] { QCoreApplication::exit(99); });
    giveUp.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    // Closing hides the form but does not delete it; cleanupTestCase does that.
    QVERIFY(!m_mainForm->isVisible());
  }
};

int main(int argc, char** argv) {
  // The application object has to exist before qExec runs initTestCase, which creates the first
  // windows.
  TApplication application(argc, argv);
  TestApplication test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
