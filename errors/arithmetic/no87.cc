// The arithmetic settings at start and the NO87 line.
#include "errors/arithmetic/no87.h"

#include <cstdlib>
#include <string_view>

#include "host/write_all_host.h"

namespace korvat {
namespace {

// The descriptor of standard output, the same on every host.
constexpr int kStandardOutput = 1;

}  // namespace

std::string No87Line(const char* value) {
  if (value == nullptr) return {};
  std::string_view text(value);
  size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  std::string line(text.substr(start));
  line += "\r\n";
  return line;
}

void StartArithmetic() {
  // The settings are those of the software arithmetic itself; all that is
  // left to do is the line of the NO87 entry.
  WriteAll(kStandardOutput, No87Line(std::getenv("NO87")));
}

}  // namespace korvat
