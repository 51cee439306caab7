// The data file of the run: opening, the end test, reading and closing,
// on files, devices, FIFOs and terminals of the test's own.
#include "datafile/data_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/output/output.h"
#include "datafile/data_item.h"
#include "datafile/device_table.h"
#include "datafile/file_name.h"
#include "errors/program_end/run_end.h"
#include "errors/program_end/run_end_host.h"
#include "tests/unit_kit/pseudo_terminal.h"
#include "tests/unit_kit/sink_terminal.h"
#include "tests/unit_kit/temp_tree.h"

namespace korvat {
namespace {

using unit_kit::TempTreeTest;

constexpr FailurePoint kHere = AtOffset(0x0400);

using Pair = std::pair<float, float>;

// What the dialogue's reading loop makes of a data file: the pairs read and
// the error that ended the run, 0 for none.
struct Outcome {
  std::vector<Pair> pairs;
  int error = 0;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << "{";
  for (const Pair& pair : outcome.pairs) {
    *out << "(" << pair.first << ", " << pair.second << ")";
  }
  *out << "} error " << outcome.error;
}

// Each test starts and ends with the data file not open, whatever error a
// case has left behind. The data file's slot shows its console output, on
// a terminal of the test's own, before a read that may wait.
class DataFileTest : public TempTreeTest {
 protected:
  void TearDown() override {
    CloseAfterCase();
    TempTreeTest::TearDown();
  }

  void CloseAfterCase() {
    std::optional<uint8_t> error =
        CatchRaisedError([this] { CloseDataFile(data_file_, kHere); });
    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(DataFileRecord(data_file_), nullptr);
  }

  // The reading loop of the dialogue: up to 1000 times the end test, then
  // one read of x and y; then the close.
  Outcome ReadPairs(std::string_view name) {
    Outcome outcome;
    std::optional<uint8_t> error = CatchRaisedError([&] {
      OpenDataFile(data_file_, name, kHere);
      for (int i = 1; i <= 1000; ++i) {
        if (DataFileAtEnd(data_file_, kHere)) break;
        Single x, y;
        ReadDataItems(data_file_, {&x, &y}, kHere);
        outcome.pairs.emplace_back(x.value(), y.value());
      }
      CloseDataFile(data_file_, kHere);
    });
    if (error) outcome.error = *error;
    CloseAfterCase();
    return outcome;
  }

  Outcome ReadFileBytes(std::string_view bytes) {
    WriteFile("points.dat", bytes);
    return ReadPairs("points.dat");
  }

  unit_kit::SinkTerminal terminal_{ConsoleFlags{}};
  ConsoleOutput output_{terminal_.terminal};
  DataFileSlot data_file_{output_};
};

std::vector<Pair> Counting(int count) {
  std::vector<Pair> pairs;
  for (int i = 1; i <= count; ++i) pairs.emplace_back(i, -i);
  return pairs;
}

// The item texts of the file `name`, scanned on a data file record of its
// own up to the error that ends the scanning (at most 100 items).
struct Scan {
  std::vector<std::string> items;
  int error = 0;
};

Scan ScanItems(const std::string& path) {
  DataFile file;
  file.handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  Scan scan;
  if (file.handle < 0) return scan;
  for (int i = 0; i < 100 && scan.error == 0; ++i) {
    std::optional<uint8_t> error = CatchRaisedError(
        [&] { scan.items.push_back(ScanDataItem(file, kHere)); });
    if (error) scan.error = *error;
  }
  close(file.handle);
  return scan;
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
      Scan scan = ScanItems(Path("points.dat"));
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
      {"d:points.dat", 68, 0, 0},
      {"sub", 75, 0, 0},
      {"sub\\", 75, 0, 0},
      {"nodir\\points.dat", 76, 0, 0},
      {"points.dat\\x", 76, 0, 0},
      {"E:\\points.dat", 76, 0, 0},
      {"long.dat", 0, 0, 5},
      {"points.dat", 0, 0, 0},
  };
  // Every device of the table, in upper and in lower case and with an
  // option text, as its opening says; a serial port opens a host port, as
  // the serial port tests below show.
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
      {"points.dat", 55}, {"nofile.dat", 55}, {"KYBD:", 55}, {"SCRN:", 55},
      {"bad*name", 64},   {"", 52},           {"d:x", 68},
  };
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

// How many descriptors the process holds among the first 1024.
int OpenDescriptors() {
  int count = 0;
  for (int fd = 0; fd < 1024; ++fd) count += fcntl(fd, F_GETFD) != -1;
  return count;
}

TEST_F(DataFileTest, ADiskFileHoldsADescriptorUntilTheCloseAndTheKeyboardNone) {
  WriteFile("points.dat", "1 2\r\n");
  int before = OpenDescriptors();
  OpenDataFile(data_file_, "points.dat", kHere);
  EXPECT_EQ(OpenDescriptors(), before + 1);
  Single x, y;
  ReadDataItems(data_file_, {&x, &y}, kHere);
  EXPECT_EQ(y.value(), 2);
  CloseDataFile(data_file_, kHere);
  EXPECT_EQ(OpenDescriptors(), before);

  OpenDataFile(data_file_, "Kybd:", kHere);
  EXPECT_NE(DataFileRecord(data_file_), nullptr);
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(DataFileTest, CharacterDevicesAreReadOneBytePerRead) {
  EXPECT_EQ(ReadPairs("/dev/null"), Outcome{});
  OpenDataFile(data_file_, "C:\\DEV\\URANDOM", kHere);
  const DataFile* record = DataFileRecord(data_file_);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->characterDevice);
  EXPECT_EQ(record->bufferSize, 1);
  EXPECT_FALSE(DataFileAtEnd(data_file_, kHere));
  EXPECT_EQ(record->bufferCount, 1);
}

TEST_F(DataFileTest, AFifoOpenedBeforeItsWriterReadsTheWritersPairs) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  unit_kit::LateFifoWriter writer(Path("fifo"), "1 3\r\n2 5\r\n",
                                  std::chrono::milliseconds(200));
  alarm(20);  // a hanging open ends the test instead of blocking it
  EXPECT_EQ(ReadPairs("fifo"), (Outcome{{{1, 3}, {2, 5}}, 0}));
  alarm(0);
}

