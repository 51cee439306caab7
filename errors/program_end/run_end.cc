// The ends of the run: raising them, their texts, the key prompt, the status.
#include "errors/program_end/run_end.h"

#include <string>

#include "errors/program_end/message_table.h"
#include "errors/program_end/run_end_host.h"
#include "host/write_all_host.h"

namespace korvat {
namespace {

constexpr std::string_view kModuleName = "KORVAT  ";
constexpr std::string_view kLineEnd = "\r\n";

// The key prompt goes straight to standard output.
void WriteOut(std::string_view bytes) {
  WriteAll(kStandardOutputStream, bytes);
}

// How long the prompt stands before keys count: keys typed with the error
// do not dismiss it unseen.
constexpr int kPromptPauseMilliseconds = 200;

void AppendHex4(std::string& text, uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) {
    text.push_back(kDigits[(value >> shift) & 0xF]);
  }
}

constexpr uint16_t kBreakCode = kConsoleMessageClass << 8 | kBreakMessage;

}  // namespace

uint16_t EndOfRun::ErrorCode() const {
  switch (kind) {
    case Kind::kNormal:
      return 0;
    case Kind::kError:
      return number;
    case Kind::kBreak:
      return kBreakCode;
    case Kind::kStartupFailure:
      return static_cast<uint16_t>(kStartupFailureClass << 8 | number);
  }
  return 0;
}

void RaiseError(uint8_t number, FailurePoint where) {
  throw EndOfRun{EndOfRun::Kind::kError, number, where};
}

void BreakProgram() { throw EndOfRun{EndOfRun::Kind::kBreak, 0, {}}; }

void EndProgram() { throw EndOfRun{EndOfRun::Kind::kNormal, 0, {}}; }

void ReportStartupFailure(uint8_t number) {
  throw EndOfRun{EndOfRun::Kind::kStartupFailure, number, {}};
}

std::string EndText(const EndOfRun& end) {
  switch (end.kind) {
    case EndOfRun::Kind::kNormal:
      return {};
    case EndOfRun::Kind::kError:
      return ReportText(end.number, end.where);
    case EndOfRun::Kind::kBreak:
      return std::string(*MessageText(kConsoleMessageClass, kBreakMessage));
    case EndOfRun::Kind::kStartupFailure: {
      auto text = MessageText(kStartupFailureClass, end.number);
      std::string line(kLineEnd);
      line += text ? *text : ErrorText(kUnprintableError);
      line += kLineEnd;
      return line;
    }
  }
  return {};
}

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

bool EndShowsKeyPrompt(uint16_t code) {
  uint8_t message_class = static_cast<uint8_t>(code >> 8);
  return code != 0 && message_class < kStartupFailureClass;
}

int ExitStatus(uint16_t code) {
  // 128 plus the number of the interrupt signal (2), the status a shell
  // gives a program that Ctrl-C ended.
  constexpr int kBreakStatus = 130;
  if (code == kBreakCode) return kBreakStatus;
  return code & 0xFF;  // the number in the low byte; 0 for a normal end
}

int StatusAfterOutput(int status, bool output_is_console) {
  constexpr int kOutputLostStatus = 1;
  int error = StandardOutputWriteError();
  if (error == 0 || output_is_console) return status;
  if (!IsClosedPipeError(error)) {
    std::string line = "korvat: write error: " + WriteErrorText(error) + "\n";
    WriteAll(kStandardErrorStream, line);
  }
  return kOutputLostStatus;
}

// Keys on the terminal without echo, without Enter and without signal keys
// for as long as the prompt is shown; echo is off from before the prompt is
// written, so that keys typed during the pause are discarded without
// showing on the screen.
void KeyPrompt::Show(bool locale_utf8, KeyPromptScreen& screen) {
  continued_ = 0;
  keys_before_prompt_.Switch(kStandardInputStream, {});
  const std::string_view prompt =
      *MessageText(kConsoleMessageClass, kHitAnyKey);
  // The prompt stands at the start of a row of its own, the cursor after it.
  const int column = static_cast<int>(prompt.size()) + 1;
  WriteOut(kLineEnd);
  WriteOut(prompt);
  Pause(kPromptPauseMilliseconds);
  // Keys typed before now do not count.
  DiscardTypedInput(kStandardInputStream);
  do {
    // Stopped and continued: whatever ran meanwhile may have written over
    // the prompt's row, and the terminal's cursor stands on it or on a row
    // of its own below.
    if (continued_) {
      continued_ = 0;
      WriteOut("\r");
      WriteOut(prompt);
    }
    // The screen after a stop, or resized during the pause or while the
    // prompt waited: the key line is shown again, on the last row.
    screen.FollowScreen(column);
  } while (!AwaitOneKey(locale_utf8));
  keys_before_prompt_.Leave();
  WriteOut(kLineEnd);
}

}  // namespace korvat
