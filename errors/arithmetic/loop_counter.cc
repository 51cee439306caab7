// The loop counter's index and comparison off their quick paths.
#include "errors/arithmetic/loop_counter.h"

#include "errors/arithmetic/extended_parts.h"
#include "errors/arithmetic/round_to_nearest.h"
#include "errors/program_end/error_numbers.h"
#include "errors/program_end/run_end.h"

namespace korvat {

int16_t CounterToIndexOutside(ExtendedReal counter, FailurePoint where) {
  if (counter.IsNotFinite() || IsUnsupported(counter) ||
      counter.faults() != kNoFault) {
    RaiseError(kOverflowError, where);
  }
  Unpacked u = Unpack(counter);
  if (u.significand == 0) return 0;
  // The value is significand * 2^-drop; from 2^15 on nothing fits.
  int drop = ExtendedReal::kExponentBias + 63 - u.exponent;
  if (drop <= 63 - 16) RaiseError(kOverflowError, where);
  if (drop > 64) return 0;  // below 1/2
  // drop may be 64: the rounding works on the wide form.
  WideBits whole = RoundToNearestEven(WideBits{u.significand}, drop, false);
  int magnitude = static_cast<int>(whole);  // at most 2^16
  int index = u.negative ? -magnitude : magnitude;
  if (index < -32768 || index > 32767) RaiseError(kOverflowError, where);
  return static_cast<int16_t>(index);
}

Comparison CompareCounterOutside(ExtendedReal limit, ExtendedReal counter) {
  // Unordered never happens for the finite values of a loop; should it, the
  // counter counts as beyond the limit, so that the loop ends.
  if (IsNaN(limit) || IsNaN(counter) || IsUnsupported(limit) ||
      IsUnsupported(counter)) {
    return Comparison::kGreater;
  }
  auto infinite_key = [](ExtendedReal x) {
    return Unpacked{x.negative(), 1 << 20, kIntegerBit};
  };
  Unpacked c = IsInfinity(counter) ? infinite_key(counter) : Unpack(counter);
  Unpacked l = IsInfinity(limit) ? infinite_key(limit) : Unpack(limit);
  // Zeros of both signs are equal.
  if (c.significand == 0 && l.significand == 0) return Comparison::kEqual;
  auto sign_of = [](const Unpacked& u) {
    return u.significand == 0 ? 0 : (u.negative ? -1 : 1);
  };
  int cs = sign_of(c);
  int ls = sign_of(l);
  if (cs != ls) return cs < ls ? Comparison::kLess : Comparison::kGreater;
  // Same sign, both non-zero: compare magnitudes, then flip for negatives.
  int order = 0;
  if (c.exponent != l.exponent) {
    order = c.exponent < l.exponent ? -1 : 1;
  } else if (c.significand != l.significand) {
    order = c.significand < l.significand ? -1 : 1;
  }
  if (cs < 0) order = -order;
  if (order == 0) return Comparison::kEqual;
  return order < 0 ? Comparison::kLess : Comparison::kGreater;
}

}  // namespace korvat
