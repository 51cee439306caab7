// The Windows host's files by full name: short forms, drives, failures.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <string>

#include "datafile/file_name.h"
#include "datafile/file_system_host.h"
#include "errors/program_end/error_numbers.h"
#include "errors/program_end/failure_point.h"
#include "errors/program_end/run_end.h"

namespace korvat {
namespace {

constexpr FailurePoint kHere = AtOffset(0x0123);

// A fresh directory under the system's temporary folder, made the working
// directory for the test; the old one and the tree come back afterwards.
class HostFilesWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t old[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, old);
    old_ = old;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root_ = std::wstring(temp) + L"korvat" +
            std::to_wstring(GetCurrentProcessId()) + L"_" +
            std::to_wstring(GetTickCount());
    ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryW(root_.c_str()));
  }
  void TearDown() override {
    SetCurrentDirectoryW(old_.c_str());
    Remove(root_);
  }

  static void Remove(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring entry = path + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          Remove(entry);
        } else {
          DeleteFileW(entry.c_str());
        }
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
  }

  static void WriteFile(const std::wstring& name, const std::string& bytes) {
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                nullptr);
    CloseHandle(file);
  }

  // The bytes of the file that the typed `name` opens.
  static std::string ReadThrough(const std::string& name) {
    int handle = OpenHostFile(QualifyFileName(name, kHere), kHere);
    std::string bytes;
    uint8_t buffer[512];
    for (;;) {
      HostRead read = ReadHostBytes(handle, buffer, sizeof buffer);
      if (read.error != 0 || read.count == 0) break;
      bytes.append(reinterpret_cast<char*>(buffer), read.count);
    }
    EXPECT_EQ(CloseHostFile(handle), 0);
    return bytes;
  }

  // The error that opening the typed `name` raises; 0 for none.
  static int ErrorOfOpening(const std::string& name) {
    std::optional<uint8_t> error = CatchRaisedError([&] {
      int handle = OpenHostFile(QualifyFileName(name, kHere), kHere);
      CloseHostFile(handle);
    });
    return error ? *error : 0;
  }

  std::wstring old_;
  std::wstring root_;
};

TEST_F(HostFilesWindowsTest, AWorkingDirectoryWithLongNamesEntersItsShortForm) {
  std::wstring inner = root_ + L"\\Jane Smith Documents";
  ASSERT_TRUE(CreateDirectoryW(inner.c_str(), nullptr));
  ASSERT_TRUE(SetCurrentDirectoryW(inner.c_str()));
  WriteFile(L"data.txt", "1 2\r\n");

  std::optional<WorkingDirectory> working = ReadWorkingDirectory();
  ASSERT_TRUE(working.has_value());
  ASSERT_FALSE(working->shown.empty());
  // Every component is one that the name rules take as it is.
  for (const std::string& shown : working->shown) {
    EXPECT_EQ(RenderShortName(shown), shown);
  }
  EXPECT_EQ(working->host.back(), "Jane Smith Documents");
  // And the file in it opens by a name relative to it.
  EXPECT_EQ(ReadThrough("data.txt"), "1 2\r\n");
}

