// The console output: text by the 80-column rules, and CurrentColumn.
#ifndef KORVAT_CONSOLE_OUTPUT_OUTPUT_H_
#define KORVAT_CONSOLE_OUTPUT_OUTPUT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "console/terminal/line_width.h"
#include "console/terminal/terminal.h"
#include "errors/arithmetic/single.h"

namespace korvat {

// The console output: the program's text on standard output by the
// 80-column rules, and CurrentColumn. One per run, on the run's terminal.
class ConsoleOutput {
 public:
  explicit ConsoleOutput(Terminal& terminal)
      : terminal_(terminal), host_output_(terminal.HostStandardOutput()) {}
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  // Sets up the console output at start: CurrentColumn 1; on a terminal
  // the text window leaves the last row out of the scrolling.
  void Start();

  // The 1-based column at which the next character will be written.
  int CurrentColumn() const { return current_column_; }

  void WriteText(std::string_view s);
  void EndLine();

  void PrintText(std::string_view s);
  void PrintTextLine(std::string_view s);
  void PrintNumberLine(Single x);

  // Sends everything written so far to standard output. Output is held
  // only until the program next waits for input, reports an error or ends.
  void Flush();

  // The echo of a typed line of `length` characters has been shown on the
  // terminal as WriteText shows text: CurrentColumn follows it.
  void FollowEcho(size_t length);

  // On a terminal, the text written on the cursor's row so far, from its
  // first column, before any echo: what a redraw of the row writes again.
  std::string_view CurrentRowText() const;

  Terminal& terminal() { return terminal_; }

 private:
  void FitItem(size_t length);
  // Sends `s` to standard output: to the host's channel directly, which
  // takes short texts inline, else through the terminal's sink.
  void Send(std::string_view s) {
    if (host_output_ != nullptr) {
      host_output_->Write(s);
    } else {
      terminal_.StandardOutput().Write(s);
    }
  }
  void WriteTextOnTerminal(std::string_view s);

  Terminal& terminal_;
  OutChannel* const host_output_;
  int current_column_ = 1;
  // On a terminal, what stands in the row's columns 1 to
  // current_column_ - 1.
  char row_text_[kLineWidth];
};

std::string IndexText(Single n);
std::string TrimLeadingBlanks(std::string_view s);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_OUTPUT_OUTPUT_H_
