// The key decoder: plain bytes, Alt keys, and CSI and SS3 sequences.
#include "console/terminal/key_decoder.h"

#include "console/terminal/utf8_text.h"

namespace korvat {
namespace {

constexpr uint8_t kCsiIntroducer = '[';
constexpr uint8_t kSs3Introducer = 'O';

constexpr DecodedKey kIncomplete{};

DecodedKey Unknown(size_t length) {
  return {Key{KeyName::kUnknown, 0, 0}, length};
}

DecodedKey Named(KeyName name, uint8_t modifiers, size_t length,
                 uint8_t code = 0) {
  return {Key{name, code, modifiers}, length};
}

// A byte that stands for itself, but the erase character is Backspace.
Key PlainKey(uint8_t byte, uint8_t erase_character) {
  if (erase_character != 0 && byte == erase_character) {
    return CharacterKey(kBackspaceCode);
  }
  return CharacterKey(byte);
}

// The modifier parameter m carries the bit mask m - 1: shift 1, alt 2,
// ctrl 4, meta 8 (taken as alt). 0 and 1 mean no modifier.
uint8_t ModifiersOf(int parameter) {
  if (parameter < 2) return 0;
  int mask = parameter - 1;
  uint8_t modifiers = static_cast<uint8_t>(mask & (kShift | kAlt | kCtrl));
  if (mask & 8) modifiers |= kAlt;
  return modifiers;
}

// The parameters of one sequence: at most four numbers are kept; a
// missing number is 0.
struct Parameters {
  static constexpr int kKept = 4;
  int value[kKept] = {};
  int count = 0;  // numbers seen, kept or not
  bool private_marker = false;

