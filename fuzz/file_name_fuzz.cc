// QualifyFileName on any name: a full name of at most 129 characters, made
// of a drive, a colon and a path from the root without lower-case letters or
// refused characters, or error 64 or 68. The drive is whatever character
// was typed before the colon, made upper case: only opening tests it.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "datafile/file_name.h"
#include "errors/program_end/run_end.h"

namespace {

// A fixed working directory, so every run of an input gives the same name.
std::optional<korvat::WorkingDirectory> FixedDirectory() {
  return korvat::WorkingDirectory{{"home", "user", "my-project"},
                                  {"HOME", "USER", "MY-PROJE.CT"}};
}

bool IsRefusedCharacter(unsigned char c) {
  return c < 32 ||
         std::string_view("\"+,:;<=>[]|*?").find(static_cast<char>(c)) !=
             std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view name(reinterpret_cast<const char*>(data), size);
  std::string text;
  auto error = korvat::CatchRaisedError([&] {
    text = korvat::QualifyFileNameIn(name, &FixedDirectory,
                                     korvat::AtOffset(0x0004))
               .Text();
  });
  if (error) {
    if (*error != 64 && *error != 68) std::abort();
    return 0;
  }
  if (text.size() > 129 || text.size() < 3) std::abort();
  if ((text[0] >= 'a' && text[0] <= 'z') || text[1] != ':') std::abort();
  if (text[2] != '\\' && text[2] != '/') std::abort();
  for (size_t k = 2; k < text.size(); ++k) {
    unsigned char c = static_cast<unsigned char>(text[k]);
    if ((c >= 'a' && c <= 'z') || IsRefusedCharacter(c)) std::abort();
  }
  return 0;
}
