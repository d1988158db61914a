// The sociogram window over a test document: a company of 150 in sub-units, what is shown, the
// rings' meaning, the legend, pins kept through mark steps and the test file. Also keeps pictures
// of 12, 40 and 150 persons in the artefacts folder of the build.
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cmath>

#include "../support/PlantedCompany.h"
#include "WindowTestSupport.h"
#include "documents/DocumentCommands.h"
#include "platform/widgets/Locale.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/QtText.h"
#include "report/IndexText.h"
#include "sociogram/SociogramExport.h"
#include "sociogram/SociogramPainter.h"
#include "sociogram/SociogramView.h"
#include "sociogram/SociogramWindow.h"
#include "sociogram/SubunitOverview.h"
#include "sociogram/SubunitsDialog.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// Drives the sociogram window, the overview of sub-units and the sub-units dialog as a user would,
// and checks what they show, store and export. Company data is planted by CompanyTest, put into a
// TestDocument, and shown by a SociogramWindow built on that document; the tests then click,
// choose or edit and read the result from the view's scene, the overview, the panels or the
// written files. The window recomputes after a change, so tests wait for IsCurrent before reading,
// and fetch the scene again afterwards. The colour helpers at the top serve the legend and palette
// checks. The window must go before its document.
const QString kOverviewScope = QStringLiteral("Огляд підрозділів");

// The first `size` persons of a planted company as a test, with their sub-units or without.
TestDocument::Contents CompanyTest(int size, bool withSubunits,
                                   const PlantedCompany& company = MakePlantedCompany()) {
  // Persons are numbered from 1 in the roster and the marks, while subunits and details are plain
  // vectors, so person k is at k - 1 there. A mark goes in with the receiver as column and the
  // giver as row. Marks to persons beyond `size` are dropped: at 12, what person 5 gave person 30
  // is left out, so the smaller test never refers to someone it lacks.
  TestDocument::Contents contents;
  contents.countText = IntToStr(size);
  for (int k = 1; k <= size; ++k) {
    contents.roster.SetCells(0, k, company.roster.Cells(0, k));
    contents.roster.SetCells(1, k, company.roster.Cells(1, k));
    company.marks.ForEachInRow(k, [&](int receiver, const std::string& mark) {
      if (receiver <= size) contents.sociomatrix.SetCells(receiver, k, mark);
    });
    // One entry goes in for each person even without sub-units, so that details[k - 1] always
    // belongs to person k; the attention test relies on this when it reaches person 12 as
    // details[11].
    PersonDetails details;
    if (withSubunits) details.subunit = company.subunits[k - 1];
    contents.details.push_back(details);
  }
  // Persons start at row 1, so the table needs one row more than there are persons: 13 rows for
  // 12.
  contents.roster.SetRowCount(size + 1);
  return contents;
}

// The masks drop the alpha byte, so only red, green and blue are compared. The match is exact:
// edge pixels blended by antialiasing do not count, and a zero means that no pixel at all has the
// plain colour.
int CountPixels(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
  return count;
}

