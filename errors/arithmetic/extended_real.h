// ExtendedReal, the double-extended real of every statement, and its faults.
#ifndef KORVAT_ERRORS_ARITHMETIC_EXTENDED_REAL_H_
#define KORVAT_ERRORS_ARITHMETIC_EXTENDED_REAL_H_

#include <bit>
#include <cstdint>
#include <utility>

#include "errors/arithmetic/round_to_nearest.h"
#include "errors/arithmetic/single.h"
#include "errors/program_end/failure_point.h"

namespace korvat {

// Faults that an operation flags. They stick to the value and travel with
// it through the rest of the statement; the store (Store below) raises the
// error, so no statement ever stores or compares a faulted value.
enum Fault : uint8_t {
  kNoFault = 0,
  kInvalidOperation = 1,  // error 6; wins over division by zero
  kDivisionByZero = 2,    // error 11
  kOverflowFault = 4,     // error 6
};

// The wide intermediate real: the IEEE 754 double-extended format, a sign,
// a 15-bit biased exponent (bias 16383) and a 64-bit significand with an
// explicit integer bit. Computed in software with integers only, so every
// host gives the same bits. Each operation rounds once to 64 bits, to nearest
// with ties to even.
class ExtendedReal {
 public:
  static constexpr int kExponentBias = 16383;
  static constexpr int kMaxBiasedExponent = 0x7FFF;  // infinities and NaNs

  constexpr ExtendedReal() = default;  // +0

  // Loads a Single exactly.
  constexpr ExtendedReal(
      Single x);  // NOLINT: implicit, statements read as formulas

  // A whole number, exactly (every uint64_t fits the 64-bit significand).
  static constexpr ExtendedReal FromInteger(uint64_t n);

  // The value (-1)^negative * significand * 2^(biased_exponent - 16383 - 63),
  // given in the format's own fields.
  static constexpr ExtendedReal FromParts(bool negative,
                                          uint16_t biased_exponent,
                                          uint64_t significand);

  constexpr bool negative() const { return negative_; }
  constexpr uint16_t biased_exponent() const { return biased_exponent_; }
  constexpr uint64_t significand() const { return significand_; }
  constexpr uint8_t faults() const { return faults_; }
  // A copy that carries `faults` besides its own.
  constexpr ExtendedReal WithFaults(uint8_t faults) const {
    ExtendedReal value = *this;
    value.faults_ = static_cast<uint8_t>(value.faults_ | faults);
    return value;
  }
  constexpr bool IsZero() const { return significand_ == 0 && !IsNotFinite(); }
  constexpr bool IsNotFinite() const {
    return biased_exponent_ == kMaxBiasedExponent;
  }

  // Sums and differences are free functions below, their exact case inline.
  friend ExtendedReal operator*(ExtendedReal a, ExtendedReal b);
  // 0/0 flags an invalid operation, x/0 a division by zero.
  friend ExtendedReal operator/(ExtendedReal a, ExtendedReal b);
  friend constexpr ExtendedReal operator-(ExtendedReal a) {
    a.negative_ = !a.negative_;
    return a;
  }

  // Rounds to IEEE binary64, to nearest with ties to even; too large a
  // magnitude gives an infinity.
  double ToBinary64() const;
  // A finite binary64 value, exactly.
  static ExtendedReal FromBinary64(double value);

