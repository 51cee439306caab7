// The data file of the run on every host: opening, the end test, reading
// and closing disk files of the test's own, and the refusals; the devices,
// FIFOs and terminals of a POSIX host are in data_file_devices_test.cc.
#include "datafile/data_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datafile/data_file_test_fixture.h"
#include "datafile/data_item.h"
#include "datafile/device_table.h"
#include "datafile/file_name.h"
#include "datafile/file_system_host.h"
#include "errors/program_end/run_end.h"

namespace korvat::data_file_test {
namespace {

std::vector<Pair> Counting(int count) {
  std::vector<Pair> pairs;
  for (int i = 1; i <= count; ++i) pairs.emplace_back(i, -i);
  return pairs;
}

// The item texts of the file `name`, scanned on a data file record of its
// own up to the error that ends the scanning (at most 100 items). The file
// is opened and closed by the host's own calls, as the data file is.
struct Scan {
  std::vector<std::string> items;
  int error = 0;
};

Scan ScanItems(std::string_view name) {
  DataFile file;
  Scan scan;
  std::optional<uint8_t> error = CatchRaisedError(
      [&] { file.handle = OpenHostFile(QualifyFileName(name, kHere), kHere); });
  EXPECT_FALSE(error.has_value()) << name;
  if (error) return scan;
  for (int i = 0; i < 100 && scan.error == 0; ++i) {
    error = CatchRaisedError(
        [&] { scan.items.push_back(ScanDataItem(file, kHere)); });
    if (error) scan.error = *error;
  }
  EXPECT_EQ(CloseHostFile(file.handle), 0);
  return scan;
}

// The first two drive letters that the host does not have, from D on: on
// the POSIX host and the browser, where C alone exists, D and E; on Windows
// the system's drives decide, as drives there are the system's.
std::pair<char, char> MissingDrives() {
  std::vector<char> missing;
  for (char drive = 'D'; drive <= 'Z' && missing.size() < 2; ++drive) {
    if (!ReadDriveDirectory(drive).exists) missing.push_back(drive);
  }
  EXPECT_EQ(missing.size(), 2u) << "every drive letter is taken";
  missing.resize(2, 'Z');
  return {missing[0], missing[1]};
}

std::string LowerCase(char letter) {
  return std::string{static_cast<char>(letter | 0x20)};
}

// Data file bytes, the items they hold and the pairs that the dialogue's
// reading loop makes of them. Scanning the items always ends in error 62.
TEST_F(DataFileTest, FileBytesGiveTheirItemsAndPairs) {
  std::string many;
  for (int i = 1; i <= 1003; ++i) {
    many += std::to_string(i) + " -" + std::to_string(i) + "\r\n";
  }
  using Items = std::vector<std::string>;
  struct Case {
    std::string bytes;
    std::optional<Items> items;  // not listed for the longest file
    Outcome outcome;
  };
  std::vector<Case> cases = {
      // Line ends.
      {"1 2\r\n3 4\r\n", Items{"1", "2", "3", "4"}, {{{1, 2}, {3, 4}}, 0}},
      {"1 2\r\n3 4", Items{"1", "2", "3", "4"}, {{{1, 2}, {3, 4}}, 0}},
      {"1 2\r3 4\r", Items{"1", "2", "3", "4"}, {{{1, 2}, {3, 4}}, 0}},
      // A lone LF belongs to the item, where the number ignores it; a CR
      // right after LFs is dropped.
      {"1 2\n3 4\n", Items{"1", "2\n3", "4\n"}, {{{1, 23}}, 62}},
      {"1 2\n", Items{"1", "2\n"}, {{{1, 2}}, 0}},
      {"1\n\n2 3", Items{"1\n\n2", "3"}, {{{12, 3}}, 0}},
      {"1\n\r2 3", Items{"1\n2", "3"}, {{{12, 3}}, 0}},
      {"1\n\r\r2", Items{"1\n", "2"}, {{{1, 2}}, 0}},
      {"1\n\r\n2", Items{"1\n\n2"}, {{}, 62}},
      {"1\n\r", Items{"1\n"}, {{}, 62}},
      {"\n5 6", Items{"\n5", "6"}, {{{5, 6}}, 0}},
      // The end mark ends the data wherever it stands.
      {"1 2\r\n3 4\r\n\x1a"
       "5 6\r\n",
       Items{"1", "2", "3", "4"},
       {{{1, 2}, {3, 4}}, 0}},
      {"1 2\r\n\x1a"
       "3 4\r\n",
       Items{"1", "2"},
       {{{1, 2}}, 0}},
      {"1 2\r\n\x1a"
       "3 4",
       Items{"1", "2"},
       {{{1, 2}}, 0}},
      {"1 2\x1a\r\n3 4", Items{"1", "2"}, {{{1, 2}}, 0}},
      {"1 2\r\n3\x1a 4\r\n", Items{"1", "2", "3"}, {{{1, 2}}, 62}},
      {"\x1a"
       "1 2\r\n",
       Items{},
       {{}, 0}},
      {"", Items{}, {{}, 0}},
      // An empty last line, trailing blanks, an empty line between.
      {"1 2\r\n3 4\r\n\r\n",
       Items{"1", "2", "3", "4", ""},
       {{{1, 2}, {3, 4}}, 62}},
      {"1 2\r\n3 4\r\n   ", Items{"1", "2", "3", "4"}, {{{1, 2}, {3, 4}}, 62}},
      {"1 2\r\n3 4\r\n   \r\n",
       Items{"1", "2", "3", "4", ""},
       {{{1, 2}, {3, 4}}, 62}},
      {"1 2   \r\n3 4   \r\n",
       Items{"1", "2", "3", "4"},
       {{{1, 2}, {3, 4}}, 0}},
      {"1 2\r\n\r\n3 4\r\n",
       Items{"1", "2", "", "3", "4"},
       {{{1, 2}, {0, 3}}, 62}},
      // Only the order of the items counts.
      {"1 2 3\r\n4 5 6\r\n",
       Items{"1", "2", "3", "4", "5", "6"},
       {{{1, 2}, {3, 4}, {5, 6}}, 0}},
      {"1\r\n2\r\n3\r\n4\r\n",
       Items{"1", "2", "3", "4"},
       {{{1, 2}, {3, 4}}, 0}},
      {"1 2 3", Items{"1", "2", "3"}, {{{1, 2}}, 62}},
      // Separators: a comma with blanks around it is one.
      {"1,2", Items{"1", "2"}, {{{1, 2}}, 0}},
      {"1, 2", Items{"1", "2"}, {{{1, 2}}, 0}},
      {"1 ,2", Items{"1", "2"}, {{{1, 2}}, 0}},
      {"1 , 2", Items{"1", "2"}, {{{1, 2}}, 0}},
      {"1,,2\r\n", Items{"1", "", "2"}, {{{1, 0}}, 62}},
      {"1,\r\n3 4\r\n", Items{"1", "", "3", "4"}, {{{1, 0}, {3, 4}}, 0}},
      // What the items hold: NUL is dropped, quotation marks are ordinary,
      // a number ends where its text stops being one.
      {std::string("1\0002 3", 5), Items{"12", "3"}, {{{12, 3}}, 0}},
      {"\"1\" 2", Items{"\"1\"", "2"}, {{{0, 2}}, 0}},
      {"x y\r\n1 2\r\n", Items{"x", "y", "1", "2"}, {{{0, 0}, {1, 2}}, 0}},
      {"12abc 5", Items{"12abc", "5"}, {{{12, 5}}, 0}},
      {"-1.5 2.5E3\r\n.25,-0",
       Items{"-1.5", "2.5E3", ".25", "-0"},
       {{{-1.5, 2500}, {0.25, 0}}, 0}},
      {"1E-40 1E-50", Items{"1E-40", "1E-50"}, {{{1E-40f, 0}}, 0}},
      {"1 1E39", Items{"1", "1E39"}, {{}, 6}},
      {"1 1.5%", Items{"1", "1.5%"}, {{}, 13}},
      // At most 1000 pairs; the rest stays unread.
      {many, std::nullopt, {Counting(1000), 0}},
  };
  if (!item_rules::IsBlank('\t')) {
    // A tab, no separator, stays in the item, where the number ignores it.
    cases.insert(cases.end(),
                 {{"  \t1", Items{"\t1"}, {{}, 62}},
                  {"1\t2\r\n3\t4\r\n", Items{"1\t2", "3\t4"}, {{{12, 34}}, 0}},
                  {"5 \t6", Items{"5", "\t6"}, {{{5, 6}}, 0}},
                  {"5\t 6", Items{"5\t", "6"}, {{{5, 6}}, 0}}});
  } else {
    // A tab that separates as a blank does.
    cases.insert(
        cases.end(),
        {{"  \t1", Items{"1"}, {{}, 62}},
         {"1\t2\r\n3\t4\r\n", Items{"1", "2", "3", "4"}, {{{1, 2}, {3, 4}}, 0}},
         {"5 \t6", Items{"5", "6"}, {{{5, 6}}, 0}},
         {"5\t 6", Items{"5", "6"}, {{{5, 6}}, 0}}});
  }
  for (const Case& c : cases) {
    std::string shown = testing::PrintToString(c.bytes.substr(0, 40));
    WriteFile("points.dat", c.bytes);
    if (c.items) {
      Scan scan = ScanItems("points.dat");
      EXPECT_EQ(scan.items, *c.items) << shown;
      EXPECT_EQ(scan.error, 62) << shown;
    }
    EXPECT_EQ(ReadPairs("points.dat"), c.outcome) << shown;
  }
}

TEST_F(DataFileTest, OneReadLeavesTheRestOfTheLineForTheNext) {
  WriteFile("points.dat", "1 2 3\r\n");
  OpenDataFile(data_file_, "points.dat", kHere);
  Single x, y;
  ReadDataItems(data_file_, {&x}, kHere);
  ReadDataItems(data_file_, {&y}, kHere);
  EXPECT_EQ(x.value(), 1);
  EXPECT_EQ(y.value(), 2);
  // The first target keeps its value when the second fails.
  ReadDataItems(data_file_, {&x}, kHere);
  Single a(5.0f), b(6.0f);
  EXPECT_EQ(CatchRaisedError([&] {
              ReadDataItems(data_file_, {&a, &b}, kHere);
            }),
            std::optional<uint8_t>(62));
  EXPECT_EQ(x.value(), 3);
  EXPECT_EQ(b.value(), 6);
  // At the end for good: the end test is true, a read fails again.
  EXPECT_TRUE(DataFileAtEnd(data_file_, kHere));
  EXPECT_EQ(CatchRaisedError([&] { ReadDataItems(data_file_, {&a}, kHere); }),
            std::optional<uint8_t>(62));
}

TEST_F(DataFileTest, EveryRefusalRaisesItsError) {
  const auto [missing, other_missing] = MissingDrives();
  WriteFile("points.dat", "1 2\r\n");
  WriteFile("long.dat", std::string(40000, '7'));
  MakeFolder("sub");
  struct Case {
    std::string name;
    int at_open;      // the error of OpenDataFile, 0 for none
    int at_end_test;  // then the error of the first DataFileAtEnd
    int at_read;      // then the error of the first ReadDataItems
  };
  std::vector<Case> cases = {
      {"", 52, 0, 0},
      {"nofile.dat", 53, 0, 0},
      {"bad*name", 64, 0, 0},
      {"LPT4:", 64, 0, 0},
      {"KYBD :", 64, 0, 0},
      // Drives that the host does not have (MissingDrives).
      {LowerCase(missing) + ":points.dat", 68, 0, 0},
      {"sub", 75, 0, 0},
      {"sub\\", 75, 0, 0},
      {"nodir\\points.dat", 76, 0, 0},
      {"points.dat\\x", 76, 0, 0},
      {std::string{other_missing} + ":\\points.dat", 76, 0, 0},
      {"long.dat", 0, 0, 5},
      {"points.dat", 0, 0, 0},
  };
  // Every device of the table, in upper and in lower case and with an
  // option text, as its opening says; a serial port opens a host port, as
  // the serial port tests of data_file_devices_test.cc show.
  for (const Device& device : kDeviceTable) {
    std::string lower(device.word);
    for (char& letter : lower) letter = static_cast<char>(letter | 0x20);
    for (const std::string& name :
         {std::string(device.word) + ":", lower + ":x"}) {
      switch (device.opening) {
        case DeviceOpening::kOpensRefusingReads:
          cases.push_back({name, 0, 5, 5});
          break;
        case DeviceOpening::kCannotBeRead:
          cases.push_back({name, 54, 0, 0});
          break;
        case DeviceOpening::kUnavailable:
          cases.push_back({name, 68, 0, 0});
          break;
        case DeviceOpening::kOpensSerialPort:
          break;
      }
    }
  }
  for (const Case& c : cases) {
    std::optional<uint8_t> error =
        CatchRaisedError([&] { OpenDataFile(data_file_, c.name, kHere); });
    EXPECT_EQ(error.value_or(0), c.at_open) << c.name;
    if (!error) {
      error = CatchRaisedError([&] { DataFileAtEnd(data_file_, kHere); });
      EXPECT_EQ(error.value_or(0), c.at_end_test) << c.name;
      Single x, y;
      error = CatchRaisedError([&] {
        ReadDataItems(data_file_, {&x, &y}, kHere);
      });
      EXPECT_EQ(error.value_or(0), c.at_read) << c.name;
    } else {
      EXPECT_EQ(DataFileRecord(data_file_), nullptr)
          << c.name;  // a failed open
    }
    CloseAfterCase();
  }
}

TEST_F(DataFileTest, NothingButTheOpenWorksWhileTheFileIsNotOpen) {
  Single x;
  EXPECT_EQ(CatchRaisedError([this] { DataFileAtEnd(data_file_, kHere); }),
            std::optional<uint8_t>(52));
  EXPECT_EQ(CatchRaisedError([&] { ReadDataItems(data_file_, {&x}, kHere); }),
            std::optional<uint8_t>(52));
  EXPECT_EQ(CatchRaisedError([this] { CloseDataFile(data_file_, kHere); }),
            std::nullopt);
}

TEST_F(DataFileTest, ASecondOpenIsRefusedAfterTheNameIsChecked) {
  WriteFile("points.dat", "1 2\r\n");
  OpenDataFile(data_file_, "points.dat", kHere);
  const DataFile* first = DataFileRecord(data_file_);
  ASSERT_NE(first, nullptr);
  int handle = first->handle;
  struct Case {
    std::string_view name;
    int error;
  } cases[] = {
      {"points.dat", 55}, {"nofile.dat", 55}, {"KYBD:", 55},
      {"SCRN:", 55},      {"bad*name", 64},   {"", 52},
  };
  const std::string missing_drive = std::string{MissingDrives().first} + ":x";
  EXPECT_EQ(
      CatchRaisedError([&] { OpenDataFile(data_file_, missing_drive, kHere); }),
      std::optional<uint8_t>(68))
      << missing_drive;
  for (const Case& c : cases) {
    EXPECT_EQ(
        CatchRaisedError([&] { OpenDataFile(data_file_, c.name, kHere); }),
        std::optional<uint8_t>(c.error))
        << c.name;
  }
  // The file that was open stays open and readable.
  ASSERT_NE(DataFileRecord(data_file_), nullptr);
  EXPECT_EQ(DataFileRecord(data_file_)->handle, handle);
  Single x, y;
  ReadDataItems(data_file_, {&x, &y}, kHere);
  EXPECT_EQ(y.value(), 2);
}

// The end of the run closes the data file without raising anything, and
// for good: nothing of it stays open, a second close at the end is
// nothing, and the file opens afresh from its first byte. The new open
// gets the same handle, the lowest free one on every host, so the first
// was released.
TEST_F(DataFileTest, TheEndOfTheRunClosesTheFile) {
  WriteFile("points.dat", "1 2\r\n3 4\r\n");
  OpenDataFile(data_file_, "points.dat", kHere);
  ASSERT_NE(DataFileRecord(data_file_), nullptr);
  int handle = DataFileRecord(data_file_)->handle;
  Single x, y;
  ReadDataItems(data_file_, {&x, &y}, kHere);
  data_file_.CloseAtEndOfRun();
  EXPECT_EQ(DataFileRecord(data_file_), nullptr);
  EXPECT_EQ(CatchRaisedError([this] { DataFileAtEnd(data_file_, kHere); }),
            std::optional<uint8_t>(52));
  data_file_.CloseAtEndOfRun();  // closed already: nothing
  EXPECT_EQ(DataFileRecord(data_file_), nullptr);

  OpenDataFile(data_file_, "points.dat", kHere);
  ASSERT_NE(DataFileRecord(data_file_), nullptr);
  EXPECT_EQ(DataFileRecord(data_file_)->handle, handle);
  ReadDataItems(data_file_, {&x, &y}, kHere);
  EXPECT_EQ(x.value(), 1);
  EXPECT_EQ(y.value(), 2);
}

}  // namespace
}  // namespace korvat::data_file_test
