// FormatNumber beside snprintf("%.7G") and ParseNumber beside strtof, on
// the same mixed inputs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/number_text.h"

namespace korvat {
namespace {

constexpr FailurePoint kWhere = AtOffset(0x03F0);

uint64_t Next(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// A mix of what the program meets: whole numbers, data with a few decimals,
// values across the whole range, and arbitrary finite bit patterns.
const std::vector<float>& MixedValues() {
  static const std::vector<float> values = [] {
    std::vector<float> v;
    uint64_t state = 12345;
    for (int i = 0; i < 4096; ++i) {
      uint64_t r = Next(state);
      switch (i % 4) {
        case 0:
          v.push_back(static_cast<float>(r % 100000));
          break;
        case 1:
          v.push_back(
              static_cast<float>(static_cast<int64_t>(r % 2000001) - 1000000) /
              100.0f);
          break;
        case 2: {
          float mantissa = static_cast<float>(r % 10000000) / 1e6f;
          int power = static_cast<int>((r >> 32) % 61) - 30;
          v.push_back(std::strtof(
              (std::to_string(mantissa) + "e" + std::to_string(power)).c_str(),
              nullptr));
          break;
        }
        default: {
          uint32_t bits = static_cast<uint32_t>(r);
          if ((bits & 0x7F800000) == 0x7F800000) bits &= 0xBFFFFFFF;
          float f;
          std::memcpy(&f, &bits, sizeof f);
          v.push_back(f);
        }
      }
    }
    return v;
  }();
  return values;
}

// The texts of the same values, as the C library writes them, plus typed
// forms.
const std::vector<std::string>& MixedTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    for (float value : MixedValues()) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.7G", value);
      t.emplace_back(buffer);
    }
    return t;
  }();
  return texts;
}

void BM_FormatNumber(benchmark::State& state) {
  const std::vector<float>& values = MixedValues();
  for (auto _ : state) {
    for (float value : values) {
      NumberText text = FormatNumber(Single(value));
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FormatNumber);

void BM_SnprintfG7(benchmark::State& state) {
  const std::vector<float>& values = MixedValues();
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
