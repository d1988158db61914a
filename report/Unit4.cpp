#include "report/Unit4.h"

#include "platform/widgets/Locale.h"
#include "report/Report.h"
#include "roster/Unit2.h"
#include "sociomatrix/Unit1.h"

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* parent) : TForm(parent) {
  setObjectName(QStringLiteral("Form4"));
  SetCaption(QStringLiteral("Звіт"));
  // Resizable and maximisable: a big group's report is long. It opens at the designed size.
  SetBorderStyle(bsSizeable);
  SetClientSize(519, 481);
  SetPosition(poDesktopCenter);
  SetFontSpec(QStringLiteral("Tahoma"), 11);

  Memo1 = new TMemo(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  AlignClient(Memo1);
  Memo1->SetScrollBars(TMemo::ssVertical);

  OnActivate = [this] { FormActivate(); };
}

void TForm4::FormActivate() {
  const std::string report = BuildReportText(Form2->Edit1->Text(), Form2->StringGrid1->Table(),
                                             Form1->StringGrid1->Table(), DecimalSeparator());
  Memo1->SetText(report);
}
