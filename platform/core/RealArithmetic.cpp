#include "platform/core/RealArithmetic.h"

#include <limits>

#include "platform/core/PlatformError.h"

// long double is the 64-bit-significand extended format on x86-64; other processors need an
// exact emulation here, and only here.
static_assert(std::numeric_limits<long double>::digits == 64, "extended precision expected");

double RealQuotient(long long dividend, long long divisor) {
  if (divisor == 0) {
    throw PlatformError(dividend == 0 ? "Invalid floating point operation"
                                      : "Floating point division by zero");
  }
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
