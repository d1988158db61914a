/*
 * Runs the window in which one TestDocument is marked, counted, opened, saved and reported. Menu
 * items, keys and double-clicks lead to handlers; those that change the table wrap their work in a
 * named step of the test, which undo can take back. The listener set in FollowTest refreshes the
 * menus, title, criterion list and tooltip when the test changes, so handlers seldom do it
 * themselves. m_combinedShown switches between the editable grid and the read-only sum of the
 * criteria, during which marking, clearing and counting are refused. Long work goes through
 * RunWithProgress or RunInBackground.
 */
#include "sociomatrix/Unit1.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include "documents/DocumentCommands.h"
#include "documents/DocumentSectionsMenu.h"
#include "files/FileReplacement.h"
#include "history/TableHistory.h"
#include "platform/core/Convert.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Locale.h"
#include "platform/widgets/PasswordDialog.h"
#include "platform/widgets/QtText.h"
#include "progress/ProgressDialog.h"
#include "report/CombinedCriterion.h"
#include "report/TextExport.h"
#include "sociomatrix/CombinedFiguresModel.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"
#include "testdocument/TestDocumentFile.h"

TForm1* Form1 = nullptr;

// The order matters: CreateMenu puts the grid made by CreateComponents into the layout,
// ConnectHandlers needs the items and combo boxes of both, and FollowTest updates all of them at
// once.
TForm1::TForm1(TestDocument& test, QWidget* parent) : TForm(parent), m_test(test) {
  setObjectName(QStringLiteral("Form1"));
  SetCaption(QStringLiteral("Гуртограф[*]"));
  SetFontSpec(QStringLiteral("Tahoma"), 11);
  SetBounds(459, 187, 539, 419);
  CreateComponents();
  CreateMenu();
  ConnectHandlers();
  FollowTest();
}

// The listener captures this window, so it must go before the window does; otherwise the next
// change of the test would call into a destroyed object.
TForm1::~TForm1() { m_test.RemoveChangeListener(m_testListener); }

