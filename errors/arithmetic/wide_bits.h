// WideBits, the 128-bit unsigned integer of the arithmetic's wide steps:
// the compiler's own where it has one, else PairBits, two 64-bit halves.
#ifndef KORVAT_ERRORS_ARITHMETIC_WIDE_BITS_H_
#define KORVAT_ERRORS_ARITHMETIC_WIDE_BITS_H_

#include <compare>
#include <concepts>
#include <cstdint>

namespace korvat {

// An unsigned 128-bit integer of two 64-bit halves, for compilers of 32-bit
// targets, which have no unsigned __int128: the operations that the
// arithmetic uses, each with the results of unsigned __int128 (modulo
// 2^128; a shift by 0..127 places, a division by anything but 0).
class PairBits {
 public:
  constexpr PairBits() = default;
  // Implicit, as an integer converts to unsigned __int128.
  constexpr PairBits(uint64_t low) : low_(low) {}
  static constexpr PairBits FromHalves(uint64_t high, uint64_t low) {
    PairBits bits(low);
    bits.high_ = high;
    return bits;
  }

  constexpr uint64_t high() const { return high_; }
  constexpr uint64_t low() const { return low_; }

  // The low bits, as a cast of unsigned __int128 gives them; to bool,
  // whether any bit is set.
  template <std::integral T>
  explicit constexpr operator T() const {
    if constexpr (std::same_as<T, bool>) {
      return (high_ | low_) != 0;
    } else {
      return static_cast<T>(low_);
    }
  }

  friend constexpr bool operator==(PairBits a, PairBits b) = default;
  friend constexpr std::strong_ordering operator<=>(PairBits a, PairBits b) {
    if (a.high_ != b.high_) return a.high_ <=> b.high_;
    return a.low_ <=> b.low_;
  }

  friend constexpr PairBits operator<<(PairBits a, int count) {
    if (count == 0) return a;
    if (count >= 64) return FromHalves(a.low_ << (count - 64), 0);
    return FromHalves(a.high_ << count | a.low_ >> (64 - count),
                      a.low_ << count);
  }
  friend constexpr PairBits operator>>(PairBits a, int count) {
    if (count == 0) return a;
    if (count >= 64) return PairBits(a.high_ >> (count - 64));
    return FromHalves(a.high_ >> count,
                      a.low_ >> count | a.high_ << (64 - count));
  }
  friend constexpr PairBits operator|(PairBits a, PairBits b) {
    return FromHalves(a.high_ | b.high_, a.low_ | b.low_);
  }
  friend constexpr PairBits operator&(PairBits a, PairBits b) {
    return FromHalves(a.high_ & b.high_, a.low_ & b.low_);
  }
  friend constexpr PairBits operator+(PairBits a, PairBits b) {
    const uint64_t low = a.low_ + b.low_;
    return FromHalves(a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low);
  }
  friend constexpr PairBits operator-(PairBits a, PairBits b) {
    return FromHalves(a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0),
                      a.low_ - b.low_);
  }
  // The low 128 bits of the product: the whole product of the low halves,
  // in 32-bit pieces, and the low halves of the two cross products.
  friend constexpr PairBits operator*(PairBits a, PairBits b) {
    constexpr uint64_t kLow32 = 0xFFFF'FFFF;
    const uint64_t a0 = a.low_ & kLow32, a1 = a.low_ >> 32;
    const uint64_t b0 = b.low_ & kLow32, b1 = b.low_ >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
    return FromHalves(p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32) +
                          a.high_ * b.low_ + a.low_ * b.high_,
                      middle << 32 | (p00 & kLow32));
  }
  friend constexpr PairBits operator/(PairBits a, PairBits b) {
    PairBits remainder;
    return Divide(a, b, remainder);
  }
  friend constexpr PairBits operator%(PairBits a, PairBits b) {
    PairBits remainder;
    Divide(a, b, remainder);
    return remainder;
  }

  constexpr PairBits& operator<<=(int count) { return *this = *this << count; }
  constexpr PairBits& operator>>=(int count) { return *this = *this >> count; }
  constexpr PairBits& operator|=(PairBits b) { return *this = *this | b; }

 private:
  // Long division, a bit at a time from the top: the quotient, with the
  // remainder in `remainder`. The remainder stays below the divisor;
  // doubled, it may pass 2^128, and is then above the divisor too.
  static constexpr PairBits Divide(PairBits a, PairBits b,
                                   PairBits& remainder) {
    PairBits quotient;
    remainder = 0;
    for (int bit = 127; bit >= 0; --bit) {
      const bool carry = (remainder.high_ >> 63) != 0;
      remainder = remainder << 1 | ((a >> bit) & PairBits(1));
      if (carry || remainder >= b) {
        remainder = remainder - b;
        quotient = quotient | PairBits(1) << bit;
      }
    }
    return quotient;
  }

  uint64_t high_ = 0;
  uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__)
using WideBits = unsigned __int128;
#else
using WideBits = PairBits;
#endif

}  // namespace korvat

#endif  // KORVAT_ERRORS_ARITHMETIC_WIDE_BITS_H_
