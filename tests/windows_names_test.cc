// The runs whose names the two hosts resolve differently by design, kept
// apart from the byte comparison of random runs: each is run by this
// build's korvat and by the Windows korvat that KORVAT_PROGRAM names (under
// KORVAT_LAUNCHER, Wine's loader), and each host must come to its own end.
// On POSIX drive C is the host root and the program renders host names in
// 8.3 form itself; on Windows the drives are the system's and the system
// resolves names, legacy device names included.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/program_kit/korvat_program.h"
#include "tests/program_kit/program_run.h"

namespace korvat {
namespace {

using program_kit::FileDialogue;
using program_kit::kBanner;
using program_kit::NativeProgramPath;
using program_kit::ProgramOptions;
using program_kit::ProgramPath;
using program_kit::ProgramRun;
using program_kit::RunOptions;
using unit_kit::TemporaryDirectory;

bool OtherIsWindows() {
  return std::getenv("KORVAT_PROGRAM") != nullptr &&
         program_kit::ProgramIsWindows();
}

constexpr char kPoints[] = "1 3\r\n2 5\r\n";
// What the run of kPoints ends with: the count and the fit.
constexpr char kFitEnd[] =
    "Number of points read =  2 \r\nintercept =  1 \r\nslope =      2 \r\n";

struct NameCase {
  const char* name;    // what the case shows
  const char* reason;  // why the hosts differ
  const char* file;    // the file in the run's directory
  const char* typed;   // the name typed
  std::string posix_end;
  int posix_status;
  std::string windows_end;
  int windows_status;
};

const NameCase kCases[] = {
    {"DriveC",
     "drive C is the host root on POSIX; on Windows it is the system's C:, "
     "and the run's directory is on another drive",
     "DATA.TXT", "C:DATA.TXT", kFitEnd, 0, "File not found", 53},
    {"LongHostName",
     "POSIX renders a host name of ten letters as NAME8.EXT itself; Windows "
     "asks the volume, whose short name for it is another",
     "ABCDEFGHIJ", "abcdefghij", kFitEnd, 0, "File not found", 53},
    {"DeviceName",
     "NUL in any directory is the null device on Windows: no data, so the "
     "fit divides 0 by 0; on POSIX it is a file name like any other",
     "DATA.TXT", "NUL", "File not found", 53, "Overflow", 6},
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class WindowsNames : public ::testing::TestWithParam<NameCase> {
 protected:
  void SetUp() override {
    if (!OtherIsWindows()) {
      GTEST_SKIP() << "KORVAT_PROGRAM names no Windows korvat";
    }
  }
};

ProgramRun RunOn(const NameCase& c, bool native) {
  TemporaryDirectory directory;
  directory.WriteFile(c.file, kPoints);
  RunOptions options =
      ProgramOptions(std::string("\r\n") + c.typed + "\r\n", directory.path());
  if (native) {
    options.launcher.clear();
    options.program = NativeProgramPath();
  }
  return RunProgram(options);
}

TEST_P(WindowsNames, EachHostComesToItsOwnEnd) {
  const NameCase& c = GetParam();
  ProgramRun posix = RunOn(c, true);
  ProgramRun windows = RunOn(c, false);
  std::string dialogue = FileDialogue(c.typed);
  for (const ProgramRun* run : {&posix, &windows}) {
    EXPECT_EQ(run->output.substr(0, dialogue.size()), dialogue);
  }
  EXPECT_EQ(posix.exit_status, c.posix_status);
  EXPECT_EQ(windows.exit_status, c.windows_status);
  EXPECT_NE(posix.output.find(c.posix_end, dialogue.size()), std::string::npos)
      << c.reason << "\nPOSIX: " << posix.output;
  EXPECT_NE(windows.output.find(c.windows_end, dialogue.size()),
            std::string::npos)
      << c.reason << "\nWindows: " << windows.output;
}

std::string CaseName(const ::testing::TestParamInfo<NameCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsNames, ::testing::ValuesIn(kCases),
                         CaseName);

// Environment names are the system's too: Windows finds a name whatever its
// case, so `no87` stands for NO87 there; POSIX keeps the two apart.
TEST(WindowsEnvironment, No87IsFoundWhateverItsCase) {
  if (!OtherIsWindows()) {
    GTEST_SKIP() << "KORVAT_PROGRAM names no Windows korvat";
  }
  for (bool native : {true, false}) {
    TemporaryDirectory directory;
    // No answer at all: the run ends at the first prompt.
    RunOptions options = ProgramOptions("", directory.path());
    if (native) {
      options.launcher.clear();
      options.program = NativeProgramPath();
    }
    options.environment = {"no87=  in lower case"};
    ProgramRun run = RunProgram(options);
    std::string start = native ? kBanner : "in lower case\r\n" + kBanner;
    EXPECT_EQ(run.output.substr(0, start.size()), start)
        << (native ? "POSIX" : "Windows");
    EXPECT_EQ(run.exit_status, 62) << (native ? "POSIX" : "Windows");
  }
}

}  // namespace
}  // namespace korvat
