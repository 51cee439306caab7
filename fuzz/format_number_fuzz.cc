// FormatNumber on any bit pattern: at most 13 characters, a sign character
// first, and for a finite value a text that ParseNumber reads back to within
// the rounding to 7 significant digits.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/number_text/number_text.h"
#include "errors/program_end/run_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t bits;
  std::memcpy(&bits, data, 4);
  korvat::Single x = korvat::Single::FromBits(bits);
  korvat::NumberText text = korvat::FormatNumber(x);
  std::string_view view = text.view();
  if (view.size() < 2 || view.size() > 13) std::abort();
  if (view[0] != ' ' && view[0] != '-') std::abort();
  if (view.back() == ' ') std::abort();
  float value = x.value();
  if (!std::isfinite(value)) return 0;

  korvat::ParsedNumber parsed{};
  auto error = korvat::CatchRaisedError(
      [&] { parsed = korvat::ParseNumber(view, 0, korvat::AtOffset(0x0002)); });
  // The largest Single prints as 3.402823E+38, which reads back in range.
  if (error) std::abort();
  if (parsed.terminator != korvat::kEndOfText) std::abort();
  double back = parsed.value.value();
  double tolerance = 6e-7 * std::fabs(static_cast<double>(value)) + 0x1p-149;
  if (std::fabs(back - value) > tolerance) std::abort();
  return 0;
}
