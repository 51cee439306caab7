// Short names, aliases and keys, and the full names of typed names.
#include "datafile/file_name.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "errors/program_end/run_end.h"

namespace korvat {
namespace {

// The tests check which error is raised, not where, so one position serves them all.
constexpr FailurePoint kHere = AtOffset(0x0400);

// A 9th name character opens the extension by itself: my-project fills the name with MY-PROJE and
// leaves CT. In measurements.txt the extension has thus already begun at the 9th letter, and the
// typed dot counts as a second one.
TEST(RenderShortNameTest, HostNamesInTheFullNamesForm) {
  struct Case {
    std::string_view host;
    std::optional<std::string_view> shown;
  } cases[] = {
      {"data.txt", "DATA.TXT"},
      {"README", "README"},
      {"my-project", "MY-PROJE.CT"},
      {"abcdefghij", "ABCDEFGH.IJ"},
      {"abcdefghijklmn", "ABCDEFGH.IJK"},
      {"data.text", "DATA.TEX"},
      {"My Documents", "MY DOCUM.ENT"},
      {"x.", "X."},
      {"\xc4pfel.txt", "\xc4PFEL.TXT"},    // bytes above 127 stay as they are
      {"measurements.txt", std::nullopt},  // a dot after the 9th character
      {"a.b.c", std::nullopt},
      {".config", std::nullopt},
      {"..", std::nullopt},
      {"x+y", std::nullopt},
      {"a,b", std::nullopt},
      {"tab\there", std::nullopt},
      {"back\\slash", std::nullopt},
      {"star*", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<std::string> shown = RenderShortName(c.host);
    // Stops here on a mismatch, so that both values may be read below.
    ASSERT_EQ(shown.has_value(), c.shown.has_value()) << c.host;
    if (shown) {
      EXPECT_EQ(*shown, *c.shown) << c.host;
    }
  }
}

TEST(RenderShortNameTest, RefusedNamesGetAShortAlias) {
  EXPECT_EQ(ShortAlias(".config"), "CONFIG~1");
  // Dots are skipped rather than ending the stem: m, y, p, r, o, j make the six characters.
  EXPECT_EQ(ShortAlias("my.project.v2"), "MYPROJ~1");
  EXPECT_EQ(ShortAlias("a+b"), "AB~1");
  EXPECT_EQ(ShortAlias("+++"), "~1");
  // The alias is itself a valid name, so a full name through it is accepted.
  for (std::string_view host : {".config", "my.project.v2", "+++"}) {
    // At most 6 characters plus "~1" make 8 and no dot, so the name rules leave the alias
    // unchanged.
    std::optional<std::string> shown = RenderShortName(ShortAlias(host));
    ASSERT_TRUE(shown.has_value()) << host;
    EXPECT_EQ(*shown, ShortAlias(host));
  }
}

TEST(ShortNameKeyTest, TrailingBlanksAndAnEmptyExtensionDoNotCount) {
  EXPECT_EQ(ShortNameKey("DATA"), ShortNameKey("DATA."));
  EXPECT_EQ(ShortNameKey("DATA"), ShortNameKey("DATA "));
  // Both keys are DATA, four blanks, then TXT.
  EXPECT_EQ(ShortNameKey("DATA.TXT"), ShortNameKey("DATA .TXT"));
  EXPECT_NE(ShortNameKey("DATA.TXT"), ShortNameKey("DATA"));
  // Padding is added only at the end, so a leading blank still tells names apart.
  EXPECT_NE(ShortNameKey("DATA"), ShortNameKey(" DATA"));
  // The name is padded to 8 before the extension is added; simply joining the parts would make
  // both ABC.
  EXPECT_NE(ShortNameKey("AB.C"), ShortNameKey("A.BC"));
}

// The current directory of drive C in the name-rule cases: \HOME\USER, whose
// host names differ from the shown ones only in case.
std::optional<WorkingDirectory> HomeUser() {
  // Both lists need the same length, since they are read with one index.
  return WorkingDirectory{{"home", "user"}, {"HOME", "USER"}};
}
// No components: the current directory is the root itself.
std::optional<WorkingDirectory> Root() { return WorkingDirectory{}; }
// Null stands for a current directory that the host cannot give.
std::optional<WorkingDirectory> Removed() { return std::nullopt; }

// The full name of `name`, or the number of the error it raises.
std::variant<std::string, int> Qualify(
    std::string_view name,
    std::optional<WorkingDirectory> (*current)() = &HomeUser) {
  std::string text;
  // When an error is raised the assignment never happens, and the number is returned instead of
  // the empty text.
  std::optional<uint8_t> error = CatchRaisedError(
      [&] { text = QualifyFileNameIn(name, current, kHere).Text(); });
  if (error) return *error;
  return text;
}

// Relative cases start from \HOME\USER. Drive D gives 68 only when its current directory is
// needed: d:data fails, while D:\data begins at the root and passes. A name ending in a separator
// or in dots keeps a final separator, because the component before it keeps its own.
TEST(QualifyFileNameTest, TypedNamesGiveTheirFullNameOrAnError) {
  std::string a8(8, 'A');
  std::string long_tail;  // 12 components of 8 letters, 108 characters
  for (int i = 0; i < 12; ++i) long_tail += a8 + "\\";
  struct Case {
    // A std::string rather than a C string, so that a case can contain a zero character.
    std::string name;
    // The full name, or the number of the error expected in its place.
    std::variant<std::string, int> result;
  } cases[] = {
      // Upper case, the current directory in front.
      {"data.txt", "C:\\HOME\\USER\\DATA.TXT"},
      {"Data.Txt", "C:\\HOME\\USER\\DATA.TXT"},
      {"c:data.txt", "C:\\HOME\\USER\\DATA.TXT"},
      {"C:", "C:\\HOME\\USER\\"},
      // Name and extension.
      {"DATA.TEXT", "C:\\HOME\\USER\\DATA.TEX"},
      {"ABCDEFGHIJ", "C:\\HOME\\USER\\ABCDEFGH.IJ"},
      {"ABCDEFGHIJKLMN", "C:\\HOME\\USER\\ABCDEFGH.IJK"},
      {"abcdefgh.ijklm", "C:\\HOME\\USER\\ABCDEFGH.IJK"},
      {"MEASUREMENTS.TXT", 64},
      {"a.b.c", 64},
      {"data.txt ", "C:\\HOME\\USER\\DATA.TXT"},  // a 4th extension character
      {"data ", "C:\\HOME\\USER\\DATA "},
      {"my file.dat", "C:\\HOME\\USER\\MY FILE.DAT"},
      {"x.", "C:\\HOME\\USER\\X."},
      // Characters that no name may hold.
      {"a*", 64},
      {"a?b", 64},
      {"a+b", 64},
      {"a,b", 64},
      {"a;b", 64},
      {"a<b", 64},
      {"a=b", 64},
      {"a>b", 64},
      {"a[b", 64},
      {"a]b", 64},
      {"a|b", 64},
      {"a\"b", 64},
      {"ab:c", 64},
      {":ab", 64},
      {"a\tb", 64},
      {std::string("a\0b", 3), 64},
      {"\x1f", 64},
      {"sub\\a*\\..\\x", 64},  // examined before the two dots drop it
      // Drives.
      {"C:\\data", "C:\\DATA"},
      {"c:/data/points.dat", "C:/DATA/POINTS.DAT"},
      {"/data/points.dat", "C:/DATA/POINTS.DAT"},
      {"\\", "C:\\"},
      {"d:data", 68},
      {"1:x", 68},
      {"D:", 68},
      {"D:\\data", "D:\\DATA"},  // not tested here
      {"d:/x*", 64},
      // Dots.
      {".\\x", "C:\\HOME\\USER\\X"},
      {"sub\\.\\x", "C:\\HOME\\USER\\SUB\\X"},
      {"A\\B\\..\\X", "C:\\HOME\\USER\\A\\X"},
      {"..\\x", "C:\\HOME\\X"},
      {"..\\..\\x", "C:\\X"},
      {"..\\..\\..\\x", 64},
      {"\\..", 64},
      {"\\..\\x", 64},
      {".", "C:\\HOME\\USER\\"},
      {"..", "C:\\HOME\\"},
      {"sub\\.", "C:\\HOME\\USER\\SUB\\"},
      {"sub\\..", "C:\\HOME\\USER\\"},
      {"sub\\", "C:\\HOME\\USER\\SUB\\"},
      {".x", 64},
      {"...", 64},
      {"sub\\.profile", 64},
      {"a\\\\b", "C:\\HOME\\USER\\A\\\\B"},
      // The length, current directory included: 13 + 108 + 8 = 129.
      {long_tail + a8, "C:\\HOME\\USER\\" + long_tail + a8},
      {long_tail + a8 + ".", 64},
      {"\\" + long_tail + "X\\..\\" + a8, "C:\\" + long_tail + a8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Qualify(c.name), c.result) << c.name;
  }
}

TEST(QualifyFileNameTest, TheRootAsCurrentDirectoryGivesOneBackslash) {
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ(Qualify("data.txt", &Root),
            (std::variant<std::string, int>("C:\\DATA.TXT")));
  // With no component left to drop, two dots would go above the root.
  EXPECT_EQ(Qualify("..", &Root), (std::variant<std::string, int>(64)));
  EXPECT_EQ(Qualify("C:", &Root), (std::variant<std::string, int>("C:\\")));
}

TEST(QualifyFileNameTest, AMissingCurrentDirectoryFailsOnlyRelativeNames) {
  EXPECT_EQ(Qualify("data.txt", &Removed),
            (std::variant<std::string, int>(76)));
  // A name that begins at the root never asks for the current directory, so its absence does no
  // harm.
  EXPECT_EQ(Qualify("\\data.txt", &Removed),
            (std::variant<std::string, int>("C:\\DATA.TXT")));
}

// A name whose last component is one dot or two ends in a separator, as a
// name typed with its last separator does: the same components, the last
// of them empty.
TEST(QualifyFileNameTest, ALastDotEndsTheNameInASeparator) {
  struct Case {
    const char* dotted;
    const char* ending_in_separator;
  } cases[] = {
      {"g.dat\\.", "g.dat\\"}, {"sub/in.dat/.", "sub/in.dat/"},
      {"sub\\x\\..", "sub\\"}, {".", "C:"},
      {"\\.", "\\"},           {"sub\\.\\x", "sub\\x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dotted);
    FullName dotted = QualifyFileNameIn(c.dotted, &HomeUser, kHere);
    FullName typed = QualifyFileNameIn(c.ending_in_separator, &HomeUser, kHere);
    EXPECT_EQ(dotted.Text(), typed.Text());
    ASSERT_EQ(dotted.path.size(), typed.path.size());
    for (size_t i = 0; i < typed.path.size(); ++i) {
      EXPECT_EQ(dotted.path[i].shown, typed.path[i].shown);
      EXPECT_EQ(dotted.path[i].separatorAfter, typed.path[i].separatorAfter);
    }
  }
}

TEST(QualifyFileNameTest, ComponentsKeepTheirTypedSpelling) {
  FullName full = QualifyFileNameIn("Sub\\..\\Data.Text", &HomeUser, kHere);
  // Sub is added and then dropped by the two dots, leaving home, user and the file; the indexing
  // below relies on these three.
  ASSERT_EQ(full.path.size(), 3u);
  EXPECT_EQ(full.path[0].spelling, "home");  // the host's own name
  EXPECT_EQ(full.path[1].spelling, "user");
  EXPECT_EQ(full.path[2].shown, "DATA.TEX");
  // The shown form loses the 4th extension character, but the spelling keeps it for finding the
  // host entry.
  EXPECT_EQ(full.path[2].spelling, "Data.Text");
  EXPECT_EQ(full.path[2].separatorAfter, 0);
}

}  // namespace
}  // namespace korvat