void TForm1::CreateComponents() {
  StringGrid1 = new TStringGrid(m_test.SociomatrixForGrid(), this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->SetDefaultRowHeight(20);
  // A double-click on a header or beyond the cells would step a mark the user did not point at.
  StringGrid1->DblClickOutsideCells = false;
  const int designedWidths[] = {64, 25, 24, 26, 28};
  for (int col = 0; col < 5; ++col) StringGrid1->SetColWidths(col, designedWidths[col]);
  // The grid is the window's only control that takes the keyboard focus.
  StringGrid1->setFocus();

  SaveDialog1 = std::make_unique<TSaveDialog>(this);
  SaveDialog1->SetDefaultExt(QStringLiteral("txt"));
  SaveDialog1->SetFilter(QStringLiteral("Таблиця|*.txt"));
  WorkbookDialog = std::make_unique<TSaveDialog>(this);
  WorkbookDialog->SetDefaultExt(QStringLiteral("xlsx"));
  WorkbookDialog->SetFilter(QStringLiteral("Книга електронних таблиць|*.xlsx"));
  PdfDialog = std::make_unique<TSaveDialog>(this);
  PdfDialog->SetDefaultExt(QStringLiteral("pdf"));
  PdfDialog->SetFilter(QStringLiteral("Документ PDF|*.pdf"));
  // The extension is kept without its dot, since the filter adds "*." itself and the save dialog
  // takes the bare extension as its default. Opening also offers text exports and all files, while
  // saving a whole test offers only the test format.
  const QString testFilter = QStringLiteral("Тест Гуртографа|*.") + QString::fromLatin1(kTestFileExtension);
  OpenTestDialog = std::make_unique<TOpenDialog>(this);
  OpenTestDialog->SetFilter(testFilter + QStringLiteral("|Таблиця|*.txt|Усі файли|*"));
  TestFileDialog = MakeSaveDialog(this, testFilter, QString::fromLatin1(kTestFileExtension));
}

// Builds more than the menus: the criterion bar, the combined view and the window's layout are
// made here too, so StringGrid1 must already exist. The grid and the combined table share the same
// place in the layout, and ShowCombined decides which one is visible.
void TForm1::CreateMenu() {
  MainMenu1 = new TMainMenu(QStringLiteral("MainMenu1"), this);
  const auto item = [this](const char* name, const QString& caption) {
    return new TMenuItem(QString::fromLatin1(name), caption, this);
  };
  N1 = item("N1", QStringLiteral("Файл"));
  NewTestItem = item("NewTestItem", QStringLiteral("Новий тест"));
  NewTestItem->setShortcut(QKeySequence::New);
  OpenTestItem = item("OpenTestItem", QStringLiteral("Відкрити…"));
  OpenTestItem->setShortcut(QKeySequence::Open);
  SaveTestItem = item("SaveTestItem", QStringLiteral("Зберегти"));
  SaveTestItem->setShortcut(QKeySequence::Save);
  SaveTestAsItem = item("SaveTestAsItem", QStringLiteral("Зберегти як…"));
  SaveTestAsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  TestPropertiesItem = item("TestPropertiesItem", QStringLiteral("Властивості тесту…"));
  AddCriterionItem = item("AddCriterionItem", QStringLiteral("Додати критерій…"));
  RemoveCriterionItem = item("RemoveCriterionItem", QStringLiteral("Видалити критерій"));
  NextCriterionItem = item("NextCriterionItem", QStringLiteral("Наступний критерій"));
  NextCriterionItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
  PreviousCriterionItem = item("PreviousCriterionItem", QStringLiteral("Попередній критерій"));
  PreviousCriterionItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
  addAction(NextCriterionItem);
  addAction(PreviousCriterionItem);
  for (TMenuItem* command : {NewTestItem, OpenTestItem, SaveTestItem, SaveTestAsItem}) addAction(command);
  N7 = item("N7", QStringLiteral("Очистити таблицю"));
  N8 = item("N8", QStringLiteral("Зберегти тест в тхт файл"));
  N14 = item("N14", QStringLiteral("Вихід з програми"));
  EditMenu = item("EditMenu", QStringLiteral("Правка"));
  UndoItem = item("UndoItem", QStringLiteral("Скасувати"));
  RedoItem = item("RedoItem", QStringLiteral("Повторити"));
  UndoItem->setShortcuts(UndoShortcuts());
  RedoItem->setShortcuts(RedoShortcuts());
  // Held by the window too, so the shortcuts work while no menu is open.
  addAction(UndoItem);
  addAction(RedoItem);
  N2 = item("N2", QStringLiteral("База о\\с"));
  N12 = item("N12", QStringLiteral("Загрузити базу о\\с"));
  N3 = item("N3", QStringLiteral("Звіт"));
  N13 = item("N13", QStringLiteral("Розрахувати тест"));
  N15 = item("N15", QStringLiteral("Створити звіт"));
  N4 = item("N4", QStringLiteral("Допомога"));
  N5 = item("N5", QStringLiteral("Справка"));
  N6 = item("N6", QStringLiteral("Про програму"));
  SociogramItem = item("SociogramItem", QStringLiteral("Соціограма"));
  SociogramItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  SaveWorkbookItem = item("SaveWorkbookItem", QStringLiteral("Зберегти для електронних таблиць…"));
  PrintReportItem = item("PrintReportItem", QStringLiteral("Друк звіту…"));
  PrintReportItem->setShortcut(QKeySequence::Print);
  SaveReportPdfItem = item("SaveReportPdfItem", QStringLiteral("Зберегти звіт у PDF…"));
  DocumentSectionsMenu = item("DocumentSectionsMenu", QStringLiteral("Розділи документа"));
  // m_documentSections is the same object that PrintReportClick and SaveReportPdfClick pass on, so
  // a choice kept there serves both printing and PDF. The facts are asked for through a callback,
  // so they describe the test at the time of the call, not at the time the menu was built.
  AddDocumentSectionItems(*DocumentSectionsMenu, this, m_documentSections,
                          [this] { return CurrentDocumentFacts(m_test); });

  for (TMenuItem* top : {N1, EditMenu, N2, N3, N4}) MainMenu1->Add(top);
  for (TMenuItem* command : {NewTestItem, OpenTestItem, SaveTestItem, SaveTestAsItem, TestPropertiesItem,
                             AddCriterionItem, RemoveCriterionItem, N7, N8, SaveWorkbookItem, PrintReportItem,
                             SaveReportPdfItem, DocumentSectionsMenu, N14})
    N1->Add(command);
  for (TMenuItem* command : {UndoItem, RedoItem}) EditMenu->Add(command);
  N2->Add(N12);
  for (TMenuItem* command : {N13, N15, SociogramItem}) N3->Add(command);
  for (TMenuItem* command : {N5, N6}) N4->Add(command);

  StaleCountsLabel = new QLabel(QStringLiteral("Підсумки застаріли — Розрахувати тест"), MainMenu1);
  StaleCountsLabel->setObjectName(QStringLiteral("StaleCountsLabel"));
  StaleCountsLabel->setContentsMargins(6, 0, 6, 0);
  StaleCountsLabel->setStyleSheet(QStringLiteral("color: #a00000"));
  StaleCountsLabel->hide();
  MainMenu1->setCornerWidget(StaleCountsLabel, Qt::TopRightCorner);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(MainMenu1);
  CriterionBar = new QWidget(this);
  CriterionBar->setObjectName(QStringLiteral("CriterionBar"));
  auto* bar = new QHBoxLayout(CriterionBar);
  bar->setContentsMargins(4, 2, 4, 2);
  auto* criterionLabel = new QLabel(QStringLiteral("Критерій:"), CriterionBar);
  CriterionCombo = new QComboBox(CriterionBar);
  CriterionCombo->setObjectName(QStringLiteral("CriterionCombo"));
  CriterionCombo->setAccessibleName(QStringLiteral("Критерій"));
  CriterionCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // Focus by click only keeps Tab from moving the keyboard away from the grid, where plain keys
  // set marks.
  CriterionCombo->setFocusPolicy(Qt::ClickFocus);
  criterionLabel->setBuddy(CriterionCombo);
  bar->addWidget(criterionLabel);
  bar->addWidget(CriterionCombo, 1);
  // Must run after CriterionBar exists, as the kind list becomes its child, and before the layout
  // below takes CombinedTable.
  CreateCombinedView(*bar);
  CriterionBar->hide();
  layout->addWidget(CriterionBar);
  layout->addWidget(StringGrid1);
  layout->addWidget(CombinedTable);
}

void TForm1::CreateCombinedView(QHBoxLayout& bar) {
  CombinedKindCombo = new QComboBox(CriterionBar);
  CombinedKindCombo->setObjectName(QStringLiteral("CombinedKindCombo"));
  CombinedKindCombo->setAccessibleName(QStringLiteral("Які критерії скласти"));
  CombinedKindCombo->setFocusPolicy(Qt::ClickFocus);
  // This entry carries no data on purpose: UpdateCombinedTable reads an invalid currentData() as
  // "no particular kind" and combines all criteria. The entries after it carry their kind as an
  // int.
  CombinedKindCombo->addItem(QStringLiteral("усі"));
  for (const CriterionKind kind : kCriterionKinds)
    CombinedKindCombo->addItem(QString::fromUtf8(CriterionKindName(kind).data(),
                                                 static_cast<qsizetype>(CriterionKindName(kind).size())),
                               static_cast<int>(kind));
  CombinedKindCombo->hide();
  bar.addWidget(CombinedKindCombo);

  CombinedTable = new QTableView(this);
  CombinedTable->setObjectName(QStringLiteral("CombinedTable"));
  CombinedTable->setAccessibleName(QStringLiteral("Разом"));
  CombinedTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CombinedTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  CombinedTable->verticalHeader()->hide();
  // The table is the model's parent and deletes it, so m_combinedFigures is only a borrowed
  // pointer, valid as long as CombinedTable.
  m_combinedFigures = new CombinedFiguresModel(CombinedTable);
  CombinedTable->setModel(m_combinedFigures);
  CombinedTable->hide();
}

void TForm1::ConnectHandlers() {
  NewTestItem->OnClick = [this] { NewTestClick(); };
  OpenTestItem->OnClick = [this] { OpenTestClick(); };
  SaveTestItem->OnClick = [this] { SaveTestClick(); };
  SaveTestAsItem->OnClick = [this] { SaveTestAsClick(); };
  TestPropertiesItem->OnClick = [this] { TestPropertiesClick(); };
  AddCriterionItem->OnClick = [this] { AddCriterionClick(); };
  RemoveCriterionItem->OnClick = [this] { RemoveCriterionClick(); };
  NextCriterionItem->OnClick = [this] { StepCriterion(1); };
  PreviousCriterionItem->OnClick = [this] { StepCriterion(-1); };
  // QComboBox::activated comes only from the user's choice, so the setCurrentIndex in
  // UpdateCriteria does not come back here. With three criteria, indexes 0 to 2 choose a criterion
  // and index 3, one past the last, shows the combined table without changing the current
  // criterion.
  connect(CriterionCombo, &QComboBox::activated, this, [this](int index) {
    ShowCombined(index >= m_test.CriterionCount());
    if (!m_combinedShown) m_test.ChooseCriterion(index);
  });
  connect(CombinedKindCombo, &QComboBox::activated, this, [this] { UpdateCombinedTable(); });
  N7->OnClick = [this] { N7Click(); };
  N8->OnClick = [this] { N8Click(); };
  N14->OnClick = [this] { N14Click(); };
  SaveWorkbookItem->OnClick = [this] { SaveWorkbookClick(); };
  PrintReportItem->OnClick = [this] { PrintReportClick(); };
  SaveReportPdfItem->OnClick = [this] { SaveReportPdfClick(); };
  UndoItem->OnClick = [this] { UndoItemClick(); };
  RedoItem->OnClick = [this] { RedoItemClick(); };
  OnCloseQuery = [this] { return FormCloseQuery(); };
  N12->OnClick = [this] { N12Click(); };
  N13->OnClick = [this] { N13Click(); };
  N15->OnClick = [this] { N15Click(); };
  SociogramItem->OnClick = [this] { SociogramItemClick(); };
  N5->OnClick = [this] { N5Click(); };
  N6->OnClick = [this] { N6Click(); };
  StringGrid1->OnClick = [this] { StringGrid1Click(); };
  StringGrid1->OnDblClick = [this] { StringGrid1DblClick(); };
  // The returned flag tells the grid whether the key was used up; see StringGrid1KeyDown for which
  // keys are.
  StringGrid1->OnKeyDown = [this](int key, Qt::KeyboardModifiers modifiers) {
    return StringGrid1KeyDown(key, modifiers);
  };
  StringGrid1->OnCurrentCellChanged = [this] { StringGrid1CurrentCellChanged(); };
  StringGrid1->OnDrawCell = [this](int ACol, int ARow, TRect Rect, TGridDrawState State) {
    StringGrid1DrawCell(ACol, ARow, Rect, State);
  };
}

void TForm1::FollowTest() {
  // A single-shot timer of 0 ms gathers a burst of changes into one check: each start() restarts
  // it, and it fires only when control returns to the event loop. TalliesAreStale walks the choice
  // area, so running it on every change would repeat that work for nothing.
  m_staleCountsCheck.setSingleShot(true);
  m_staleCountsCheck.setInterval(0);
  connect(&m_staleCountsCheck, &QTimer::timeout, this, &TForm1::UpdateStaleCounts);
  m_testListener = m_test.AddChangeListener([this] {
    UpdateEditMenu();
    UpdateTitle();
    UpdateCriteria();
    RefreshCurrentMarkToolTip();
    m_staleCountsCheck.start();
    // The limits and the group size decide the header tints and the blacked-out cells.
    StringGrid1->viewport()->update();
  });
  // The listener speaks only on a change, so the first state has to be shown by hand.
  UpdateEditMenu();
  UpdateTitle();
  UpdateCriteria();
  UpdateStaleCounts();
}

// Brings the criterion list, the bar and the commands in line with the test. It runs on every
// change of the test and from ShowCombined, so it has to be cheap when nothing differs and give
// the same result when run twice.
void TForm1::UpdateCriteria() {
  const int count = m_test.CriterionCount();
  QStringList captions;
  for (int k = 0; k < count; ++k)
    captions.push_back(QString::fromStdString(CriterionCaption(k, m_test.Terms(k))));
  QStringList shown;
  // The captions now in the list are compared with the wanted ones, so the list is rebuilt only
  // when a criterion was added, removed or renamed, and not after each mark.
  for (int k = 0; k < CriterionCombo->count(); ++k) shown.push_back(CriterionCombo->itemText(k));
  if (count > 1) captions.push_back(QString::fromStdString(CombinedName(std::nullopt)));
  if (shown != captions) {
    // Clearing and refilling moves the current index several times; the blocker keeps the combo
    // box silent until the index is set properly below.
    const QSignalBlocker blocker(CriterionCombo);
    CriterionCombo->clear();
    CriterionCombo->addItems(captions);
    if (count > 1) CriterionCombo->setItemData(count, QStringLiteral("CombinedCriterion"));
  }
  // "Разом" of a single criterion would be that criterion again.
  if (count < 2 && m_combinedShown) ShowCombined(false);
  // The combined entry sits right after the criteria, so its position equals their count. With
  // three criteria there are four captions: position 3 disables "next" and position 0 disables
  // "previous". A single criterion has one caption, and both are disabled.
  const int position = m_combinedShown ? count : m_test.CurrentCriterion();
  CriterionCombo->setCurrentIndex(position);
  CriterionBar->setVisible(count > 1);
  NextCriterionItem->setEnabled(position + 1 < static_cast<int>(captions.size()));
  PreviousCriterionItem->setEnabled(position > 0);
  // These commands work on the grid's criterion, which is hidden now. Their handlers also call
  // RefuseWhileCombined, so the rule holds however they are reached.
  for (TMenuItem* command : {N7, N12, N13, N15}) command->setEnabled(!m_combinedShown);
  if (m_combinedShown) UpdateCombinedTable();
}

// Switches between the grid and the combined table. The early return matters: UpdateCriteria may
// call this method and this method calls UpdateCriteria, and the two stop because the flag already
// has its new value on the second round.
void TForm1::ShowCombined(bool shown) {
  if (shown == m_combinedShown) return;
  m_combinedShown = shown;
  StringGrid1->setVisible(!shown);
  CombinedTable->setVisible(shown);
  CombinedKindCombo->setVisible(shown);
  // Needs m_combinedShown already set, since it derives the list position and the enabled commands
  // from it, and fills the combined table when that is shown.
  UpdateCriteria();
  (shown ? static_cast<QWidget*>(CombinedTable) : StringGrid1)->setFocus();
  if (Windows.combinedShown) Windows.combinedShown(shown);
}

// Recomputes the whole table from the marks of all criteria; nothing is kept between calls. A
// count text that gives no group size is taken as n = 0. UpdateCriteria calls this on each change
// of the test while the table is visible, and the kind list calls it when the user picks another
// kind.
void TForm1::UpdateCombinedTable() {
  const int n = m_test.GroupSize().value_or(0);
  const QVariant kindData = CombinedKindCombo->currentData();
  const CombinedKind kind =
      kindData.isValid() ? CombinedKind(static_cast<CriterionKind>(kindData.toInt())) : std::nullopt;
  CombinedFigures combined = CombineCriteria(WeightedMarksOf(m_test, n), n, kind);
  std::vector<QString> names;
  // Names are taken for exactly the persons in the figures: person k has the name in roster row k,
  // column 1, and lands at index k - 1. This must be finished before the figures are moved into
  // the model.
  names.reserve(combined.persons.size());
  for (int k = 1; k <= static_cast<int>(combined.persons.size()); ++k)
    names.push_back(ToQString(m_test.Roster().Cells(1, k)));
  m_combinedFigures->Show(std::move(combined), std::move(names), DecimalSeparator());
}

// Callers ask this before they open a step, so a refusal throws while the test is untouched and
// leaves no empty step in the history.
void TForm1::RefuseWhileCombined() const {
  if (m_combinedShown)
    throw PlatformError(
        "«Разом» лише показує суму критеріїв, його не можна змінити: оберіть у списку «Критерій» "
        "той критерій, позначки якого треба змінити.");
}

void TForm1::AddCriterionClick() {
  if (Windows.addCriterion) Windows.addCriterion();
}

// Removes the current criterion. A test keeps at least one, so the last is refused with an error;
// one without marks goes without a question, as there is little to lose.
void TForm1::RemoveCriterionClick() {
  if (m_test.CriterionCount() < 2)
    throw PlatformError(
        "У тесті лише один критерій: його не можна видалити, лише змінити у «Властивостях тесту».");
  const int current = m_test.CurrentCriterion();
  if (m_test.CriterionHasMarks(current)) {
    // simplified() folds line breaks and runs of spaces, so a question written over several lines
    // fits into the sentence.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Гуртограф"),
                    QStringLiteral("Видалити критерій «%1» разом з його позначками?")
                        .arg(ToQString(m_test.Terms(current).question).simplified()),
                    QMessageBox::NoButton, this);
    // Only a click on this very button removes; closing the box in another way counts as a
    // refusal.
    QPushButton* remove = box.addButton(QStringLiteral("Видалити"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Скасувати"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() != remove) return;
  }
  m_test.RemoveCriterion("видалення критерію", current);
}

// Moves through the criteria with "Разом" as one more stop at the end, without wrapping round.
// With three criteria, a step of 1 from criterion 2 gives target 3 and shows the combined table; a
// step of -1 from there gives 2, hides it and chooses criterion 2. With one criterion, target 1 is
// refused, since there is no combined stop.
void TForm1::StepCriterion(int step) {
  const int count = m_test.CriterionCount();
  const int target = (m_combinedShown ? count : m_test.CurrentCriterion()) + step;
  if (target < 0 || target > count || (target == count && count < 2)) return;
  ShowCombined(target == count);
  if (!m_combinedShown) m_test.ChooseCriterion(target);
}

void TForm1::UpdateStaleCounts() {
  // Not while long work may hold the table half changed: once it is done.
  WhenNoLongWork(this, [this] {
    StaleCountsLabel->setVisible(TalliesAreStale(m_test.Sociomatrix(), m_test.CountText()));
  });
}

TableHistory& TForm1::History() { return m_test.History(); }

void TForm1::NewTestClick() {
  if (!ConfirmDiscardChanges(false)) return;
  // The file name is emptied so that the next save asks for a place and does not overwrite the
  // earlier test's file. The saved mark comes last, so that the replacement itself does not count
  // as an unsaved change.
  m_test.Replace(TestDocument::Blank(), "новий тест");
  m_test.SetFileName({});
  MarkTestSaved();
}

void TForm1::OpenTestClick() {
  if (!ConfirmDiscardChanges(false)) return;
  if (OpenTestDialog->Execute()) OpenTest(OpenTestDialog->FileName());
}

// True only when the user picks the copy, which is also the default button. Any other way out of
// the box means opening the named file itself.
bool TForm1::AskToOpenSaveBackup(const std::string& path, const std::string& backupPath) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Гуртограф"),
                  QStringLiteral("Збереження файлу \"%1\" минулого разу перервалося. Його попередній вміст "
                                 "лишився в \"%2\". Відкрити цю копію?")
                      .arg(QString::fromStdString(path), QString::fromStdString(backupPath)),
                  QMessageBox::NoButton, this);
  QPushButton* backup = box.addButton(QStringLiteral("Відкрити копію"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("Відкрити файл"), QMessageBox::RejectRole);
  box.setDefaultButton(backup);
  box.exec();
  return box.clickedButton() == backup;
}

// Loads a test file or a text export and puts it in place of the current test. Everything is read
// into locals first, so a cancelled password or an exception while loading leaves the current test
// as it was. The caller has to settle unsaved changes beforehand.
void TForm1::OpenTest(const std::string& path) {
  // A save killed while it rewrote the file in place left the earlier content beside it.
  std::string source = path;
  // From here on source is what gets read, while path stays the name shown to the user and kept as
  // the test's file. A test opened from the backup is therefore saved back under path, not into
  // the backup.
  const std::string backup = InterruptedSaveBackup(path);
  if (!backup.empty() && AskToOpenSaveBackup(path, backup)) source = backup;
  std::optional<Secret> password;
  // The password is asked for before the background work starts, because a dialog belongs to the
  // window's thread. The lock is checked on source, since the backup is the file that would be
  // read.
  if (IsLockedTestFile(source)) {
    password = AskPassword(this,
                           QStringLiteral("Тест \"%1\" захищено паролем. Введіть пароль:")
                               .arg(QFileInfo(QString::fromStdString(path)).fileName()),
                           false);
    if (!password) return;
  }
  TestDocument::Contents test;
  bool isTestFile = false;
  std::string warning;
  // The work fills the locals above by reference, and the lines below read them as soon as this
  // call returns. The password is passed as a pointer, null for a file that is not locked.
  RunInBackground(this, QStringLiteral("Відкриття тесту…"), [&](const ProgressCallback& progress) {
    isTestFile = IsTestDocumentFile(source);
    test = LoadAnyTest(source, progress, &warning, password ? &*password : nullptr);
  });
  // A text export has no place for the unit, date, question and limits: the test keeps its own.
  if (!isTestFile) test.properties = m_test.Properties();
  m_test.Replace(std::move(test), "відкриття тесту");
  // A text export is no test file: saving asks where to keep the whole test.
  m_test.SetFileName(isTestFile ? path : std::string());
  MarkTestSaved();
  // Shown after the test is in place, so the user reads the warning with the loaded test already
  // behind it.
  if (!warning.empty())
    QMessageBox::warning(this, QStringLiteral("Гуртограф"), QString::fromStdString(warning));
}

// The result tells whether the test was really saved: false means that the user left the file
// dialog. ConfirmDiscardChanges relies on it to stop closing or opening when the save did not
// happen.
bool TForm1::SaveTestClick() {
  if (m_test.FileName().empty()) return SaveTestAsClick();
  SaveTestFile(m_test.FileName());
  return true;
}

bool TForm1::SaveTestAsClick() {
  if (!TestFileDialog->Execute()) return false;
  SaveTestFile(TestFileDialog->FileName());
  return true;
}

// The snapshot is taken before the background work, which then needs nothing from the live test.
// The file name and the saved mark follow only after the write: if it throws, the test keeps its
// earlier name and still counts as modified.
void TForm1::SaveTestFile(const std::string& path) {
  const TestDocument::Contents contents = m_test.Snapshot();
  RunInBackground(this, QStringLiteral("Збереження тесту…"),
                  [&](const ProgressCallback& progress) { SaveTestDocumentFile(path, contents, progress); });
  m_test.SetFileName(path);
  MarkTestSaved();
}

void TForm1::TestPropertiesClick() {
  if (Windows.properties) Windows.properties();
}

void TForm1::UpdateTitle() {
  const std::string& file = m_test.FileName();
  // A lock before the name tells that the test's file and its copies are locked with a password.
  const QString lock = m_test.Lock() ? QStringLiteral("🔒 ") : QString();
  // Qt replaces "[*]" with an asterisk while the window is marked as modified and with nothing
  // otherwise, so the title needs the placeholder in both forms for setWindowModified to show.
  setWindowTitle(lock + (file.empty() ? QStringLiteral("Гуртограф[*]")
                                      : QFileInfo(QString::fromStdString(file)).fileName() +
                                            QStringLiteral("[*] — Гуртограф")));
  setWindowModified(m_test.IsModified());
}

void TForm1::UpdateEditMenu() {
  // Names the step that the command would act on, as in "Скасувати: зміна позначки"; without a
  // step only the bare command remains.
  const auto caption = [](const char* command, const std::string& stepName) {
    const QString text = QString::fromUtf8(command);
    return stepName.empty() ? text : text + QStringLiteral(": ") + QString::fromStdString(stepName);
  };
  const TableHistory& history = m_test.History();
  UndoItem->setText(caption("Скасувати", history.UndoName()));
  UndoItem->setEnabled(history.CanUndo());
  RedoItem->setText(caption("Повторити", history.RedoName()));
  RedoItem->setEnabled(history.CanRedo());
}

void TForm1::RunStep(const std::string& stepName, const std::function<void()>& command, bool replacesReport) {
  m_test.RunStep(stepName, command, replacesReport);
}

void TForm1::MarkTestSaved() { m_test.MarkSaved(); }

// A step taken back or done again shows on its criterion, not hidden behind "Разом".
void TForm1::UndoItemClick() {
  ShowCombined(false);
  m_test.History().Undo();
}

void TForm1::RedoItemClick() {
  ShowCombined(false);
  m_test.History().Redo();
}

bool TForm1::FormCloseQuery() { return ConfirmDiscardChanges(true); }

// True means that the caller may go on and drop the current test: nothing was changed, the changes
// were saved, or the user gave them up. Cancelling the question, or the file dialog that a save
// opens, gives false.
bool TForm1::ConfirmDiscardChanges(bool closing) {
  if (!m_test.IsModified()) return true;
  switch (
      AskToSaveChanges(this, QStringLiteral("Тест змінено після останнього збереження. Зберегти зміни?"))) {
    case TSaveChangesAnswer::Save:
      // A test goes back to its test file whole, or is kept whole in a new one; only closing a
      // test of one criterion that never had a test file saves the table and the report as a
      // text file, as it always did.
      return closing && m_test.FileName().empty() && m_test.CriterionCount() == 1 ? SaveTest()
                                                                                  : SaveTestClick();
    case TSaveChangesAnswer::Discard:
      return true;
    case TSaveChangesAnswer::Cancel:
      break;
  }
  return false;
}

void TForm1::N7Click() {
  // Stands outside the step, so a refusal never starts one. The progress runs inside it, so a
  // clearing cancelled halfway is still a single step to undo.
  RefuseWhileCombined();
  RunStep("очищення таблиці", [this] {
    RunWithProgress(this, QStringLiteral("Очищення таблиці…"), [this](const ProgressCallback& progress) {
      ClearSociomatrix(StringGrid1->Table(), m_test.CountText(), progress);
    });
  });
}

void TForm1::N8Click() { SaveTest(); }

// Writes the table and the report as a text file; false when the user leaves the dialog. The
// header row is rewritten first, as a step of its own, so that the export has current headings.
// That step stays in the test even when the dialog is then cancelled.
bool TForm1::SaveTest() {
  RunStep("оновлення заголовків таблиці",
          [this] { RewriteHeaderRow(StringGrid1->Table(), m_test.CountText()); });
  if (!SaveDialog1->Execute()) return false;
  // Written on another thread straight from the table and the report text: nothing can change
  // them meanwhile, and the windows only read them.
  const std::string path = SaveDialog1->FileName();
  const CellTable& table = StringGrid1->Table();
  const std::string& report = m_test.ReportText();
  RunInBackground(this, QStringLiteral("Збереження тесту…"),
                  [&](const ProgressCallback& progress) { WriteTextExport(path, table, report, progress); });
  // The text file holds the criterion shown only: the others are still to be kept in a test file.
  if (m_test.CriterionCount() == 1) MarkTestSaved();
  return true;
}

void TForm1::N14Click() { Close(); }

// The documents are made on another thread from the test, which nothing can change meanwhile.
void TForm1::SaveWorkbookClick() {
  if (!WorkbookDialog->Execute()) return;
  const std::string path = WorkbookDialog->FileName();
  RunInBackground(this, QStringLiteral("Збереження книги…"),
                  [&](const ProgressCallback& progress) { SaveWorkbookFile(path, m_test, progress); });
}

void TForm1::PrintReportClick() { PrintReport(this, m_test, m_documentSections); }

void TForm1::SaveReportPdfClick() {
  if (!PdfDialog->Execute()) return;
  const std::string path = PdfDialog->FileName();
  RunInBackground(this, QStringLiteral("Збереження звіту у PDF…"), [&](const ProgressCallback& progress) {
    SaveReportPdf(path, m_test, m_documentSections, progress);
  });
}

void TForm1::N12Click() {
  RefuseWhileCombined();
  Windows.roster();
}

void TForm1::N13Click() {
  RefuseWhileCombined();
  // The tallies are cells of the table, so writing them is an undoable step like any other change.
  RunStep("розрахунок тесту", [this] { CountWithProgress(); });
}

// Opens no step itself: N13Click and N15Click call it inside theirs, so that counting before a
// report belongs to the report's step and is undone with it.
void TForm1::CountWithProgress() {
  RunWithProgress(this, QStringLiteral("Розрахунок тесту…"), [this](const ProgressCallback& progress) {
    ComputeTallies(StringGrid1->Table(), m_test.CountText(), progress);
  });
}

void TForm1::N15Click() {
  RefuseWhileCombined();
  // The step ends when the report window closes: redo brings back the report as the user left it.
  RunStep(
      "створення звіту",
      [this] {
        // Counting comes first, so the report window opens over tallies that agree with the marks.
        // If counting throws, the window does not open.
        CountWithProgress();
        Windows.report();
      },
      true);
}

void TForm1::SociogramItemClick() { Windows.sociogram(); }

void TForm1::N5Click() { Windows.help(); }

void TForm1::N6Click() { Windows.about(); }

void TForm1::StringGrid1Click() {}

void TForm1::StringGrid1DblClick() {
  RunMarkStep([this](CellTable& matrix) { StepVisibleMark(matrix, m_test.CountText()); });
}

// The "::" is needed: without it the name would mean this method and not the function on the
// table.
void TForm1::MarkCurrentCell(MarkChange change) {
  RunMarkStep([change](CellTable& matrix) { ::MarkCurrentCell(matrix, change); });
}

// Carries out one change of a mark as one undoable step, whether it came from a key or a
// double-click. A mark may have a rank in the giver's record, so the record is brought in line
// within the same step, and one undo restores both.
void TForm1::RunMarkStep(const std::function<void(CellTable&)>& mark) {
  RefuseWhileCombined();
  RunStep("зміна позначки", [&] {
    CellTable& matrix = StringGrid1->Table();
    const int receiver = matrix.Col();
    const int giver = matrix.Row();
    // A copy, taken before the change overwrites the cell: comparing it with the new text shows
    // whether the mark changed at all.
    const std::string before = matrix.Cells(receiver, giver);
    mark(matrix);
    // Row 0 holds names, not a person's answers, so there is no record to look up. An unchanged
    // text leaves the rank alone as well.
    if (giver < 1 || matrix.Cells(receiver, giver) == before) return;
    const int criterion = m_test.CurrentCriterion();
    // For a mark in column 5 of row 3, this is the record of person 3, and DropRank is asked about
    // person 5. The record is written back only when DropRank reports true, so marks without such
    // an effect do not touch it.
    RespondentRecord record = m_test.Record(criterion, giver);
    if (DropRank(record, receiver)) m_test.SetRecord(criterion, giver, record);
  });
}

// Sets marks from the keyboard and moves on to the next cell, so a whole row can be typed in one
// go. True means that the key is used up, false leaves it to the grid, as for the arrow keys.
bool TForm1::StringGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // Combinations with Ctrl, Alt or Meta belong to shortcuts. Shift is let through, because many
  // keyboards need it to type "+".
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  MarkChange change;
  switch (key) {
    case Qt::Key_Plus:
      change = MarkChange::Choose;
      break;
    case Qt::Key_Minus:
      change = MarkChange::Reject;
      break;
    case Qt::Key_Space:
      change = MarkChange::Step;
      break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
      change = MarkChange::Empty;
      break;
    default:
      return false;
  }
  CellTable& matrix = StringGrid1->Table();
  const std::optional<int> groupSize = TryGroupSize(m_test.CountText());
  // The key is still used up on a blacked-out cell, but neither marks nor moves. A count text that
  // is no group size blacks out nothing, so then this does not stop any cell.
  if (!IsMarkable(matrix.Col(), matrix.Row(), groupSize)) return true;
  MarkCurrentCell(change);
  // In a group of four, a mark at column 4 of row 1 leads to column 1 of row 2, and from there to
  // column 3, past the diagonal. After column 3 of row 4 the current cell stays. The mark has to
  // be set first, since it goes to the current cell.
  MoveToNextMarkCell(matrix, groupSize);
  StringGrid1->ScrollToCurrent();
  StringGrid1CurrentCellChanged();  // the mark changed also where the cell stayed
  return true;
}

