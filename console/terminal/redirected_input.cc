// Standard input when it is not the keyboard, read ahead in blocks.
#include "console/terminal/redirected_input.h"

#include "host/streams_host.h"
#include "host/write_all_host.h"

namespace korvat {

int RedirectedInput::NextByte() {
  std::span<const uint8_t> bytes = BufferedBytes();
  if (bytes.empty()) return -1;
  start_ = start_ + 1;
  last_taken_ = bytes[0];
  return bytes[0];
}

std::span<const uint8_t> RedirectedInput::BufferedBytes() {
  if (start_ == end_) {
    if (ended_) return {};
    if (!checked_) {
      regular_file_ = StreamIsRegularFile(stream_) ? 1 : 0;
      checked_ = true;
    }
    size_t got = ReadStream(stream_, buffer_, sizeof(buffer_), &read_error_);
    if (got == 0) {
      ended_ = true;  // the end, or a read error, which ends it as well
      return {};
    }
    start_ = 0;
    end_ = static_cast<sig_atomic_t>(got);  // at most the buffer's 4096
  }
  sig_atomic_t start = start_;
  return std::span<const uint8_t>(buffer_ + start,
                                  static_cast<size_t>(end_ - start));
}

void RedirectedInput::GiveBackUnusedBytes() {
  constexpr uint8_t kLineEnd = 13;
  constexpr uint8_t kLineFeed = 10;
  sig_atomic_t unused = end_ - start_;
  if (regular_file_) {
    // The LF of the last line's CR LF belongs to that line.
    if (last_taken_ == kLineEnd) {
      if (unused > 0) {
        if (buffer_[start_] == kLineFeed) --unused;
      } else if (!ended_) {
        // The LF, if any, is the first byte beyond the block read: one read
        // of a regular file, which never waits, takes it or puts it back.
        uint8_t next = 0;
        if (ReadStream(stream_, &next, 1) == 1 && next != kLineFeed) {
          MoveStreamOffsetBack(stream_, 1);
        }
      }
    }
    if (unused > 0) MoveStreamOffsetBack(stream_, static_cast<size_t>(unused));
  }
  start_ = end_;
  last_taken_ = -1;
}

}  // namespace korvat
