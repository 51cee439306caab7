// ExtendedReal's operations in software: sums, products, quotients, stores.
#include "errors/arithmetic/extended_real.h"

#include <bit>
#include <cstring>
#include <utility>

#include "errors/arithmetic/bit_cast.h"
#include "errors/arithmetic/extended_parts.h"
#include "errors/arithmetic/round_to_nearest.h"
#include "errors/program_end/error_numbers.h"
#include "errors/program_end/run_end.h"

namespace korvat {
namespace {

using Wide = WideBits;

ExtendedReal Zero(bool negative, uint8_t faults) {
  return ExtendedReal::FromParts(negative, 0, 0).WithFaults(faults);
}

ExtendedReal Infinity(bool negative, uint8_t faults) {
  return ExtendedReal::FromParts(negative, ExtendedReal::kMaxBiasedExponent,
                                 kIntegerBit)
      .WithFaults(faults);
}

// The default NaN that an invalid operation delivers.
ExtendedReal InvalidResult(uint8_t faults) {
  return ExtendedReal::FromParts(true, ExtendedReal::kMaxBiasedExponent,
                                 kIntegerBit | kQuietBit)
      .WithFaults(faults | kInvalidOperation);
}

// The result of an operation with a NaN operand: the NaN (of the two, the
// one with the larger significand, and of two equal ones the positive),
// made quiet. A signalling NaN is an invalid operation.
ExtendedReal PropagateNaN(ExtendedReal a, ExtendedReal b, uint8_t faults) {
  ExtendedReal nan = a;
  if (!IsNaN(a) ||
      (IsNaN(b) && (b.significand() > a.significand() ||
                    (b.significand() == a.significand() && !b.negative())))) {
    nan = b;
  }
  if ((IsNaN(a) && (a.significand() & kQuietBit) == 0) ||
      (IsNaN(b) && (b.significand() & kQuietBit) == 0)) {
    faults |= kInvalidOperation;
  }
  return ExtendedReal::FromParts(nan.negative(), nan.biased_exponent(),
                                 nan.significand() | kQuietBit)
      .WithFaults(faults);
}

// bits >> count, the bits shifted out ORed into `sticky`.
Wide ShiftRightSticky(Wide bits, int count, bool& sticky) {
  if (count <= 0) return bits;
  if (count >= 128) {
    sticky |= bits != 0;
    return 0;
  }
  sticky |= (bits << (128 - count)) != 0;
  return bits >> count;
}

int CountLeadingZeros(Wide bits) {
  uint64_t high = static_cast<uint64_t>(bits >> 64);
  if (high != 0) return std::countl_zero(high);
  return 64 + std::countl_zero(static_cast<uint64_t>(bits));
}

// The result of every operation, rounded and packed. The exact result is
// (-1)^negative * (bits + f) * 2^(exponent - 16383 - 127), where f lies
// strictly between 0 and 1 when `sticky` is set and is 0 otherwise; bits is
// not 0. Rounds to a 64-bit significand, to nearest with ties to even, into
// the extended subnormals below the smallest normal exponent and to an
// infinity (an overflow fault) above the largest.
ExtendedReal RoundToExtended(bool negative, int exponent, Wide bits,
                             bool sticky, uint8_t faults) {
  // Leading one to bit 127: the significand is then the high 64 bits and
  // `exponent` its biased exponent.
  int shift = CountLeadingZeros(bits);
  bits <<= shift;
  exponent -= shift;
  if (exponent < 1) {
    // Too small for a normal: the significand gives up 1 - exponent bits at
    // the bottom and scales by 2^(1 - 16383 - 63) with a biased exponent 0.
    bits = ShiftRightSticky(bits, 1 - exponent, sticky);
    exponent = 0;
  }
  const Wide rounded = RoundToNearestEven(bits, 64, sticky);
  uint64_t significand = static_cast<uint64_t>(rounded);
  if ((rounded >> 64) != 0) {
    // 2^64 - 1 rounded up to 2^64: one bit less of significand, one more
    // of exponent.
    significand = kIntegerBit;
    ++exponent;
  }
  // A subnormal that rounds up to 2^63 has become the smallest normal.
  if (exponent == 0 && (significand & kIntegerBit) != 0) exponent = 1;
  if (exponent >= ExtendedReal::kMaxBiasedExponent) {
    return Infinity(negative, faults | kOverflowFault);
  }
  if (significand == 0) return Zero(negative, faults);
  return ExtendedReal::FromParts(negative, static_cast<uint16_t>(exponent),
                                 significand)
      .WithFaults(faults);
}

// x + y for two non-zero finite operands, taken apart.
ExtendedReal AddNonZero(Unpacked x, Unpacked y, uint8_t faults);

}  // namespace

ExtendedReal AddOutside(ExtendedReal a, ExtendedReal b, bool b_negative) {
  uint8_t faults = a.faults() | b.faults();
  // Two normals, the common case, are their own unpacked form: none of the
  // special operands below applies to them.
  if (IsNormal(a) && IsNormal(b)) {
    return AddNonZero({a.negative(), a.biased_exponent(), a.significand()},
                      {b_negative, b.biased_exponent(), b.significand()},
                      faults);
  }
  if (IsUnsupported(a) || IsUnsupported(b)) return InvalidResult(faults);
  if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b, faults);
  if (IsInfinity(a)) {
    if (IsInfinity(b) && a.negative() != b_negative) {
      return InvalidResult(faults);
    }
    return Infinity(a.negative(), faults);
  }
  if (IsInfinity(b)) return Infinity(b_negative, faults);

