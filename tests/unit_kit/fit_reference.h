// An independent model of the fit's arithmetic for the tests: exact binary
// fractions on GMP's unbounded integers, rounded explicitly to a 64-bit
// significand after every operation and to binary32 at every store. It
// shares no code with the program's ExtendedReal.
#ifndef KORVAT_TESTS_UNIT_KIT_FIT_REFERENCE_H_
#define KORVAT_TESTS_UNIT_KIT_FIT_REFERENCE_H_

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "errors/program_end/failure_point.h"

namespace korvat::reference {

// The low 64 bits of the non-negative `value`.
uint64_t Low64(const mpz_class& value);

// The exact value (-1)^negative * mantissa * 2^exponent.
struct Binary {
  bool negative = false;
  mpz_class mantissa;  // never negative
  int exponent = 0;

  bool IsZero() const { return mantissa == 0; }
  static Binary FromFloat(float value);
  static Binary FromInteger(int64_t value);
  // The float of the same value; the value must be one (24 bits at most,
  // within the binary32 range).
  float ToFloat() const;
};

Binary Add(const Binary& a, const Binary& b);
Binary Subtract(const Binary& a, const Binary& b);
Binary Multiply(const Binary& a, const Binary& b);
// |a| against |b|: -1, 0 or 1.
int CompareMagnitude(const Binary& a, const Binary& b);

// Rounds to nearest with ties to even: to `bits` significant bits, with no
// quantum below 2^min_exponent (the subnormal range). `sticky` says that
// the exact value lies a little above |v|, beyond every bit of v.
Binary Round(const Binary& v, int bits, int min_exponent, bool sticky = false);

// The exact quotient a / b rounded as Round does; b non-zero.
Binary DivideRounded(const Binary& a, const Binary& b, int bits,
                     int min_exponent);

// A run-time error that the fit raises: its number and where.
struct Fault {
  uint8_t number;
  FailurePoint where;
};

// What the fit of x[0..n) / y[0..n) gives: every stored variable, or the
// first fault. On a fault the variables hold what was stored before it.
struct FitOutcome {
  std::optional<Fault> fault;
  float sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
  float meanX = 0, meanY = 0, slope = 0, intercept = 0;
};

FitOutcome ReferenceFit(std::span<const float> x, std::span<const float> y);

}  // namespace korvat::reference

#endif  // KORVAT_TESTS_UNIT_KIT_FIT_REFERENCE_H_
