// The key reader: the terminal's bytes one at a time, decoded into keys.
#include "console/terminal/key_reader.h"

#include <bit>
#include <chrono>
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

KeyReader::Taken KeyReader::TakeNext(bool more_may_follow, Key& key) {
  std::span<const uint8_t> bytes(buffer_ + start_, end_ - start_);
  DecodedReply reply = DecodeReply(bytes, more_may_follow, expected_);
  if (reply.status == DecodedReply::Status::kIncomplete) {
    return Taken::kIncomplete;
  }
  if (reply.status == DecodedReply::Status::kWhole) {
    NoteReply(reply);
    start_ += reply.length;
    return Taken::kReply;
  }
  DecodedKey decoded =
      DecodeKey(bytes, more_may_follow, erase_character_, utf8_);
  if (decoded.length == 0) return Taken::kIncomplete;
  start_ += decoded.length;
  key = decoded.key;
  return Taken::kKey;
}

// A question is answered once: a second reply like it is a key again.
void KeyReader::NoteReply(const DecodedReply& reply) {
  uint8_t bit = QuestionBit(reply.kind);
  expected_ &= static_cast<uint8_t>(~bit);
  answered_ |= bit;
  int* numbers = reply_numbers_[std::countr_zero(bit)];
  numbers[0] = reply.first;
  numbers[1] = reply.second;
}

std::optional<Key> KeyReader::Next(Interruption* on_interrupt) {
  for (;;) {
    if (kept_start_ < kept_end_) {
      Key kept = kept_[kept_start_++];
      // Once all are read the whole room is there for the next wait.
      if (kept_start_ == kept_end_) kept_start_ = kept_end_ = 0;
      return kept;
    }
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
    Key key;
    Taken taken = TakeNext(!ended_, key);
    if (taken == Taken::kIncomplete) {
      // The rest of a sequence comes at once; a lone Esc has nothing after.
      if (Fill(kSequenceWaitMilliseconds, on_interrupt)) continue;
      // What an interruption followed meanwhile may have read the bytes.
      if (kept_start_ < kept_end_ || start_ == end_) continue;
      taken = TakeNext(false, key);
    }
    if (taken == Taken::kKey) return key;
  }
}

void KeyReader::ExpectReplies(uint8_t questions) {
  expected_ |= questions;
  answered_ &= static_cast<uint8_t>(~questions);
}

void KeyReader::StopAwaiting(uint8_t questions) {
  expected_ &= static_cast<uint8_t>(~questions);
}

bool KeyReader::AwaitReply(TerminalQuestion question, int milliseconds) {
  using Clock = std::chrono::steady_clock;
  const uint8_t bit = QuestionBit(question);
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(milliseconds);
  while ((answered_ & bit) == 0) {
    if (start_ < end_) {
      // A paste longer than the room: the rest stays in the terminal.
      if (kept_end_ == kKeptKeys) return false;
      Key key;
      Taken taken = TakeNext(true, key);
      if (taken == Taken::kReply) continue;
      if (taken == Taken::kKey) {
        kept_[kept_end_++] = key;
        continue;
      }
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - Clock::now());
    if (left.count() <= 0 || ended_) return false;
    // A signal ends one wait, not the time allowed; what it asks for is
    // followed once the reply is in.
    Fill(static_cast<int>(left.count()), nullptr);
  }
  return true;
}

bool KeyReader::Reply(TerminalQuestion question, int& first, int& second) {
  uint8_t bit = QuestionBit(question);
  if ((answered_ & bit) == 0) return false;
  const int* numbers = reply_numbers_[std::countr_zero(bit)];
  first = numbers[0];
  second = numbers[1];
  return true;
}

bool KeyReader::KeyWaiting() {
  return kept_start_ < kept_end_ || start_ < end_ || KeyBytesWaiting(stream_);
}

void KeyReader::DiscardWaiting() {
  kept_start_ = kept_end_ = 0;
  start_ = end_ = 0;
  typed_ahead_ = 0;
  DiscardTypedInput(stream_);
}

}  // namespace korvat
