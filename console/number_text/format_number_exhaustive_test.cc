// FormatNumber against the exact reference for every one of the 2^32 bit
// patterns, on all cores. Minutes long: run by the exhaustive test preset
// only.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/number_text/format_number.h"
#include "tests/unit_kit/number_reference.h"

namespace korvat {
namespace {

// The few units of 2^-64 by which the scaling's roundings may move the
// fraction: closer than this to the bias, a value may round either way.
constexpr double kScalingUnits = 8;

struct BandValue {
  uint32_t bits;
  double gap_units;
  bool rounded_up;
  std::string text;
};

struct Findings {
  std::vector<BandValue> band;
  std::vector<std::string> failures;
  uint64_t compared = 0;
  // The value that comes closest below a half-way point, and how close.
  uint32_t closest_bits = 0;
  double closest_units = 1e30;
  uint64_t near_half = 0;  // within 10^-14 below a half-way point
};

// Checks one magnitude and its negative; the reference is worked out once,
// since the negative text differs only in its sign character.
void CheckMagnitude(uint32_t magnitude, Findings& findings) {
  reference::ReferenceFormat expected = reference::FormatReference(magnitude);
  if (expected.near_half_below) {
    findings.near_half += 2;
    if (expected.gap_units < findings.closest_units) {
      findings.closest_units = expected.gap_units;
      findings.closest_bits = magnitude;
    }
  }
  for (uint32_t sign : {0u, 0x80000000u}) {
    const uint32_t bits = magnitude | sign;
    std::string got(FormatNumber(Single::FromBits(bits)).view());
    std::string want = expected.text;
    std::string up = expected.rounded_up_text;
    if (sign != 0 && magnitude != 0 && magnitude < 0x7F800000) {
      want[0] = '-';
      if (!up.empty()) up[0] = '-';
    } else if (sign != 0 && magnitude >= 0x7F800000) {
      want = reference::FormatReference(bits).text;
    }
    ++findings.compared;
    const bool rounded_up = expected.in_bias_band && got == up;
    if (expected.in_bias_band) {
      findings.band.push_back({bits, expected.gap_units, rounded_up, got});
      // Short of the half by clearly less than the bias: must round up.
      if (expected.gap_units < 922 - kScalingUnits && !rounded_up) {
        findings.failures.push_back("not rounded up: " + got);
      }
    }
    if (got != want && !rounded_up) {
      char line[160];
      std::snprintf(line, sizeof line, "bits 0x%08X: got \"%s\", want \"%s\"",
                    bits, got.c_str(), want.c_str());
      findings.failures.push_back(line);
    }
  }
}

TEST(FormatNumberExhaustiveTest, EverySingleAgreesWithTheExactReference) {
  const auto start = std::chrono::steady_clock::now();
  constexpr uint32_t kBlockSize = 1u << 20;
  constexpr uint32_t kBlocks = 0x80000000u / kBlockSize;  // the magnitudes
  std::atomic<uint32_t> next_block{0};
  std::mutex merge;
  Findings all;

  auto work = [&] {
    Findings findings;
    for (uint32_t block; (block = next_block++) < kBlocks;) {
      for (uint32_t i = 0; i < kBlockSize; ++i) {
        CheckMagnitude(block * kBlockSize + i, findings);
      }
    }
    std::lock_guard<std::mutex> lock(merge);
    all.compared += findings.compared;
    all.near_half += findings.near_half;
    if (findings.closest_units < all.closest_units) {
      all.closest_units = findings.closest_units;
      all.closest_bits = findings.closest_bits;
    }
    all.band.insert(all.band.end(), findings.band.begin(), findings.band.end());
    all.failures.insert(all.failures.end(), findings.failures.begin(),
                        findings.failures.end());
  };
  const unsigned thread_count =
      std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < thread_count; ++i) threads.emplace_back(work);
  for (std::thread& thread : threads) thread.join();

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  EXPECT_EQ(all.compared, uint64_t{1} << 32);
  for (size_t i = 0; i < all.failures.size() && i < 50; ++i) {
    ADD_FAILURE() << all.failures[i];
  }
  EXPECT_TRUE(all.failures.empty()) << all.failures.size() << " failures";

  // Every value that the bias lifted is one of the named ones, and every
  // named one was found.
  std::sort(
      all.band.begin(), all.band.end(),
      [](const BandValue& a, const BandValue& b) { return a.bits < b.bits; });
  std::vector<uint32_t> lifted, named;
  for (const BandValue& value : all.band) {
    if (value.rounded_up) lifted.push_back(value.bits);
  }
  for (const reference::BiasBandValue& value : reference::kBiasBandValues) {
    named.push_back(value.magnitude_bits);
    named.push_back(value.magnitude_bits | 0x80000000u);
  }
  std::sort(named.begin(), named.end());
  EXPECT_EQ(lifted, named);

  std::printf(
      "%llu bit patterns in %.1f s on %u threads; %zu in the bias "
      "band, %zu of them rounded up:\n",
      static_cast<unsigned long long>(all.compared), seconds, thread_count,
      all.band.size(), lifted.size());
  std::printf(
      "%llu values lie less than 1E-14 below a half-way point; the "
      "closest, 0x%08X (%s), by %.1f units of 2^-64 (the bias is "
      "922)\n",
      static_cast<unsigned long long>(all.near_half), all.closest_bits,
      std::string(FormatNumber(Single::FromBits(all.closest_bits)).view())
          .c_str(),
      all.closest_units);
  for (const BandValue& value : all.band) {
    std::printf("  0x%08X %-14s %.3f units below the half%s\n", value.bits,
                value.text.c_str(), value.gap_units,
                value.rounded_up ? ", rounded up" : ", rounded down");
  }
}

}  // namespace
}  // namespace korvat
