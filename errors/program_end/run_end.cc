#include "errors/program_end/run_end.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "errors/console_flags.h"
#include "errors/program_end/message_table.h"
#include "errors/program_end/run_end_host.h"
#include "host/raw_mode_host.h"
#include "host/write_all_host.h"

namespace korvat {
namespace {

// The shared state of the end of the run. The ends installed by the other
// folders are read by a signal's end of the run as well, hence atomic.
uint16_t error_code = 0;
internal::ErrorHook error_hook = nullptr;
using End = void (*)();
std::atomic<End> flush_output{nullptr};
std::atomic<End> restore_console{nullptr};
std::atomic<End> close_data_file{nullptr};
End end_notes[static_cast<size_t>(RunEndNote::kCount)] = {};
std::atomic<End> suspend_console{nullptr};
std::atomic<End> resume_console{nullptr};
static_assert(std::atomic<End>::is_always_lock_free);

// The terminal's settings from before the key prompt, while the prompt has
// the terminal in a mode of its own: a signal that ends the program
// meanwhile puts them back.
RawMode keys_before_prompt;

constexpr std::string_view kModuleName = "KORVAT  ";
constexpr std::string_view kLineEnd = "\r\n";

// The report and the key prompt go straight to standard output.
void WriteOut(std::string_view bytes) {
  WriteAll(kStandardOutputStream, bytes);
}

void FlushOutput() {
  if (End flush = flush_output.load()) flush();
}

void GiveBackConsole() {
  if (End restore = restore_console.load()) restore();
}

// Keys on the terminal without echo, without Enter and without signal
// keys, for as long as the key prompt is shown; gives back the settings
// found before.
class QuietKeys {
 public:
  QuietKeys() { keys_before_prompt.Switch(kStandardInputStream, {}); }
  ~QuietKeys() { keys_before_prompt.Leave(); }
  QuietKeys(const QuietKeys&) = delete;
  QuietKeys& operator=(const QuietKeys&) = delete;
};

// How long the prompt stands before keys count: keys typed with the error
// do not dismiss it unseen.
constexpr int kPromptPauseMilliseconds = 200;

// Echo is off from before the prompt is written, so that keys typed during
// the pause are discarded without showing on the screen.
void ShowKeyPrompt() {
  {
    QuietKeys quiet;
    WriteOut(kLineEnd);
    WriteOut(*MessageText(kConsoleMessageClass, kHitAnyKey));
    Pause(kPromptPauseMilliseconds);
    // Keys typed before now do not count.
    DiscardTypedInput(kStandardInputStream);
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

// The status of a run whose end would give `status`: 1 instead when
// redirected output was lost, so that a script does not take results that
// never reached it for a success. The failure is named on standard error,
// unless the reader of a pipe has gone, which it knows of itself.
int StatusAfterOutput(int status) {
  constexpr int kOutputLostStatus = 1;
  int error = StandardOutputWriteError();
  if (error == 0 || OutputIsConsole()) return status;
  if (!IsClosedPipeError(error)) {
    std::string line = "korvat: write error: " + WriteErrorText(error) + "\n";
    WriteAll(kStandardErrorStream, line);
  }
  return kOutputLostStatus;
}

[[noreturn]] void EndRun(uint16_t code) {
  error_code = code;
  TerminateProgram();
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
  if (InputIsConsole()) DiscardTypedInput(kStandardInputStream);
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

void TerminateProgram() {
  FlushOutput();
  // Taken out of its slot before the call: should closing fail and raise its
  // own error, that end of the run finds nothing left to close instead of
  // closing again without end.
  if (End close = close_data_file.exchange(nullptr)) close();
  uint8_t message_class = static_cast<uint8_t>(error_code >> 8);
  if (error_code != 0 && message_class < kStartupFailureClass &&
      InputIsConsole() && OutputIsConsole()) {
    ShowKeyPrompt();
  }
  GiveBackConsole();
  for (End note : end_notes) {
    if (note != nullptr) note();
  }
  std::_Exit(StatusAfterOutput(ExitStatus(error_code)));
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

void InstallRunEndNote(RunEndNote which, void (*write_note)()) {
  end_notes[static_cast<size_t>(which)] = write_note;
}

void InstallConsoleStops(void (*suspend)(), void (*resume)()) {
  suspend_console = suspend;
  resume_console = resume;
}

void SuspendBeforeStop() {
  keys_before_prompt.Suspend();
  if (End suspend = suspend_console.load()) suspend();
}

void ResumeAfterStop() {
  if (End resume = resume_console.load()) resume();
  keys_before_prompt.Resume();
}

void FinishBeforeSignalEnd() {
  if (End close = close_data_file.load()) close();
  keys_before_prompt.Leave();
  GiveBackConsole();
}

}  // namespace korvat
