// UTF-8 decoding, and the program's Latin-1 characters to UTF-8 and back.
#include "console/terminal/utf8_text.h"

namespace korvat {
namespace {

// The bytes after the first of a well-formed sequence are 0x80 to 0xBF;
// only the second byte's range depends on the first byte, which keeps out
// the overlong forms, the surrogates and what lies beyond U+10FFFF.
struct LeadByte {
  uint8_t first_low, first_high;    // the range of the first byte
  size_t length;                    // the bytes of the sequence
  uint8_t second_low, second_high;  // the range of the second byte
};
constexpr LeadByte kLeadBytes[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF},  // U+0080 to U+07FF
    {0xE0, 0xE0, 3, 0xA0, 0xBF},  // U+0800 to U+0FFF
    {0xE1, 0xEC, 3, 0x80, 0xBF},  // U+1000 to U+CFFF
    {0xED, 0xED, 3, 0x80, 0x9F},  // U+D000 to U+D7FF, before the surrogates
    {0xEE, 0xEF, 3, 0x80, 0xBF},  // U+E000 to U+FFFF
    {0xF0, 0xF0, 4, 0x90, 0xBF},  // U+10000 to U+3FFFF
    {0xF1, 0xF3, 4, 0x80, 0xBF},  // U+40000 to U+FFFFF
    {0xF4, 0xF4, 4, 0x80, 0x8F},  // U+100000 to U+10FFFF
};

constexpr uint8_t kContinuationLow = 0x80;
constexpr uint8_t kContinuationHigh = 0xBF;
constexpr uint8_t kAsciiEnd = 0x80;

// The bits that the first byte of a sequence of each length carries.
constexpr uint8_t kFirstByteBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
constexpr uint8_t kContinuationBits = 0x3F;

const LeadByte* FindLead(uint8_t byte) {
  for (const LeadByte& lead : kLeadBytes) {
    if (byte >= lead.first_low && byte <= lead.first_high) return &lead;
  }
  return nullptr;
}

Utf8Character Malformed(size_t length) {
  return {Utf8Character::Kind::kMalformed, 0, length};
}

}  // namespace

Utf8Character DecodeUtf8(std::span<const uint8_t> bytes, bool more_may_follow) {
  if (bytes.empty()) return {};
  uint8_t first = bytes[0];
  if (first < kAsciiEnd) return {Utf8Character::Kind::kCharacter, first, 1};
  const LeadByte* lead = FindLead(first);
  if (lead == nullptr) return Malformed(1);  // no sequence starts so
  char32_t code_point = first & kFirstByteBits[lead->length];
  for (size_t i = 1; i < lead->length; ++i) {
    if (i == bytes.size()) {
      if (more_may_follow) return {};
      return Malformed(i);
    }
    uint8_t byte = bytes[i];
    uint8_t low = i == 1 ? lead->second_low : kContinuationLow;
    uint8_t high = i == 1 ? lead->second_high : kContinuationHigh;
    if (byte < low || byte > high) return Malformed(i);
    code_point = (code_point << 6) | (byte & kContinuationBits);
  }
  return {Utf8Character::Kind::kCharacter, code_point, lead->length};
}

std::optional<std::string> Latin1FromUtf8(std::string_view text) {
  std::string latin1;
  latin1.reserve(text.size());
  std::span<const uint8_t> rest(reinterpret_cast<const uint8_t*>(text.data()),
                                text.size());
  while (!rest.empty()) {
    Utf8Character character = DecodeUtf8(rest, false);
    if (character.kind != Utf8Character::Kind::kCharacter ||
        character.code_point > 0xFF) {
      return std::nullopt;
    }
    latin1.push_back(static_cast<char>(character.code_point));
    rest = rest.subspan(character.length);
  }
  return latin1;
}

std::string Utf8FromLatin1(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (char c : text) {
    auto code = static_cast<uint8_t>(c);
    if (code < kAsciiEnd) {
      utf8.push_back(c);
    } else {
      // Two bytes: 110000xx 10xxxxxx.
      utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (code & kContinuationBits)));
    }
  }
  return utf8;
}

}  // namespace korvat
