#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "console/terminal/echo_screen_host.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/vt_screen.h"
#include "host/locale.h"

namespace korvat {
namespace {

// The POSIX terminal takes escape sequences: its screen is a VtScreen on
// standard output or on the controlling terminal.
OutChannel controlling_terminal(-1);
int screen_stream = -1;

volatile sig_atomic_t size_changed = 0;

VtDialect ScreenDialect() {
  const char* term = std::getenv("TERM");
  VtDialect dialect;
  dialect.linux_console =
      term != nullptr && std::strncmp(term, "linux", 5) == 0;
  dialect.utf8 = LocaleIsUtf8();
  return dialect;
}

extern "C" void NoteSizeChange(int) { size_changed = 1; }

}  // namespace

Screen* OpenEchoScreen(const ConsoleFlags& flags, OutChannel& standard_output) {
  OutChannel* channel = nullptr;
  if (flags.output_is_console) {
    channel = &standard_output;
  } else if (flags.input_is_console) {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      controlling_terminal.set_stream(fd);
      channel = &controlling_terminal;
    }
  }
  if (channel == nullptr) return nullptr;
  screen_stream = channel->stream();
  static VtScreen screen(*channel, ScreenDialect());
  return &screen;
}

bool ReadScreenSize(int& rows, int& columns) {
  winsize size{};
  if (ioctl(screen_stream, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 ||
      size.ws_col == 0) {
    return false;
  }
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

void WatchScreenSize() {
  struct sigaction resize {};
  resize.sa_handler = NoteSizeChange;  // no SA_RESTART: a wait wakes up
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, nullptr);
}

bool TakeScreenSizeChange() {
  if (!size_changed) return false;
  size_changed = 0;
  return true;
}

}  // namespace korvat
