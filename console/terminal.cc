#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/output.h"
#include "errors/console_flags.h"

namespace korvat {
namespace {

// The console is one per process: these mirror the state of the process's
// standard streams and its terminal. The flags are also read by
// RestoreTerminal, which may run in a signal handler.
OutChannel standard_output(STDOUT_FILENO);
OutChannel controlling_terminal(-1);
OutChannel* echo_screen = nullptr;

volatile sig_atomic_t screen_fd = -1;
volatile sig_atomic_t text_window_set = 0;
volatile sig_atomic_t key_line_shown = 0;
volatile sig_atomic_t cursor_shape_set = 0;
volatile sig_atomic_t raw_mode_on = 0;
volatile sig_atomic_t size_changed = 0;

bool keyboard_settings_kept = false;
termios keyboard_settings;
bool key_line_on = false;  // the Ctrl-T flag
bool linux_console = false;
bool utf8_screen = false;
int screen_rows = 24;
int screen_columns = 80;

// What RestoreTerminal writes to clear the key line, prepared whenever the
// screen's size is read. The length is 0 while the bytes change.
char clear_key_line[32];
volatile sig_atomic_t clear_key_line_length = 0;

constexpr std::string_view kSaveCursor =
    "\x1b"
    "7";
constexpr std::string_view kRestoreCursor =
    "\x1b"
    "8";
// Scrolling region reset to the whole screen; it homes the cursor, hence
// the cursor is saved around it.
constexpr std::string_view kWholeScreenWindow =
    "\x1b"
    "7\x1b[r\x1b"
    "8";
constexpr std::string_view kLinuxDefaultShape = "\x1b[?0c";
constexpr std::string_view kDefaultShape = "\x1b[0 q";

void WriteAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes += written;
    length -= static_cast<size_t>(written);
  }
}

bool ContainsUtf8(const char* value) {
  std::string_view text(value);
  for (std::string_view name : {"UTF-8", "utf-8", "UTF8", "utf8"}) {
    if (text.find(name) != std::string_view::npos) return true;
  }
  return false;
}

// The first of LC_ALL, LC_CTYPE and LANG that is set names the character
// set of the screen.
bool LocaleIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return ContainsUtf8(value);
  }
  return false;
}

std::string MoveToRow(int row) { return "\x1b[" + std::to_string(row) + ";1H"; }

void ReadScreenSize() {
  winsize size{};
  if (ioctl(screen_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 &&
      size.ws_col > 0) {
    screen_rows = size.ws_row;
    screen_columns = size.ws_col;
  }
  std::string clear = std::string(kSaveCursor) + MoveToRow(screen_rows) +
                      "\x1b[2K" + std::string(kRestoreCursor);
  clear_key_line_length = 0;
  std::memcpy(clear_key_line, clear.data(), clear.size());
  clear_key_line_length = static_cast<sig_atomic_t>(clear.size());
}

// The text window: every row but the last. A cursor on the last row is
// first brought into the window: IND scrolls the screen up there (and
// moves down one row anywhere else), then CUU goes back up one row, both
// keeping the column.
void SetTextWindow() {
  if (screen_rows < 2) {
    if (text_window_set) echo_screen->Write(kWholeScreenWindow);
    text_window_set = 0;
    return;
  }
  echo_screen->Write(
      "\x1b"
      "D\x1b[A");
  echo_screen->Write(kSaveCursor);
  echo_screen->Write("\x1b[1;" + std::to_string(screen_rows - 1) + "r");
  echo_screen->Write(kRestoreCursor);
  text_window_set = 1;
}

void ShowKeyLine() {
  // A screen of one row has no row outside the text window.
  if (screen_rows < 2) return;
  std::string text = KeyLineText(screen_columns);
  // The trailing blanks are cleared rather than written, so that nothing is
  // ever written into the screen's last cell.
  text.erase(text.find_last_not_of(' ') + 1);
  echo_screen->Write(kSaveCursor);
  echo_screen->Write(MoveToRow(screen_rows));
  echo_screen->Write(text);
  echo_screen->Write("\x1b[K");
  echo_screen->Write(kRestoreCursor);
  key_line_shown = 1;
}

void ClearKeyLine() {
  echo_screen->Write(std::string_view(
      clear_key_line, static_cast<size_t>(clear_key_line_length)));
  key_line_shown = 0;
}

extern "C" void NoteSizeChange(int) { size_changed = 1; }

}  // namespace

