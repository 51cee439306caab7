// The fit against the independent reference model: in process, and as the
// printed lines of whole runs over random data files and typed points.

#include "tests/unit_kit/fit_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/number_text/number_text.h"
#include "errors/program_end/run_end.h"
#include "fit/fit_line.h"
#include "fit/point_table.h"
#include "tests/program_kit/korvat_program.h"
#include "tests/program_kit/program_run.h"

namespace korvat {
namespace {

using reference::FitOutcome;
using reference::ReferenceFit;

// --- The reference's rounding; its worked fits stand in
// fit/fit_line_test.cc, beside the program's.

TEST(Reference, RoundsTiesToEvenAndKeepsSubnormals) {
  using reference::Binary;
  using reference::Round;
  // 2^24 + 1 is a tie between 2^24 and 2^24 + 2 at 24 bits: even wins.
  Binary tie = Binary::FromInteger((1 << 24) + 1);
  EXPECT_EQ(Round(tie, 24, -149).ToFloat(), 16777216.0f);
  Binary above = Binary::FromInteger((1 << 24) + 3);
  EXPECT_EQ(Round(above, 24, -149).ToFloat(), 16777220.0f);
  // Half the smallest subnormal is a tie with 0; three halves round to 2.
  Binary half;
  half.mantissa = 1;
  half.exponent = -150;
  EXPECT_EQ(Round(half, 24, -149).ToFloat(), 0.0f);
  half.mantissa = 3;
  EXPECT_EQ(Round(half, 24, -149).ToFloat(), 2 * 1.401298464e-45f);
  // At 64 bits 1/3 (binary 0.0101...) rounds up, 1/7 (0.001001...) down.
  Binary third =
      DivideRounded(Binary::FromInteger(1), Binary::FromInteger(3), 64, -16445);
  EXPECT_EQ(reference::Low64(third.mantissa), 0xAAAAAAAAAAAAAAABull);
  EXPECT_EQ(third.exponent, -65);
  Binary seventh =
      DivideRounded(Binary::FromInteger(1), Binary::FromInteger(7), 64, -16445);
  EXPECT_EQ(reference::Low64(seventh.mantissa), 0x9249249249249249ull);
  EXPECT_EQ(seventh.exponent, -66);
}

// --- Random data.

struct Points {
  std::vector<float> x;
  std::vector<float> y;
};

float RandomValue(std::mt19937_64& rng, int min_exponent, int max_exponent) {
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(min_exponent, max_exponent);
  double value = mantissa(rng) * std::pow(10.0, exponent(rng));
  return static_cast<float>(rng() % 2 == 0 ? value : -value);
}

// Data of one of several kinds: small whole numbers, noisy lines, values of
// wildly mixed size, equal x, values near the ends of the Single range.
Points RandomPoints(std::mt19937_64& rng, size_t count) {
  Points p;
  int kind = static_cast<int>(rng() % 8);
  std::uniform_int_distribution<int> small(-20, 20);
  // Equal whole x keep the sums exact: the denominator is then exactly 0,
  // over a numerator of 0 (error 6) or of a rounding residue (error 11).
  float equal_x = rng() % 2 == 0 ? RandomValue(rng, -3, 3)
                                 : static_cast<float>(1 + rng() % 9);
  float intercept = RandomValue(rng, -4, 6);
  float slope = RandomValue(rng, -4, 4);
  int scale = static_cast<int>(rng() % 13) - 6;
  for (size_t i = 0; i < count; ++i) {
    float x = 0, y = 0;
    switch (kind) {
      case 0:
        x = static_cast<float>(small(rng));
        y = static_cast<float>(small(rng));
        break;
      case 1: {
        x = RandomValue(rng, scale, scale + 2);
        double noise = RandomValue(rng, scale - 3, scale - 1);
        y = static_cast<float>(intercept + static_cast<double>(slope) * x +
                               noise);
        break;
      }
      case 2:
        x = RandomValue(rng, -30, 17);
        y = RandomValue(rng, -30, 30);
        break;
      case 3:
        x = equal_x;
        y = rng() % 4 == 0 ? RandomValue(rng, -2, 2)
                           : static_cast<float>(small(rng));
        break;
      case 4:
        x = RandomValue(rng, 8, 20);
        y = RandomValue(rng, 10, 30);
        break;
      case 5:
        x = RandomValue(rng, -45, -15);
        y = RandomValue(rng, -45, -10);
        break;
      case 6:
        x = static_cast<float>(static_cast<int64_t>(rng() % 20000000) -
                               10000000);
        y = static_cast<float>(static_cast<int64_t>(rng() % 2000) - 1000);
        break;
      default:
        x = static_cast<float>(small(rng)) / 10.0f;
        y = RandomValue(rng, -1, 1);
        break;
    }
    p.x.push_back(x);
    p.y.push_back(y);
  }
  return p;
}

size_t RandomCount(std::mt19937_64& rng) {
  switch (rng() % 4) {
    case 0:
      return 1 + rng() % 10;
    case 1:
      return 1000;
    default:
      return 1 + rng() % 1000;
  }
}

// The text of a value that reads back as exactly that Single.
std::string ValueText(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  if (std::strtof(text, nullptr) != v) std::abort();
  return text;
}

// --- In process: the program's fit against the reference.

TEST(FitAgainstReference, InProcessTables) {
  std::mt19937_64 rng(20240611);
  for (int table_number = 0; table_number < 2000; ++table_number) {
    size_t count = table_number % 2 == 0 ? 1 + rng() % 12 : RandomCount(rng);
    Points p = RandomPoints(rng, count);
    PointTable table;
    for (size_t i = 0; i < count; ++i) {
      table.x[i + 1] = Single(p.x[i]);
      table.y[i + 1] = Single(p.y[i]);
    }
    FitOutcome expected = ReferenceFit(p.x, p.y);
    LineFit fit{};
    std::optional<uint8_t> error = CatchRaisedError([&] {
      fit = ComputeLineFit(table, Single(static_cast<float>(count)));
    });
    SCOPED_TRACE("table " + std::to_string(table_number) + " of " +
                 std::to_string(count) + " points");
    if (expected.fault) {
      ASSERT_TRUE(error);
      EXPECT_EQ(*error, expected.fault->number);
      continue;
    }
    ASSERT_FALSE(error) << "error " << int(*error);
    // == on the values: a zero's sign never shows.
    EXPECT_EQ(fit.sumX.value(), expected.sumX);
    EXPECT_EQ(fit.sumY.value(), expected.sumY);
    EXPECT_EQ(fit.sumXX.value(), expected.sumXX);
    EXPECT_EQ(fit.sumXY.value(), expected.sumXY);
    EXPECT_EQ(fit.meanX.value(), expected.meanX);
    EXPECT_EQ(fit.meanY.value(), expected.meanY);
    EXPECT_EQ(fit.slope.value(), expected.slope);
    EXPECT_EQ(fit.intercept.value(), expected.intercept);
  }
}

// --- Whole runs: the printed lines against the reference's.

std::string Formatted(float v) {
  return std::string(FormatNumber(Single(v)).view()) + " ";
}

// The end of a run of the points `used`, and its exit status: that of the
// reference's fault, 0 after the results.
std::string ExpectedEnd(const Points& used, int& status) {
  FitOutcome fit = ReferenceFit(used.x, used.y);
  status = fit.fault ? fit.fault->number : 0;
  std::string end = "Number of points read = " +
                    Formatted(static_cast<float>(used.x.size())) + "\r\n";
  if (fit.fault) {
    const char* text = fit.fault->number == 6 ? "Overflow" : "Division by zero";
    return end + program_kit::Report(text, fit.fault->where);
  }
  return end + "intercept = " + Formatted(fit.intercept) + "\r\n" +
         "slope =     " + Formatted(fit.slope) + "\r\n";
}

// A data file in one of several layouts; more than 1000 pairs are cut to
// the 1000 that are read.
void FileRun(std::mt19937_64& rng, Points p, std::string& input,
             std::string& expected, std::string& data, int& status) {
  static const char* const kPairSeparators[] = {" ", ",", ", ", "\r\n", " ,"};
  // Pairs on lines of their own, or all on one line.
  static const char* const kLineEnds[] = {"\r\n", "\r", " \r\n", " "};
  const char* between = kPairSeparators[rng() % 5];
  const char* line_end = kLineEnds[rng() % 4];
  if (p.x.size() == 1000 && rng() % 2 == 0) {
    for (int extra = 0; extra < 7; ++extra) {
      p.x.push_back(3e38f);
      p.y.push_back(-3e38f);
    }
  }
  for (size_t i = 0; i < p.x.size(); ++i) {
    bool last = i + 1 == p.x.size();
    data += ValueText(p.x[i]) + between + ValueText(p.y[i]);
    data += last ? "\r\n" : line_end;
  }
  if (rng() % 3 == 0) data += "\x1A garbage after the end mark\r\n";
  if (p.x.size() > 1000) {
    p.x.resize(1000);
    p.y.resize(1000);
  }
  input = "\r\nDATA.TXT\r\n";
  expected = program_kit::FileDialogue("DATA.TXT") + ExpectedEnd(p, status);
}

void KeyboardRun(const Points& p, std::string& input, std::string& expected,
                 int& status) {
  input = "n\r\n";
  expected = program_kit::kKeyboardDialogue;
  for (size_t i = 0; i < p.x.size(); ++i) {
    std::string index = std::to_string(i + 1);
    std::string more = i + 1 == p.x.size() ? "n" : "";
    std::string x = ValueText(p.x[i]);
    std::string y = ValueText(p.y[i]);
    input += x + "\r\n" + y + "\r\n" + more + "\r\n";
    expected += "x(" + index + ") = " + x + "\r\ny(" + index + ") = " + y +
                "\r\nMore data (Y/n)? " + more + "\r\n";
  }
  expected += ExpectedEnd(p, status);
}

constexpr int kShards = 8;
constexpr int kRunsPerShard = 40;

class WholeRunsAgainstReference : public ::testing::TestWithParam<int> {};

TEST_P(WholeRunsAgainstReference, PrintSameLines) {
  for (int run_number = 0; run_number < kRunsPerShard; ++run_number) {
    uint64_t seed = 1000003ull * static_cast<uint64_t>(GetParam()) +
                    static_cast<uint64_t>(run_number);
    std::mt19937_64 rng(seed);
    Points p = RandomPoints(rng, RandomCount(rng));
    std::string input, expected, data;
    int status = -1;
    // One run in five types its points; the rest read a data file.
    if (run_number % 5 == 4) {
      KeyboardRun(p, input, expected, status);
    } else {
      FileRun(rng, p, input, expected, data, status);
    }
    unit_kit::TemporaryDirectory directory;
    if (!data.empty()) directory.WriteFile("DATA.TXT", data);
    program_kit::RunOptions options =
        program_kit::ProgramOptions(input, directory.path());
    options.timeout_seconds = 60;
    program_kit::ProgramRun run = program_kit::RunProgram(options);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " +
                 std::to_string(p.x.size()) + " points");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, status);
    // The lines from the count on hold the fit; the dialogue before them
    // can be long, so it is only said whether it differs.
    size_t count_line = expected.find("Number of points read");
    ASSERT_GE(run.output.size(), count_line);
    EXPECT_EQ(run.output.substr(count_line), expected.substr(count_line));
    EXPECT_TRUE(run.output.compare(0, count_line, expected, 0, count_line) == 0)
        << "the dialogue before the count line differs";
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, WholeRunsAgainstReference,
                         ::testing::Range(0, kShards));

}  // namespace
}  // namespace korvat
