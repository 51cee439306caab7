// ParseNumber on any text: it gives a finite Single or raises error 6 or 13,
// never anything else, and the position it returns lies within the text.
// The quick scan of a decimal number finds what the scan by character
// finds, and the quick value of a decimal number, where it is taken, is
// the table's.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/number_text/decimal_scan.h"
#include "console/number_text/decimal_value.h"
#include "console/number_text/number_text.h"
#include "errors/program_end/run_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the start position, the rest is the text.
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t position = text.empty() ? 0 : data[0] % (text.size() + 1);
  const korvat::DecimalScan quick = korvat::ScanDecimal(text, position);
  const korvat::DecimalScan slow =
      korvat::ScanDecimalByCharacter(text, position);
  if (quick.end != slow.end || quick.negative != slow.negative ||
      quick.written_whole != slow.written_whole ||
      quick.digits != slow.digits || quick.digit_count != slow.digit_count ||
      quick.point_exponent != slow.point_exponent ||
      quick.exponent != slow.exponent) {
    std::abort();
  }
  korvat::Single quick_value;
  if (slow.digit_count != 0 && korvat::QuickDecimalValue(slow, quick_value)) {
    korvat::Single table_value;
    auto table_error = korvat::CatchRaisedError([&] {
      table_value = korvat::ScaledDecimalValue(slow, korvat::AtOffset(0x0001));
    });
    // The quick range lies far inside the Singles: no error there.
    if (table_error) std::abort();
    const uint32_t sign = slow.negative ? 0x80000000u : 0;
    if ((quick_value.bits() | sign) != table_value.bits()) std::abort();
  }

  korvat::ParsedNumber parsed{};
  auto error = korvat::CatchRaisedError([&] {
    parsed = korvat::ParseNumber(text, position, korvat::AtOffset(0x0001));
  });
  if (error) {
    if (*error != 6 && *error != 13) std::abort();
    return 0;
  }
  if (!std::isfinite(parsed.value.value())) std::abort();
  if (parsed.next < position || parsed.next > text.size()) std::abort();
  if (parsed.terminator != korvat::kEndOfText &&
      (parsed.terminator < 0 || parsed.terminator > 255 ||
       (parsed.terminator >= 'a' && parsed.terminator <= 'z'))) {
    std::abort();
  }
  return 0;
}
