/*
 * Converts numbers to text and back without the locale. Integer parsing has one worker, which
 * reports bad input as an empty result; its throwing counterpart turns that into a user message.
 * Reals are written from a scientific form whose digits and exponent are taken apart, rounded, and
 * laid out again.
 */
#include "platform/core/Convert.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"

std::string IntToStr(long long value) { return std::to_string(value); }

std::optional<int> TryStrToInt(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';

  int base = 10;
  if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
    base = 16;
    ++pos;
  } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  // Rejects text with no digit after the sign or prefix, such as "", "-" or "$".
  if (pos == text.size()) return std::nullopt;

  // Accumulate the magnitude and stop as soon as it passes what a signed 32-bit value can hold.
  const long long limit = negative ? 2147483648LL : 2147483647LL;
  long long magnitude = 0;
  for (; pos < text.size(); ++pos) {
    char c = text[pos];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    magnitude = magnitude * base + digit;
    // Checking at each digit keeps the 64-bit magnitude from overflowing however long the text is.
    // "-2147483648" passes, the same digits without the sign do not.
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

int StrToInt(std::string_view text) {
  if (auto value = TryStrToInt(text)) return *value;
  throw PlatformError("'" + Cp1251ToUtf8(text) + "' is not a valid integer value");
}

std::string FloatToStr(double value, char decimalSeparator) {
  if (value == 0) return "0";

  // 18 significant digits, correctly rounded, then cut to 15 rounding half up on the 16th.
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value < 0 ? -value : value,
                                     std::chars_format::scientific, 17);
  const std::string_view form(buffer, static_cast<size_t>(written.ptr - buffer));  // d.ddd...e[+-]xx
  std::string digits;
  digits.push_back(form[0]);
  digits.append(form.substr(2, 17));
  int exponent = 0;
  const size_t exponentAt = form.find('e') + 1;
  // from_chars accepts a minus but not a plus, so a plus is stepped over.
  std::from_chars(form.data() + exponentAt + (form[exponentAt] == '+'), form.data() + form.size(), exponent);
  ++exponent;  // |x| = 0.d1d2... x 10^exponent

  std::string kept = digits.substr(0, 15);
  if (digits[15] >= '5') {
    int i = 14;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i >= 0) {
      ++kept[i];
    } else {
      // Fifteen nines rounded up have become zeros: the 1 in front makes sixteen digits, so one
      // zero goes and the exponent grows.
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++exponent;
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
  const int k = static_cast<int>(kept.size());

  std::string out = value < 0 ? "-" : "";
  // 0.0001 has exponent -3 and stays fixed; 0.00001 has -4 and gives "1E-5". 1e15 has 16 and gives
  // "1E15".
  if (exponent > 15 || exponent < -3) {
    out += kept[0];
    if (k > 1) {
      out += decimalSeparator;
      out.append(kept, 1);
    }
    out += 'E';
    out += std::to_string(exponent - 1);
  } else if (exponent <= 0) {
    out += '0';
    out += decimalSeparator;
    out.append(-exponent, '0');
    out += kept;
  } else {
    // The point falls after `exponent` digits: "12345" with 3 gives 123.45, while "1" with 3 is
    // padded to 100.
    out.append(kept, 0, std::min(k, exponent));
    if (k < exponent) out.append(exponent - k, '0');
    if (k > exponent) {
      out += decimalSeparator;
      out.append(kept, exponent);
    }
  }
  return out;
}
