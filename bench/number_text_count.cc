// A fixed amount of number conversions for counting instructions, e.g.
//   valgrind --tool=callgrind --toggle-collect='*ParseNumber*'
//   number_text_count parse
// runs ParseNumber over the benchmark's texts a fixed number of times; the
// collected instructions divided by the calls printed are the cost of one.
// The choices: parse, strtof, format, snprintf.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/number_inputs.h"
#include "console/number_text/number_text.h"

namespace korvat {
namespace {

constexpr int kRounds = 20;

int Run(const char* what) {
  const std::vector<float>& values = MixedValues();
  const std::vector<std::string>& texts = MixedTexts();
  long calls = 0;
  unsigned sink = 0;  // keeps the results alive
  for (int round = 0; round < kRounds; ++round) {
    if (std::strcmp(what, "parse") == 0) {
      for (const std::string& text : texts) {
        sink += ParseNumber(text, 0, AtOffset(0x03F1)).value.bits();
      }
      calls += static_cast<long>(texts.size());
    } else if (std::strcmp(what, "strtof") == 0) {
      for (const std::string& text : texts) {
        char* end;
        float value = std::strtof(text.c_str(), &end);
        unsigned bits;
        std::memcpy(&bits, &value, sizeof bits);
        sink += bits;
      }
      calls += static_cast<long>(texts.size());
    } else if (std::strcmp(what, "format") == 0) {
      for (float value : values) {
        sink += static_cast<unsigned>(FormatNumber(Single(value)).view()[1]);
      }
      calls += static_cast<long>(values.size());
    } else if (std::strcmp(what, "snprintf") == 0) {
      char buffer[32];
      for (float value : values) {
        std::snprintf(buffer, sizeof buffer, "%.7G", value);
        sink += static_cast<unsigned char>(buffer[1]);
      }
      calls += static_cast<long>(values.size());
    } else {
      std::fprintf(stderr,
                   "usage: number_text_count parse|strtof|format|snprintf\n");
      return 2;
    }
  }
  std::printf("%ld calls (%u)\n", calls, sink);
  return 0;
}

}  // namespace
}  // namespace korvat

int main(int argc, char** argv) { return korvat::Run(argc > 1 ? argv[1] : ""); }
