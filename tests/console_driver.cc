// A small program over the console layer, run by the whole-program console
// tests: each argument is one step.
//   s:PROMPT  PromptedInput of a string, then the value in brackets
//   n:PROMPT  PromptedInput of a Single, then PrintNumberLine of it
//   x:N       PrintText "x(", the index text of N, ") = "
//   t:TEXT    PrintText        l:TEXT  PrintTextLine
//   w:TEXT    WriteText        e       EndLine
//   r:N       PrintText of N copies of "r"
//   z:MS      a pause of MS milliseconds (keys typed meanwhile are ahead)
// The run ends with EndProgram. The console is the program's own, on the
// host's streams, and every end of the run is finished as the program
// finishes it (fit/run.h): the key prompt, the terminal given back, the
// notes and the status are the program's.
#include <time.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "console/input/prompted_input.h"
#include "console/output/output.h"
#include "errors/arithmetic/single.h"
#include "errors/program_end/failure_point.h"
#include "errors/program_end/run_end.h"
#include "errors/program_end/run_end_host.h"
#include "fit/run.h"

namespace {

void RunSteps(korvat::Console& console, int argc, char** argv) {
  using namespace korvat;
  ConsoleOutput& out = console.output;
  ConsoleInput& in = console.input;
  out.Start();
  for (int i = 1; i < argc; ++i) {
    std::string_view step(argv[i]);
    char kind = step.empty() ? '?' : step[0];
    std::string_view text = step.size() > 2 ? step.substr(2) : "";
    switch (kind) {
      case 's': {
        std::string value = "unset";
        in.PromptedInput(text, value, AtOffset(0x03F0));
        out.PrintTextLine("[" + value + "]");
        break;
      }
      case 'n': {
        Single value(-99.0f);
        in.PromptedInput(text, value, AtOffset(0x03F1));
        out.PrintNumberLine(value);
        break;
      }
      case 'x':
        out.PrintText("x(");
        out.PrintText(
            IndexText(Single(std::strtof(std::string(text).c_str(), nullptr))));
        out.PrintText(") = ");
        break;
      case 't':
        out.PrintText(text);
        break;
      case 'l':
        out.PrintTextLine(text);
        break;
      case 'w':
        out.WriteText(text);
        break;
      case 'e':
        out.EndLine();
        break;
      case 'r':
        out.PrintText(std::string(
            std::strtoul(std::string(text).c_str(), nullptr, 10), 'r'));
        break;
      case 'z': {
        long ms = std::strtol(std::string(text).c_str(), nullptr, 10);
        timespec pause{ms / 1000, (ms % 1000) * 1'000'000};
        nanosleep(&pause, nullptr);
        break;
      }
      default:
        break;
    }
  }
  EndProgram();
}

}  // namespace

int main(int argc, char** argv) {
  korvat::Run run(korvat::TakeConsoleFlags());
  korvat::InstallSignalHandlers(run);
  try {
    RunSteps(run.console, argc, argv);
  } catch (const korvat::EndOfRun& end) {
    run.Finish(end);
  }
}
