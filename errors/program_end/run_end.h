// The ends of the run: how each is raised, the text each writes, the key
// prompt and the exit status. The run's owner finishes every end (fit/run.h).
#ifndef KORVAT_ERRORS_PROGRAM_END_RUN_END_H_
#define KORVAT_ERRORS_PROGRAM_END_RUN_END_H_

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "errors/program_end/failure_point.h"
#include "host/raw_mode_host.h"

namespace korvat {

// One end of the run, raised one way: as this exception, which unwinds to
// the run's owner, where the end is finished in one place (Run::Finish).
// Nothing on the way catches it but CatchRaisedError below.
struct EndOfRun {
  enum class Kind : uint8_t {
    kNormal,          // the program's last statement
    kError,           // a numbered run-time error, reported at `where`
    kBreak,           // the break key while a console line is typed
    kStartupFailure,  // a failure before the dialogue begins
  };
  Kind kind = Kind::kNormal;
  uint8_t number = 0;  // the error's or the start-up failure's number
  FailurePoint where{};

  // The 16-bit ErrorCode of the run that ends so: class in the high byte,
  // number in the low byte; 0 for a normal end.
  uint16_t ErrorCode() const;
};

// Every run ends through one of these four; none of them returns.

// Run-time error `number` at `where`: the report, then the end. While an
// error is being caught (CatchRaisedError below) it abandons the caught
// operation instead, and the run goes on.
[[noreturn]] void RaiseError(uint8_t number, FailurePoint where);

// The break key read while a console line is typed: "*Break*" at the cursor.
[[noreturn]] void BreakProgram();

// The program's last statement: ends the run and writes nothing.
[[noreturn]] void EndProgram();

// A failure before the dialogue begins (class 0x98, number `number`).
[[noreturn]] void ReportStartupFailure(uint8_t number);

// The bytes the end writes on standard output before the run's common end:
// the report of a numbered error, "*Break*", the line of a start-up
// failure; nothing for a normal end.
std::string EndText(const EndOfRun& end);

// The bytes of the report of numbered error `number` at `where`: CR LF, the
// text, " in ", "module ", "KORVAT  ", " at address ", SSSS:OOOO, CR LF.
std::string ReportText(uint8_t number, FailurePoint where);

// Whether an end that gives ErrorCode `code` shows the key prompt when both
// standard streams are the console: after an error report or the break.
bool EndShowsKeyPrompt(uint16_t code);

// The process exit status of a run that ends with ErrorCode `code`, so that
// a script can tell a fit from a failure: 0 for a normal end, the error's
// number after a numbered error report or a start-up failure, and 130 after
// the break, as a shell reports a program ended by Ctrl-C.
int ExitStatus(uint16_t code);

// The status of a run whose end would give `status`: 1 instead when
// redirected output was lost, so that a script does not take results that
// never reached it for a success. The failure is named on standard error,
// unless the reader of a pipe has gone, which it knows of itself.
int StatusAfterOutput(int status, bool output_is_console);

// The screen behind the key prompt, which a stop and a resize may change
// while the prompt waits: the run's console follows them (fit/run.h).
class KeyPromptScreen {
 public:
  // Follows what changed the screen since the last look, with the cursor
  // in column `column` (from 1) after the prompt: after a continuation the
  // text window and the function-key line are set again, after a change
  // of the screen's size they follow the new size.
  virtual void FollowScreen(int column) = 0;

 protected:
  ~KeyPromptScreen() = default;
};

// "Hit any key to return to system", after an error or the break on the
// console. The terminal's settings from before the prompt are kept here
// while the prompt has the terminal in a mode of its own, so that a signal
// that ends or stops the program meanwhile gives them back.
class KeyPrompt {
 public:
  // Shows the prompt and waits for one key; keys typed with the error do
  // not dismiss it unseen. `locale_utf8`: the keyboard types UTF-8. A
  // continuation or a resize that wakes the wait is followed on `screen`.
  void Show(bool locale_utf8, KeyPromptScreen& screen);
  // The settings from before the prompt given back: at an end by a signal,
  // before a stop and after a continuation. Async-signal-safe.
  void Leave() { keys_before_prompt_.Leave(); }
  void Suspend() { keys_before_prompt_.Suspend(); }
  // Also has the prompt drawn again, when it waits.
  void Resume() {
    keys_before_prompt_.Resume();
    continued_ = 1;
  }

 private:
  RawMode keys_before_prompt_;
  volatile sig_atomic_t continued_ = 0;  // set by Resume, from a signal
};

// The ErrorHook. Runs `operation`; if it raises a run-time error, the
// operation is abandoned and the error's number comes back, nothing is
// reported and the run goes on. Otherwise gives no value.
template <typename Operation>
std::optional<uint8_t> CatchRaisedError(Operation&& operation) {
  try {
    operation();
  } catch (const EndOfRun& end) {
    if (end.kind != EndOfRun::Kind::kError) throw;
    return end.number;
  }
  return std::nullopt;
}

}  // namespace korvat

#endif  // KORVAT_ERRORS_PROGRAM_END_RUN_END_H_
