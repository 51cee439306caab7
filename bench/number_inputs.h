// The inputs of the number conversion benchmarks: one fixed mix of values
// and the texts of the same values, shared by the timing benchmark and the
// instruction counting driver so that both measure the same work.
#ifndef KORVAT_BENCH_NUMBER_INPUTS_H_
#define KORVAT_BENCH_NUMBER_INPUTS_H_

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace korvat {

// SplitMix64: a fixed sequence of pseudo-random numbers.
inline uint64_t NextRandom(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// A mix of what the program meets: whole numbers, data with a few decimals,
// values across the whole range, and arbitrary finite bit patterns.
inline const std::vector<float>& MixedValues() {
  static const std::vector<float> values = [] {
    std::vector<float> v;
    uint64_t state = 12345;
    for (int i = 0; i < 4096; ++i) {
      uint64_t r = NextRandom(state);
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
inline const std::vector<std::string>& MixedTexts() {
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

}  // namespace korvat

#endif  // KORVAT_BENCH_NUMBER_INPUTS_H_
