// The POSIX host's echo screen: a VtScreen on standard output or on the
// controlling terminal, and its size.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "console/terminal/echo_screen_host.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/vt_screen.h"
#include "host/locale.h"

namespace korvat {
namespace {

// Set by the handler of SIGWINCH: the one piece of state that the resize's
// signal needs, and so at namespace scope.
volatile sig_atomic_t size_changed = 0;

extern "C" void NoteSizeChange(int) { size_changed = 1; }

VtDialect ScreenDialect() {
  const char* term = std::getenv("TERM");
  VtDialect dialect;
  dialect.linux_console =
      term != nullptr && std::strncmp(term, "linux", 5) == 0;
  dialect.utf8 = LocaleIsUtf8();
  return dialect;
}

// The POSIX terminal takes escape sequences: its screen is a VtScreen on
// standard output or on the controlling terminal.
class PosixEchoScreen final : public HostEchoScreen {
 public:
  Screen* Open(const ConsoleFlags& flags,
               OutChannel& standard_output) override {
    OutChannel* channel = nullptr;
    if (flags.output_is_console) {
      channel = &standard_output;
    } else if (flags.input_is_console) {
      int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (fd >= 0) {
        controlling_terminal_.set_stream(fd);
        channel = &controlling_terminal_;
      }
    }
    if (channel == nullptr) return nullptr;
    screen_stream_ = channel->stream();
    screen_.emplace(*channel, ScreenDialect());
    return &*screen_;
  }

  bool ReadSize(int& rows, int& columns) override {
    winsize size{};
    if (ioctl(screen_stream_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 ||
        size.ws_col == 0) {
      return false;
    }
    rows = size.ws_row;
    columns = size.ws_col;
    return true;
  }

  void WatchSize() override {
    struct sigaction resize {};
    resize.sa_handler = NoteSizeChange;  // no SA_RESTART: a wait wakes up
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, nullptr);
  }

  bool TakeSizeChange() override {
    if (!size_changed) return false;
    size_changed = 0;
    return true;
  }

 private:
  OutChannel controlling_terminal_{-1};
  int screen_stream_ = -1;
  std::optional<VtScreen> screen_;
};

}  // namespace

std::unique_ptr<HostEchoScreen> MakeHostEchoScreen() {
  return std::make_unique<PosixEchoScreen>();
}

}  // namespace korvat