// Only the viewport of the view is grabbed, so colours in the toolbars and panels around it cannot
// be counted by mistake. The grab paints the widget afresh, which makes a change of display
// visible at once.
QImage Picture(SociogramWindow& window) {
  return window.View->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// CIELAB of an sRGB colour (D65), and the colour as a reader with protanopia, deuteranopia or
// tritanopia sees it (Machado, Oliveira and Fernandes, 2009, severity 1), for the palette's
// contrast.
using Lab = std::array<double, 3>;
using Linear = std::array<double, 3>;

// Undoes the sRGB transfer curve, because the vision matrices and the sums for X, Y and Z hold for
// linear light only. A channel at 0.5 becomes about 0.214; at or below 0.04045 the curve is a
// straight line.
Linear LinearOf(const QColor& colour) {
  const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return {channel(colour.redF()), channel(colour.greenF()), channel(colour.blueF())};
}

// The clamp is needed because a vision matrix can lead out of the range: pure green under
// protanopia gives a red of 1.05, pure blue one of -0.20. X and Z are divided by the white point,
// so white comes out at about L = 100, a = b = 0. Near black the cube root is replaced by a line,
// and black gives exactly L = 0, as f(0) is 16/116.
Lab LabOf(const Linear& rgb) {
  const auto clamp = [](double c) { return std::clamp(c, 0.0, 1.0); };
  const double r = clamp(rgb[0]), g = clamp(rgb[1]), b = clamp(rgb[2]);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

using Vision = std::array<std::array<double, 3>, 3>;
// Built on the first call and shared afterwards. The first matrix is the identity, so ordinary
// vision takes the same path as the others. Each row of each matrix sums to 1 within rounding,
// which leaves greys unchanged; keep that when editing a number.
const std::vector<std::pair<const char*, Vision>>& Visions() {
  static const std::vector<std::pair<const char*, Vision>> visions = {
      {"звичайний зір", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {"протанопія",
       {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
      {"дейтеранопія",
       {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
      {"тританопія",
       {{{1.255528, -0.076749, -0.178779},
         {-0.078411, 0.930809, 0.147602},
         {0.004733, 0.691367, 0.303900}}}}};
  return visions;
}

// Row i of the matrix gives channel i of the colour seen. The product is taken in linear light,
// between LinearOf and LabOf; applying the matrix to the sRGB values themselves would give other
// colours.
Lab SeenAs(const QColor& colour, const Vision& vision) {
  const Linear rgb = LinearOf(colour);
  Linear seen{};
  for (int i = 0; i < 3; ++i) seen[i] = vision[i][0] * rgb[0] + vision[i][1] * rgb[1] + vision[i][2] * rgb[2];
  return LabOf(seen);
}

// Plain Euclidean distance in CIELAB, so two greys that differ by 8 in L alone are 8 apart. The
// limit of 8 in the palette test is in these units; another difference formula would need another
// limit.
double Difference(const Lab& a, const Lab& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

}  // namespace

class TestSociogramCompany : public QObject {
  Q_OBJECT

 private:
  // The window is built on a reference to the document. Declared second, it is destroyed first, so
  // it does not outlive what it shows; keep this order, and reset the two in the same order by
  // hand.
  std::unique_ptr<TestDocument> m_test;
  std::unique_ptr<SociogramWindow> m_window;

  // Opens the window on the company's first `size` persons; unless `overview`, on the whole group
  // as a user would choose it where the window opens on the overview of sub-units.
  void Open(int size, bool withSubunits, bool overview = false) {
    // The old window goes before the document it refers to is replaced on the next line. This also
    // lets one test call Open several times.
    m_window.reset();
    m_test = std::make_unique<TestDocument>();
    m_test->Replace(CompanyTest(size, withSubunits), "відкриття тесту");
    m_window = std::make_unique<SociogramWindow>(*m_test);
    m_window->resize(1200, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // QTRY_VERIFY runs the event loop while it polls, which lets the window finish its work. A
    // failure in here returns from Open only, so the calling test goes on to its next line.
    QTRY_VERIFY(m_window->IsCurrent());
    // A company large enough and with sub-units opens on the overview, where the view has no
    // scene. Most tests read the scene straight away, so they are moved to the whole group unless
    // they ask for the overview.
    if (!overview && m_window->ScopeCombo->currentText() == kOverviewScope)
      Choose(QStringLiteral("Уся група"));
  }

  void Choose(const QString& scope) {
    // setCurrentIndex does not emit activated, which QComboBox keeps for a choice by the user, so
    // the signal is emitted by hand on the next line. A text that is not in the list gives -1 and
    // leaves the combo with no choice.
    m_window->ScopeCombo->setCurrentIndex(m_window->ScopeCombo->findText(scope));
    emit m_window->ScopeCombo->activated(m_window->ScopeCombo->currentIndex());
    QTRY_VERIFY(m_window->IsCurrent());
  }

 private slots:
  // Qt Test calls this after each test function, failed ones included, so no window or document
  // leaks into the next test. The window is closed first because it refers to the document.
  void cleanup() {
    m_window.reset();
    m_test.reset();
  }

  void scopeShowsASubunitOrAPersonsTiesWithTheWholeGroupsFigures() {
    Open(PlantedCompany::kSize, true);
    QComboBox* scope = m_window->ScopeCombo;
    QCOMPARE(scope->objectName(), QStringLiteral("SociogramScopeCombo"));
    // The whole group, the overview, 5 platoons, 15 squads, the two person scopes and the persons picked.
    QCOMPARE(scope->count(), 1 + 1 + 5 + 15 + 2 + 1);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Соціограма"));
    // Copied rather than referenced, since the next choice of scope changes the scene. Index 30 is
    // person 31, as indices in a scene start at 0 and numbers in the document at 1.
    const PersonFigures wholeFigures = m_window->View->Scene()->data.figures.persons[30];

    scope->setCurrentIndex(scope->findText(QStringLiteral("2 взвод")));
    emit scope->activated(scope->currentIndex());
    QTRY_VERIFY(m_window->IsCurrent());
    const SociogramScene* platoon = m_window->View->Scene();
    QCOMPARE(platoon->data.PersonCount(), 30);
    // Indices count within the picture, NumberOf gives the number in the document: the first
    // platoon holds persons 1 to 30, so index 0 of the second is person 31.
    QCOMPARE(platoon->data.NumberOf(0), 31);
    // The figures stay those of the whole group: choices from outside the platoon still count,
    // though their givers are not in the picture.
    QCOMPARE(platoon->data.figures.persons[0].choicesReceived, wholeFigures.choicesReceived);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Соціограма — 2 взвод"));

    // A person scope asks for a person first.
    scope->setCurrentIndex(scope->findText(QStringLiteral("Вибрана особа і зв'язки в один крок")));
    emit scope->activated(scope->currentIndex());
    QCOMPARE(scope->currentText(), QStringLiteral("2 взвод"));
    QVERIFY(m_window->PersonPanel->toPlainText().contains(QStringLiteral("Спершу клацніть особу")));
    QTRY_VERIFY(m_window->IsCurrent());

    // The index is one of the picture shown now, and the point depends on the current layout,
    // hence the wait just before. After the change to the platoon, index 0 is no longer person 1.
    const QPoint first = m_window->View->ViewportPointOf(0).toPoint();
    QTest::mouseClick(m_window->View->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    QCOMPARE(m_window->View->Selected(), 0);
    scope->setCurrentIndex(scope->findText(QStringLiteral("Вибрана особа і зв'язки в один крок")));
    emit scope->activated(scope->currentIndex());
    QTRY_VERIFY(m_window->IsCurrent());
    // Person 31, the first of the platoon shown, and the eight tied to them (see the planted company).
    QCOMPARE(m_window->View->Scene()->data.PersonCount(), 9);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Соціограма — Боєць 31 і зв'язки в один крок"));
  }

  // A company over 40 in sub-units opens on the overview of its platoons; a double-click opens a
  // platoon's overview of its squads, then a squad's sociogram, and Backspace goes back up.
  void overviewOfSubunitsIsTheDefaultAndOpensThemByDoubleClick() {
    // Opened with `overview` set, so the scope is the one the window picks itself. Exactly 40
    // persons are not yet enough for the overview even with sub-units; 150 without sub-units do
    // not get the entry at all, so findText returns -1.
    Open(40, true, true);
    QCOMPARE(m_window->ScopeCombo->currentText(), QStringLiteral("Уся група"));
    Open(PlantedCompany::kSize, false, true);
    QCOMPARE(m_window->ScopeCombo->findText(kOverviewScope), -1);

    Open(PlantedCompany::kSize, true, true);
    QCOMPARE(m_window->ScopeCombo->currentText(), kOverviewScope);
    QCOMPARE(m_window->Overview->objectName(), QStringLiteral("SubunitOverview"));
    QVERIFY(m_window->Overview->isVisible());
    // While the overview is shown the view has no scene, so a test must not read through Scene()
    // here.
    QVERIFY(!m_window->View->Scene());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Соціограма — Огляд підрозділів"));
    const SubunitOverview* top = m_window->Overview->Overview();
    QCOMPARE(top->nodes.size(), 5u);
    QVERIFY(!top->edges.empty());
    QVERIFY(m_window->AttentionPanel->toPlainText().startsWith(QStringLiteral("Потребують уваги")));
    // The painted nodes carry their cohesion's fill.
    const QImage shown = m_window->Overview->grab().toImage();
    // The point lies 60 pixels above the node's centre. The comparison is exact, so it must fall
    // on plain fill, clear of text and outline; a change of the node's size or lettering may need
    // another offset. Widget points match image pixels only at a device pixel ratio of 1.
    QCOMPARE(shown.pixel(m_window->Overview->PointOfNode(1).toPoint() + QPoint(0, -60)),
             CohesionFill(top->nodes[1].cohesion).rgb());

    // Keys are sent further down, and in Qt focus and shortcuts belong to the active window; being
    // exposed is not enough for that.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::mouseDClick(m_window->Overview, Qt::LeftButton, Qt::NoModifier,
                       m_window->Overview->PointOfNode(1).toPoint());
    QTRY_VERIFY(m_window->IsCurrent());
    const SubunitOverview* platoon = m_window->Overview->Overview();
    // Node 1 is the second platoon, as nodes count from 0. The overview is fetched again after the
    // double-click instead of reading through `top`, which was taken for the level above.
    QCOMPARE(platoon->parent, Ansi("2 взвод"));
    QCOMPARE(platoon->nodes.size(), 3u);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Соціограма — Огляд підрозділів: 2 взвод"));

    QTest::mouseDClick(m_window->Overview, Qt::LeftButton, Qt::NoModifier,
                       m_window->Overview->PointOfNode(0).toPoint());
    QTRY_VERIFY(m_window->IsCurrent());
    QCOMPARE(m_window->ScopeCombo->currentText(), QStringLiteral("2 взвод / 1 відділення"));
    QVERIFY(m_window->View->isVisible());
    // A squad has 10 persons, and the first squad of the second platoon begins after the 30 of the
    // first platoon, hence number 31 below.
    QCOMPARE(m_window->View->Scene()->data.PersonCount(), 10);
    QCOMPARE(m_window->View->Scene()->data.NumberOf(0), 31);

    // The key goes to whichever widget is showing: the view's viewport here, the overview
    // afterwards. Going back leads to the overview the squad was opened from, that of the second
    // platoon, and only the next step reaches the top.
    QTest::keyClick(m_window->View->viewport(), Qt::Key_Backspace);
    QTRY_VERIFY(m_window->IsCurrent());
    QCOMPARE(m_window->ScopeCombo->currentText(), kOverviewScope);
    QCOMPARE(m_window->Overview->Overview()->parent, Ansi("2 взвод"));
    QTest::keyClick(m_window->Overview, Qt::Key_Backspace);
    QTRY_VERIFY(m_window->IsCurrent());
    QCOMPARE(m_window->Overview->Overview()->parent, "");
    QCOMPARE(m_window->Overview->Overview()->nodes.size(), 5u);
    // At the top Backspace does nothing; the whole group, once chosen, stays through a change.
    QTest::keyClick(m_window->Overview, Qt::Key_Backspace);
    QCOMPARE(m_window->ScopeCombo->currentText(), kOverviewScope);
    Choose(QStringLiteral("Уся група"));
    // An edit makes the window compute again. With 150 persons in sub-units the default would be
    // the overview, so this shows that the user's own choice outlasts the new computation.
    m_test->EditSociomatrix("позначка", [](CellTable& sociomatrix) { sociomatrix.SetCells(30, 5, "+"); });
    QTRY_VERIFY(m_window->IsCurrent());
    QCOMPARE(m_window->ScopeCombo->currentText(), QStringLiteral("Уся група"));
    QCOMPARE(m_window->View->Scene()->data.PersonCount(), PlantedCompany::kSize);
  }

  void scopeShowsThePersonsPickedWithCtrlAndAClick() {
    Open(PlantedCompany::kSize, true);
    QComboBox* scope = m_window->ScopeCombo;
    const QString picked = QStringLiteral("Позначені особи (Ctrl і клацання)");
    // Nothing picked yet: the picture stays and the panel says how to pick.
    scope->setCurrentIndex(scope->findText(picked));
    emit scope->activated(scope->currentIndex());
    QCOMPARE(scope->currentText(), QStringLiteral("Уся група"));
    QVERIFY(m_window->PersonPanel->toPlainText().contains(QStringLiteral("Ctrl")));

    SociogramView* view = m_window->View;
    // These are indices in the picture of the whole group, where index and number differ by one.
    // Picked() returns document numbers, so 0, 40 and 120 come back as 1, 41 and 121 and keep
    // their meaning when the picture shows fewer persons.
    for (int person : {0, 40, 120})
      QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                        view->ViewportPointOf(person).toPoint());
    QCOMPARE(view->Picked(), (std::vector<int>{1, 41, 121}));
    // A second Ctrl and click unpicks; a plain click selects without picking.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->ViewportPointOf(40).toPoint());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->ViewportPointOf(10).toPoint());
    QCOMPARE(view->Picked(), (std::vector<int>{1, 121}));

    scope->setCurrentIndex(scope->findText(picked));
    emit scope->activated(scope->currentIndex());
    QTRY_VERIFY(m_window->IsCurrent());
    QCOMPARE(view->Scene()->data.PersonCount(), 2);
    QCOMPARE(view->Scene()->data.NumberOf(1), 121);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Соціограма — позначені особи (2)"));

    // Unpicking every person shown goes back to the whole group.
    for (int person : {0, 0}) {
      // Both rounds click index 0 on purpose. The first unpicks person 1; then person 121, the
      // only one left, moves up to index 0 and is unpicked by the second. The wait matters,
      // because before the new picture is ready the point would still be that of the old layout.
      QTRY_VERIFY(m_window->IsCurrent());
      QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                        view->ViewportPointOf(person).toPoint());
    }
    QTRY_VERIFY(m_window->IsCurrent());
    QCOMPARE(scope->currentText(), QStringLiteral("Уся група"));
    QCOMPARE(view->Scene()->data.PersonCount(), PlantedCompany::kSize);
  }

  void ringSchemeAndLegend() {
    Open(40, false);
    QComboBox* rings = m_window->RingSchemeCombo;
    QCOMPARE(rings->objectName(), QStringLiteral("RingSchemeCombo"));
    // Above 30 persons the rings show the groups beyond chance until the user chooses.
    QCOMPARE(rings->currentText(), QStringLiteral("Значущістю"));
    QCOMPARE(m_window->View->Scene()->layout.scheme, RingScheme::Significance);
    QCOMPARE(m_window->View->Scene()->layout.rings.size(), size_t{5});
    // No signal is emitted by hand here, unlike for the scope: this combo takes effect on a change
    // of index alone. The layout is read only after the wait, so that the six rings are those of
    // the new scheme.
    rings->setCurrentIndex(1);
    QTRY_VERIFY(m_window->IsCurrent());
    const SociogramLayout& layout = m_window->View->Scene()->layout;
    QCOMPARE(layout.rings.size(), size_t{6});
    QCOMPARE(ToQString(layout.rings.front().label), QStringLiteral("популярний"));
    QCOMPARE(ToQString(layout.rings.back().label), QStringLiteral("відхилений"));

    // The legend shows the fill of the controversial, which no one of this company is.
    const QRgb controversial = qRgb(0xd9, 0xb3, 0xf0);
    QVERIFY(m_window->LegendToggle->isChecked());
    QVERIFY(CountPixels(Picture(*m_window), controversial) > 0);
    m_window->LegendToggle->trigger();
    QCOMPARE(CountPixels(Picture(*m_window), controversial), 0);
  }

  // A platoon keeps the status rings; the groups beyond chance go popular innermost to rejected
  // outermost.
  void ringsBySignificance() {
    // 30 persons is the last size that opens with rings by status; the test above shows a larger
    // company starting with those by significance.
    Open(30, false);
    QCOMPARE(m_window->RingSchemeCombo->currentText(), QStringLiteral("Статусом"));
    m_window->RingSchemeCombo->setCurrentIndex(2);
    QTRY_VERIFY(m_window->IsCurrent());
    const SociogramLayout& layout = m_window->View->Scene()->layout;
    QCOMPARE(layout.scheme, RingScheme::Significance);
    QStringList labels;
    for (const Ring& ring : layout.rings) labels << ToQString(ring.label);
    QCOMPARE(labels, (QStringList{QStringLiteral("популярний"), QStringLiteral("середній"),
                                  QStringLiteral("суперечливий"), QStringLiteral("непомічений"),
                                  QStringLiteral("відхилений")}));
    const SociogramData& data = m_window->View->Scene()->data;
    // The value of a person's group is used directly as the ring's index, so the order of the
    // enumerators is the order of the rings from the centre out. Reordering one without the other
    // would put persons on the wrong ring.
    for (int p = 0; p < data.PersonCount(); ++p)
      QCOMPARE(layout.ringOf[p], static_cast<int>(data.significanceGroups[p]));
  }

  // Person 5 rejected by everyone of the first 40 and chosen by none, 7 and 8 rejecting each other,
  // 12 not answering: the panel lists 5 first; the level decides who is "відхилений" or
  // "непомічений".
  void attentionPanelAndLevel() {
    // Set up by hand and not through Open, because the marks have to be changed before the window
    // first sees the document.
    m_window.reset();
    m_test = std::make_unique<TestDocument>();
    TestDocument::Contents contents = CompanyTest(40, false);
    // Column 5 is filled from every row but 5's own, overwriting whatever the planted company had
    // there, so no choice of person 5 is left. Person 12's row gets its mark too, although that
    // person is set as not answering below.
    for (int giver = 1; giver <= 40; ++giver)
      if (giver != 5) contents.sociomatrix.SetCells(5, giver, "-");
    contents.sociomatrix.SetCells(8, 7, "-");
    contents.sociomatrix.SetCells(7, 8, "-");
    contents.details[11].noAnswer = true;
    m_test->Replace(std::move(contents), "відкриття тесту");
    m_window = std::make_unique<SociogramWindow>(*m_test);
    m_window->resize(1200, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_VERIFY(m_window->IsCurrent());
    auto* panel = m_window->findChild<QPlainTextEdit*>(QStringLiteral("AttentionPanel"));
    QVERIFY(panel && panel->isVisible());
    const QStringList lines = panel->toPlainText().split(QLatin1Char('\n'));
    QVERIFY2(lines[0].startsWith(QStringLiteral("Потребують уваги — ")), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("1. Боєць 5: відхилений: 38 \"-\"")), qPrintable(lines[1]));
    QVERIFY2(panel->toPlainText().contains(QStringLiteral("Боєць 7: взаємне відхилення — Боєць 8")),
             qPrintable(panel->toPlainText()));
    const SociogramData& data = m_window->View->Scene()->data;
    QCOMPARE(data.significance[4].assessors, 38);  // 12 did not answer
    QCOMPARE(data.significanceLevel, 0.05);

    auto* level = m_window->findChild<QComboBox*>(QStringLiteral("SignificanceLevelCombo"));
    QVERIFY(level && level->isVisible());
    QCOMPARE(level->currentText(), QString::fromStdString(SignificanceLevelText(0.05, DecimalSeparator())));
    QCOMPARE(level->count(), 3);
    // The levels are kept as item data and found by value, so the test does not depend on their
    // order or on the decimal separator in their texts. No signal is emitted by hand: the change
    // of index is enough.
    level->setCurrentIndex(level->findData(0.01));
    QTRY_VERIFY(m_window->IsCurrent());
    const SociogramData& strict = m_window->View->Scene()->data;
    QCOMPARE(strict.significanceLevel, 0.01);
    // The groups must follow from the new level: each is worked out again from the person's
    // figures at 0.01 and compared with what the scene holds, so groups left over from 0.05 would
    // show.
    for (int p = 0; p < strict.PersonCount(); ++p)
      QCOMPARE(strict.significanceGroups[p], ClassifySignificance(strict.significance[p], 0.01));
  }

  void printIsInViewAtTheUsualWidth() {
    Open(12, false);
    // Narrower than the width the other tests use, since QToolBar hides the buttons that do not
    // fit and moves them to its extension menu. Both checks below are needed: the button is
    // visible, and its rectangle lies inside the bar.
    m_window->resize(1000, 720);
    for (QToolBar* bar : m_window->findChildren<QToolBar*>()) {
      QTRY_VERIFY(bar->isVisible());
      for (QAction* action : bar->actions()) {
        QWidget* button = bar->widgetForAction(action);
        if (!button) continue;  // a separator
        QVERIFY2(button->isVisible(), qPrintable(action->text()));
        QVERIFY2(bar->rect().contains(button->geometry()), qPrintable(action->text()));
      }
    }
    QCOMPARE(m_window->PrintCommand->text(), QStringLiteral("Друк…"));
  }

  void aPinnedPersonStaysThroughAMarkStepAndTheTestFile() {
    Open(40, true);
    SociogramView* view = m_window->View;
    // Index 4 is person 5, which is why the document is asked for Details(5) below. The drag goes
    // through an intermediate move, as a hand would make it, and ends 75 pixels away, far enough
    // not to pass for a click.
    const QPoint from = view->ViewportPointOf(4).toPoint();
    const QPoint to = from + QPoint(60, -45);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(view->viewport(), from + QPoint(30, -20));
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QTRY_VERIFY(m_window->IsCurrent());
    // Copied by value, for it is compared after the scene has been computed again and even after
    // the window has been closed. It is the position in the layout's own coordinates, not in
    // pixels, so it can be compared between windows.
    const WorldPoint pinned = view->Scene()->layout.positions[4];
    QVERIFY(m_test->Details(5).pinned.has_value());
    QCOMPARE(m_test->Details(5).pinned->x, pinned.x);

    // A mark step: person 5 now chooses person 30.
    const WorldPoint other = view->Scene()->layout.positions[20];
    m_test->EditSociomatrix("позначка", [](CellTable& sociomatrix) { sociomatrix.SetCells(30, 5, "+"); });
    QTRY_VERIFY(m_window->IsCurrent());
    QCOMPARE(view->Scene()->layout.positions[4].x, pinned.x);
    QCOMPARE(view->Scene()->layout.positions[4].y, pinned.y);
    QCOMPARE(view->Scene()->layout.positions[20].x, other.x);  // not named in the step: stays

    // Saved and opened again, in a fresh window.
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("рота.hurtohraf")).toStdString();
    SaveTestDocumentFile(path, m_test->Snapshot());
    // Window and document are both made anew, so the position can come only from the file. The
    // window is released first because it refers to the old document.
    m_window.reset();
    m_test = std::make_unique<TestDocument>();
    m_test->Replace(LoadAnyTest(path), "відкриття тесту");
    m_window = std::make_unique<SociogramWindow>(*m_test);
    m_window->show();
    QTRY_VERIFY(m_window->IsCurrent());
    QCOMPARE(m_window->View->Scene()->layout.positions[4].x, pinned.x);
    QCOMPARE(m_window->View->Scene()->layout.positions[4].y, pinned.y);

    m_window->UnpinAllCommand->trigger();
    QTRY_VERIFY(m_window->IsCurrent());
    QVERIFY(!m_test->Details(5).pinned.has_value());
    // Without the pin the layout places the person by itself again, so the position must differ
    // from where the drag left it.
    QVERIFY(m_window->View->Scene()->layout.positions[4].x != pinned.x);
  }

  void subunitsDialogPastesAssignsAndWritesOneUndoStep() {
    m_test = std::make_unique<TestDocument>();
    m_test->Replace(CompanyTest(12, false), "відкриття тесту");
    // The document counts as saved from here on, so IsModified after accept can only come from the
    // dialog.
    m_test->MarkSaved();
    SubunitsDialog dialog(*m_test);
    QTableWidget* table = dialog.Table;
    QCOMPARE(table->rowCount(), 12);
    QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("Підрозділ"));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("Боєць 2"));

    // A column copied from a spreadsheet, pasted from the second row down.
    table->setCurrentCell(1, 3);
    // Each line goes one row down from the current cell. Only the text before the first tab is
    // taken, spaces and the carriage return are trimmed, and an empty line leaves its row empty
    // instead of being skipped: rows 1, 2 and 4 get a name, row 3 none. The last line break adds
    // no further row.
    dialog.PasteColumn(QStringLiteral("1 взвод\tзайве\n 2 взвод \r\n\n1 взвод\n"));
    QCOMPARE(table->item(1, 3)->text(), QStringLiteral("1 взвод"));
    QCOMPARE(table->item(2, 3)->text(), QStringLiteral("2 взвод"));
    QCOMPARE(table->item(3, 3)->text(), QString());
    QCOMPARE(table->item(4, 3)->text(), QStringLiteral("1 взвод"));
    QCOMPARE(table->item(5, 3)->text(), QString());
    // The names used are offered.
    const auto* names = dialog.SelectedSubunit->completer()->model();
    // "1 взвод" was pasted twice but is offered once, hence two names for three filled rows.
    QCOMPARE(names->rowCount(), 2);

    // Several rows at once.
    table->clearSelection();
    // Select adds to the selection, so the three rows end up selected together; Rows widens each
    // single cell to its whole row. The earlier current cell is cleared first, or its row would be
    // assigned as well.
    for (int row : {7, 8, 10})
      table->selectionModel()->select(table->model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialog.SelectedSubunit->setText(QStringLiteral("3 взвод / 1 відділення"));
    dialog.AssignButton->click();
    QCOMPARE(table->item(8, 3)->text(), QStringLiteral("3 взвод / 1 відділення"));
    QCOMPARE(table->item(9, 3)->text(), QString());

    dialog.accept();
    // The table counts rows from 0 and the document persons from 1: row 1 is person 2, row 10 is
    // person 11.
    QCOMPARE(ToQString(m_test->Details(2).subunit), QStringLiteral("1 взвод"));
    QCOMPARE(ToQString(m_test->Details(11).subunit), QStringLiteral("3 взвод / 1 відділення"));
    QVERIFY(m_test->IsModified());
    // A single Undo must take back both the paste and the assignment, for accept writes all rows
    // as one step. All 12 persons are checked, so a half-undone change would show.
    m_test->History().Undo();
    for (int k = 1; k <= 12; ++k) QCOMPARE(m_test->Details(k).subunit, std::string());
  }

  // Pictures to look at: 12 and 40 persons of the company, all 150 with their sub-units, one
  // platoon of it, and all 150 laid out freely by their communities.
  // An SVG or PDF is read on its own: a platoon's persons by name in the picture; a company's,
  // too many for names at print size, by number with every name in the key beside the picture
  // (below it in the SVG, on the pages after it in the PDF).
  void exportsNameEveryPersonOrKeyTheirNumbers() {
    QDir().mkpath(QStringLiteral("artefacts"));
    for (const auto& [size, keyed] : {std::pair{12, false}, std::pair{150, true}}) {
      Open(size, true);
      const TitleBlock title = TestTitleBlock("Соціограма", m_test->Properties(), size);
      const QString base = QStringLiteral("artefacts/sociogram_export_%1").arg(size);
      WriteSociogramSvg((base + ".svg").toStdString(), *m_window->View->Scene(), m_window->View->Options(),
                        title);
      WriteSociogramPdf((base + ".pdf").toStdString(), *m_window->View->Scene(), m_window->View->Options(),
                        title);
      QFile svgFile(base + ".svg");
      QVERIFY(svgFile.open(QIODevice::ReadOnly));
      QXmlStreamReader xml(&svgFile);
      QString svgTexts;
      // Collects the contents of the text elements only, so a name counts only if it is written as
      // text and not drawn as outlines. readElementText stops with an error at a nested element,
      // so each text has to stay without children.
      while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("text"))
          svgTexts += xml.readElementText() + QLatin1Char('\n');
      QProcess pdftotext;
      pdftotext.start(QStringLiteral("pdftotext"), {base + ".pdf", QStringLiteral("-")});
      // pdftotext is an outside program and must be on the path; where it cannot be started,
      // waitForFinished returns false and the test fails here.
      QVERIFY(pdftotext.waitForFinished(60000));
      const QString pdfText = QString::fromUtf8(pdftotext.readAllStandardOutput());
      // pdftotext ends each page with a form feed, so their number is the number of pages: one for
      // 12 persons, the picture and one page of the key for 150.
      QCOMPARE(pdfText.count(QLatin1Char('\f')), keyed ? 2 : 1);  // pages
      if (keyed) {
        // Each person's number on the picture's page at least 6 points high: readable in print.
        QProcess boxes;
        // With -bbox the program writes each word with its box, in points. The range is limited to
        // page 1, because the key on page 2 holds every number too and would hide one missing from
        // the picture.
        boxes.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                     QStringLiteral("1"), base + ".pdf", QStringLiteral("-")});
        QVERIFY(boxes.waitForFinished(60000));
        QXmlStreamReader words(boxes.readAllStandardOutput());
        QSet<int> numbers;
        while (!words.atEnd()) {
          if (words.readNext() != QXmlStreamReader::StartElement || words.name() != QStringLiteral("word"))
            continue;
          // The attributes are read before readElementText, which moves the reader on to the end
          // of the element, where they are gone.
          const double height = words.attributes().value(QStringLiteral("yMax")).toDouble() -
                                words.attributes().value(QStringLiteral("yMin")).toDouble();
          bool isNumber = false;
          const int number = words.readElementText().toInt(&isNumber);
          if (!isNumber) continue;
          QVERIFY2(height >= 6, qPrintable(QStringLiteral("%1: %2 pt").arg(number).arg(height)));
          numbers.insert(number);
        }
        // The set may hold other numbers from the page, such as those in its title; what matters
        // is that none from 1 to 150 is missing.
        for (int k = 1; k <= size; ++k) QVERIFY2(numbers.contains(k), qPrintable(QString::number(k)));
      }
      for (const QString& texts : {svgTexts, pdfText}) {
        QCOMPARE(texts.contains(QStringLiteral("Номери осіб на соціограмі")), keyed);
        for (int k = 1; k <= size; ++k) {
          const QString name = ToQString(m_test->Roster().Cells(1, k));
          // With a key, number, rank and name must stand together in one piece, as in "31. солдат
          // Боєць 31"; without one the name alone is looked for, as it is written at the person.
          const QString entry = keyed ? QStringLiteral("%1. солдат %2").arg(k).arg(name) : name;
          QVERIFY2(texts.contains(entry), qPrintable(entry));
        }
      }
    }
  }
  // Subgroups are coloured apart from every ring's meaning and from each other, for readers with
  // any kind of colour blindness too: at least 8 CIELAB units between any two fills.
  void subgroupColoursStandApartFromTheRingsForEveryReader() {
    std::vector<std::pair<QString, QColor>> rings, subgroups;
    for (RingScheme scheme : {RingScheme::Status, RingScheme::SociometricGroup, RingScheme::Significance})
      for (int ring = 0; ring < RingCount(scheme); ++ring)
        rings.emplace_back(ToQString(RingLabel(scheme, ring)), RingFill(scheme, ring));
    for (int group = 0; group < 6; ++group)
      subgroups.emplace_back(QStringLiteral("підгрупа %1").arg(group + 1), SubgroupFill(group));
    // There are six fills and the seventh subgroup starts over with the first, so comparing six
    // covers every colour a subgroup can get. If a fill is added, the 6 in the loop above must
    // grow with it.
    QVERIFY(SubgroupFill(6) == SubgroupFill(0));
    for (const auto& [visionName, vision] : Visions()) {
      for (size_t i = 0; i < subgroups.size(); ++i) {
        const Lab own = SeenAs(subgroups[i].second, vision);
        std::vector<std::pair<QString, QColor>> others(rings);
        // Each subgroup is compared with all rings and with the subgroups after it only. So every
        // pair is tested once, 15 among the six, and none with itself, where the difference would
        // be 0. Rings are not compared with each other.
        others.insert(others.end(), subgroups.begin() + static_cast<std::ptrdiff_t>(i) + 1, subgroups.end());
        for (const auto& [name, colour] : others) {
          const double difference = Difference(own, SeenAs(colour, vision));
          QVERIFY2(difference >= 8,
                   qPrintable(QStringLiteral("%1 і %2 (%3): %4")
                                  .arg(subgroups[i].first, name, QString::fromUtf8(visionName))
                                  .arg(difference)));
        }
      }
    }
  }
  void keepsPicturesAsArtefacts() {
    QDir().mkpath(QStringLiteral("artefacts"));
    // A null `scope` keeps the whole group that Open chose; `free` switches to the free layout
    // after that.
    struct Shot {
      int size;
      bool subunits;
      const char* scope;
      const char* file;
      bool free = false;
    };
    for (const Shot& shot : {Shot{12, false, nullptr, "sociogram_company_12.png"},
                             Shot{40, true, nullptr, "sociogram_company_40.png"},
                             Shot{150, true, nullptr, "sociogram_company_150.png"},
                             Shot{150, true, "1 взвод", "sociogram_company_150_platoon.png"},
                             Shot{150, false, nullptr, "sociogram_company_150_free.png", true}}) {
      Open(shot.size, shot.subunits);
      if (shot.scope) {
        m_window->ScopeCombo->setCurrentIndex(m_window->ScopeCombo->findText(QString::fromUtf8(shot.scope)));
        emit m_window->ScopeCombo->activated(m_window->ScopeCombo->currentIndex());
        QTRY_VERIFY(m_window->IsCurrent());
      }
      if (shot.free) {
        m_window->FreeLayoutToggle->trigger();
        QTRY_VERIFY(m_window->IsCurrent());
      }
      const QString file = QStringLiteral("artefacts/") + QString::fromLatin1(shot.file);
      // The picture is not compared with a stored one; the test checks only that it can be written
      // and read back. The folder must exist first, as save does not create it.
      QVERIFY(m_window->grab().save(file));
      QVERIFY(!QImage(file).isNull());
    }
  }

  // The overview of sub-units at 40, 150 and a planted 1 000 (34 platoons), and one platoon's.
  void keepsOverviewPicturesAsArtefacts() {
    QDir().mkpath(QStringLiteral("artefacts"));
    for (const int size : {40, 150}) {
      Open(size, true, true);
      // Person 7 rejected by most of their squad: the first node names them.
      m_test->EditSociomatrix("позначки", [](CellTable& sociomatrix) {
        // Seven of the nine others in the squad of ten reject person 7; row 7, their own, is left
        // out.
        for (int giver : {1, 2, 3, 4, 5, 6, 8}) sociomatrix.SetCells(7, giver, "-");
      });
      // At 40 persons the window opens on the whole group, so the overview has to be chosen; at
      // 150 this confirms what is already shown.
      Choose(kOverviewScope);
      // Platoons have 30 persons: 40 make one full platoon and a second of 10, 150 make five. The
      // attention list read below holds document numbers, so person 7 is looked for as 7 and not
      // as index 6.
      QCOMPARE(m_window->Overview->Overview()->nodes.size(), size == 40 ? 2u : 5u);
      const std::vector<int>& attention = m_window->Overview->Overview()->nodes[0].attention;
      QVERIFY(std::find(attention.begin(), attention.end(), 7) != attention.end());
      const QString file = QStringLiteral("artefacts/sociogram_overview_%1.png").arg(size);
      QVERIFY(m_window->grab().save(file));
    }
    // The window left by the last round of the loop is used on, so this is the company of 150 with
    // its rejected person 7; changing the order of sizes above would change what follows.
    QTest::mouseDClick(m_window->Overview, Qt::LeftButton, Qt::NoModifier,
                       m_window->Overview->PointOfNode(0).toPoint());
    QTRY_VERIFY(m_window->IsCurrent());
    QVERIFY(m_window->AttentionPanel->toPlainText().contains(QStringLiteral("Боєць 7")));
    QVERIFY(m_window->grab().save(QStringLiteral("artefacts/sociogram_overview_150_platoon.png")));
    // The exports write the overview shown, titled by it, its names readable in the SVG.
    const QString base = QStringLiteral("artefacts/sociogram_overview_export_150_platoon");
    m_window->ExportPng((base + ".png").toStdString(), QSize(1600, 1200));
    m_window->ExportSvg((base + ".svg").toStdString());
    m_window->ExportPdf((base + ".pdf").toStdString());
    QCOMPARE(QImage(base + ".png").size(), QSize(1600, 1200));
    QFile svg(base + ".svg");
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QString svgText = QString::fromUtf8(svg.readAll());
    for (const char* text : {"Огляд підрозділів: 1 взвод", "1 відділення", "Боєць 7"})
      QVERIFY2(svgText.contains(QString::fromUtf8(text)), text);
    QFile pdf(base + ".pdf");
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // A PDF begins with this signature; the rest of the file is not looked into here.
    QVERIFY(pdf.read(5) == "%PDF-");
    // Another platoon's overview lists none of the first's.
    QTest::keyClick(m_window->Overview, Qt::Key_Backspace);
    QTRY_VERIFY(m_window->IsCurrent());
    QTest::mouseDClick(m_window->Overview, Qt::LeftButton, Qt::NoModifier,
                       m_window->Overview->PointOfNode(1).toPoint());
    QTRY_VERIFY(m_window->IsCurrent());
    QCOMPARE(m_window->Overview->Overview()->parent, Ansi("2 взвод"));
    // The panel must be filled anew for each overview: person 7 belongs to the first platoon and
    // would show up here if its lines were left over.
    QVERIFY(!m_window->AttentionPanel->toPlainText().contains(QStringLiteral("Боєць 7")));

    const PlantedCompany battalion = MakePlantedSquads(100);
    // The number of persons is taken from the planted data, one sub-unit name each, so the count,
    // the roster and the details agree.
    const int size = static_cast<int>(battalion.subunits.size());
    TestDocument::Contents contents;
    contents.countText = IntToStr(size);
    contents.sociomatrix = battalion.marks;
    contents.roster = battalion.roster;
    contents.roster.SetRowCount(size + 1);
    for (const std::string& subunit : battalion.subunits) {
      PersonDetails details;
      details.subunit = subunit;
      contents.details.push_back(details);
    }
    m_window.reset();
    m_test = std::make_unique<TestDocument>();
    m_test->Replace(contents, "відкриття тесту");
    m_window = std::make_unique<SociogramWindow>(*m_test);
    m_window->resize(1200, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_VERIFY(m_window->IsCurrent());
    QCOMPARE(m_window->ScopeCombo->currentText(), kOverviewScope);
    // 100 squads at three to a platoon give 33 full platoons and one with a single squad.
    QCOMPARE(m_window->Overview->Overview()->nodes.size(), 34u);
    QVERIFY(m_window->grab().save(QStringLiteral("artefacts/sociogram_overview_1000.png")));
  }
  // At 12, 40, 150 and a planted 1 000: the overview of sub-units, the first sub-unit drilled down
  // to, its sociogram's and the whole group's SVG and PDF, and the document with its overview page,
  // into HURTOHRAF_SHOTS (else the artefacts folder) for a look once rasterised.
  void keepsShotsOfEverySize() {
    // A variable that is unset and one that is empty are treated alike: both lead to the artefacts
    // folder.
    const QByteArray shots = qgetenv("HURTOHRAF_SHOTS");
    const QString folder = shots.isEmpty() ? QStringLiteral("artefacts") : QString::fromLocal8Bit(shots);
    QVERIFY(QDir().mkpath(folder));
    for (const int size : {12, 40, 150, 1000}) {
      m_window.reset();
      m_test = std::make_unique<TestDocument>();
      // The division rounds up, so there are enough squads of ten for the size: 2 for 12, 15 for
      // 150, 100 for 1000. CompanyTest then cuts the surplus, here 8 of the 20 persons planted for
      // 12.
      m_test->Replace(CompanyTest(size, true, MakePlantedSquads((size + 9) / 10)), "відкриття тесту");
      m_window = std::make_unique<SociogramWindow>(*m_test);
      m_window->resize(1200, 900);
      m_window->show();
      QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
      QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
      QTRY_VERIFY(m_window->IsCurrent());
      // The size is padded to four digits, as in n0012_ and n0150_, so the files sort by size, and
      // the letters after it sort the pictures of one size from overview to document.
      const QString base = QStringLiteral("%1/n%2_").arg(folder).arg(size, 4, 10, QLatin1Char('0'));
      Choose(kOverviewScope);
      QVERIFY(m_window->Overview->isVisible());
      QVERIFY(m_window->grab().save(base + "a_overview.png"));
      // Goes down through the first node until a sociogram is shown in place of an overview,
      // whatever the number of levels. In the company of 150 that is two double-clicks: platoon,
      // then squad.
      while (!m_window->View->isVisible()) {
        QTest::mouseDClick(m_window->Overview, Qt::LeftButton, Qt::NoModifier,
                           m_window->Overview->PointOfNode(0).toPoint());
        QTRY_VERIFY(m_window->IsCurrent());
      }
      QVERIFY(m_window->grab().save(base + "b_subunit.png"));
      m_window->ExportSvg((base + "c_subunit_export.svg").toStdString());
      m_window->ExportPdf((base + "c_subunit_export.pdf").toStdString());
      Choose(QStringLiteral("Уся група"));
      m_window->ExportSvg((base + "c_whole_export.svg").toStdString());
      m_window->ExportPdf((base + "c_whole_export.pdf").toStdString());
      SaveReportPdf((base + "d_document.pdf").toStdString(), *m_test, DocumentSectionChoice{}, {});
      // QFileInfo gives a size of 0 for a file that does not exist, so this catches a missing file
      // as well as an empty one.
      for (const char* file : {"c_subunit_export.svg", "c_subunit_export.pdf", "d_document.pdf"})
        QVERIFY2(QFileInfo(base + file).size() > 0, file);
      // The sub-unit's picture names it, as its window does.
      QFile svg(base + "c_subunit_export.svg");
      QVERIFY(svg.open(QIODevice::ReadOnly));
      QVERIFY(
          QString::fromUtf8(svg.readAll()).contains(QStringLiteral("Соціограма — 1 взвод / 1 відділення")));
    }
  }
};

// The test class is declared in a .cpp file, so the output of moc has to be included here, after
// the class, for its slots to be found and run.
WINDOW_TEST_MAIN(TestSociogramCompany)
#include "tst_sociogram_company.moc"