 private:
  // Widest first: 16 bytes, so a value passes in two registers.
  uint64_t significand_ = 0;
  uint16_t biased_exponent_ = 0;
  bool negative_ = false;
  uint8_t faults_ = kNoFault;
};

// --- The constexpr members above.

constexpr ExtendedReal::ExtendedReal(Single x) {
  uint32_t bits = x.bits();
  uint32_t field = (bits >> 23) & 0xFF;
  uint64_t fraction = bits & 0x7FFFFF;
  negative_ = (bits >> 31) != 0;
  if (field == 0xFF) {
    // An infinity keeps only its integer bit, a NaN its payload on top.
    biased_exponent_ = kMaxBiasedExponent;
    significand_ = uint64_t{1} << 63 | fraction << 40;
  } else if (field != 0) {
    // 1.fraction * 2^(field - 127): the 24 bits move to the top of 64, and
    // the exponent changes bias from 127 to 16383.
    biased_exponent_ = static_cast<uint16_t>(field - 127 + kExponentBias);
    significand_ = (uint64_t{1} << 23 | fraction) << 40;
  } else if (fraction != 0) {
    // A subnormal fraction * 2^-149 is a normal ExtendedReal with its leading
    // one moved to bit 63: (fraction << shift) * 2^(63 - 149 - shift - 63).
    int shift = std::countl_zero(fraction);
    significand_ = fraction << shift;
    biased_exponent_ = static_cast<uint16_t>(kExponentBias + 63 - 149 - shift);
  }
}

constexpr ExtendedReal ExtendedReal::FromInteger(uint64_t n) {
  ExtendedReal value;
  if (n == 0) return value;
  // n = (n << shift) * 2^(63 - shift - 63).
  int shift = std::countl_zero(n);
  value.significand_ = n << shift;
  value.biased_exponent_ = static_cast<uint16_t>(kExponentBias + 63 - shift);
  return value;
}

constexpr ExtendedReal ExtendedReal::FromParts(bool negative,
                                               uint16_t biased_exponent,
                                               uint64_t significand) {
  ExtendedReal value;
  value.negative_ = negative;
  value.biased_exponent_ = biased_exponent;
  value.significand_ = significand;
  return value;
}

// a + b with b's sign given by `b_negative`, the whole operation: every
// sum that AddExactly below leaves out.
ExtendedReal AddOutside(ExtendedReal a, ExtendedReal b, bool b_negative);

// a + b with b's sign given by `b_negative`. Two normals whose bits together
// span at most 63 places have an exact sum in one 64-bit word, which needs
// no rounding: so do the sums of the fit, Singles of 24 bits and their
// products of 48 bits a few places apart.
inline ExtendedReal AddExactly(ExtendedReal a, ExtendedReal b,
                               bool b_negative) {
  auto is_normal = [](ExtendedReal x) {
    return x.biased_exponent() != 0 && !x.IsNotFinite() &&
           (x.significand() >> 63) != 0;
  };
  if (!is_normal(a) || !is_normal(b)) return AddOutside(a, b, b_negative);
  // `high` has the larger exponent; `low` lies `apart` places below it.
  ExtendedReal high = a;
  ExtendedReal low = b;
  bool high_negative = a.negative();
  bool low_negative = b_negative;
  if (b.biased_exponent() > a.biased_exponent()) {
    high = b;
    low = a;
    high_negative = b_negative;
    low_negative = a.negative();
  }
  const int apart = high.biased_exponent() - low.biased_exponent();
  // On one scale with high's leading one at bit 62, one bit free above for
  // the carry of a sum: high >> 1 and low >> (apart + 1), exact when those
  // shifts drop only zero bits.
  if (apart > 62 || (high.significand() & 1) != 0 ||
      (low.significand() & ((uint64_t{2} << apart) - 1)) != 0) {
    return AddOutside(a, b, b_negative);
  }
  const uint64_t h = high.significand() >> 1;
  const uint64_t l = low.significand() >> (apart + 1);
  const uint8_t faults = a.faults() | b.faults();
  uint64_t magnitude = h + l;  // below 2^64: h and l are below 2^63
  bool negative = high_negative;
  if (high_negative != low_negative) {
    magnitude = h >= l ? h - l : l - h;
    negative = h >= l ? high_negative : low_negative;
  }
  // x - x is +0 when rounding to nearest.
  if (magnitude == 0) return ExtendedReal().WithFaults(faults);
  // magnitude * 2^(e_high - 16383 - 62) is (magnitude << shift) *
  // 2^(e - 16383 - 63) for e = e_high + 1 - shift; a result below the
  // normals or at the infinities takes the whole operation.
  const int shift = std::countl_zero(magnitude);
  const int exponent = high.biased_exponent() + 1 - shift;
  if (exponent < 1 || exponent >= ExtendedReal::kMaxBiasedExponent) {
    return AddOutside(a, b, b_negative);
  }
  return ExtendedReal::FromParts(negative, static_cast<uint16_t>(exponent),
                                 magnitude << shift)
      .WithFaults(faults);
}

inline ExtendedReal operator+(ExtendedReal a, ExtendedReal b) {
  return AddExactly(a, b, b.negative());
}
inline ExtendedReal operator-(ExtendedReal a, ExtendedReal b) {
  return AddExactly(a, b, !b.negative());
}

// Statements on Single values are evaluated in ExtendedReal: each operand is
// loaded exactly, so `x * x + sumXX` keeps the whole product.
inline ExtendedReal operator+(Single a, Single b) {
  // `high` has the larger exponent field; `low` lies `apart` places below.
  uint32_t high = a.bits();
  uint32_t low = b.bits();
  constexpr uint32_t kFieldMask = 0x7F800000;
  if ((low & kFieldMask) > (high & kFieldMask)) std::swap(high, low);
  const uint32_t field_high = (high >> 23) & 0xFF;
  const uint32_t field_low = (low >> 23) & 0xFF;
  const uint32_t apart = field_high - field_low;
  // Zeros, subnormals, infinities and NaNs (fields 0 and 255 at the low
  // and the high end) and operands more than 39 places apart take the
  // whole operation.
  if (field_low == 0 || field_high == 0xFF || apart > 39) {
    return ExtendedReal(a) + ExtendedReal(b);
  }
  // Two normals: 1.fraction as 24-bit integers, the higher one moved up by
  // `apart` to below 2^63, so that their signed sum is exact in 64 bits.
  constexpr uint32_t kHidden = uint32_t{1} << 23;
  const int64_t h = int64_t{kHidden | (high & (kHidden - 1))} << apart;
  const int64_t l = int64_t{kHidden | (low & (kHidden - 1))};
  const int64_t sum =
      ((high >> 31) != 0 ? -h : h) + ((low >> 31) != 0 ? -l : l);
  if (sum == 0) return ExtendedReal();  // x - x is +0
  const bool negative = sum < 0;
  const uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(sum)
                                      : static_cast<uint64_t>(sum);
  // sum * 2^(field_low - 127 - 23) is (magnitude << shift) *
  // 2^(e - 16383 - 63) for e = field_low + 16383 + 63 - 150 - shift, far
  // inside the normals.
  const int shift = std::countl_zero(magnitude);
  constexpr int kSumBias = ExtendedReal::kExponentBias + 63 - 150;
  return ExtendedReal::FromParts(
      negative,
      static_cast<uint16_t>(static_cast<int>(field_low) + kSumBias - shift),
      magnitude << shift);
}
inline ExtendedReal operator-(Single a, Single b) {
  return ExtendedReal(a) - ExtendedReal(b);
}
ExtendedReal operator/(Single a, Single b);

// The store rule: raises error 6 for an invalid operation or an overflow
// flagged during the statement, error 11 for a division by zero, then rounds
// once to Single (to nearest, ties to even, subnormals kept) and raises
// error 6 when the magnitude is at least 2^128 - 2^103.
// The values that the rounding in registers below leaves out take the
// whole rule, in StoreOutside.
Single StoreOutside(ExtendedReal value, FailurePoint where);

// The values that the stores below round in registers: normal, without
// faults, from 2^-126 up to below 2^127. Their rounding is a normal Single
// that cannot overflow.
inline bool StoresInRegisters(ExtendedReal value) {
  const int power = value.biased_exponent() - ExtendedReal::kExponentBias;
  return value.faults() == kNoFault && power >= -126 && power <= 126 &&
         (value.significand() >> 63) != 0;
}

// The Single of `value`'s sign and power whose significand, rounded, is
// `kept`: kept lies in [2^23, 2^24]; 2^24 after a carry moves the exponent
// field up by one and leaves the fraction field 0.
inline Single PackRoundedSingle(ExtendedReal value, uint64_t kept) {
  const int power = value.biased_exponent() - ExtendedReal::kExponentBias;
  const uint32_t biased = static_cast<uint32_t>(power + 127);
  const uint32_t bits =
      (biased << 23) + static_cast<uint32_t>(kept - (uint64_t{1} << 23));
  return Single::FromBits(bits | (value.negative() ? 0x80000000u : 0u));
}

inline Single Store(ExtendedReal value, FailurePoint where) {
  // 40 of the 64 bits are dropped.
  if (!StoresInRegisters(value)) return StoreOutside(value, where);
  constexpr int kSingleDrop = 64 - 24;
  return PackRoundedSingle(
      value, RoundToNearestEven(value.significand(), kSingleDrop, false));
}

// The product of two Singles, exact.
inline ExtendedReal operator*(Single a, Single b) {
  const uint32_t field_a = (a.bits() >> 23) & 0xFF;
  const uint32_t field_b = (b.bits() >> 23) & 0xFF;
  // Zeros, subnormals, infinities and NaNs (fields 0 and 255) take the
  // whole operation.
  if (field_a == 0 || field_a == 0xFF || field_b == 0 || field_b == 0xFF) {
    return ExtendedReal(a) * ExtendedReal(b);
  }
  // Two normals: 1.fraction as a 24-bit integer each, whose product lies in
  // [2^46, 2^48), exact in 64 bits, and its exponent far inside the range.
  constexpr uint32_t kHidden = uint32_t{1} << 23;
  constexpr uint32_t kFraction = kHidden - 1;
  const uint64_t product = uint64_t{kHidden | (a.bits() & kFraction)} *
                           (kHidden | (b.bits() & kFraction));
  const int shift = std::countl_zero(product);  // 16 or 17
  // ma * 2^(fa - 127 - 23) * mb * 2^(fb - 127 - 23) is
  // (product << shift) * 2^(e - 16383 - 63) for
  // e = fa + fb - 254 - 46 - shift + 16383 + 63 = fa + fb + 16146 - shift.
  constexpr int kProductBias = ExtendedReal::kExponentBias + 63 - 254 - 46;
  const int exponent =
      static_cast<int>(field_a + field_b) + kProductBias - shift;
  return ExtendedReal::FromParts(((a.bits() ^ b.bits()) >> 31) != 0,
                                 static_cast<uint16_t>(exponent),
                                 product << shift);
}

// The store of a value that is first rounded to binary64, as a number read
// from a text: Store(ExtendedReal::FromBinary64(value.ToBinary64()), where)
// for a finite value without faults whose binary64 rounding is finite.
// The values that the roundings in registers below leave out take that
// definition, in StoreThroughBinary64Outside.
Single StoreThroughBinary64Outside(ExtendedReal value, FailurePoint where);

inline Single StoreThroughBinary64(ExtendedReal value, FailurePoint where) {
  // A value that Store rounds in registers is a normal binary64, and so is
  // its rounding, a normal Single again. Both roundings drop bits of one
  // integer: 11 of the 64 for binary64, 29 more of the 53 for Single.
  if (!StoresInRegisters(value)) {
    return StoreThroughBinary64Outside(value, where);
  }
  constexpr int kBinary64Drop = 64 - 53;
  constexpr int kSingleDrop = 53 - 24;
  const uint64_t binary64 =
      RoundToNearestEven(value.significand(), kBinary64Drop, false);
  return PackRoundedSingle(value,
                           RoundToNearestEven(binary64, kSingleDrop, false));
}

}  // namespace korvat

#endif  // KORVAT_ERRORS_ARITHMETIC_EXTENDED_REAL_H_
