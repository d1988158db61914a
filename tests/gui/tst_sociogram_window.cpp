#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThreadPool>
#include <QTimer>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>
#include <random>

#include "WindowTestSupport.h"
#include "painting/TitleBlock.h"
#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/QtText.h"
#include "progress/ProgressDialog.h"
#include "sociogram/SociogramExport.h"
#include "sociogram/SociogramPainter.h"
#include "sociogram/SociogramView.h"
#include "sociogram/SociogramWindow.h"
#include "sociomatrix/Sociomatrix.h"
#include "sociomatrix/Unit1.h"
#include "testdocument/TestDocument.h"

Q_DECLARE_METATYPE(PinnedPosition)

namespace {

// Builds a group of the given names on screen, as the roster window's large "Примінити" does.
void BuildGroup(const std::vector<const char*>& names) {
  const int n = static_cast<int>(names.size());
  Form2->Edit1->SetText(IntToStr(n));
  // Row 0 is not written here: persons start at row 1, so n persons take n + 1 rows and names[k -
  // 1] goes to row k.
  Roster().SetRowCount(n + 1);
  for (int k = 1; k <= n; ++k) {
    Roster().SetCells(0, k, Ansi("солдат"));
    Roster().SetCells(1, k, Ansi(names[k - 1]));
  }
  BuildSociomatrix(Sociomatrix(), Roster(), IntToStr(n));
}

// A group of n named "Особа1", "Особа2"… with `initials` after each number.
void BuildNumberedGroup(int n, const std::string& initials) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(n));
  for (int k = 1; k <= n; ++k) names.push_back("Особа" + std::to_string(k) + initials);
  std::vector<const char*> pointers;
  pointers.reserve(names.size());
  // Pointers are taken only once every name is in place. A name moved by a growing vector can
  // change its address, and BuildGroup reads through these pointers, so `names` has to outlive the
  // call.
  for (const auto& name : names) pointers.push_back(name.c_str());
  BuildGroup(pointers);
}

// Counts exact matches of the red, green and blue bytes and ignores alpha. Edge pixels blended by
// antialiasing do not match, so the tests ask for "more than 0" or "exactly 0" and not for a
// particular area.
int CountPixels(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
  return count;
}

const char* FirstMessage(const ErrorCollector& errors) {
  // The empty case is needed because a check may evaluate its message even when it passes, and
  // front() of an empty list is undefined.
  return errors.Messages().empty() ? "" : errors.Messages().front().c_str();
}

// Accepts the picture's size dialog as it stands once it shows.
void AcceptSizeDialog() {
  // Must be called before the command that opens the dialog. The command blocks in the dialog's
  // own event loop, and that loop is what runs this zero-delay timer. If no dialog is up by then,
  // nothing is accepted.
  QTimer::singleShot(0, SociogramForm, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
  });
}

// The exports' commands, each writing `path` as the user asks for it.
QList<QPair<QString, std::function<void(const std::string&)>>> ExportCommands() {
  // The order matters to callers that pick by index: 0 is PNG, 1 is SVG, 2 is PDF. Only PNG has a
  // size dialog to accept as well as a file dialog. In each command the answers are set up first,
  // since trigger() returns only after the dialogs are done.
  return {
      {QStringLiteral("png"),
       [](const std::string& path) {
         AcceptSizeDialog();
         QueueFileDialogAnswer(path);
         SociogramForm->PngCommand->trigger();
       }},
      {QStringLiteral("svg"),
       [](const std::string& path) {
         QueueFileDialogAnswer(path);
         SociogramForm->SvgCommand->trigger();
       }},
      {QStringLiteral("pdf"),
       [](const std::string& path) {
         QueueFileDialogAnswer(path);
         SociogramForm->PdfCommand->trigger();
       }},
  };
}