// Gives "giver → receiver: mark", with the rank added when the answer has one, and an empty text
// outside the choice area. The table's texts are Windows-1251, which has no arrow, so the parts
// are converted one by one and the arrow is added as a Unicode character.
QString TForm1::CurrentMarkToolTip() const {
  const std::optional<CurrentMark> current =
      CurrentMarkOf(StringGrid1->Table(), TryGroupSize(m_test.CountText()));
  if (!current) return QString();
  const CellTable& matrix = StringGrid1->Table();
  const std::optional<int> rank = m_test.AnswerRank(m_test.CurrentCriterion(), matrix.Row(), matrix.Col());
  return QString::fromStdString(Cp1251ToUtf8(current->giver + " ")) + QChar(0x2192) +
         QString::fromStdString(Cp1251ToUtf8(" " + current->receiver + ": " + current->mark)) +
         (rank ? QStringLiteral(" (ранг %1)").arg(*rank) : QString());
}

// Runs when the test changes, while the current cell may have stayed the same. It keeps the
// earlier text so that it can tell this grid's own tooltip on screen from one that belongs to
// another control, and it opens no tooltip that was not already visible.
void TForm1::RefreshCurrentMarkToolTip() {
  const QString shown = StringGrid1->toolTip();
  const QString text = CurrentMarkToolTip();
  if (text == shown) return;
  StringGrid1->setToolTip(text);
  // A tooltip on screen that tells the earlier mark tells the mark as it is now.
  if (QToolTip::isVisible() && QToolTip::text() == shown) ShowToolTipAtCurrentCell(text);
}

