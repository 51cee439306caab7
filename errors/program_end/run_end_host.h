// The host's side of the end of the run: its waits, its one key, its
// signals; run_end_posix.cc, run_end_windows.cc and run_end_web.cc.
#ifndef KORVAT_ERRORS_PROGRAM_END_RUN_END_HOST_H_
#define KORVAT_ERRORS_PROGRAM_END_RUN_END_HOST_H_

namespace korvat {

// Waits `milliseconds`, also across signals that interrupt the wait.
void Pause(int milliseconds);

// Waits for one key on the keyboard. A key that sends an escape sequence
// (or, when `locale_utf8`, a UTF-8 character) is read to its end, so that
// nothing of it is left for the shell after the program. False when a
// signal woke the wait before a key came (the caller waits again); true
// once a key was read or none can come.
bool AwaitOneKey(bool locale_utf8);

// What a signal from outside does to the run, which implements it
// (fit/run.h).
//
// The signal contract. A signal that ends the program runs
// FinishBeforeSignalEnd, which closes the data file, gives back the key
// prompt's terminal settings and gives the console back, and the handler
// then ends the process as the signal conventionally does. A signal that
// stops it (SIGTSTP) runs SuspendBeforeStop, which gives the terminal back
// as at an end, and stops; when it is continued (SIGCONT) ResumeAfterStop
// takes the terminal again. The data file stays open across a stop. The
// handlers run with the other ending signals and the stop blocked, so that
// two of them never interleave. So these three, and all they reach, must be
// async-signal-safe: host calls such as write, close, lseek and tcsetattr
// only, no allocation, no buffered output; and every flag or pointer they
// read is volatile sig_atomic_t or a lock-free std::atomic, written so that
// a signal between two steps finds either state whole. What else they read
// (a stream number, kept settings) is written before the flag or pointer
// that makes it reachable, with std::atomic_signal_fence where a plain
// write precedes a volatile one.
class RunSignals {
 public:
  virtual void FinishBeforeSignalEnd() = 0;
  virtual void SuspendBeforeStop() = 0;
  virtual void ResumeAfterStop() = 0;

 protected:
  ~RunSignals() = default;
};

// Makes every signal from outside whose default action ends the process
// (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, the
// real-time signals, ...) end `run` as above, and the stop and the
// continuation stop and resume it; SIGPIPE and SIGXFSZ are ignored. The
// handlers reach `run` through one lock-free atomic pointer, the only state
// they keep; `run` lives until the process ends.
void InstallSignalHandlers(RunSignals& run);

// Makes a write that fails, to a pipe without a reader or beyond the file
// size limit, an error of that write rather than the end of the process:
// SIGPIPE and SIGXFSZ ignored where the host has them. For the answer to
// --help or --version, which runs no dialogue and installs no handlers.
void IgnoreWriteSignals();

}  // namespace korvat

#endif  // KORVAT_ERRORS_PROGRAM_END_RUN_END_HOST_H_
