#include "datafile/data_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "datafile/file_name.h"
#include "datafile/temp_tree_test_util.h"
#include "errors/run_end.h"

namespace korvat {
namespace {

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
// case has left behind.
class DataFileTest : public TempTreeTest {
 protected:
  void TearDown() override {
    CloseAfterCase();
    TempTreeTest::TearDown();
  }

  static void CloseAfterCase() {
    std::optional<uint8_t> error =
        CatchRaisedError([] { CloseDataFile(kHere); });
    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(DataFileRecord(), nullptr);
  }

  // The reading loop of the dialogue: up to 1000 times the end test, then
  // one read of x and y; then the close.
  static Outcome ReadPairs(std::string_view name) {
    Outcome outcome;
    std::optional<uint8_t> error = CatchRaisedError([&] {
      OpenDataFile(name, kHere);
      for (int i = 1; i <= 1000; ++i) {
        if (DataFileAtEnd(kHere)) break;
        Single x, y;
        ReadDataItems({&x, &y}, kHere);
        outcome.pairs.emplace_back(x.value(), y.value());
      }
      CloseDataFile(kHere);
    });
    if (error) outcome.error = *error;
    CloseAfterCase();
    return outcome;
  }

  Outcome ReadFileBytes(std::string_view bytes) {
    WriteFile("points.dat", bytes);
    return ReadPairs("points.dat");
  }
};

std::vector<Pair> Counting(int count) {
  std::vector<Pair> pairs;
  for (int i = 1; i <= count; ++i) pairs.emplace_back(i, -i);
  return pairs;
}

TEST_F(DataFileTest, FileBytesGiveTheirPairs) {
  std::string many;
  for (int i = 1; i <= 1003; ++i) {
    many += std::to_string(i) + " -" + std::to_string(i) + "\r\n";
  }
  struct Case {
    std::string bytes;
    Outcome outcome;
  } cases[] = {
      // Line ends.
      {"1 2\r\n3 4\r\n", {{{1, 2}, {3, 4}}, 0}},
      {"1 2\r\n3 4", {{{1, 2}, {3, 4}}, 0}},
      {"1 2\r3 4\r", {{{1, 2}, {3, 4}}, 0}},
      {"1 2\n3 4\n", {{{1, 23}}, 62}},
      {"1 2\n", {{{1, 2}}, 0}},
      // The end mark after, between and inside the data.
      {"1 2\r\n3 4\r\n\x1a"
       "5 6\r\n",
       {{{1, 2}, {3, 4}}, 0}},
      {"1 2\r\n\x1a"
       "3 4\r\n",
       {{{1, 2}}, 0}},
      {"1 2\r\n3\x1a 4\r\n", {{{1, 2}}, 62}},
      {"\x1a"
       "1 2\r\n",
       {{}, 0}},
      {"", {{}, 0}},
      // An empty last line, trailing blanks, an empty line between.
      {"1 2\r\n3 4\r\n\r\n", {{{1, 2}, {3, 4}}, 62}},
      {"1 2\r\n3 4\r\n   ", {{{1, 2}, {3, 4}}, 62}},
      {"1 2\r\n3 4\r\n   \r\n", {{{1, 2}, {3, 4}}, 62}},
      {"1 2   \r\n3 4   \r\n", {{{1, 2}, {3, 4}}, 0}},
      {"1 2\r\n\r\n3 4\r\n", {{{1, 2}, {0, 3}}, 62}},
      // Only the order of the items counts.
      {"1 2 3\r\n4 5 6\r\n", {{{1, 2}, {3, 4}, {5, 6}}, 0}},
      {"1\r\n2\r\n3\r\n4\r\n", {{{1, 2}, {3, 4}}, 0}},
      {"1 2 3", {{{1, 2}}, 62}},
      // Separators.
      {"1,2", {{{1, 2}}, 0}},
      {"1, 2", {{{1, 2}}, 0}},
      {"1 ,2", {{{1, 2}}, 0}},
      {"1 , 2", {{{1, 2}}, 0}},
      {"1,,2\r\n", {{{1, 0}}, 62}},
      {"1,\r\n3 4\r\n", {{{1, 0}, {3, 4}}, 0}},
      {"1\t2\r\n3\t4\r\n", {{{12, 34}}, 0}},
      {"5 \t6", {{{5, 6}}, 0}},
      {"5\t 6", {{{5, 6}}, 0}},
      // What the items hold.
      {"x y\r\n1 2\r\n", {{{0, 0}, {1, 2}}, 0}},
      {"12abc 5", {{{12, 5}}, 0}},
      {"-1.5 2.5E3\r\n.25,-0", {{{-1.5, 2500}, {0.25, 0}}, 0}},
      {"1E-40 1E-50", {{{1E-40f, 0}}, 0}},
      {"1 1E39", {{}, 6}},
      {"1 1.5%", {{}, 13}},
      // At most 1000 pairs; the rest stays unread.
      {many, {Counting(1000), 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadFileBytes(c.bytes), c.outcome)
        << testing::PrintToString(c.bytes.substr(0, 40));
  }
}

TEST_F(DataFileTest, OneReadLeavesTheRestOfTheLineForTheNext) {
  WriteFile("points.dat", "1 2 3\r\n");
  OpenDataFile("points.dat", kHere);
  Single x, y;
  ReadDataItems({&x}, kHere);
  ReadDataItems({&y}, kHere);
  EXPECT_EQ(x.value(), 1);
  EXPECT_EQ(y.value(), 2);
  // The first target keeps its value when the second fails.
  ReadDataItems({&x}, kHere);
  Single a(5.0f), b(6.0f);
  EXPECT_EQ(CatchRaisedError([&] {
              ReadDataItems({&a, &b}, kHere);
            }),
            std::optional<uint8_t>(62));
  EXPECT_EQ(x.value(), 3);
  EXPECT_EQ(b.value(), 6);
  // At the end for good: the end test is true, a read fails again.
  EXPECT_TRUE(DataFileAtEnd(kHere));
  EXPECT_EQ(CatchRaisedError([&] { ReadDataItems({&a}, kHere); }),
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
  } cases[] = {
      {"", 52, 0, 0},
      {"nofile.dat", 53, 0, 0},
      {"SCRN:", 54, 0, 0},
      {"cons:", 54, 0, 0},
      {"LPT1:", 54, 0, 0},
      {"lpt2:", 54, 0, 0},
      {"LPT3:x", 54, 0, 0},
      {"bad*name", 64, 0, 0},
      {"LPT4:", 64, 0, 0},
      {"KYBD :", 64, 0, 0},
      {"PIPE:", 68, 0, 0},
      {"d:points.dat", 68, 0, 0},
      {"sub", 75, 0, 0},
      {"sub\\", 75, 0, 0},
      {"nodir\\points.dat", 76, 0, 0},
      {"points.dat\\x", 76, 0, 0},
      {"E:\\points.dat", 76, 0, 0},
      {"KYBD:", 0, 5, 5},
      {"kybd:", 0, 5, 5},
      {"long.dat", 0, 0, 5},
      {"points.dat", 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::optional<uint8_t> error =
        CatchRaisedError([&] { OpenDataFile(c.name, kHere); });
    EXPECT_EQ(error.value_or(0), c.at_open) << c.name;
    if (!error) {
      error = CatchRaisedError([&] { DataFileAtEnd(kHere); });
      EXPECT_EQ(error.value_or(0), c.at_end_test) << c.name;
      Single x, y;
      error = CatchRaisedError([&] { ReadDataItems({&x, &y}, kHere); });
      EXPECT_EQ(error.value_or(0), c.at_read) << c.name;
    } else {
      EXPECT_EQ(DataFileRecord(), nullptr) << c.name;  // a failed open
    }
    CloseAfterCase();
  }
}

TEST_F(DataFileTest, NothingButTheOpenWorksWhileTheFileIsNotOpen) {
  Single x;
  EXPECT_EQ(CatchRaisedError([] { DataFileAtEnd(kHere); }),
            std::optional<uint8_t>(52));
  EXPECT_EQ(CatchRaisedError([&] { ReadDataItems({&x}, kHere); }),
            std::optional<uint8_t>(52));
  EXPECT_EQ(CatchRaisedError([] { CloseDataFile(kHere); }), std::nullopt);
}

TEST_F(DataFileTest, ASecondOpenIsRefusedAfterTheNameIsChecked) {
  WriteFile("points.dat", "1 2\r\n");
  OpenDataFile("points.dat", kHere);
  const DataFile* first = DataFileRecord();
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
    EXPECT_EQ(CatchRaisedError([&] { OpenDataFile(c.name, kHere); }),
              std::optional<uint8_t>(c.error))
        << c.name;
  }
  // The file that was open stays open and readable.
  ASSERT_NE(DataFileRecord(), nullptr);
  EXPECT_EQ(DataFileRecord()->handle, handle);
  Single x, y;
  ReadDataItems({&x, &y}, kHere);
  EXPECT_EQ(y.value(), 2);
}

TEST_F(DataFileTest, TheRecordOfADiskFileAndOfTheKeyboard) {
  WriteFile("points.dat", "1 2\r\n");
  OpenDataFile("points.dat", kHere);
  const DataFile* record = DataFileRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->mode, 1);
  EXPECT_GE(record->handle, 0);
  EXPECT_EQ(record->deviceKind, 0);
  EXPECT_TRUE(record->moreData);
  EXPECT_FALSE(record->characterDevice);
  EXPECT_EQ(record->bufferSize, 512);
  EXPECT_EQ(record->bufferCount, 0);
  EXPECT_EQ(record->bufferPosition, 0);
  int handle = record->handle;
  CloseDataFile(kHere);
  EXPECT_EQ(fcntl(handle, F_GETFD), -1);  // the handle is released

  OpenDataFile("Kybd:", kHere);
  record = DataFileRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->deviceKind, 255);
  EXPECT_EQ(record->handle, -1);
}

TEST_F(DataFileTest, CharacterDevicesAreReadOneBytePerRead) {
  EXPECT_EQ(ReadPairs("/dev/null"), Outcome{});
  OpenDataFile("C:\\DEV\\URANDOM", kHere);
  const DataFile* record = DataFileRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->characterDevice);
  EXPECT_EQ(record->bufferSize, 1);
  EXPECT_FALSE(DataFileAtEnd(kHere));
  EXPECT_EQ(record->bufferCount, 1);
}

