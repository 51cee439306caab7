// The NO87 line: the value after its leading blanks, on standard output.
#include "errors/arithmetic/no87.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/unit_kit/test_host.h"

namespace korvat {
namespace {

// Only the space character counts as a leading blank: a tab stops the skipping and stays in the
// line, as do blanks after the text, so " a b " gives "a b " and CR LF.
TEST(No87Test, LineIsTheValueAfterLeadingBlanks) {
  struct Case {
    const char* value;
    const char* line;
  } cases[] = {
      {nullptr, ""},          {"", ""},       {"   ", ""},
      {"  abc", "abc\r\n"},   {"x", "x\r\n"}, {" a b ", "a b \r\n"},
      {"\tabc", "\tabc\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(No87Line(c.value), c.line) << (c.value ? c.value : "(unset)");
  }
}

// Runs StartArithmetic with standard output sent to a file; gives the bytes.
std::string StartArithmeticOutput() {
  char path[] = "/tmp/korvat_no87_XXXXXX";
  int file = mkstemp(path);
  // Keeps a second descriptor for the real standard output, since dup2 below closes descriptor 1
  // before reusing it.
  int saved = dup(STDOUT_FILENO);
  // Text still buffered in stdio must leave before the switch, or a later flush could put it in
  // the file among the bytes under test.
  fflush(stdout);
  dup2(file, STDOUT_FILENO);
  StartArithmetic();
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string bytes;
  char buffer[64];
  // The duplicated descriptor shares its offset with `file`, so after the write reading would
  // start at the end.
  lseek(file, 0, SEEK_SET);
  for (ssize_t got; (got = read(file, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(file);
  unlink(path);
  return bytes;
}

TEST(No87Test, StartArithmeticWritesTheLineToStandardOutput) {
  if (unit_kit::kWebAssemblyHost) {
    GTEST_SKIP() << "WebAssembly writes standard output through its "
                    "JavaScript side, past the descriptor that dup2 moves";
  }
  setenv("NO87", "  abc", 1);
  EXPECT_EQ(StartArithmeticOutput(), "abc\r\n");
  setenv("NO87", "  ", 1);
  EXPECT_EQ(StartArithmeticOutput(), "");
  // Covers the null from getenv, and leaves NO87 unset for later tests in this process.
  unsetenv("NO87");
  EXPECT_EQ(StartArithmeticOutput(), "");
}

}  // namespace
}  // namespace korvat