// A pseudo-terminal whose slave side is opened as the data file.
class TerminalTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    KORVAT_SKIP_WITHOUT_PSEUDO_TERMINAL();
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = ptsname(master_);
    ASSERT_EQ(tcgetattr(master_, &before_), 0);
    ASSERT_TRUE(before_.c_lflag & ICANON);
    ASSERT_TRUE(before_.c_iflag & ICRNL);
    alarm(20);  // a read that waits for a line end fails the test
  }
  void TearDown() override {
    alarm(0);
    DataFileTest::TearDown();
    if (master_ >= 0) close(master_);
  }

  void ExpectSettingsAsBefore() {
    termios now;
    ASSERT_EQ(tcgetattr(master_, &now), 0);
    EXPECT_EQ(now.c_iflag, before_.c_iflag);
    EXPECT_EQ(now.c_lflag, before_.c_lflag);
    EXPECT_EQ(now.c_cc[VMIN], before_.c_cc[VMIN]);
  }

  int master_ = -1;
  std::string slave_;
  termios before_{};
};

TEST_F(TerminalTest, ATerminalIsReadRawAndRestoredAtTheClose) {
  OpenDataFile(data_file_, slave_, kHere);
  const DataFile* record = DataFileRecord(data_file_);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->characterDevice);
  EXPECT_EQ(record->bufferSize, 1);
  termios raw;
  ASSERT_EQ(tcgetattr(master_, &raw), 0);
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
  EXPECT_FALSE(raw.c_iflag & (ICRNL | INLCR | IGNCR | IXON | ISTRIP));

  // The CR comes through as a CR (it ends the item: 1, not 12), byte 26 and
  // Ctrl-C are ordinary bytes of an item, and no line end is awaited. The
  // nines after them keep a faulty translation from waiting for more.
  std::string_view typed = "1\r2 \x1a\x03 5, 9 9 9 9 ";
  ASSERT_EQ(write(master_, typed.data(), typed.size()),
            static_cast<ssize_t>(typed.size()));
  EXPECT_FALSE(DataFileAtEnd(data_file_, kHere));
  Single x1, y1, x2, y2;
  ReadDataItems(data_file_, {&x1, &y1}, kHere);
  ReadDataItems(data_file_, {&x2, &y2}, kHere);
  EXPECT_EQ(
      (std::vector<float>{x1.value(), y1.value(), x2.value(), y2.value()}),
      (std::vector<float>{1, 2, 0, 5}));
  CloseDataFile(data_file_, kHere);
  ExpectSettingsAsBefore();
}

// The end of the run closes the data file without raising anything, and
// the terminal read as the data file gets its settings back.
TEST_F(TerminalTest, TheEndOfTheRunRestoresTheTerminal) {
  OpenDataFile(data_file_, slave_, kHere);
  ASSERT_NE(DataFileRecord(data_file_), nullptr);
  data_file_.CloseAtEndOfRun();
  EXPECT_EQ(DataFileRecord(data_file_), nullptr);
  ExpectSettingsAsBefore();
  data_file_.CloseAtEndOfRun();  // closed already: nothing
  EXPECT_EQ(DataFileRecord(data_file_), nullptr);
}