TEST_F(DataFileTest, AFifoWithoutAWriterReadsAsEmpty) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  alarm(20);  // a hanging open ends the test instead of blocking it
  EXPECT_EQ(ReadPairs("fifo"), Outcome{});
  alarm(0);
}

// A pseudo-terminal whose slave side is opened as the data file.
class TerminalTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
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
  OpenDataFile(slave_, kHere);
  const DataFile* record = DataFileRecord();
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
  EXPECT_FALSE(DataFileAtEnd(kHere));
  Single x1, y1, x2, y2;
  ReadDataItems({&x1, &y1}, kHere);
  ReadDataItems({&x2, &y2}, kHere);
  EXPECT_EQ(
      (std::vector<float>{x1.value(), y1.value(), x2.value(), y2.value()}),
      (std::vector<float>{1, 2, 0, 5}));
  CloseDataFile(kHere);
  ExpectSettingsAsBefore();
}

TEST_F(TerminalTest, TheEndOfTheRunRestoresTheTerminal) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    OpenDataFile(slave_, kHere);
    RaiseError(53, kHere);  // the report, then the end of the run
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 53);
  ExpectSettingsAsBefore();
}

TEST_F(TerminalTest, ASignalThatEndsTheRunRestoresTheTerminal) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallSignalHandlers();
    OpenDataFile(slave_, kHere);
    DataFileAtEnd(kHere);  // waits for a byte that never comes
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
  OpenDataFile("/dev/ptmx", kHere);
  const DataFile* record = DataFileRecord();
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(record->characterDevice);
  ASSERT_EQ(unlockpt(record->handle), 0);
  int slave = open(ptsname(record->handle), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  close(slave);
  EXPECT_EQ(CatchRaisedError([] { DataFileAtEnd(kHere); }),
            std::optional<uint8_t>(57));
  EXPECT_NE(DataFileRecord(), nullptr);  // still open until it is closed
}

TEST_F(DataFileTest, ASerialPortOpensOrIsUnavailable) {
  for (std::string_view name : {"COM1:", "com2:9600,n,8,1"}) {
    const char* path = name[3] == '1' ? "/dev/ttyS0" : "/dev/ttyS1";
    int probe = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (probe >= 0) {
      close(probe);  // a real port: the test leaves it alone
      continue;
    }
    EXPECT_EQ(CatchRaisedError([&] { OpenDataFile(name, kHere); }),
              std::optional<uint8_t>(68))
        << name;
    EXPECT_EQ(DataFileRecord(), nullptr);
  }
}

}  // namespace
}  // namespace korvat
