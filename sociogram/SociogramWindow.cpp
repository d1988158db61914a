/*
 * Shows a group's ties as a drawn sociogram, as an overview of its sub-units or as a plain
 * message, with side panels, file export and printing. A change in the tables or in a choice that
 * affects the computation sets m_changed and leads to Refresh, which copies tables and widgets
 * into an input and a request. It then builds the scene at once for a small group or on a worker
 * thread for a larger one, and ApplyScene puts the result on view. m_computing and m_panelPending
 * mark work still under way, and the counter m_pictures tells a late subgroup text from a current
 * one.
 */
#include "sociogram/SociogramWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextDocument>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>
#include <map>

#include "platform/core/Text.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Locale.h"
#include "platform/widgets/Menu.h"
#include "platform/widgets/QtText.h"
#include "progress/ProgressDialog.h"
#include "report/CombinedCriterion.h"
#include "report/IndexText.h"
#include "sociogram/SociogramExport.h"
#include "sociogram/SociogramView.h"
#include "sociogram/SubunitOverview.h"
#include "sociomatrix/Marks.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"

SociogramWindow* SociogramForm = nullptr;

namespace {

// Shared by the PNG, SVG and PDF exports as the caption of their background work.
const QString kSavingLabel = QStringLiteral("Збереження соціограми…");

// Stored as the item data of ScopeCombo. Code asks for the kind and not the row, because the rows
// shift with the number of sub-units. WholeGroup is 0, which is also what an absent item's data
// converts to, so a combo with nothing current reads as the whole group.
enum ScopeKind { WholeGroup, OneSubunit, PersonOneStep, PersonTwoSteps, PickedPersons, SubunitsOverview };

const QString kOverviewScope = QStringLiteral("Огляд підрозділів");

// An empty list gives a dash, so a line of the person panel never ends in nothing after its colon.
QString Names(const SociogramData& data, const std::vector<int>& persons) {
  return persons.empty() ? QStringLiteral("—") : ToQString(JoinedPersonLabels(data, persons, ", "));
}

// The subgroup panel's text as a plain-text document in `font`, made on the thread that computes
// the picture and handed to `owner`, the GUI thread.
std::shared_ptr<QTextDocument> SubgroupPanelText(const SociogramScene& scene, const QFont& font,
                                                 char separator, QThread* owner) {
  QStringList lines;
  for (const std::string& line : SubgroupListLines(scene.data, scene.subgroups)) lines << ToQString(line);
  // The suggestion is optional in a scene; its lines are added below the subgroups when it is
  // there.
  if (scene.suggestion) {
    for (const std::string& line : SuggestedGroupLines(scene.data, *scene.suggestion, separator))
      lines << ToQString(line);
  }
  // The last hold on it may go on the computing thread (a picture dropped for a newer one): it is
  // then deleted on its own thread, from the event loop.
  std::shared_ptr<QTextDocument> document(new QTextDocument, [](QTextDocument* text) {
    if (text->thread() == QThread::currentThread())
      delete text;
    else
      text->deleteLater();
  });
  // QPlainTextEdit accepts only a document laid out by QPlainTextDocumentLayout, so the layout is
  // set here, before the panel ever sees the document.
  document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
  // The font comes in as a parameter because this may run on a worker thread, where the panel
  // widget must not be read.
  document->setDefaultFont(font);
  document->setPlainText(lines.join(QLatin1Char('\n')));
  // This has to come last and on the thread that made the document: Qt lets an object be pushed to
  // another thread but not pulled, and after the move this thread may no longer edit it. When the
  // caller is the GUI thread itself, nothing changes.
  document->moveToThread(owner);
  return document;
}

}  // namespace

// The four steps depend on their order. CreateToolBar fills the bars and uses the combo boxes made
// by CreateComponents, CreateMenu reuses the commands made by CreateToolBar, and ConnectHandlers
// needs them all. Connecting last also means that filling the combo boxes does not count as a
// user's choice. The test must outlive the window, since the destructor still calls it.
SociogramWindow::SociogramWindow(TestDocument& test, QWidget* parent)
    : QWidget(parent, Qt::Window), m_test(test), m_sociomatrix(test.Sociomatrix()), m_roster(test.Roster()) {
  setObjectName(QStringLiteral("SociogramForm"));
  setWindowTitle(QStringLiteral("Соціограма"));
  resize(1000, 720);
  CreateComponents();
  CreateToolBar();
  CreateMenu();
  ConnectHandlers();
}

// The listeners capture this window, so they are withdrawn before anything else goes.
SociogramWindow::~SociogramWindow() {
  m_sociomatrix.RemoveChangeListener(m_sociomatrixListener);
  m_roster.RemoveChangeListener(m_rosterListener);
  m_test.RemoveChangeListener(m_testListener);
  // Both workers are waited for, so closing the window can block until a scene being built is
  // done. Their finished handlers do not run during the wait, because they are delivered through
  // the event loop.
  m_sceneWatcher.waitForFinished();
  m_panelWatcher.waitForFinished();
  // The panel lets go of the document before the document goes.
  SubgroupPanel->setDocument(nullptr);
}

