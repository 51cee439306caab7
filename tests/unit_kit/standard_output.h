// Standard output, descriptor 1, caught in a file of the test's own: what
// the program writes there goes past every stream buffer of the test. For
// the ends of the run, which end the process with the host's streams; a
// test of the console builds it on a sink instead (sink_terminal.h).
#ifndef KORVAT_TESTS_UNIT_KIT_STANDARD_OUTPUT_H_
#define KORVAT_TESTS_UNIT_KIT_STANDARD_OUTPUT_H_

#include <string>

#include "tests/unit_kit/temporary_directory.h"

namespace korvat::unit_kit {

// A file that standard output can be sent to and read back from; for a
// child process that never comes back, as in a death test, it is sent
// there in the child and read in the parent.
class OutputFile {
 public:
  OutputFile();

  // Sends standard output to the file, emptied; C's stdout is flushed
  // first, so that nothing written before lands in the file.
  void SendHere() const;
  // Every byte in the file.
  std::string Bytes() const;

 private:
  TemporaryDirectory directory_;
  std::string path_;
};

}  // namespace korvat::unit_kit

#endif  // KORVAT_TESTS_UNIT_KIT_STANDARD_OUTPUT_H_
