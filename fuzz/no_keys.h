// The keyboard of a fuzz target's console, which must never be read.
#ifndef KORVAT_FUZZ_NO_KEYS_H_
#define KORVAT_FUZZ_NO_KEYS_H_

#include <cstdlib>
#include <optional>

#include "console/terminal/key_source.h"

namespace korvat_fuzz {

// No key is ever read: the input under test is a data file or redirected
// standard input. A read of a key is a fault, and ends the target.
class NoKeys final : public korvat::KeySource {
 public:
  std::optional<korvat::Key> Next(korvat::Interruption*) override {
    std::abort();
  }
  bool KeyWaiting() override { std::abort(); }
  void DiscardWaiting() override {}
};

}  // namespace korvat_fuzz

#endif  // KORVAT_FUZZ_NO_KEYS_H_
