// A small program over the console layer, run by the whole-program console
// tests: each argument is one step.
//   s:PROMPT  PromptedInput of a string, then the value in brackets
//   n:PROMPT  PromptedInput of a Single, then PrintNumberLine of it
//   x:N       PrintText "x(", the index text of N, ") = "
//   t:TEXT    PrintText        l:TEXT  PrintTextLine
//   w:TEXT    WriteText        e       EndLine
//   r:N       PrintText of N copies of "r"
//   z:MS      a pause of MS milliseconds (keys typed meanwhile are ahead)
// The run ends with EndProgram.
#include <time.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "console/input/prompted_input.h"
#include "console/output/output.h"
#include "errors/arithmetic/single.h"
#include "errors/console_flags.h"
#include "errors/program_end/failure_point.h"
#include "errors/program_end/run_end.h"

int main(int argc, char** argv) {
  using namespace korvat;
  TakeConsoleFlags();
  InstallSignalHandlers();
  StartConsoleOutput();
  for (int i = 1; i < argc; ++i) {
    std::string_view step(argv[i]);
    char kind = step.empty() ? '?' : step[0];
    std::string_view text = step.size() > 2 ? step.substr(2) : "";
    switch (kind) {
      case 's': {
        std::string value = "unset";
        PromptedInput(text, value, AtOffset(0x03F0));
        PrintTextLine("[" + value + "]");
        break;
      }
      case 'n': {
        Single value(-99.0f);
        PromptedInput(text, value, AtOffset(0x03F1));
        PrintNumberLine(value);
        break;
      }
      case 'x':
        PrintText("x(");
        PrintText(
            IndexText(Single(std::strtof(std::string(text).c_str(), nullptr))));
        PrintText(") = ");
        break;
      case 't':
        PrintText(text);
        break;
      case 'l':
        PrintTextLine(text);
        break;
      case 'w':
        WriteText(text);
        break;
      case 'e':
        EndLine();
        break;
      case 'r':
        PrintText(std::string(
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