void SociogramWindow::CreateComponents() {
  View = new SociogramView(this);
  View->setObjectName(QStringLiteral("View"));
  Message = new QLabel(this);
  Message->setObjectName(QStringLiteral("Message"));
  Message->setAlignment(Qt::AlignCenter);
  Message->setWordWrap(true);
  // Holds the sociogram, the message and the overview as pages of one stack. The page on view also
  // serves as state: OverviewShown asks which one is current.
  m_stack = new QStackedWidget(this);
  m_stack->addWidget(View);
  m_stack->addWidget(Message);
  Overview = new SubunitOverviewView(this);
  Overview->setObjectName(QStringLiteral("SubunitOverview"));
  m_stack->addWidget(Overview);

  PersonPanel = new QPlainTextEdit(this);
  PersonPanel->setObjectName(QStringLiteral("PersonPanel"));
  SubgroupPanel = new QPlainTextEdit(this);
  SubgroupPanel->setObjectName(QStringLiteral("SubgroupPanel"));
  AttentionPanel = new QPlainTextEdit(this);
  AttentionPanel->setObjectName(QStringLiteral("AttentionPanel"));
  SignificanceLevelCombo = new QComboBox(this);
  SignificanceLevelCombo->setObjectName(QStringLiteral("SignificanceLevelCombo"));
  // The text is written with the local decimal separator, while the number itself is kept as item
  // data. Refresh and ShowOverview read that number, so they never have to parse the text.
  for (double level : kSignificanceLevels)
    SignificanceLevelCombo->addItem(QString::fromStdString(SignificanceLevelText(level, DecimalSeparator())),
                                    level);
  // The level beside the figures it decides: the attention list and the rings "Значущістю".
  auto* attention = new QWidget(this);
  auto* attentionLayout = new QVBoxLayout(attention);
  attentionLayout->setContentsMargins(0, 0, 0, 0);
  auto* levelRow = new QHBoxLayout;
  levelRow->addWidget(new QLabel(QStringLiteral("Рівень значущості:"), attention));
  levelRow->addWidget(SignificanceLevelCombo);
  levelRow->addStretch();
  attentionLayout->addLayout(levelRow);
  attentionLayout->addWidget(AttentionPanel);
  auto* side = new QSplitter(Qt::Vertical, this);
  side->addWidget(attention);
  for (QPlainTextEdit* panel : {AttentionPanel, PersonPanel, SubgroupPanel}) {
    panel->setReadOnly(true);
    panel->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // AttentionPanel already sits in the container with the level row. Adding it to the splitter
    // as well would take it out of that container.
    if (panel != AttentionPanel) side->addWidget(panel);
  }
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(m_stack);
  split->addWidget(side);
  // The picture gets the larger share when the window grows.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);

  // Two rows, so that every command stays in view at the window's usual width.
  m_toolBar = new QToolBar(this);
  m_optionsBar = new QToolBar(this);
  ScopeCombo = new QComboBox(this);
  ScopeCombo->setObjectName(QStringLiteral("SociogramScopeCombo"));
  // Keeps the combo box at a width of about 18 characters, so long sub-unit names filled in later
  // do not push the other commands off the bar.
  ScopeCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ScopeCombo->setMinimumContentsLength(18);
  RingSchemeCombo = new QComboBox(this);
  RingSchemeCombo->setObjectName(QStringLiteral("RingSchemeCombo"));
  // The order matters: Refresh turns the row into a scheme through kSchemes, and picks row 2 or
  // row 0 by itself for a large or a small group. A new entry has to be added in both places.
  RingSchemeCombo->addItems(
      {QStringLiteral("Статусом"), QStringLiteral("Соціометричною групою"), QStringLiteral("Значущістю")});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_toolBar);
  layout->addWidget(m_optionsBar);
  layout->addWidget(split);

  PngDialog = MakeSaveDialog(this, QStringLiteral("Рисунок PNG|*.png"), QStringLiteral("png"));
  SvgDialog = MakeSaveDialog(this, QStringLiteral("Рисунок SVG|*.svg"), QStringLiteral("svg"));
  PdfDialog = MakeSaveDialog(this, QStringLiteral("Документ PDF|*.pdf"), QStringLiteral("pdf"));
}

void SociogramWindow::CreateToolBar() {
  QToolBar* bar = m_toolBar;
  // Makes a command or a toggle and puts it on the current bar. Passing checked alone gives a
  // toggle that starts switched on, "false, true" gives one that starts switched off, and neither
  // gives a plain command. The bar is captured by reference, so reassigning the variable redirects
  // the items that follow.
  const auto item = [this, &bar](const char* name, const QString& caption, bool checked = false,
                                 bool checkable = false) {
    auto* action = new TMenuItem(QString::fromLatin1(name), caption, this);
    action->setCheckable(checkable || checked);
    action->setChecked(checked);
    bar->addAction(action);
    return action;
  };
  m_toolBar->addWidget(new QLabel(QStringLiteral(" Показати: "), this));
  m_toolBar->addWidget(ScopeCombo);
  m_toolBar->addWidget(new QLabel(QStringLiteral(" Кільця за: "), this));
  m_toolBar->addWidget(RingSchemeCombo);
  m_toolBar->addSeparator();
  FitCommand = item("FitCommand", QStringLiteral("Вмістити"));
  UnpinAllCommand = item("UnpinAllCommand", QStringLiteral("Відкріпити всіх"));
  m_toolBar->addSeparator();
  PngCommand = item("PngCommand", QStringLiteral("PNG…"));
  SvgCommand = item("SvgCommand", QStringLiteral("SVG…"));
  PdfCommand = item("PdfCommand", QStringLiteral("PDF…"));
  PrintCommand = item("PrintCommand", QStringLiteral("Друк…"));
  // From here on the items go to the second row.
  bar = m_optionsBar;
  ChoicesToggle = item("ChoicesToggle", QStringLiteral("Вибори"), true);
  RejectionsToggle = item("RejectionsToggle", QStringLiteral("Відхилення"), true);
  MutualOnlyToggle = item("MutualOnlyToggle", QStringLiteral("Лише взаємні"), false, true);
  SubgroupColoursToggle = item("SubgroupColoursToggle", QStringLiteral("Підгрупи кольором"), false, true);
  SplitColoursToggle = item("SplitColoursToggle", QStringLiteral("Розподіл на групи кольором"), false, true);
  FreeLayoutToggle = item("FreeLayoutToggle", QStringLiteral("Вільне розміщення"), false, true);
  SuggestionsToggle = item("SuggestionsToggle", QStringLiteral("Запропоновані групи"), false, true);
  LegendToggle = item("LegendToggle", QStringLiteral("Легенда"), true);
  PrintCommand->setShortcut(QKeySequence::Print);
  PrintCommand->setShortcutContext(Qt::WindowShortcut);
  addAction(PrintCommand);
  OverviewUpCommand = new TMenuItem(QStringLiteral("OverviewUpCommand"), QStringLiteral("Рівнем вище"), this);
  OverviewUpCommand->setShortcut(Qt::Key_Backspace);
  OverviewUpCommand->setShortcutContext(Qt::WindowShortcut);
  // This command is on no bar and in no menu. Its Backspace shortcut works only because the window
  // itself holds the action.
  addAction(OverviewUpCommand);
}