void OutChannel::Write(std::string_view bytes) {
  for (char c : bytes) Put(c);
}

void OutChannel::Flush() {
  if (length_ > 0 && fd_ >= 0) WriteAll(fd_, buffer_, length_);
  length_ = 0;
}

OutChannel& StandardOutput() { return standard_output; }

void StartTerminal() {
  if (InputIsConsole() && tcgetattr(STDIN_FILENO, &keyboard_settings) == 0) {
    keyboard_settings_kept = true;
  }
  if (OutputIsConsole()) {
    echo_screen = &standard_output;
  } else if (InputIsConsole()) {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      controlling_terminal.set_fd(fd);
      echo_screen = &controlling_terminal;
    }
  }
  if (echo_screen == nullptr) return;
  const char* term = std::getenv("TERM");
  linux_console = term != nullptr && std::strncmp(term, "linux", 5) == 0;
  utf8_screen = LocaleIsUtf8();
  screen_fd = echo_screen->fd();
  ReadScreenSize();
  SetTextWindow();

  struct sigaction resize {};
  resize.sa_handler = NoteSizeChange;  // no SA_RESTART: a wait wakes up
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, nullptr);
}

OutChannel* EchoScreen() { return echo_screen; }

int EchoRowWidth() {
  return screen_columns < kLineWidth ? screen_columns : kLineWidth;
}

bool ScreenTakesUtf8() { return utf8_screen; }

void FollowScreenSize() {
  if (!size_changed) return;
  size_changed = 0;
  if (echo_screen == nullptr) return;
  int old_rows = screen_rows;
  ReadScreenSize();
  if (key_line_shown && old_rows < screen_rows) {
    // The old key line now stands inside the text window.
    echo_screen->Write(kSaveCursor);
    echo_screen->Write(MoveToRow(old_rows));
    echo_screen->Write("\x1b[2K");
    echo_screen->Write(kRestoreCursor);
  }
  SetTextWindow();
  if (key_line_shown) ShowKeyLine();
}

void FlipKeyLine() {
  key_line_on = !key_line_on;
  if (echo_screen == nullptr) return;
  if (key_line_on) {
    ShowKeyLine();
  } else {
    ClearKeyLine();
  }
}

bool KeyLineShown() { return key_line_on; }

std::string KeyLineText(int columns) {
  // Two-digit numbers keep the field at 8 characters; a screen wide enough
  // for a hundred keys still shows 99.
  int keys = columns / 8 < 99 ? columns / 8 : 99;
  std::string text;
  for (int key = 1; key <= keys; ++key) {
    std::string field = std::to_string(key);
    field.resize(8, ' ');  // the empty label, padded, and one blank
    text += field;
  }
  return text;
}

// Overwrite mode shows an underline, insert mode a block (on the Linux
// console a half block), both blinking.
void SetCursorShape(bool insert_mode) {
  if (echo_screen == nullptr) return;
  if (linux_console) {
    echo_screen->Write(insert_mode ? "\x1b[?4c" : "\x1b[?2c");
  } else {
    echo_screen->Write(insert_mode ? "\x1b[1 q" : "\x1b[3 q");
  }
  cursor_shape_set = 1;
}

void DefaultCursorShape() {
  if (echo_screen == nullptr || !cursor_shape_set) return;
  echo_screen->Write(linux_console ? kLinuxDefaultShape : kDefaultShape);
  cursor_shape_set = 0;
}

