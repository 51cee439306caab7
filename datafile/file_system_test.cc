// The host's files by typed name, on every host: dots, missing entries and
// folders, read through the host's own calls; the one-drive host's own
// matching of names is in file_system_posix_test.cc.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "datafile/file_name.h"
#include "datafile/file_system_host.h"
#include "errors/program_end/run_end.h"
#include "tests/unit_kit/temp_tree.h"
#include "tests/unit_kit/test_host.h"

namespace korvat {
namespace {

constexpr FailurePoint kHere = AtOffset(0x0400);

using Opened = std::variant<std::string, int>;  // the bytes read, or an error

class HostFileOpenTest : public unit_kit::TempTreeTest {
 protected:
  // Opens the typed `name` as the data file would be, and reads all of it.
  static Opened Open(std::string_view name) {
    int handle = -1;
    std::optional<uint8_t> error = CatchRaisedError(
        [&] { handle = OpenHostFile(QualifyFileName(name, kHere), kHere); });
    if (error) return *error;
    std::string bytes;
    uint8_t block[512];
    for (;;) {
      HostRead got = ReadHostBytes(handle, block, sizeof block);
      EXPECT_EQ(got.error, 0) << name;
      if (got.error != 0 || got.count == 0) break;
      bytes.append(reinterpret_cast<const char*>(block), got.count);
    }
    EXPECT_EQ(CloseHostFile(handle), 0) << name;
    return bytes;
  }

  // Each file holds its own path, so a test sees which one was opened.
  void WriteNamedFiles(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) WriteFile(name, name);
  }
};

TEST_F(HostFileOpenTest, DotsMissingEntriesAndFoldersGiveTheirFilesOrErrors) {
  WriteNamedFiles({"data.txt", "sub/inner.dat", "abcdefghij"});
  struct Case {
    std::string name;
    Opened result;
  } const cases[] = {
      {"data.txt", "data.txt"},
      {"DATA.TXT", "data.txt"},
      {"sub\\inner.dat", "sub/inner.dat"},
      // Dots, slashes and doubled separators.
      {".\\sub\\.\\inner.dat", "sub/inner.dat"},
      {"sub\\..\\data.txt", "data.txt"},
      {"sub/../sub/inner.dat", "sub/inner.dat"},
      {"sub\\\\inner.dat", "sub/inner.dat"},
      // A long host name, typed whole, is ABCDEFGH.IJ by the name rules.
      // The one-drive host matches it by that rendering of the host name;
      // Windows resolves the name itself, and the short name it gave the
      // file is its own (ABCDEF~1 or the like), so there is no ABCDEFGH.IJ.
      {"abcdefghij", unit_kit::kWindowsHost ? Opened(53) : "abcdefghij"},
      // What is missing or is not what it is named as.
      {"nofile", 53},
      {"nodir\\data.txt", 76},
      {"data.txt\\x", 76},
      {"sub", 75},
      {"sub\\", 75},
      {".", 75},
      {"\\", 75},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open(c.name), c.result) << c.name;
  }
}

// A name that ends in one dot or two opens as the same name typed with its
// last separator: a file followed by a separator is a missing directory, a
// directory is no file.
TEST_F(HostFileOpenTest, ALastDotOpensAsALastSeparator) {
  WriteNamedFiles({"g.dat", "sub/in.dat"});
  struct Case {
    const char* name;
    Opened result;
  } const cases[] = {
      {"g.dat/", 76},
      {"g.dat/.", 76},
      {"g.dat\\x\\..", 76},
      {"sub/in.dat/", 76},
      {"sub/in.dat/.", 76},
      {"sub/", 75},
      {"sub/.", 75},
      {"sub\\x\\..", 75},
      {"sub/../g.dat", "g.dat"},
      {"sub/./in.dat", "sub/in.dat"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open(c.name), c.result) << c.name;
  }
}

}  // namespace
}  // namespace korvat

namespace korvat {
namespace {

TEST_F(HostFileOpenTest, AnOpenFileIsTheOneItsNameNamesNotACopy) {
  WriteFile("data.txt", "1,2\r\n");
  WriteFile("copy.txt", "1,2\r\n");
  int handle = -1;
  ASSERT_FALSE(CatchRaisedError([&] {
    handle = OpenHostFile(QualifyFileName("data.txt", kHere), kHere);
  }));
  EXPECT_TRUE(IsFileNamed(handle, "data.txt"));
  EXPECT_FALSE(IsFileNamed(handle, "copy.txt"));
  EXPECT_FALSE(IsFileNamed(handle, "missing.txt"));
  EXPECT_EQ(CloseHostFile(handle), 0);
}

}  // namespace
}  // namespace korvat
