// Bytes held for one of the host's streams, and sent.
#include "console/terminal/out_channel.h"

#include <algorithm>
#include <cstring>

#include "host/write_all_host.h"

namespace korvat {

// Fills the buffer to its end before each flush: with 4090 bytes held, 10 more go in as 6, a
// flush, then 4.
void OutChannel::WriteLong(std::string_view bytes) {
  while (!bytes.empty()) {
    if (length_ == sizeof(buffer_)) Flush();
    size_t taken = std::min(bytes.size(), sizeof(buffer_) - length_);
    std::memcpy(buffer_ + length_, bytes.data(), taken);
    length_ += taken;
    bytes.remove_prefix(taken);
  }
}

void OutChannel::WriteNow(std::string_view bytes) {
  if (stream_ >= 0) WriteAll(stream_, bytes);
}

void OutChannel::Flush() {
  if (length_ > 0 && stream_ >= 0) {
    WriteAll(stream_, std::string_view(buffer_, length_));
  }
  // Emptied even with a negative `stream_`, where the bytes are dropped: Put and WriteLong need
  // the room after a flush.
  length_ = 0;
}

}  // namespace korvat