QImage ViewPicture() {
  // Grabbing paints the viewport at once, so a toggle's effect can be read without waiting for a
  // repaint event. The fixed format gives CountPixels plain RGB values.
  return SociogramForm->View->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A group of more ties than are drawn as lines: each of 2 600 persons chooses the next eight; the
// window showing its picture.
void BuildManyTiedGroup() {
  // 2600 persons with 8 choices each give 20 800 ties. The choices form a ring: person 1 chooses 2
  // to 9, and for person 2600 the first choice is 2600 % 2600 + 1 = 1. Nobody reaches themselves,
  // and no choice is returned, as that would need a step of at least 2592.
  constexpr int n = 2600;
  BuildNumberedGroup(n, "");
  for (int giver = 1; giver <= n; ++giver)
    for (int next = 1; next <= 8; ++next) Sociomatrix().SetCells((giver + next - 1) % n + 1, giver, "+");
  // A failed check here returns from this helper only; the calling test goes on.
  QVERIFY(n * 8 > static_cast<int>(kMostTiesAsLines));
  // The scene is tested for null before it is read, because the window has none while it shows a
  // message. The person count makes sure that this group's picture has arrived, and the limit is
  // longer than the default as the group is large.
  QTRY_VERIFY_WITH_TIMEOUT(SociogramForm->IsCurrent() && SociogramForm->View->Scene() &&
                               SociogramForm->View->Scene()->data.PersonCount() == n,
                           30000);
}

// Runs `check` on the print preview once it shows with its page made, then closes it.
void WhenPreviewShows(const std::function<void(QPrintPreviewDialog* preview)>& check) {
  // Polling works while the caller is blocked in trigger(), since the preview's own event loop
  // delivers the timer's ticks. `check` is copied, but what it captures by reference must live
  // until trigger() returns.
  auto* poll = new QTimer(SociogramForm);
  QObject::connect(poll, &QTimer::timeout, SociogramForm, [poll, check] {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    // Ticks are skipped until the preview is visible and no long work is running, so `check` never
    // sees a page still being made.
    if (!preview || !preview->isVisible() || IsLongWorkRunning()) return;
    // The timer is stopped before `check` runs, because printing inside it can spin another event
    // loop and a further tick would start the check again. deleteLater() only takes effect once
    // control is back in the loop it was called from, so the running lambda and its captures stay
    // alive.
    poll->deleteLater();
    poll->stop();
    check(preview);
    preview->reject();
  });
  poll->start(20);
}

// "Друк…" shows the page in the preview, and printed to a PDF the page has the title block as text.
void CheckPreviewAndPrint() {
  QTemporaryDir dir;
  const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
  int pages = 0;
  qsizetype colours = 0;
  // Registered before the trigger below. The results are written to this function's locals, which
  // are still there because trigger() does not return until the preview closes.
  WhenPreviewShows([&](QPrintPreviewDialog* preview) {
    auto* pageView = preview->findChild<QPrintPreviewWidget*>();
    pages = pageView->pageCount();
    const QImage shown = pageView->grab().toImage();
    QSet<QRgb> seen;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) seen.insert(shown.pixel(x, y));
    colours = seen.size();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    // Sends the window's own print handler a printer that writes a PDF, so the real printing code
    // runs without a print dialog or a device.
    emit preview->paintRequested(&printer);
  });
  const ErrorCollector errors;
  SociogramForm->PrintCommand->trigger();
  QVERIFY2(errors.Messages().empty(), FirstMessage(errors));
  // Stays 0 if the preview never showed, so this also proves that the callback ran.
  QCOMPARE(pages, 1);
  // The page holds the picture's colours, not only its white and the preview's grey around it,
  // which are some thirty.
  QVERIFY2(colours > 200, QByteArray::number(colours));
  // Needs the pdftotext tool on the path; the wait fails if it cannot be started. The "-" sends
  // the text to standard output. Only real text can be extracted, so a title block painted as an
  // image or as outlines would fail the check below.
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")});
  QVERIFY(pdftotext.waitForFinished(60000));
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  QVERIFY2(text.contains(QStringLiteral("Підрозділ: 2 рота")), qPrintable(text.left(2000)));
}

// Pins person 1 of the worked example at `place`, as a test file or a drag may.
void PinFirstPerson(const PinnedPosition& place) {
  TestDocument& test = Form1->Test();
  test.RunStep("закріплення", [&] {
    PersonDetails details = test.Details(1);
    details.pinned = place;
    test.SetDetails(1, details);
  });
  QTRY_VERIFY(SociogramForm->IsCurrent());
}

// Clicks "Скасувати" of the first progress dialog that shows as soon as it shows the work under
// way: the picture painted, while it is encoded and written.
class CancelWhileRunning : public ProgressDialogWatch {
 public:
  bool Cancelled() const { return m_cancelled; }

 protected:
  void OnShow(QProgressDialog& dialog) override {
    if (m_asked) return;
    m_asked = true;
    auto* poll = new QTimer(&dialog);
    QObject::connect(poll, &QTimer::timeout, &dialog, [this, poll, &dialog] {
      if (dialog.value() <= dialog.minimum()) return;
      poll->stop();
      m_cancelled = true;
      emit dialog.canceled();
      dialog.cancel();
    });
    poll->start(5);
  }

 private:
  bool m_asked = false;
  bool m_cancelled = false;
};

const double kLargest = std::numeric_limits<double>::max();
const double kInfinity = std::numeric_limits<double>::infinity();
const double kNoNumber = std::numeric_limits<double>::quiet_NaN();

// Places no layout gives, as rows named for what they are.
const std::vector<std::pair<const char*, PinnedPosition>>& FarPlaces() {
  static const std::vector<std::pair<const char*, PinnedPosition>> places = {
      {"1e308", {1e308, 1e308}},
      {"largest double", {-kLargest, 20}},
      {"infinity", {kInfinity, -kInfinity}},
      {"not a number", {kNoNumber, 5}},
      {"beyond reach", {3e9, -3e9}},
  };
  return places;
}

}  // namespace

// A device that records what is painted on it, as a print preview's does, and counts the lines and
// images.
class RecordingDevice : public QPaintDevice {
 public:
  // The engine gets a reference to a device whose counters are not initialised yet, as they are
  // declared after it. Its constructor may therefore only store the reference and must not count
  // anything.
  RecordingDevice() : m_engine(*this) {}
  QPaintEngine* paintEngine() const override { return &m_engine; }
  int Lines() const { return m_lines; }
  int Images() const { return m_images; }

 protected:
  // 800 × 600 at 96 dots to the inch, the same size as the rectangle the test paints into.
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return 800;
      case PdmHeight:
        return 600;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatioScaled:
        // This metric is a fixed-point number, so a ratio of 1 is the scale itself. The default of
        // 1 below would mean a tiny fraction.
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 1;
    }
  }

 private:
  class Engine : public QPaintEngine {
   public:
    // Claiming all features keeps QPainter from emulating what an engine lacks, which could turn
    // lines into paths and spoil the count.
    explicit Engine(RecordingDevice& device) : QPaintEngine(AllFeatures), m_device(device) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
      ++m_device.m_images;
    }
    // One call can carry many lines, so the count is added and not the call. Lines with integer
    // coordinates arrive here too, converted by the base class.
    void drawLines(const QLineF*, int count) override { m_device.m_lines += count; }
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    // The type that QPicture's engine reports: painting commands are kept and no pixels are made.
    Type type() const override { return Picture; }

   private:
    RecordingDevice& m_device;
  };
  // Mutable because paintEngine() is const but has to hand out a pointer through which painting
  // changes the engine.
  mutable Engine m_engine;
  int m_lines = 0;
  int m_images = 0;
};

