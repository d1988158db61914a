#include "sociomatrix/Unit1.h"

#include <QKeySequence>
#include <QKeyEvent>
#include <QToolTip>
#include <QVBoxLayout>

#include "documents/DocumentCommands.h"
#include "help/Unit5.h"
#include "help/Unit6.h"
#include "history/TableHistory.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ProgressDialog.h"
#include "report/TestFile.h"
#include "report/TextExport.h"
#include "report/Unit4.h"
#include "roster/Unit2.h"
#include "sociogram/SociogramWindow.h"
#include "sociomatrix/Sociomatrix.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : TForm(parent) {
  setObjectName(QStringLiteral("Form1"));
  SetCaption(QStringLiteral("Гуртограф"));
  SetFontSpec(QStringLiteral("Tahoma"), 11);
  SetBounds(459, 187, 539, 419);
  CreateComponents();
  CreateMenu();
  CreateHistory();
  ConnectHandlers();
}

TForm1::~TForm1() = default;

void TForm1::CreateComponents() {
  StringGrid1 = new TStringGrid(this);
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
  OpenTestDialog = std::make_unique<TOpenDialog>(this);
  OpenTestDialog->SetFilter(QStringLiteral("Таблиця|*.txt|Усі файли|*"));
}

void TForm1::CreateMenu() {
  MainMenu1 = new TMainMenu(QStringLiteral("MainMenu1"), this);
  const auto item = [this](const char* name, const QString& caption) {
    return new TMenuItem(QString::fromLatin1(name), caption, this);
  };
  N1 = item("N1", QStringLiteral("Файл"));
  OpenTestItem = item("OpenTestItem", QStringLiteral("Відкрити тест…"));
  OpenTestItem->setShortcut(QKeySequence::Open);
  addAction(OpenTestItem);
  N7 = item("N7", QStringLiteral("Очистити таблицю"));
  N8 = item("N8", QStringLiteral("Зберегти тест в тхт файл"));
  N14 = item("N14", QStringLiteral("Вихід з програми"));
  EditMenu = item("EditMenu", QStringLiteral("Правка"));
  UndoItem = item("UndoItem", QStringLiteral("Скасувати"));
  RedoItem = item("RedoItem", QStringLiteral("Повторити"));
  UndoItem->setShortcuts(QKeySequence::Undo);
  RedoItem->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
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

  for (TMenuItem* top : {N1, EditMenu, N2, N3, N4}) MainMenu1->Add(top);
  for (TMenuItem* command : {OpenTestItem, N7, N8, SaveWorkbookItem, PrintReportItem, SaveReportPdfItem, N14})
    N1->Add(command);
  for (TMenuItem* command : {UndoItem, RedoItem}) EditMenu->Add(command);
  N2->Add(N12);
  for (TMenuItem* command : {N13, N15, SociogramItem}) N3->Add(command);
  for (TMenuItem* command : {N5, N6}) N4->Add(command);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(MainMenu1);
  layout->addWidget(StringGrid1);
}

void TForm1::ConnectHandlers() {
  OpenTestItem->OnClick = [this] { OpenTestClick(); };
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
  StringGrid1->OnKeyDown = [this](int key, Qt::KeyboardModifiers modifiers) {
    return StringGrid1KeyDown(key, modifiers);
  };
  StringGrid1->OnCurrentCellChanged = [this] { StringGrid1CurrentCellChanged(); };
  StringGrid1->OnDrawCell = [this](int ACol, int ARow, TRect Rect, TGridDrawState State) {
    StringGrid1DrawCell(ACol, ARow, Rect, State);
  };
}

void TForm1::CreateHistory() {
  TableHistory::Subjects subjects;
  // The other windows are made after this one; each step asks for what exists then.
  subjects.tables = [this] {
    std::vector<CellTable*> tables{&StringGrid1->Table()};
    if (Form2) tables.push_back(&Form2->StringGrid1->Table());
    return tables;
  };
  subjects.countField = {[] { return Form2 ? Form2->Edit1->Text() : std::string(); },
                         [](const std::string& text) { Form2->Edit1->SetText(text); }};
  subjects.reportText = {[] { return Form4 ? Form4->Memo1->Text() : std::string(); },
                         [](const std::string& text) { Form4->Memo1->SetText(text); }};
  m_history = std::make_unique<TableHistory>(std::move(subjects));
  m_history->OnChanged = [this] { UpdateEditMenu(); };
  UpdateEditMenu();
}

