#include "report/Report.h"

#include <algorithm>
#include <vector>

#include "platform/core/Convert.h"
#include "platform/core/RealArithmetic.h"
#include "platform/core/Text.h"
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
  std::string outcast = Ansi("  Зацькований");
  std::string star = Ansi("  Зірка");
  std::string preferred = Ansi("  Переважний");
  std::string pleasant = Ansi("  Приємний");
  std::string isolated = Ansi("  Ізольований");
};

const ReportTexts& Texts() {
  static const ReportTexts texts;
  return texts;
}

// The label of a status index d / m (m = n - 1 >= 1, status = its stored double).
// The outer tests are the exact integer forms of "status <= nearest 0.01" and "status >= nearest
// 0.31". The middle range, 0.01 to 0.31 both included, is divided from the highest threshold down:
// from 0.21 on "Переважний", from 0.11 on "Приємний", and everything below, 0.09 and under
// included, "Ізольований", so that every middle index gets a label. These two thresholds are the
// extended values nearest to 0.21 and 0.11, compared exactly with the stored double.
const std::string& StatusLabel(long long d, long long m, double status) {
  const ReportTexts& texts = Texts();
  if (100 * d < m) return texts.outcast;
  if (100 * d > 31 * m) return texts.star;
  if (status >= ExtendedDecimal(21, 2)) return texts.preferred;
  if (status >= ExtendedDecimal(11, 2)) return texts.pleasant;
  return texts.isolated;
}

struct MutualCounts {
  long long choices = 0;
  long long rejections = 0;
};

// Mutual marks of persons 1..n: person k has one for every row j = 1..n whose cell (k, j) holds a
// "+" (or "-") answered by the same mark in cell (j, k); the diagonal cell answers itself. The
// stored cells of the choice rows are visited once each, which spares the long header and tally
// rows that a pass down every column would search.
std::vector<MutualCounts> CountMutual(const CellTable& sociomatrix, int n) {
  std::vector<MutualCounts> counts(static_cast<size_t>(n) + 1);
  for (int j = 1; j <= n; ++j) {
    sociomatrix.ForEachInRow(j, [&](int k, const std::string& mark) {
      if (k < 1 || k > n) return;
      const bool choice = mark == "+";
      if (!choice && mark != "-") return;
      if (sociomatrix.Cells(j, k) != mark) return;
      ++(choice ? counts[k].choices : counts[k].rejections);
    });
  }
  return counts;
}

// The texts of cells (1, row) .. (n, row), read in one pass along the row rather than by n lookups.
// They point into the table, which the report does not change.
std::vector<const std::string*> TallyTexts(const CellTable& sociomatrix, int row, int n) {
  static const std::string empty;
  std::vector<const std::string*> texts(static_cast<size_t>(n) + 1, &empty);
  sociomatrix.ForEachInRow(row, [&](int col, const std::string& text) {
    if (col >= 1 && col <= n) texts[col] = &text;
  });
  return texts;
}

}  // namespace

std::string BuildReportText(const std::string& groupSizeText, const CellTable& roster,
                            const CellTable& sociomatrix, char decimalSeparator) {
  const ReportTexts& texts = Texts();
  const int n = GroupSize(groupSizeText);

  std::string text;
  text += texts.surveyed + IntToStr(n) + texts.servicemen + kCrLf + kCrLf;
  text += texts.statusesHeading + kCrLf;

  // Wide integers: with our bound on n the sums can exceed 32 bits, and a tally cell may hold any
  // 32-bit value, whose difference must not wrap.
  const long long personDivisor = static_cast<long long>(n) - 1;
  const std::vector<const std::string*> choicesReceived = TallyTexts(sociomatrix, n + 1, std::max(n, 0));
  const std::vector<const std::string*> rejectionsReceived = TallyTexts(sociomatrix, n + 2, std::max(n, 0));
  const std::vector<MutualCounts> mutualCounts = CountMutual(sociomatrix, std::max(n, 0));
  long long choiceSum = 0;
  long long rejectionSum = 0;
  for (int k = 1; k <= n; ++k) {
    text += roster.Cells(0, k) + " " + roster.Cells(1, k) + " - ";
    const long long received = StrToInt(*choicesReceived[k]);
    const long long rejected = StrToInt(*rejectionsReceived[k]);
    const double status = RealQuotient(received - rejected, personDivisor);
    const std::string& label = StatusLabel(received - rejected, personDivisor, status);
    const MutualCounts& mutual = mutualCounts[k];
    const double compatibility = RealQuotient(mutual.choices - mutual.rejections, personDivisor);

    text += texts.statusIndex + FloatToStr(status, decimalSeparator) + label + ", ";
    text += texts.compatibilityIndex + FloatToStr(compatibility, decimalSeparator) + kCrLf;
    choiceSum += mutual.choices;
    rejectionSum += mutual.rejections;
  }
  text += kCrLf;

  const long long pairs = static_cast<long long>(n) * personDivisor;
  const double unity = RealQuotient(choiceSum, pairs);
  const double disunity = RealQuotient(rejectionSum, pairs);
  const double cohesion = RealDifference(unity, disunity);

  text += kCrLf + texts.unity + FloatToStr(unity, decimalSeparator) + kCrLf;
  text += texts.disunity + FloatToStr(disunity, decimalSeparator) + kCrLf;
  text += texts.cohesion + FloatToStr(cohesion, decimalSeparator) + kCrLf;
  return text;
}
