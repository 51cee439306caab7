// A typed line split into its items, one a target, each converted.
#include "console/input/input_items.h"

#include <cstdint>
#include <cstring>

#include "console/number_text/number_text.h"
#include "errors/program_end/run_end.h"

namespace korvat {
namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';
constexpr char kComma = ',';

size_t SkipBlanks(std::string_view line, size_t position) {
  // Eight blanks at a time, for answers typed with many in front.
  constexpr uint64_t kEightBlanks = 0x2020202020202020;
  while (position + 8 <= line.size()) {
    uint64_t eight;
    std::memcpy(&eight, line.data() + position, 8);
    if (eight != kEightBlanks) break;
    position += 8;
  }
  while (position < line.size() && line[position] == kBlank) ++position;
  return position;
}

// A string item from `position` (its leading blanks passed over). Sets
// `position` to the character after it: a comma, the end, or (after a
// closing quote and its trailing blanks) whatever stands there.
std::string StringItem(std::string_view line, size_t& position) {
  if (position < line.size() && line[position] == kQuote) {
    size_t start = position + 1;
    size_t close = line.find(kQuote, start);
    if (close == std::string_view::npos) {
      position = line.size();
      return std::string(line.substr(start));
    }
    position = SkipBlanks(line, close + 1);
    return std::string(line.substr(start, close - start));
  }
  size_t end = line.find(kComma, position);
  if (end == std::string_view::npos) end = line.size();
  std::string_view text = line.substr(position, end - position);
  size_t last = text.find_last_not_of(kBlank);
  text = last == std::string_view::npos ? std::string_view()
                                        : text.substr(0, last + 1);
  position = end;
  return std::string(text);
}

}  // namespace

ItemsFit SplitItems(std::string_view line, std::span<const InputTarget> targets,
                    std::vector<ParkedValue>& parked, FailurePoint where) {
  parked.clear();
  size_t position = 0;
  for (size_t k = 0; k < targets.size(); ++k) {
    bool last = k + 1 == targets.size();
    position = SkipBlanks(line, position);
    // What must follow the item: a comma before the next target, the end of
    // the line after the last one.
    int follower;
    if (std::holds_alternative<std::string*>(targets[k])) {
      parked.emplace_back(StringItem(line, position));
      follower = position < line.size()
                     ? static_cast<unsigned char>(line[position])
                     : kEndOfText;
      if (follower != kEndOfText) ++position;
    } else {
      ParsedNumber number{};
      std::optional<uint8_t> error = CatchRaisedError(
          [&] { number = ParseNumber(line, position, where); });
      if (error) return ItemsFit{false, error};
      parked.emplace_back(number.value);
      follower = number.terminator;
      position = number.next;
    }
    if (follower != (last ? kEndOfText : kComma))
      return ItemsFit{false, std::nullopt};
  }
  return ItemsFit{true, std::nullopt};
}

}  // namespace korvat
