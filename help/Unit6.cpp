#include "help/Unit6.h"

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* parent) : TForm(parent) {
  setObjectName(QStringLiteral("Form6"));
  SetCaption(QStringLiteral("Про програму"));
  SetBorderStyle(bsDialog);
  SetClientSize(314, 222);
  SetPosition(poDesktopCenter);
  SetFontSpec(QStringLiteral("Tahoma"), 11);

  // Each label sizes itself to its text; the sizes given are those of the designed texts.
  Label2 = Place(new TLabel(this), "Label2", 57, 35, 199, 23);
  Label2->SetFontSpec(QStringLiteral("Tahoma"), 19);
  Label2->SetCaption(QStringLiteral("Версія програми: v 1.0"));
  Label1 = Place(new TLabel(this), "Label1", 10, 96, 293, 42);
  Label1->SetFontSpec(QStringLiteral("Tahoma"), 35, true);
  Label1->SetCaption(QStringLiteral("Автор програми"));
  Label3 = Place(new TLabel(this), "Label3", 67, 152, 183, 42);
  Label3->SetFontSpec(QStringLiteral("Tahoma"), 35, true);
  Label3->SetCaption(QStringLiteral("Команда"));
  // Where Tahoma is missing its stand-in may run wider than the window.
  for (TLabel* label : {Label1, Label2, Label3}) label->FitWidth(width() - label->x() - 4);
}
