// The key decoder: each terminal family's keys, waits, UTF-8 and any bytes.
#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace korvat {
namespace {

constexpr uint8_t kDel = 127;

Key Named(KeyName name, uint8_t modifiers = 0) {
  return Key{name, 0, modifiers};
}
Key F(uint8_t number, uint8_t modifiers = 0) {
  return Key{KeyName::kFunction, number, modifiers};
}

struct Case {
  const char* family;
  std::string bytes;
  Key key;
  size_t length = 0;  // 0: all of the bytes
  uint8_t erase = kDel;
};

// What real terminals send, each form once, and the key it gives. The
// bytes of a case are decoded as if nothing more were coming.
const Case kCases[] = {
    // Plain bytes; the terminal's erase character and Ctrl-H are Backspace.
    {"plain", "a", CharacterKey('a')},
    {"plain", "\r", CharacterKey(13)},
    {"plain", "\x03", CharacterKey(3)},
    {"plain", "\xe9", CharacterKey(0xE9)},
    {"plain", "\x7f", CharacterKey(8)},
    {"plain", "\x08", CharacterKey(8)},
    {"plain, erase is ^H", "\x7f", CharacterKey(127), 0, 8},
    {"plain", "ab", CharacterKey('a'), 1},
    {"plain", "\x1b", CharacterKey(27)},
    // Alt as ESC and the key.
    {"alt",
     "\x1b"
     "a",
     CharacterKey('a', kAlt)},
    {"alt",
     "\x1b"
     "5",
     CharacterKey('5', kAlt)},
    {"alt", "\x1b\x7f", CharacterKey(8, kAlt)},
    {"alt", "\x1b\x1b", CharacterKey(27, kAlt)},
    {"alt", "\x1b[", CharacterKey('[', kAlt)},
    {"alt", "\x1bO", CharacterKey('O', kAlt)},
    // xterm, normal and application cursor keys, and modified keys.
    {"xterm", "\x1b[A", Named(KeyName::kUp)},
    {"xterm", "\x1b[B", Named(KeyName::kDown)},
    {"xterm", "\x1b[C", Named(KeyName::kRight)},
    {"xterm", "\x1b[D", Named(KeyName::kLeft)},
    {"xterm", "\x1bOA", Named(KeyName::kUp)},
    {"xterm", "\x1bOD", Named(KeyName::kLeft)},
    {"xterm", "\x1b[H", Named(KeyName::kHome)},
    {"xterm", "\x1b[F", Named(KeyName::kEnd)},
    {"xterm", "\x1bOH", Named(KeyName::kHome)},
    {"xterm", "\x1bOF", Named(KeyName::kEnd)},
    {"xterm", "\x1b[1;5D", Named(KeyName::kLeft, kCtrl)},
    {"xterm", "\x1b[1;5C", Named(KeyName::kRight, kCtrl)},
    {"xterm", "\x1b[1;2A", Named(KeyName::kUp, kShift)},
    {"xterm", "\x1b[1;3D", Named(KeyName::kLeft, kAlt)},
    {"xterm", "\x1b[1;9D", Named(KeyName::kLeft, kAlt)},  // meta
    {"xterm", "\x1b[1;8C", Named(KeyName::kRight, kShift | kAlt | kCtrl)},
    {"xterm", "\x1b[1;5H", Named(KeyName::kHome, kCtrl)},
    {"xterm", "\x1b[1;5F", Named(KeyName::kEnd, kCtrl)},
    {"xterm", "\x1b[2~", Named(KeyName::kInsert)},
    {"xterm", "\x1b[3~", Named(KeyName::kDelete)},
    {"xterm", "\x1b[3;5~", Named(KeyName::kDelete, kCtrl)},
    {"xterm", "\x1b[5~", Named(KeyName::kPageUp)},
    {"xterm", "\x1b[6~", Named(KeyName::kPageDown)},
    {"xterm", "\x1b[5;5~", Named(KeyName::kPageUp, kCtrl)},
    {"xterm", "\x1bOP", F(1)},
    {"xterm", "\x1bOQ", F(2)},
    {"xterm", "\x1bOR", F(3)},
    {"xterm", "\x1bOS", F(4)},
    {"xterm", "\x1b[15~", F(5)},
    {"xterm", "\x1b[17~", F(6)},
    {"xterm", "\x1b[21~", F(10)},
    {"xterm", "\x1b[23~", F(11)},
    {"xterm", "\x1b[24~", F(12)},
    {"xterm", "\x1b[1;2P", F(1, kShift)},
    {"xterm", "\x1b[1;5S", F(4, kCtrl)},
    {"xterm", "\x1b[15;5~", F(5, kCtrl)},
    {"xterm", "\x1b[24;3~", F(12, kAlt)},
    {"xterm", "\x1bO2P", F(1, kShift)},  // older xterm
    {"xterm", "\x1b[Z", Named(KeyName::kBackTab)},
    {"xterm", "\x1b[27;5;97~", CharacterKey('a', kCtrl)},
    {"xterm", "\x1b[97;3u", CharacterKey('a', kAlt)},
    {"xterm keypad", "\x1bOM", CharacterKey(13)},
    {"xterm keypad", "\x1bOp", CharacterKey('0')},
    {"xterm keypad", "\x1bOy", CharacterKey('9')},
    {"xterm keypad", "\x1bOj", CharacterKey('*')},
    {"xterm keypad", "\x1bOn", CharacterKey('.')},
    {"xterm keypad", "\x1bOE", Named(KeyName::kBegin)},
    // VT220 and the Linux console.
    {"vt220", "\x1b[1~", Named(KeyName::kHome)},
    {"vt220", "\x1b[4~", Named(KeyName::kEnd)},
    {"vt220", "\x1b[11~", F(1)},
    {"vt220", "\x1b[14~", F(4)},
    {"vt220", "\x1b[25~", F(13)},
    {"vt220", "\x1b[34~", F(20)},
    {"vt220", "\x1b[4;5~", Named(KeyName::kEnd, kCtrl)},
    {"linux", "\x1b[[A", F(1)},
    {"linux", "\x1b[[E", F(5)},
    {"linux", "\x1b[G", Named(KeyName::kBegin)},
    {"linux", "\x1b\x1b[D", Named(KeyName::kLeft, kAlt)},
    // rxvt.
    {"rxvt", "\x1b[7~", Named(KeyName::kHome)},
    {"rxvt", "\x1b[8~", Named(KeyName::kEnd)},
    {"rxvt", "\x1b[7^", Named(KeyName::kHome, kCtrl)},
    {"rxvt", "\x1b[8^", Named(KeyName::kEnd, kCtrl)},
    {"rxvt", "\x1b[5^", Named(KeyName::kPageUp, kCtrl)},
    {"rxvt", "\x1bOd", Named(KeyName::kLeft, kCtrl)},
    {"rxvt", "\x1bOc", Named(KeyName::kRight, kCtrl)},
    {"rxvt", "\x1bOa", Named(KeyName::kUp, kCtrl)},
    {"rxvt", "\x1b[a", Named(KeyName::kUp, kShift)},
    {"rxvt", "\x1b[d", Named(KeyName::kLeft, kShift)},
    {"rxvt", "\x1b[3$", Named(KeyName::kDelete, kShift)},
    {"rxvt", "\x1b[2@", Named(KeyName::kInsert, kShift | kCtrl)},
    {"rxvt", "\x1b[11^", F(1, kCtrl)},
    {"rxvt", "\x1b[23$", F(11, kShift)},
    {"rxvt", "\x1b\x1b[D", Named(KeyName::kLeft, kAlt)},
    // screen and tmux (TERM=screen or tmux): VT220 Home and End, xterm's
    // modified keys.
    {"screen", "\x1b[1~", Named(KeyName::kHome)},
    {"screen", "\x1b[4~", Named(KeyName::kEnd)},
    {"screen", "\x1bOD", Named(KeyName::kLeft)},
    {"tmux", "\x1b[1;5D", Named(KeyName::kLeft, kCtrl)},
    {"tmux", "\x1b[1;5C", Named(KeyName::kRight, kCtrl)},
    {"tmux", "\x1b[15;2~", F(5, kShift)},
    {"tmux", "\x1b[2~", Named(KeyName::kInsert)},
    // Sub-parameters after a colon (kitty's event types) are passed over up
    // to the next semicolon; the parameters after it still count.
    {"sub-parameters", "\x1b[1:2;5D", Named(KeyName::kLeft, kCtrl)},
    {"sub-parameters", "\x1b[1;5:1D", Named(KeyName::kLeft, kCtrl)},
    {"sub-parameters", "\x1b[3:1;5~", Named(KeyName::kDelete, kCtrl)},
    // Sequences that name no key are consumed whole.
    {"unknown", "\x1b[200~", Named(KeyName::kUnknown)},
    {"unknown", "\x1b[99~", Named(KeyName::kUnknown)},
    {"unknown", "\x1b[1;5X", Named(KeyName::kUnknown)},
    {"unknown", "\x1b[?1;2c", Named(KeyName::kUnknown)},
    {"unknown", "\x1b[<0;3;4M", Named(KeyName::kUnknown)},
    {"unknown", "\x1b[1 q", Named(KeyName::kUnknown)},
    {"unknown", "\x1bO~", Named(KeyName::kUnknown)},
    {"unknown", "\x1b[[Z", Named(KeyName::kUnknown)},
    {"unknown", "\x1b[27;5;999~", Named(KeyName::kUnknown)},
    {"cut off", "\x1b[1;5", Named(KeyName::kUnknown)},
    {"cut off", "\x1b[[", Named(KeyName::kUnknown)},
    {"cut off", "\x1bO5", Named(KeyName::kUnknown)},
    // A byte that cannot belong to a sequence ends it and starts the next key.
    {"broken", "\x1b[1\x01", Named(KeyName::kUnknown), 3},
    {"broken", "\x1b[12\x1b[A", Named(KeyName::kUnknown), 4},
    {"broken", "\x1bO\r", Named(KeyName::kUnknown), 2},
    {"long", "\x1b[" + std::string(40, '1') + "~", Named(KeyName::kUnknown)},
};

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(KeyDecoder, EveryTerminalFamily) {
  for (const Case& c : kCases) {
    DecodedKey decoded = DecodeKey(Bytes(c.bytes), false, c.erase, false);
    size_t length = c.length != 0 ? c.length : c.bytes.size();
    EXPECT_EQ(decoded.key, c.key)
        << c.family << " " << testing::PrintToString(c.bytes);
    EXPECT_EQ(decoded.length, length)
        << c.family << " " << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  for (std::string prefix : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b[[",
                             "\x1b\x1b", "\x1b\x1b[", "\x1b[3"}) {
    EXPECT_EQ(DecodeKey(Bytes(prefix), true, kDel, false).length, 0u)
        << testing::PrintToString(prefix);
  }
  // A sequence that never ends is not waited for past its limit.
  std::string endless = "\x1b[" + std::string(kMaxSequenceLength, '1');
  DecodedKey given_up = DecodeKey(Bytes(endless), true, kDel, false);
  EXPECT_EQ(given_up.key, Named(KeyName::kUnknown));
  EXPECT_EQ(given_up.length, endless.size());
  // A complete key needs no more, and the bytes after it wait their turn.
  DecodedKey decoded = DecodeKey(Bytes("\x1b[Dabc"), true, kDel, false);
  EXPECT_EQ(decoded.key, Named(KeyName::kLeft));
  EXPECT_EQ(decoded.length, 3u);
}

// A UTF-8 terminal: the characters 160 to 255 are their codes; every other
// character from 128 up, and bytes that are no character, are one key
// without a code each, so that one beep refuses them whole.
TEST(KeyDecoder, Utf8Characters) {
  const Key uncoded = Named(KeyName::kUncodedCharacter);
  const struct {
    std::string bytes;
    Key key;
    size_t length;
  } cases[] = {
      {"a", CharacterKey('a'), 1},
      {"\xc3\xa9", CharacterKey(0xE9), 2},
      {"\xc2\xa0", CharacterKey(0xA0), 2},
      {"\xc3\xbf", CharacterKey(0xFF), 2},
      {"\xc3\xa9\xc3\xa9", CharacterKey(0xE9), 2},
      {"\xc2\x9f", uncoded, 2},  // a control code of 128 to 159
      {"\xc4\x80", uncoded, 2},
      {"\xe2\x82\xac", uncoded, 3},
      {"\xf0\x9f\x98\x80", uncoded, 4},
      {"\xe9", uncoded, 1},  // a Latin-1 byte is no UTF-8
      {"\xe9t", uncoded, 1},
      {"\xe2\x82z", uncoded, 2},
      {"\xc0\xa9", uncoded, 1},
      {"\x1b\xc3\xa9", CharacterKey(0xE9, kAlt), 3},
      {"\x1b\xe2\x82\xac", Key{KeyName::kUncodedCharacter, 0, kAlt}, 4},
      {"\x1b[D", Named(KeyName::kLeft), 3},
      {"\x7f", CharacterKey(8), 1},
  };
  for (const auto& c : cases) {
    DecodedKey decoded = DecodeKey(Bytes(c.bytes), false, kDel, true);
    EXPECT_EQ(decoded.key, c.key) << testing::PrintToString(c.bytes);
    EXPECT_EQ(decoded.length, c.length) << testing::PrintToString(c.bytes);
  }
  // The rest of a character is waited for as the rest of a sequence is.
  for (std::string start : {"\xc3", "\xe2\x82", "\x1b\xc3"}) {
    EXPECT_EQ(DecodeKey(Bytes(start), true, kDel, true).length, 0u)
        << testing::PrintToString(start);
  }
  // Without UTF-8 every byte is its own character.
  EXPECT_EQ(DecodeKey(Bytes("\xc3\xa9"), false, kDel, false).key,
            CharacterKey(0xC3));
}

TEST(KeyDecoder, AnyBytesMakeProgress) {
  // Every byte string decodes into keys that use at least one byte each,
  // once nothing more is coming.
  uint32_t seed = 12345;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    int length = 1 + static_cast<int>(seed % 12);
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245 + 12345;
      static constexpr char kAlphabet[] =
          "\x1b[O;0159~^$@ADHPZu\x7f\x01a\xc3\xa9\xe2\x82\xf0\x9f";
      bytes.push_back(kAlphabet[(seed >> 16) % (sizeof(kAlphabet) - 1)]);
    }
    for (bool utf8 : {false, true}) {
      std::span<const uint8_t> rest = Bytes(bytes);
      while (!rest.empty()) {
        DecodedKey decoded = DecodeKey(rest, false, kDel, utf8);
        ASSERT_GE(decoded.length, 1u) << testing::PrintToString(bytes);
        ASSERT_LE(decoded.length, rest.size());
        rest = rest.subspan(decoded.length);
      }
    }
  }
}

}  // namespace
}  // namespace korvat
