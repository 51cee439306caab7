// The choice of the host entry that a component of a full name names.
#ifndef KORVAT_DATAFILE_ENTRY_MATCH_H_
#define KORVAT_DATAFILE_ENTRY_MATCH_H_

#include <optional>
#include <string>
#include <string_view>

#include "datafile/file_name.h"

namespace korvat {

// The host entry of one directory that a component of a full name names,
// chosen from the entries a host lists: an entry whose own short name
// (RenderShortName) is the component's short name (ShortNameKey); of
// several, the one spelled as typed, then one spelled so without regard to
// case, then the first in byte order. The same for every host.
class EntryMatch {
 public:
  explicit EntryMatch(const NameComponent& component);

  // Whether the entry spelled as typed, should it exist, is the answer
  // without a search: its short name is the component's.
  bool SpellingNamesIt() const;

  // One entry of the directory, in any order.
  void Consider(std::string_view name);

  // The chosen entry so far; none when no entry matched.
  const std::optional<std::string>& best() const { return best_; }

 private:
  const NameComponent& component_;
  std::string key_;
  std::optional<std::string> best_;
  int best_rank_ = 3;  // worse than any rank of a matching entry
};

}  // namespace korvat

#endif  // KORVAT_DATAFILE_ENTRY_MATCH_H_
