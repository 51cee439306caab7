// The whole program under faults from outside: its standard streams on a
// full device, a closed pipe or nothing at all; a data file that is no
// ordinary file, or is huge; a terminal that hangs up, is signalled, or
// answers nothing. One table gives each fault and the end the run must
// come to: never a crash, a hang, or a terminal left changed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/program_kit/korvat_program.h"
#include "tests/program_kit/program_run.h"
#include "tests/unit_kit/fifo_writer.h"
#include "tests/unit_kit/pseudo_terminal.h"

namespace korvat {
namespace {

using program_kit::FileDialogue;
using program_kit::InputKind;
using program_kit::kBanner;
using program_kit::kFilePrompt;
using program_kit::kSourcePrompt;
using program_kit::OutputKind;
using program_kit::ProgramLauncher;
using program_kit::ProgramOptions;
using program_kit::ProgramRun;
using program_kit::Report;
using program_kit::RunOptions;
using program_kit::RunProgram;
using program_kit::SessionLeader;
using program_kit::TerminalRun;
using unit_kit::TemporaryDirectory;

const std::string kKeyPrompt = "Hit any key to return to system";

// A whole keyboard run: the points (1, 3) and (2, 5), then no more.
const std::string kKeyboardRun = "n\r1\r3\r\r2\r5\rn\r";

// --- Expected output.

// In an expected output: the address of a report, two groups of four
// upper-case hexadecimal digits.
constexpr std::string_view kAddress = "XXXX:XXXX";

// Whether `text` is `pattern`, where kAddress in the pattern stands for the
// address of a report and "<any>" for any characters within one line.
bool Matches(std::string_view text, std::string_view pattern) {
  constexpr std::string_view kAny = "<any>";
  if (pattern.empty()) return text.empty();
  if (pattern.starts_with(kAddress)) {
    if (text.size() < kAddress.size()) return false;
    for (size_t i = 0; i < kAddress.size(); ++i) {
      bool hex = (text[i] >= '0' && text[i] <= '9') ||
                 (text[i] >= 'A' && text[i] <= 'F');
      if (i == 4 ? text[i] != ':' : !hex) return false;
    }
    return Matches(text.substr(kAddress.size()),
                   pattern.substr(kAddress.size()));
  }
  if (pattern.starts_with(kAny)) {
    for (size_t n = 0;; ++n) {
      if (Matches(text.substr(n), pattern.substr(kAny.size()))) return true;
      if (n == text.size() || text[n] == '\r' || text[n] == '\n') {
        return false;
      }
    }
  }
  return !text.empty() && text[0] == pattern[0] &&
         Matches(text.substr(1), pattern.substr(1));
}

// The ends of a run on /dev/urandom: 1000 pairs of whatever it gives and
// their fit, or a numbered error of the reading or of the fit.
std::vector<std::string> RandomDataEnds() {
  const std::string dialogue = FileDialogue("/dev/urandom", "y");
  const std::string count = "Number of points read =  1000 \r\n";
  std::vector<std::string> ends = {
      dialogue + count + "intercept = <any>\r\nslope =     <any>\r\n"};
  for (const char* error : {"Overflow", "Division by zero"}) {
    ends.push_back(dialogue + count + Report(error, kAddress));
  }
  for (const char* error : {"Illegal function call", "Overflow",
                            "Type mismatch", "Out of string space"}) {
    ends.push_back(dialogue + Report(error, kAddress));
  }
  return ends;
}

// --- How runs ended.

struct End {
  int exit_status;  // -1 when ended by a signal
  int signal;
};
constexpr End kExitZero{0, 0};
constexpr End ExitedWith(int status) { return {status, 0}; }
constexpr End EndedBy(int signal_number) { return {-1, signal_number}; }
// The status of the report of "Input past end of file".
constexpr End kInputEndedStatus = ExitedWith(62);

std::string Describe(const End& end) {
  if (end.exit_status >= 0) return "exit " + std::to_string(end.exit_status);
  // The real-time signals have no abbreviation: their number stands.
  const char* name = sigabbrev_np(end.signal);
  return "signal " +
         (name != nullptr ? std::string(name) : std::to_string(end.signal));
}

// What a fault run came to, with what only some faults show.
struct Seen {
  ProgramRun run;
  bool fault_applied = true;  // a terminal fault came while keys were awaited
  bool terminal_kept = true;  // the terminal's settings and screen restored
  long small_run_memory_kb = -1;
  // Why the run could not be made here (no pseudo-terminal); empty when it
  // was.
  std::string not_run = {};
};

// The Seen of a terminal run that cannot be made here, or none.
std::optional<Seen> WithoutTerminal() {
  std::optional<std::string> reason = unit_kit::NoPseudoTerminal();
  if (!reason) return std::nullopt;
  Seen seen;
  seen.not_run = *reason;
  return seen;
}

// --- The faults.

Seen OutputTo(OutputKind kind, const std::string& file = "",
              const std::string& input = kKeyboardRun,
              long file_size_limit = -1) {
  RunOptions options = ProgramOptions(input);
  options.output_kind = kind;
  options.output_file = file;
  options.capture_error_output = true;
  options.file_size_limit = file_size_limit;
  return {RunProgram(options)};
}

// A keyboard run of 40 points, whose output passes 512 bytes.
std::string LongKeyboardRun() {
  std::string input = "n\r";
  for (int i = 1; i <= 40; ++i) {
    input += std::to_string(i) + "\r" + std::to_string(2 * i + 1) + "\r";
    input += i < 40 ? "\r" : "n\r";
  }
  return input;
}

// The output of LongKeyboardRun to a file limited to 512 bytes, as
// `ulimit -f 1` limits it.
Seen OutputBeyondTheFileSizeLimit() {
  TemporaryDirectory directory;
  return OutputTo(OutputKind::kNamedFile, directory / "out.txt",
                  LongKeyboardRun(), 512);
}

Seen InputFrom(InputKind kind) {
  RunOptions options = ProgramOptions("");
  options.input_kind = kind;
  options.capture_error_output = true;
  return {RunProgram(options)};
}

// The data file `name`, made in a fresh working directory by `make`.
template <typename Make>
Seen DataFile(const std::string& name, Make make, int timeout_seconds = 30) {
  TemporaryDirectory directory;
  make(directory / name);
  RunOptions options = ProgramOptions("y\r" + name + "\r", directory.path());
  options.timeout_seconds = timeout_seconds;
  return {RunProgram(options)};
}

// A FIFO as the data file, opened by the program before any writer: a
// writer comes a while later, writes three pairs and closes. The run must
// wait for it, read its pairs and end at its close.
Seen FifoWithLateWriter() {
  TemporaryDirectory directory;
  const std::string path = directory / "fifo";
  if (mkfifo(path.c_str(), 0644) != 0) return {};
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Opened without waiting, so that a program that has already ended
    // leaves nothing hanging: then there is no reader and no write.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int fd = -1;
    while (fd < 0 && std::chrono::steady_clock::now() < until) {
      fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (fd < 0) return;
    const std::string pairs = "1 3\r\n2 5\r\n";
    (void)!write(fd, pairs.data(), pairs.size());
    // A second write after a pause: the read that found the first pairs
    // waits again, and the data end only at the close.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    (void)!write(fd, "3 7\r\n", 5);
    close(fd);
  });
  RunOptions options = ProgramOptions("y\rfifo\r", directory.path());
  options.timeout_seconds = 15;
  Seen seen{RunProgram(options)};
  writer.join();
  return seen;
}

void WriteBlanks(const std::string& path, long megabytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const std::string blanks(1 << 20, ' ');
  for (long i = 0; i < megabytes; ++i) {
    ASSERT_EQ(write(fd, blanks.data(), blanks.size()),
              static_cast<ssize_t>(blanks.size()));
  }
  close(fd);
}

// 200 MB of blanks, and for comparison the same run with 1 MB of them.
Seen HugeFileOfBlanks() {
  Seen small =
      DataFile("blanks", [](const std::string& path) { WriteBlanks(path, 1); });
  Seen huge = DataFile(
      "blanks", [](const std::string& path) { WriteBlanks(path, 200); }, 180);
  huge.small_run_memory_kb = small.run.peak_memory_kb;
  return huge;
}

RunOptions TerminalOptions() {
  RunOptions options = ProgramOptions("");
  options.environment = {"TERM=xterm"};
  options.timeout_seconds = 10;
  return options;
}

// Whether `back` comes after the last of the `settings` on the screen, or
// none of them was ever sent.
bool ComesBack(const std::string& screen,
               std::initializer_list<std::string_view> settings,
               std::string_view back) {
  size_t back_at = screen.rfind(back);
  for (std::string_view setting : settings) {
    size_t at = screen.rfind(setting);
    if (at != std::string::npos &&
        (back_at == std::string::npos || back_at < at)) {
      return false;
    }
  }
  return true;
}

// Whether the screen is given back as it was: the text window (every row
// but the last), the cursor shapes of the line editor and xterm's Alt mode
// are undone.
bool ScreenRestored(const std::string& screen) {
  return ComesBack(screen, {"\x1b[1;23r"}, "\x1b[r") &&
         ComesBack(screen, {"\x1b[1 q", "\x1b[3 q"}, "\x1b[0 q") &&
         ComesBack(screen, {"\x1b[?1036h"}, "\x1b[?1036r");
}

// Brings the program on a terminal to the editing of its first answer,
// with "ab" typed, then applies `fault`.
template <typename Fault>
Seen WhileEditing(SessionLeader leader, Fault fault) {
  if (std::optional<Seen> not_run = WithoutTerminal()) return *not_run;
  TerminalRun terminal(TerminalOptions(), leader);
  Seen seen;
  seen.fault_applied = terminal.WaitForKeyWait(kSourcePrompt, 10'000);
  terminal.Type("ab");
  seen.fault_applied &= terminal.WaitForKeyWait("ab", 5'000);
  fault(terminal);
  seen.run = terminal.Wait();
  seen.terminal_kept =
      terminal.SettingsKept() && ScreenRestored(terminal.screen());
  return seen;
}

Seen SignalWhileEditing(int signal_number) {
  return WhileEditing(SessionLeader::kProgram, [=](TerminalRun& terminal) {
    terminal.Signal(signal_number);
  });
}

Seen HangUpWhileEditing(SessionLeader leader) {
  return WhileEditing(leader, [](TerminalRun& terminal) { terminal.HangUp(); });
}

// A data file that does not exist, and SIGTERM while the closing key prompt
// waits for its key.
Seen SignalAtKeyPrompt() {
  TemporaryDirectory directory;
  RunOptions options = TerminalOptions();
  options.directory = directory.path();
  if (std::optional<Seen> not_run = WithoutTerminal()) return *not_run;
  TerminalRun terminal(options);
  Seen seen;
  seen.fault_applied = terminal.WaitForKeyWait(kSourcePrompt, 10'000);
  terminal.Type("y\r");
  seen.fault_applied &= terminal.WaitForKeyWait(kFilePrompt, 5'000);
  terminal.Type("none\r");
  seen.fault_applied &= terminal.WaitForKeyWait(kKeyPrompt, 5'000);
  terminal.Signal(SIGTERM);
  seen.run = terminal.Wait();
  seen.terminal_kept =
      terminal.SettingsKept() && ScreenRestored(terminal.screen());
  return seen;
}

// A terminal whose other side never sends anything: the program must come
// to its prompt and wait for keys, not for an answer. Then it is ended.
Seen TerminalThatAnswersNothing() {
  if (std::optional<Seen> not_run = WithoutTerminal()) return *not_run;
  TerminalRun terminal(TerminalOptions());
  Seen seen;
  seen.fault_applied = terminal.WaitForKeyWait(kSourcePrompt, 10'000);
  terminal.Signal(SIGTERM);
  seen.run = terminal.Wait();
  seen.terminal_kept =
      terminal.SettingsKept() && ScreenRestored(terminal.screen());
  return seen;
}

// --- The table.

struct FaultCase {
  const char* name;
  Seen (*run)();
  std::vector<End> ends;  // the run ends in one of these ways
  // The whole output is one of these; none: not known.
  std::vector<std::string> outputs = {};
  bool reads_all_input = false;
  bool keeps_terminal = false;
  bool memory_of_small_run = false;
  // All that standard error holds; none: not looked at.
  std::optional<std::string> error_output = std::nullopt;
};

void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

const std::string kInputEnded =
    kBanner + kSourcePrompt + Report("Input past end of file", kAddress);

// The fault, how it is brought about, and the end the run must come to.
const FaultCase kFaults[] = {
    // Lost output: the run goes on to its end, then says so and ends with
    // status 1, whatever its end would have given.
    {.name = "output_on_dev_full",
     .run = [] { return OutputTo(OutputKind::kNamedFile, "/dev/full"); },
     .ends = {ExitedWith(1)},
     .reads_all_input = true,
     .error_output = "korvat: write error: No space left on device\n"},
    {.name = "output_on_dev_full_after_an_error_report",
     .run =
         [] {
           return OutputTo(OutputKind::kNamedFile, "/dev/full", "y\rnone\r");
         },
     .ends = {ExitedWith(1)},
     .reads_all_input = true,
     .error_output = "korvat: write error: No space left on device\n"},
    {.name = "output_on_closed_pipe",
     .run = [] { return OutputTo(OutputKind::kClosedPipe); },
     .ends = {ExitedWith(1)},  // no death by SIGPIPE, and no line
     .reads_all_input = true,
     .error_output = ""},
    {.name = "output_closed",
     .run = [] { return OutputTo(OutputKind::kClosed); },
     .ends = {ExitedWith(1)},
     .reads_all_input = true,
     .error_output = "korvat: write error: Bad file descriptor\n"},
    {.name = "output_beyond_the_file_size_limit",
     .run = OutputBeyondTheFileSizeLimit,
     .ends = {ExitedWith(1)},  // no death by SIGXFSZ
     .reads_all_input = true,
     .error_output = "korvat: write error: File too large\n"},
    // Input that cannot be read ends as its end does, and standard error
    // names the failure.
    {.name = "input_closed",
     .run = [] { return InputFrom(InputKind::kClosed); },
     .ends = {kInputEndedStatus},
     .outputs = {kInputEnded},
     .error_output =
         "korvat: standard input: cannot be read: Bad file descriptor\n"},
    {.name = "input_a_directory",
     .run = [] { return InputFrom(InputKind::kDirectory); },
     .ends = {kInputEndedStatus},
     .outputs = {kInputEnded},
     .error_output =
         "korvat: standard input: cannot be read: Is a directory\n"},
    {.name = "input_empty_file",
     .run = [] { return InputFrom(InputKind::kFile); },
     .ends = {kInputEndedStatus},
     .outputs = {kInputEnded}},
    {.name = "input_dev_null",
     .run = [] { return InputFrom(InputKind::kDevNull); },
     .ends = {kInputEndedStatus},
     .outputs = {kInputEnded}},
    {.name = "input_empty_pipe",
     .run = [] { return InputFrom(InputKind::kPipe); },
     .ends = {kInputEndedStatus},
     .outputs = {kInputEnded}},
    {.name = "data_file_a_directory",
     .run =
         [] {
           return DataFile("dir", [](const std::string& path) {
             ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
           });
         },
     .ends = {ExitedWith(75)},
     .outputs = {FileDialogue("dir", "y") +
                 Report("Path/File access error", kAddress)}},
    {.name = "data_file_a_fifo_opened_before_its_writer",
     .run = FifoWithLateWriter,
     .ends = {kExitZero},
     .outputs = {FileDialogue("fifo", "y") +
                 "Number of points read =  3 \r\n"
                 "intercept =  1 \r\nslope =      2 \r\n"}},
    {.name = "data_file_dev_urandom",
     .run =
         [] {
           RunOptions options = ProgramOptions("y\r/dev/urandom\r");
           options.timeout_seconds = 60;
           return Seen{RunProgram(options)};
         },
     // The results, or the number of one of the errors it can end with.
     .ends = {kExitZero, ExitedWith(5), ExitedWith(6), ExitedWith(11),
              ExitedWith(13), ExitedWith(14)},
     .outputs = RandomDataEnds()},
    {.name = "data_file_200_mb_of_blanks",
     .run = HugeFileOfBlanks,
     .ends = {kInputEndedStatus},
     .outputs = {FileDialogue("blanks", "y") +
                 Report("Input past end of file", kAddress)},
     .memory_of_small_run = true},
    {.name = "terminal_hung_up_while_editing",
     .run = [] { return HangUpWhileEditing(SessionLeader::kProgram); },
     // The hang-up signal, or the end of its input if that comes first.
     .ends = {EndedBy(SIGHUP), kInputEndedStatus}},
    {.name = "terminal_hung_up_while_editing_no_sighup",
     .run = [] { return HangUpWhileEditing(SessionLeader::kLauncher); },
     .ends =
         {kInputEndedStatus}},  // error 62, then the key prompt finds no key
    {.name = "sigterm_while_editing",
     .run = [] { return SignalWhileEditing(SIGTERM); },
     .ends = {EndedBy(SIGTERM)},
     .keeps_terminal = true},
    {.name = "sigquit_while_editing",
     .run = [] { return SignalWhileEditing(SIGQUIT); },
     .ends = {EndedBy(SIGQUIT)},
     .keeps_terminal = true},
    {.name = "sighup_while_editing",
     .run = [] { return SignalWhileEditing(SIGHUP); },
     .ends = {EndedBy(SIGHUP)},
     .keeps_terminal = true},
    {.name = "sigusr1_while_editing",
     .run = [] { return SignalWhileEditing(SIGUSR1); },
     .ends = {EndedBy(SIGUSR1)},
     .keeps_terminal = true},
    {.name = "sigusr2_while_editing",
     .run = [] { return SignalWhileEditing(SIGUSR2); },
     .ends = {EndedBy(SIGUSR2)},
     .keeps_terminal = true},
    {.name = "sigalrm_while_editing",
     .run = [] { return SignalWhileEditing(SIGALRM); },
     .ends = {EndedBy(SIGALRM)},
     .keeps_terminal = true},
    {.name = "sigvtalrm_while_editing",
     .run = [] { return SignalWhileEditing(SIGVTALRM); },
     .ends = {EndedBy(SIGVTALRM)},
     .keeps_terminal = true},
    {.name = "sigprof_while_editing",
     .run = [] { return SignalWhileEditing(SIGPROF); },
     .ends = {EndedBy(SIGPROF)},
     .keeps_terminal = true},
    {.name = "sigxcpu_while_editing",
     .run = [] { return SignalWhileEditing(SIGXCPU); },
     .ends = {EndedBy(SIGXCPU)},
     .keeps_terminal = true},
    {.name = "sigpoll_while_editing",
     .run = [] { return SignalWhileEditing(SIGPOLL); },
     .ends = {EndedBy(SIGPOLL)},
     .keeps_terminal = true},
    {.name = "sigpwr_while_editing",
     .run = [] { return SignalWhileEditing(SIGPWR); },
     .ends = {EndedBy(SIGPWR)},
     .keeps_terminal = true},
    {.name = "sigrtmin_while_editing",
     .run = [] { return SignalWhileEditing(SIGRTMIN); },
     .ends = {EndedBy(SIGRTMIN)},
     .keeps_terminal = true},
    {.name = "sigrtmax_while_editing",
     .run = [] { return SignalWhileEditing(SIGRTMAX); },
     .ends = {EndedBy(SIGRTMAX)},
     .keeps_terminal = true},
    {.name = "sigterm_at_key_prompt",
     .run = SignalAtKeyPrompt,
     .ends = {EndedBy(SIGTERM)},
     .keeps_terminal = true},
    {.name = "terminal_that_answers_nothing",
     .run = TerminalThatAnswersNothing,
     .ends = {EndedBy(SIGTERM)},
     .keeps_terminal = true},
};

class FaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  // Under a launcher the signals, the session and the peak memory would be
  // the launcher's, not the program's: the faults are this build's own.
  void SetUp() override {
    if (!ProgramLauncher().empty()) {
      GTEST_SKIP() << "KORVAT_LAUNCHER is set: fault runs stay native";
    }
  }
};

TEST_P(FaultTest, EndsAsExpected) {
  const FaultCase& fault = GetParam();
  Seen seen = fault.run();
  if (!seen.not_run.empty()) GTEST_SKIP() << seen.not_run;
  const ProgramRun& run = seen.run;
  ASSERT_FALSE(run.timed_out) << "the run hung";
  EXPECT_TRUE(seen.fault_applied) << "the fault did not come while editing";
  End end{run.exit_status, run.signal};
  // The end seen, kept in the test's XML report.
  RecordProperty("end", Describe(end));
  RecordProperty("peak_memory_kb", std::to_string(run.peak_memory_kb));
  bool expected_end = false;
  for (const End& allowed : fault.ends) {
    expected_end |=
        allowed.exit_status == end.exit_status && allowed.signal == end.signal;
  }
  EXPECT_TRUE(expected_end) << "ended by " << Describe(end);
  if (!fault.outputs.empty()) {
    bool expected_output = false;
    for (const std::string& output : fault.outputs) {
      expected_output |= Matches(run.output, output);
    }
    EXPECT_TRUE(expected_output) << ::testing::PrintToString(run.output);
  }
  if (fault.reads_all_input) {
    EXPECT_EQ(run.input_left, "") << "the run did not complete";
  }
  if (fault.error_output) {
    EXPECT_EQ(run.error_output, *fault.error_output);
  }
  if (fault.keeps_terminal) {
    EXPECT_TRUE(seen.terminal_kept) << "the terminal was left changed";
  }
  if (fault.memory_of_small_run) {
    RecordProperty("small_run_peak_memory_kb",
                   std::to_string(seen.small_run_memory_kb));
    ASSERT_GT(run.peak_memory_kb, 0);
    ASSERT_GT(seen.small_run_memory_kb, 0);
    EXPECT_LE(run.peak_memory_kb, seen.small_run_memory_kb + 2048)
        << "peak memory grew with the file";
  }
}

// Standard input and output redirected, the data file a FIFO that no
// writer has opened yet: while the open waits, everything the run has
// written is out already, the answers and the file prompt with it, so that
// a signal that ends the wait loses nothing.
TEST(DataFileWait, EverythingWrittenIsOutBeforeTheOpenWaits) {
  TemporaryDirectory directory;
  const std::string fifo = directory / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  RunOptions options = ProgramOptions("y\rfifo\r", directory.path());
  options.output_kind = OutputKind::kNamedFile;
  options.output_file = directory / "out";
  options.timeout_seconds = 60;
  ProgramRun run;
  std::thread program([&] { run = RunProgram(options); });
  const std::string waiting = FileDialogue("fifo", "y");
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string shown;
  while (shown != waiting && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    shown = unit_kit::ReadFile(options.output_file);
  }
  EXPECT_EQ(shown, waiting);
  // The writer comes now; a run that has ended leaves it nothing to wait
  // for.
  {
    unit_kit::LateFifoWriter writer(fifo, "1 3\r\n2 5\r\n",
                                    std::chrono::milliseconds(0));
  }
  program.join();
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(unit_kit::ReadFile(options.output_file),
            waiting +
                "Number of points read =  2 \r\n"
                "intercept =  1 \r\n"
                "slope =      2 \r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest, ::testing::ValuesIn(kFaults),
    [](const ::testing::TestParamInfo<FaultCase>& instance) {
      return std::string(instance.param.name);
    });

}  // namespace
}  // namespace korvat
