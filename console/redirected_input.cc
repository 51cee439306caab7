#include "console/redirected_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace korvat {

int RedirectedInput::NextByte() {
  if (start_ == end_) {
    if (ended_) return -1;
    if (!checked_) {
      struct stat status;
      regular_file_ = fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
      checked_ = true;
    }
    ssize_t got;
    do {
      got = read(fd_, buffer_, sizeof(buffer_));
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      ended_ = true;  // the end, or a read error, which ends it as well
      return -1;
    }
    start_ = 0;
    end_ = static_cast<size_t>(got);
  }
  return buffer_[start_++];
}

void RedirectedInput::GiveBackUnusedBytes() {
  size_t unused = end_ - start_;
  if (regular_file_ && unused > 0) {
    lseek(fd_, -static_cast<off_t>(unused), SEEK_CUR);
  }
  start_ = end_;
}

namespace {
// At namespace scope, not a function's static, so that the end of the run
// can reach it from a signal handler without an initialisation guard.
RedirectedInput standard_input(STDIN_FILENO);
}  // namespace

RedirectedInput& StandardInput() { return standard_input; }

}  // namespace korvat
