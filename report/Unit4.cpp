#include "report/Unit4.h"

#include <QScopedValueRollback>

#include "platform/widgets/Locale.h"
#include "progress/ProgressDialog.h"
#include "report/Report.h"
#include "testdocument/TestDocument.h"

TForm4* Form4 = nullptr;

namespace {

// Group size from which the report takes some tens of milliseconds to compute.
constexpr int kLargeGroup = 2000;

}  // namespace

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
  // The progress dialog's own activation comes back here while the report is being computed.
  if (m_computing) return;
  const QScopedValueRollback computing(m_computing, true);
  const std::string& groupSizeText = m_test.CountText();
  const CellTable& roster = m_test.Roster();
  const CellTable& sociomatrix = m_test.Sociomatrix();
  const char separator = DecimalSeparator();
  std::string report;
  const auto build = [&](const ProgressCallback&) {
    report = BuildReportText(groupSizeText, roster, sociomatrix, separator);
  };
  // A large group's report is computed on another thread from the test, which nothing can change
  // meanwhile, and shown a piece at a time; a small one's takes less than a thread would cost.
  if (m_test.GroupSize().value_or(0) >= kLargeGroup) {
    RunInBackground(this, QStringLiteral("Створення звіту…"), build);
    RunWithProgress(this, QStringLiteral("Створення звіту…"),
                    [&](const ProgressCallback& progress) { Memo1->SetText(report, progress); });
  } else {
    build({});
    Memo1->SetText(report);
  }
}
