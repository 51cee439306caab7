// Runs of a built program as a user or a script starts it: its standard
// streams redirected to files, pipes or devices, or a pseudo-terminal of
// its own as its controlling terminal. Every wait has a deadline.
#ifndef KORVAT_TESTS_PROGRAM_KIT_PROGRAM_RUN_H_
#define KORVAT_TESTS_PROGRAM_KIT_PROGRAM_RUN_H_

#include <termios.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/unit_kit/temporary_directory.h"

namespace korvat::program_kit {

// Where standard input comes from.
enum class InputKind {
  kFile,       // a regular file holding `input`
  kPipe,       // a pipe that `input` is written into, then closed
  kDevNull,    // /dev/null
  kClosed,     // no standard input at all
  kDirectory,  // a directory, which opens but cannot be read
};

// Where standard output goes.
enum class OutputKind {
  kCapture,     // a file, read back into ProgramRun::output
  kNamedFile,   // the file `output_file` names, such as /dev/full
  kClosedPipe,  // a pipe whose reading end is closed before the start
  kClosed,      // no standard output at all
};

struct RunOptions {
  // The command that starts `program`, word by word, such as an emulator;
  // its first word is a path. Empty: the program is started itself. A
  // run's peak memory then counts the launcher's own.
  std::vector<std::string> launcher;
  std::string program;
  std::vector<std::string> arguments;
  std::string directory;  // the working directory; empty: the test's own
  // The whole environment, NAME=value entries: nothing else is passed on,
  // no TERM unless given here.
  std::vector<std::string> environment;
  InputKind input_kind = InputKind::kFile;
  std::string input;
  OutputKind output_kind = OutputKind::kCapture;
  std::string output_file;
  // Standard error goes to a file, read back into ProgramRun::error_output;
  // otherwise it is the test's own.
  bool capture_error_output = false;
  // The limit of the size of a file the program writes, in bytes (as
  // `ulimit -f` sets it in blocks); -1: the test's own.
  long file_size_limit = -1;
  int timeout_seconds = 20;
  // A run through `launcher` that writes no byte to captured standard
  // output is started once more: for a program that always writes before
  // it reads, such a run never reached it, its launcher (an emulator
  // starting up) failed. Wine's loader does so about once in 10,000 starts,
  // whatever the program: the kernel's random placement of its heap now and
  // then covers the page where Wine maps its shared user data, and it ends
  // with status 1 before the program starts (docs/wine.md).
  bool start_again_if_silent = false;
};

// How a run ended and what it left.
struct ProgramRun {
  std::string output;        // every byte written to captured standard output
  std::string error_output;  // and to captured standard error
  int exit_status = -1;      // -1 when it did not exit by itself
  int signal = 0;            // the signal that ended it, 0 when it exited
  bool timed_out = false;    // killed, with its process group, at the deadline
  // The peak resident memory of the program in kilobytes (its rusage
  // ru_maxrss); -1 when not known.
  long peak_memory_kb = -1;
  // What a reader of the input file finds after the program: the bytes
  // from where the program left the file's offset.
  std::string input_left;
  // Started once more after a first run that wrote nothing (see
  // RunOptions::start_again_if_silent).
  bool started_again = false;
};

// Runs `options.program` in a session of its own, with every signal at its
// default. The program is started by a small launcher of its own, so that
// its peak memory counts only the program and not the test that runs it.
ProgramRun RunProgram(const RunOptions& options);

// Who leads the session of a program on a pseudo-terminal: the one process
// that the terminal's hang-up signals.
enum class SessionLeader {
  kProgram,   // the program itself, as when a terminal window runs it
  kLauncher,  // a parent of the program that ignores the hang-up signal
              // and passes none on, so the program sees only the input end
  kJobShell,  // a parent that starts the program as a job-control shell
              // does: in a process group of its own, in the foreground
};

// A program on a new pseudo-terminal of 24 rows and 80 columns, its
// controlling terminal, with standard input and output on it. The test
// holds the terminal's other side: it reads everything the program shows
// (the terminal never answers anything) and types keys.
class TerminalRun {
 public:
  // Starts the program; `options` give the program, its arguments, working
  // directory, environment and timeout, the streams are the terminal's.
  explicit TerminalRun(const RunOptions& options,
                       SessionLeader leader = SessionLeader::kProgram);
  ~TerminalRun();
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  bool started() const { return pid_ > 0; }

  // Reads what the program shows until `text` has appeared on the screen,
  // after what earlier waits found, and the program waits for a key with
  // the terminal in its raw mode; at most `milliseconds`. False when that
  // did not come in time.
  bool WaitForKeyWait(std::string_view text, int milliseconds);

  // Sends `keys` as typed.
  void Type(std::string_view keys);

  // Sends `signal_number` to the process that leads the session: the
  // program itself unless a launcher leads.
  void Signal(int signal_number);

  // Sends `signal_number` to the terminal's foreground process group, as
  // the terminal's own signal keys do: the job of a kJobShell run.
  void SignalForeground(int signal_number);

  // Whether a process of the foreground group is stopped now.
  bool ForegroundStopped() const;

  // Hangs the terminal up: the test's side is closed.
  void HangUp();

  // Whether the process that leads the session has ended, without waiting;
  // Wait then reports that end.
  bool Ended();

  // Waits for the end of the program, at most the options' timeout; then
  // it is killed with its process group and reported as timed out.
  ProgramRun Wait();

  // Every byte the program has shown on the terminal.
  const std::string& screen() const { return screen_; }

  // Whether the terminal's settings are those from before the start.
  bool SettingsKept() const;

  // Waits until the terminal's local modes (c_lflag) have every flag of
  // `on` and none of `off`, at most `milliseconds`; false when they did
  // not come in time.
  bool WaitForLocalModes(tcflag_t on, tcflag_t off, int milliseconds);

 private:
  void ReadScreen(int milliseconds);

  int timeout_seconds_;
  int master_ = -1;
  int slave_ = -1;      // the test's own handle, for the terminal's settings
  int report_ = -1;     // the launcher's report of the program's end
  int pid_ = -1;        // the process that leads the session
  bool ended_ = false;  // the session leader is ended and reaped
  int end_status_ = 0;  // its wait status, when Ended found it ended
  std::string screen_;
  size_t seen_ = 0;  // how much of the screen earlier waits found
  termios settings_before_{};
};

}  // namespace korvat::program_kit

#endif  // KORVAT_TESTS_PROGRAM_KIT_PROGRAM_RUN_H_