  Unpacked x = Unpack(a);
  Unpacked y = Unpack(b);
  y.negative = b_negative;
  // Two zeros give -0 only when both are -0; x + 0 is x and 0 + y is y.
  if (x.significand == 0 && y.significand == 0) {
    return Zero(x.negative && y.negative, faults);
  }
  if (y.significand == 0) std::swap(x, y);
  if (x.significand == 0) {
    // Exact: the leading one at bit 127 keeps y's own exponent.
    return RoundToExtended(y.negative, y.exponent, Wide{y.significand} << 64,
                           false, faults);
  }
  return AddNonZero(x, y, faults);
}

namespace {

ExtendedReal AddNonZero(Unpacked x, Unpacked y, uint8_t faults) {
  // x is the operand of larger magnitude.
  if (x.exponent < y.exponent ||
      (x.exponent == y.exponent && x.significand < y.significand)) {
    std::swap(x, y);
  }
  if (x.negative != y.negative && x.exponent == y.exponent &&
      x.significand == y.significand) {
    return Zero(false, faults);  // x - x is +0 when rounding to nearest
  }
  const int apart = x.exponent - y.exponent;
  if (x.negative == y.negative && apart <= 63 && x.exponent >= 1 &&
      x.exponent <= ExtendedReal::kMaxBiasedExponent - 3) {
    // Like signs with y at most 63 places below x, in 64-bit words: the sum
    // of x and y's top bits, and the bits of y shifted out below it.
    const uint64_t lost = apart == 0 ? 0 : y.significand << (64 - apart);
    const uint64_t sum = x.significand + (y.significand >> apart);
    const bool carry = sum < x.significand;
    // The 1 to add to the kept bits `top`: the last of them, the first bit
    // dropped (a half) and whether any further dropped bit is set.
    auto round_up = [](uint64_t top, bool half, bool rest) {
      return RoundToNearestEven((top & 1) << 1 | uint64_t{half}, 1, rest) -
             (top & 1);
    };
    uint64_t top;
    uint64_t up;
    if (carry) {
      // 2^64 + sum: its lowest bit is the half, all of y's lost bits below.
      top = kIntegerBit | sum >> 1;
      up = round_up(top, (sum & 1) != 0, lost != 0);
    } else {
      top = sum;
      up = round_up(top, (lost >> 63) != 0, (lost << 1) != 0);
    }
    // The exponent rises by the carry and by a rounding of 2^64 - 1 up to
    // 2^64; it stays below the infinities by the bound above.
    int exponent = x.exponent + (carry ? 1 : 0);
    uint64_t significand = top + up;
    if (significand == 0) {
      significand = kIntegerBit;
      ++exponent;
    }
    return ExtendedReal::FromParts(x.negative, static_cast<uint16_t>(exponent),
                                   significand)
        .WithFaults(faults);
  }
  // Both significands at bit 126, one bit free above for the carry of the
  // sum; y moves down to x's exponent. 63 bits below the kept 64 and the
  // sticky bit hold everything that can reach the rounding: when y moves
  // down 2 bits or more, the difference loses at most one leading bit, and
  // with 0 or 1 bit the difference is exact.
  Wide big = Wide{x.significand} << 63;
  bool sticky = false;
  Wide small = ShiftRightSticky(Wide{y.significand} << 63,
                                x.exponent - y.exponent, sticky);
  Wide bits;
  if (x.negative == y.negative) {
    bits = big + small;
  } else {
    // Bits of y lost below the bottom make the difference a fraction of a
    // unit smaller than big - small: take one unit off and let the sticky
    // bit stand for the fraction that comes back.
    bits = big - small - (sticky ? 1 : 0);
  }
  // big has its leading one at bit 126, so its exponent is x's plus 1.
  return RoundToExtended(x.negative, x.exponent + 1, bits, sticky, faults);
}

// The rounding to a narrower IEEE format of `precision` significand bits
// (the hidden integer bit included) and `exponent_bits` exponent bits: the
// bits of the narrow value, to nearest with ties to even, subnormals kept.
// Sets `faulted` for a magnitude that rounds beyond the largest finite
// value (the bits are then those of an infinity) and for an unsupported
// encoding (the format's default NaN).
template <int precision, int exponent_bits>
uint64_t RoundToNarrow(ExtendedReal x, bool& faulted) {
  constexpr int kFractionBits = precision - 1;
  constexpr int kBias = (1 << (exponent_bits - 1)) - 1;
  constexpr int kMaxExponent = kBias;
  constexpr int kMinExponent = 1 - kBias;
  constexpr uint64_t kInfinityField = ((uint64_t{1} << exponent_bits) - 1)
                                      << kFractionBits;
  const uint64_t sign = uint64_t{x.negative()}
                        << (kFractionBits + exponent_bits);
  faulted = false;
  if (IsUnsupported(x)) {
    // The default NaN of the narrow format, as an invalid operation gives.
    faulted = true;
    return uint64_t{1} << (kFractionBits + exponent_bits) | kInfinityField |
           uint64_t{1} << (kFractionBits - 1);
  }
  if (x.IsNotFinite()) {
    if (IsInfinity(x)) return sign | kInfinityField;
    // A NaN keeps the top of its payload and is made quiet.
    uint64_t payload = (x.significand() << 1) >> (64 - kFractionBits);
    return sign | kInfinityField | payload |
           (uint64_t{1} << (kFractionBits - 1));
  }
  Unpacked u = Unpack(x);
  if (u.significand == 0) return sign;
  // The leading one weighs 2^power; below kMinExponent the value keeps
  // fewer bits, down to none.
  int power = u.exponent - ExtendedReal::kExponentBias;
  int drop = 64 - precision;
  if (power < kMinExponent) drop += kMinExponent - power;
  if (drop > 64) return sign;  // below half the smallest subnormal
  // drop may be 64: the rounding works on the wide form.
  Wide kept = RoundToNearestEven(Wide{u.significand}, drop, false);
  if (power < kMinExponent) {
    // A subnormal: the kept bits are the fraction field itself; rounding up
    // to 2^(precision - 1) sets the exponent field to 1, the smallest normal.
    return sign | static_cast<uint64_t>(kept);
  }
  if (kept == (Wide{1} << precision)) {
    kept >>= 1;
    ++power;
  }
  if (power > kMaxExponent) {
    faulted = true;
    return sign | kInfinityField;
  }
  return sign | uint64_t(power + kBias) << kFractionBits |
         (static_cast<uint64_t>(kept) & ((uint64_t{1} << kFractionBits) - 1));
}

}  // namespace

