// Tests of the answers that open a file of the current directory, each case
// in a folder of its own holding its files.
#include "fit/file_answer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit_kit/temp_tree.h"

namespace korvat {
namespace {

using unit_kit::TempTreeTest;

// The host names are UTF-8, as on the browser's page; the locale is read
// once, at the first name looked up.
[[maybe_unused]] const int kUtf8Locale = setenv("LC_ALL", "C.UTF-8", 1);

// Creates real files in a temporary tree and checks three things against them: the text AnswerFor
// gives to type for a file, whether AnswerOpens finds that a typed text opens one given file, and
// the name ReachableName makes from an untypable one. The first two look names up in the working
// directory, so EnterFolderWith changes into the folder once its files exist. Host names are UTF-8
// bytes and answers are in the program's characters, so one letter can be \xc3\xa9 in the first
// and \xe9 in the second.
class FileAnswerTest : public TempTreeTest {
 protected:
  // A fresh folder as the working directory, with a file for each name.
  void EnterFolderWith(const std::string& folder,
                       const std::vector<std::string>& files) {
    MakeFolder(folder);
    for (const std::string& file : files) {
      // No test looks at this pair; what counts is which file an answer opens.
      WriteFile(folder + "/" + file, "1 2\r\n");
    }
    ChangeDirectory(folder);
  }
};

// One question to AnswerFor: `file` is the name asked about and need not be among `files`, as in
// the last case. An empty `answer` means that nothing typed opens it.
struct AnswerCase {
  const char* what;
  std::vector<std::string> files;
  std::string file;
  std::optional<std::string> answer;
};

TEST_F(FileAnswerTest, AnswerForAFileOpensItOrThereIsNone) {
  // AnswerFor tries the short name bare, then quoted, then the host name bare and quoted; the
  // first that opens this very file wins. For "pointlist" beside "pointlis.t", the short name
  // opens the other file, so the host name is the answer. The cases with points.dat and POINTS.DAT
  // need a file system that tells capitals apart.
  const AnswerCase cases[] = {
      {"a short name, in lower case",
       {"points.dat"},
       "points.dat",
       "points.dat"},
      {"a name with capitals keeps them", {"Data.Txt"}, "Data.Txt", "DATA.TXT"},
      {"the ninth character begins the extension",
       {"pointlist"},
       "pointlist",
       "pointlis.t"},
      {"a long extension is cut", {"DATA.TEXT"}, "DATA.TEXT", "DATA.TEX"},
      {"a long name is cut after its extension",
       {"abcdefghijklm"},
       "abcdefghijklm",
       "abcdefgh.ijk"},
      {"a blank inside the name",
       {"my data.csv"},
       "my data.csv",
       "my data.csv"},
      {"a leading blank needs the quotes", {" x.dat"}, " x.dat", "\" x.dat\""},
      {"a final dot", {"x."}, "x.", "x."},
      {"a character up to 255, decoded",
       {"\xc3\xa9t\xc3\xa9.dat"},
       "\xc3\xa9t\xc3\xa9.dat",
       "\xe9t\xe9.dat"},
      {"two files of one short name: the one of that spelling",
       {"points.dat", "POINTS.DAT"},
       "POINTS.DAT",
       "POINTS.DAT"},
      {"two files of one short name: the other one",
       {"points.dat", "POINTS.DAT"},
       "points.dat",
       "points.dat"},
      {"a short name that is another file's: the host name",
       {"pointlist", "pointlis.t"},
       "pointlist",
       "pointlist"},
      {"a final blank that only the quotes keep",
       {"abc ", "abc"},
       "abc ",
       "\"abc \""},
      {"a dot after the extension began",
       {"calibration.data"},
       "calibration.data",
       std::nullopt},
      {"a forbidden character", {"a+b.dat"}, "a+b.dat", std::nullopt},
      {"a leading dot", {".hidden"}, ".hidden", std::nullopt},
      {"a second dot", {"a.b.c"}, "a.b.c", std::nullopt},
      {"a character beyond 255",
       {"\xe2\x82\xac.dat"},
       "\xe2\x82\xac.dat",
       std::nullopt},
      {"bytes that are no UTF-8", {"\xff.dat"}, "\xff.dat", std::nullopt},
      {"no such file", {"points.dat"}, "other.dat", std::nullopt},
  };
  // Numbers the folders from case1, so that no file left by an earlier case can take a short name
  // in a later one.
  int folder = 0;
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    EnterFolderWith("case" + std::to_string(++folder), c.files);
    EXPECT_EQ(AnswerFor(c.file), c.answer);
    if (c.answer) {
      EXPECT_TRUE(AnswerOpens(*c.answer, c.file));
    }
  }
}

TEST_F(FileAnswerTest, AFolderHasNoAnswer) {
  MakeFolder("sub");
  EXPECT_EQ(AnswerFor("sub"), std::nullopt);
}

struct OpensCase {
  const char* answer;
  bool opens;
};

TEST_F(FileAnswerTest, AnswerOpensTheFileAsTheDialogueTakesIt) {
  EnterFolderWith("here", {"points.dat"});
  MakeFolder("here/sub");
  // The same name in another folder: "sub\points.dat" names this file, not the one asked about, so
  // it must give false, while "sub\..\points.dat" leads back to the right one.
  WriteFile("here/sub/points.dat", "3 4\r\n");
  const OpensCase cases[] = {
      {"points.dat", true},
      {"  POINTS.DAT  ", true},
      {"\"points.dat\"", true},
      {"\"points.dat\"  ", true},
      {"sub\\..\\points.dat", true},
      {"points", false},
      {"points.dat,", false},
      {"\"points.dat\" x", false},
      {"sub\\points.dat", false},
      {"KYBD:", false},
      {"", false},
  };
  for (const OpensCase& c : cases) {
    EXPECT_EQ(AnswerOpens(c.answer, "points.dat"), c.opens) << c.answer;
  }
}

struct ReachableCase {
  const char* name;
  const char* reachable;
};

TEST(ReachableName, KeepsWhatANameMayHoldCutTo8And3) {
  // Blanks are trimmed before and after the cut: "my long name" cut to 8 is "my long " and loses
  // its last blank. In "measurements.2024.csv" only the last dot divides, so the stem is
  // "measurements2024", cut to "measurem".
  const ReachableCase cases[] = {
      {"calibration.data", "calibrat.dat"},
      {"measurements.2024.csv", "measurem.csv"},
      {"a+b=c.dat", "abc.dat"},
      {".hidden", "hidden"},
      {"  spaced  .  txt  ", "spaced.txt"},
      {"my long name.text", "my long.tex"},
      {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac.dat", "\xc3\xa9t\xc3\xa9.dat"},
      {"noextension", "noextens"},
      {"***", "data.dat"},
      {"", "data.dat"},
  };
  for (const ReachableCase& c : cases) {
    EXPECT_EQ(ReachableName(c.name), c.reachable) << c.name;
  }
}

// Whatever the name, the one made from it is one that a short name
// reaches, as the only file of its folder.
TEST_F(FileAnswerTest, AReachableNameHasAnAnswer) {
  int folder = 0;
  for (const char* name :
       {"calibration.data", "a+b=c.dat", ".hidden", "  spaced  .  txt  ",
        "\xe2\x82\xac\xe2\x82\xac", "x.y.z.w", "abcdefghijklmnop"}) {
    const std::string reachable = ReachableName(name);
    EnterFolderWith("made" + std::to_string(++folder), {reachable});
    // Only the presence of an answer is checked, since its spelling may differ from the host name.
    EXPECT_NE(AnswerFor(reachable), std::nullopt) << name << " " << reachable;
  }
}

}  // namespace
}  // namespace korvat
