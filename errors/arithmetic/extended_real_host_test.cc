// Checks the software ExtendedReal bit for bit against the host's own
// double-extended long double (x87 at 64-bit precision), its exceptions and
// its conversions to float and double, over random and chosen operands.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "errors/arithmetic/extended_real.h"
#include "errors/program_end/run_end.h"
#include "tests/unit_kit/host_extended.h"
#include "tests/unit_kit/sample_scale.h"

namespace korvat {
namespace {

using unit_kit::CrossCheck;
using unit_kit::Describe;
using unit_kit::IsNormalValue;
using unit_kit::kAdd;
using unit_kit::kDivide;
using unit_kit::kHostHasExtended;
using unit_kit::kMultiply;
using unit_kit::kSubtract;
using unit_kit::Operation;
using unit_kit::SameBits;

constexpr FailurePoint kWhere = AtOffset(0x01F0);

// Operand sources, each stressing another part of the rounding.
class Operands {
 public:
  explicit Operands(uint64_t seed) : random_(seed) {}

  uint64_t Bits() { return random_(); }
  int Below(int n) {
    return static_cast<int>(random_() % static_cast<uint64_t>(n));
  }

  // Any finite Single: every exponent, subnormals and zeros included.
  Single AnySingle() {
    uint32_t bits;
    do {
      bits = static_cast<uint32_t>(random_());
    } while (((bits >> 23) & 0xFF) == 0xFF);
    return Single::FromBits(bits);
  }

  // A Single with few significant bits, so that sums and products of them
  // land exactly on ties and on exact cancellations.
  Single ShortSingle() {
    uint32_t bits = AnySingle().bits();
    int kept = 1 + Below(6);
    bits &= ~((uint32_t{1} << (23 - kept)) - 1);
    if (Below(4) == 0)
      bits = (bits & 0x807FFFFF) | (uint32_t(120 + Below(16)) << 23);
    return Single::FromBits(bits);
  }

  // Singles near the largest finite one and near 1.
  Single NearSingle() {
    static constexpr uint32_t kCentres[] = {0x7F7FFFFF, 0x3F800000, 0x00800000,
                                            0x00000001};
    int64_t bits = kCentres[Below(4)];
    bits += Below(9) - 4;
    if (bits < 0) bits = -bits;
    if (bits >= 0x7F800000) bits = 0x7F7FFFFF;
    uint32_t sign = Below(2) ? 0x80000000u : 0;
    return Single::FromBits(static_cast<uint32_t>(bits) | sign);
  }

  Single SomeSingle() {
    switch (Below(3)) {
      case 0:
        return AnySingle();
      case 1:
        return ShortSingle();
      default:
        return NearSingle();
    }
  }

  // A significand of one of the shapes that carry or tie: random, all ones,
  // the integer bit alone, few bits at the top, few at the bottom.
  uint64_t Significand() {
    uint64_t bits = random_();
    switch (Below(6)) {
      case 0:
        return ~uint64_t{0} - static_cast<uint64_t>(Below(4));
      case 1:
        return (uint64_t{1} << 63) + static_cast<uint64_t>(Below(4));
      case 2:
        return (bits | uint64_t{1} << 63) &
               ~((uint64_t{1} << (40 + Below(24))) - 1);
      case 3:
        return bits | (uint64_t{1} << 63);
      default:
        return bits | (uint64_t{1} << 63);
    }
  }

  // Any finite ExtendedReal: exponents over the whole range with the edges
  // at both ends weighted up, and the extended subnormals.
  ExtendedReal AnyExtended() {
    bool negative = Below(2) != 0;
    int exponent;
    switch (Below(5)) {
      case 0:
        exponent = Below(64);  // the smallest normals and the subnormals
        break;
      case 1:
        exponent = 0x7FFE - Below(64);  // the largest
        break;
      case 2:
        exponent = 16383 - 160 + Below(320);  // where Single values lie
        break;
      default:
        exponent = Below(0x7FFF);
        break;
    }
    uint64_t significand = Significand();
    if (exponent == 0) significand >>= 1 + Below(63);  // a subnormal
    return ExtendedReal::FromParts(negative, static_cast<uint16_t>(exponent),
                                   significand);
  }