ExtendedReal operator*(ExtendedReal a, ExtendedReal b) {
  uint8_t faults = a.faults() | b.faults();
  // Two normals of at most 24 significant bits, as every loaded normal
  // Single: the product of the top 24 bits of each lies in [2^46, 2^48), so
  // it is exact in 64 bits and needs no rounding. Only a result exponent
  // beyond the normals takes the general path below.
  constexpr int kShortBits = 24;
  constexpr uint64_t kBelowShort = (uint64_t{1} << (64 - kShortBits)) - 1;
  if (IsNormal(a) && IsNormal(b) &&
      ((a.significand() | b.significand()) & kBelowShort) == 0) {
    const uint64_t product = (a.significand() >> (64 - kShortBits)) *
                             (b.significand() >> (64 - kShortBits));
    const int shift = std::countl_zero(product);  // 16 or 17
    // sa * sb * 2^(ea + eb - 2 * (16383 + 63)) with sa, sb each 2^40 times
    // their top 24 bits is (product << shift) * 2^(e - 16383 - 63) for:
    const int exponent = a.biased_exponent() + b.biased_exponent() -
                         ExtendedReal::kExponentBias + 17 - shift;
    if (exponent >= 1 && exponent < ExtendedReal::kMaxBiasedExponent) {
      return ExtendedReal::FromParts(a.negative() != b.negative(),
                                     static_cast<uint16_t>(exponent),
                                     product << shift)
          .WithFaults(faults);
    }
  }
  if (IsUnsupported(a) || IsUnsupported(b)) return InvalidResult(faults);
  if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b, faults);
  bool negative = a.negative() != b.negative();
  if (IsInfinity(a) || IsInfinity(b)) {
    if (a.IsZero() || b.IsZero()) return InvalidResult(faults);  // inf * 0
    return Infinity(negative, faults);
  }
  Unpacked x = Unpack(a);
  Unpacked y = Unpack(b);
  if (x.significand == 0 || y.significand == 0) return Zero(negative, faults);
  // The 128-bit product is exact: sx * sy * 2^(ex + ey - 2 * (16383 + 63)),
  // which is bits * 2^(exponent - 16383 - 127) for the exponent below.
  Wide bits = Wide{x.significand} * y.significand;
  return RoundToExtended(negative, x.exponent + y.exponent - 16383 + 1, bits,
                         false, faults);
}