void EnterRawMode() {
  if (!keyboard_settings_kept || raw_mode_on) return;
  termios raw = keyboard_settings;
  raw.c_lflag &= ~(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  raw.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Marked before the switch: a signal that comes just after it must find
  // the settings to give back.
  raw_mode_on = 1;
  // TCSANOW: the keys typed ahead stay in the input queue.
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
    raw_mode_on = 0;
    return;
  }
  // What is queued now was typed in canonical mode, where Enter became a
  // line feed.
  int queued = 0;
  if ((keyboard_settings.c_iflag & ICRNL) &&
      ioctl(STDIN_FILENO, FIONREAD, &queued) == 0 && queued > 0) {
    Keyboard().RestoreTypedAheadEnter(static_cast<size_t>(queued));
  }
}

void LeaveRawMode() {
  if (!raw_mode_on) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &keyboard_settings);
  raw_mode_on = 0;
}

void RestoreTerminal() {
  int fd = screen_fd;
  if (fd >= 0) {
    if (key_line_shown) {
      WriteAll(fd, clear_key_line, static_cast<size_t>(clear_key_line_length));
      key_line_shown = 0;
    }
    if (text_window_set) {
      WriteAll(fd, kWholeScreenWindow.data(), kWholeScreenWindow.size());
      text_window_set = 0;
    }
    if (cursor_shape_set) {
      std::string_view shape =
          linux_console ? kLinuxDefaultShape : kDefaultShape;
      WriteAll(fd, shape.data(), shape.size());
      cursor_shape_set = 0;
    }
  }
  if (raw_mode_on) {
    tcsetattr(STDIN_FILENO, TCSANOW, &keyboard_settings);
    raw_mode_on = 0;
  }
}

bool KeyReader::Fill(int milliseconds, void (*on_interrupt)()) {
  if (start_ > 0) {
    std::memmove(buffer_, buffer_ + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  if (end_ == sizeof(buffer_) || ended_) return false;
  pollfd input{fd_, POLLIN, 0};
  int ready = poll(&input, 1, milliseconds);
  if (ready < 0) {
    if (errno == EINTR) {
      if (on_interrupt != nullptr) on_interrupt();
      return false;
    }
    ended_ = true;
    return false;
  }
  if (ready == 0) return false;
  if (input.revents & POLLNVAL) {
    ended_ = true;
    return false;
  }
  ssize_t got = read(fd_, buffer_ + end_, sizeof(buffer_) - end_);
  if (got > 0) {
    for (; typed_ahead_ > 0 && got > 0; --typed_ahead_, --got, ++end_) {
      if (buffer_[end_] == '\n') buffer_[end_] = '\r';
    }
    end_ += static_cast<size_t>(got);
    return true;
  }
  if (got < 0 && errno == EINTR) {
    if (on_interrupt != nullptr) on_interrupt();
    return false;
  }
  if (got < 0 && errno == EAGAIN) return false;
  ended_ = true;  // end of input, a hang-up or a read error
  return false;
}

std::optional<Key> KeyReader::Next(void (*on_interrupt)()) {
  for (;;) {
    if (start_ == end_) {
      if (ended_) return std::nullopt;
      Fill(-1, on_interrupt);
      continue;
    }
    DecodedKey decoded =
        DecodeKey(std::span<const uint8_t>(buffer_ + start_, end_ - start_),
                  !ended_, erase_character_);
    if (decoded.length == 0) {
      // The rest of a sequence comes at once; a lone Esc has nothing after.
      if (Fill(kSequenceWaitMilliseconds, on_interrupt)) continue;
      decoded =
          DecodeKey(std::span<const uint8_t>(buffer_ + start_, end_ - start_),
                    false, erase_character_);
    }
    start_ += decoded.length;
    return decoded.key;
  }
}

bool KeyReader::KeyWaiting() {
  if (start_ < end_) return true;
  pollfd input{fd_, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0;
}

KeyReader& Keyboard() {
  static KeyReader keyboard(STDIN_FILENO, keyboard_settings_kept
                                              ? keyboard_settings.c_cc[VERASE]
                                              : uint8_t{0});
  return keyboard;
}

}  // namespace korvat
