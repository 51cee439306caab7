#include "console/out_channel.h"

#include "errors/write_all.h"

namespace korvat {
namespace {

// At namespace scope, not a function's static, so that the end of the run
// can reach it from a signal handler without an initialisation guard.
OutChannel standard_output(kStandardOutputStream);

}  // namespace

void OutChannel::Write(std::string_view bytes) {
  for (char c : bytes) Put(c);
}

void OutChannel::WriteNow(std::string_view bytes) {
  if (stream_ >= 0) WriteAll(stream_, bytes);
}

void OutChannel::Flush() {
  if (length_ > 0 && stream_ >= 0) {
    WriteAll(stream_, std::string_view(buffer_, length_));
  }
  length_ = 0;
}

OutChannel& StandardOutput() { return standard_output; }

}  // namespace korvat
