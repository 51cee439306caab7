// Where a screen's bytes go, and the channel that holds them for a stream.
#ifndef KORVAT_CONSOLE_TERMINAL_OUT_CHANNEL_H_
#define KORVAT_CONSOLE_TERMINAL_OUT_CHANNEL_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace korvat {

// Where a screen's bytes go: held and sent later, or sent at once.
class ByteSink {
 public:
  virtual void Write(std::string_view bytes) = 0;
  // Sends `bytes` now, past anything held, and also from a signal handler:
  // async-signal-safe.
  virtual void WriteNow(std::string_view bytes) = 0;
  // Sends what is held.
  virtual void Flush() = 0;

 protected:
  ~ByteSink() = default;
};

// Bytes for one stream of the host (numbered as in host/write_all_host.h),
// held until Flush. A failed write drops what was held: output to a full
// disk or a closed pipe is lost, and the run goes on.
class OutChannel final : public ByteSink {
 public:
  explicit OutChannel(int stream) : stream_(stream) {}
  void Write(std::string_view bytes) override {
    // The short texts of prompts and answers are copied in place, without
    // a call.
    size_t n = bytes.size();
    if (n <= kShortText && n <= sizeof(buffer_) - length_) {
      CopyShort(buffer_ + length_, bytes.data(), n);
      length_ += n;
      return;
    }
    WriteLong(bytes);
  }
  void WriteNow(std::string_view bytes) override;
  void Put(char c) {
    if (length_ == sizeof(buffer_)) Flush();
    buffer_[length_++] = c;
  }
  void Flush() override;
  int stream() const { return stream_; }
  void set_stream(int stream) { stream_ = stream; }

 private:
  static constexpr size_t kShortText = 16;

  // Copies `n` bytes, at most kShortText, as two copies of a fixed size
  // that overlap in the middle.
  static void CopyShort(char* to, const char* from, size_t n) {
    if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }
  void WriteLong(std::string_view bytes);

  int stream_;
  size_t length_ = 0;
  char buffer_[4096];
};

// Bytes kept in a string, for looking at what a screen would be sent.
class StringSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override { bytes_ += bytes; }
  void WriteNow(std::string_view bytes) override { bytes_ += bytes; }
  void Flush() override {}
  // The bytes so far; they are taken out.
  std::string Take() { return std::exchange(bytes_, std::string()); }

 private:
  std::string bytes_;
};

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_OUT_CHANNEL_H_
