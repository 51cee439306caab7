// Keys from a terminal stream in raw mode, read a byte at a time.
#ifndef KORVAT_CONSOLE_TERMINAL_KEY_READER_H_
#define KORVAT_CONSOLE_TERMINAL_KEY_READER_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/terminal/key_decoder.h"
#include "console/terminal/key_source.h"
#include "console/terminal/terminal_reply.h"

namespace korvat {

// How long the rest of an escape sequence may take to arrive; a lone Esc is
// known as such when nothing follows within this time.
inline constexpr int kSequenceWaitMilliseconds = 60;

// Keys from a terminal stream in raw mode, decoded as DecodeKey does with
// the terminal's erase character and character set (`utf8`: characters
// come as UTF-8). The stream is read one byte at a time, an escape sequence
// too, so that no byte is taken beyond the key that the program uses: keys
// typed or pasted ahead of the last answer stay in the terminal for the
// program that reads it next. The few bytes that a key leaves over (the
// byte that cuts a sequence short) stay here for the next key, also from
// one line to the next. The terminal's replies to the questions expected
// are taken out of the keys; keys that come before an awaited reply are
// read to reach it and kept here, in order, until they are used (those
// the run never uses are then not left in the terminal).
class KeyReader final : public KeySource {
 public:
  KeyReader(int stream, uint8_t erase_character, bool utf8)
      : stream_(stream), erase_character_(erase_character), utf8_(utf8) {}

  std::optional<Key> Next(Interruption* on_interrupt = nullptr) override;
  bool KeyWaiting() override;
  void DiscardWaiting() override;
  void ExpectReplies(uint8_t questions) override;
  void StopAwaiting(uint8_t questions) override;
  bool AwaitReply(TerminalQuestion question, int milliseconds) override;
  bool Reply(TerminalQuestion question, int& first, int& second) override;

  // The next `count` bytes from the terminal were typed ahead while it was
  // in canonical mode, where the input's CR to NL translation made Enter a
  // line feed: they get their CR back.
  void RestoreTypedAheadEnter(size_t count) { typed_ahead_ = count; }

 private:
  // Reads one byte, waiting at most `milliseconds` (-1: no limit). False
  // when nothing came: the time ran out or the input ended.
  bool Fill(int milliseconds, Interruption* on_interrupt);
  // Takes the reply or the key at the start of the bytes read: a reply is
  // noted, a key given in `key`; kIncomplete when more bytes may make one.
  enum class Taken : uint8_t { kIncomplete, kReply, kKey };
  Taken TakeNext(bool more_may_follow, Key& key);
  void NoteReply(const DecodedReply& reply);

  int stream_;
  uint8_t erase_character_;
  bool utf8_;
  bool ended_ = false;
  size_t typed_ahead_ = 0;
  size_t start_ = 0;
  size_t end_ = 0;
  // The bytes of one key or reply: a key's sequence longer than
  // kMaxSequenceLength is cut off by the decoder, a reply longer than this
  // is dropped.
  uint8_t buffer_[kMaxReplyLength];
  static_assert(kMaxReplyLength >= kMaxSequenceLength,
                "the bytes of a key's sequence fit where a reply does");
  // The questions whose replies are taken out of the keys, and those
  // answered since they were expected, with the replies' numbers, a pair
  // for each question's bit.
  uint8_t expected_ = 0;
  uint8_t answered_ = 0;
  // Four questions, bits 1 to 8 of TerminalQuestion.
  int reply_numbers_[4][2] = {};
  // Keys that came while a reply was awaited, read before any other.
  static constexpr size_t kKeptKeys = 256;
  Key kept_[kKeptKeys];
  size_t kept_start_ = 0;
  size_t kept_end_ = 0;
};

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_KEY_READER_H_