// The menu takes the same action objects as the tool bar, so their handlers and shortcuts are
// shared and a handler set on one serves both places.
void SociogramWindow::CreateMenu() {
  auto* bar = new QMenuBar(this);
  bar->setObjectName(QStringLiteral("SociogramMenuBar"));
  FileMenu = bar->addMenu(QStringLiteral("Файл"));
  FileMenu->setObjectName(QStringLiteral("SociogramFileMenu"));
  FileMenu->addActions({PngCommand, SvgCommand, PdfCommand});
  FileMenu->addSeparator();
  FileMenu->addAction(PrintCommand);
  EnableKeyboardMenus(bar);
  // A plain QWidget has no menu bar of its own; the layout reserves the room for it above the tool
  // bars.
  layout()->setMenuBar(bar);
}

void SociogramWindow::ConnectHandlers() {
  m_sociomatrixListener = m_sociomatrix.AddChangeListener([this] { TablesChanged(); });
  m_rosterListener = m_roster.AddChangeListener([this] { TablesChanged(); });
  m_testListener = m_test.AddChangeListener([this] { TablesChanged(); });
  m_refreshTimer.setSingleShot(true);
  // A zero single-shot timer fires when control returns to the event loop, so a burst of table
  // changes made in one go leads to one Refresh.
  m_refreshTimer.setInterval(0);
  // Long work may hold the tables half changed, or read them on another thread: the picture waits.
  connect(&m_refreshTimer, &QTimer::timeout, this, [this] { WhenNoLongWork(this, [this] { Refresh(); }); });
  connect(&m_sceneWatcher, &QFutureWatcher<std::shared_ptr<const SociogramScene>>::finished, this, [this] {
    // Cleared before ApplyScene, which may call Refresh for a newer state. Refresh returns at once
    // while this flag is set, and the newer picture would then never be built.
    m_computing = false;
    ApplyScene(m_sceneWatcher.result(), nullptr);
  });
  connect(&m_panelWatcher, &QFutureWatcher<PanelText>::finished, this, [this] {
    PanelText made = m_panelWatcher.result();
    // For example, the text of picture 4 is still being made when ShowMessage raises m_pictures to
    // 5. The result carries 4, differs and is dropped, and the emptied panel stays empty.
    if (made.picture != m_pictures) return;  // for a picture already replaced
    m_panelPending = false;
    SetSubgroupText(std::move(made.text));
  });

  // These toggles change just the painting, so the scene on view is kept and repainted with new
  // options.
  for (TMenuItem* toggle : {ChoicesToggle, RejectionsToggle, MutualOnlyToggle, SubgroupColoursToggle,
                            SplitColoursToggle, LegendToggle}) {
    toggle->OnClick = [this] { ApplyOptions(); };
  }
  // These two are read into the scene request, so they need a new scene. m_changed is set first
  // because a Refresh during a running computation returns early, and the flag is what makes
  // ApplyScene start over.
  for (TMenuItem* toggle : {FreeLayoutToggle, SuggestionsToggle}) {
    toggle->OnClick = [this] {
      m_changed = true;
      Refresh();
    };
  }
  FitCommand->OnClick = [this] { View->FitToView(); };
  UnpinAllCommand->OnClick = [this] { UnpinAll(); };
  // The window's own choice by the group's size is made with the signals blocked: any other is the user's.
  connect(RingSchemeCombo, &QComboBox::currentIndexChanged, this, [this] {
    // From now on Refresh leaves the ring scheme alone, whatever the size of the group.
    m_ringSchemeChosen = true;
    m_changed = true;
    Refresh();
  });
  connect(SignificanceLevelCombo, &QComboBox::currentIndexChanged, this, [this] {
    m_changed = true;
    Refresh();
  });
  // The signal activated comes from the user alone, so setCurrentIndex calls in this class do not
  // lead back here. It also comes when the same entry is picked again, which lets the user select
  // another person and choose the same one-step view for them.
  connect(ScopeCombo, &QComboBox::activated, this, [this] { ScopeChosen(); });
  Overview->OnSubunitOpened = [this](const std::string& subunit) { OpenSubunit(subunit); };
  OverviewUpCommand->OnClick = [this] { GoUpFromSubunit(); };
  View->OnPersonDropped = [this](int person, WorldPoint place) { PinPerson(person, place); };
  PngCommand->OnClick = [this] { AskPngAndExport(); };
  // Whether there is something to save is checked before the dialog, so no file name is asked for
  // while a message is on view. The PDF command does the same.
  SvgCommand->OnClick = [this] {
    if ((View->Scene() || OverviewShown()) && SvgDialog->Execute()) ExportSvg(SvgDialog->FileName());
  };
  PdfCommand->OnClick = [this] {
    if ((View->Scene() || OverviewShown()) && PdfDialog->Execute()) ExportPdf(PdfDialog->FileName());
  };
  PrintCommand->OnClick = [this] { PrintWithPreview(); };
  View->OnSelectionChanged = [this](int) { ShowPersonPanel(); };
  View->OnPickedChanged = [this] { PickedChanged(); };
}

// The window is placed beside the main one only when it was hidden, so a window the user has moved
// stays where it is and just comes to the front.
void SociogramWindow::ShowBeside(QWidget* mainWindow) {
  if (!isVisible() && mainWindow) PlaceBesideMainWindow(*this, *mainWindow);
  show();
  raise();
  activateWindow();
}

void SociogramWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Changes made while the window was hidden were only noted in m_changed; the picture is brought
  // up to date now.
  if (m_changed) m_refreshTimer.start();
}

// A hidden window costs nothing but the flag, and showEvent picks it up later. A timer that is
// already running is left alone, as its one Refresh will read the latest tables.
void SociogramWindow::TablesChanged() {
  m_changed = true;
  if (isVisible() && !m_refreshTimer.isActive()) m_refreshTimer.start();
}

// Switches between the marks of the matrix and those derived from the weighted sums of the test.
// Repeating the current value does not rebuild the picture.
void SociogramWindow::ShowCombined(bool combined) {
  if (combined == m_combined) return;
  m_combined = combined;
  TablesChanged();
}

// Copies the tables, so the result can be used on a worker while the user goes on editing. It does
// not set answered or significanceLevel: Refresh and ShowOverview fill these in themselves, while
// ScopeNow, which needs the ties and labels, does without them.
SociogramInput SociogramWindow::InputNow(int groupSize) const {
  SociogramInput input = CopySociogramInput(m_sociomatrix, m_roster, groupSize);
  if (m_combined)
    input.marks = MarksOfSummedMarks(SumMarks(WeightedMarksOf(m_test, groupSize), groupSize, std::nullopt));
  return input;
}

