// The Windows host's end of the run: the console's control events, the
// pause and the one key of the key prompt.
#include <windows.h>

#include <atomic>

#include "errors/program_end/run_end.h"
#include "errors/program_end/run_end_host.h"
#include "host/console_input_windows.h"
#include "host/console_screen_windows.h"
#include "host/handles_windows.h"
#include "host/write_all_host.h"

namespace korvat {
namespace {

// The run that a control event ends: the one piece of state the handler
// keeps, set before the handler is installed.
std::atomic<RunSignals*> signalled_run{nullptr};
static_assert(std::atomic<RunSignals*>::is_always_lock_free);

void FinishBeforeSignalEnd() {
  if (RunSignals* run = signalled_run.load()) run->FinishBeforeSignalEnd();
}

// The console calls this on a thread of its own. Ctrl-C and Ctrl-Break
// while keys are taken (a line is edited, the key prompt waits) are the
// break key: the reader gets it as a key. Otherwise they, closing the
// window, logging off and shutting down end the run: the console is given
// back, and the system's own handler ends the process.
BOOL WINAPI EndOnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (ConsoleTakesKeys()) {
        PutBreakKey();
        return TRUE;
      }
      FinishBeforeSignalEnd();
      return FALSE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      FinishBeforeSignalEnd();
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void Pause(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

bool AwaitOneKey(bool) {
  HANDLE input = HandleOf(kStandardInputStream);
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) return true;
    if (record.EventType == KEY_EVENT && IsKeyPress(record.Event.KeyEvent)) {
      return true;
    }
    // A new size wakes the wait, as a resize's signal does on POSIX: the
    // prompt's caller follows it before it waits again.
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      ProgramConsole().NoteSizeChange();
      return false;
    }
  }
}

void InstallSignalHandlers(RunSignals& run) {
  signalled_run = &run;
  SetConsoleCtrlHandler(EndOnConsoleEvent, TRUE);
}

// A failed write on Windows is only that write's error.
void IgnoreWriteSignals() {}

}  // namespace korvat