// The working directory's components are followed by the system's own long
// names, also those with characters that the program's character set does
// not have (the full name shows them by a short name or an alias).
TEST_F(HostFilesWindowsTest, AWorkingDirectoryBeyondLatin1OpensByItsLongName) {
  for (const wchar_t* name : {L"\u03A9mega", L"Smile \U0001F600 here"}) {
    std::wstring inner = root_ + L"\\" + name;
    ASSERT_TRUE(CreateDirectoryW(inner.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryW(inner.c_str()));
    WriteFile(L"data.txt", "3 4\r\n");
    EXPECT_EQ(ErrorOfOpening("data.txt"), 0);
    EXPECT_EQ(ReadThrough("data.txt"), "3 4\r\n");
    ASSERT_TRUE(SetCurrentDirectoryW(root_.c_str()));
  }
}

TEST_F(HostFilesWindowsTest, TheSystemResolvesNamesCaseBlindAndByShortName) {
  WriteFile(L"Points.Dat", "points");
  WriteFile(L"measurements.txt", "measured");
  EXPECT_EQ(ReadThrough("points.dat"), "points");
  EXPECT_EQ(ReadThrough("POINTS.DAT"), "points");
  // The long name is refused by the name rules, its short name opens it.
  EXPECT_EQ(ErrorOfOpening("measurements.txt"), kBadFileNameError);
  wchar_t short_name[MAX_PATH] = {};
  ASSERT_GT(GetShortPathNameW(L"measurements.txt", short_name, MAX_PATH), 0u);
  std::string typed;
  for (const wchar_t* c = short_name; *c != 0; ++c) {
    typed.push_back(static_cast<char>(*c));
  }
  EXPECT_EQ(ReadThrough(typed), "measured") << typed;
}

TEST_F(HostFilesWindowsTest, TheSystemsFailuresRaiseTheirErrors) {
  ASSERT_TRUE(CreateDirectoryW(L"SUB", nullptr));
  WriteFile(L"HELD.TXT", "held");
  // Held by another opener that shares nothing.
  HANDLE held = CreateFileW(L"HELD.TXT", GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  struct Case {
    const char* name;
    int error;
  } const kCases[] = {
      {"MISSING.TXT", kFileNotFoundError},
      {"NODIR\\DATA.TXT", kPathNotFoundError},
      {"SUB", kPathFileAccessError},
      // A name that ends in a separator names a directory.
      {"SUB\\", kPathFileAccessError},
      {"SUB\\..\\", kPathFileAccessError},
      {"HELD.TXT\\", kPathNotFoundError},
      {"NODIR\\", kPathNotFoundError},
      {"HELD.TXT", kPermissionDeniedError},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ErrorOfOpening(c.name), c.error) << c.name;
  }
  CloseHandle(held);
  EXPECT_EQ(ErrorOfOpening("HELD.TXT"), 0);
}

TEST_F(HostFilesWindowsTest, DrivesAreTheSystemsDrives) {
  wchar_t current[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, current);
  EXPECT_EQ(CurrentDrive(), static_cast<char>(std::toupper(current[0])));
  std::string drive{CurrentDrive(), ':'};
  EXPECT_EQ(QualifyFileName("data", kHere).full.Text().substr(0, 2), drive);

  // A drive that does not exist: a name from its current directory cannot
  // be formed, one from its root is not found.
  char missing = 0;
  for (char letter = 'Y'; letter >= 'D' && missing == 0; --letter) {
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', 0};
    if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) missing = letter;
  }
  ASSERT_NE(missing, 0);
  std::optional<uint8_t> error = CatchRaisedError([&] {
    QualifyFileName(std::string{missing, ':'} + "DATA", kHere);
  });
  EXPECT_EQ(error, std::optional<uint8_t>(kDeviceUnavailableError));
  EXPECT_EQ(ErrorOfOpening(std::string{missing, ':'} + "\\DATA"),
            kPathNotFoundError);
}

TEST_F(HostFilesWindowsTest, ANameOnAnotherDriveContinuesItsCurrentDirectory) {
  // The system keeps each drive's current directory in the environment
  // variable "=X:".
  char other = CurrentDrive() == 'C' ? 'Z' : 'C';
  std::wstring other_root = {static_cast<wchar_t>(other), L':', L'\\'};
  if (GetDriveTypeW(other_root.c_str()) == DRIVE_NO_ROOT_DIR) {
    GTEST_SKIP() << "no second drive";
  }
  std::wstring variable = {L'=', static_cast<wchar_t>(other), L':'};
  std::wstring directory = other_root + L"windows";
  if (other == 'Z') directory = other_root + L"tmp";
  ASSERT_TRUE(SetEnvironmentVariableW(variable.c_str(), directory.c_str()));
  std::string expected = std::string{other, ':', '\\'} +
                         (other == 'Z' ? "TMP" : "WINDOWS") + "\\DATA.TXT";
  EXPECT_EQ(
      QualifyFileName(std::string{other, ':'} + "data.txt", kHere).full.Text(),
      expected);
  SetEnvironmentVariableW(variable.c_str(), nullptr);
}

}  // namespace
}  // namespace korvat