// True when no change waits, no scene is being built and no subgroup text is on its way. The text
// counts too, since it can arrive after its picture.
bool SociogramWindow::IsCurrent() const { return !m_changed && !m_computing && !m_panelPending; }

// Turns the present state of tables and widgets into a picture. Callers set m_changed before
// calling, because during a computation this returns without doing anything else and relies on
// that flag to be run again.
void SociogramWindow::Refresh() {
  m_refreshTimer.stop();
  if (m_computing) return;  // the finished computation looks again
  // Cleared before the tables are read, so a change that comes in while a worker is computing sets
  // it again and ApplyScene notices.
  m_changed = false;
  const std::optional<int> groupSize = GroupSizeNow();
  if (!groupSize) {
    ShowMessage(QStringLiteral("Кількість осіб у вікні бази о\\с не задана: соціограми немає."));
    return;
  }
  if (!FormsGroup(*groupSize)) {
    ShowMessage(QStringLiteral("Соціограму можна побудувати для групи щонайменше з 2 осіб."));
    return;
  }
  // Input and request are held by shared pointers because the build function is copied to a worker
  // and outlives this call.
  auto input = std::make_shared<SociogramInput>(InputNow(*groupSize));
  input->answered = AnsweredNow(*groupSize);
  input->significanceLevel = SignificanceLevelCombo->currentData().toDouble();
  auto request = std::make_shared<SceneRequest>();
  request->freeLayout = FreeLayoutToggle->isChecked();
  request->suggestGroups = SuggestionsToggle->isChecked();
  if (!m_ringSchemeChosen) {
    const QSignalBlocker quiet(RingSchemeCombo);
    // Row 2 is the significance scheme and row 0 the status scheme. The choice follows the group's
    // size at each refresh until the user picks a scheme.
    RingSchemeCombo->setCurrentIndex(*groupSize > kSignificanceRingsFrom ? 2 : 0);
  }
  constexpr RingScheme kSchemes[] = {RingScheme::Status, RingScheme::SociometricGroup,
                                     RingScheme::Significance};
  // The clamp turns -1, the row of a combo box with nothing chosen, into the first scheme.
  request->layout.scheme = kSchemes[std::clamp(RingSchemeCombo->currentIndex(), 0, 2)];
  request->layout.subunits = SubunitsNow(*groupSize);
  request->layout.pinned = PinsNow(*groupSize);
  // The scene on view goes along to the builder. Callers that change the scope or unpin everyone
  // clear the view first, so that no earlier picture is passed.
  request->previous = View->SharedScene();
  // The list is rebuilt before it is read, as the sub-units may have changed; row numbers found
  // earlier would be out of date.
  FillScopeCombo(request->layout.subunits);
  // Gives -1 when the group has no sub-units, since FillScopeCombo then leaves the overview out.
  const int overviewIndex = ScopeCombo->findData(SubunitsOverview);
  // Until the user chooses a scope, a group above kOverviewFrom that has sub-units opens with the
  // overview, and any other with the whole group in row 0.
  if (!m_scopeChosen) {
    ScopeCombo->setCurrentIndex(overviewIndex >= 0 && *groupSize > kOverviewFrom ? overviewIndex : 0);
    m_scopeShown = ScopeCombo->currentText();
  }
  // The overview has its own page and is made right here, without a scene or a worker.
  if (ScopeCombo->currentData().toInt() == SubunitsOverview) {
    ShowOverview(*groupSize, request->layout.subunits);
    return;
  }
  QString title;
  request->scope = ScopeNow(request->layout.subunits, title);
  // With combined marks and a sub-unit named A the title becomes "Разом, A", and the window reads
  // "Соціограма — Разом, A". For the whole group the title is empty and just "Разом" remains.
  // PictureTitle reuses the window title in exported files.
  if (m_combined) title = title.isEmpty() ? QStringLiteral("Разом") : QStringLiteral("Разом, ") + title;
  setWindowTitle(title.isEmpty() ? QStringLiteral("Соціограма") : QStringLiteral("Соціограма — ") + title);
  // Captures nothing but the two shared pointers and touches no widget or table, so it may run on
  // either thread.
  auto build = [input, request] {
    return std::shared_ptr<const SociogramScene>(
        std::make_shared<SociogramScene>(BuildSociogramScene(*input, *request)));
  };
  const bool suggest = request->suggestGroups;
  // A group exactly at the limit is still built at once. Suggesting groups has a limit of its own,
  // and the free layout goes to the worker whatever the size.
  if (*groupSize <= (suggest ? kInlineGroupSizeWithSuggestions : kInlineGroupSize) && !request->freeLayout) {
    auto scene = build();
    auto text = SubgroupPanelText(*scene, SubgroupPanel->font(), DecimalSeparator(), thread());
    ApplyScene(std::move(scene), std::move(text));
  } else {
    // Set before the work starts, so that later Refresh calls hold back until the finished handler
    // clears it.
    m_computing = true;
    m_sceneWatcher.setFuture(QtConcurrent::run(build));
  }
}

// Replaces the picture with a text and empties the panels. The message counts as a picture of its
// own: raising m_pictures makes a subgroup text still being computed out of date, and clearing
// m_panelPending lets IsCurrent hold without it.
void SociogramWindow::ShowMessage(const QString& text) {
  ++m_pictures;
  m_panelPending = false;
  Message->setText(text);
  m_stack->setCurrentWidget(Message);
  View->ClearScene();
  PersonPanel->clear();
  SubgroupPanel->clear();
  AttentionPanel->clear();
}

