// The POSIX host's echo screen: a VtScreen, or a DumbScreen on a terminal
// that takes no escape sequence, on standard output or on the keyboard's
// terminal, and its size.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "console/terminal/dumb_screen.h"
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

// A terminal that takes no escape sequence: TERM says "dumb", or nothing.
bool DumbTerminal() {
  const char* term = std::getenv("TERM");
  return term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
}

// Whether streams `a` and `b` are the same terminal.
bool SameTerminal(int a, int b) {
  struct stat first {
  }, second{};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
         S_ISCHR(first.st_mode) && first.st_rdev == second.st_rdev;
}

// What TERM tells of the terminal's sequences: the Linux console's, a
// VT100's or VT220's, xterm's. A terminal on `stream` is asked questions
// only when it is the keyboard's (standard input's), where the replies
// come.
VtDialect ScreenDialect(int stream) {
  const char* term = std::getenv("TERM");
  auto term_is = [term](const char* prefix) {
    return term != nullptr &&
           std::strncmp(term, prefix, std::strlen(prefix)) == 0;
  };
  VtDialect dialect;
  dialect.linux_console = term_is("linux");
  dialect.vt100 = term_is("vt1") || term_is("vt2");
  dialect.xterm_modes = term_is("xterm");
  dialect.asks = SameTerminal(STDIN_FILENO, stream);
  dialect.utf8 = LocaleIsUtf8();
  return dialect;
}

// Whether `stream` is a terminal that the program may write to.
bool WritableTerminal(int stream) {
  if (isatty(stream) != 1) return false;
  int mode = fcntl(stream, F_GETFL);
  return mode >= 0 && (mode & O_ACCMODE) != O_RDONLY;
}

// With standard output redirected, the screen of the keyboard (standard
// input): the controlling terminal; in a session without one (setsid),
// standard input itself when it is open for writing too, or standard error
// when it is the same terminal. A stream number of the program's own, or
// -1 for none.
int KeyboardScreenStream() {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) return fd;
  int stream = -1;
  if (WritableTerminal(STDIN_FILENO)) {
    stream = STDIN_FILENO;
  } else if (WritableTerminal(STDERR_FILENO) &&
             SameTerminal(STDIN_FILENO, STDERR_FILENO)) {
    stream = STDERR_FILENO;
  }
  return stream < 0 ? -1 : fcntl(stream, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
}

// The POSIX terminal takes escape sequences: its screen is a VtScreen on
// standard output or on the keyboard's terminal.
class PosixEchoScreen final : public HostEchoScreen {
 public:
  Screen* Open(OutChannel& standard_output,
               bool on_keyboard_terminal) override {
    OutChannel* channel = &standard_output;
    if (on_keyboard_terminal) {
      int fd = KeyboardScreenStream();
      if (fd < 0) return nullptr;
      controlling_terminal_.set_stream(fd);
      channel = &controlling_terminal_;
    }
    screen_stream_ = channel->stream();
    if (DumbTerminal()) {
      dumb_screen_.emplace(*channel, LocaleIsUtf8());
      return &*dumb_screen_;
    }
    screen_.emplace(*channel, ScreenDialect(screen_stream_));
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
    // A dumb terminal's line is one row, which the terminal wraps itself,
    // whatever its width.
    if (dumb_screen_) return;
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
  std::optional<DumbScreen> dumb_screen_;
};

}  // namespace

std::unique_ptr<HostEchoScreen> MakeHostEchoScreen() {
  return std::make_unique<PosixEchoScreen>();
}

}  // namespace korvat
