#ifndef KORVAT_ERRORS_PROGRAM_END_RUN_END_H_
#define KORVAT_ERRORS_PROGRAM_END_RUN_END_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "errors/program_end/failure_point.h"

namespace korvat {

// Every run ends through one of these four; none of them returns.

// Reports run-time error `number` at `where` and ends the run; while an
// error is being caught (CatchRaisedError below) it abandons the caught
// operation instead and the run goes on.
[[noreturn]] void RaiseError(uint8_t number, FailurePoint where);

// The break key read while a console line is typed: "*Break*" at the cursor.
[[noreturn]] void BreakProgram();

// The program's last statement: ends the run and writes nothing.
[[noreturn]] void EndProgram();

// A failure before the dialogue begins (class 0x98, number `number`).
[[noreturn]] void ReportStartupFailure(uint8_t number);

// The common end of every run: closes the data file, shows the key prompt
// after an error or break on the console, restores the console, exits with
// ExitStatus(ErrorCode()); with 1 instead, and `korvat: write error: ...` on
// standard error, when a write to redirected standard output failed (no
// line for a pipe whose reader has gone).
[[noreturn]] void TerminateProgram();

// The 16-bit ErrorCode of the run: class in the high byte, number in the low
// byte; 0 until the run starts to end.
uint16_t ErrorCode();

// The process exit status of a run that ends with ErrorCode `code`, so that
// a script can tell a fit from a failure: 0 for a normal end, the error's
// number after a numbered error report or a start-up failure, and 130 after
// the break, as a shell reports a program ended by Ctrl-C.
int ExitStatus(uint16_t code);

// The bytes of the report of numbered error `number` at `where`: CR LF, the
// text, " in ", "module ", "KORVAT  ", " at address ", SSSS:OOOO, CR LF.
std::string ReportText(uint8_t number, FailurePoint where);

// The ErrorHook. Runs `operation`; if it raises a run-time error, the
// operation is abandoned and the error's number comes back, nothing is
// reported and the run goes on. Otherwise gives no value.
template <typename Operation>
std::optional<uint8_t> CatchRaisedError(Operation&& operation);

// What the end of the run must finish in other subsystems, installed by them
// at start so that this folder needs none of them. `flush_output` sends
// everything printed so far to standard output before the report;
// `restore_console` gives the terminal back as it was when the program
// started; `close_data_file` closes the data file if it is open, giving a
// terminal read as the data file its settings back.
//
// The signal contract. A signal that ends the program runs
// `close_data_file`, then gives back the key prompt's terminal settings,
// then runs `restore_console`, and ends the process as the signal
// conventionally does. Its handler runs with the other ending signals
// blocked, so that two ends never interleave. So these two ends, and all
// they reach, must be async-signal-safe: host calls such as write, close,
// lseek and tcsetattr only, no allocation, no buffered output; and every
// flag or pointer they read is volatile sig_atomic_t or a lock-free
// std::atomic, written so that a signal between two steps finds either
// state whole. What else they read (a stream number, kept settings) is
// written before the flag or pointer that makes it reachable, with
// std::atomic_signal_fence where a plain write precedes a volatile one.
void InstallConsoleEnds(void (*flush_output)(), void (*restore_console)());
void InstallDataFileCloser(void (*close_data_file)());

// The notes of the end of the run: lines on standard error, each written
// by the subsystem that installed it, after the run's last output (after
// the key of the key prompt) and before the status is set. Not written at
// the end by a signal.
enum class RunEndNote : uint8_t { kDataFile, kStandardInput, kCount };
void InstallRunEndNote(RunEndNote which, void (*write_note)());

// Job control, under the same contract: a signal that stops the program
// (SIGTSTP) gives back the key prompt's terminal settings, then runs
// `suspend_console`, which gives the terminal back as at an end, and stops
// the process; when it is continued (SIGCONT) `resume_console` takes the
// terminal again, and the key prompt its settings. The data file stays open.
void InstallConsoleStops(void (*suspend_console)(), void (*resume_console)());

// Makes every signal from outside whose default action ends the process
// (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, the
// real-time signals, ...) end the run as above; SIGPIPE and SIGXFSZ are
// ignored.
void InstallSignalHandlers();

// --- Implementation of the template above.

namespace internal {
using ErrorHook = void (*)(uint8_t number);
struct CaughtError {
  uint8_t number;
};
[[noreturn]] void ThrowCaughtError(uint8_t number);
ErrorHook SwapErrorHook(ErrorHook hook);
}  // namespace internal

template <typename Operation>
std::optional<uint8_t> CatchRaisedError(Operation&& operation) {
  // Puts the previous hook back on every way out, also when the operation
  // ends by an exception of another kind.
  struct HookRestorer {
    internal::ErrorHook previous;
    ~HookRestorer() { internal::SwapErrorHook(previous); }
  } restorer{internal::SwapErrorHook(&internal::ThrowCaughtError)};
  try {
    operation();
  } catch (const internal::CaughtError& error) {
    return error.number;
  }
  return std::nullopt;
}

}  // namespace korvat

#endif  // KORVAT_ERRORS_PROGRAM_END_RUN_END_H_