  // A number just below or above 1: scaling a value by it moves the value
  // only across a rounding boundary, as at the edge of the subnormals.
  ExtendedReal NearOne() {
    bool negative = Below(2) != 0;
    int exponent = 16382 + Below(2);
    return ExtendedReal::FromParts(negative, static_cast<uint16_t>(exponent),
                                   Significand());
  }

  // A neighbour of x: a few units of its last place away, or its
  // significand with the low bits cleared, for catastrophic cancellation.
  ExtendedReal Near(ExtendedReal x) {
    uint64_t significand = x.significand();
    if (Below(2) == 0) {
      significand += static_cast<uint64_t>(Below(7)) - 3;
    } else {
      significand &= ~((uint64_t{1} << Below(64)) - 1);
    }
    if ((significand >> 63) == 0 && x.biased_exponent() != 0) {
      significand = x.significand();
    }
    return ExtendedReal::FromParts(Below(2) != 0, x.biased_exponent(),
                                   significand);
  }

 private:
  std::mt19937_64 random_;
};

TEST(ExtendedRealHost, AgreesWithLongDoubleBitForBit) {
  if (!kHostHasExtended) {
    GTEST_SKIP() << "long double is not double-extended with exception "
                    "flags on this host";
  }
  auto start = std::chrono::steady_clock::now();
  CrossCheck check;
  Operands pick(20240611);
  constexpr Operation kAll[] = {kAdd, kSubtract, kMultiply, kDivide};
  // An eighth under the sanitizers; unoptimised builds run it whole.
  const int rounds = unit_kit::ScaledSample(100'000, 8, 1);

  for (int round = 0; round < rounds; ++round) {
    // Single operands as statements load them, all four operations.
    const Single single_a = pick.SomeSingle();
    const Single single_b = pick.SomeSingle();
    ExtendedReal a = single_a;
    ExtendedReal b = single_b;
    for (Operation op : kAll) check.Apply(a, op, b);

    // Extended operands over the whole exponent range.
    ExtendedReal x = pick.AnyExtended();
    ExtendedReal y = pick.AnyExtended();
    for (Operation op : kAll) check.Apply(x, op, y);

    // Near neighbours: cancellation, and results at the exponent limits.
    ExtendedReal z = pick.Near(x);
    for (Operation op : kAll) check.Apply(x, op, z);

    // Far apart exponents: the sticky bits of the smaller addend.
    // (Every draw is a statement of its own, so that the cases do not
    // depend on the compiler's order of evaluating arguments.)
    bool far_negative = pick.Below(2) != 0;
    int apart = 60 + pick.Below(80);
    int far_exponent = x.biased_exponent() > 200 ? x.biased_exponent() - apart
                                                 : x.biased_exponent() + apart;
    ExtendedReal far = ExtendedReal::FromParts(
        far_negative, static_cast<uint16_t>(far_exponent), pick.Significand());
    check.Apply(x, kAdd, far);
    check.Apply(x, kSubtract, far);

    // Scaled by nearly 1 at both ends of the exponent range: subnormal
    // results that round up into the normals, and normals that round up
    // into an overflow.
    // An exponent field of 0 with the integer bit set is a pseudo-denormal,
    // which both read as exponent 1.
    bool edge_negative = pick.Below(2) != 0;
    bool low_end = pick.Below(2) != 0;
    int edge_exponent = low_end ? pick.Below(3) : 0x7FFE - pick.Below(2);
    uint64_t edge_significand = pick.Significand();
    if (pick.Below(4) == 0) edge_significand >>= 1;
    ExtendedReal edge = ExtendedReal::FromParts(
        edge_negative, static_cast<uint16_t>(edge_exponent), edge_significand);
    if (edge.biased_exponent() != 0 && (edge.significand() >> 63) == 0) {
      edge = x;
    }
    ExtendedReal one = pick.NearOne();
    check.Apply(edge, kMultiply, one);
    check.Apply(edge, kDivide, one);

    // Products of short significands (at most 24 bits, as loaded Singles,
    // or one bit more) whose exponent lands within a few of either end of
    // the normals: exact products, and those that overflow or go subnormal.
    bool short_low = pick.Below(2) != 0;
    int short_sum = (short_low ? 16383 : 0x7FFE + 16383) + pick.Below(5) - 3;
    int short_exponent =
        short_low ? 1 + pick.Below(16000) : 0x7FFE - pick.Below(16000);
    uint64_t short_a = (pick.Bits() | (uint64_t{1} << 63)) &
                       ~((uint64_t{1} << (40 - pick.Below(2))) - 1);
    uint64_t short_b = (pick.Bits() | (uint64_t{1} << 63)) &
                       ~((uint64_t{1} << (40 - pick.Below(2))) - 1);
    bool short_negative = pick.Below(2) != 0;
    check.Apply(
        ExtendedReal::FromParts(short_negative,
                                static_cast<uint16_t>(short_exponent), short_a),
        kMultiply,
        ExtendedReal::FromParts(
            !short_negative, static_cast<uint16_t>(short_sum - short_exponent),
            short_b));

    // The statements of the fit: a*b + c and (a - b*c) / (d - e*f), on
    // Singles and on earlier results, each step checked.
    ExtendedReal c = pick.SomeSingle();
    ExtendedReal ab = check.Apply(a, kMultiply, b);
    // The product of the Singles themselves, with its own short path, is
    // that same checked product.
    const ExtendedReal single_product = single_a * single_b;
    if (!SameBits(single_product, ab) ||
        single_product.faults() != ab.faults()) {
      check.Mismatch("Single " + Describe(a) + " * " + Describe(b) + " gives " +
                     Describe(single_product) + ", host " + Describe(ab));
    }
    check.Apply(ab, kAdd, c);
    check.Apply(ab, kSubtract, ab);
    // The sum of the Singles themselves, with its own short path, in both
    // orders, is that same checked sum.
    const ExtendedReal sum = check.Apply(a, kAdd, b);
    for (const ExtendedReal single_sum :
         {single_a + single_b, single_b + single_a}) {
      if (!SameBits(single_sum, sum) || single_sum.faults() != sum.faults()) {
        check.Mismatch("Single " + Describe(a) + " + " + Describe(b) +
                       " gives " + Describe(single_sum) + ", host " +
                       Describe(sum));
      }
    }
    // Short operands up to 70 places apart, of either sign, either one the
    // larger: sums whose bits span up to 63 places (exact in one word), just
    // more (rounded), and those that cancel down to few bits.
    const int gap = pick.Below(71);
    const bool short_above = pick.Below(2) != 0;
    const ExtendedReal shifted_c = ExtendedReal::FromParts(
        c.negative(),
        static_cast<uint16_t>(short_above ? ab.biased_exponent() + gap
                                          : ab.biased_exponent() - gap),
        c.significand());
    if (IsNormalValue(ab) && IsNormalValue(shifted_c)) {
      check.Apply(ab, kAdd, shifted_c);
      check.Apply(shifted_c, kSubtract, ab);
      check.Apply(a, kAdd, shifted_c);
      check.Apply(shifted_c, kSubtract, a);
    }
    ExtendedReal d = pick.SomeSingle();
    ExtendedReal e = pick.SomeSingle();
    ExtendedReal f = pick.SomeSingle();
    ExtendedReal numerator =
        check.Apply(a, kSubtract, check.Apply(b, kMultiply, c));
    ExtendedReal denominator =
        check.Apply(d, kSubtract, check.Apply(e, kMultiply, f));
    ExtendedReal quotient = check.Apply(numerator, kDivide, denominator);
    check.Apply(quotient, kMultiply, quotient);

    // A product less its own Single rounding: the exact residue.
    Single rounded;
    if (!CatchRaisedError([&] { rounded = Store(ab, kWhere); })) {
      check.Apply(ab, kSubtract, rounded);
    }
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  std::printf("cross-checked %ld operations and %ld conversions in %.2f s\n",
              check.operations(), check.conversions(), seconds);
  for (const std::string& text : check.mismatches()) ADD_FAILURE() << text;
  EXPECT_EQ(check.mismatch_count(), 0);
}

}  // namespace
}  // namespace korvat
