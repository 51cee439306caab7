// The console output: text by the 80-column rules, and CurrentColumn.
#include "console/output/output.h"

#include <algorithm>
#include <cstring>

#include "console/number_text/number_text.h"

namespace korvat {

// The fit rule: an item of `length` characters that would pass column 80
// starts a new line, unless the line is still empty.
void ConsoleOutput::FitItem(size_t length) {
  int c = current_column_;
  if (c > 1 && static_cast<size_t>(c - 1) + length > kLineWidth) EndLine();
}

// WriteText on a terminal, where the line breaks before a character that
// follows column 80: the characters up to column 80 go without a break.
void ConsoleOutput::WriteTextOnTerminal(std::string_view s) {
  while (!s.empty()) {
    if (current_column_ > kLineWidth) EndLine();
    size_t room = static_cast<size_t>(kLineWidth + 1 - current_column_);
    size_t taken = std::min(room, s.size());
    std::memcpy(row_text_ + current_column_ - 1, s.data(), taken);
    Send(s.substr(0, taken));
    current_column_ += static_cast<int>(taken);
    s.remove_prefix(taken);
  }
}

void ConsoleOutput::Start() {
  current_column_ = 1;
  terminal_.Start();
}

// On a terminal the line breaks only when a character follows column 80;
// redirected output has no automatic break.
void ConsoleOutput::WriteText(std::string_view s) {
  if (terminal_.OutputIsConsole()) {
    WriteTextOnTerminal(s);
    return;
  }
  Send(s);
  current_column_ += static_cast<int>(s.size());
}

// CR LF both ways: redirected it is the line end itself, and on a terminal
// it moves to column 1 of the next line, scrolling the text window at its
// bottom.
void ConsoleOutput::EndLine() {
  Send("\r\n");
  current_column_ = 1;
}

void ConsoleOutput::PrintText(std::string_view s) {
  FitItem(s.size());
  WriteText(s);
}

void ConsoleOutput::PrintTextLine(std::string_view s) {
  PrintText(s);
  EndLine();
}

void ConsoleOutput::PrintNumberLine(Single x) {
  NumberText number = FormatNumber(x);
  std::string item(number.view());
  item.push_back(' ');
  PrintTextLine(item);
}

void ConsoleOutput::Flush() {
  // With standard output redirected the echo's terminal is not where
  // CurrentColumn counts: its cursor stands at the start of a row there.
  terminal_.FollowScreenSize(terminal_.OutputIsConsole() ? current_column_ : 1);
  terminal_.StandardOutput().Flush();
  // The echo screen may be the controlling terminal; on standard output
  // nothing is left to send.
  if (Screen* screen = terminal_.EchoScreen()) screen->Flush();
}

std::string_view ConsoleOutput::CurrentRowText() const {
  if (!terminal_.OutputIsConsole()) return {};
  return std::string_view(row_text_, static_cast<size_t>(current_column_ - 1));
}

void ConsoleOutput::FollowEcho(size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (current_column_ > kLineWidth) current_column_ = 1;
    ++current_column_;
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