void TForm1::ShowToolTipAtCurrentCell(const QString& text) {
  const QRect cell = StringGrid1->CellRect(StringGrid1->Col(), StringGrid1->Row()).ToQRect();
  // An empty text or an empty cell rectangle leaves nothing to point at, so a tooltip left from
  // the earlier cell is taken away.
  if (text.isEmpty() || cell.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(StringGrid1->viewport()->mapToGlobal(cell.bottomRight()), text, StringGrid1);
}

// Unlike RefreshCurrentMarkToolTip, this also brings up a tooltip that was not on screen, but only
// while the visible grid has the focus, so changes made from elsewhere do not pop one up.
void TForm1::StringGrid1CurrentCellChanged() {
  const QString text = CurrentMarkToolTip();
  StringGrid1->setToolTip(text);
  if (StringGrid1->hasFocus() && StringGrid1->isVisible()) ShowToolTipAtCurrentCell(text);
}

// Paints in layers: background, then text, then the black of the diagonal on top. The brush colour
// has to be chosen before the first fill, and the highlight of the current header wins over the
// warning tint.
void TForm1::StringGrid1DrawCell(int ACol, int ARow, TRect Rect, TGridDrawState) {
  TCanvas& canvas = *StringGrid1->Canvas();
  // The header cells of the current cell's row and column stand out, so that a cell far from the
  // names shows whose mark it holds.
  if (IsCurrentHeaderCell(StringGrid1->Table(), ACol, ARow)) {
    canvas.Brush.Color = clHighlight;
    canvas.FontColor = clHighlightText;
  } else if (ACol == 0 && IsOverLimits(ARow)) {
    // Marks beyond what the person was asked for are shown, never refused.
    canvas.Brush.Color = clWarning;
  }
  canvas.FillRect(Rect);
  // The alignment repeats every three columns: 0 left, 1 centred, 2 right, 3 left again.
  static constexpr unsigned kAlignmentByColumn[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  const TRect inset{Rect.Left + 3, Rect.Top, Rect.Right - 3, Rect.Bottom};
  const int textHeight =
      canvas.DrawText(StringGrid1->Cells(ACol, ARow), inset, kAlignmentByColumn[ACol % 3] | DT_WORDBREAK);
  // Rows only grow here, to fit the wrapped text; names written vertically in the header row, one
  // character to a line, need this. Shorter text later does not shrink the row.
  if (textHeight > StringGrid1->RowHeights(ARow)) StringGrid1->SetRowHeights(ARow, textHeight);
  // The count field is read at every paint, also while the user is typing into it: a text that
  // is no group size blacks out nothing and is not reported.
  const std::optional<int> groupSize = TryGroupSize(m_test.CountText());
  if (groupSize && IsBlackedOut(ACol, ARow, *groupSize)) {
    // Drawn after the text, so a mark left on the diagonal is covered. The inset leaves 3 pixels
    // free at the left and right.
    canvas.Brush.Color = clBlack;
    canvas.FillRect(inset);
  }
}

// Asked for each header cell in column 0 at every paint, so the cheap checks come before the row's
// marks are counted. Rows outside 1..n have no person and are never tinted. With a choice limit of
// 3 and a rejection limit of 0, four "+" tint the name, while any number of "-" does not.
bool TForm1::IsOverLimits(int row) const {
  const std::optional<int> n = m_test.GroupSize();
  if (!n || row < 1 || row > *n) return false;
  const TestProperties limits = m_test.Properties();
  if (limits.choiceLimit == 0 && limits.rejectionLimit == 0) return false;
  return ExceedsLimits(MarksGivenBy(m_test.Sociomatrix(), row, *n), limits.choiceLimit,
                       limits.rejectionLimit);
}
