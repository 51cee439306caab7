// The whole prompted input on any redirected byte stream: the answers are
// asked for one after another, string and number targets as the first byte
// picks them, until the input runs out. Every accepted string holds at most
// the longest line's characters and every number is finite, and the stream ends
// only in error 62, or in the break where it holds byte 3.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "console/input/line_editor.h"
#include "console/input/prompted_input.h"
#include "console/output/output.h"
#include "console/terminal/console_flags.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/terminal.h"
#include "errors/program_end/run_end.h"
#include "fuzz/no_keys.h"

namespace {

// The bytes go through a temporary file that the terminal reads as its
// redirected standard input, so the reader meets a regular file as it does
// in a redirected run; gives its descriptor, -1 when it cannot be written.
int InputFile(const uint8_t* data, size_t size) {
  static const std::string path =
      "/tmp/korvat-input-fuzz-" + std::to_string(getpid());
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  bool whole = write(fd, data, size) == static_cast<ssize_t>(size);
  lseek(fd, 0, SEEK_SET);
  if (!whole) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t kinds = data[0];  // bit k: the k-th answer (mod 8) is a number
  int input = InputFile(data + 1, size - 1);
  if (input < 0) return 0;
  // A console of its own: both streams redirected, the output kept in a
  // sink, the input from the file.
  korvat::StringSink sink;
  korvat_fuzz::NoKeys keys;
  korvat::Terminal terminal(
      korvat::ConsoleFlags{false, false},
      korvat::Terminal::Parts{
          .output = sink, .keys = keys, .input_stream = input});
  korvat::ConsoleOutput output(terminal);
  korvat::ConsoleInput prompted(output);
  output.Start();
  const korvat::FailurePoint where = korvat::AtOffset(0x0005);
  std::optional<uint8_t> error;
  bool broken = false;
  try {
    error = korvat::CatchRaisedError([&] {
      for (int answer = 0;; ++answer) {
        if ((kinds >> (answer % 8)) & 1) {
          korvat::Single value;
          prompted.PromptedInput("? ", value, where);
          if (!std::isfinite(value.value())) std::abort();
        } else {
          std::string text;
          prompted.PromptedInput("Name: ", text, where);
          if (text.size() > korvat::kMaxLineLength) std::abort();
        }
      }
    });
  } catch (const korvat::EndOfRun& end) {
    // The break passes the catch of raised errors, on to the run's owner.
    if (end.kind != korvat::EndOfRun::Kind::kBreak) std::abort();
    broken = true;
  }
  bool holds_break = std::memchr(data + 1, 3, size - 1) != nullptr;
  if (broken ? !holds_break : error != 62) std::abort();
  output.Flush();
  close(input);
  return 0;
}
