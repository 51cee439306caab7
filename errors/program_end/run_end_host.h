#ifndef KORVAT_ERRORS_PROGRAM_END_RUN_END_HOST_H_
#define KORVAT_ERRORS_PROGRAM_END_RUN_END_HOST_H_

namespace korvat {

// The host's side of the end of the run (run_end_posix.cc and its kind).

// Waits `milliseconds`, also across signals that interrupt the wait.
void Pause(int milliseconds);

// Waits for one key on the keyboard. A key that sends an escape sequence is
// read to its end, so that nothing of it is left for the shell after the
// program.
void AwaitOneKey();

// InstallSignalHandlers (run_end.h) is the host's too; its handlers keep
// to the signal contract written there. They call this, then end the
// process as the signal conventionally does.
void FinishBeforeSignalEnd();

// The handlers of job control call these before the process stops and
// after it is continued (InstallConsoleStops, run_end.h).
void SuspendBeforeStop();
void ResumeAfterStop();

}  // namespace korvat

#endif  // KORVAT_ERRORS_PROGRAM_END_RUN_END_HOST_H_
