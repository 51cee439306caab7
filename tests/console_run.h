#ifndef KORVAT_TESTS_CONSOLE_RUN_H_
#define KORVAT_TESTS_CONSOLE_RUN_H_

#include <string>
#include <vector>

namespace korvat::testing {

struct ProgramRun {
  std::string output;    // every byte written to standard output
  int exit_status = -1;  // -1 when it did not exit normally
  bool timed_out = false;
  std::string input_left;  // what a reader of the input file finds after it
};

// Runs `program` with `arguments`, standard input read from a file holding
// `input` (or from a pipe when `input_is_pipe`), standard output to a file.
// `output_file` names a file to write to instead (such as /dev/full).
// Killed after `seconds`.
ProgramRun RunProgram(const std::string& program,
                      const std::vector<std::string>& arguments,
                      const std::string& input, bool input_is_pipe = false,
                      const char* output_file = nullptr, int seconds = 20);

}  // namespace korvat::testing

#endif  // KORVAT_TESTS_CONSOLE_RUN_H_
