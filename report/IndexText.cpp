/*
 * Turns figures into fixed-point text with the caller's decimal separator; the public functions
 * choose the number of decimals and one helper prints.
 */
#include "report/IndexText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::string Fixed(double value, int decimals, char decimalSeparator) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string result = text;
  // Rounding can leave only zeros behind a minus, so -0.001 at two decimals loses its sign here.
  if (result.find_first_not_of("-0.") == std::string::npos && result[0] == '-') result.erase(0, 1);
  std::replace(result.begin(), result.end(), '.', decimalSeparator);
  return result;
}

}  // namespace

std::string IndexText(double value, char decimalSeparator) {
  if (value == 0 || !std::isfinite(value)) return value == 0 ? "0" : Fixed(value, 0, decimalSeparator);
  // 0.00456 has magnitude -3, hence five decimals. The logarithm of zero or infinity has no int
  // value, so both returned earlier.
  const int magnitude = static_cast<int>(std::floor(std::log10(std::abs(value))));
  return Fixed(value, std::clamp(2 - magnitude, 0, 340), decimalSeparator);
}

std::string SignificanceLevelText(double level, char decimalSeparator) {
  return Fixed(level, 2, decimalSeparator);
}

std::string ProbabilityText(double p, char decimalSeparator) {
  if (p < 0.001) return "< " + Fixed(0.001, 3, decimalSeparator);
  return Fixed(p, 3, decimalSeparator);
}
