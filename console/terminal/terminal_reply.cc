// The terminal's replies: cursor position, device attributes, cursor
// shape and name, told from the keys they arrive among.
#include "console/terminal/terminal_reply.h"

#include <string_view>

namespace korvat {
namespace {

constexpr uint8_t kEscape = 0x1B;

bool Asked(uint8_t asked, TerminalQuestion question) {
  return (asked & QuestionBit(question)) != 0;
}

DecodedReply Incomplete() {
  DecodedReply reply;
  reply.status = DecodedReply::Status::kIncomplete;
  return reply;
}

DecodedReply Whole(TerminalQuestion kind, size_t length, int first = 0,
                   int second = 0) {
  return {DecodedReply::Status::kWhole, kind, length, first, second};
}

// Reads a number of digits from `i`; -1 when there is none.
int ReadNumber(std::span<const uint8_t> bytes, size_t& i) {
  int value = -1;
  for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
    int digit = bytes[i] - '0';
    value = value < 0 ? digit : (value < 100000 ? value * 10 + digit : value);
  }
  return value;
}

// CSI row ; column R, or CSI ? parameters c.
DecodedReply DecodeCsiReply(std::span<const uint8_t> bytes,
                            bool more_may_follow, uint8_t asked) {
  size_t i = 2;
  if (i == bytes.size()) return more_may_follow ? Incomplete() : DecodedReply{};
  bool private_marker = bytes[i] == '?';
  if (private_marker) {
    if (!Asked(asked, TerminalQuestion::kDeviceAttributes)) return {};
    for (++i; i < bytes.size(); ++i) {
      uint8_t byte = bytes[i];
      if (byte == 'c') {
        return Whole(TerminalQuestion::kDeviceAttributes, i + 1);
      }
      if ((byte < '0' || byte > '9') && byte != ';') return {};
    }
    return more_may_follow ? Incomplete() : DecodedReply{};
  }
  if (!Asked(asked, TerminalQuestion::kCursorPosition)) return {};
  int row = ReadNumber(bytes, i);
  if (i == bytes.size()) return more_may_follow ? Incomplete() : DecodedReply{};
  if (row < 0 || bytes[i] != ';') return {};
  ++i;
  int column = ReadNumber(bytes, i);
  if (i == bytes.size()) return more_may_follow ? Incomplete() : DecodedReply{};
  if (column < 0 || bytes[i] != 'R') return {};
  return Whole(TerminalQuestion::kCursorPosition, i + 1, row, column);
}

// A device control string, up to its string terminator ESC \.
DecodedReply DecodeDcsReply(std::span<const uint8_t> bytes,
                            bool more_may_follow, uint8_t asked) {
  if (!Asked(asked, TerminalQuestion::kCursorShape) &&
      !Asked(asked, TerminalQuestion::kTerminalName)) {
    return {};
  }
  size_t end = 0;
  for (size_t i = 2; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == kEscape && bytes[i + 1] == '\\') {
      end = i + 2;
      break;
    }
  }
  if (end == 0) {
    // A terminal sends its reply at once: the rest is awaited as long as
    // the bytes could still be one.
    if (more_may_follow && bytes.size() < kMaxReplyLength) return Incomplete();
    return {};
  }
  std::string_view text(reinterpret_cast<const char*>(bytes.data()) + 2,
                        end - 4);
  // DECRQSS: 1 $ r, the setting, ST. Older xterms said 0 for a valid
  // setting, so the number is taken either way; a setting that is not a
  // cursor shape (0 $ r alone: "unknown") leaves the shape unknown.
  if (Asked(asked, TerminalQuestion::kCursorShape) && text.size() >= 3 &&
      (text[0] == '0' || text[0] == '1') && text.substr(1, 2) == "$r") {
    std::span<const uint8_t> setting = bytes.subspan(5, end - 7);
    size_t i = 0;
    int shape = ReadNumber(setting, i);
    bool is_shape =
        i + 2 == setting.size() && setting[i] == ' ' && setting[i + 1] == 'q';
    return Whole(TerminalQuestion::kCursorShape, end, is_shape ? shape : -1);
  }
  if (Asked(asked, TerminalQuestion::kTerminalName) && text.size() >= 2 &&
      text.substr(0, 2) == ">|") {
    bool xterm = text.substr(2).starts_with("XTerm(");
    return Whole(TerminalQuestion::kTerminalName, end, xterm ? 1 : 0);
  }
  return {};
}

}  // namespace

DecodedReply DecodeReply(std::span<const uint8_t> bytes, bool more_may_follow,
                         uint8_t asked) {
  if (asked == 0 || bytes.empty() || bytes[0] != kEscape) return {};
  if (bytes.size() == 1) return more_may_follow ? Incomplete() : DecodedReply{};
  if (bytes[1] == '[') return DecodeCsiReply(bytes, more_may_follow, asked);
  if (bytes[1] == 'P') return DecodeDcsReply(bytes, more_may_follow, asked);
  return {};
}

}  // namespace korvat
