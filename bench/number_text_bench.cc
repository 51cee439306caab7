// FormatNumber beside snprintf("%.7G") and ParseNumber beside strtof, on
// the same mixed inputs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/number_inputs.h"
#include "console/number_text/number_text.h"

namespace korvat {
namespace {

// A constant built at compile time, so the timed calls of ParseNumber that receive it spend
// nothing on making it.
constexpr FailurePoint kWhere = AtOffset(0x03F0);

void BM_FormatNumber(benchmark::State& state) {
  // The first call builds the table, so it is fetched before the loop over state, where timing
  // starts.
  const std::vector<float>& values = MixedValues();
  for (auto _ : state) {
    for (float value : values) {
      NumberText text = FormatNumber(Single(value));
      // Nothing reads the text, so without this the compiler could drop the conversion and time an
      // empty loop.
      benchmark::DoNotOptimize(text);
    }
  }
  // One iteration converts the whole table of 4096 values, so 10 iterations count as 40960 items
  // and the reported rate is per single conversion.
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FormatNumber);

void BM_SnprintfG7(benchmark::State& state) {
  const std::vector<float>& values = MixedValues();
  // Room enough for a finite float: the longest texts, such as -1.175494E-38, take 13 characters
  // and the closing null.
  char buffer[32];
  for (auto _ : state) {
    for (float value : values) {
      std::snprintf(buffer, sizeof buffer, "%.7G", value);
      benchmark::DoNotOptimize(buffer);
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_SnprintfG7);

void BM_ParseNumber(benchmark::State& state) {
  // Building the texts also builds the values they come from, both ahead of the timed loop.
  const std::vector<std::string>& texts = MixedTexts();
  for (auto _ : state) {
    for (const std::string& text : texts) {
      ParsedNumber parsed = ParseNumber(text, 0, kWhere);
      benchmark::DoNotOptimize(parsed);
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_ParseNumber);

void BM_Strtof(benchmark::State& state) {
  const std::vector<std::string>& texts = MixedTexts();
  for (auto _ : state) {
    for (const std::string& text : texts) {
      char* end;
      float value = std::strtof(text.c_str(), &end);
      benchmark::DoNotOptimize(value);
      benchmark::DoNotOptimize(end);
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_Strtof);

}  // namespace
}  // namespace korvat

BENCHMARK_MAIN();
