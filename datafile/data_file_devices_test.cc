// The data file on the devices of a POSIX host: descriptors, character
// devices, FIFOs, pseudo-terminals, signals, failing reads and serial
// ports. The tests that need threads, pseudo-terminals or processes skip
// under Node.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "datafile/data_file.h"
#include "datafile/data_file_test_fixture.h"
#include "errors/program_end/run_end.h"
#include "errors/program_end/run_end_host.h"
#include "tests/unit_kit/fifo_writer.h"
#include "tests/unit_kit/pseudo_terminal.h"
#include "tests/unit_kit/test_host.h"

namespace korvat::data_file_test {
namespace {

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
  if (unit_kit::kWebAssemblyHost) {
    GTEST_SKIP() << "WebAssembly has no threads for the FIFO's late writer";
  }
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
    if (unit_kit::kWebAssemblyHost) {
      GTEST_SKIP() << "WebAssembly has no pseudo-terminals, processes or "
                      "signals";
    }
    KORVAT_SKIP_WITHOUT_PSEUDO_TERMINAL();
    master_ = unit_kit::OpenPseudoTerminal(slave_);
    ASSERT_GE(master_, 0);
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
  if (unit_kit::kWebAssemblyHost) {
    GTEST_SKIP() << "WebAssembly has no pseudo-terminals";
  }
  KORVAT_SKIP_WITHOUT_PSEUDO_TERMINAL();
  // A new pseudo-terminal master, read after its slave side has come and
  // gone: the system fails the read with an I/O error.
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
}  // namespace korvat::data_file_test
