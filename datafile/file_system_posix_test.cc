// The one-drive host's files by full name (the POSIX host and Node): the
// matching of entries, the working directory, FIFOs, locks, the host's
// refusals and their mapping, and the serial ports.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <variant>

#include "datafile/file_system_host.h"
#include "datafile/host_errors_one_drive.h"
#include "datafile/serial_port_one_drive.h"
#include "errors/program_end/run_end.h"
#include "tests/unit_kit/fifo_writer.h"
#include "tests/unit_kit/pseudo_terminal.h"
#include "tests/unit_kit/temp_tree.h"
#include "tests/unit_kit/temporary_directory.h"
#include "tests/unit_kit/test_host.h"

namespace korvat {
namespace {

// Another holder's write lease on a file, on a host that has leases
// (Linux): whether it was taken.
#if defined(F_SETLEASE)
bool TakeWriteLease(int file) { return fcntl(file, F_SETLEASE, F_WRLCK) == 0; }
void GiveLeaseBack(int file) { fcntl(file, F_SETLEASE, F_UNLCK); }
#else
bool TakeWriteLease(int) { return false; }
void GiveLeaseBack(int) {}
#endif

using unit_kit::TempTreeTest;

constexpr FailurePoint kHere = AtOffset(0x0400);

using Opened = std::variant<std::string, int>;  // the bytes read, or an error

class HostFilesTest : public TempTreeTest {
 protected:
  // Opens the typed `name` as the data file would be, and reads all of it.
  static Opened Open(std::string_view name) {
    int fd = -1;
    std::optional<uint8_t> error = CatchRaisedError(
        [&] { fd = OpenHostFile(QualifyFileName(name, kHere), kHere); });
    if (error) return *error;
    std::string bytes;
    char block[512];
    ssize_t got;
    while ((got = read(fd, block, sizeof block)) > 0)
      bytes.append(block, static_cast<size_t>(got));
    close(fd);
    return bytes;
  }

