// The key reader: the terminal's bytes one at a time, decoded into keys.
#include "console/terminal/key_reader.h"

#include <cstring>
#include <span>

#include "console/terminal/key_reader_host.h"
#include "host/raw_mode_host.h"

namespace korvat {

bool KeyReader::Fill(int milliseconds, Interruption* on_interrupt) {
  if (start_ > 0) {
    std::memmove(buffer_, buffer_ + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  if (end_ == sizeof(buffer_) || ended_) return false;
  // One byte: whatever follows stays in the terminal until it is needed.
  KeyBytes got = ReadKeyBytes(stream_, buffer_ + end_, 1, milliseconds);
  switch (got.result) {
    case KeyBytesResult::kRead:
      for (; typed_ahead_ > 0 && got.count > 0;
           --typed_ahead_, --got.count, ++end_) {
        if (buffer_[end_] == '\n') buffer_[end_] = '\r';
      }
      end_ += got.count;
      return true;
    case KeyBytesResult::kInterrupted:
      if (on_interrupt != nullptr) on_interrupt->Follow();
      return false;
    case KeyBytesResult::kTimedOut:
      return false;
    case KeyBytesResult::kEnded:
      ended_ = true;
      return false;
  }
  return false;
}

std::optional<Key> KeyReader::Next(Interruption* on_interrupt) {
  for (;;) {
    if (start_ == end_) {
      if (ended_) return std::nullopt;
      int limit = on_interrupt != nullptr
                      ? on_interrupt->FollowEveryMilliseconds()
                      : -1;
      if (!Fill(limit, on_interrupt) && limit >= 0 && start_ == end_ &&
          !ended_) {
        on_interrupt->Follow();
      }
      continue;
    }
    DecodedKey decoded =
        DecodeKey(std::span<const uint8_t>(buffer_ + start_, end_ - start_),
                  !ended_, erase_character_, utf8_);
    if (decoded.length == 0) {
      // The rest of a sequence comes at once; a lone Esc has nothing after.
      if (Fill(kSequenceWaitMilliseconds, on_interrupt)) continue;
      decoded =
          DecodeKey(std::span<const uint8_t>(buffer_ + start_, end_ - start_),
                    false, erase_character_, utf8_);
    }
    start_ += decoded.length;
    return decoded.key;
  }
}

bool KeyReader::KeyWaiting() {
  return start_ < end_ || KeyBytesWaiting(stream_);
}

void KeyReader::DiscardWaiting() {
  start_ = end_ = 0;
  typed_ahead_ = 0;
  DiscardTypedInput(stream_);
}

}  // namespace korvat
