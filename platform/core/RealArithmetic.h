#pragma once

// Reals are formed in extended precision (64-bit significand, round to nearest) and stored as
// doubles. A zero divisor is an error, never an infinity or NaN:
// PlatformError "Floating point division by zero" for a non-zero dividend,
// PlatformError "Invalid floating point operation" for 0 / 0.
double RealQuotient(long long dividend, long long divisor);
// The same for a dividend that is a real, e.g. a weighted sum.
double RealRatio(double dividend, double divisor);
double RealDifference(double minuend, double subtrahend);

// The extended-precision value nearest to a decimal number, compared exactly with stored doubles.
// `numerator / 10^decimals`, e.g. ExtendedDecimal(31, 2) for 0.31.
long double ExtendedDecimal(long long numerator, int decimals);