void TForm1::OpenTestClick() {
  if (OpenTestDialog->Execute()) OpenTest(OpenTestDialog->FileName());
}

void TForm1::OpenTest(const std::string& path) {
  OpenedTest test;
  RunWithProgress(this, QStringLiteral("Відкриття тесту…"),
                  [&](const ProgressCallback& progress) { test = LoadTestFile(path, progress); });
  RunStep("відкриття тесту", [&] { ApplyOpenedTest(std::move(test)); }, true);
  MarkTestSaved();
}

void TForm1::ApplyOpenedTest(OpenedTest test) {
  // The memo first: it is the one place that can refuse a text.
  Form4->Memo1->SetText(test.reportText);
  Form2->Edit1->SetText(test.groupSizeText);
  Form2->StringGrid1->Table().Assign(std::move(test.roster));
  StringGrid1->Table().Assign(std::move(test.sociomatrix));
}

void TForm1::UpdateEditMenu() {
  const auto caption = [](const char* command, const std::string& stepName) {
    const QString text = QString::fromUtf8(command);
    return stepName.empty() ? text : text + QStringLiteral(": ") + QString::fromStdString(stepName);
  };
  UndoItem->setText(caption("Скасувати", m_history->UndoName()));
  UndoItem->setEnabled(m_history->CanUndo());
  RedoItem->setText(caption("Повторити", m_history->RedoName()));
  RedoItem->setEnabled(m_history->CanRedo());
}

void TForm1::RunStep(const std::string& stepName, const std::function<void()>& command, bool replacesReport) {
  m_history->Record(stepName, command, replacesReport);
}

void TForm1::MarkTestSaved() { m_history->MarkSaved(); }

void TForm1::UndoItemClick() { m_history->Undo(); }

void TForm1::RedoItemClick() { m_history->Redo(); }

bool TForm1::FormCloseQuery() {
  if (!m_history->HasUnsavedChanges()) return true;
  switch (
      AskToSaveChanges(this, QStringLiteral("Тест змінено після останнього збереження. Зберегти зміни?"))) {
    case TSaveChangesAnswer::Save:
      return SaveTest();
    case TSaveChangesAnswer::Discard:
      return true;
    case TSaveChangesAnswer::Cancel:
      break;
  }
  return false;
}

void TForm1::N7Click() {
  RunStep("очищення таблиці", [this] { ClearSociomatrix(StringGrid1->Table(), Form2->Edit1->Text()); });
}

void TForm1::N8Click() { SaveTest(); }

bool TForm1::SaveTest() {
  RunStep("оновлення заголовків таблиці",
          [this] { RewriteHeaderRow(StringGrid1->Table(), Form2->Edit1->Text()); });
  if (!SaveDialog1->Execute()) return false;
  RunWithProgress(this, QStringLiteral("Збереження тесту…"), [this](const ProgressCallback& progress) {
    WriteTextExport(SaveDialog1->FileName(), StringGrid1->Table(), Form4->Memo1->Text(), progress);
  });
  MarkTestSaved();
  return true;
}

void TForm1::N14Click() { Close(); }

void TForm1::SaveWorkbookClick() {
  if (!WorkbookDialog->Execute()) return;
  RunWithProgress(this, QStringLiteral("Збереження книги…"), [this](const ProgressCallback& progress) {
    SaveWorkbookFile(WorkbookDialog->FileName(), progress);
  });
}

void TForm1::PrintReportClick() { PrintReport(this); }

