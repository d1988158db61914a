#include "roster/Unit3.h"

#include <QKeySequence>
#include <QShortcut>

#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/TextInputFilter.h"
#include "roster/Roster.h"
#include "testdocument/TestDocument.h"

TForm3* Form3 = nullptr;

namespace {

// The rank list, in the order offered; the general ranks are written with a blank.
const char* const kRanks[] = {
    "солдат",
    "старший солдат",
    "молодший сержант",
    "сержант",
    "старший сержант",
    "прапорщик",
    "старший прапорщик",
    "молодший лейтенант",
    "лейтенант",
    "старший лейтенант",
    "капітан",
    "майор",
    "підполковник",
    "полковник",
    "генерал майор",
    "генерал лейтенант",
    "генерал полковник",
};

}  // namespace

TForm3::TForm3(TestDocument& test, QWidget* parent) : TForm(parent), m_test(test) {
  setObjectName(QStringLiteral("Form3"));
  SetCaption(QStringLiteral("Редагування даних військовослужбовця"));
  SetBorderStyle(bsDialog);
  SetClientSize(336, 151);
  SetPosition(poDesktopCenter);
  SetFontSpec(QStringLiteral("Tahoma"), 11);
  CreateComponents();
  SetTabOrder();
  ConnectHandlers();
}

void TForm3::CreateComponents() {
  Label1 = Place(new TLabel(this), "Label1", 13, 7, 91, 13);
  Label1->SetCaption(QStringLiteral("Військове звання:"));
  ComboBox1 = Place(new TComboBox(this), "ComboBox1", 8, 24, 161, 21);
  std::vector<std::string> ranks;
  for (const char* rank : kRanks) ranks.push_back(Ansi(rank));
  ComboBox1->AddItems(ranks);

  Label2 = Place(new TLabel(this), "Label2", 15, 55, 105, 13);
  Label2->SetCaption(QStringLiteral("Прізвище та ініціали:"));
  Edit1 = Place(new TEdit(this), "Edit1", 8, 72, 321, 21);
  // What is typed here goes into the roster file and the export, one row per person.
  AcceptOnlyAnsiText(Edit1);
  AcceptOnlyAnsiText(ComboBox1->lineEdit());

  // The row number in large type; only the roster window writes it.
  Edit2 = Place(new TEdit(this), "Edit2", 280, 8, 41, 48);
  Edit2->setFont(PlatformFont(QStringLiteral("Times New Roman"), 35, true));
  Edit2->SetEnabled(false);

  Button1 = Place(new TButton(this), "Button1", 48, 112, 112, 25);
  Button1->SetCaption(QStringLiteral("Зберегти"));
  Button2 = Place(new TButton(this), "Button2", 178, 112, 112, 25);
  Button2->SetCaption(QStringLiteral("Відмінити"));
}

void TForm3::SetTabOrder() { SetTabChain({Edit1, ComboBox1, Button1, Button2, Edit2}); }

void TForm3::ConnectHandlers() {
  Button1->OnClick = [this] { Button1Click(); };
  Button2->OnClick = [this] { Button2Click(); };
  // Enter saves, as "Зберегти" does, from the fields too; on a focused "Відмінити" it cancels, as
  // Enter on a focused button does. An open rank list takes its own Enter.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* enter = new QShortcut(QKeySequence(key), this);
    connect(enter, &QShortcut::activated, this,
            [this] { Button2->hasFocus() ? Button2Click() : Button1Click(); });
  }
}

void TForm3::EditRow(int row) {
  Edit2->SetText(IntToStr(row));
  Edit1->SetText(m_test.Roster().Cells(1, row));
  ComboBox1->SetText(m_test.Roster().Cells(0, row));
  ShowModal();
}

void TForm3::Button1Click() {
  m_test.EditRoster("редагування військовослужбовця", [this](CellTable& roster) {
    WritePersonRow(roster, Edit2->Text(), ComboBox1->Text(), Edit1->Text());
  });
  Close();
}

void TForm3::Button2Click() { Close(); }
