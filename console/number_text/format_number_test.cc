// FormatNumber's texts: chosen cases, and against the exact reference.
#include "console/number_text/format_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>

#include "tests/unit_kit/number_reference.h"

namespace korvat {
namespace {

using reference::Random;
using reference::SampleOf;

std::string Format(float value) {
  return std::string(FormatNumber(Single(value)).view());
}

std::string FormatBits(uint32_t bits) {
  return std::string(FormatNumber(Single::FromBits(bits)).view());
}

// ---------------------------------------------------------------------------
// FormatNumber

struct FormatCase {
  float value;
  const char* text;
};

TEST(FormatNumberTest, EdgeCases) {
  const FormatCase kCases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1.0f, " 1"},
      {-1.0f, "-1"},
      {0.5f, " .5"},
      {-2.5f, "-2.5"},
      {-0.75f, "-.75"},
      {1000.0f, " 1000"},
      {65536.0f, " 65536"},
      {1234567.0f, " 1234567"},
      {1234567.5f, " 1234568"},
      {12345678.0f, " 1.234568E+07"},
      {10000000.0f, " 1E+07"},
      {10000005.0f, " 1.000001E+07"},  // exactly half-way at 7 digits
      {16777216.0f, " 1.677722E+07"},
      {0.1f, " .1"},
      {0.01f, " .01"},
      {0.001f, " .001"},
      {0.00001f, " .00001"},
      {0.0000001f, " .0000001"},
      {0.00000001f, " 1E-08"},
      {0.00000015f, " 1.5E-07"},
      {0.000123f, " .000123"},
      {0.00012345f, " 1.2345E-04"},
      {0.1234567f, " .1234567"},
      {0.01234567f, " 1.234567E-02"},
      {0.333333333333f, " .3333333"},
      {0.666666666667f, " .6666667"},
      {0.0333333333333f, " 3.333334E-02"},
      {3.14159265f, " 3.141593"},
      {99.99999f, " 99.99999"},
      {123.456f, " 123.456"},
      {1.5e20f, " 1.5E+20"},
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {std::numeric_limits<float>::min(), " 1.175494E-38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      // Further layouts: a point inside, zeros after the first digit of the
      // fraction, all seven 9s rounding up, the E+/E- boundaries.
      {-1234.5f, "-1234.5"},
      {10.05f, " 10.05"},
      {9999999.5f, " 1E+07"},
      {9999999.0f, " 9999999"},
      {100000000.0f, " 1E+08"},
      {0.00000012f, " 1.2E-07"},
      {0.0000012f, " .0000012"},
      {-3.0e-30f, "-3E-30"},
  };
  for (const FormatCase& c : kCases) {
    EXPECT_EQ(Format(c.value), c.text) << "value " << c.value;
  }
}

TEST(FormatNumberTest, RoundingOfSevenNines) {
  // Seven 9s and an eighth digit of 5 or more leave the single digit 1.
  EXPECT_EQ(FormatBits(0x3C23D70A), " .01");      // 0.0099999998
  EXPECT_EQ(FormatBits(0x358637BD), " .000001");  // 9.99999997E-07
  EXPECT_EQ(FormatBits(0x5368D4A5), " 1E+12");    // 999999995904
  // An eighth digit of 4 rounds down.
  EXPECT_EQ(FormatBits(0x3F7FFFFF), " .9999999");  // 0.99999994
  // The Single closest below a 7-digit half-way point of all, 1964.5 units
  // of 2^-64 short of .23739545: twice the bias, so it rounds down.
  EXPECT_EQ(FormatBits(0x614DE861), " 2.373954E+20");
}

TEST(FormatNumberTest, NotFiniteValues) {
  EXPECT_EQ(FormatBits(0x7F800000), " 1.#INF");
  EXPECT_EQ(FormatBits(0xFF800000), "-1.#INF");
  EXPECT_EQ(FormatBits(0xFFC00000), "-1.#IND");  // the default quiet NaN
  EXPECT_EQ(FormatBits(0x7FC00000), " 1.#NAN");
  EXPECT_EQ(FormatBits(0xFFC00001), "-1.#NAN");
  EXPECT_EQ(FormatBits(0x7FFFFFFF), " 1.#NAN");
  EXPECT_EQ(FormatBits(0xFF800001), "-1.#NAN");  // signalling
}

TEST(FormatNumberTest, LongestTextFitsTheCapacity) {
  EXPECT_EQ(Format(-std::numeric_limits<float>::max()), "-3.402823E+38");
  EXPECT_EQ(Format(-1.234567e-38f), "-1.234567E-38");
  EXPECT_EQ(Format(-0.1234567e-7f), "-1.234567E-08");
  EXPECT_EQ(Format(-0.0000001234567f), "-1.234567E-07");
}

// ---------------------------------------------------------------------------
// FormatNumber against the exact reference.

// Compares one Single with the reference. Where they differ the value must
// be one of the named bias-band values, rounded up.
class FormatComparison {
 public:
  void Check(uint32_t bits) {
    ++checked_;
    reference::ReferenceFormat expected = reference::FormatReference(bits);
    std::string got = FormatBits(bits);
    if (expected.in_bias_band) ++in_band_;
    if (got == expected.text) return;
    bool named = reference::IsNamedBiasBandValue(bits);
    EXPECT_TRUE(expected.in_bias_band && named &&
                got == expected.rounded_up_text)
        << std::hex << "bits 0x" << bits << std::dec << ": got \"" << got
        << "\", exact value gives \"" << expected.text << "\""
        << (expected.in_bias_band ? ", in the bias band" : "")
        << (named ? ", named" : ", not named");
  }
  ~FormatComparison() {
    std::cout << "compared " << checked_ << " values; " << in_band_
              << " in the bias band\n";
  }

