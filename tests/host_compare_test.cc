// The same runs on two hosts: random whole runs, each made by this build's
// own korvat and by the korvat that KORVAT_PROGRAM names, started by
// KORVAT_LAUNCHER (a build for another processor under its emulator, a
// Windows build under Wine, a browser build under Node). Both must print
// the same bytes and end with the same exit status.
//
// KORVAT_COMPARE_RUNS sets the number of runs (default 300),
// KORVAT_COMPARE_SEED the seed of the first (default 1); run i of a seed is
// the same on every machine, so a difference can be run again alone with
// KORVAT_COMPARE_SEED=<seed + i> KORVAT_COMPARE_RUNS=1. KORVAT_COMPARE_JOBS
// sets how many runs are made at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/program_kit/korvat_program.h"
#include "tests/program_kit/program_run.h"
#include "tests/unit_kit/temporary_directory.h"

namespace korvat {
namespace {

using program_kit::InputKind;
using program_kit::NativeProgramPath;
using program_kit::ProgramLauncher;
using program_kit::ProgramOptions;
using program_kit::ProgramPath;
using program_kit::ProgramRun;
using program_kit::RunOptions;
using program_kit::RunProgram;
using unit_kit::TemporaryDirectory;

using Random = std::mt19937_64;

long EnvironmentNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  return *end == '\0' && value > 0 ? value : fallback;
}

size_t Below(Random& rng, size_t n) { return static_cast<size_t>(rng() % n); }
bool OneIn(Random& rng, size_t n) { return Below(rng, n) == 0; }

template <typename T, size_t N>
const T& PickFrom(Random& rng, const T (&choices)[N]) {
  return choices[Below(rng, N)];
}

// --- Number texts, of any magnitude the program can meet.

// A decimal text of about 10^`exponent`, written in one of the forms a
// user or a data file may use: plain digits, a point anywhere, an exponent
// with E or D in either case, a sign, digits beyond the seven printed.
std::string NumberText(Random& rng, int exponent) {
  std::string digits;
  size_t count = 1 + Below(rng, OneIn(rng, 4) ? 20 : 8);
  for (size_t i = 0; i < count; ++i) {
    digits += static_cast<char>('0' + Below(rng, 10));
  }
  std::string text;
  if (OneIn(rng, 3)) text += OneIn(rng, 4) ? "+" : "-";
  switch (Below(rng, 4)) {
    case 0:  // the digits alone, when they make a number near 10^exponent
      if (exponent >= 0 && exponent < 20) {
        text += digits.substr(
            0,
            std::min<size_t>(digits.size(), static_cast<size_t>(exponent) + 1));
        break;
      }
      [[fallthrough]];
    case 1: {  // a point among the digits and an exponent
      size_t point = Below(rng, digits.size() + 1);
      text += digits.substr(0, point) + "." + digits.substr(point);
      int shift = exponent - static_cast<int>(point) + 1;
      static const char* const kMarks[] = {"E", "e", "D", "d"};
      text += PickFrom(rng, kMarks);
      text += shift < 0 ? "-" : (OneIn(rng, 2) ? "+" : "");
      text += std::to_string(std::abs(shift));
      break;
    }
    case 2:  // a leading point: a fraction
      text += "." + digits + "E" + std::to_string(exponent + 1);
      break;
    default: {  // the Single nearest to it, printed to full length
      double value = (1.0 + static_cast<double>(Below(rng, 1u << 23)) /
                                static_cast<double>(1u << 23)) *
                     std::pow(10.0, exponent);
      float single = static_cast<float>(value);
      char printed[40];
      std::snprintf(printed, sizeof printed, "%.9g",
                    std::isfinite(single) ? static_cast<double>(single) : 1e38);
      text += printed;
      break;
    }
  }
  return text;
}

// The exponent of a value: mostly small, sometimes anywhere from below the
// smallest subnormal to beyond the largest Single.
int Exponent(Random& rng) {
  if (OneIn(rng, 3)) return static_cast<int>(Below(rng, 90)) - 48;
  return static_cast<int>(Below(rng, 9)) - 3;
}

// Text that is no number, or only partly one.
std::string JunkItem(Random& rng) {
  static const char* const kJunk[] = {
      "abc", "1.2.3", "--1",    "1E",
      "E5",  "&H1F",  "1,",     "\"12\"",
      "1 2", "12x",   ".",      "-",
      "+",   "1E+",   "0x10",   "\t",
      "%",   "1D400", "1E-400", "99999999999999999999999999999999999999999",
  };
  return PickFrom(rng, kJunk);
}

// --- The runs.

struct Run {
  std::string kind;  // what the run was made to do
  std::string input;
  std::string data_name;  // the data file's name in the directory, if any
  std::string data;
  std::vector<std::string> environment;
  InputKind input_kind = InputKind::kFile;
};

// Item separators of a data file, and line ends.
const char* const kSeparators[] = {" ", ",", ", ", "  ", "\t", " ,"};
const char* const kLineEnds[] = {"\r\n", "\r\n", "\r", "\n", " \r\n"};

std::string DataFileName(Random& rng) {
  static const char* const kNames[] = {"DATA.TXT", "data.txt", "POINTS.DAT",
                                       "P", "Xy.D"};
  return PickFrom(rng, kNames);
}

// The answer to the source question that chooses a file, and the file's
// name typed.
std::string FileAnswer(Random& rng, const std::string& name) {
  static const char* const kAnswers[] = {"", "y", "Y", "yes", "no", " n"};
  return PickFrom(rng, kAnswers) + std::string("\r\n") + name + "\r\n";
}

// Pairs whose values are drawn by `value` (given the pair's index), laid
// out in one of several ways.
template <typename Value>
std::string PairsText(Random& rng, size_t pairs, Value value) {
  const char* separator = PickFrom(rng, kSeparators);
  const char* line_end = PickFrom(rng, kLineEnds);
  bool one_line = OneIn(rng, 6);
  std::string text;
  for (size_t i = 0; i < pairs; ++i) {
    text += value(i, 0) + separator + value(i, 1);
    text += one_line && i + 1 < pairs ? separator : line_end;
  }
  return text;
}

Run FileOfPoints(Random& rng) {
  Run run;
  run.kind = "file of points";
  // Mostly a few points; sometimes about the 1000 that are read at most.
  size_t pairs = OneIn(rng, 8) ? 995 + Below(rng, 12) : 1 + Below(rng, 40);
  int x_exponent = Exponent(rng);
  int y_exponent = Exponent(rng);
  run.data = PairsText(rng, pairs, [&](size_t, int column) {
    return NumberText(rng, (column == 0 ? x_exponent : y_exponent) +
                               static_cast<int>(Below(rng, 3)) - 1);
  });
  if (OneIn(rng, 4))
    run.data +=
        "\x1A"
        "1 2\r\n";  // the end mark
  run.data_name = DataFileName(rng);
  run.input = FileAnswer(rng, run.data_name);
  return run;
}

// Values whose squares or sums leave the range of Single.
Run FileThatOverflows(Random& rng) {
  Run run;
  run.kind = "file beyond Single";
  size_t pairs = 1 + Below(rng, 6);
  run.data = PairsText(rng, pairs, [&](size_t, int) {
    return NumberText(rng, 15 + static_cast<int>(Below(rng, 24)));
  });
  run.data_name = DataFileName(rng);
  run.input = FileAnswer(rng, run.data_name);
  return run;
}

// One x for every point: a zero divisor, with or without a residue.
Run FileOfEqualX(Random& rng) {
  Run run;
  run.kind = "file of equal x";
  // A whole x leaves no rounding residue in the divisor.
  std::string x = OneIn(rng, 2) ? std::to_string(Below(rng, 100))
                                : NumberText(rng, Exponent(rng));
  std::string y = NumberText(rng, Exponent(rng));
  bool same_y = OneIn(rng, 2);
  run.data = PairsText(rng, 1 + Below(rng, 5), [&](size_t, int column) {
    if (column == 0) return x;
    return same_y ? y : NumberText(rng, Exponent(rng));
  });
  run.data_name = DataFileName(rng);
  run.input = FileAnswer(rng, run.data_name);
  return run;
}

// A data file that is cut short, empty, or holds what is no number.
Run MalformedFile(Random& rng) {
  Run run;
  run.kind = "malformed file";
  switch (Below(rng, 6)) {
    case 0:
      run.data = "";
      break;
    case 1:  // an odd number of items: the last y is past the end
      run.data = PairsText(rng, Below(rng, 4),
                           [&](size_t, int) { return NumberText(rng, 0); }) +
                 NumberText(rng, 0) + "\r\n";
      break;
    case 2:  // an empty last line
      run.data = PairsText(rng, 1 + Below(rng, 4),
                           [&](size_t, int) { return NumberText(rng, 1); }) +
                 "\r\n";
      break;
    case 3:  // an item that is no number somewhere
      run.data = PairsText(rng, 2 + Below(rng, 4), [&](size_t, int) {
        return OneIn(rng, 4) ? JunkItem(rng) : NumberText(rng, 0);
      });
      break;
    case 4:  // blanks and line ends only, or an end mark first
      run.data = OneIn(rng, 2) ? std::string(1 + Below(rng, 300), ' ')
                               : "\x1A"
                                 "1 2\r\n";
      break;
    default:  // any bytes at all
      for (size_t i = 0, n = Below(rng, 200); i < n; ++i) {
        run.data += static_cast<char>(Below(rng, 256));
      }
      break;
  }
  run.data_name = DataFileName(rng);
  run.input = FileAnswer(rng, run.data_name);
  return run;
}

// A typed answer that the program must refuse, so that it asks again.
std::string RejectedLine(Random& rng) {
  switch (Below(rng, 4)) {
    case 0:
      return JunkItem(rng);
    case 1:  // two items where one is asked for
      return NumberText(rng, 0) + "," + NumberText(rng, 0);
    case 2:  // beyond Single
      return NumberText(rng, 39 + static_cast<int>(Below(rng, 20)));
    default:  // longer than a line can be
      return std::string(250 + Below(rng, 20), '1');
  }
}

// Points typed at the keyboard, some answers refused and typed again.
Run TypedPoints(Random& rng) {
  Run run;
  run.kind = "typed points";
  run.input = OneIn(rng, 2) ? "n\r\n" : "N\r";
  static const char* const kMore[] = {"", "", "y", "Y", "yes", "x", " n"};
  size_t points = 1 + Below(rng, 12);
  int exponent = Exponent(rng);
  for (size_t i = 0; i < points; ++i) {
    for (int value = 0; value < 2; ++value) {
      while (OneIn(rng, 4)) run.input += RejectedLine(rng) + "\r\n";
      run.input += NumberText(rng, exponent) + "\r\n";
    }
    bool last = i + 1 == points;
    run.input +=
        std::string(last ? (OneIn(rng, 2) ? "n" : "N") : PickFrom(rng, kMore)) +
        "\r\n";
  }
  return run;
}

// A typed run whose input ends before the run does.
Run InputPastItsEnd(Random& rng) {
  Run run = OneIn(rng, 3) ? FileOfPoints(rng) : TypedPoints(rng);
  run.kind = "input past its end";
  run.input.resize(Below(rng, run.input.size()));
  return run;
}

// A data file that cannot be opened: missing, or a name no file can have.
Run NoSuchFile(Random& rng) {
  Run run;
  run.kind = "no such file";
  static const char* const kNames[] = {
      "MISSING.DAT", "NONE",
      "A.B.C",       "TOOLONGNAME.DAT",
      "X.TOOLONG",   "/tmp/nowhere/P.DAT",
      "sub/P.DAT",   "*.DAT",
      "P?.DAT",      "",
      " ",           "\"P.DAT\"",
      "P.DAT,Q",
  };
  run.input = FileAnswer(rng, PickFrom(rng, kNames));
  return run;
}

// Any of the others, with NO87 set, the input on a pipe, or both.
Run WithSettings(Random& rng) {
  static Run (*const kOthers[])(Random&) = {FileOfPoints, TypedPoints,
                                            MalformedFile, FileThatOverflows};
  Run run = PickFrom(rng, kOthers)(rng);
  if (OneIn(rng, 2)) {
    static const char* const kValues[] = {"1", "  x y ", "", " "};
    run.kind += ", NO87 set";
    run.environment = {std::string("NO87=") + PickFrom(rng, kValues)};
  } else {
    run.kind += ", input on a pipe";
    run.input_kind = InputKind::kPipe;
  }
  return run;
}

// The run of `seed`: the kinds in turn over consecutive seeds, each drawn
// from a generator of its own, so that a run is the same whatever the runs
// around it.
Run MakeRun(uint64_t seed) {
  static Run (*const kKinds[])(Random&) = {
      FileOfPoints, FileThatOverflows, FileOfEqualX, MalformedFile,
      TypedPoints,  InputPastItsEnd,   NoSuchFile,   WithSettings,
  };
  Random rng(seed);
  return kKinds[seed % std::size(kKinds)](rng);
}

// --- The comparison.

struct Outcome {
  ProgramRun native;
  ProgramRun other;
  int restarts;  // runs of the other host started again (see Compare)
};

ProgramRun RunOn(const Run& run, const TemporaryDirectory& directory,
                 bool native) {
  RunOptions options = ProgramOptions(run.input, directory.path());
  if (native) {
    options.launcher.clear();
    options.program = NativeProgramPath();
  }
  options.environment = run.environment;
  options.input_kind = run.input_kind;
  options.timeout_seconds = 60;
  return RunProgram(options);
}

Outcome Compare(const Run& run) {
  TemporaryDirectory directory;
  if (!run.data_name.empty()) directory.WriteFile(run.data_name, run.data);
  // A run of the other host whose launcher failed to start korvat (Wine's
  // loader, about once in 10,000 starts) is started once more by the kit
  // (RunOptions::start_again_if_silent), and counted here.
  Outcome seen{RunOn(run, directory, true), RunOn(run, directory, false), 0};
  seen.restarts = seen.other.started_again ? 1 : 0;
  return seen;
}

std::string HowEnded(const ProgramRun& run) {
  if (run.timed_out) return "timed out";
  if (run.signal != 0) return "signal " + std::to_string(run.signal);
  return "exit " + std::to_string(run.exit_status);
}

// The end a run came to, for the summary: its error's text, or the fit.
std::string EndOf(const ProgramRun& run) {
  size_t module = run.output.rfind(" in module ");
  if (module != std::string::npos) {
    size_t start = run.output.rfind("\r\n", module);
    start = start == std::string::npos ? 0 : start + 2;
    return run.output.substr(start, module - start);
  }
  if (run.output.find("slope =") != std::string::npos) return "the fit";
  return "other";
}

// `bytes` with what is not printable escaped, cut to `limit` characters.
std::string Shown(std::string_view bytes, size_t limit = 160) {
  std::string shown;
  for (char c : bytes.substr(0, limit)) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (u < 32 || u >= 127 || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  if (bytes.size() > limit) shown += "...";
  return shown;
}

std::string Difference(uint64_t seed, const Run& run, const Outcome& seen) {
  const std::string& a = seen.native.output;
  const std::string& b = seen.other.output;
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  size_t from = at < 40 ? 0 : at - 40;
  std::string text = "run of seed " + std::to_string(seed) + " (" + run.kind +
                     ")\n  input:  " + Shown(run.input) + "\n";
  if (!run.data_name.empty()) {
    text += "  " + run.data_name + ": " + Shown(run.data) + "\n";
  }
  text += "  native " + HowEnded(seen.native) + ", other " +
          HowEnded(seen.other) + "\n";
  if (a != b) {
    text += "  output differs at byte " + std::to_string(at) + ":\n" +
            "    native: " + Shown(std::string_view(a).substr(from), 120) +
            "\n    other:  " + Shown(std::string_view(b).substr(from), 120) +
            "\n";
  }
  return text;
}

bool SameEnd(const ProgramRun& a, const ProgramRun& b) {
  return a.output == b.output && a.exit_status == b.exit_status &&
         a.signal == b.signal && a.timed_out == b.timed_out;
}

TEST(HostCompare, SameBytesAndExitStatus) {
  if (std::getenv("KORVAT_PROGRAM") == nullptr) {
    GTEST_SKIP() << "no other host: KORVAT_PROGRAM names the korvat to "
                    "compare with, KORVAT_LAUNCHER what runs it";
  }
  const long runs = EnvironmentNumber("KORVAT_COMPARE_RUNS", 300);
  const uint64_t first_seed =
      static_cast<uint64_t>(EnvironmentNumber("KORVAT_COMPARE_SEED", 1));
  const long jobs = EnvironmentNumber(
      "KORVAT_COMPARE_JOBS",
      std::clamp<long>(std::thread::hardware_concurrency(), 1, 8));

  std::vector<Outcome> outcomes(static_cast<size_t>(runs));
  std::atomic<long> next{0};
  std::vector<std::thread> workers;
  for (long j = 0; j < std::min(jobs, runs); ++j) {
    workers.emplace_back([&] {
      for (long i; (i = next++) < runs;) {
        outcomes[static_cast<size_t>(i)] =
            Compare(MakeRun(first_seed + static_cast<uint64_t>(i)));
      }
    });
  }
  for (std::thread& worker : workers) worker.join();

  std::map<std::string, int> ends;
  std::map<int, int> statuses;
  std::vector<std::string> differences;
  int unended = 0;
  int asked_again = 0;  // runs where a typed line was refused
  int restarts = 0;
  for (long i = 0; i < runs; ++i) {
    uint64_t seed = first_seed + static_cast<uint64_t>(i);
    const Outcome& seen = outcomes[static_cast<size_t>(i)];
    ++ends[EndOf(seen.native)];
    ++statuses[seen.native.exit_status];
    restarts += seen.restarts;
    if (seen.native.output.find("Redo from start") != std::string::npos) {
      ++asked_again;
    }
    // A run that hangs or crashes on both hosts is no agreement.
    if (seen.native.timed_out || seen.native.signal != 0) {
      ++unended;
      ADD_FAILURE() << "the native run did not end by itself\n"
                    << Difference(seed, MakeRun(seed), seen);
    }
    if (!SameEnd(seen.native, seen.other)) {
      differences.push_back(Difference(seed, MakeRun(seed), seen));
    }
  }

  std::string launcher;
  for (const std::string& word : ProgramLauncher()) launcher += word + " ";
  std::printf(
      "host comparison: %ld runs, %zu differences, %d not ended\n"
      "  native: %s\n  other:  %s%s\n  seeds %llu to %llu\n  ends:",
      runs, differences.size(), unended, NativeProgramPath().c_str(),
      launcher.c_str(), ProgramPath().c_str(),
      static_cast<unsigned long long>(first_seed),
      static_cast<unsigned long long>(first_seed) +
          static_cast<unsigned long long>(runs) - 1);
  for (const auto& [end, count] : ends) {
    std::printf(" %s %d;", end.c_str(), count);
  }
  std::printf("\n  exit statuses:");
  for (const auto& [status, count] : statuses) {
    std::printf(" %d (%d runs);", status, count);
  }
  std::printf("\n  runs with a typed line asked again: %d\n", asked_again);
  std::printf("  other host's runs started again after writing nothing: %d\n",
              restarts);
  std::fflush(stdout);

  std::string shown;
  for (size_t i = 0; i < std::min<size_t>(differences.size(), 5); ++i) {
    shown += differences[i];
  }
  EXPECT_TRUE(differences.empty())
      << differences.size() << " of " << runs << " runs differ; the first:\n"
      << shown;
}

}  // namespace
}  // namespace korvat