class TestSociogramWindow : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    CreateForms();
    SetUpWorkedExample();
    SociogramForm->ShowBeside(Form1);
    // Mouse events and pixel grabs need a window that is really on screen, and the scene can be
    // read only once the first picture is ready.
    QVERIFY(QTest::qWaitForWindowExposed(SociogramForm));
    QTRY_VERIFY(SociogramForm->IsCurrent());
  }
  void cleanup() { DestroyForms(); }

  void menuShowsTheWindowWithoutMakingItModal() {
    // init() has already shown the window, so it is hidden first; otherwise the menu item would
    // have nothing to prove.
    SociogramForm->hide();
    Form1->SociogramItem->trigger();
    QVERIFY(SociogramForm->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(SociogramForm->windowTitle(), QStringLiteral("Соціограма"));
  }

  // However narrow the window, printing is a visible menu away: the toolbar may hide it behind its
  // overflow button, the menu bar's "Файл" does not.
  void printIsReachableAtTheSmallestWidth() {
    for (const QSize size : {QSize(1000, 720), QSize(1, 1)}) {
      SociogramForm->resize(size);
      QApplication::processEvents();
      QVERIFY(SociogramForm->width() >= SociogramForm->minimumSizeHint().width());
      auto* bar = SociogramForm->findChild<QMenuBar*>(QStringLiteral("SociogramMenuBar"));
      QVERIFY(bar);
      QVERIFY(bar->isVisible());
      QAction* file = SociogramForm->FileMenu->menuAction();
      QCOMPARE(ShownCaption(file), QStringLiteral("Файл"));
      const QRect place = bar->actionGeometry(file);
      QVERIFY(!place.isEmpty());
      QVERIFY(bar->rect().contains(place));
      QCOMPARE(bar->actionAt(place.center()), file);
      const QList<QAction*> commands = SociogramForm->FileMenu->actions();
      QVERIFY(commands.contains(SociogramForm->PrintCommand));
      for (TMenuItem* command :
           {SociogramForm->PngCommand, SociogramForm->SvgCommand, SociogramForm->PdfCommand})
        QVERIFY(commands.contains(command));
      QVERIFY(SociogramForm->PrintCommand->isEnabled());
      QCOMPARE(SociogramForm->PrintCommand->shortcut(), QKeySequence(QKeySequence::Print));
    }
  }

  void followsAMarkStepAndTheCountField() {
    QCOMPARE(SociogramForm->View->Scene()->data.ties.size(), size_t(3));
    // Person 3 answers 1's rejection with a choice now: one step of the mark in cell (1, 3).
    Sociomatrix().SetCurrent(1, 3);
    // Marks are addressed by column, then row: column 1 is the person marked and row 3 the person
    // marking. Two steps take the mark in that cell from a rejection to a choice.
    StepMark(Sociomatrix());
    StepMark(Sociomatrix());
    // The edit only makes the picture out of date; the new one comes through the event loop, hence
    // the wait that follows.
    QVERIFY(!SociogramForm->IsCurrent());
    QTRY_VERIFY(SociogramForm->IsCurrent());
    const SociogramScene* scene = SociogramForm->View->Scene();
    QCOMPARE(scene->data.ties.size(), size_t(3));
    // Ties count persons from 0, so from 2 to 0 means that person 3 chooses person 1. There are
    // still three ties, because the two opposite marks make one tie.
    QCOMPARE(scene->data.ties[2].kind, TieKind::ChoiceAnsweredByRejection);
    QCOMPARE(scene->data.ties[2].from, 2);
    QCOMPARE(scene->data.ties[2].to, 0);

    // Text that is not a number leaves the window with a message and no scene. The number 1 below
    // gets a message too, since a sociogram needs two persons, and 3 brings the picture back.
    Form2->Edit1->SetText("x");
    QTRY_VERIFY(SociogramForm->IsCurrent());
    QVERIFY(SociogramForm->Message->isVisible());
    QVERIFY(!SociogramForm->View->Scene());
    Form2->Edit1->SetText("1");
    QTRY_VERIFY(SociogramForm->IsCurrent());
    QVERIFY(SociogramForm->Message->text().contains(QStringLiteral("щонайменше з 2 осіб")));
    Form2->Edit1->SetText("3");
    QTRY_VERIFY(SociogramForm->IsCurrent());
    QVERIFY(SociogramForm->View->isVisible());
    QCOMPARE(SociogramForm->View->Scene()->data.PersonCount(), 3);
  }

  void clickSelectsAPersonAndThePanelListsTheirTies() {
    SociogramView* view = SociogramForm->View;
    // The view counts persons from 0, so index 1 is "Другий". Both others appear as chosen and as
    // choosing, as this person's two ties are mutual choices.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->ViewportPointOf(1).toPoint());
    QCOMPARE(view->Selected(), 1);
    const QString panel = SociogramForm->PersonPanel->toPlainText();
    QVERIFY2(panel.contains(QStringLiteral("Обирає: Перший, Третій")), qPrintable(panel));
    QVERIFY(panel.contains(QStringLiteral("Відхиляє: —")));
    QVERIFY(panel.contains(QStringLiteral("Обраний(-а) ким: Перший, Третій")));
    QVERIFY(panel.contains(QStringLiteral("Зірка")));
    // A click on the empty centre clears the selection.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->viewport()->rect().center());
    // -1 stands for no selection.
    QCOMPARE(view->Selected(), -1);
    QVERIFY(SociogramForm->PersonPanel->toPlainText().contains(QStringLiteral("Клацніть особу")));
  }

  void draggingAPersonMovesThemWithoutSelecting() {
    SociogramView* view = SociogramForm->View;
    const QPoint from = view->ViewportPointOf(0).toPoint();
    const QPoint to = from + QPoint(40, 30);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(view->viewport(), from + QPoint(20, 15));
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    // Checked before any wait: the person follows the mouse in the present scene, without a new
    // picture. A release away from the press is a drag, so nobody gets selected.
    QCOMPARE(view->ViewportPointOf(0).toPoint(), to);
    QCOMPARE(view->Selected(), -1);
    QCOMPARE(view->PersonAt(to), std::optional<int>(0));

    // The drop pins the person: the picture is made again around them, the view stays.
    QTRY_VERIFY(SociogramForm->IsCurrent());
    QCOMPARE(view->ViewportPointOf(0).toPoint(), to);
    // Moving about the sociomatrix changes no mark: the picture stays.
    Sociomatrix().SetCurrent(3, 2);
    QVERIFY(SociogramForm->IsCurrent());
    // Gives an update that was wrongly queued the time to run, so that the position check after it
    // would notice.
    QTest::qWait(50);
    QCOMPARE(view->ViewportPointOf(0).toPoint(), to);
  }

  void aDragEndsWhenItsPersonLeavesTheGroup() {
    SociogramView* view = SociogramForm->View;
    const QPoint from = view->ViewportPointOf(2).toPoint();
    // The button stays down while the group shrinks to two, so the person being dragged, index 2,
    // no longer exists when the mouse moves on.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    Form2->Edit1->SetText("2");
    QTRY_VERIFY(SociogramForm->IsCurrent());
    QCOMPARE(view->Scene()->data.PersonCount(), 2);
    // Taken from the new picture of two persons, to show afterwards that the rest of the drag
    // moved neither of them.
    const QPoint first = view->ViewportPointOf(0).toPoint(), second = view->ViewportPointOf(1).toPoint();
    const SociogramScene* scene = view->Scene();
    QTest::mouseMove(view->viewport(), from + QPoint(30, 30));
    QCOMPARE(view->Scene(), scene);  // moving a person would have made a copy of the scene
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(30, 30));
    QCOMPARE(view->ViewportPointOf(0).toPoint(), first);
    QCOMPARE(view->ViewportPointOf(1).toPoint(), second);
    QCOMPARE(view->Selected(), -1);
  }

  // A print preview records what is painted, to draw it again: a picture of more ties than are
  // drawn as lines goes into it as one image, and a smaller one as lines.
  void documentsGiveAPrintPreviewAManyTiedPictureAsOneImage() {
    constexpr int n = 2600;
    for (const int choices : {1, 8}) {
      GroupFixture group;
      for (int k = 1; k <= n; ++k) {
        group.persons.emplace_back("", "P" + std::to_string(k));
        // The same ring as in BuildManyTiedGroup. No choice is returned, so each one is a tie of
        // its own: 2600 for one choice, 20 800 for eight.
        for (int next = 1; next <= choices; ++next) group.marks.push_back({k, (k + next - 1) % n + 1, "+"});
      }
      RecordingDevice preview;
      {
        QPainter painter(&preview);
        SociogramDocumentPainter(group.MarkedMatrix(), group.Roster(), n)(painter, QRectF(0, 0, 800, 600),
                                                                          {});
      }
      // Makes sure that the two cases lie on either side of the limit, so a changed constant fails
      // here and does not quietly leave one way of drawing untested.
      QCOMPARE(n * choices > static_cast<int>(kMostTiesAsLines), choices == 8);
      // With eight choices no line at all may arrive, so the legend has to be inside the image
      // too. With one choice there must be at least 2600 lines and no image.
      QCOMPARE(preview.Images(), choices == 8 ? 1 : 0);
      // Besides the ties, the legend has a few lines.
      QVERIFY2(choices == 8 ? preview.Lines() == 0 : preview.Lines() >= n * choices,
               QByteArray::number(preview.Lines()));
    }
  }

  void documentsGetThePictureOrAnExplanation() {
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      // The painter's block ends before the page is read or filled again, so painting has finished
      // by then.
      QPainter painter(&page);
      SociogramDocumentPainter(Sociomatrix(), Roster(), 3)(painter, QRectF(0, 0, 800, 600), {});
    }
    QVERIFY(CountPixels(page, qRgb(0x1a, 0x8a, 0x1a)) > 0);  // the mutual choices
    QVERIFY(CountPixels(page, qRgb(0xf5, 0xc5, 0x42)) > 0);  // a star's fill

    page.fill(Qt::white);
    {
      QPainter painter(&page);
      SociogramDocumentPainter(Sociomatrix(), Roster(), 1)(painter, QRectF(0, 0, 800, 600), {});
    }
    // For a single person something was painted, as not every pixel is white, and the missing
    // green below shows that it was not a picture of ties.
    QVERIFY(CountPixels(page, qRgb(0xff, 0xff, 0xff)) < 800 * 600);
    QCOMPARE(CountPixels(page, qRgb(0x1a, 0x8a, 0x1a)), 0);
  }

  void subgroupPanelListsTheMutualPairs() {
    const QString panel = SociogramForm->SubgroupPanel->toPlainText();
    QVERIFY2(panel.contains(QStringLiteral("Взаємні пари: 2")), qPrintable(panel));
    QVERIFY(panel.contains(QStringLiteral("Перший - Другий")));
    QVERIFY(!panel.contains(QStringLiteral("Запропоновані групи")));
    SociogramForm->SuggestionsToggle->trigger();
    QTRY_VERIFY(SociogramForm->IsCurrent());
    QVERIFY(SociogramForm->SubgroupPanel->toPlainText().contains(
        QStringLiteral("лише пропозиція методу Лейдена")));
    SociogramForm->SuggestionsToggle->trigger();
    QTRY_VERIFY(SociogramForm->IsCurrent());
  }

  void togglesHideAndShowTies() {
    const QRgb mutualGreen = qRgb(0x1a, 0x8a, 0x1a);
    const QRgb red = qRgb(0xc0, 0x1c, 0x1c);
    SociogramForm->LegendToggle->trigger();  // the legend shows every kind of tie
    QVERIFY(CountPixels(ViewPicture(), mutualGreen) > 0);
    QVERIFY(CountPixels(ViewPicture(), red) > 0);
    // These toggles change only what is painted, so the picture is grabbed straight after them. A
    // changed mark, further down, needs a wait for a new picture.
    SociogramForm->ChoicesToggle->trigger();
    QCOMPARE(CountPixels(ViewPicture(), mutualGreen), 0);
    QVERIFY(CountPixels(ViewPicture(), red) > 0);
    SociogramForm->RejectionsToggle->trigger();
    QCOMPARE(CountPixels(ViewPicture(), red), 0);
    SociogramForm->ChoicesToggle->trigger();
    SociogramForm->RejectionsToggle->trigger();
    // Mutual ties only: the example has no one-way tie, so a new one-way "+" shows only without it.
    Sociomatrix().SetCells(3, 1, "+");
    // The column is the person marked and the row the one marking: person 1 now chooses 3, and 3's
    // mark on 1 is cleared, which leaves that tie unanswered.
    Sociomatrix().SetCells(1, 3, "");
    QTRY_VERIFY(SociogramForm->IsCurrent());
    const QRgb oneWayBlue = qRgb(0x1f, 0x4e, 0x9c);
    QVERIFY(CountPixels(ViewPicture(), oneWayBlue) > 0);
    SociogramForm->MutualOnlyToggle->trigger();
    QCOMPARE(CountPixels(ViewPicture(), oneWayBlue), 0);
    QVERIFY(CountPixels(ViewPicture(), mutualGreen) > 0);
    SociogramForm->MutualOnlyToggle->trigger();
  }

  // Cliques of 3, 4 and 6 and two sharing a person in a group of thirty are outlined under their
  // persons in both layouts: each path holds its members and no one else, and the view shows its
  // pale fill. The pictures are kept among the artefacts.
  void cliquesAreOutlinedInBothLayouts() {
    ClearSociomatrix(Sociomatrix(), "3");
    constexpr int n = 30;
    BuildNumberedGroup(n, " А.Б.");
    const std::vector<std::vector<int>> cliques = {
        {15, 16, 17, 18, 19, 20}, {2, 4, 5, 7}, {10, 11, 12}, {22, 23, 24}, {24, 25, 26}};
    std::vector<char> inClique(n + 1, 0);
    for (const auto& clique : cliques)
      for (int giver : clique) {
        inClique[giver] = 1;
        for (int receiver : clique)
          if (giver != receiver) Sociomatrix().SetCells(receiver, giver, "+");
      }
    for (int giver = 1; giver <= n; ++giver) {
      if (!inClique[giver]) Sociomatrix().SetCells(giver % n + 1, giver, "+");
      if (giver % 4 == 0) Sociomatrix().SetCells((giver + 12) % n + 1, giver, "-");
    }
    QDir().mkpath(QStringLiteral("artefacts"));
    for (int round = 0; round < 2; ++round) {
      if (round == 1) SociogramForm->FreeLayoutToggle->trigger();
      QTRY_VERIFY(SociogramForm->IsCurrent());
      const SociogramScene* scene = SociogramForm->View->Scene();
      QCOMPARE(scene->subgroups.cliques.size(), cliques.size());
      QCOMPARE(scene->layout.outlined, (std::vector<int>{0, 1, 2, 3, 4}));
      const QImage picture = ViewPicture();
      for (int c = 0; c < 5; ++c) {
        const std::vector<int>& members = scene->subgroups.cliques[c].members;
        const QPainterPath outline = CliqueOutlinePath(*scene, c);
        for (int p = 0; p < n; ++p) {
          const QPointF centre(scene->layout.positions[p].x, scene->layout.positions[p].y);
          QCOMPARE(outline.contains(centre), std::count(members.begin(), members.end(), p) > 0);
        }
        QVERIFY(CountPixels(picture, CliqueOutlineFill(c).rgb()) > 0);
      }
      QVERIFY(picture.save(QStringLiteral("artefacts/sociogram_cliques_%1.png")
                               .arg(round == 0 ? QStringLiteral("rings") : QStringLiteral("free"))));
    }
    SociogramForm->FreeLayoutToggle->trigger();
  }

  void freeLayoutMovesPersonsAndFitKeepsThemInView() {
    // Copies of the positions and not references, because the toggle leads to a new scene in place
    // of this one.
    const auto before = SociogramForm->View->Scene()->layout.positions;
    SociogramForm->FreeLayoutToggle->trigger();
    QTRY_VERIFY(SociogramForm->IsCurrent());
    const auto after = SociogramForm->View->Scene()->layout.positions;
    QVERIFY(after[0].x != before[0].x || after[0].y != before[0].y);
    SociogramForm->FitCommand->trigger();
    for (int p = 0; p < 3; ++p)
      QVERIFY(SociogramForm->View->viewport()->rect().contains(
          SociogramForm->View->ViewportPointOf(p).toPoint()));
    SociogramForm->FreeLayoutToggle->trigger();
    QTRY_VERIFY(SociogramForm->IsCurrent());
  }

  void exportsPngSvgAndPdf() {
    TestProperties properties = Form1->Test().Properties();
    properties.unit = Ansi("2 рота");
    // Set as year, month, day, but expected in the title block as 05.03.2026.
    properties.date = "2026-03-05";
    properties.question = Ansi("З ким би ви пішли в розвідку?");
    Form1->Test().SetProperties(properties);
    const QStringList titleBlock = {
        QStringLiteral("Соціограма"), QStringLiteral("Підрозділ: 2 рота"), QStringLiteral("Дата: 05.03.2026"),
        QStringLiteral("Питання: З ким би ви пішли в розвідку?"), QStringLiteral("Опитано: 3 в/с.")};
    QTemporaryDir dir;
    const std::string png = dir.filePath("a.png").toStdString();
    // Called directly, so no size or file dialog is involved and the picture has exactly the size
    // given.
    SociogramForm->ExportPng(png, QSize(640, 480));
    QCOMPARE(QImage(QString::fromStdString(png)).size(), QSize(640, 480));

    const std::string svg = dir.filePath("a.svg").toStdString();
    QueueFileDialogAnswer(svg);
    SociogramForm->SvgCommand->trigger();
    QFile svgFile(QString::fromStdString(svg));
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svgFile);
    int persons = 0;
    QString texts;
    QXmlStreamAttributes drawing;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.name() == QStringLiteral("svg")) drawing = xml.attributes();
      // Reads on to the element's end tag. An element nested in the text would set the reader's
      // error, which is checked after the loop.
      if (xml.name() == QStringLiteral("text")) texts += xml.readElementText() + QLatin1Char('\n');
      // Only circles with a person's radius count, so circles of other sizes do not change the
      // number.
      if (xml.name() == QStringLiteral("circle") &&
          xml.attributes().value(QStringLiteral("r")) == QString::number(kPersonRadius)) {
        ++persons;
      }
    }
    // atEnd() is also true after an error, so without this check a broken file could look like a
    // short one.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(persons, 3);
    for (const QString& line : titleBlock)
      QVERIFY2(texts.contains(line), qPrintable(line + "\n---\n" + texts));
    // The drawing's pixels at 96 to the inch: 1600 × 1200 pixels are 423.33 × 317.5 mm.
    QCOMPARE(drawing.value(QStringLiteral("viewBox")).toString().simplified(),
             QStringLiteral("0 0 1600 1200"));
    for (const auto& [attribute, pixels] :
         {std::pair{QStringLiteral("width"), 1600.0}, std::pair{QStringLiteral("height"), 1200.0}}) {
      const QString value = drawing.value(attribute).toString();
      QVERIFY2(value.endsWith(QStringLiteral("mm")), qPrintable(value));
      // Removes "mm" and turns the length back into pixels: 423.33 / 25.4 × 96 is about 1600. Half
      // a pixel, some 0.13 mm, is allowed for rounding in the file.
      const double millimetres = value.chopped(2).toDouble();
      QVERIFY2(std::abs(millimetres / 25.4 * 96 - pixels) < 0.5, qPrintable(attribute + " " + value));
    }

    // The name has no extension on purpose: the command has to add ".pdf", as the read below
    // expects.
    const std::string pdf = dir.filePath("a").toStdString();
    QueueFileDialogAnswer(pdf);
    SociogramForm->PdfCommand->trigger();
    QVERIFY(ReadBytes(pdf + ".pdf").startsWith("%PDF"));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf + ".pdf"), QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(60000));
    const QString pdfText = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const QString& line : titleBlock)
      QVERIFY2(pdfText.contains(line), qPrintable(line + "\n---\n" + pdfText));
  }

  // The commands paint and write on another thread behind the progress dialog; the files hold
  // what painting the same picture on this thread gives.
  void anExportOffTheGuiThreadWritesWhatThisThreadWould() {
    SociogramForm->View->SetSelected(1);
    QTemporaryDir dir;
    const std::string png = dir.filePath("a.png").toStdString();
    const std::string svg = dir.filePath("a.svg").toStdString();
    // With no delay the progress dialog shows even for work as short as this, so the spy can see
    // it.
    SetProgressDialogDelay(0);
    const ProgressDialogSpy spy;
    {
      const ErrorCollector errors;
      ExportCommands()[0].second(png);
      ExportCommands()[1].second(svg);
      QVERIFY2(errors.Messages().empty(), FirstMessage(errors));
    }
    SetProgressDialogDelay(500);
    QVERIFY(spy.Shown());

    const SociogramScene& scene = *SociogramForm->View->Scene();
    const TitleBlock title = TestTitleBlock("Соціограма", Form1->Test().Properties(), 3);
    const std::string pngHere = dir.filePath("here.png").toStdString();
    const std::string svgHere = dir.filePath("here.svg").toStdString();
    // The size has to be the one the size dialog offers, because the PNG command's dialog is
    // accepted unchanged.
    WriteSociogramPng(pngHere, scene, SociogramForm->View->Options(), title, QSize(1600, 1200));
    WriteSociogramSvg(svgHere, scene, SociogramForm->View->Options(), title);
    // Two empty results would compare equal, so the exported file is first shown to have content.
    QVERIFY(!ReadBytes(png).isEmpty());
    QCOMPARE(ReadBytes(png), ReadBytes(pngHere));
    QCOMPARE(ReadBytes(svg), ReadBytes(svgHere));
  }

  // "Скасувати" in the progress dialog of an export writes nothing: the file that was there stays
  // as it was, and nothing else is left beside it.
  void aCancelledExportLeavesTheEarlierFile() {
    for (const auto& [extension, exportTo] : ExportCommands()) {
      QTemporaryDir dir;
      const std::string path = dir.filePath("a." + extension).toStdString();
      QFile earlier(QString::fromStdString(path));
      QVERIFY(earlier.open(QIODevice::WriteOnly));
      earlier.write("earlier");
      // Closed so that the old content is on disk before the export starts.
      earlier.close();
      SetProgressDialogDelay(0);
      {
        // Lives only around the export: it cancels through the progress dialog, which the zero
        // delay makes appear.
        const CancelOnShow cancel;
        const ErrorCollector errors;
        exportTo(path);
        QVERIFY2(errors.Messages().empty(), FirstMessage(errors));
      }
      SetProgressDialogDelay(500);
      QCOMPARE(ReadBytes(path), QByteArray("earlier"));
      // Hidden entries are listed too, so a temporary file left under a dotted name would be
      // found.
      QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
               QStringList{"a." + extension});
      QVERIFY(!IsLongWorkRunning());
    }
  }

  void aFailedExportSaysSoAndLeavesNothing() {
    QTemporaryDir dir;
    // The folder "missing" is never created, so the file cannot be opened for writing. ExportPng
    // is called directly, and its error reaches this test as an exception.
    const std::string path = dir.filePath("missing/a.png").toStdString();
    try {
      SociogramForm->ExportPng(path, QSize(100, 100));
      QFAIL("no error");
    } catch (const PlatformError& e) {
      QVERIFY2(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Cannot create file")), e.what());
    }
    // The folder must not have been created on the way either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
  }

  // The preview shows the page: as lines for a few ties, as one picture made on another thread for
  // many. Printing paints it on another thread, the title block as text.
  void printPreviewShowsThePageAndPrintsIt() {
    TestProperties properties = Form1->Test().Properties();
    // CheckPreviewAndPrint looks for this unit in the printed text, so it is set before both
    // rounds.
    properties.unit = Ansi("2 рота");
    Form1->Test().SetProperties(properties);
    CheckPreviewAndPrint();
    BuildManyTiedGroup();
    CheckPreviewAndPrint();
  }

  // "Скасувати" while the preview's page or the print is made closes the preview and says nothing.
  void aCancelledPreviewOrPrintClosesThePreview() {
    const ErrorCollector errors;
    QTemporaryDir dir;
    SetProgressDialogDelay(0);
    const ProgressDialogSpy spy;
    WhenPreviewShows([&](QPrintPreviewDialog* preview) {
      // Created only once the preview is showing, so it is the print that gets cancelled and not
      // the making of the page.
      const CancelOnShow cancel;
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
      emit preview->paintRequested(&printer);
    });
    SociogramForm->PrintCommand->trigger();
    QVERIFY(spy.Shown());
    QVERIFY(!QApplication::activeModalWidget());

    BuildManyTiedGroup();
    {
      // Here the page itself is cancelled while it is made, and nothing is set up to close the
      // preview. It has to close by itself, or trigger() would not return.
      const CancelOnShow cancel;
      SociogramForm->PrintCommand->trigger();
    }
    SetProgressDialogDelay(500);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY2(errors.Messages().empty(), FirstMessage(errors));
  }

  void subunitsCommandIsInTheRosterMenuAndTheWindowFollowsTheTest() {
    auto* item = Form1->findChild<TMenuItem*>(QStringLiteral("SubunitsItem"));
    QVERIFY(item);
    QCOMPARE(ShownCaption(item), QStringLiteral("Підрозділи…"));
    QVERIFY(Form1->N2->Submenu()->actions().contains(item));
    // Sub-units given in the test regroup the picture: the two who choose each other share a sector.
    Form1->Test().RunStep("підрозділи", [] {
      for (int k : {1, 2, 3}) {
        PersonDetails details = Form1->Test().Details(k);
        details.subunit = Ansi(k == 3 ? "Б" : "А");
        Form1->Test().SetDetails(k, details);
      }
    });
    QTRY_VERIFY(SociogramForm->IsCurrent());
    const SociogramLayout& layout = SociogramForm->View->Scene()->layout;
    QCOMPARE(layout.groupOf[0], layout.groupOf[1]);
    QVERIFY(layout.groupOf[0] != layout.groupOf[2]);
  }

  // Above the size computed on the GUI thread, the subgroup panel's text is set out where the
  // picture is computed: the panel still lists the group's subgroups, in its own font.
  void aLargeGroupsSubgroupPanelComesFromThePicturesThread() {
    // One more than the limit, the smallest group whose panel text is set out on the other thread.
    const int n = SociogramWindow::kInlineGroupSize + 1;
    ClearSociomatrix(Sociomatrix(), "3");
    BuildNumberedGroup(n, " А.Б.");
    // A mutual pair, 1 and 2, and a clique of three, 3, 4 and 5.
    for (const auto& [giver, receiver] :
         std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {3, 4}, {4, 3}, {3, 5}, {5, 3}, {4, 5}, {5, 4}}) {
      // The pairs are written as giver, receiver, but the cell takes the receiver's column first.
      // Every pair is listed in both directions, so the eight marks make four mutual ties.
      Sociomatrix().SetCells(receiver, giver, "+");
    }
    QTRY_VERIFY_WITH_TIMEOUT(SociogramForm->IsCurrent(), 30000);
    QCOMPARE(SociogramForm->View->Scene()->data.PersonCount(), n);
    QStringList expected;
    // Computed here from the same sociomatrix and roster, so the panel has to match line by line
    // whichever thread set out its text.
    for (const std::string& line : SubgroupListLines(Sociomatrix(), Roster(), n)) expected << ToQString(line);
    QCOMPARE(SociogramForm->SubgroupPanel->toPlainText().split(QLatin1Char('\n')), expected);
    // Five persons have mutual choices, so n - 5 are left with a line each, which is above n - 10.
    QVERIFY(expected.size() > n - 10);  // every person without a mutual choice on a line
    const QTextDocument* text = SociogramForm->SubgroupPanel->document();
    // A document belongs to the thread that made it and must be moved to the window's thread
    // before the panel may use it. One made elsewhere does not know the panel's font by itself
    // either, so both are checked.
    QCOMPARE(text->thread(), SociogramForm->thread());
    QCOMPARE(text->defaultFont(), SociogramForm->SubgroupPanel->font());
  }

  // A picture of a platoon of thirty, kept beside the test program as an example of the export.
  void exportsAThirtyPersonGroupAsAnArtefact() {
    std::vector<std::string> names;
    std::vector<const char*> pointers;
    for (int k = 1; k <= 30; ++k) names.push_back("Особа" + std::to_string(k) + " А.Б.");
    pointers.reserve(names.size());
    for (const auto& name : names) pointers.push_back(name.c_str());
    ClearSociomatrix(Sociomatrix(), "3");
    BuildGroup(pointers);
    // The fixed seed and the generator's standardised sequence give the same marks on every run.
    // The plain remainder keeps it so, as the results of the library's distributions differ
    // between implementations.
    std::mt19937 random(30);
    for (int giver = 1; giver <= 30; ++giver)
      for (int receiver = 1; receiver <= 30; ++receiver) {
        // Drawn before the check for a person's own cell, so every cell uses up one number. 0
        // gives a choice and 1 a rejection: of the 870 cells between different persons, about 72
        // get each mark.
        const unsigned pick = random() % 12;
        if (giver != receiver && pick < 2) Sociomatrix().SetCells(receiver, giver, pick == 0 ? "+" : "-");
      }
    QTRY_VERIFY(SociogramForm->IsCurrent());
    QCOMPARE(SociogramForm->View->Scene()->data.PersonCount(), 30);
    // A relative path, so the file goes to the current directory. It is not in a temporary folder
    // and stays after the test.
    SociogramForm->ExportPng("sociogram_30.png", QSize(1600, 1200));
    QCOMPARE(QImage(QStringLiteral("sociogram_30.png")).size(), QSize(1600, 1200));
  }

  // The pictures stay bounded wherever a person is pinned: far out, at infinity, at no number.
  void aFarPinIsClampedAndItsPictureMade_data() {
    QTest::addColumn<PinnedPosition>("place");
    QTest::addColumn<bool>("freeLayout");
    for (const auto& [name, place] : FarPlaces()) QTest::addRow("%s, rings", name) << place << false;
    // The free layout's forces pull every person towards a pinned one.
    QTest::addRow("1e308, free") << PinnedPosition{1e308, 1e308} << true;
    QTest::addRow("infinity, free") << PinnedPosition{kInfinity, -kInfinity} << true;
    QTest::addRow("not a number, free") << PinnedPosition{kNoNumber, 5} << true;
  }

  void aFarPinIsClampedAndItsPictureMade() {
    QFETCH(PinnedPosition, place);
    QFETCH(bool, freeLayout);
    if (freeLayout) {
      SociogramForm->FreeLayoutToggle->trigger();
      QTRY_VERIFY(SociogramForm->IsCurrent());
    }
    PinFirstPerson(place);
    const SociogramScene& scene = *SociogramForm->View->Scene();
    for (const WorldPoint& p : scene.layout.positions) {
      QVERIFY(std::isfinite(p.x) && std::isfinite(p.y));
      QVERIFY(std::abs(p.x) <= kWorldReach && std::abs(p.y) <= kWorldReach);
    }
    QVERIFY(std::isfinite(scene.layout.extent));
    // The view paints it as it stands and fitted to it.
    QVERIFY(!SociogramForm->View->viewport()->grab().isNull());
    SociogramForm->FitCommand->trigger();
    QVERIFY(!SociogramForm->View->viewport()->grab().isNull());

    QTemporaryDir dir;
    const std::string png = dir.filePath("a.png").toStdString();
    SociogramForm->ExportPng(png, QSize(640, 480));
    QCOMPARE(QImageReader(QString::fromStdString(png)).size(), QSize(640, 480));
  }

  void aSceneOfAnyPlacesIsPainted_data() {
    QTest::addColumn<PinnedPosition>("place");
    QTest::addColumn<double>("extent");
    // The extent of the place: as large, infinite, or no number.
    for (const auto& [name, place] : FarPlaces())
      QTest::addRow("%s", name) << place << std::hypot(place.x, place.y);
  }

  // The painters and exports by themselves, given a scene whose first person lies anywhere and whose
  // extent says anything: each ends, and paints the persons within reach.
  void aSceneOfAnyPlacesIsPainted() {
    QFETCH(PinnedPosition, place);
    QFETCH(double, extent);
    auto scene = std::make_shared<SociogramScene>(*SociogramForm->View->Scene());
    scene->layout.positions[0] = {place.x, place.y};
    scene->layout.extent = extent;
    const TitleBlock title = TestTitleBlock("Соціограма", Form1->Test().Properties(), 3);
    QTemporaryDir dir;
    const std::string png = dir.filePath("a.png").toStdString();
    WriteSociogramPng(png, *scene, {}, title, QSize(1600, 1200));
    QCOMPARE(QImageReader(QString::fromStdString(png)).size(), QSize(1600, 1200));
    WriteSociogramSvg(dir.filePath("a.svg").toStdString(), *scene, {}, title);
    WriteSociogramPdf(dir.filePath("a.pdf").toStdString(), *scene, {}, title);
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      PaintSociogramPicture(painter, QRectF(image.rect()), *scene, {});
    }
    SociogramForm->View->SetScene(scene);
    QVERIFY(!SociogramForm->View->viewport()->grab().isNull());
  }

  // "Скасувати" while the largest picture of a far pin is painted and written: the export ends, its
  // thread with it, and writes nothing.
  void aCancelledExportStopsItsThread() {
    PinFirstPerson({1e308, 1e308});
    QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
    QTemporaryDir dir;
    const std::string png = dir.filePath("a.png").toStdString();
    SetProgressDialogDelay(0);
    const CancelWhileRunning cancel;
    bool stopped = false;
    try {
      SociogramForm->ExportPng(png, QSize(kMaxPictureSide, kMaxPictureSide));
    } catch (const OperationCancelled&) {
      stopped = true;
    }
    SetProgressDialogDelay(500);
    QVERIFY(cancel.Cancelled());
    QVERIFY(stopped);
    // Its thread has ended with it, or ends a moment later: none is left painting.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
    QVERIFY(!IsLongWorkRunning());
    QVERIFY(!QFile::exists(QString::fromStdString(png)));
  }
};

WINDOW_TEST_MAIN(TestSociogramWindow)
#include "tst_sociogram_window.moc"