// Puts a finished scene on view. A null subgroupText means that the text is still to be made: the
// picture then appears at once and the panel follows from the worker.
void SociogramWindow::ApplyScene(std::shared_ptr<const SociogramScene> scene,
                                 std::shared_ptr<QTextDocument> subgroupText) {
  if (m_changed) {  // the tables changed while it was computed: compute again
    Refresh();
    return;
  }
  // The new number has to be set before the worker below copies it, or its text would be taken for
  // that of an older picture.
  ++m_pictures;
  m_panelPending = !subgroupText;
  if (subgroupText) {
    SetSubgroupText(std::move(subgroupText));
  } else {
    // Font, separator and thread are read here, on the GUI thread, and copied into the job. Its
    // copy of the scene pointer keeps the scene alive even if another picture replaces it
    // meanwhile.
    m_panelWatcher.setFuture(QtConcurrent::run([scene, picture = m_pictures, font = SubgroupPanel->font(),
                                                separator = DecimalSeparator(), owner = thread()] {
      return PanelText{picture, SubgroupPanelText(*scene, font, separator, owner)};
    }));
  }
  // The pointer is moved away here, after the job has taken its copy. From this line on the scene
  // is reached through the view, as ShowPersonPanel does and the attention list below must.
  View->SetScene(std::move(scene));
  m_stack->setCurrentWidget(View);
  ShowPersonPanel();
  ShowAttentionPanel(View->Scene()->data);
}

// Lists the persons of this picture who need attention, with their reasons. The picture may hold
// just part of the group, so its own indices differ from the numbers of the whole group.
void SociogramWindow::ShowAttentionPanel(const SociogramData& picture) {
  // Numbers of the whole group, as the attention list holds them, to this picture's persons.
  std::map<int, int> personOfNumber;
  for (int p = 0; p < picture.PersonCount(); ++p) personOfNumber[picture.NumberOf(p)] = p;
  // A reason can name someone who is not in this picture; that person appears by number, such as
  // "№ 12", and not by label.
  const auto label = [&](int number) {
    const auto found = personOfNumber.find(number);
    return found == personOfNumber.end() ? "№ " + std::to_string(number)
                                         : Cp1251ToUtf8(PersonLabel(picture, found->second));
  };
  QStringList lines;
  for (const AttentionPerson& attention : picture.attention) {
    const auto found = personOfNumber.find(attention.number);
    // Persons outside the picture are skipped, and the numbering follows the lines written. If
    // persons 3, 8 and 12 need attention and 8 is not shown, 3 and 12 are listed as 1 and 2.
    if (found == personOfNumber.end()) continue;
    // Both texts go in with one arg call, so a "%3" that happens to stand in a person's label is
    // not taken for a placeholder.
    lines << QStringLiteral("%1. %2: %3")
                 .arg(lines.size() + 1)
                 .arg(QString::fromStdString(label(attention.number)),
                      QString::fromStdString(AttentionReasonsText(
                          attention, picture.significance[found->second], label, DecimalSeparator(), "; ")));
  }
  const QString heading = lines.isEmpty() ? QStringLiteral("Потребують уваги: немає")
                                          : QStringLiteral("Потребують уваги — %1").arg(lines.size());
  AttentionPanel->setPlainText(
      heading + (lines.isEmpty() ? QString() : QStringLiteral("\n") + lines.join(QLatin1Char('\n'))));
}

std::vector<bool> SociogramWindow::AnsweredNow(int groupSize) const {
  // Persons are numbered from 1 and the vector from 0: a missing answer of person 3 clears element
  // 2. A negative size gives an empty vector.
  std::vector<bool> answered(static_cast<std::size_t>(std::max(groupSize, 0)), true);
  for (int k = 1; k <= groupSize; ++k)
    answered[static_cast<std::size_t>(k) - 1] = !m_test.Details(k).noAnswer;
  return answered;
}

void SociogramWindow::SetSubgroupText(std::shared_ptr<QTextDocument> text) {
  // The panel changes over to the new document before m_subgroupText lets go of the old one. The
  // editor does not own the document, so the other order could delete the one it still displays.
  SubgroupPanel->setDocument(text.get());
  m_subgroupText = std::move(text);
}

void SociogramWindow::ApplyOptions() {
  // Starts from the options in force, so any setting without a toggle here keeps its value.
  SociogramPaintOptions options = View->Options();
  options.showChoices = ChoicesToggle->isChecked();
  options.showRejections = RejectionsToggle->isChecked();
  options.mutualOnly = MutualOnlyToggle->isChecked();
  options.subgroupColours = SubgroupColoursToggle->isChecked();
  // SplitGroupOfNumber is a callback that may be unset. Without it, or with the toggle off, the
  // list is empty.
  options.splitGroupOfNumber =
      SplitColoursToggle->isChecked() && SplitGroupOfNumber ? SplitGroupOfNumber() : std::vector<int>{};
  options.legend = LegendToggle->isChecked();
  View->SetOptions(options);
}

void SociogramWindow::ShowPersonPanel() {
  const SociogramScene* scene = View->Scene();
  const int person = View->Selected();
  // Selected gives an index in the picture and not a number in the group; a negative one means
  // that nobody is selected, and a hint is shown.
  if (!scene || person < 0) {
    PersonPanel->setPlainText(QStringLiteral("Клацніть особу, щоб побачити її зв'язки."));
    return;
  }
  const PersonTies ties = TiesOfPerson(scene->data.ties, person);
  const char separator = DecimalSeparator();
  // The significance figures are indexed by the picture's person, like the ties, so no conversion
  // to a group number is needed.
  const PersonSignificance& chance = scene->data.significance[static_cast<std::size_t>(person)];
  const auto p = [separator](double value) {
    return QString::fromStdString(ProbabilityText(value, separator));
  };
  PersonPanel->setPlainText(
      QStringLiteral("%1\n\nОбирає: %2\nВідхиляє: %3\nОбраний(-а) ким: %4\nВідхилений(-а) ким: %5")
          .arg(PersonToolTip(scene->data, person), Names(scene->data, ties.chooses),
               Names(scene->data, ties.rejects), Names(scene->data, ties.chosenBy),
               Names(scene->data, ties.rejectedBy)) +
      QStringLiteral("\nЗначущість: %1 (p \"+\" %2, p \"-\" %3, p вплив %4)")
          .arg(QString::fromStdString(
                   SignificanceGroupWord(scene->data.significanceGroups[static_cast<std::size_t>(person)])),
               p(chance.pChoices), p(chance.pRejections), p(chance.pImpact)));
}

