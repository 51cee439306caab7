// The loop counter: a table index from it, and its exact comparison.
#ifndef KORVAT_ERRORS_ARITHMETIC_LOOP_COUNTER_H_
#define KORVAT_ERRORS_ARITHMETIC_LOOP_COUNTER_H_

#include <cstdint>

#include "errors/arithmetic/extended_real.h"
#include "errors/program_end/failure_point.h"

namespace korvat {

// The loop counter as a table index: rounded to nearest with ties to even;
// error 6 for a value outside -32768..32767 (or not finite). The counters
// that CounterToIndex below leaves out take the whole rule here.
int16_t CounterToIndexOutside(ExtendedReal counter, FailurePoint where);

inline int16_t CounterToIndex(ExtendedReal counter, FailurePoint where) {
  // A whole number from 1 to 32767 with no fault, the common loop counter:
  // its biased exponent lies 0..14 above the bias (the value is 1..2^15 - 1),
  // the integer bit is set (a normal, not an unsupported encoding) and the
  // bits below the units are all zero, so the index is the significand
  // shifted down by 63 - (exponent - bias), exactly, with nothing to round
  // and nothing out of range.
  const int power = counter.biased_exponent() - ExtendedReal::kExponentBias;
  if (counter.faults() == kNoFault && power >= 0 && power <= 14 &&
      (counter.significand() >> 63) != 0) {
    const int drop = 63 - power;  // 49..63
    const uint64_t fraction =
        counter.significand() & ((uint64_t{1} << drop) - 1);
    if (fraction == 0) {
      const int magnitude = static_cast<int>(counter.significand() >> drop);
      return static_cast<int16_t>(counter.negative() ? -magnitude : magnitude);
    }
  }
  return CounterToIndexOutside(counter, where);
}

enum class Comparison { kLess, kEqual, kGreater };

// Exact comparison of `counter` with `limit` (+0 equals -0): kLess means the
// counter is below the limit. The pairs that CompareCounter below leaves out
// take the whole comparison here.
Comparison CompareCounterOutside(ExtendedReal limit, ExtendedReal counter);

inline Comparison CompareCounter(ExtendedReal limit, ExtendedReal counter) {
  // Two positive normals, the common case: their fields are already
  // unpacked, so the order is that of (exponent, significand) as one key.
  auto is_positive_normal = [](ExtendedReal x) {
    return !x.negative() && x.biased_exponent() != 0 && !x.IsNotFinite() &&
           (x.significand() >> 63) != 0;
  };
  if (!is_positive_normal(limit) || !is_positive_normal(counter)) {
    return CompareCounterOutside(limit, counter);
  }
  if (counter.biased_exponent() != limit.biased_exponent()) {
    return counter.biased_exponent() < limit.biased_exponent()
               ? Comparison::kLess
               : Comparison::kGreater;
  }
  if (counter.significand() == limit.significand()) return Comparison::kEqual;
  return counter.significand() < limit.significand() ? Comparison::kLess
                                                     : Comparison::kGreater;
}

}  // namespace korvat

#endif  // KORVAT_ERRORS_ARITHMETIC_LOOP_COUNTER_H_
