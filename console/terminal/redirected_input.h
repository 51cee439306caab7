// Standard input when it is not the keyboard, read ahead in blocks.
#ifndef KORVAT_CONSOLE_TERMINAL_REDIRECTED_INPUT_H_
#define KORVAT_CONSOLE_TERMINAL_REDIRECTED_INPUT_H_

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <span>

namespace korvat {

// Standard input when it is not the keyboard: bytes taken one at a time
// from blocks read ahead. Bytes read beyond a line stay for the next one.
class RedirectedInput {
 public:
  explicit RedirectedInput(int stream) : stream_(stream) {}

  // The next byte, or -1 once the input has ended.
  int NextByte();

  // The bytes read ahead and not taken yet; when none are left, the next
  // block is read first. Empty once the input has ended.
  std::span<const uint8_t> BufferedBytes();

  // Takes the first `count` of the bytes that BufferedBytes gave.
  void Take(size_t count) {
    if (count == 0) return;
    start_ = start_ + static_cast<sig_atomic_t>(count);
    last_taken_ = buffer_[start_ - 1];
  }

  // The host's error of the read that ended the input, or 0 when it ended
  // at its end (or has not ended).
  int ReadError() const { return read_error_; }

  // Whether bytes read ahead are there, so that NextByte does not wait.
  bool HasBufferedBytes() const { return start_ < end_; }

  // Where the input is a regular file, moves its offset back to just after
  // the last byte taken, and after the LF of a CR LF whose CR was the last,
  // so that whatever reads the file after the program starts at the next
  // line. Async-signal-safe; the read-ahead is dropped.
  void GiveBackUnusedBytes();

 private:
  int stream_;
  bool ended_ = false;
  int read_error_ = 0;
  bool checked_ = false;
  // Read by GiveBackUnusedBytes, which may run in a signal handler.
  volatile sig_atomic_t regular_file_ = 0;
  volatile sig_atomic_t start_ = 0;
  volatile sig_atomic_t end_ = 0;
  volatile sig_atomic_t last_taken_ = -1;  // the last byte taken, or -1
  uint8_t buffer_[4096];
};

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_REDIRECTED_INPUT_H_