// Makes the heading for files and print. It is read on the GUI thread before any background
// painting, because it takes its text from widgets.
TitleBlock SociogramWindow::PictureTitle() const {
  if (OverviewShown()) {
    const std::string& parent = Overview->Overview()->parent;
    return TestTitleBlock("Огляд підрозділів" + (parent.empty() ? "" : ": " + Cp1251ToUtf8(parent)),
                          m_test.Properties(), GroupSizeNow().value_or(0));
  }
  // Titled as the window is, so that a sub-unit's or a person's picture names what it shows.
  const int groupSize = View->Scene() ? View->Scene()->data.groupSize : 0;
  return TestTitleBlock(windowTitle().toStdString(), m_test.Properties(), groupSize);
}

// Both tests are needed: an overview made earlier may remain in the widget while another page is
// on view.
bool SociogramWindow::OverviewShown() const {
  return m_stack->currentWidget() == Overview && Overview->Overview();
}

// The overview itself is shared, but the names are looked up in the widget. The result is
// therefore meant for use at once on the GUI thread, as the three exports do.
SociogramWindow::OverviewFile SociogramWindow::ShownOverview() const {
  return {Overview->SharedOverview(), [view = Overview](int number) { return view->NameOf(number); },
          PictureTitle()};
}

// Runs a painting job on the scene on view, with options and title read beforehand on the GUI
// thread. Without a scene it does nothing.
void SociogramWindow::PaintInBackground(const QString& label, const PictureWriter& paint) {
  // The scene is never changed once shown (a moved person makes a new one): the worker keeps this one.
  const std::shared_ptr<const SociogramScene> scene = View->SharedScene();
  if (!scene) return;
  const SociogramPaintOptions options = View->Options();
  const TitleBlock title = PictureTitle();
  // The locals are captured by reference, so this relies on RunInBackground returning only when
  // the work is over. The exports, which capture the path by reference, and PaintOnPrinter, which
  // draws the finished image straight afterwards, rely on it too.
  RunInBackground(this, label,
                  [&](const ProgressCallback& progress) { paint(*scene, options, title, progress); });
}

void SociogramWindow::ExportPng(const std::string& path, QSize size) {
  if (OverviewShown()) {  // a few dozen nodes: painted at once
    const OverviewFile shown = ShownOverview();
    WriteOverviewPng(path, *shown.overview, shown.names, shown.title, size);
    return;
  }
  PaintInBackground(kSavingLabel,
                    [&path, size](const SociogramScene& scene, const SociogramPaintOptions& options,
                                  const TitleBlock& title, const ProgressCallback& progress) {
                      WriteSociogramPng(path, scene, options, title, size, progress);
                    });
}

void SociogramWindow::ExportSvg(const std::string& path) {
  if (OverviewShown()) {  // a few dozen nodes: painted at once
    const OverviewFile shown = ShownOverview();
    WriteOverviewSvg(path, *shown.overview, shown.names, shown.title);
    return;
  }
  PaintInBackground(kSavingLabel, [&path](const SociogramScene& scene, const SociogramPaintOptions& options,
                                          const TitleBlock& title, const ProgressCallback& progress) {
    WriteSociogramSvg(path, scene, options, title, progress);
  });
}

void SociogramWindow::ExportPdf(const std::string& path) {
  if (OverviewShown()) {  // a few dozen nodes: painted at once
    const OverviewFile shown = ShownOverview();
    WriteOverviewPdf(path, *shown.overview, shown.names, shown.title);
    return;
  }
  PaintInBackground(kSavingLabel, [&path](const SociogramScene& scene, const SociogramPaintOptions& options,
                                          const TitleBlock& title, const ProgressCallback& progress) {
    WriteSociogramPdf(path, scene, options, title, progress);
  });
}

void SociogramWindow::AskPngAndExport() {
  if (!View->Scene() && !OverviewShown()) return;
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Розмір рисунка"));
  auto* form = new QFormLayout(&dialog);
  auto* width = new QSpinBox(&dialog);
  auto* height = new QSpinBox(&dialog);
  // Proposes 1600 by 1200 pixels and accepts sides from 100 up to kMaxPictureSide.
  for (auto [box, value] : {std::pair{width, 1600}, std::pair{height, 1200}}) {
    box->setRange(100, kMaxPictureSide);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" пікс."));
  }
  form->addRow(QStringLiteral("Ширина:"), width);
  form->addRow(QStringLiteral("Висота:"), height);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Скасувати"));
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  // The file dialog opens only after the size has been accepted; cancelling either one writes
  // nothing.
  if (dialog.exec() != QDialog::Accepted || !PngDialog->Execute()) return;
  ExportPng(PngDialog->FileName(), QSize(width->value(), height->value()));
}

void SociogramWindow::PrintWithPreview() {
  // Printing needs a scene; unlike the exports, it has no branch for the overview.
  if (!View->Scene()) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setDocName(QStringLiteral("Соціограма"));
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle(QStringLiteral("Друк соціограми"));
  // A failure or a cancel closes the preview and is reported once Qt is done with the page it asked
  // for: nothing may be thrown through Qt's preview.
  std::exception_ptr failure;
  // The handler refers to local variables of this method, which is sound because exec returns only
  // after the preview has closed. It can run several times, as the preview asks for its pages
  // again when the page setup changes.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &preview, &failure](QPrinter* target) {
    try {
      PaintOnPrinter(*target);
    } catch (...) {
      failure = std::current_exception();
      // The zero timer closes the preview after paintRequested has returned. With the preview as
      // its context, the call is dropped if the preview is already gone.
      QTimer::singleShot(0, &preview, &QDialog::reject);
    }
  });
  preview.exec();
  // Out of Qt's code by now, the stored exception goes on to the caller as if it had been thrown
  // here.
  if (failure) std::rethrow_exception(failure);
}

