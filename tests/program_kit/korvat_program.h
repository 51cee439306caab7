// The built korvat for the whole-program tests: where it is, and the texts
// that a run with redirected streams shows, byte for byte.
#ifndef KORVAT_TESTS_PROGRAM_KIT_KORVAT_PROGRAM_H_
#define KORVAT_TESTS_PROGRAM_KIT_KORVAT_PROGRAM_H_

#include <string>
#include <string_view>
#include <vector>

#include "errors/program_end/failure_point.h"
#include "tests/program_kit/program_run.h"

namespace korvat::program_kit {

// The korvat that the tests run: this build's own, unless the environment
// names another. KORVAT_PROGRAM is the path of another build of it, such as
// one for another processor or system; KORVAT_LAUNCHER is the command that
// runs it, words split at blanks, such as "qemu-s390x" or
// "node --no-experimental-fetch" (a first word without a slash is looked up
// on PATH).
std::string ProgramPath();

// Whether the korvat under test is a Windows program (a .exe, under Wine).
bool ProgramIsWindows();
std::vector<std::string> ProgramLauncher();
// This build's own korvat.
std::string NativeProgramPath();

// A run of the korvat under test in `directory` (empty: the test's own)
// with `input` as its standard input; the rest as RunOptions has it.
RunOptions ProgramOptions(const std::string& input,
                          const std::string& directory = "");

inline const std::string kBanner =
    "************************************\r\n"
    "Find the least squares linear fit***\r\n"
    "  y = a + b*x                       \r\n"
    "************************************\r\n"
    "\r\n";
inline const std::string kSourcePrompt = "Read data from a file (Y/n)? ";
inline const std::string kFilePrompt =
    "Filename containing x-y data in 2-column format: ";
// What a run shows up to its first point when the source question is
// answered n.
inline const std::string kKeyboardDialogue =
    kBanner + kSourcePrompt + "n\r\nEnter x,y:\r\n";

// What a run shows up to its data when the source question is answered
// by `answer` and the data file `name` is typed.
std::string FileDialogue(const std::string& name,
                         const std::string& answer = "");

// The report of error `text` at `address`, as "1C4F:07CA".
std::string Report(std::string_view text, std::string_view address);
std::string Report(std::string_view text, FailurePoint where);

}  // namespace korvat::program_kit

#endif  // KORVAT_TESTS_PROGRAM_KIT_KORVAT_PROGRAM_H_