  int operator[](int index) const {
    return index < count && index < kKept ? value[index] : 0;
  }
  // Letter keys carry their modifier as the second number (CSI 1;5D);
  // some terminals send it alone (CSI 5D, SS3 5P).
  uint8_t LetterModifiers() const {
    if (count >= 2) return ModifiersOf((*this)[1]);
    return ModifiersOf((*this)[0]);
  }
};

// Collects parameter bytes from `i`; returns the index of the first byte
// that is not one (or bytes.size()).
size_t ReadParameters(std::span<const uint8_t> bytes, size_t i,
                      Parameters& parameters) {
  bool in_number = false;
  bool in_subparameter = false;  // after ':' until the next ';'
  for (; i < bytes.size(); ++i) {
    uint8_t byte = bytes[i];
    if (byte >= '0' && byte <= '9') {
      if (in_subparameter) continue;
      if (!in_number) {
        in_number = true;
        ++parameters.count;
      }
      int index = parameters.count - 1;
      if (index < Parameters::kKept && parameters.value[index] < 100000) {
        parameters.value[index] = parameters.value[index] * 10 + (byte - '0');
      }
    } else if (byte == ';') {
      if (!in_number) ++parameters.count;  // an empty number
      in_number = false;
      in_subparameter = false;
    } else if (byte == ':') {
      in_subparameter = true;
    } else if (byte >= 0x3C && byte <= 0x3F) {
      parameters.private_marker = true;  // < = > ?
    } else {
      break;
    }
  }
  return i;
}

// Keys named by a letter after CSI or SS3, as xterm and its followers send.
bool LetterKey(uint8_t final_byte, KeyName& name) {
  switch (final_byte) {
    case 'A':
      name = KeyName::kUp;
      return true;
    case 'B':
      name = KeyName::kDown;
      return true;
    case 'C':
      name = KeyName::kRight;
      return true;
    case 'D':
      name = KeyName::kLeft;
      return true;
    case 'H':
      name = KeyName::kHome;
      return true;
    case 'F':
      name = KeyName::kEnd;
      return true;
    case 'E':
      name = KeyName::kBegin;
      return true;
    case 'G':
      name = KeyName::kBegin;
      return true;  // Linux console keypad 5
    case 'Z':
      name = KeyName::kBackTab;
      return true;
    default:
      return false;
  }
}

// F1 to F4 as CSI or SS3 P, Q, R, S.
bool LetterFunctionKey(uint8_t final_byte, uint8_t& number) {
  if (final_byte < 'P' || final_byte > 'S') return false;
  number = static_cast<uint8_t>(final_byte - 'P' + 1);
  return true;
}

// rxvt's shifted arrows (CSI a to d) and ctrl arrows (SS3 a to d): the
// arrows of CSI A to D, in lower case.
bool RxvtArrow(uint8_t final_byte, KeyName& name) {
  if (final_byte < 'a' || final_byte > 'd') return false;
  return LetterKey(static_cast<uint8_t>(final_byte - 'a' + 'A'), name);
}

// The VT220 numbered keys, CSI n ~ (and rxvt's CSI n ^, $, @). F13 to F20
// are what VT220, the Linux console and rxvt send for shifted F keys.
bool NumberedKey(int number, KeyName& name, uint8_t& code) {
  switch (number) {
    case 1:
    case 7:
      name = KeyName::kHome;
      return true;
    case 2:
      name = KeyName::kInsert;
      return true;
    case 3:
      name = KeyName::kDelete;
      return true;
    case 4:
    case 8:
      name = KeyName::kEnd;
      return true;
    case 5:
      name = KeyName::kPageUp;
      return true;
    case 6:
      name = KeyName::kPageDown;
      return true;
    default:
      break;
  }
  static constexpr struct {
    int number;
    uint8_t key;
  } kFunctionKeys[] = {
      {11, 1},  {12, 2},  {13, 3},  {14, 4},  {15, 5},  {17, 6},  {18, 7},
      {19, 8},  {20, 9},  {21, 10}, {23, 11}, {24, 12}, {25, 13}, {26, 14},
      {28, 15}, {29, 16}, {31, 17}, {32, 18}, {33, 19}, {34, 20},
  };
  for (const auto& entry : kFunctionKeys) {
    if (entry.number == number) {
      name = KeyName::kFunction;
      code = entry.key;
      return true;
    }
  }
  return false;
}

// A character with modifiers, as CSI u and xterm's CSI 27;m;c~ send it.
DecodedKey CharacterWithModifiers(int code, uint8_t modifiers, size_t length) {
  if (code < 0 || code > 0xFF) return Unknown(length);
  return {CharacterKey(static_cast<uint8_t>(code), modifiers), length};
}

DecodedKey CsiKey(uint8_t final_byte, const Parameters& parameters,
                  size_t length) {
  if (parameters.private_marker) return Unknown(length);
  KeyName name;
  uint8_t code = 0;
  if (LetterKey(final_byte, name)) {
    return Named(name, parameters.LetterModifiers(), length);
  }
  if (LetterFunctionKey(final_byte, code)) {
    return Named(KeyName::kFunction, parameters.LetterModifiers(), length,
                 code);
  }
  if (RxvtArrow(final_byte, name)) return Named(name, kShift, length);
  if (final_byte == 'u') {
    return CharacterWithModifiers(parameters[0], ModifiersOf(parameters[1]),
                                  length);
  }
  uint8_t modifiers;
  switch (final_byte) {
    case '~':
      modifiers = ModifiersOf(parameters[1]);
      break;
    case '^':
      modifiers = kCtrl;
      break;
    case '$':
      modifiers = kShift;
      break;
    case '@':
      modifiers = kCtrl | kShift;
      break;
    default:
      return Unknown(length);
  }
  if (final_byte == '~' && parameters[0] == 27) {
    return CharacterWithModifiers(parameters[2], modifiers, length);
  }
  if (!NumberedKey(parameters[0], name, code)) return Unknown(length);
  return Named(name, modifiers, length, code);
}

// After ESC [ at `start`: parameters, intermediates, one final byte.
DecodedKey DecodeCsi(std::span<const uint8_t> bytes, bool more_may_follow) {
  constexpr size_t start = 2;
  if (bytes.size() == start) {
    if (more_may_follow) return kIncomplete;
    return {CharacterKey(kCsiIntroducer, kAlt), start};  // Alt-[
  }
  // The Linux console's F1 to F5: CSI [ A to CSI [ E.
  if (bytes[start] == '[') {
    if (bytes.size() == start + 1) {
      return more_may_follow ? kIncomplete : Unknown(bytes.size());
    }
    uint8_t letter = bytes[start + 1];
    if (letter >= 'A' && letter <= 'E') {
      return Named(KeyName::kFunction, 0, start + 2,
                   static_cast<uint8_t>(letter - 'A' + 1));
    }
    return Unknown(start + 2);
  }
  Parameters parameters;
  size_t i = ReadParameters(bytes, start, parameters);
  bool intermediate = false;
  for (; i < bytes.size(); ++i) {
    uint8_t byte = bytes[i];
    // rxvt ends its shifted keys with '$', which is otherwise an
    // intermediate byte; no key sequence uses it as one.
    if (byte == '$' && !intermediate) return CsiKey(byte, parameters, i + 1);
    if (byte >= 0x20 && byte <= 0x2F) {
      intermediate = true;
      continue;
    }
    if (byte >= 0x40 && byte <= 0x7E) {
      if (intermediate) return Unknown(i + 1);
      return CsiKey(byte, parameters, i + 1);
    }
    // Not part of any sequence: what came before is dropped, and this
    // byte begins the next key.
    return Unknown(i);
  }
  if (more_may_follow && bytes.size() < kMaxSequenceLength) return kIncomplete;
  return Unknown(bytes.size());
}

DecodedKey Ss3Key(uint8_t final_byte, const Parameters& parameters,
                  size_t length) {
  KeyName name;
  uint8_t code = 0;
  uint8_t modifiers = parameters.LetterModifiers();
  if (LetterKey(final_byte, name)) return Named(name, modifiers, length);
  if (LetterFunctionKey(final_byte, code)) {
    return Named(KeyName::kFunction, modifiers, length, code);
  }
  if (RxvtArrow(final_byte, name)) return Named(name, kCtrl, length);
  // The keypad in application mode: Enter, Tab, = and the characters
  // * + , - . / 0 to 9 of SS3 j to y.
  static constexpr char kKeypad[] = "*+,-./0123456789";
  switch (final_byte) {
    case 'M':
      return {CharacterKey(13, modifiers), length};
    case 'I':
      return {CharacterKey(9, modifiers), length};
    case 'X':
      return {CharacterKey('=', modifiers), length};
    default:
      break;
  }
  if (final_byte >= 'j' && final_byte <= 'y') {
    return {CharacterKey(static_cast<uint8_t>(kKeypad[final_byte - 'j']),
                         modifiers),
            length};
  }
  return Unknown(length);
}

// After ESC O: an optional modifier parameter and one final byte.
DecodedKey DecodeSs3(std::span<const uint8_t> bytes, bool more_may_follow) {
  constexpr size_t start = 2;
  if (bytes.size() == start) {
    if (more_may_follow) return kIncomplete;
    return {CharacterKey(kSs3Introducer, kAlt), start};  // Alt-O
  }
  Parameters parameters;
  size_t i = ReadParameters(bytes, start, parameters);
  if (i == bytes.size()) {
    if (more_may_follow && bytes.size() < kMaxSequenceLength)
      return kIncomplete;
    return Unknown(bytes.size());
  }
  uint8_t byte = bytes[i];
  if (byte >= 0x40 && byte <= 0x7E && !parameters.private_marker) {
    return Ss3Key(byte, parameters, i + 1);
  }
  return Unknown(i);
}

// The first characters that a terminal sends as UTF-8 and this program
// takes: U+00A0 to U+00FF are the codes 160 to 255; 128 to 159 are control
// codes of their own that no keyboard types.
constexpr char32_t kFirstUtf8Code = 0xA0;
constexpr char32_t kLastUtf8Code = 0xFF;

// A key that begins with a byte from 128 up on a UTF-8 terminal.
DecodedKey Utf8Key(std::span<const uint8_t> bytes, bool more_may_follow) {
  Utf8Character character = DecodeUtf8(bytes, more_may_follow);
  switch (character.kind) {
    case Utf8Character::Kind::kIncomplete:
      return kIncomplete;
    case Utf8Character::Kind::kCharacter:
      if (character.code_point >= kFirstUtf8Code &&
          character.code_point <= kLastUtf8Code) {
        return {CharacterKey(static_cast<uint8_t>(character.code_point)),
                character.length};
      }
      break;
    case Utf8Character::Kind::kMalformed:
      break;
  }
  return Named(KeyName::kUncodedCharacter, 0, character.length);
}

constexpr uint8_t kFirstUtf8Byte = 0x80;

}  // namespace

DecodedKey DecodeKey(std::span<const uint8_t> bytes, bool more_may_follow,
                     uint8_t erase_character, bool utf8) {
  if (bytes.empty()) return kIncomplete;
  if (utf8 && bytes[0] >= kFirstUtf8Byte) {
    return Utf8Key(bytes, more_may_follow);
  }
  if (bytes[0] != kEscapeCode) return {PlainKey(bytes[0], erase_character), 1};
  if (bytes.size() == 1) {
    if (more_may_follow) return kIncomplete;
    return {CharacterKey(kEscapeCode), 1};  // the Esc key alone
  }
  switch (bytes[1]) {
    case kCsiIntroducer:
      return DecodeCsi(bytes, more_may_follow);
    case kSs3Introducer:
      return DecodeSs3(bytes, more_may_follow);
    case kEscapeCode: {
      // ESC before a sequence is Alt with that key (rxvt, Linux console).
      DecodedKey rest =
          DecodeKey(bytes.subspan(1), more_may_follow, erase_character, utf8);
      if (rest.length == 0) return kIncomplete;
      rest.key.modifiers |= kAlt;
      rest.length += 1;
      return rest;
    }
    default: {
      if (utf8 && bytes[1] >= kFirstUtf8Byte) {
        // Alt with a character typed as UTF-8.
        DecodedKey rest = Utf8Key(bytes.subspan(1), more_may_follow);
        if (rest.length == 0) return kIncomplete;
        rest.key.modifiers |= kAlt;
        rest.length += 1;
        return rest;
      }
      Key key = PlainKey(bytes[1], erase_character);
      key.modifiers |= kAlt;
      return {key, 2};
    }
  }
}

}  // namespace korvat
