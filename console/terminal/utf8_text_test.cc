// UTF-8 decoding by the table of well-formed sequences, and Latin-1 text.
#include "console/terminal/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace korvat {
namespace {

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

using Kind = Utf8Character::Kind;

struct Case {
  std::string bytes;
  Kind kind;
  char32_t code_point;  // for kCharacter
  size_t length;
};

// With nothing more to come: each boundary of the table of well-formed
// sequences, and the ways a sequence is broken, with the bytes each uses.
const Case kCases[] = {
    {"A", Kind::kCharacter, 'A', 1},
    {"\x7f", Kind::kCharacter, 0x7F, 1},
    {"\xc2\x80", Kind::kCharacter, 0x80, 2},
    {"\xc2\xa0", Kind::kCharacter, 0xA0, 2},
    {"\xc3\xa9", Kind::kCharacter, 0xE9, 2},
    {"\xc3\xbf", Kind::kCharacter, 0xFF, 2},
    {"\xc4\x80", Kind::kCharacter, 0x100, 2},
    {"\xdf\xbf", Kind::kCharacter, 0x7FF, 2},
    {"\xe0\xa0\x80", Kind::kCharacter, 0x800, 3},
    {"\xe2\x82\xac", Kind::kCharacter, 0x20AC, 3},
    {"\xed\x9f\xbf", Kind::kCharacter, 0xD7FF, 3},
    {"\xee\x80\x80", Kind::kCharacter, 0xE000, 3},
    {"\xef\xbf\xbf", Kind::kCharacter, 0xFFFF, 3},
    {"\xf0\x90\x80\x80", Kind::kCharacter, 0x10000, 4},
    {"\xf0\x9f\x98\x80", Kind::kCharacter, 0x1F600, 4},
    {"\xf4\x8f\xbf\xbf", Kind::kCharacter, 0x10FFFF, 4},
    {"\xc3\xa9z", Kind::kCharacter, 0xE9, 2},  // the rest waits its turn
    // Bytes that begin no sequence.
    {"\x80", Kind::kMalformed, 0, 1},
    {"\xbf\xbf", Kind::kMalformed, 0, 1},
    {"\xc0\xaf", Kind::kMalformed, 0, 1},  // overlong '/'
    {"\xc1\xbf", Kind::kMalformed, 0, 1},
    {"\xf5\x80\x80\x80", Kind::kMalformed, 0, 1},
    {"\xff", Kind::kMalformed, 0, 1},
    // A second byte out of its lead's range: overlong, surrogate, too big.
    {"\xe0\x9f\xbf", Kind::kMalformed, 0, 1},
    {"\xed\xa0\x80", Kind::kMalformed, 0, 1},
    {"\xf0\x8f\xbf\xbf", Kind::kMalformed, 0, 1},
    {"\xf4\x90\x80\x80", Kind::kMalformed, 0, 1},
    // Broken off by a byte that continues nothing: the start is malformed,
    // the byte begins what follows.
    {"\xc3z", Kind::kMalformed, 0, 1},
    {"\xc3\xc3\xa9", Kind::kMalformed, 0, 1},
    {"\xe2\x82z", Kind::kMalformed, 0, 2},
    {"\xf0\x9f\x98z", Kind::kMalformed, 0, 3},
    // Cut off at the end.
    {"\xc3", Kind::kMalformed, 0, 1},
    {"\xe2\x82", Kind::kMalformed, 0, 2},
    {"\xf0\x9f\x98", Kind::kMalformed, 0, 3},
};

TEST(DecodeUtf8, TableOfSequences) {
  for (const Case& c : kCases) {
    Utf8Character got = DecodeUtf8(Bytes(c.bytes), false);
    std::string shown = ::testing::PrintToString(c.bytes);
    EXPECT_EQ(got.kind, c.kind) << shown;
    EXPECT_EQ(got.length, c.length) << shown;
    if (c.kind == Kind::kCharacter) {
      EXPECT_EQ(uint32_t{got.code_point}, uint32_t{c.code_point}) << shown;
    }
  }
}

TEST(DecodeUtf8, WaitsOnlyForAWellFormedStart) {
  for (std::string start :
       {"\xc3", "\xe2", "\xe2\x82", "\xf0\x9f\x98", "\xf4\x8f"}) {
    Utf8Character got = DecodeUtf8(Bytes(start), true);
    EXPECT_EQ(got.kind, Kind::kIncomplete) << ::testing::PrintToString(start);
    EXPECT_EQ(got.length, 0u);
  }
  // A start that no well-formed sequence has is not waited on.
  for (std::string start :
       {"\x80", "\xc0", "\xe0\x80", "\xed\xa0", "\xf4\x90", "\xc3z"}) {
    EXPECT_EQ(DecodeUtf8(Bytes(start), true).kind, Kind::kMalformed)
        << ::testing::PrintToString(start);
  }
}

// The shortest form of a code point, written here from the definition.
std::string Encode(char32_t c) {
  std::string out;
  auto put = [&out](uint32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return out;
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

TEST(DecodeUtf8, EveryCodePointComesBack) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (IsSurrogate(c)) continue;
    std::string bytes = Encode(c);
    Utf8Character got = DecodeUtf8(Bytes(bytes), false);
    ASSERT_EQ(got.kind, Kind::kCharacter) << std::hex << uint32_t{c};
    ASSERT_EQ(uint32_t{got.code_point}, uint32_t{c});
    ASSERT_EQ(got.length, bytes.size());
  }
}

TEST(DecodeUtf8, OnlyShortestFormsAreCharacters) {
  // Every string of three bytes, and of four with the bytes that matter:
  // whatever decodes as a character is the shortest form of a code point
  // that is no surrogate, and used at least one byte.
  auto check = [](const std::string& bytes) {
    Utf8Character got = DecodeUtf8(Bytes(bytes), false);
    if (got.length < 1 || got.length > bytes.size()) return false;
    if (got.kind != Kind::kCharacter) return got.kind == Kind::kMalformed;
    return !IsSurrogate(got.code_point) && got.code_point <= 0x10FFFF &&
           Encode(got.code_point) == bytes.substr(0, got.length);
  };
  std::string bytes(3, '\0');
  for (int a = 0x80; a < 0x100; ++a) {
    for (int b = 0; b < 0x100; ++b) {
      for (int c = 0; c < 0x100; ++c) {
        bytes[0] = static_cast<char>(a);
        bytes[1] = static_cast<char>(b);
        bytes[2] = static_cast<char>(c);
        ASSERT_TRUE(check(bytes)) << ::testing::PrintToString(bytes);
      }
    }
  }
  bytes.resize(4);
  for (int a = 0xF0; a < 0x100; ++a) {
    for (int b = 0; b < 0x100; ++b) {
      for (int d : {0x41, 0x80, 0xBF, 0xC0}) {
        bytes[0] = static_cast<char>(a);
        bytes[1] = static_cast<char>(b);
        bytes[2] = '\x8f';
        bytes[3] = static_cast<char>(d);
        ASSERT_TRUE(check(bytes)) << ::testing::PrintToString(bytes);
      }
    }
  }
}

TEST(Latin1Text, FromUtf8AndBack) {
  EXPECT_EQ(Latin1FromUtf8("\xc3\xa9t\xc3\xa9.dat"), "\xe9t\xe9.dat");
  EXPECT_EQ(Latin1FromUtf8("DATA.TXT"), "DATA.TXT");
  EXPECT_EQ(Latin1FromUtf8(""), "");
  EXPECT_EQ(Latin1FromUtf8("\xc2\xa0"), "\xa0");
  // A character beyond 255, a malformed sequence, Latin-1 bytes themselves.
  EXPECT_EQ(Latin1FromUtf8("a\xe2\x82\xac"), std::nullopt);
  EXPECT_EQ(Latin1FromUtf8("a\xc3"), std::nullopt);
  EXPECT_EQ(Latin1FromUtf8("\xe9t\xe9"), std::nullopt);

  EXPECT_EQ(Utf8FromLatin1("\xe9t\xe9.dat"), "\xc3\xa9t\xc3\xa9.dat");
  std::string every;
  for (int c = 0; c < 256; ++c) every.push_back(static_cast<char>(c));
  std::string utf8 = Utf8FromLatin1(every);
  EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
  EXPECT_EQ(Latin1FromUtf8(utf8), every);
}

}  // namespace
}  // namespace korvat
