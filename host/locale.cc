// Whether the locale's character set is UTF-8, from the environment.
#include "host/locale.h"

#include <cstdlib>
#include <string_view>

namespace korvat {
namespace {

bool NamesUtf8(std::string_view locale) {
  for (std::string_view name : {"UTF-8", "utf-8", "UTF8", "utf8"}) {
    if (locale.find(name) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

bool LocaleIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return NamesUtf8(value);
  }
  return false;
}

}  // namespace korvat
