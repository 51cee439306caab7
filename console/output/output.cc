#include "console/output/output.h"

#include <algorithm>
#include <cstring>

#include "console/number_text/number_text.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/redirected_input.h"
#include "console/terminal/terminal.h"
#include "errors/console_flags.h"
#include "errors/program_end/run_end.h"

namespace korvat {
namespace {

// Shared state of the run: the column of the output line.
int current_column = 1;
// On a terminal, what stands in the row's columns 1 to current_column - 1.
char row_text[kLineWidth];

// The console's part of every end of the run, also from a signal: the
// terminal as it was, and a redirected input file's offset just after the
// last byte used.
void RestoreConsole() {
  RestoreConsoleTerminal();
  if (!InputIsConsole()) StandardInput().GiveBackUnusedBytes();
}

// The fit rule: an item of `length` characters that would pass column 80
// starts a new line, unless the line is still empty.
void FitItem(size_t length) {
  int c = current_column;
  if (c > 1 && static_cast<size_t>(c - 1) + length > kLineWidth) EndLine();
}

// WriteText on a terminal, where the line breaks before a character that
// follows column 80: the characters up to column 80 go without a break.
void WriteTextOnTerminal(std::string_view s) {
  while (!s.empty()) {
    if (current_column > kLineWidth) EndLine();
    size_t room = static_cast<size_t>(kLineWidth + 1 - current_column);
    size_t taken = std::min(room, s.size());
    std::memcpy(row_text + current_column - 1, s.data(), taken);
    StandardOutput().Write(s.substr(0, taken));
    current_column += static_cast<int>(taken);
    s.remove_prefix(taken);
  }
}

}  // namespace

void StartConsoleOutput() {
  current_column = 1;
  InstallConsoleEnds(&FlushConsoleOutput, &RestoreConsole);
  InstallConsoleStops(&SuspendConsoleTerminal, &ResumeConsoleTerminal);
  StartTerminal();
}

int CurrentColumn() { return current_column; }

// On a terminal the line breaks only when a character follows column 80;
// redirected output has no automatic break.
void WriteText(std::string_view s) {
  if (OutputIsConsole()) {
    WriteTextOnTerminal(s);
    return;
  }
  StandardOutput().Write(s);
  current_column += static_cast<int>(s.size());
}

// CR LF both ways: redirected it is the line end itself, and on a terminal
// it moves to column 1 of the next line, scrolling the text window at its
// bottom.
void EndLine() {
  StandardOutput().Write("\r\n");
  current_column = 1;
}

void PrintText(std::string_view s) {
  FitItem(s.size());
  WriteText(s);
}

void PrintTextLine(std::string_view s) {
  PrintText(s);
  EndLine();
}

void PrintNumberLine(Single x) {
  NumberText number = FormatNumber(x);
  std::string item(number.view());
  item.push_back(' ');
  PrintTextLine(item);
}

void FlushConsoleOutput() {
  // With standard output redirected the echo's terminal is not where
  // CurrentColumn counts: its cursor stands at the start of a row there.
  FollowScreenSize(OutputIsConsole() ? current_column : 1);
  StandardOutput().Flush();
  // The echo screen may be the controlling terminal; on standard output
  // nothing is left to send.
  if (Screen* screen = EchoScreen()) screen->Flush();
}

std::string_view CurrentRowText() {
  if (!OutputIsConsole()) return {};
  return std::string_view(row_text, static_cast<size_t>(current_column - 1));
}

void FollowEcho(size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (current_column > kLineWidth) current_column = 1;
    ++current_column;
  }
}

std::string IndexText(Single n) {
  return TrimLeadingBlanks(FormatNumber(n).view());
}

std::string TrimLeadingBlanks(std::string_view s) {
  size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string();
  return std::string(s.substr(first));
}

}  // namespace korvat
