#include "report/Unit4.h"

#include "platform/widgets/Locale.h"
#include "report/Report.h"
#include "testdocument/TestDocument.h"

TForm4* Form4 = nullptr;

TForm4::TForm4(TestDocument& test, QWidget* parent) : TForm(parent), m_test(test) {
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

  m_shownReport = m_test.ReportText();
  Memo1->SetText(m_shownReport);
  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
    m_shownReport = Memo1->Text();
    m_test.SetReportText(m_shownReport);
  });
  m_testListener = m_test.AddChangeListener([this] {
    if (m_test.ReportText() != m_shownReport) Memo1->SetText(m_test.ReportText());
  });
}

TForm4::~TForm4() { m_test.RemoveChangeListener(m_testListener); }

void TForm4::FormActivate() {
  const std::string report =
      BuildReportText(m_test.CountText(), m_test.Roster(), m_test.Sociomatrix(), DecimalSeparator());
  Memo1->SetText(report);
}
