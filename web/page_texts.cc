// The program's own texts that the page shows beside the terminal,
// exported from the browser build's WebAssembly: the key prompt, the number
// of an error report's message, and a number in the program's free format.
// web/page.js calls them (Module.ccall) in the instance that never runs.
#include <emscripten.h>

#include <cstdint>
#include <string_view>

#include "console/number_text/format_number.h"
#include "errors/arithmetic/single.h"
#include "errors/program_end/message_table.h"

namespace {

// The texts of the console messages are string literals, whose views end
// in a NUL.
const char* ConsoleText(uint8_t number) {
  return korvat::MessageText(korvat::kConsoleMessageClass, number)->data();
}

}  // namespace

extern "C" {

// "Hit any key to return to system", which follows an error report or the
// break.
EMSCRIPTEN_KEEPALIVE const char* korvat_key_prompt() {
  return ConsoleText(korvat::kHitAnyKey);
}

// "*Break*", which the break writes after the text on its row.
EMSCRIPTEN_KEEPALIVE const char* korvat_break_text() {
  return ConsoleText(korvat::kBreakMessage);
}

// The number of the run-time error whose report shows `message` (the text
// before " in module"); 0 for a text that is no error's.
EMSCRIPTEN_KEEPALIVE int korvat_error_number(const char* message) {
  const std::string_view text(message);
  for (int number = 1; number < korvat::kUnprintableError; ++number) {
    const auto own = korvat::MessageText(korvat::kRunTimeErrorClass,
                                         static_cast<uint8_t>(number));
    if (own && *own == text) return number;
  }
  return 0;
}

// The message of run-time error `number`, as its report shows it.
EMSCRIPTEN_KEEPALIVE const char* korvat_error_text(int number) {
  // The messages are string literals, whose views end in a NUL.
  return korvat::ErrorText(static_cast<uint8_t>(number)).data();
}

// `value` as the program prints a Single, into `out` (room for
// korvat_number_text_size() bytes) with a NUL after it: its sign character
// (a blank for a number not below 0) and at most 7 significant digits.
EMSCRIPTEN_KEEPALIVE int korvat_number_text_size() {
  return korvat::NumberText::kCapacity + 1;
}
EMSCRIPTEN_KEEPALIVE void korvat_number_text(float value, char* out) {
  const std::string_view text =
      korvat::FormatNumber(korvat::Single(value)).view();
  text.copy(out, text.size());
  out[text.size()] = '\0';
}
}