// The run's part of a signal that ends it, as far as the data file goes:
// the close at the end of the run, from the signal handler.
class ClosingSignals final : public RunSignals {
 public:
  explicit ClosingSignals(DataFileSlot& data_file) : data_file_(data_file) {}
  void FinishBeforeSignalEnd() override { data_file_.CloseAtEndOfRun(); }
  void SuspendBeforeStop() override {}
  void ResumeAfterStop() override {}

 private:
  DataFileSlot& data_file_;
};

TEST_F(TerminalTest, ASignalThatEndsTheRunRestoresTheTerminal) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ClosingSignals signals(data_file_);
    InstallSignalHandlers(signals);
    // An error raised here ends the child, not the rest of the tests in it.
    CatchRaisedError([this] {
      OpenDataFile(data_file_, slave_, kHere);
      DataFileAtEnd(data_file_, kHere);  // waits for a byte that never comes
    });
    _exit(1);
  }
  // The child reads raw once it has opened the terminal; then it is ended.
  termios now{};
  for (int tries = 0; tries < 2000; ++tries) {
    ASSERT_EQ(tcgetattr(master_, &now), 0);
    if ((now.c_lflag & ICANON) == 0) break;
    usleep(1000);
  }
  ASSERT_EQ(now.c_lflag & ICANON, 0u);
  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  ExpectSettingsAsBefore();
}

TEST_F(DataFileTest, AFailingReadOfACharacterDeviceIsADeviceError) {
  // A new pseudo-terminal master, read after its slave side has come and
  // gone: the system fails the read with an I/O error.
  KORVAT_SKIP_WITHOUT_PSEUDO_TERMINAL();
  OpenDataFile(data_file_, "/dev/ptmx", kHere);
  const DataFile* record = DataFileRecord(data_file_);
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(record->characterDevice);
  ASSERT_EQ(unlockpt(record->handle), 0);
  int slave = open(ptsname(record->handle), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  close(slave);
  EXPECT_EQ(CatchRaisedError([this] { DataFileAtEnd(data_file_, kHere); }),
            std::optional<uint8_t>(57));
  EXPECT_NE(DataFileRecord(data_file_),
            nullptr);  // still open until it is closed
}

TEST_F(DataFileTest, AFailingReadOfARegularFileIsAnAccessError) {
  // A file of /proc that opens for reading and whose read the kernel
  // refuses (EINVAL while no security module gives the process a label);
  // elsewhere there is nothing to check.
  constexpr const char* kRefusedRead = "/proc/self/attr/current";
  int probe = open(kRefusedRead, O_RDONLY | O_CLOEXEC);
  char byte;
  bool refused = probe >= 0 && read(probe, &byte, 1) < 0 && errno == EINVAL;
  if (probe >= 0) close(probe);
  if (!refused) GTEST_SKIP() << kRefusedRead << " reads here";
  OpenDataFile(data_file_, kRefusedRead, kHere);
  const DataFile* record = DataFileRecord(data_file_);
  ASSERT_NE(record, nullptr);
  ASSERT_FALSE(record->characterDevice);
  EXPECT_EQ(CatchRaisedError([this] { DataFileAtEnd(data_file_, kHere); }),
            std::optional<uint8_t>(75));
}

// A serial port by its name, with the host device behind it. A port that
// opens on this machine is a real one: the test leaves it alone and has
// nothing to check.
struct SerialPort {
  std::string_view name;
  const char* device;
};

void PrintTo(const SerialPort& port, std::ostream* out) { *out << port.name; }

class DataFileSerialPortTest
    : public DataFileTest,
      public ::testing::WithParamInterface<SerialPort> {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    int probe =
        open(GetParam().device, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe >= 0) {
      close(probe);
      GTEST_SKIP() << GetParam().device
                   << " opens here, so its refusal cannot be seen";
    }
  }
};

TEST_P(DataFileSerialPortTest, APortThatCannotBeOpenedIsUnavailable) {
  EXPECT_EQ(CatchRaisedError(
                [this] { OpenDataFile(data_file_, GetParam().name, kHere); }),
            std::optional<uint8_t>(68));
  EXPECT_EQ(DataFileRecord(data_file_), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, DataFileSerialPortTest,
    ::testing::Values(SerialPort{"COM1:", "/dev/ttyS0"},
                      SerialPort{"com2:9600,n,8,1", "/dev/ttyS1"}),
    [](const ::testing::TestParamInfo<SerialPort>& instance) {
      return instance.index == 0 ? std::string("COM1") : std::string("COM2");
    });

}  // namespace
}  // namespace korvat
