#include "platform/core/RealArithmetic.h"

#include <limits>

#include "platform/core/PlatformError.h"

// long double is the 64-bit-significand extended format on x86-64; other processors need an
// exact emulation here, and only here.
static_assert(std::numeric_limits<long double>::digits == 64, "extended precision expected");

namespace {

// The platform's two errors of a zero divisor.
void CheckDivisor(bool zeroDividend, bool zeroDivisor) {
  if (zeroDivisor)
    throw PlatformError(zeroDividend ? "Invalid floating point operation"
                                     : "Floating point division by zero");
}

}  // namespace

double RealQuotient(long long dividend, long long divisor) {
  CheckDivisor(dividend == 0, divisor == 0);
  return static_cast<double>(static_cast<long double>(dividend) / static_cast<long double>(divisor));
}

double RealRatio(double dividend, double divisor) {
  CheckDivisor(dividend == 0, divisor == 0);
  return static_cast<double>(static_cast<long double>(dividend) / static_cast<long double>(divisor));
}

double RealDifference(double minuend, double subtrahend) {
  return static_cast<double>(static_cast<long double>(minuend) - static_cast<long double>(subtrahend));
}

long double ExtendedDecimal(long long numerator, int decimals) {
  long double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // Both operands are exact in extended precision, so the quotient is the nearest value.
  return static_cast<long double>(numerator) / scale;
}
