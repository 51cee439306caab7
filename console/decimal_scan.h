#ifndef KORVAT_CONSOLE_DECIMAL_SCAN_H_
#define KORVAT_CONSOLE_DECIMAL_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvat {

// The characters of a number come from at most this many characters,
// counted from its first one; the window's end acts as the end of the text.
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

// The decimal syntax from `start`, passing over blanks, tabs, CR and LF
// anywhere inside the number. Stops at the first character that cannot
// continue the number (after the passed-over characters) or at the end of
// the window. A number written without such characters and with at most 18
// significant digits, as nearly every one is, takes a quicker path over
// its characters; the result is the same.
DecimalScan ScanDecimal(std::string_view text, size_t start);

// The same scan, character by character, for every text.
DecimalScan ScanDecimalByCharacter(std::string_view text, size_t start);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_DECIMAL_SCAN_H_
