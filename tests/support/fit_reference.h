#ifndef KORVAT_TESTS_SUPPORT_FIT_REFERENCE_H_
#define KORVAT_TESTS_SUPPORT_FIT_REFERENCE_H_

// An independent model of the fit's arithmetic for the tests: exact binary
// fractions on unbounded integers, rounded explicitly to a 64-bit
// significand after every operation and to binary32 at every store. It
// shares no code with the program's ExtendedReal.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "errors/failure_point.h"

namespace korvat::reference {

// A non-negative integer of any size.
class Natural {
 public:
  Natural() = default;
  explicit Natural(uint64_t value);

  bool IsZero() const { return limbs_.empty(); }
  int BitLength() const;
  // The value mod 2^64.
  uint64_t Low64() const;

  friend int Compare(const Natural& a, const Natural& b);
  friend Natural operator+(const Natural& a, const Natural& b);
  friend Natural operator-(const Natural& a, const Natural& b);  // a >= b
  friend Natural operator*(const Natural& a, const Natural& b);
  Natural ShiftedLeft(int bits) const;
  Natural ShiftedRight(int bits) const;  // floor(value / 2^bits)
  // a = quotient * b + remainder, 0 <= remainder < b; b non-zero.
  static void Divide(const Natural& a, const Natural& b, Natural& quotient,
                     Natural& remainder);

 private:
  void Trim();
  std::vector<uint32_t> limbs_;  // least significant first, no zero on top
};

// The exact value (-1)^negative * mantissa * 2^exponent.
struct Binary {
  bool negative = false;
  Natural mantissa;
  int exponent = 0;

  bool IsZero() const { return mantissa.IsZero(); }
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

#endif  // KORVAT_TESTS_SUPPORT_FIT_REFERENCE_H_
