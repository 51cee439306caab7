// The terminal's replies to the program's questions, among the keys.
#ifndef KORVAT_CONSOLE_TERMINAL_TERMINAL_REPLY_H_
#define KORVAT_CONSOLE_TERMINAL_TERMINAL_REPLY_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "host/screen.h"

namespace korvat {

// The longest reply taken whole: a terminal's name after a version
// question is the longest; a longer reply is dropped unread.
inline constexpr size_t kMaxReplyLength = 96;

// One reply at the start of the keyboard's bytes.
struct DecodedReply {
  enum class Status : uint8_t {
    kNone,        // the bytes are no reply that was asked for: they are keys
    kIncomplete,  // the start of one, the rest still to come
    kWhole,       // `length` bytes make it
  };
  Status status = Status::kNone;
  TerminalQuestion kind = TerminalQuestion::kDeviceAttributes;
  size_t length = 0;
  // The cursor position's row and column (from 1); the cursor shape's
  // number (-1 when the terminal could not say); for the terminal's name,
  // 1 when it is xterm, which keeps its rows as they are on a resize.
  int first = 0;
  int second = 0;
};

// Decodes the reply at the start of `bytes` to one of the questions in
// `asked` (a mask of TerminalQuestion bits), as a terminal sends it: the
// cursor position as CSI row ; column R, the device attributes as
// CSI ? ... c, the cursor shape (DECRQSS) as DCS 1 $ r number SP q ST and
// the terminal's name as DCS > | name ST. `more_may_follow` as for
// DecodeKey: while it is true the start of a reply gives kIncomplete.
DecodedReply DecodeReply(std::span<const uint8_t> bytes, bool more_may_follow,
                         uint8_t asked);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_TERMINAL_REPLY_H_