void SociogramWindow::PaintOnPrinter(QPrinter& target) {
  // Qt's preview records the page and redraws it on this thread element by element, which takes
  // seconds for a battalion's ties: it gets such a page as one image, made on another thread. Its
  // painter begins here, once the image is made: the preview may repaint meanwhile, and a new page
  // deletes the pages it shows. The printer gets lines and text, painted on another thread.
  if (target.paintEngine()->type() == QPaintEngine::Picture) {
    // With few enough ties the page is painted directly, as lines and text and on this thread.
    if (View->Scene()->data.ties.size() <= kMostTiesAsLines) {
      QPainter painter(&target);
      PaintSociogramPage(painter, QRectF(painter.viewport()), *View->Scene(), View->Options(),
                         PictureTitle());
      return;
    }
    // Size and resolution are read before the work starts, so the worker gets plain values and
    // never touches the preview's printer.
    const QSize pageSize(target.width(), target.height());
    const int pageDpi = target.resolution();
    QImage page;
    PaintInBackground(QStringLiteral("Підготовка перегляду…"),
                      [&](const SociogramScene& scene, const SociogramPaintOptions& options,
                          const TitleBlock& title, const ProgressCallback& progress) {
                        page = SociogramPageImage(pageSize, pageDpi, scene, options, title, progress);
                      });
    QPainter painter(&target);
    painter.drawImage(QRectF(painter.viewport()), page);
    return;
  }
  PaintInBackground(QStringLiteral("Друк соціограми…"),
                    [&](const SociogramScene& scene, const SociogramPaintOptions& options,
                        const TitleBlock& title, const ProgressCallback& progress) {
                      // The painter is made and destroyed on the worker thread, so it is used on
                      // one thread for its whole life.
                      QPainter painter(&target);
                      try {
                        PaintSociogramPage(painter, QRectF(painter.viewport()), scene, options, title,
                                           progress);
                      } catch (const OperationCancelled&) {
                        // Aborts the print run, then passes the cancel on, so that
                        // PrintWithPreview stores it and closes the preview.
                        target.abort();
                        throw;
                      }
                    });
}

std::optional<int> SociogramWindow::GroupSizeNow() const { return m_test.GroupSize(); }

std::vector<std::string> SociogramWindow::SubunitsNow(int groupSize) const {
  return m_test.Subunits(groupSize);
}

std::vector<std::optional<WorldPoint>> SociogramWindow::PinsNow(int groupSize) const {
  // Person k has element k - 1, and an empty element means that the layout may place that person
  // freely.
  std::vector<std::optional<WorldPoint>> pins(groupSize);
  for (int k = 1; k <= groupSize; ++k) {
    if (const auto pinned = m_test.Details(k).pinned) pins[k - 1] = WorldPoint{pinned->x, pinned->y};
  }
  return pins;
}

void SociogramWindow::PinPerson(int person, WorldPoint place) {
  // The index belongs to this picture alone, so the position is stored under the person's number
  // in the whole group. That way it holds in a sub-unit's picture as well as in the full one.
  const int number = View->Scene()->data.NumberOf(person);
  m_test.RunStep("закріплення особи на соціограмі", [this, number, place] {
    // The details are read, changed in one field and written back, so the person's other data is
    // kept.
    PersonDetails details = m_test.Details(number);
    details.pinned = PinnedPosition{place.x, place.y};
    m_test.SetDetails(number, details);
  });
}

void SociogramWindow::UnpinAll() {
  m_test.RunStep("відкріплення всіх осіб на соціограмі", [this] { m_test.UnpinAll(); });
  // The picture starts afresh: a pinned person goes back where the layout puts them.
  View->ClearScene();
  // Set here and not left to a listener: if a scene is being computed, Refresh returns early and
  // the flag makes ApplyScene discard that scene, which still has the old pins.
  m_changed = true;
  Refresh();
}

// Makes the overview on the GUI thread and shows it. An empty m_overviewParent stands for the top
// level, otherwise the level below that sub-unit is shown.
void SociogramWindow::ShowOverview(int groupSize, const std::vector<std::string>& subunits) {
  SociogramInput input = InputNow(groupSize);
  input.answered = AnsweredNow(groupSize);
  input.significanceLevel = SignificanceLevelCombo->currentData().toDouble();
  // Computed for the whole group even at a lower level, since the attention list and the labels
  // are taken from it.
  const SociogramData whole = BuildSociogramData(input);
  auto overview = std::make_shared<SubunitOverview>(OverviewOfSubunits(
      m_sociomatrix, groupSize, subunits, whole.attention, m_overviewParent, NaturalTextOrder()));
  // The second attempt is made only when a parent was set, as an empty top level would just come
  // out empty again.
  if (overview->nodes.empty() && !m_overviewParent.empty()) {  // that sub-unit is gone: the top level
    m_overviewParent.clear();
    overview = std::make_shared<SubunitOverview>(OverviewOfSubunits(
        m_sociomatrix, groupSize, subunits, whole.attention, m_overviewParent, NaturalTextOrder()));
  }
  std::map<int, QString> names;
  // Only persons in the nodes' attention lists need a name. The data covers the whole group, so
  // person number n is at index n - 1.
  for (const OverviewNode& node : overview->nodes)
    for (const int number : node.attention) names[number] = ToQString(PersonLabel(whole, number - 1));
  setWindowTitle(QStringLiteral("Соціограма — ") + kOverviewScope +
                 (m_overviewParent.empty() ? QString() : QStringLiteral(": ") + ToQString(m_overviewParent)));
  // As in ShowMessage, this makes a subgroup text still under way out of date.
  ++m_pictures;
  m_panelPending = false;
  View->ClearScene();
  Overview->SetOverview(std::move(overview), std::move(names));
  m_stack->setCurrentWidget(Overview);
  PersonPanel->setPlainText(
      QStringLiteral("Двічі клацніть підрозділ, щоб відкрити його; Backspace — назад до рівня вище."));
  SubgroupPanel->clear();
  // A sub-unit's overview lists only its own persons needing attention.
  ShowAttentionPanel(
      m_overviewParent.empty() ? whole : RestrictedData(whole, PersonsOfSubunit(subunits, m_overviewParent)));
}

// Switches the scope from code, as ScopeChosen does for the user. The index must be a valid row.
// The choice is remembered by its text, because Refresh rebuilds the list and the rows may move.
void SociogramWindow::ShowScope(int index) {
  m_scopeChosen = true;
  ScopeCombo->setCurrentIndex(index);
  m_scopeShown = ScopeCombo->currentText();
  View->ClearScene();
  m_changed = true;
  Refresh();
}

void SociogramWindow::OpenSubunit(const std::string& subunit) {
  const SubunitOverview* overview = Overview->Overview();
  const auto node = std::find_if(overview->nodes.begin(), overview->nodes.end(),
                                 [&](const OverviewNode& shown) { return shown.name == subunit; });
  // A sub-unit with lower levels opens as an overview of them; one without goes on to its own
  // sociogram. A name no longer in the list changes nothing.
  if (node != overview->nodes.end() && node->hasLowerLevels) {
    m_overviewParent = subunit;
    ShowScope(ScopeCombo->findData(SubunitsOverview));
    return;
  }
  const int index = ScopeCombo->findText(ToQString(subunit));
  if (index >= 0) ShowScope(index);
}

