/*
 * Builds the roster window and connects its controls to the shared test document. The grid works
 * on the test's roster and the count field mirrors its count text, so the handlers read the group
 * size from the document and not from the field. Changes to the roster, the sociomatrices and the
 * unit name go through the document's named steps, while file work runs under a progress window.
 */
#include "roster/Unit2.h"

#include <QAction>

#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Menu.h"
#include "progress/ProgressDialog.h"
#include "roster/Roster.h"
#include "roster/RosterFile.h"
#include "sociomatrix/Sociomatrix.h"
#include "testdocument/TestDocument.h"

TForm2* Form2 = nullptr;

// The order matters: the later calls use the controls that CreateComponents makes, and
// ConnectHandlers gives keys to the actions that CreateUndoShortcuts makes.
TForm2::TForm2(TestDocument& test, QWidget* parent) : TForm(parent), m_test(test) {
  setObjectName(QStringLiteral("Form2"));
  SetCaption(QStringLiteral("Створення бази о\\с"));
  SetBorderStyle(bsDialog);
  SetClientSize(530, 456);
  SetPosition(poDesktopCenter);
  SetFontSpec(QStringLiteral("Tahoma"), 11);
  CreateComponents();
  SetTabOrder();
  CreateUndoShortcuts();
  ConnectHandlers();
  FormCreate();
  FollowTest();
}

// The listener captures this window, so it must be gone before the window is.
TForm2::~TForm2() { m_test.RemoveChangeListener(m_testListener); }

// Keeps field and test equal in both directions. The first SetText comes before the connection, so
// filling the field does not write back to the test.
void TForm2::FollowTest() {
  Edit1->SetText(m_test.CountText());
  connect(Edit1, &QLineEdit::textChanged, this, [this] { m_test.SetCountText(Edit1->Text()); });
  m_testListener = m_test.AddChangeListener([this] {
    // The comparison ends the round trip: typing changes the test, the test calls this listener,
    // and the texts are then already equal. Setting the text regardless could also disturb the
    // cursor while the user types.
    if (Edit1->Text() != m_test.CountText()) Edit1->SetText(m_test.CountText());
  });
}

void TForm2::CreateComponents() {
  StringGrid1 = Place(new TStringGrid(m_test.RosterForGrid(), this), "StringGrid1", 0, 0, 529, 369);
  ShapeRosterTable(StringGrid1->Table());

  Label1 = Place(new TLabel(this), "Label1", 25, 381, 155, 13);
  Label1->SetCaption(QStringLiteral("Кількість військовослужбовців"));
  Label2 = Place(new TLabel(this), "Label2", 71, 395, 66, 13);
  Label2->SetCaption(QStringLiteral(" тестування:"));

  Edit1 = Place(new TEdit(this), "Edit1", 34, 411, 59, 21);
  UpDown1 = Place(new TUpDown(this), "UpDown1", 93, 411, 16, 21);
  UpDown1->SetAssociate(Edit1);

  Button3 = Place(new TButton(this), "Button3", 106, 408, 77, 28);
  Button3->SetCaption(QStringLiteral("Примінити"));
  Button4 = Place(new TButton(this), "Button4", 194, 376, 147, 28);
  Button4->SetCaption(QStringLiteral("Зберегти базу"));
  Button2 = Place(new TButton(this), "Button2", 194, 408, 147, 28);
  Button2->SetCaption(QStringLiteral("Загрузити базу"));
  Button1 = Place(new TButton(this), "Button1", 346, 376, 147, 60);
  Button1->SetCaption(QStringLiteral("Примінити"));
  // Where Tahoma is missing its stand-in runs wider; the caption must stay clear of "Зберегти базу".
  Label1->FitWidth(Button4->x() - Label1->x() - 2);

  const QString rosterFilter = QStringLiteral("База о\\с|*.GrpLst");
  SaveDialog1 = std::make_unique<TSaveDialog>(this);
  SaveDialog1->SetFilter(rosterFilter);
  OpenDialog1 = std::make_unique<TOpenDialog>(this);
  OpenDialog1->SetFilter(rosterFilter);
}

