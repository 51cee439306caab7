#ifndef KORVAT_TESTS_FIT_PROGRAM_RUN_H_
#define KORVAT_TESTS_FIT_PROGRAM_RUN_H_

// Whole runs of the built program with both standard streams redirected.

#include <map>
#include <string>
#include <vector>

namespace korvat::testing {

struct ProgramRun {
  std::string output;    // every byte written to standard output
  int exit_status = -1;  // -1 when the program did not exit by itself
  bool timed_out = false;
};

enum class InputKind { kFile, kPipe };

// A fresh directory for the data files of one run, removed with its files
// when the object goes.
class WorkingDirectory {
 public:
  WorkingDirectory();
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  const std::string& path() const { return path_; }
  void WriteFile(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// Runs the program in `directory` with `input` as its standard input and
// only `environment` (NAME=value entries) as its environment: no TERM, no
// NO87 unless given. A run that takes longer than `timeout_seconds` is
// killed and reported as timed out.
ProgramRun RunProgram(const std::string& input, const std::string& directory,
                      const std::vector<std::string>& environment = {},
                      InputKind kind = InputKind::kFile,
                      int timeout_seconds = 60);

// The path of the built program.
std::string ProgramPath();

}  // namespace korvat::testing

#endif  // KORVAT_TESTS_FIT_PROGRAM_RUN_H_