void TForm1::SaveReportPdfClick() {
  if (!PdfDialog->Execute()) return;
  RunWithProgress(this, QStringLiteral("Збереження звіту у PDF…"), [this](const ProgressCallback& progress) {
    SaveReportPdf(PdfDialog->FileName(), progress);
  });
}

void TForm1::N12Click() { Form2->ShowModal(); }

void TForm1::N13Click() {
  RunStep("розрахунок тесту", [this] { ComputeTallies(StringGrid1->Table(), Form2->Edit1->Text()); });
}

void TForm1::N15Click() {
  // The step ends when the report window closes: redo brings back the report as the user left it.
  RunStep(
      "створення звіту",
      [this] {
        ComputeTallies(StringGrid1->Table(), Form2->Edit1->Text());
        Form4->ShowModal();
      },
      true);
}

void TForm1::SociogramItemClick() { SociogramForm->ShowBeside(this); }

void TForm1::N5Click() { Form5->ShowModal(); }

void TForm1::N6Click() { Form6->ShowModal(); }

void TForm1::StringGrid1Click() {}

void TForm1::StringGrid1DblClick() {
  RunStep("зміна позначки", [this] { StepVisibleMark(StringGrid1->Table(), Form2->Edit1->Text()); });
}

void TForm1::MarkCurrentCell(MarkChange change) {
  RunStep("зміна позначки", [&] { ::MarkCurrentCell(StringGrid1->Table(), change); });
}

bool TForm1::StringGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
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
  const std::optional<int> groupSize = TryGroupSize(Form2->Edit1->Text());
  if (groupSize && IsBlackedOut(matrix.Col(), matrix.Row(), *groupSize)) return true;
  MarkCurrentCell(change);
  MoveToNextMarkCell(matrix, groupSize);
  StringGrid1->ScrollToCurrent();
  StringGrid1CurrentCellChanged();  // the mark changed also where the cell stayed
  return true;
}

void TForm1::StringGrid1CurrentCellChanged() {
  const std::optional<CurrentMark> current =
      CurrentMarkOf(StringGrid1->Table(), TryGroupSize(Form2->Edit1->Text()));
  const QString text =
      current ? QString::fromStdString(Cp1251ToUtf8(current->giver + " ")) + QChar(0x2192) +
                    QString::fromStdString(Cp1251ToUtf8(" " + current->receiver + ": " + current->mark))
              : QString();
  StringGrid1->setToolTip(text);
  if (!StringGrid1->hasFocus() || !StringGrid1->isVisible()) return;
  const QRect cell = StringGrid1->CellRect(StringGrid1->Col(), StringGrid1->Row()).ToQRect();
  if (text.isEmpty() || cell.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(StringGrid1->viewport()->mapToGlobal(cell.bottomRight()), text, StringGrid1);
}

void TForm1::StringGrid1DrawCell(int ACol, int ARow, TRect Rect, TGridDrawState) {
  TCanvas& canvas = *StringGrid1->Canvas();
  // The header cells of the current cell's row and column stand out, so that a cell far from the
  // names shows whose mark it holds.
  if (IsCurrentHeaderCell(StringGrid1->Table(), ACol, ARow)) {
    canvas.Brush.Color = clHighlight;
    canvas.FontColor = clHighlightText;
  }
  canvas.FillRect(Rect);
  static constexpr unsigned kAlignmentByColumn[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  const TRect inset{Rect.Left + 3, Rect.Top, Rect.Right - 3, Rect.Bottom};
  const int textHeight =
      canvas.DrawText(StringGrid1->Cells(ACol, ARow), inset, kAlignmentByColumn[ACol % 3] | DT_WORDBREAK);
  if (textHeight > StringGrid1->RowHeights(ARow)) StringGrid1->SetRowHeights(ARow, textHeight);
  // The count field is read at every paint, also while the user is typing into it: a text that
  // is no group size blacks out nothing and is not reported.
  const std::optional<int> groupSize = TryGroupSize(Form2->Edit1->Text());
  if (groupSize && IsBlackedOut(ACol, ARow, *groupSize)) {
    canvas.Brush.Color = clBlack;
    canvas.FillRect(inset);
  }
}
