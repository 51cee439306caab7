// Typed lines split into items for string and Single targets.
#include "console/input/input_items.h"

#include <gtest/gtest.h>

#include <string>

namespace korvat {
namespace {

// Feeds typed lines to SplitItems and checks whether each line fits, which error a conversion
// raised, and what was parked. Two table tests use a single target, a string and then a Single, so
// there an unquoted comma means one item too many. The last test mixes three targets and passes
// one parked vector to successive calls, which works because SplitItems clears it first.
constexpr FailurePoint kWhere = AtOffset(0x03FF);

struct StringCase {
  std::string line;
  bool fits;
  std::string value;
};

TEST(InputItems, OneStringTarget) {
  // A quote opens a string only as the first character after the blanks, so a"b" keeps its quotes.
  // In "n" x the blanks after the closing quote are skipped and x stands where the line must end.
  const StringCase cases[] = {
      {"n", true, "n"},
      {"  n  ", true, "n"},
      {"no", true, "no"},
      {"n,x", false, ""},
      {",", false, ""},
      {"\"n\"", true, "n"},
      {"\"n", true, "n"},
      {"\"a,b\"", true, "a,b"},
      {"\"n\" x", false, ""},
      {"\"n\"  ", true, "n"},
      {"\"n\",", false, ""},
      {"  \" a \"", true, " a "},
      {"a\"b\"", true, "a\"b\""},
      {"", true, ""},
      {"   ", true, ""},
      {"C:\\data\\xy.dat", true, "C:\\data\\xy.dat"},
      {"a,b.dat", false, ""},
      {"\"a,b.dat\"", true, "a,b.dat"},
      // Long runs of blanks in front, passed over eight at a time.
      {"        n", true, "n"},
      {"         n", true, "n"},
      {std::string(23, ' ') + "ab c", true, "ab c"},
      {std::string(16, ' ') + "\" x\"", true, " x"},
  };
  for (const StringCase& c : cases) {
    std::string target = "unchanged";
    InputTarget targets[] = {&target};
    std::vector<ParkedValue> parked;
    ItemsFit fit = SplitItems(c.line, targets, parked, kWhere);
    EXPECT_EQ(fit.fits, c.fits) << c.line;
    EXPECT_FALSE(fit.error.has_value()) << c.line;
    EXPECT_EQ(target, "unchanged");  // only PromptedInput assigns
    // A rejected line can still have parked something: n,x parks n before its comma is found to be
    // wrong.
    if (fit.fits) {
      EXPECT_EQ(std::get<std::string>(parked[0]), c.value) << c.line;
    }
  }
}

struct NumberCase {
  std::string line;
  bool fits;
  float value;
  // Empty on a rejected line means the item was followed by the wrong character, not that its
  // conversion failed.
  std::optional<uint8_t> error;
};

TEST(InputItems, OneSingleTarget) {
  const NumberCase cases[] = {
      {"", true, 0.0f, std::nullopt},
      {"1.5", true, 1.5f, std::nullopt},
      {"  12  ", true, 12.0f, std::nullopt},
      {"1 2", true, 12.0f, std::nullopt},
      {"1,2", false, 0, std::nullopt},
      {"abc", false, 0, std::nullopt},
      {"12abc", false, 0, std::nullopt},
      {"1E39", false, 0, uint8_t{6}},
      {"1.5%", false, 0, uint8_t{13}},
      {"-2.5E-1", true, -0.25f, std::nullopt},
      {std::string(20, ' ') + "-99.63000000", true, -99.63f, std::nullopt},
      {std::string(17, ' ') + "x", false, 0, std::nullopt},
  };
  for (const NumberCase& c : cases) {
    Single target(-7.0f);
    InputTarget targets[] = {&target};
    std::vector<ParkedValue> parked;
    ItemsFit fit = SplitItems(c.line, targets, parked, kWhere);
    EXPECT_EQ(fit.fits, c.fits) << c.line;
    EXPECT_EQ(fit.error, c.error) << c.line;
    if (fit.fits) {
      EXPECT_EQ(std::get<Single>(parked[0]).value(), c.value) << c.line;
    }
  }
}

TEST(InputItems, SeveralTargetsInOrder) {
  std::string name;
  Single x, y;
  InputTarget targets[] = {&name, &x, &y};
  std::vector<ParkedValue> parked;
  ItemsFit fit = SplitItems(" \"a, b\" , 1.5,-2", targets, parked, kWhere);
  // Stops the test here on a misfit, since parked may then hold fewer than the three values read
  // below.
  ASSERT_TRUE(fit.fits);
  EXPECT_EQ(std::get<std::string>(parked[0]), "a, b");
  EXPECT_EQ(std::get<Single>(parked[1]).value(), 1.5f);
  EXPECT_EQ(std::get<Single>(parked[2]).value(), -2.0f);
  // Too few items, too many, and a number cut short.
  for (std::string line : {"a,1", "a,1,2,3", "a,1 x,2", "a,1,2,"}) {
    // With a,1 the 1 ends at the end of the line, but a comma must follow since y still needs an
    // item.
    EXPECT_FALSE(SplitItems(line, targets, parked, kWhere).fits) << line;
  }
  // An empty item between commas: the empty string, or 0.
  fit = SplitItems(",,", targets, parked, kWhere);
  ASSERT_TRUE(fit.fits);
  EXPECT_EQ(std::get<std::string>(parked[0]), "");
  EXPECT_EQ(std::get<Single>(parked[1]).value(), 0.0f);
}

}  // namespace
}  // namespace korvat
