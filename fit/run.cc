// The run's end in one place, and what a signal does to the run.
#include "fit/run.h"

#include <cstdlib>

#include "host/locale.h"
#include "host/raw_mode_host.h"
#include "host/write_all_host.h"

namespace korvat {

void Run::Finish(const EndOfRun& end) {
  Terminal& terminal = console.terminal;
  // Keys typed ahead of the break are not left for the shell.
  if (end.kind == EndOfRun::Kind::kBreak && terminal.InputIsConsole()) {
    DiscardTypedInput(kStandardInputStream);
  }
  console.output.Flush();
  WriteAll(kStandardOutputStream, EndText(end));
  data_file.CloseAtEndOfRun();
  uint16_t code = end.ErrorCode();
  if (EndShowsKeyPrompt(code) && terminal.InputIsConsole() &&
      terminal.OutputIsConsole()) {
    key_prompt.Show(LocaleIsUtf8(), *this);
  }
  console.GiveBack();
  // The notes come after the run's last output, the key of the key prompt
  // included, and before the status is set.
  data_file.WriteNotes();
  console.input.WriteNotes();
  std::_Exit(StatusAfterOutput(ExitStatus(code), terminal.OutputIsConsole()));
}

void Run::FollowScreen(int column) {
  Terminal& terminal = console.terminal;
  // No line is edited: the key prompt draws its own row again.
  terminal.FollowContinuation(nullptr);
  terminal.FollowScreenSize(column);
  // What the screen wrote goes out now: the key prompt waits for a key.
  terminal.StandardOutput().Flush();
  if (Screen* screen = terminal.EchoScreen()) screen->Flush();
}

void Run::FinishBeforeSignalEnd() {
  data_file.CloseAtEndOfRun();
  key_prompt.Leave();
  console.GiveBack();
}

void Run::SuspendBeforeStop() {
  if (!console.terminal.InForeground()) return;
  key_prompt.Suspend();
  data_file.SuspendTerminal();
  console.terminal.Suspend();
}

void Run::ResumeAfterStop() {
  // Continued in the background, the run leaves the terminal to the shell
  // until it is continued in the foreground.
  if (!console.terminal.Resume()) return;
  data_file.ResumeTerminal();
  key_prompt.Resume();
}

}  // namespace korvat
