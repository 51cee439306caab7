// The run: everything the program holds from its start to its end.
#ifndef KORVAT_FIT_RUN_H_
#define KORVAT_FIT_RUN_H_

#include "console/input/console.h"
#include "console/terminal/console_flags.h"
#include "datafile/data_file.h"
#include "errors/program_end/run_end.h"
#include "errors/program_end/run_end_host.h"

namespace korvat {

// The one run of the program, owned by main and handed down: the console,
// the data file and the key prompt. Every end of the run, raised anywhere
// as an EndOfRun, is finished here, in one order; a signal from outside
// reaches the run through the handlers' one pointer (RunSignals).
class Run final : public RunSignals, public KeyPromptScreen {
 public:
  explicit Run(ConsoleFlags flags) : console(flags) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // The common end of every run: the end's own text (the report, the
  // break, a start-up failure's line) after everything printed so far; the
  // data file closed; the key prompt after an error or the break on the
  // console; the console given back; the notes on standard error; then the
  // process ends with ExitStatus(ErrorCode), or 1 when a write to
  // redirected standard output failed.
  [[noreturn]] void Finish(const EndOfRun& end);

  // The signal contract of run_end_host.h.
  void FinishBeforeSignalEnd() override;
  void SuspendBeforeStop() override;
  void ResumeAfterStop() override;

  // The console's screen behind the key prompt (run_end.h).
  void FollowScreen(int column) override;

  Console console;
  DataFileSlot data_file{console.output};
  KeyPrompt key_prompt;
};

}  // namespace korvat

#endif  // KORVAT_FIT_RUN_H_