 private:
  long checked_ = 0;
  long in_band_ = 0;
};

TEST(FormatNumberReferenceTest, PowerOfTwoBoundaries) {
  FormatComparison comparison;
  for (uint32_t sign : {0u, 0x80000000u}) {
    for (uint32_t field = 0; field <= 0xFF; ++field) {
      uint32_t boundary = sign | field << 23;
      for (int delta = -2; delta <= 2; ++delta) {
        uint32_t bits = boundary + static_cast<uint32_t>(delta);
        if (((bits ^ boundary) & 0x80000000u) != 0) continue;  // other sign
        comparison.Check(bits);
      }
    }
    for (uint32_t small = 1; small <= 64; ++small)
      comparison.Check(sign | small);
  }
}

TEST(FormatNumberReferenceTest, ValuesNearSevenDigitHalfWayPoints) {
  // Half-way points (10 * P + 5) * 10^(e - 8) for random 7-digit P across
  // the whole decimal range, and the Singles closest around each.
  FormatComparison comparison;
  Random random(20240611);
  const int kPoints = SampleOf(40000);
  for (int i = 0; i < kPoints; ++i) {
    uint64_t p = 1000000 + random() % 9000000;
    int e = -44 + static_cast<int>(random() % 84);
    std::string text = std::to_string(10 * p + 5) + "e" + std::to_string(e - 8);
    float nearest = std::strtof(text.c_str(), nullptr);
    if (std::isinf(nearest)) continue;
    uint32_t center = Single(nearest).bits();
    for (int delta = -3; delta <= 3; ++delta) {
      uint32_t bits = center + static_cast<uint32_t>(delta);
      if (bits >= 0x7F800000) continue;
      comparison.Check(bits);
      comparison.Check(bits | 0x80000000u);
    }
  }
  // Every Single that is exactly a half-way point of an integer: the odd
  // multiples of 5 from 10000005 up to 2^24.
  for (uint32_t n = 10000005; n <= 16777216; n += 10) {
    comparison.Check(Single(static_cast<float>(n)).bits());
  }
}

TEST(FormatNumberReferenceTest, SpreadBitPatterns) {
  // i * an odd constant runs through all 2^32 patterns; a prefix of it is
  // spread evenly over them.
  FormatComparison comparison;
  const uint32_t kCount = SampleOf(3000000);
  for (uint32_t i = 0; i < kCount; ++i) {
    uint32_t bits = i * 0x9E3779B1u;
    if ((bits & 0x7F800000) == 0x7F800000) continue;  // the table covers these
    comparison.Check(bits);
  }
}

}  // namespace
}  // namespace korvat
