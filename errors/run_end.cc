#include "errors/run_end.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "errors/console_flags.h"
#include "errors/message_table.h"
#include "errors/write_all.h"

namespace korvat {
namespace {

// The shared state of the end of the run.
uint16_t error_code = 0;
internal::ErrorHook error_hook = nullptr;
void (*flush_output)() = nullptr;
void (*restore_console)() = nullptr;
void (*close_data_file)() = nullptr;

// The terminal's settings from before the key prompt, while the prompt has
// the terminal in a mode of its own: a signal that ends the program
// meanwhile puts them back.
termios settings_before_keys;
volatile sig_atomic_t keys_quiet = 0;

constexpr std::string_view kModuleName = "KORVAT  ";
constexpr std::string_view kLineEnd = "\r\n";

// The report and the key prompt go straight to standard output.
void WriteOut(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes); }

void FlushOutput() {
  if (flush_output != nullptr) flush_output();
}

void Pause(long nanoseconds) {
  timespec delay{0, nanoseconds};
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

// Whether a byte arrives on standard input within `milliseconds`.
bool ByteArrives(int milliseconds) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, milliseconds) > 0 && (input.revents & POLLIN) != 0;
}

// Keys on the terminal without echo, without Enter and without signal
// keys, for as long as the key prompt is shown; gives back the settings
// found before.
class QuietKeys {
 public:
  QuietKeys() {
    if (tcgetattr(STDIN_FILENO, &settings_before_keys) != 0) return;
    termios keys = settings_before_keys;
    keys.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
    keys.c_iflag &= ~(IXON | ICRNL);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    keys_quiet = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &keys);
  }
  ~QuietKeys() {
    if (!keys_quiet) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &settings_before_keys);
    keys_quiet = 0;
  }
  QuietKeys(const QuietKeys&) = delete;
  QuietKeys& operator=(const QuietKeys&) = delete;
};

// Waits for one key. A key that sends an escape sequence is read to its
// end, so that nothing of it is left for the shell after the program.
void AwaitOneKey() {
  unsigned char byte;
  ssize_t got;
  do {
    got = read(STDIN_FILENO, &byte, 1);
  } while (got < 0 && errno == EINTR);
  if (got == 1 && byte == 0x1B) {
    // The rest of a sequence follows at once; a lone Esc has nothing after it.
    while (ByteArrives(50) && read(STDIN_FILENO, &byte, 1) == 1) {
    }
  }
}

// Echo is off from before the prompt is written, so that keys typed during
// the pause are discarded without showing on the screen.
void ShowKeyPrompt() {
  {
    QuietKeys quiet;
    WriteOut(kLineEnd);
    WriteOut(*MessageText(kConsoleMessageClass, kHitAnyKey));
    Pause(200'000'000);
    tcflush(STDIN_FILENO, TCIFLUSH);  // keys typed before now do not count
    AwaitOneKey();
  }
  WriteOut(kLineEnd);
}

void AppendHex4(std::string& text, uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) {
    text.push_back(kDigits[(value >> shift) & 0xF]);
  }
}

[[noreturn]] void EndRun(uint16_t code) {
  error_code = code;
  TerminateProgram();
}

extern "C" void EndOnSignal(int signal_number) {
  if (close_data_file != nullptr) close_data_file();
  if (keys_quiet) tcsetattr(STDIN_FILENO, TCSANOW, &settings_before_keys);
  if (restore_console != nullptr) restore_console();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

namespace internal {

void ThrowCaughtError(uint8_t number) { throw CaughtError{number}; }

ErrorHook SwapErrorHook(ErrorHook hook) {
  ErrorHook previous = error_hook;
  error_hook = hook;
  return previous;
}

}  // namespace internal

std::string ReportText(uint8_t number, FailurePoint where) {
  std::string text(kLineEnd);
  text += ErrorText(number);
  text += *MessageText(kConsoleMessageClass, kInPiece);
  text += *MessageText(kConsoleMessageClass, kModulePiece);
  text += kModuleName;
  text += *MessageText(kConsoleMessageClass, kAtAddressPiece);
  AppendHex4(text, where.segment);
  text.push_back(':');
  AppendHex4(text, where.offset);
  text += kLineEnd;
  return text;
}

void RaiseError(uint8_t number, FailurePoint where) {
  if (error_hook != nullptr) {
    error_hook(number);  // throws back to CatchRaisedError
    std::abort();        // a hook that returns is a defect of the program
  }
  error_code = number;
  FlushOutput();
  WriteOut(ReportText(number, where));
  TerminateProgram();
}

void BreakProgram() {
  if (InputIsConsole()) tcflush(STDIN_FILENO, TCIFLUSH);
  error_code = static_cast<uint16_t>(kConsoleMessageClass << 8 | kBreakMessage);
  FlushOutput();
  WriteOut(*MessageText(kConsoleMessageClass, kBreakMessage));
  TerminateProgram();
}

void EndProgram() { EndRun(0); }

void ReportStartupFailure(uint8_t number) {
  error_code = static_cast<uint16_t>(kStartupFailureClass << 8 | number);
  FlushOutput();
  WriteOut(kLineEnd);
  auto text = MessageText(kStartupFailureClass, number);
  WriteOut(text ? *text : ErrorText(kUnprintableError));
  WriteOut(kLineEnd);
  TerminateProgram();
}

void ReportLowLevelFailure(std::string_view text) {
  FlushOutput();
  WriteOut(text);
  WriteOut(kLineEnd);
  if (restore_console != nullptr) restore_console();
  std::_Exit(255);
}

void TerminateProgram() {
  FlushOutput();
  // Taken out of its slot before the call: should closing fail and raise its
  // own error, that end of the run finds nothing left to close instead of
  // closing again without end.
  void (*close)() = std::exchange(close_data_file, nullptr);
  if (close != nullptr) close();
  uint8_t message_class = static_cast<uint8_t>(error_code >> 8);
  if (error_code != 0 && message_class < kStartupFailureClass &&
      InputIsConsole() && OutputIsConsole()) {
    ShowKeyPrompt();
  }
  if (restore_console != nullptr) restore_console();
  std::_Exit(ExitStatus(error_code));
}

uint16_t ErrorCode() { return error_code; }

int ExitStatus(uint16_t code) {
  // 128 plus the number of the interrupt signal (2), the status a shell
  // gives a program that Ctrl-C ended.
  constexpr int kBreakStatus = 130;
  constexpr uint16_t kBreakCode = kConsoleMessageClass << 8 | kBreakMessage;
  if (code == kBreakCode) return kBreakStatus;
  return code & 0xFF;  // the number in the low byte; 0 for a normal end
}

void InstallConsoleEnds(void (*flush)(), void (*restore)()) {
  flush_output = flush;
  restore_console = restore;
}

void InstallDataFileCloser(void (*close)()) { close_data_file = close; }

void InstallSignalHandlers() {
  struct sigaction ending {};
  ending.sa_handler = EndOnSignal;
  sigemptyset(&ending.sa_mask);
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    sigaction(signal_number, &ending, nullptr);
  }
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace korvat