  // What Open gives to an ordinary user, whom the permission bits bind: in
  // a child, which first gives up root's privileges (to the user and group
  // nobody, 65534) when it has them. The bytes read come back as "read".
  static Opened OpenAsOrdinaryUser(std::string_view name) {
    constexpr int kNotDropped = 254;
    constexpr id_t kNobody = 65534;
    pid_t child = fork();
    if (child == 0) {
      if (geteuid() == 0 &&
          (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 ||
           setuid(kNobody) != 0 || geteuid() == 0)) {
        _exit(kNotDropped);
      }
      Opened opened = Open(name);
      _exit(std::holds_alternative<int>(opened) ? std::get<int>(opened) : 0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
      return "no child";
    if (WEXITSTATUS(status) == kNotDropped) return "root kept";
    if (WEXITSTATUS(status) == 0) return "read";
    return WEXITSTATUS(status);
  }

  // Each file holds its own host path, so a test sees which one was opened.
  void WriteNamedFiles(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) WriteFile(name, name);
  }

  // The short name of the test folder, KDFXXXXX.X.
  std::string RootShown() const {
    return *RenderShortName(root_.substr(root_.rfind('/') + 1));
  }
};

TEST_F(HostFilesTest, ComponentsMatchHostEntriesByTheirShortNames) {
  WriteNamedFiles({"data.txt", "DATA.TXT", "abcdefghij", "text/data.text",
                   "both/data.tex", "both/data.text", "sub/inner.dat",
                   "long-directory-name/points.dat", "measurements.txt",
                   ".hidden/x.dat", "My Documents/letter.txt"});
  std::string absolute = "/tmp/" + root_.substr(5) + "/";
  struct Case {
    std::string name;
    Opened result;
  } cases[] = {
      // Lower-case host names; the exact spelling wins, then the spelling
      // without regard to case, then byte order.
      {"data.txt", "data.txt"},
      {"DATA.TXT", "DATA.TXT"},
      {"Data.Txt", "DATA.TXT"},
      {"text\\DATA.TEXT", "text/data.text"},
      {"text\\data.tex", "text/data.text"},
      {"both\\data.tex", "both/data.tex"},
      {"both\\data.text", "both/data.text"},
      {"both\\DATA.TEX", "both/data.tex"},
      {"both\\DATA.TEXT", "both/data.text"},
      // Long host names open under their short names only (typed whole,
      // abcdefghij is ABCDEFGH.IJ: file_system_test.cc).
      {"ABCDEFGH.IJ", "abcdefghij"},
      {"abcdefghijk", 53},
      {"long-directory-name\\points.dat", "long-directory-name/points.dat"},
      {"LONG-DIR.ECT\\POINTS.DAT", "long-directory-name/points.dat"},
      {"my documents\\letter.txt", "My Documents/letter.txt"},
      {"MEASUREMENTS.TXT", 64},
      {"MEASUREM.ENT", 53},     // the host name has no short name
      {"HIDDEN~1\\x.dat", 76},  // nor does a folder with a leading dot
      // Absolute names.
      {absolute + "sub/inner.dat", "sub/inner.dat"},
      {"C:\\TMP\\" + RootShown() + "\\SUB\\INNER.DAT", "sub/inner.dat"},
      {"c:" + absolute + "data.txt", "data.txt"},
      // A drive that is not there (the dots, missing entries and folders
      // of every host are in file_system_test.cc).
      {"D:\\data.txt", 76},
      {"d:" + absolute + "data.txt", 76},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open(c.name), c.result) << c.name;
  }
}

TEST_F(HostFilesTest, TheWorkingDirectoryEntersTheFullNameInItsShortForm) {
  WriteNamedFiles({"my-project/p.dat", "my.project.v2/p.dat", "data.txt"});

  ChangeDirectory("my-project");
  std::optional<WorkingDirectory> working = ReadWorkingDirectory();
  ASSERT_TRUE(working.has_value());
  EXPECT_EQ(working->host.back(), "my-project");
  EXPECT_EQ(working->shown.back(), "MY-PROJE.CT");
  EXPECT_EQ(QualifyFileName("p.dat", kHere).full.Text(),
            "C:\\TMP\\" + RootShown() + "\\MY-PROJE.CT\\P.DAT");
  EXPECT_EQ(Open("p.dat"), Opened("my-project/p.dat"));

  // A name that the rules refuse is shown by an alias, and through it the
  // folder stands for itself; elsewhere the alias names nothing.
  ChangeDirectory("my.project.v2");
  working = ReadWorkingDirectory();
  ASSERT_TRUE(working.has_value());
  EXPECT_EQ(working->shown.back(), "MYPROJ~1");
  EXPECT_EQ(Open("p.dat"), Opened("my.project.v2/p.dat"));
  EXPECT_EQ(Open("..\\data.txt"), Opened("data.txt"));
  EXPECT_EQ(Open("..\\MYPROJ~1\\p.dat"), Opened("my.project.v2/p.dat"));
  EXPECT_EQ(Open("\\TMP\\" + RootShown() + "\\MYPROJ~1\\P.DAT"),
            Opened("my.project.v2/p.dat"));
  ChangeDirectory("");
  EXPECT_EQ(Open("MYPROJ~1\\p.dat"), Opened(76));
}

TEST_F(HostFilesTest, TheWorkingDirectoryWinsOverASiblingOfTheSameName) {
  WriteNamedFiles({"case/Data/f.dat", "case/DATA/f.dat"});
  ChangeDirectory("case/Data");
  EXPECT_EQ(Open("f.dat"), Opened("case/Data/f.dat"));
  EXPECT_EQ(Open("..\\DATA\\f.dat"), Opened("case/Data/f.dat"));
  ChangeDirectory("case");
  EXPECT_EQ(Open("DATA\\f.dat"), Opened("case/DATA/f.dat"));
  EXPECT_EQ(Open("Data\\f.dat"), Opened("case/Data/f.dat"));
  EXPECT_EQ(Open("data\\f.dat"), Opened("case/DATA/f.dat"));
}

TEST_F(HostFilesTest, ARemovedWorkingDirectoryFailsOnlyRelativeNames) {
  WriteNamedFiles({"data.txt"});
  MakeFolder("gone");
  ChangeDirectory("gone");
  ASSERT_EQ(rmdir(Path("gone").c_str()), 0);
  EXPECT_FALSE(ReadWorkingDirectory().has_value());
  EXPECT_EQ(Open("data.txt"), Opened(76));
  EXPECT_EQ(Open("/tmp/" + root_.substr(5) + "/data.txt"), Opened("data.txt"));
}

// The only drive is C: a name on another that continues that drive's
// current directory finds no drive (68); one from that drive's root is
// taken as it is and finds no such folder (76).
TEST_F(HostFilesTest, OnlyDriveCExists) {
  WriteNamedFiles({"mixed.dat"});
  EXPECT_EQ(Open("Z:X"), Opened(68));
  EXPECT_EQ(Open("d:mixed.dat"), Opened(68));
  EXPECT_EQ(Open("Z:\\X"), Opened(76));
  EXPECT_EQ(Open("D:/MIXED.DAT"), Opened(76));
  EXPECT_EQ(Open("c:mixed.dat"), Opened("mixed.dat"));
}

// Advisory locks bind only those who ask for them: a file that another
// holds under flock or a write lock of fcntl is read as any other.
TEST_F(HostFilesTest, AnAdvisoryLockDoesNotStopTheRead) {
  if (unit_kit::kWebAssemblyHost) {
    GTEST_SKIP() << "WebAssembly has no processes to hold a lock against";
  }
  WriteNamedFiles({"locked.dat"});
  int holder = open(Path("locked.dat").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  EXPECT_EQ(Open("locked.dat"), Opened("locked.dat"));
  ASSERT_EQ(flock(holder, LOCK_UN), 0);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(holder, F_SETLK, &whole), 0);
  // The lock is this process's; a child is another holder.
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  ASSERT_EQ(chmod(Path("locked.dat").c_str(), 0644), 0);
  EXPECT_EQ(OpenAsOrdinaryUser("locked.dat"), Opened("read"));
  close(holder);
}

TEST_F(HostFilesTest, AFifoWaitsForItsWriterAndEndsAtItsClose) {
  if (unit_kit::kWebAssemblyHost) {
    GTEST_SKIP() << "WebAssembly has no threads for the FIFO's late writer";
  }
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  unit_kit::LateFifoWriter writer(Path("fifo"), "1 2\r\n",
                                  std::chrono::milliseconds(200));
  alarm(20);  // a hanging open ends the test instead of blocking it
  EXPECT_EQ(Open("fifo"), Opened("1 2\r\n"));
  alarm(0);
}

TEST_F(HostFilesTest, HostRefusalsMapToTheirErrors) {
  if (unit_kit::kWebAssemblyHost) {
    GTEST_SKIP() << "WebAssembly has no Unix sockets, leases or limit on "
                    "descriptors to refuse an open";
  }
  WriteNamedFiles({"data.txt"});

  // A socket has no device behind its name.
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "sock");
  ASSERT_EQ(
      bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(Open("sock"), Opened(68));
  close(listener);

  // Another holder's write lease is a share conflict.
  signal(SIGIO, SIG_IGN);  // the lease break is signalled to its holder
  int holder = open(Path("data.txt").c_str(), O_WRONLY);
  ASSERT_GE(holder, 0);
  if (TakeWriteLease(holder)) {
    EXPECT_EQ(Open("data.txt"), Opened(70));
    GiveLeaseBack(holder);
  }
  close(holder);

  // No descriptor left.
  int lowest_free = dup(0);
  ASSERT_GE(lowest_free, 0);
  close(lowest_free);
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit lowered = saved;
  lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  Opened no_descriptor = Open("data.txt");
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(no_descriptor, Opened(53));

  // A file that may not be read, and a folder that may not be searched,
  // opened by an ordinary user: the permission bits do not bind root.
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  ASSERT_EQ(chmod(Path("data.txt").c_str(), 0), 0);
  EXPECT_EQ(OpenAsOrdinaryUser("data.txt"), Opened(75));
  WriteNamedFiles({"closed/inside.dat"});
  ASSERT_EQ(chmod(Path("closed").c_str(), 0), 0);
  EXPECT_EQ(OpenAsOrdinaryUser("closed\\inside.dat"), Opened(75));
  // The same files are there: root reads them.
  if (geteuid() == 0) {
    EXPECT_EQ(Open("data.txt"), Opened("data.txt"));
  }
}

// The host errors that a test cannot bring about on this machine (a drive
// without its medium, a medium it cannot read, a device gone), given to
// the mapping as the host would give them: an open, a directory on the
// way, and a read or close of a file or of a character device.
TEST(HostErrorsTest, EachHostErrorMapsToItsError) {
  struct Case {
    int error;
    uint8_t open, directory, file_transfer, device_transfer;
  } cases[] = {
      {ENOENT, 53, 76, 75, 57},        {ENOTDIR, 76, 76, 75, 57},
      {ELOOP, 53, 76, 75, 57},         {EACCES, 75, 75, 75, 57},
      {EPERM, 75, 75, 75, 57},         {EISDIR, 75, 75, 75, 57},
      {EWOULDBLOCK, 70, 70, 75, 57},   {EROFS, 70, 70, 75, 57},
      {ETIMEDOUT, 24, 24, 75, 24},     {EMFILE, 53, 53, 75, 57},
      {EIO, 57, 57, 57, 57},           {EBUSY, 70, 70, 70, 57},
      {ENXIO, 68, 68, 68, 57},         {ENODEV, 68, 68, 68, 57},
      {kNoMediumCode, 71, 71, 71, 57}, {kWrongMediumCode, 72, 72, 72, 57},
  };
  for (const Case& c : cases) {
    if (c.error < 0) continue;  // a code that this host does not have
    SCOPED_TRACE(std::strerror(c.error));
    EXPECT_EQ(OpenFailureError(c.error), c.open);
    EXPECT_EQ(DirectoryFailureError(c.error), c.directory);
    EXPECT_EQ(TransferFailureError(c.error, false), c.file_transfer);
    EXPECT_EQ(TransferFailureError(c.error, true), c.device_transfer);
  }
}

// A port that opens, with a pseudo-terminal's slave side standing for its
// device: the handle comes back with its reads waiting for their bytes (the
// open itself does not wait for a carrier). A device that is no terminal
// opens too; a file, a folder or nothing at the path is no port.
TEST(SerialDeviceTest, APortThatOpensReadsWaitingForItsBytes) {
  if (unit_kit::kWebAssemblyHost) {
    GTEST_SKIP() << "WebAssembly has no pseudo-terminals";
  }
  KORVAT_SKIP_WITHOUT_PSEUDO_TERMINAL();
  std::string slave;
  int master = unit_kit::OpenPseudoTerminal(slave);
  ASSERT_GE(master, 0);
  for (const char* path : {slave.c_str(), "/dev/null"}) {
    SCOPED_TRACE(path);
    int port = -1;
    EXPECT_EQ(CatchRaisedError([&] { port = OpenSerialDevice(path, kHere); }),
              std::nullopt);
    ASSERT_GE(port, 0);
    int flags = fcntl(port, F_GETFL);
    EXPECT_GE(flags, 0);
    EXPECT_EQ(flags & O_NONBLOCK, 0);
    EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
    EXPECT_TRUE(IsCharacterDevice(port));
    close(port);
  }
  close(master);
  unit_kit::TemporaryDirectory folder;
  folder.WriteFile("port", "");
  for (std::string path :
       {folder.path() + "/port", folder.path(), folder.path() + "/none"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(
        CatchRaisedError([&] { close(OpenSerialDevice(path.c_str(), kHere)); }),
        std::optional<uint8_t>(68));
  }
}

// Serial port 0 (COM1) is /dev/ttyS0, port 1 /dev/ttyS1. A port that opens
// on this machine is a real one: the test leaves it alone and has nothing
// to check.
class SerialPortTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    int probe = open(Path(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe >= 0) {
      close(probe);
      GTEST_SKIP() << Path() << " opens here, so its refusal cannot be seen";
    }
  }
  const char* Path() const {
    return GetParam() == 0 ? "/dev/ttyS0" : "/dev/ttyS1";
  }
};

TEST_P(SerialPortTest, APortThatCannotBeOpenedIsUnavailable) {
  std::optional<uint8_t> error =
      CatchRaisedError([&] { close(OpenSerialPort(GetParam(), kHere)); });
  EXPECT_EQ(error, std::optional<uint8_t>(68)) << Path();
}

INSTANTIATE_TEST_SUITE_P(Ports, SerialPortTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& instance) {
                           return "COM" + std::to_string(instance.param + 1);
                         });

}  // namespace
}  // namespace korvat
