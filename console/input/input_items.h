// A typed line split into its items, one a target, each converted.
#ifndef KORVAT_CONSOLE_INPUT_INPUT_ITEMS_H_
#define KORVAT_CONSOLE_INPUT_INPUT_ITEMS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/input/input_target.h"
#include "errors/arithmetic/single.h"
#include "errors/program_end/failure_point.h"

namespace korvat {

// The value converted for one target, held until the whole line fits.
using ParkedValue = std::variant<std::string, Single>;

struct ItemsFit {
  bool fits = false;
  // The run-time error that a conversion raised, if one did; the line is
  // then rejected with the error's message.
  std::optional<uint8_t> error;
};

// Splits a typed line into one item per target, in target order, and
// converts each into `parked`: items separated by commas, blanks before an
// item passed over, strings in double quotes or up to the next comma with
// their trailing blanks removed, numbers by ParseNumber with the error hook
// set. The line fits when every target got an item and nothing follows the
// last one.
ItemsFit SplitItems(std::string_view line, std::span<const InputTarget> targets,
                    std::vector<ParkedValue>& parked, FailurePoint where);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_INPUT_INPUT_ITEMS_H_
