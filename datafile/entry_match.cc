// The host entry that a component of a full name names, by its spelling.
#include "datafile/entry_match.h"

namespace korvat {
namespace {

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

// How well a host entry's name fits the spelling of the component: 0 spelled
// the same, 1 the same without regard to case, 2 only the same short name.
int SpellingRank(std::string_view entry, std::string_view spelling) {
  if (entry == spelling) return 0;
  if (SameIgnoringCase(entry, spelling)) return 1;
  return 2;
}

}  // namespace

EntryMatch::EntryMatch(const NameComponent& component)
    : component_(component), key_(ShortNameKey(component.shown)) {}

bool EntryMatch::SpellingNamesIt() const {
  if (component_.spelling.empty()) return false;
  std::optional<std::string> shown = RenderShortName(component_.spelling);
  return shown && ShortNameKey(*shown) == key_;
}

void EntryMatch::Consider(std::string_view name) {
  std::optional<std::string> shown = RenderShortName(name);
  if (!shown || ShortNameKey(*shown) != key_) return;
  int rank = SpellingRank(name, component_.spelling);
  if (rank < best_rank_ || (rank == best_rank_ && name < *best_)) {
    best_ = std::string(name);
    best_rank_ = rank;
  }
}

}  // namespace korvat
