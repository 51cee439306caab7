// Standard output caught in a file of the test's own.
#include "tests/unit_kit/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace korvat::unit_kit {

OutputFile::OutputFile() : path_(directory_ / "output") {
  directory_.WriteFile("output", "");
}

void OutputFile::SendHere() const {
  std::fflush(stdout);
  int fd = open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path_);
  dup2(fd, STDOUT_FILENO);
  close(fd);
}

std::string OutputFile::Bytes() const { return ReadFile(path_); }

}  // namespace korvat::unit_kit
