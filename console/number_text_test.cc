#include "console/number_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "errors/run_end.h"

namespace korvat {
namespace {

constexpr FailurePoint kWhere = AtOffset(0x0234);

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
// ParseNumber

// The outcome of one ParseNumber call: the value bits, the terminator and
// the next position, or the error it raised.
struct Outcome {
  std::optional<uint8_t> error;
  uint32_t bits = 0;
  int terminator = 0;
  size_t next = 0;
};

Outcome Parse(std::string_view text, size_t position = 0) {
  Outcome outcome;
  outcome.error = CatchRaisedError([&] {
    ParsedNumber parsed = ParseNumber(text, position, kWhere);
    outcome.bits = parsed.value.bits();
    outcome.terminator = parsed.terminator;
    outcome.next = parsed.next;
  });
  return outcome;
}

uint32_t Bits(float value) { return Single(value).bits(); }

// head, then `count` copies of `fill`, then tail.
std::string Padded(std::string_view head, size_t count, char fill,
                   std::string_view tail) {
  std::string text(head);
  text.append(count, fill);
  text.append(tail);
  return text;
}

struct ParseCase {
  std::string_view text;
  uint32_t bits;
  int terminator;
};

TEST(ParseNumberTest, EdgeCases) {
  const ParseCase kCases[] = {
      {"1.5", Bits(1.5f), kEndOfText},
      {"  -2.25", Bits(-2.25f), kEndOfText},
      {".5", Bits(0.5f), kEndOfText},
      {"5.", Bits(5.0f), kEndOfText},
      {"1E3", Bits(1000.0f), kEndOfText},
      {"1e+3", Bits(1000.0f), kEndOfText},
      {"1D3", Bits(1000.0f), kEndOfText},
      {"1d3", Bits(1000.0f), kEndOfText},
      {"2.5E-3", Bits(0.0025f), kEndOfText},
      {"1 000", Bits(1000.0f), kEndOfText},
      {"- 5", Bits(-5.0f), kEndOfText},
      {"12,7", Bits(12.0f), ','},
      {"12abc", Bits(12.0f), 'A'},
      {"", 0, kEndOfText},
      {"abc", 0, 'A'},
      {"+", 0, kEndOfText},
      {"-", 0, kEndOfText},
      {".", 0, kEndOfText},
      {"-0", 0, kEndOfText},
      {"1E", Bits(1.0f), kEndOfText},
      {"&H1F", Bits(31.0f), kEndOfText},
      {"&O17", Bits(15.0f), kEndOfText},
      {"&17", Bits(15.0f), kEndOfText},
      {"&HFFFF", Bits(-1.0f), kEndOfText},
      {"&H", 0, kEndOfText},
      {"12%", Bits(12.0f), kEndOfText},
      {"12&", Bits(12.0f), kEndOfText},
      {"1.5#", Bits(1.5f), kEndOfText},
      {"1.5!", Bits(1.5f), kEndOfText},
      {"3.4028235E38", 0x7F7FFFFF, kEndOfText},
      {"1E-46", 0, kEndOfText},
      {"1E-400", 0, kEndOfText},
      {"1E-99999", 0, kEndOfText},
      {"1E-45", 0x00000001, kEndOfText},
      {"16777217", Bits(16777216.0f), kEndOfText},
      // The binary64 step rounds it to the tie first, then the tie goes to
      // even.
      {"16777217.000000001", Bits(16777216.0f), kEndOfText},
      {"123456789012345678901234", Bits(1.2345679e23f), kEndOfText},
      // Blanks, tabs, CR and LF inside a decimal number; letters in either
      // case; a second point ends the number.
      {"1 . 5 E 2", Bits(150.0f), kEndOfText},
      {"\t\n 7\r\n", Bits(7.0f), kEndOfText},
      {"1.2.3", Bits(1.2f), '.'},
      {"1e-", Bits(1.0f), kEndOfText},
      {"2E--5", Bits(2.0f), '-'},
      {"0.000", 0, kEndOfText},
      {"-1E-50", 0x80000000, kEndOfText},  // the sign is applied after rounding
      {"000000000000000000000000012", Bits(12.0f), kEndOfText},
      {"1E-40", Bits(1e-40f), kEndOfText},
      {"1E-50", 0, kEndOfText},
      // Hexadecimal and octal: signs, both cases, the 16- and 32-bit rules.
      {"&h1f", Bits(31.0f), kEndOfText},
      {"&o777", Bits(511.0f), kEndOfText},
      {"&H8000", Bits(-32768.0f), kEndOfText},
      {"&H10000", Bits(65536.0f), kEndOfText},
      {"&HFFFFFFFF", Bits(-1.0f), kEndOfText},
      {"&H7FFFFFFF", Bits(2147483648.0f), kEndOfText},
      {"&H80000000", Bits(-2147483648.0f), kEndOfText},
      {"&H-1", Bits(-1.0f), kEndOfText},
      {"&H-FFFF", Bits(-65535.0f), kEndOfText},
      {"&H+1F", Bits(31.0f), kEndOfText},
      {"&H1 F", Bits(1.0f), 'F'},  // nothing is passed over inside
      {"&18", Bits(1.0f), '8'},
      {"&", 0, kEndOfText},
      {"&HFFFF%", Bits(-1.0f), kEndOfText},
      // Type marks: after passed-over blanks, then the terminator.
      {"12 % ,", Bits(12.0f), ','},
      {"-32768%", Bits(-32768.0f), kEndOfText},
      {"32767%", Bits(32767.0f), kEndOfText},
      {"2147483647&", Bits(2147483648.0f), kEndOfText},
      {"-2147483648&", Bits(-2147483648.0f), kEndOfText},
      {"%", 0, kEndOfText},
      {"1.5!x", Bits(1.5f), 'X'},
      {"12 east", Bits(12.0f), 'A'},  // the E is the exponent letter
      {"5\r,", Bits(5.0f), ','},
      {"&H5\r", Bits(5.0f), '\r'},  // the terminator skip keeps CR
  };
  for (const ParseCase& c : kCases) {
    Outcome outcome = Parse(c.text);
    ASSERT_FALSE(outcome.error) << '"' << c.text << '"';
    EXPECT_EQ(outcome.bits, c.bits) << '"' << c.text << '"';
    EXPECT_EQ(outcome.terminator, c.terminator) << '"' << c.text << '"';
  }
}

TEST(ParseNumberTest, RaisedErrors) {
  struct ErrorCase {
    std::string_view text;
    uint8_t error;
  };
  const ErrorCase kCases[] = {
      {"1.5%", 13},
      {"40000%", 13},
      {"1.5&", 13},
      {"32768%", 13},
      {"-32769%", 13},
      {"1E2%", 13},
      {"12.%", 13},
      {"2147483648&", 13},
      {"-2147483649&", 13},
      {"12345678901234567890%", 13},
      {"&H10000%", 13},
      {"1E400%", 13},  // the type mark is looked at before the value
      {"3.5E38", 6},
      {"1E39", 6},
      {"1E400", 6},
      {"1E99999", 6},
      {"-1E39", 6},
      {"3.40282357E38", 6},  // rounds to 2^128 in Single
      {"1.8E308", 6},        // beyond binary64
      {"&H100000000", 6},    // more than 32 bits of digits
  };
  for (const ErrorCase& c : kCases) {
    EXPECT_EQ(Parse(c.text).error, std::optional<uint8_t>(c.error))
        << '"' << c.text << '"';
  }
}

TEST(ParseNumberTest, PositionsAndTerminators) {
  // The next position is just after the terminator, or the text's end.
  Outcome first = Parse("  12 , 34 x", 0);
  EXPECT_EQ(first.bits, Bits(12.0f));
  EXPECT_EQ(first.terminator, ',');
  EXPECT_EQ(first.next, 6u);
  Outcome second = Parse("  12 , 34 x", first.next);
  EXPECT_EQ(second.bits, Bits(34.0f));
  EXPECT_EQ(second.terminator, 'X');
  EXPECT_EQ(second.next, 11u);
  Outcome end = Parse("7  ", 0);
  EXPECT_EQ(end.terminator, kEndOfText);
  EXPECT_EQ(end.next, 3u);
  // "1.2.3" stops at the second point and consumes it.
  Outcome point = Parse("1.2.3");
  EXPECT_EQ(point.next, 4u);
  // A position past the end reads as the empty text.
  Outcome past = Parse("5", 9);
  EXPECT_EQ(past.bits, 0u);
  EXPECT_EQ(past.terminator, kEndOfText);
  EXPECT_EQ(past.next, 1u);
}

TEST(ParseNumberTest, ScanWindowOf255Characters) {
  // The digits of the number come from 255 characters; the character after
  // the window is the terminator.
  Outcome cut = Parse(Padded("0.5", 252, '0', "7"));
  ASSERT_FALSE(cut.error);
  EXPECT_EQ(cut.bits, Bits(0.5f));
  EXPECT_EQ(cut.terminator, '7');
  EXPECT_EQ(cut.next, 256u);
  // All 255 characters are digits of the value: 1E254 overflows.
  EXPECT_EQ(Parse(Padded("1", 254, '0', "")).error, std::optional<uint8_t>(6));

  // Passed-over blanks count toward the window: after "1" and 254 blanks
  // the window ends, and the "2" beyond it is the terminator.
  std::string spaced = Padded("1", 254, ' ', "2");
  Outcome spaced_out = Parse(spaced);
  EXPECT_EQ(spaced_out.bits, Bits(1.0f));
  EXPECT_EQ(spaced_out.terminator, '2');

  // The window counts from after the prefix; the type mark may lie past it.
  std::string hex = Padded("&H", 254, '0', "1F");
  Outcome hex_out = Parse(hex);
  EXPECT_EQ(hex_out.bits, Bits(1.0f));
  EXPECT_EQ(hex_out.terminator, 'F');
  std::string marked = Padded("", 255, '0', "%");
  Outcome marked_out = Parse(marked);
  ASSERT_FALSE(marked_out.error);
  EXPECT_EQ(marked_out.terminator, kEndOfText);

  // Leading zeros after the point move the first digit inside the window.
  std::string small = Padded(".", 44, '0', "14");
  EXPECT_EQ(Parse(small).bits, 0x00000001u);
}

TEST(ParseNumberTest, EighteenSignificantDigitsCount) {
  // 2^24 + 1 + 1.9E-9 lies above the binary64 midpoint 2^24 + 1 + 2^-29
  // (about 1.86E-9), so it rounds up past the Single tie. With a 19th digit
  // the 1.89E-9 of the text is cut to 1.8E-9, below that midpoint: binary64
  // makes it the tie, which goes to even.
  EXPECT_EQ(Parse("16777217.0000000019").bits, Bits(16777218.0f));
  EXPECT_EQ(Parse("16777217.00000000189").bits, Bits(16777216.0f));
  // Dropped digits before the point still move it.
  EXPECT_EQ(Parse("1000000000000000000000").bits, Bits(1e21f));
  EXPECT_EQ(Parse("1234567890123456789999e-4").bits,
            Bits(123456789012345678.0f));
}

}  // namespace
}  // namespace korvat