ExtendedReal operator/(ExtendedReal a, ExtendedReal b) {
  uint8_t faults = a.faults() | b.faults();
  if (IsUnsupported(a) || IsUnsupported(b)) return InvalidResult(faults);
  if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b, faults);
  bool negative = a.negative() != b.negative();
  if (IsInfinity(a)) {
    if (IsInfinity(b)) return InvalidResult(faults);
    return Infinity(negative, faults);
  }
  if (IsInfinity(b)) return Zero(negative, faults);
  Unpacked x = Unpack(a);
  Unpacked y = Unpack(b);
  if (y.significand == 0) {
    if (x.significand == 0) return InvalidResult(faults);  // 0 / 0
    return Infinity(negative, faults | kDivisionByZero);
  }
  if (x.significand == 0) return Zero(negative, faults);
  // Long division in two steps of 64 bits. sx / sy lies in (1/2, 2), so
  // (sx << 63) / sy has 63 or 64 bits; the remainder, again divided, gives
  // 64 more, and what remains then only tells whether bits are left over.
  Wide numerator = Wide{x.significand} << 63;
  Wide high = numerator / y.significand;
  Wide remainder = numerator % y.significand;
  numerator = remainder << 64;
  Wide low = numerator / y.significand;
  remainder = numerator % y.significand;
  // sx / sy = (high * 2^64 + low + f) * 2^-127, with f the sticky fraction.
  Wide bits = high << 64 | low;
  return RoundToExtended(negative, x.exponent - y.exponent + 16383, bits,
                         remainder != 0, faults);
}

ExtendedReal operator/(Single a, Single b) {
  return ExtendedReal(a) / ExtendedReal(b);
}

double ExtendedReal::ToBinary64() const {
  bool faulted;
  uint64_t bits = RoundToNarrow<53, 11>(*this, faulted);
  double result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

ExtendedReal ExtendedReal::FromBinary64(double value) {
  const uint64_t bits = BitCast<uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const uint64_t field = (bits >> 52) & 0x7FF;
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (field == 0) {
    if (fraction == 0) return FromParts(negative, 0, 0);
    // fraction * 2^-1074 with its leading one moved to bit 63.
    const int shift = std::countl_zero(fraction);
    return FromParts(negative,
                     static_cast<uint16_t>(kExponentBias + 63 - 1074 - shift),
                     fraction << shift);
  }
  // 1.fraction * 2^(field - 1023): the 53 bits move to the top of 64.
  return FromParts(negative,
                   static_cast<uint16_t>(field - 1023 + kExponentBias),
                   kIntegerBit | (fraction << 11));
}

Single StoreThroughBinary64Outside(ExtendedReal value, FailurePoint where) {
  return Store(ExtendedReal::FromBinary64(value.ToBinary64()), where);
}

Single StoreOutside(ExtendedReal value, FailurePoint where) {
  if ((value.faults() & (kInvalidOperation | kOverflowFault)) != 0) {
    RaiseError(kOverflowError, where);
  }
  if ((value.faults() & kDivisionByZero) != 0) {
    RaiseError(kDivisionByZeroError, where);
  }
  // No infinity or NaN is ever stored, flagged or not.
  if (value.IsNotFinite() || IsUnsupported(value))
    RaiseError(kOverflowError, where);
  // Rounding overflows exactly from 2^128 - 2^103 on: the midpoint between
  // the largest Single and 2^128, a tie that goes to the even 2^128.
  bool faulted;
  uint64_t bits = RoundToNarrow<24, 8>(value, faulted);
  if (faulted) RaiseError(kOverflowError, where);
  return Single::FromBits(static_cast<uint32_t>(bits));
}

}  // namespace korvat
