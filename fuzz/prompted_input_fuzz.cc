// The whole prompted input on any redirected byte stream: the answers are
// asked for one after another, string and number targets as the first byte
// picks them, until the input runs out. Every accepted string holds at most
// the longest line's characters and every number is finite, and the stream ends
// only in error 62. Byte 3, the break, ends the process and is left out here.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/input/line_editor.h"
#include "console/input/prompted_input.h"
#include "console/output/output.h"
#include "console/terminal/redirected_input.h"
#include "errors/console_flags.h"
#include "errors/program_end/run_end.h"

namespace {

// The bytes go through a temporary file that becomes standard input, so
// the reader meets a regular file as it does in a redirected run.
bool BecomeStandardInput(const uint8_t* data, size_t size) {
  static const std::string path =
      "/tmp/korvat-input-fuzz-" + std::to_string(getpid());
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (char& byte : bytes) {
    if (byte == 3) byte = 'c';
  }
  bool whole = write(fd, bytes.data(), bytes.size()) ==
               static_cast<ssize_t>(bytes.size());
  lseek(fd, 0, SEEK_SET);
  dup2(fd, STDIN_FILENO);
  close(fd);
  korvat::StandardInput() = korvat::RedirectedInput(STDIN_FILENO);
  return whole;
}

void StartOnce() {
  static bool started = [] {
    int null_output = open("/dev/null", O_WRONLY);
    dup2(null_output, STDOUT_FILENO);
    close(null_output);
    korvat::SetConsoleFlags(false, false);
    korvat::StartConsoleOutput();
    return true;
  }();
  (void)started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  StartOnce();
  uint8_t kinds = data[0];  // bit k: the k-th answer (mod 8) is a number
  if (!BecomeStandardInput(data + 1, size - 1)) return 0;
  const korvat::FailurePoint where = korvat::AtOffset(0x0005);
  auto error = korvat::CatchRaisedError([&] {
    for (int answer = 0;; ++answer) {
      if ((kinds >> (answer % 8)) & 1) {
        korvat::Single value;
        korvat::PromptedInput("? ", value, where);
        if (!std::isfinite(value.value())) std::abort();
      } else {
        std::string text;
        korvat::PromptedInput("Name: ", text, where);
        if (text.size() > korvat::kMaxLineLength) std::abort();
      }
    }
  });
  if (error != 62) std::abort();
  korvat::FlushConsoleOutput();
  return 0;
}
