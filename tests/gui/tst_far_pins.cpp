#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <cmath>
#include <limits>

#include "WindowTestSupport.h"
#include "painting/TitleBlock.h"
#include "progress/ProgressDialog.h"
#include "sociogram/SociogramExport.h"
#include "sociogram/SociogramView.h"
#include "sociogram/SociogramWindow.h"
#include "testdocument/TestDocument.h"

Q_DECLARE_METATYPE(PinnedPosition)

namespace {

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

}  // namespace

// The sociogram's pictures stay bounded wherever a person is pinned: far out, at infinity, at no
// number at all.
class TestFarPins : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    CreateForms();
    SetUpWorkedExample();
    SociogramForm->ShowBeside(Form1);
    QVERIFY(QTest::qWaitForWindowExposed(SociogramForm));
    QTRY_VERIFY(SociogramForm->IsCurrent());
  }
  void cleanup() {
    SetProgressDialogDelay(500);
    DestroyForms();
  }

  void everyPictureOfAFarPinIsMade_data();
  void everyPictureOfAFarPinIsMade();
  void aSceneOfAnyPlacesIsPainted_data();
  void aSceneOfAnyPlacesIsPainted();
  void aCancelledExportStopsItsThread();
};

namespace {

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

void TestFarPins::everyPictureOfAFarPinIsMade_data() {
  QTest::addColumn<PinnedPosition>("place");
  QTest::addColumn<bool>("freeLayout");
  for (const bool free : {false, true})
    for (const auto& [name, place] : FarPlaces())
      QTest::addRow("%s, %s", name, free ? "free" : "rings") << place << free;
}

void TestFarPins::everyPictureOfAFarPinIsMade() {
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
  // The view paints it, zoomed to fit and zoomed in on the centre.
  QVERIFY(!SociogramForm->View->viewport()->grab().isNull());
  SociogramForm->FitCommand->trigger();
  QVERIFY(!SociogramForm->View->viewport()->grab().isNull());

  QTemporaryDir dir;
  const std::string png = dir.filePath("a.png").toStdString();
  SociogramForm->ExportPng(png, QSize(1600, 1200));
  QCOMPARE(QImageReader(QString::fromStdString(png)).size(), QSize(1600, 1200));
  const std::string svg = dir.filePath("a.svg").toStdString();
  SociogramForm->ExportSvg(svg);
  QVERIFY(ReadBytes(svg).contains("<svg"));
  const std::string pdf = dir.filePath("a.pdf").toStdString();
  SociogramForm->ExportPdf(pdf);
  QVERIFY(ReadBytes(pdf).startsWith("%PDF"));
}

void TestFarPins::aSceneOfAnyPlacesIsPainted_data() {
  QTest::addColumn<PinnedPosition>("place");
  QTest::addColumn<double>("extent");
  for (const auto& [name, place] : FarPlaces()) {
    QTest::addRow("%s, extent of the place", name) << place << std::hypot(place.x, place.y);
    QTest::addRow("%s, no extent", name) << place << kNoNumber;
  }
}

// The painters and exports by themselves, given a scene whose first person lies anywhere and whose
// extent says anything: each ends, and paints the persons within reach.
void TestFarPins::aSceneOfAnyPlacesIsPainted() {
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
void TestFarPins::aCancelledExportStopsItsThread() {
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
  QVERIFY(cancel.Cancelled());
  QVERIFY(stopped);
  QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
  QVERIFY(!IsLongWorkRunning());
  QVERIFY(!QFile::exists(QString::fromStdString(png)));
}

WINDOW_TEST_MAIN(TestFarPins)
#include "tst_far_pins.moc"
