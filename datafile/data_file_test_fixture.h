// The fixture of the data file's tests on every host and on POSIX devices:
// a slot of its own in a temporary folder, and the dialogue's reading loop.
#ifndef KORVAT_DATAFILE_DATA_FILE_TEST_FIXTURE_H_
#define KORVAT_DATAFILE_DATA_FILE_TEST_FIXTURE_H_

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "console/output/output.h"
#include "datafile/data_file.h"
#include "errors/program_end/run_end.h"
#include "tests/unit_kit/sink_terminal.h"
#include "tests/unit_kit/temp_tree.h"

namespace korvat::data_file_test {

inline constexpr FailurePoint kHere = AtOffset(0x0400);

using Pair = std::pair<float, float>;

// What the dialogue's reading loop makes of a data file: the pairs read and
// the error that ended the run, 0 for none.
struct Outcome {
  std::vector<Pair> pairs;
  int error = 0;
  bool operator==(const Outcome&) const = default;
};

inline void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << "{";
  for (const Pair& pair : outcome.pairs) {
    *out << "(" << pair.first << ", " << pair.second << ")";
  }
  *out << "} error " << outcome.error;
}

// Each test starts and ends with the data file not open, whatever error a
// case has left behind. The data file's slot shows its console output, on
// a terminal of the test's own, before a read that may wait.
class DataFileTest : public unit_kit::TempTreeTest {
 protected:
  void TearDown() override {
    CloseAfterCase();
    TempTreeTest::TearDown();
  }

  void CloseAfterCase() {
    std::optional<uint8_t> error =
        CatchRaisedError([this] { CloseDataFile(data_file_, kHere); });
    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(DataFileRecord(data_file_), nullptr);
  }

  // The reading loop of the dialogue: up to 1000 times the end test, then
  // one read of x and y; then the close.
  Outcome ReadPairs(std::string_view name) {
    Outcome outcome;
    std::optional<uint8_t> error = CatchRaisedError([&] {
      OpenDataFile(data_file_, name, kHere);
      for (int i = 1; i <= 1000; ++i) {
        if (DataFileAtEnd(data_file_, kHere)) break;
        Single x, y;
        ReadDataItems(data_file_, {&x, &y}, kHere);
        outcome.pairs.emplace_back(x.value(), y.value());
      }
      CloseDataFile(data_file_, kHere);
    });
    if (error) outcome.error = *error;
    CloseAfterCase();
    return outcome;
  }

  unit_kit::SinkTerminal terminal_{ConsoleFlags{}};
  ConsoleOutput output_{terminal_.terminal};
  DataFileSlot data_file_{output_};
};

}  // namespace korvat::data_file_test

#endif  // KORVAT_DATAFILE_DATA_FILE_TEST_FIXTURE_H_
