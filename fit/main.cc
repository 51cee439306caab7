// The program's entry: its two arguments, or the run.
#include <cstdio>
#include <new>
#include <string_view>

#include "errors/program_end/error_numbers.h"
#include "errors/program_end/failure_point.h"
#include "errors/program_end/run_end.h"
#include "errors/program_end/run_end_host.h"
#include "fit/dialogue.h"
#include "fit/run.h"
#include "host/streams_host.h"
#include "host/write_all_host.h"

namespace {

// Strings are the only memory the run takes as it goes: an answer of at
// most 255 characters, a data item of at most 32,766. Should the host refuse
// even that, the run ends with the program's own error for an exhausted
// string store rather than by an uncaught exception.
constexpr korvat::FailurePoint kStringSpacePoint = korvat::AtOffset(0x0601);

// The statuses of a start that runs no dialogue, as command-line programs
// have them: 1 when the text asked for could not be written, 2 for an
// argument the program does not take.
constexpr int kWriteFailedStatus = 1;
constexpr int kUsageStatus = 2;

constexpr std::string_view kUsage =
    "Usage: korvat\n"
    "       korvat --help | --version\n"
    "\n"
    "Fits a straight line y = a + b*x to up to 1000 points by least squares\n"
    "and prints the number of points read, the intercept a and the slope b.\n"
    "\n"
    "It asks \"Read data from a file (Y/n)?\". Answer n to type the points:\n"
    "x, Enter, y, Enter, then Enter for another point or n to stop. Any other\n"
    "answer asks for the name of a data file (8.3 names: POINTS.DAT).\n"
    "Answers are edited on one line, in overwrite mode (Ins switches to\n"
    "insert), and end with Enter; Ctrl-C while typing ends the run (*Break*).\n"
    "Answers piped or redirected in must end with CR or CR LF, not LF alone.\n"
    "\n"
    "A data file holds numbers read two at a time as x and y. What separates\n"
    "them, and the files that are read wrong without an error, are in the\n"
    "manual under DATA FILES. Check \"Number of points read\" against the\n"
    "file.\n"
    "\n"
    "Exit status: 0 after the fit; the error's number after an error report\n"
    "(53 File not found, 62 Input past end of file, 6 Overflow, ...); 130\n"
    "after *Break*; 1 when the output could not be written; 2 for an\n"
    "argument other than these.\n"
    "\n"
    "The manual: man korvat.\n";

constexpr std::string_view kVersion = "korvat " KORVAT_VERSION "\n";

// Writes `text` on standard output as the whole answer to --help or
// --version; gives the exit status. As for the dialogue's output, a write
// that fails ends nothing at once, and a pipe whose reader has gone is
// told by the status alone.
int Answer(std::string_view text) {
  korvat::IgnoreWriteSignals();
  korvat::WriteAll(korvat::kStandardOutputStream, text);
  int error = korvat::StandardOutputWriteError();
  if (error == 0) return 0;
  if (!korvat::IsClosedPipeError(error)) {
    korvat::WriteAll(korvat::kStandardErrorStream, "korvat: write error\n");
  }
  return kWriteFailedStatus;
}

bool AnswersAlone(std::string_view argument) {
  return argument == "--help" || argument == "--version";
}

// The program takes no arguments but the two that every command-line
// program answers, each alone. --help or --version with anything else
// says that it stands alone, whatever the other word is, since that is
// the mistake; otherwise the first argument refused is named.
int AnswerArguments(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    return Answer(kUsage);
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    return Answer(kVersion);
  }
  for (int i = 1; i < argc; ++i) {
    if (AnswersAlone(argv[i])) {
      std::fputs("korvat: one argument at most; try 'korvat --help'\n", stderr);
      return kUsageStatus;
    }
  }
  std::fprintf(stderr,
               "korvat: unrecognized argument '%s'; try 'korvat --help'\n",
               argv[1]);
  return kUsageStatus;
}

}  // namespace

int main(int argc, char** argv) {
  korvat::KeepStandardStreamsUntranslated();
  if (argc > 1) return AnswerArguments(argc, argv);
  // The run is made before anything is printed, with the console flags; it
  // lives until the process ends, as the signal handlers need. Every end of
  // the run comes back here as an EndOfRun and is finished by the run.
  korvat::Run run(korvat::TakeConsoleFlags());
  korvat::InstallSignalHandlers(run);
  try {
    korvat::RunDialogue(run);
  } catch (const korvat::EndOfRun& end) {
    run.Finish(end);
  } catch (const std::bad_alloc&) {
    run.Finish(korvat::EndOfRun{korvat::EndOfRun::Kind::kError,
                                korvat::kOutOfStringSpaceError,
                                kStringSpacePoint});
  }
}
