// UTF-8 text: the program's characters 0 to 255 to and from a terminal's.
#ifndef KORVAT_CONSOLE_TERMINAL_UTF8_TEXT_H_
#define KORVAT_CONSOLE_TERMINAL_UTF8_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvat {

// The program's characters are the codes 0 to 255 (Latin-1); a terminal or
// a file system whose character set is UTF-8 holds the same characters as
// sequences of one to four bytes. These are the conversions between the
// two, the same on every host that meets UTF-8.

// What the first bytes of a UTF-8 text hold.
struct Utf8Character {
  enum class Kind : uint8_t {
    kIncomplete,  // a well-formed start whose further bytes have not come
    kCharacter,   // `code_point`
    kMalformed,   // bytes that no character is written as
  };
  Kind kind = Kind::kIncomplete;
  char32_t code_point = 0;  // for kCharacter
  size_t length = 0;        // bytes used; 0 while incomplete
};

// Decodes the first character of `bytes` (not empty). Sequences are taken
// as Unicode's table of well-formed UTF-8 has them: no overlong forms, no
// surrogates, nothing beyond U+10FFFF. A malformed sequence is its longest
// start that a well-formed sequence could have (at least one byte), so the
// byte that breaks it begins what follows. `more_may_follow` tells whether
// further bytes may still come: while it is true a well-formed start gives
// kIncomplete; once it is false that start is malformed.
Utf8Character DecodeUtf8(std::span<const uint8_t> bytes, bool more_may_follow);

// `text` in UTF-8 as the program's characters; none when it holds a
// character beyond 255 or a malformed sequence.
std::optional<std::string> Latin1FromUtf8(std::string_view text);

// The program's characters `text` in UTF-8.
std::string Utf8FromLatin1(std::string_view text);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_UTF8_TEXT_H_
