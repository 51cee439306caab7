// The entry chosen for a component: spelling, then case, then byte order.
#include "datafile/entry_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace korvat {
namespace {

struct MatchCase {
  const char* what;
  std::vector<std::string> entries;
  // Null when no entry's short name has the component's key, as with "d" or the refused
  // ".data.txt".
  std::optional<std::string> chosen;
};

TEST(EntryMatch, SpellingThenCaseThenByteOrderInAnyListingOrder) {
  const NameComponent component{"DATA.TXT", "data.txt", 0};
  const MatchCase cases[] = {
      {"spelled as typed", {"DATA.TXT", "data.txt", "Data.Txt"}, "data.txt"},
      {"same but for case, first in byte order",
       {"Data.Txt", "dATA.tXT", "DATA.TXT"},
       "DATA.TXT"},
      {"any case beats a longer name of the same short name",
       {"data.txtx", "Data.txt"},
       "Data.txt"},
      {"only the short name, first in byte order",
       {"data.txtz", "data.txty"},
       "data.txty"},
      {"other names and refused names",
       {"other.txt", ".data.txt", "d"},
       std::nullopt},
  };
  for (const MatchCase& c : cases) {
    // next_permutation visits every order only from the sorted one, and returns false once it
    // wraps round to it.
    std::vector<std::string> order = c.entries;
    std::sort(order.begin(), order.end());
    do {
      // A fresh match for each order, since the best entry and its rank carry over between calls
      // of Consider.
      EntryMatch match(component);
      for (const std::string& entry : order) match.Consider(entry);
      EXPECT_EQ(match.best(), c.chosen) << c.what;
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

TEST(EntryMatch, TheSpellingNamesTheEntryOnlyWithTheSameShortName) {
  // EntryMatch keeps a reference to its component, so the temporary serves only within this one
  // expression.
  EXPECT_TRUE(
      EntryMatch(NameComponent{"DATA.TXT", "data.txt", 0}).SpellingNamesIt());
  // The extension keeps 3 characters, so "data.txtx" is shown as DATA.TXT and has the same key.
  EXPECT_TRUE(
      EntryMatch(NameComponent{"DATA.TXT", "data.txtx", 0}).SpellingNamesIt());
  EXPECT_FALSE(
      EntryMatch(NameComponent{"DATA.TXT", "x.txt", 0}).SpellingNamesIt());
  // An empty spelling is turned down before any short name is formed.
  EXPECT_FALSE(EntryMatch(NameComponent{"DATA.TXT", "", 0}).SpellingNamesIt());
}

}  // namespace
}  // namespace korvat
