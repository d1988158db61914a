/*
 * Lays out the report as one string from the figures FiguresFromTallies works out before the first
 * piece is appended, so the code here only formats. Roster row k and persons[k - 1] must be the
 * same person. The layout is read back as well: RanksFromReport in report/TestFile.cpp recovers
 * the ranks from the person lines.
 */
#include "report/Report.h"

#include "platform/core/Convert.h"
#include "platform/core/Text.h"
#include "report/Figures.h"
#include "sociomatrix/Sociomatrix.h"

namespace {

const std::string kCrLf = "\r\n";

struct ReportTexts {
  std::string surveyed = Ansi("Опитано: ");
  std::string servicemen = Ansi(" в/с.");
  std::string statusesHeading = Ansi("Статуси індивідів:");
  std::string statusIndex = Ansi(" індекс статусу: ");
  std::string compatibilityIndex = Ansi(" індекс сумісності: ");
  std::string unity = Ansi("Індекс єдності = ");
  std::string disunity = Ansi("Індекс розрідності = ");
  std::string cohesion = Ansi("Індекс згуртованості = ");
};

const ReportTexts& Texts() {
  static const ReportTexts texts;
  return texts;
}

}  // namespace

std::string BuildReportText(const std::string& groupSizeText, const CellTable& roster,
                            const CellTable& sociomatrix, char decimalSeparator) {
  const ReportTexts& texts = Texts();
  const int n = GroupSize(groupSizeText);
  const GroupFigures group = FiguresFromTallies(sociomatrix, n);

  std::string text;
  // Three lines come before person 1, so person k stands at line k + 2 counted from 0, where
  // RanksFromReport looks first.
  text += texts.surveyed + IntToStr(n) + texts.servicemen + kCrLf + kCrLf;
  text += texts.statusesHeading + kCrLf;
  for (int k = 1; k <= n; ++k) {
    const PersonFigures& person = group.persons[static_cast<size_t>(k) - 1];
    // The " - " and the leading space of statusIndex join into the marker by which RanksFromReport
    // knows a person line; before it must stand the rank, one space and the name.
    text += roster.Cells(0, k) + " " + roster.Cells(1, k) + " - ";
    text += texts.statusIndex + FloatToStr(person.statusIndex, decimalSeparator) +
            StatusLabelText(person.status) + ", ";
    text += texts.compatibilityIndex + FloatToStr(person.compatibilityIndex, decimalSeparator) + kCrLf;
  }
  text += kCrLf;
  text += kCrLf + texts.unity + FloatToStr(group.unity, decimalSeparator) + kCrLf;
  text += texts.disunity + FloatToStr(group.disunity, decimalSeparator) + kCrLf;
  text += texts.cohesion + FloatToStr(group.cohesion, decimalSeparator) + kCrLf;
  return text;
}
