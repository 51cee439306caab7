#include <new>

#include "errors/error_numbers.h"
#include "errors/failure_point.h"
#include "errors/run_end.h"
#include "fit/dialogue.h"

namespace {

// Strings are the only memory the run takes as it goes: an answer of at
// most 255 characters, a data item of at most 32,766. Should the host refuse
// even that, the run ends with the program's own error for an exhausted
// string store rather than by an uncaught exception.
constexpr korvat::FailurePoint kStringSpacePoint = korvat::AtOffset(0x0601);

}  // namespace

int main() {
  try {
    korvat::RunDialogue();
  } catch (const std::bad_alloc&) {
    korvat::RaiseError(korvat::kOutOfStringSpaceError, kStringSpacePoint);
  }
}
