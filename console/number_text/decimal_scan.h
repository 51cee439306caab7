// The scan of a decimal number: its sign, significant digits and exponent.
#ifndef KORVAT_CONSOLE_NUMBER_TEXT_DECIMAL_SCAN_H_
#define KORVAT_CONSOLE_NUMBER_TEXT_DECIMAL_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvat {

// The characters of a number come from at most this many characters,
// counted from its first one; the window's end acts as the end of the text.
// It is also the longest answer line (kMaxLineLength of the line editor is
// this constant), so that a number typed on a full line is read whole: the
// one place to change both.
inline constexpr size_t kScanWindow = 255;
// Significant digits of a decimal mantissa that take part in its value.
inline constexpr int kSignificantDigits = 18;
// The written exponent stops growing here.
inline constexpr int kExponentCap = 32767;

// What the scan of a decimal number found, before its value is worked out.
struct DecimalScan {
  size_t end = 0;             // the first character after the number
  bool negative = false;      // a "-" sign
  bool written_whole = true;  // no point and no exponent letter
  // The first significant digits as an integer, how many there are (at
  // most 18), and the decimal exponent of the mantissa, that is the
  // mantissa is 0.d1d2d3... * 10^point_exponent.
  uint64_t digits = 0;
  int digit_count = 0;
  int point_exponent = 0;
  int exponent = 0;  // the written exponent, with its sign, within +-32767
};

// The helpers of the scans.
namespace decimal_scan {

// The blank and the control characters as bits of one word, so that a
// test is one shift.
constexpr uint64_t Bit(char c) { return uint64_t{1} << c; }
// Inside a decimal number blanks, tabs, CR and LF are passed over.
constexpr uint64_t kPassedOverInNumber =
    Bit(' ') | Bit('\t') | Bit('\n') | Bit('\r');

inline bool IsPassedOverInNumber(unsigned char c) {
  return c <= ' ' && (kPassedOverInNumber >> c & 1) != 0;
}

inline bool IsDigit(unsigned char c) {
  return static_cast<unsigned>(c - '0') <= 9;
}

inline bool IsExponentLetter(unsigned char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

inline size_t WindowEnd(std::string_view text, size_t start) {
  return text.size() - start > kScanWindow ? start + kScanWindow : text.size();
}

}  // namespace decimal_scan

// The decimal syntax from `start`, passing over blanks, tabs, CR and LF
// anywhere inside the number. Stops at the first character that cannot
// continue the number (after the passed-over characters) or at the end of
// the window. A number written without such characters and with at most 18
// significant digits, as nearly every one is, takes a quicker path over
// its characters; the result is the same. ScanDecimalByCharacter is the same
// scan, character by character, for every text.
DecimalScan ScanDecimalByCharacter(std::string_view text, size_t start);

// The quicker path on its own, into a `number` as DecimalScan() leaves it:
// the number's characters stand together. Gives false, with `number` to be
// set aside, when a passed-over character is followed by one that
// continues the number, or when more than 18 significant digits were
// written.
// Inline, so that the scan of a number costs no call.
inline bool ScanPlainDecimal(std::string_view text, size_t start,
                             DecimalScan& number) {
  using namespace decimal_scan;
  const size_t end = WindowEnd(text, start);
  const unsigned char* const chars =
      reinterpret_cast<const unsigned char*>(text.data());
  size_t i = start;
  if (i < end && (chars[i] == '+' || chars[i] == '-')) {
    number.negative = chars[i] == '-';
    ++i;
  }
  // Leading zeros count for nothing; after the point each moves the first
  // significant digit one place further right.
  while (i < end && chars[i] == '0') ++i;
  const size_t whole_start = i;
  uint64_t digits = 0;
  for (; i < end && IsDigit(chars[i]); ++i) {
    digits = digits * 10 + (chars[i] - unsigned{'0'});
  }
  size_t count = i - whole_start;
  int point_exponent = static_cast<int>(count);
  bool seen_point = false;
  if (i < end && chars[i] == '.') {
    seen_point = true;
    number.written_whole = false;
    ++i;
    if (count == 0) {
      const size_t zeros_start = i;
      while (i < end && chars[i] == '0') ++i;
      point_exponent = -static_cast<int>(i - zeros_start);
    }
    const size_t fraction_start = i;
    for (; i < end && IsDigit(chars[i]); ++i) {
      digits = digits * 10 + (chars[i] - unsigned{'0'});
    }
    count += i - fraction_start;
  }
  // Beyond 18 digits the value above has wrapped around: the scan by
  // character keeps the first 18.
  if (count > static_cast<size_t>(kSignificantDigits)) return false;

  // What may follow a passed-over character and still belong to the
  // number, by where the scan stopped.
  bool exponent_started = false;  // the letter seen
  bool exponent_signed_or_digits = false;
  if (i < end && IsExponentLetter(chars[i])) {
    exponent_started = true;
    number.written_whole = false;
    ++i;
    bool exponent_negative = false;
    if (i < end && (chars[i] == '+' || chars[i] == '-')) {
      exponent_negative = chars[i] == '-';
      exponent_signed_or_digits = true;
      ++i;
    }
    int exponent = 0;
    for (; i < end && IsDigit(chars[i]); ++i) {
      exponent_signed_or_digits = true;
      exponent = exponent * 10 + (chars[i] - '0');
      if (exponent > kExponentCap) exponent = kExponentCap;
    }
    number.exponent = exponent_negative ? -exponent : exponent;
  }
  const size_t stop = i;
  while (i < end && IsPassedOverInNumber(chars[i])) ++i;
  if (i != stop && i < end) {
    const unsigned char c = chars[i];
    // Before anything at all, a sign too may follow.
    const bool continues = stop == start || IsDigit(c) ||
                           (!exponent_started && ((c == '.' && !seen_point) ||
                                                  IsExponentLetter(c))) ||
                           (exponent_started && !exponent_signed_or_digits &&
                            (c == '+' || c == '-'));
    if (continues) return false;
  }
  number.end = i;
  number.digits = digits;
  number.digit_count = static_cast<int>(count);
  number.point_exponent = point_exponent;
  return true;
}

inline DecimalScan ScanDecimal(std::string_view text, size_t start) {
  DecimalScan number;
  if (ScanPlainDecimal(text, start, number)) return number;
  return ScanDecimalByCharacter(text, start);
}

}  // namespace korvat

#endif  // KORVAT_CONSOLE_NUMBER_TEXT_DECIMAL_SCAN_H_