// Goes from a lower overview to the one above it, or from a sub-unit's sociogram to the overview
// that contains it. At the top level, and for the whole group or chosen persons, it does nothing.
void SociogramWindow::GoUpFromSubunit() {
  const int overviewIndex = ScopeCombo->findData(SubunitsOverview);
  if (overviewIndex < 0) return;
  const int kind = ScopeCombo->currentData().toInt();
  if (kind == SubunitsOverview && !m_overviewParent.empty()) {
    m_overviewParent = ParentSubunit(m_overviewParent);
  } else if (kind == OneSubunit) {
    m_overviewParent = ParentSubunit(FromQString(ScopeCombo->currentText()));
  } else {
    return;
  }
  ShowScope(overviewIndex);
}

// Rebuilds the list for the present sub-units and keeps the current choice by its text.
void SociogramWindow::FillScopeCombo(const std::vector<std::string>& subunits) {
  const QString current = ScopeCombo->currentText();
  const QSignalBlocker blocker(ScopeCombo);
  ScopeCombo->clear();
  ScopeCombo->addItem(QStringLiteral("Уся група"), WholeGroup);
  const std::vector<std::string> choices = SubunitChoices(subunits, NaturalTextOrder());
  if (!choices.empty()) ScopeCombo->addItem(kOverviewScope, SubunitsOverview);
  for (const std::string& subunit : choices) ScopeCombo->addItem(ToQString(subunit), OneSubunit);
  ScopeCombo->addItem(QStringLiteral("Вибрана особа і зв'язки в один крок"), PersonOneStep);
  ScopeCombo->addItem(QStringLiteral("Вибрана особа і зв'язки у два кроки"), PersonTwoSteps);
  ScopeCombo->addItem(QStringLiteral("Позначені особи (Ctrl і клацання)"), PickedPersons);
  // If the chosen sub-unit is gone, findText gives -1 and the maximum makes it 0, the whole group.
  ScopeCombo->setCurrentIndex(std::max(0, ScopeCombo->findText(current)));
}

// Gives the persons to show as indices from 0 in the whole group, and a title for them. No value,
// with the title left empty, means the whole group.
std::optional<std::vector<int>> SociogramWindow::ScopeNow(const std::vector<std::string>& subunits,
                                                          QString& title) {
  const int kind = ScopeCombo->currentData().toInt();
  if (kind == OneSubunit) {
    title = ScopeCombo->currentText();
    return PersonsOfSubunit(subunits, FromQString(title));
  }
  // The remembered number may no longer exist: with person 25 remembered and the group cut to 20,
  // the test fails and the whole group is shown.
  if ((kind == PersonOneStep || kind == PersonTwoSteps) && m_scopePerson >= 1 &&
      m_scopePerson <= static_cast<int>(GroupSizeNow().value_or(0))) {
    // Computed afresh for the whole group, because the scene on view may hold only part of it and
    // would miss ties that lead outside.
    const SociogramData whole = BuildSociogramData(InputNow(*GroupSizeNow()));
    const int steps = kind == PersonOneStep ? 1 : 2;
    title =
        ToQString(PersonLabel(whole, m_scopePerson - 1)) +
        (steps == 1 ? QStringLiteral(" і зв'язки в один крок") : QStringLiteral(" і зв'язки у два кроки"));
    return PersonsWithinSteps(whole, m_scopePerson - 1, steps);
  }
  if (kind == PickedPersons) {
    std::vector<int> persons;
    // The view keeps picked persons by number: 7 becomes index 6, and numbers beyond the group's
    // present size are left out. If none remain, the whole group is shown.
    for (const int number : View->Picked())
      if (number <= GroupSizeNow().value_or(0)) persons.push_back(number - 1);
    if (!persons.empty()) {
      title = QStringLiteral("позначені особи (%1)").arg(persons.size());
      return persons;
    }
  }
  return std::nullopt;
}

void SociogramWindow::ScopeChosen() {
  const int kind = ScopeCombo->currentData().toInt();
  if (kind == PersonOneStep || kind == PersonTwoSteps) {
    const int selected = View->Selected();
    // The number in the whole group is remembered, because the index loses its meaning once
    // another picture is shown.
    m_scopePerson = View->Scene() && selected >= 0 ? View->Scene()->data.NumberOf(selected) : -1;
    if (m_scopePerson < 0) {  // the picture stays as it was, and so does the choice shown
      ScopeCombo->setCurrentIndex(std::max(0, ScopeCombo->findText(m_scopeShown)));
      PersonPanel->setPlainText(QStringLiteral("Спершу клацніть особу, чиї зв'язки показати."));
      return;
    }
  }
  if (kind == PickedPersons && View->Picked().empty()) {
    // The combo box already displays the new entry when this runs, so the former one is put back
    // by its text.
    ScopeCombo->setCurrentIndex(std::max(0, ScopeCombo->findText(m_scopeShown)));
    PersonPanel->setPlainText(QStringLiteral("Спершу позначте осіб: утримуючи Ctrl, клацніть кожну."));
    return;
  }
  m_scopeChosen = true;
  // Choosing the overview from the list starts at the top level. OpenSubunit and GoUpFromSubunit
  // set the parent themselves and go through ShowScope, which leaves it as it is.
  if (kind == SubunitsOverview) m_overviewParent.clear();
  m_scopeShown = ScopeCombo->currentText();
  View->ClearScene();
  m_changed = true;
  Refresh();
}

void SociogramWindow::PickedChanged() {
  // Under any other scope the picks are merely collected by the view, and the picture stays as it
  // is.
  if (ScopeCombo->currentData().toInt() != PickedPersons) return;
  // Unpicking the last person shown goes back to the whole group.
  if (View->Picked().empty()) ScopeCombo->setCurrentIndex(0);
  // Taken after the possible return to the whole group, so that a choice refused later in
  // ScopeChosen falls back to the entry really shown.
  m_scopeShown = ScopeCombo->currentText();
  View->ClearScene();
  m_changed = true;
  Refresh();
}
