// ParseNumber: values, errors and terminators, and the exact reference.
#include "console/number_text/parse_number.h"

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_text/decimal_scan.h"
#include "errors/program_end/run_end.h"
#include "tests/unit_kit/number_reference.h"

namespace korvat {
namespace {

using reference::Random;
using reference::SampleOf;

constexpr FailurePoint kWhere = AtOffset(0x0234);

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

TEST(ParseNumberTest, ScanWindow) {
  // The digits of the number come from kScanWindow characters; the
  // character after the window is the terminator.
  Outcome cut = Parse(Padded("0.5", kScanWindow - 3, '0', "7"));
  ASSERT_FALSE(cut.error);
  EXPECT_EQ(cut.bits, Bits(0.5f));
  EXPECT_EQ(cut.terminator, '7');
  EXPECT_EQ(cut.next, kScanWindow + 1);
  // All the window's characters are digits of the value: 1 and as many
  // zeros as fill it overflows.
  EXPECT_EQ(Parse(Padded("1", kScanWindow - 1, '0', "")).error,
            std::optional<uint8_t>(6));

  // Passed-over blanks count toward the window: after "1" and the blanks
  // that fill it the window ends, and the "2" beyond it is the terminator.
  std::string spaced = Padded("1", kScanWindow - 1, ' ', "2");
  Outcome spaced_out = Parse(spaced);
  EXPECT_EQ(spaced_out.bits, Bits(1.0f));
  EXPECT_EQ(spaced_out.terminator, '2');

  // The window counts from after the prefix; the type mark may lie past it.
  std::string hex = Padded("&H", kScanWindow - 1, '0', "1F");
  Outcome hex_out = Parse(hex);
  EXPECT_EQ(hex_out.bits, Bits(1.0f));
  EXPECT_EQ(hex_out.terminator, 'F');
  std::string marked = Padded("", kScanWindow, '0', "%");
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

// ---------------------------------------------------------------------------
// ParseNumber against the exact reference.

struct TextCase {
  std::string text;
  reference::DecimalValue value;
  int exponent = 0;
  int terminator = kEndOfText;
  size_t next = 0;
};

// Compares ParseNumber with the reference over many texts. Where they
// differ, the exact value must lie near a binary64 rounding boundary and
// the result come from the binary64 neighbour; each such text is named.
class ParseComparison {
 public:
  void Check(const TextCase& c) {
    ++checked_;
    Outcome got = Parse(c.text);
    reference::ReferenceParse expected =
        reference::ParseReference(c.value, c.exponent);
    bool exact = reference::ScalingIsExact(c.value, c.exponent);
    if (exact) ++exact_;
    if (expected.near_boundary) ++near_boundary_;
    bool same = expected.overflow ? got.error == std::optional<uint8_t>(6)
                                  : !got.error && got.bits == expected.bits;
    if (!same) {
      bool neighbour = expected.neighbour_overflow
                           ? got.error == std::optional<uint8_t>(6)
                           : !got.error && got.bits == expected.neighbour_bits;
      EXPECT_TRUE(!exact && expected.near_boundary && neighbour)
          << '"' << c.text << "\": got "
          << (got.error ? "error " + std::to_string(*got.error)
                        : "bits " + std::to_string(got.bits))
          << ", exact value gives "
          << (expected.overflow ? "error 6"
                                : "bits " + std::to_string(expected.bits))
          << (expected.near_boundary ? " (near a binary64 boundary)" : "");
      if (neighbour) named_.push_back(c.text);
    }
    if (!got.error) {
      EXPECT_EQ(got.terminator, c.terminator) << '"' << c.text << '"';
      EXPECT_EQ(got.next, c.next) << '"' << c.text << '"';
    }
  }
  ~ParseComparison() {
    std::cout << "compared " << checked_ << " texts, " << exact_
              << " with exact scaling, " << near_boundary_
              << " near a binary64 rounding boundary; " << named_.size()
              << " took the neighbour:\n";
    for (const std::string& text : named_) std::cout << "  " << text << '\n';
  }

 private:
  long checked_ = 0;
  long exact_ = 0;
  long near_boundary_ = 0;
  std::vector<std::string> named_;
};

// The sign, digits and exponent of a value, with the significant digits
// worked out from the written mantissa.
reference::DecimalValue ValueOf(bool negative, const std::string& before,
                                const std::string& after) {
  reference::DecimalValue value;
  value.negative = negative;
  std::string all = before + after;
  size_t zeros = all.find_first_not_of('0');
  if (zeros == std::string::npos) return value;
  value.digits = all.substr(zeros);
  value.point_exponent =
      static_cast<int>(before.size()) - static_cast<int>(zeros);
  return value;
}

// A random decimal text: sign, 1 to 24 digits with or without a point, an
// exponent of either letter and case, blanks inside now and then, and a
// terminator after it.
TextCase RandomText(Random& random) {
  auto chance = [&](int percent) {
    return static_cast<int>(random() % 100) < percent;
  };
  TextCase c;
  std::string number;
  bool negative = false;
  switch (random() % 3) {
    case 0:
      break;
    case 1:
      number += '+';
      break;
    default:
      number += '-';
      negative = true;
  }
  int count = 1 + static_cast<int>(random() % (chance(10) ? 24 : 18));
  std::string digits;
  int leading_zeros = chance(15) ? static_cast<int>(random() % 5) : 0;
  for (int i = 0; i < count; ++i) {
    char digit = static_cast<char>('0' + random() % 10);
    if (i < leading_zeros) digit = '0';
    if (i == leading_zeros && digit == '0') digit = '7';
    digits += digit;
  }
  int point =
      chance(30)
          ? -1
          : static_cast<int>(random() % static_cast<uint64_t>(count + 1));
  std::string before =
      point < 0 ? digits : digits.substr(0, static_cast<size_t>(point));
  std::string after =
      point < 0 ? "" : digits.substr(static_cast<size_t>(point));
  number += before;
  if (point >= 0) number += '.' + after;
  c.value = ValueOf(negative, before, after);
  if (chance(70)) {
    number += "EeDd"[random() % 4];
    int magnitude = chance(4)   ? static_cast<int>(random() % 401)
                    : chance(1) ? 99999
                                : static_cast<int>(random() % 61);
    bool exponent_negative = chance(50);
    if (exponent_negative) {
      number += '-';
    } else if (chance(30)) {
      number += '+';
    }
    number += std::to_string(magnitude);
    c.exponent = exponent_negative ? -magnitude : magnitude;
  }
  if (chance(10)) {
    // Blanks, tabs, CRs and LFs anywhere inside.
    std::string spaced;
    for (char ch : number) {
      spaced += ch;
      if (chance(20)) spaced += " \t\r\n"[random() % 4];
    }
    number = spaced;
  }
  switch (random() % 3) {
    case 0:
      c.text = number;
      c.next = c.text.size();
      break;
    case 1:
      c.text = number + ",";
      c.terminator = ',';
      c.next = c.text.size();
      break;
    default:
      c.text = number + " ,7";
      c.terminator = ',';
      c.next = c.text.size() - 1;
  }
  return c;
}

TEST(ParseNumberReferenceTest, RandomTexts) {
  ParseComparison comparison;
  Random random(77);
  const int kTexts = SampleOf(2000000);
  for (int i = 0; i < kTexts; ++i) comparison.Check(RandomText(random));
}

// The exact decimal expansion of c * 2^j: its digits (no trailing zeros)
// and decimal exponent.
reference::DecimalValue DyadicValue(uint64_t c, int j) {
  mpz_class n = reference::FromUint64(c);
  int exponent = 0;
  if (j >= 0) {
    reference::ShiftLeft(n, j);
  } else {
    n *= reference::Pow(5, -j);  // c * 2^j = c * 5^-j / 10^-j
    exponent = j;
  }
  reference::DecimalValue value;
  std::string digits = n.get_str();
  value.point_exponent = static_cast<int>(digits.size()) + exponent;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  value.digits = digits;
  return value;
}

// 0.digits * 10^point_exponent as "d.ddd...E<exp>", exponent and all.
TextCase TextOf(const reference::DecimalValue& value) {
  TextCase c;
  c.value = value;
  c.text = std::string(value.negative ? "-" : "") + value.digits.substr(0, 1) +
           "." + value.digits.substr(1) + "E" +
           std::to_string(value.point_exponent - 1);
  c.next = c.text.size();
  return c;
}

// The value's first `count` digits, cut or rounded up in the last place.
reference::DecimalValue Shortened(reference::DecimalValue value, size_t count,
                                  bool up) {
  if (value.digits.size() <= count) return value;
  value.digits.resize(count);
  if (up) {
    int i = static_cast<int>(count) - 1;
    while (i >= 0 && value.digits[static_cast<size_t>(i)] == '9') {
      value.digits[static_cast<size_t>(i--)] = '0';
    }
    if (i < 0) {
      value.digits.insert(value.digits.begin(), '1');
      value.digits.pop_back();
      ++value.point_exponent;
    } else {
      ++value.digits[static_cast<size_t>(i)];
    }
  }
  while (value.digits.size() > 1 && value.digits.back() == '0') {
    value.digits.pop_back();
  }
  return value;
}

// Texts at and around the exact value c * 2^j: the whole expansion, and its
// first 16 to 19 digits cut and rounded up.
void CheckTextsAround(ParseComparison& comparison, uint64_t c, int j) {
  for (bool negative : {false, true}) {
    reference::DecimalValue exact = DyadicValue(c, j);
    exact.negative = negative;
    // The whole expansion, unless the scan window would cut it.
    TextCase whole = TextOf(exact);
    if (whole.text.size() <= kScanWindow) comparison.Check(whole);
    for (size_t count = 16; count <= 19; ++count) {
      comparison.Check(TextOf(Shortened(exact, count, false)));
      comparison.Check(TextOf(Shortened(exact, count, true)));
    }
  }
}

TEST(ParseNumberReferenceTest, TextsNearSingleTies) {
  // The midpoint between a random Single f * 2^E and the next one above,
  // (2f + 1) * 2^(E - 1), written exactly and cut to 16 to 19 digits.
  ParseComparison comparison;
  Random random(4099);
  const int kTies = SampleOf(40000);
  for (int i = 0; i < kTies; ++i) {
    uint32_t bits = 1 + static_cast<uint32_t>(random() % 0x7F7FFFFE);
    uint32_t field = bits >> 23;
    uint64_t f =
        field == 0 ? (bits & 0x7FFFFF) : ((bits & 0x7FFFFF) | 0x800000);
    int e = field == 0 ? -149 : static_cast<int>(field) - 150;
    CheckTextsAround(comparison, 2 * f + 1, e - 1);
  }
  // Ties of whole numbers, written with at most 18 digits: exact texts
  // that must round to even.
  for (int i = 0; i < SampleOf(20000); ++i) {
    int shift = static_cast<int>(random() % 36);  // 2^24 .. 2^60
    uint64_t f = 0x800000 | (random() & 0x7FFFFF);
    uint64_t tie = (2 * f + 1) << shift;
    TextCase c;
    c.text = std::to_string(tie);
    c.value = ValueOf(false, c.text, "");
    c.next = c.text.size();
    comparison.Check(c);
  }
}

TEST(ParseNumberReferenceTest, TextsNearTheThresholds) {
  ParseComparison comparison;
  // The Single overflow threshold 2^128 - 2^103 = (2^25 - 1) * 2^103 and
  // the largest Single (2^24 - 1) * 2^104.
  CheckTextsAround(comparison, (1u << 25) - 1, 103);
  CheckTextsAround(comparison, (1u << 24) - 1, 104);
  // The binary64 threshold (2 - 2^-54) * 2^1023 = (2^55 - 1) * 2^969, and
  // the largest binary64.
  CheckTextsAround(comparison, (uint64_t{1} << 55) - 1, 969);
  CheckTextsAround(comparison, (uint64_t{1} << 53) - 1, 971);
  // The subnormal Singles: half the smallest, the midpoints between the
  // first few, around the smallest normal, and the smallest normal itself.
  for (uint64_t odd = 1; odd <= 21; odd += 2) {
    CheckTextsAround(comparison, odd, -150);
  }
  CheckTextsAround(comparison, (1u << 24) - 1, -150);
  CheckTextsAround(comparison, (1u << 24) + 1, -150);
  CheckTextsAround(comparison, 1, -126);
  // Far below: half the smallest binary64 subnormal.
  CheckTextsAround(comparison, 1, -1075);
}

}  // namespace
}  // namespace korvat
