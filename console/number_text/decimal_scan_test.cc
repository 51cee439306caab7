// The quick decimal scan against the scan character by character.
#include "console/number_text/decimal_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit_kit/number_reference.h"

namespace korvat {
namespace {

using reference::Random;
using reference::SampleOf;

void ExpectSameScan(std::string_view text, size_t start) {
  const DecimalScan quick = ScanDecimal(text, start);
  const DecimalScan slow = ScanDecimalByCharacter(text, start);
  std::string where = "\"";
  where.append(text).append("\" from ").append(std::to_string(start));
  EXPECT_EQ(quick.end, slow.end) << where;
  EXPECT_EQ(quick.negative, slow.negative) << where;
  EXPECT_EQ(quick.written_whole, slow.written_whole) << where;
  EXPECT_EQ(quick.digits, slow.digits) << where;
  EXPECT_EQ(quick.digit_count, slow.digit_count) << where;
  EXPECT_EQ(quick.point_exponent, slow.point_exponent) << where;
  EXPECT_EQ(quick.exponent, slow.exponent) << where;
}

TEST(DecimalScanTest, ChosenTextsScanAlike) {
  // Passed-over characters inside and after the number, in every state of
  // the scan; leading zeros on both sides of the point; more than 18 digits;
  // the exponent cap.
  const char* const kTexts[] = {
      "",
      "5",
      "-1.5E-3,",
      "\r5",
      "- 5",
      "- .5",
      "+ E5",
      "1E +5",
      "1E- 5",
      "1E5 5",
      "1.5 .",
      "1.5E3 E",
      "5 E3",
      "5 e",
      "12 ,",
      "12 !",
      "1 2 3",
      "1 . 5 E 2",
      "0.000",
      "000.0012",
      "00",
      ".",
      "-.",
      "E",
      "1234567890123456789",
      "123456789012345678",
      "0.0000123456789012345678",
      "1.23456789012345678",
      "1.234567890123456789",
      "1e99999",
      "1d-99999 ",
      "7\t\r\n",
      "7\t\r\n8",
  };
  for (const char* text : kTexts) ExpectSameScan(text, 0);
}

TEST(DecimalScanTest, WindowEndsTheNumberOnEitherPath) {
  // kScanWindow characters from the start: the window's end cuts the
  // digits, the exponent or a run of blanks before more digits.
  for (size_t length = kScanWindow - 5; length <= kScanWindow + 5; ++length) {
    const std::string ones(length, '1');
    const std::string zeros(length, '0');
    const std::string blanks(length, ' ');
    std::string fraction = "1.";
    fraction.append(zeros).append("5");
    std::string exponent(zeros, 4);  // four zeros fewer
    exponent.append("1E123456");
    std::string apart = "5";
    apart.append(blanks).append("5");
    std::string later = "x";
    later.append(zeros).append("7");
    for (const std::string& text : {ones, fraction, exponent, apart}) {
      ExpectSameScan(text, 0);
    }
    ExpectSameScan(later, 1);
  }
}

// Random texts over the characters of numbers, the passed-over ones and a
// few others; half of them well-formed numbers as data files and typed
// answers hold them.
std::string RandomText(Random& random) {
  static const char kAlphabet[] = "0123456789012345.EeDd+- \t\r\n,x!%";
  std::string text;
  if (random() % 2 == 0) {
    const size_t length = random() % 32;
    for (size_t i = 0; i < length; ++i) {
      text += kAlphabet[random() % (sizeof kAlphabet - 1)];
    }
    return text;
  }
  if (random() % 3 == 0) text += "+-"[random() % 2];
  const int whole = static_cast<int>(random() % 12);
  const int fraction = static_cast<int>(random() % 12);
  const int zeros = random() % 4 == 0 ? static_cast<int>(random() % 4) : 0;
  text += std::string(static_cast<size_t>(zeros), '0');
  for (int i = 0; i < whole; ++i)
    text += static_cast<char>('0' + random() % 10);
  if (random() % 2 == 0) {
    text += '.';
    for (int i = 0; i < fraction; ++i) {
      text += static_cast<char>('0' + random() % 10);
    }
  }
  if (random() % 2 == 0) {
    text += "EeDd"[random() % 4];
    if (random() % 2 == 0) text += "+-"[random() % 2];
    text += std::to_string(random() % (random() % 8 == 0 ? 100000 : 40));
  }
  // Now and then a passed-over character inside or after it, then more.
  if (random() % 4 == 0) {
    text.insert(random() % (text.size() + 1), 1, " \t\r\n"[random() % 4]);
  }
  if (random() % 2 == 0) text += " ,\t5E!."[random() % 7];
  return text;
}

TEST(DecimalScanTest, RandomTextsScanAlike) {
  Random random(3141);
  const int kTexts = SampleOf(2000000);
  for (int i = 0; i < kTexts; ++i) {
    const std::string text = RandomText(random);
    ExpectSameScan(text, text.empty() ? 0 : random() % (text.size() + 1));
  }
}

}  // namespace
}  // namespace korvat
