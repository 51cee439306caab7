// The answers that open a file of the current directory, on a POSIX file
// system (the browser's in-memory one among them).
#include "fit/file_answer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "console/input/input_items.h"
#include "console/terminal/utf8_text.h"
#include "datafile/device_table.h"
#include "datafile/file_name.h"
#include "datafile/file_system_host.h"
#include "datafile/host_name_form.h"
#include "errors/program_end/run_end.h"
#include "fit/dialogue.h"
#include "host/locale.h"

namespace korvat {
namespace {

constexpr char kQuote = '"';
constexpr char kBlank = ' ';
constexpr char kDot = '.';

// The item that the file name question takes from a typed line, as the
// dialogue's input does; none when the line does not fit the question.
std::optional<std::string> NameItem(std::string_view answer) {
  std::string name;
  const InputTarget targets[] = {&name};
  std::vector<ParkedValue> parked;
  if (!SplitItems(answer, targets, parked, kFileNamePoint).fits) {
    return std::nullopt;
  }
  return std::get<std::string>(parked.front());
}

// The characters of `host_name` that can be typed: under a UTF-8 locale
// those up to 255, decoded; else every byte.
std::string TypableCharacters(std::string_view host_name) {
  if (!LocaleIsUtf8()) return std::string(host_name);
  std::string typable;
  auto bytes = std::span(reinterpret_cast<const uint8_t*>(host_name.data()),
                         host_name.size());
  while (!bytes.empty()) {
    Utf8Character character = DecodeUtf8(bytes, false);
    if (character.kind == Utf8Character::Kind::kCharacter &&
        character.code_point <= 0xFF) {
      typable.push_back(static_cast<char>(character.code_point));
    }
    bytes = bytes.subspan(character.length);
  }
  return typable;
}

bool HasCapital(std::string_view text) {
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Whether a name may hold `c`, by the short name of `c` alone (a dot alone
// is refused as a leading dot).
bool NameMayHold(char c) {
  return c != kDot && RenderShortName(std::string_view(&c, 1)).has_value();
}

std::string_view WithoutBlanksAround(std::string_view text) {
  size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlank);
  return text.substr(first, last - first + 1);
}

}  // namespace

bool AnswerOpens(std::string_view answer, std::string_view host_name) {
  std::optional<std::string> name = NameItem(answer);
  if (!name || name->empty() || FindDevice(*name) != nullptr) return false;
  int handle = -1;
  std::optional<uint8_t> error = CatchRaisedError([&] {
    handle = OpenHostFile(QualifyFileName(*name, kOpenPoint), kOpenPoint);
  });
  if (error) return false;
  bool same = IsFileNamed(handle, std::string(host_name));
  CloseHostFile(handle);
  return same;
}

std::optional<std::string> AnswerFor(std::string_view host_name) {
  std::optional<std::string> typed = TypedForm(host_name);
  if (!typed) return std::nullopt;
  std::optional<std::string> shown = RenderShortName(*typed);
  if (!shown) return std::nullopt;
  const std::string spellings[] = {
      HasCapital(*typed) ? *shown : LowerCase(*shown), *typed};
  for (const std::string& spelling : spellings) {
    for (std::string answer :
         {spelling, std::string(1, kQuote) + spelling + kQuote}) {
      if (AnswerOpens(answer, host_name)) return answer;
    }
  }
  return std::nullopt;
}

std::string ReachableName(std::string_view host_name) {
  std::string allowed;
  for (char c : TypableCharacters(host_name)) {
    if (c == kDot || NameMayHold(c)) allowed.push_back(c);
  }
  size_t dot = allowed.rfind(kDot);
  std::string stem;
  for (char c : std::string_view(allowed).substr(0, dot)) {
    if (c != kDot) stem.push_back(c);
  }
  std::string_view extension = dot == std::string::npos
                                   ? std::string_view()
                                   : std::string_view(allowed).substr(dot + 1);
  std::string_view name = WithoutBlanksAround(stem);
  extension = WithoutBlanksAround(extension);
  if (name.empty()) std::swap(name, extension);
  if (name.empty()) return "data.dat";
  std::string reachable(WithoutBlanksAround(name.substr(0, kNameLength)));
  extension = WithoutBlanksAround(extension.substr(0, kExtensionLength));
  if (!extension.empty()) {
    reachable.push_back(kDot);
    reachable += extension;
  }
  return HostForm(reachable);
}

}  // namespace korvat
