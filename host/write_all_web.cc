// WriteAll in the browser and under Node: straight to the host.
#include <atomic>

#include "host/web_bridge_web.h"
#include "host/write_all_host.h"

namespace korvat {
namespace {

std::atomic<int> output_write_error{0};

}  // namespace

// Straight to the host: in the browser the terminal emulator gets every
// byte at once, without the line buffering of the runtime's own terminal.
void WriteAll(int stream, std::string_view bytes) {
  int failure = WebWrite(stream, bytes);
  int none = 0;
  if (failure != 0 && stream == kStandardOutputStream) {
    output_write_error.compare_exchange_strong(none, failure);
  }
}

int StandardOutputWriteError() { return output_write_error.load(); }

bool IsClosedPipeError(int error) { return error == kWebWriteClosedPipe; }

// The POSIX host's texts, so that the line reads the same.
std::string WriteErrorText(int error) {
  switch (error) {
    case kWebWriteClosedPipe:
      return "Broken pipe";
    case kWebWriteNoSpace:
      return "No space left on device";
    case kWebWriteBadStream:
      return "Bad file descriptor";
    case kWebWriteTooLarge:
      return "File too large";
    default:
      return "Input/output error";
  }
}

}  // namespace korvat
