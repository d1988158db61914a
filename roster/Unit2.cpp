#include "roster/Unit2.h"

#include "platform/core/Convert.h"
#include "platform/widgets/Dialogs.h"
#include "roster/Roster.h"
#include "roster/RosterFile.h"
#include "roster/Unit3.h"
#include "sociomatrix/Sociomatrix.h"
#include "sociomatrix/Unit1.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : TForm(parent) {
  setObjectName(QStringLiteral("Form2"));
  SetCaption(QStringLiteral("Створення бази о\\с"));
  SetBorderStyle(bsDialog);
  SetClientSize(530, 456);
  SetPosition(poDesktopCenter);
  SetFontSpec(QStringLiteral("Tahoma"), 11);
  CreateComponents();
  SetTabOrder();
  ConnectHandlers();
  FormCreate();
}

TForm2::~TForm2() = default;

void TForm2::CreateComponents() {
  StringGrid1 = Place(new TStringGrid(this), "StringGrid1", 0, 0, 529, 369);
  ShapeRosterTable(StringGrid1->Table());

  Label1 = Place(new TLabel(this), "Label1", 25, 381, 155, 13);
  Label1->SetCaption(QStringLiteral("Кількість військовослужбовців"));
  Label2 = Place(new TLabel(this), "Label2", 71, 395, 66, 13);
  Label2->SetCaption(QStringLiteral(" тестування:"));

  Edit1 = Place(new TEdit(this), "Edit1", 34, 411, 59, 21);
  Edit1->SetText("0");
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

void TForm2::ConnectHandlers() {
  StringGrid1->OnDblClick = [this] { StringGrid1DblClick(); };
  Button3->OnClick = [this] { Button3Click(); };
  Button1->OnClick = [this] { Button1Click(); };
  Button4->OnClick = [this] { Button4Click(); };
  Button2->OnClick = [this] { Button2Click(); };
}

void TForm2::FormCreate() { WriteRosterHeaders(StringGrid1->Table()); }

void TForm2::Button3Click() { ApplyRosterSize(StringGrid1->Table(), Edit1->Text()); }

void TForm2::StringGrid1DblClick() {
  const int row = StringGrid1->Row();
  Form3->Edit2->SetText(IntToStr(row));
  Form3->Edit1->SetText(StringGrid1->Cells(1, row));
  Form3->ComboBox1->SetText(StringGrid1->Cells(0, row));
  Form3->ShowModal();
}

void TForm2::Button1Click() {
  BuildSociomatrix(Form1->StringGrid1->Table(), StringGrid1->Table(), Edit1->Text());
  Close();
}

void TForm2::Button4Click() {
  if (SaveDialog1->Execute()) SaveRosterFile(RosterFileName(SaveDialog1->FileName()), StringGrid1->Table());
}

void TForm2::Button2Click() {
  if (OpenDialog1->Execute()) LoadRosterFile(OpenDialog1->FileName(), StringGrid1->Table());
}