void TForm2::SetTabOrder() { SetTabChain({Button2, Edit1, Button3, UpDown1, StringGrid1, Button1, Button4}); }

// An action's shortcut works in Qt only once the action belongs to a widget, hence addAction; the
// keys themselves are assigned in ConnectHandlers.
void TForm2::CreateUndoShortcuts() {
  UndoAction = new QAction(this);
  UndoAction->setObjectName(QStringLiteral("UndoAction"));
  RedoAction = new QAction(this);
  RedoAction->setObjectName(QStringLiteral("RedoAction"));
  addAction(UndoAction);
  addAction(RedoAction);
}

void TForm2::ConnectHandlers() {
  // The main window's keys: both windows answer them on the same history.
  UndoAction->setShortcuts(UndoShortcuts());
  RedoAction->setShortcuts(RedoShortcuts());
  connect(UndoAction, &QAction::triggered, this, [this] { RunHandler([this] { m_test.History().Undo(); }); });
  connect(RedoAction, &QAction::triggered, this, [this] { RunHandler([this] { m_test.History().Redo(); }); });
  StringGrid1->OnDblClick = [this] { StringGrid1DblClick(); };
  Button3->OnClick = [this] { Button3Click(); };
  Button1->OnClick = [this] { Button1Click(); };
  Button4->OnClick = [this] { Button4Click(); };
  Button2->OnClick = [this] { Button2Click(); };
}

void TForm2::FormCreate() { WriteRosterHeaders(StringGrid1->Table()); }

// A count text of "25" gives 26 rows, the header row included. FollowTest has already passed the
// typed text to the test, so the field need not be read here.
void TForm2::Button3Click() {
  m_test.RunStep("зміна розміру бази о\\с",
                 [this] { ApplyRosterSize(StringGrid1->Table(), m_test.CountText()); });
}

void TForm2::StringGrid1DblClick() {
  // EditPerson is empty until it is set from outside, and calling an empty std::function throws.
  if (EditPerson) EditPerson(StringGrid1->Row());
}

// Close comes last, so an exception that leaves the build keeps the window open with the count
// still there to correct.
void TForm2::Button1Click() {
  // Every criterion asks the same persons: each one's table is built for them, its marks kept.
  m_test.EditEverySociomatrix("побудова таблиці", [this](CellTable& sociomatrix, int) {
    BuildSociomatrix(sociomatrix, StringGrid1->Table(), m_test.CountText());
  });
  Close();
}

// The unit is named only after the save has returned, so a save that throws leaves the test's
// properties alone. The name is taken from the completed file name, with its extension already
// added.
void TForm2::Button4Click() {
  if (!SaveDialog1->Execute()) return;
  const std::string file = RosterFileName(SaveDialog1->FileName());
  RunWithProgress(this, QStringLiteral("Збереження бази о\\с…"), [&](const ProgressCallback& progress) {
    SaveRosterFile(file, StringGrid1->Table(), progress);
  });
  m_test.RunStep("підрозділ за назвою бази о\\с", [&] { NameUnitAfter(file); });
}

// Loading and naming share one step, and the load comes first, so that a file that is refused with
// an exception does not name the unit. The table takes its row count from the file; the count text
// is not changed here.
void TForm2::Button2Click() {
  if (!OpenDialog1->Execute()) return;
  m_test.RunStep("завантаження бази о\\с", [this] {
    RunWithProgress(this, QStringLiteral("Завантаження бази о\\с…"),
                    [this](const ProgressCallback& progress) {
                      LoadRosterFile(OpenDialog1->FileName(), StringGrid1->Table(), progress);
                    });
    NameUnitAfter(OpenDialog1->FileName());
  });
}

// Works on a copy of the properties and hands the whole set back, so the other properties keep
// their values. A unit that is already named is never replaced; otherwise "alpha.GrpLst" gives the
// unit "alpha".
void TForm2::NameUnitAfter(const std::string& rosterFile) {
  TestProperties properties = m_test.Properties();
  if (!properties.unit.empty()) return;
  properties.unit = Utf8ToCp1251(UnitNameOfRosterFile(rosterFile));  // a path is UTF-8
  m_test.SetProperties(properties);
}
