// The name rules that the page asks of the program, exported from the
// browser build's WebAssembly. web/page.js calls them (Module.ccall) in an
// instance that never runs the dialogue, whose current directory holds the
// page's files under their names, as every run's does.
#include <emscripten.h>

#include <optional>
#include <string>
#include <utility>

#include "console/terminal/utf8_text.h"
#include "fit/file_answer.h"
#include "host/locale.h"

namespace {

// The text of the last reply, which the page copies before it asks again.
std::string reply;

const char* Reply(std::optional<std::string> text) {
  if (!text) return nullptr;
  reply = std::move(*text);
  return reply.c_str();
}

}  // namespace

extern "C" {

// The answer to type at the file name question for the file `host_name`
// of the current directory, as the page's keys send it (UTF-8 under the
// page's UTF-8 locale); null when no answer opens it.
EMSCRIPTEN_KEEPALIVE const char* korvat_answer_for(const char* host_name) {
  std::optional<std::string> answer = korvat::AnswerFor(host_name);
  if (answer && korvat::LocaleIsUtf8()) {
    answer = korvat::Utf8FromLatin1(*answer);
  }
  return Reply(std::move(answer));
}

// A name for the file `host_name` that an answer reaches, for a file that
// has none.
EMSCRIPTEN_KEEPALIVE const char* korvat_reachable_name(const char* host_name) {
  return Reply(korvat::ReachableName(host_name));
}
}
