// The data file's host side on Windows: its drives, short names and ports.
#include <windows.h>

#include <cctype>
#include <string>
#include <vector>

#include "datafile/file_system_host.h"
#include "datafile/host_errors_windows.h"
#include "errors/program_end/error_numbers.h"
#include "errors/program_end/run_end.h"
#include "host/handles_windows.h"

// How full names meet the Windows host. Drives are the system's drives, and
// the system resolves the names: case-blind, a long name reachable by its
// short 8.3 name. The current directory enters the full name in its short
// form; a volume that keeps no short names shows its long components as
// the POSIX host does (RenderShortName, else ShortAlias), and those are
// opened by their long names.

namespace korvat {
namespace {

// Names are 8-bit text: the characters 0 to 255 as themselves.
std::wstring Widen(std::string_view text) {
  std::wstring wide;
  for (char c : text) wide.push_back(static_cast<unsigned char>(c));
  return wide;
}

// A character beyond 255 has no code of its own here; a question mark, which
// no name may hold, makes the name rules refuse the component.
std::string Narrow(std::wstring_view wide) {
  std::string text;
  for (wchar_t c : wide) text.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
  return text;
}

// A long name as the working directory's host component keeps it: each
// UTF-16 unit of the system's name in UTF-8's form, a lone surrogate too, so
// that HostName gives the system's name back exactly.
std::string HostComponent(std::wstring_view wide) {
  std::string text;
  for (wchar_t c : wide) {
    auto unit = static_cast<uint16_t>(c);
    if (unit < 0x80) {
      text.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (unit >> 6)));
      text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
      text.push_back(static_cast<char>(0xE0 | (unit >> 12)));
      text.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
  }
  return text;
}

// The system's name of a host component that HostComponent made.
std::wstring HostName(std::string_view component) {
  std::wstring wide;
  for (size_t i = 0; i < component.size();) {
    auto byte = static_cast<uint8_t>(component[i]);
    size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : 3;
    uint16_t unit = length == 1   ? byte
                    : length == 2 ? static_cast<uint16_t>(byte & 0x1F)
                                  : static_cast<uint16_t>(byte & 0x0F);
    for (size_t k = 1; k < length && i + k < component.size(); ++k) {
      unit = static_cast<uint16_t>(
          (unit << 6) | (static_cast<uint8_t>(component[i + k]) & 0x3F));
    }
    wide.push_back(static_cast<wchar_t>(unit));
    i += length;
  }
  return wide;
}

// The components of a full path after its root: "X:\A\B" gives A and B.
std::vector<std::wstring> Components(const std::wstring& path) {
  std::vector<std::wstring> components;
  size_t start = path.size() >= 3 ? 3 : path.size();
  while (start < path.size()) {
    size_t end = path.find_first_of(L"\\/", start);
    if (end == std::wstring::npos) end = path.size();
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

std::wstring CallForPath(DWORD (*call)(const wchar_t*, DWORD, wchar_t*),
                         const wchar_t* argument) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = call(argument, static_cast<DWORD>(path.size()), path.data());
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);  // the size needed, with its terminator
  }
}

DWORD FullPathOf(const wchar_t* name, DWORD size, wchar_t* buffer) {
  return GetFullPathNameW(name, size, buffer, nullptr);
}
DWORD ShortPathOf(const wchar_t* name, DWORD size, wchar_t* buffer) {
  return GetShortPathNameW(name, buffer, size);
}

// The current directory of `drive` with its components long and short.
struct DirectoryNames {
  std::vector<std::wstring> long_names;
  std::vector<std::wstring> short_names;  // empty when the volume has none
};

std::optional<DirectoryNames> CurrentDirectoryOf(char drive) {
  // "X:" alone is the drive's current directory, as the system keeps it.
  const wchar_t drive_only[] = {static_cast<wchar_t>(drive), L':', 0};
  std::wstring full = CallForPath(&FullPathOf, drive_only);
  if (full.size() < 3 || full[1] != L':') return std::nullopt;
  DirectoryNames names;
  names.long_names = Components(full);
  std::wstring short_path = CallForPath(&ShortPathOf, full.c_str());
  if (short_path.empty()) {
    // The directory is gone, or is not reachable.
    if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) {
      return std::nullopt;
    }
  } else {
    names.short_names = Components(short_path);
    if (names.short_names.size() != names.long_names.size()) {
      names.short_names.clear();
    }
  }
  return names;
}

bool DriveExists(char drive) {
  if (drive < 'A' || drive > 'Z') return false;
  const wchar_t root[] = {static_cast<wchar_t>(drive), L':', L'\\', 0};
  return GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR;
}

int Numbered(HANDLE handle, FailurePoint where) {
  int number = NumberHandle(handle);
  if (number < 0) {
    CloseHandle(handle);
    RaiseError(kFileNotFoundError, where);  // no handle left
  }
  return number;
}

}  // namespace

char CurrentDrive() {
  std::wstring current = CallForPath(
      [](const wchar_t*, DWORD size, wchar_t* buffer) {
        return GetCurrentDirectoryW(size, buffer);
      },
      nullptr);
  if (current.size() >= 2 && current[1] == L':' && current[0] < 0x80 &&
      std::isalpha(static_cast<unsigned char>(current[0]))) {
    return static_cast<char>(
        std::toupper(static_cast<unsigned char>(current[0])));
  }
  return kCurrentDrive;  // a network path: no drive of its own
}

DriveDirectory ReadDriveDirectory(char drive) {
  if (!DriveExists(drive)) return DriveDirectory{};
  std::optional<DirectoryNames> names = CurrentDirectoryOf(drive);
  if (!names) return DriveDirectory{true, std::nullopt};
  WorkingDirectory working;
  for (size_t i = 0; i < names->long_names.size(); ++i) {
    std::string long_name = Narrow(names->long_names[i]);
    std::optional<std::string> shown;
    if (!names->short_names.empty()) {
      shown = RenderShortName(Narrow(names->short_names[i]));
    }
    if (!shown) shown = RenderShortName(long_name);
    working.shown.push_back(shown ? *shown : ShortAlias(long_name));
    working.host.push_back(HostComponent(names->long_names[i]));
  }
  return DriveDirectory{true, std::move(working)};
}

std::optional<WorkingDirectory> ReadWorkingDirectory() {
  return ReadDriveDirectory(CurrentDrive()).directory;
}

int OpenHostFile(const QualifiedName& name, FailurePoint where) {
  const FullName& full = name.full;
  // The root of a drive that does not exist is a directory that does not
  // exist; the system reports it as a missing file or a missing path.
  if (!DriveExists(full.drive)) RaiseError(kPathNotFoundError, where);
  // While the components are those of the drive's current directory, they
  // are opened by their long names: a name shown in the POSIX rendering
  // stands for a long name that the volume keeps no short name for.
  const std::optional<WorkingDirectory>& current = name.drive.directory;
  bool on_current_path = current.has_value();
  std::wstring path = {static_cast<wchar_t>(full.drive), L':', L'\\'};
  for (size_t i = 0; i < full.path.size(); ++i) {
    const NameComponent& component = full.path[i];
    if (on_current_path && i < current->shown.size() &&
        ShortNameKey(component.shown) == ShortNameKey(current->shown[i])) {
      path += HostName(current->host[i]);
    } else {
      on_current_path = false;
      path += Widen(component.shown);
    }
    if (component.separatorAfter != 0) path.push_back(L'\\');
  }
  // A name that ends in a separator names a directory: an existing one is
  // no file to read, and anything else is a directory that is not there.
  if (!full.path.empty() && full.path.back().shown.empty()) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    bool directory = attributes != INVALID_FILE_ATTRIBUTES &&
                     (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    RaiseError(directory ? kPathFileAccessError : kPathNotFoundError, where);
  }
  // Read access only, and no sharing refused to other programs.
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    RaiseError(OpenErrorOfCode(GetLastError()), where);
  }
  return Numbered(file, where);
}

int OpenSerialPort(int port, FailurePoint where) {
  const wchar_t* const kPorts[] = {L"\\\\.\\COM1", L"\\\\.\\COM2"};
  HANDLE device = CreateFileW(kPorts[port == 0 ? 0 : 1], GENERIC_READ, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) {
    RaiseError(kDeviceUnavailableError, where);
  }
  return Numbered(device, where);
}

// The same volume and file index: the same file.
bool IsFileNamed(int handle, const std::string& host_name) {
  HANDLE named =
      CreateFileW(Widen(host_name).c_str(), 0,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION first{}, second{};
  bool same = GetFileInformationByHandle(named, &first) &&
              GetFileInformationByHandle(HandleOf(handle), &second) &&
              first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
              first.nFileIndexHigh == second.nFileIndexHigh &&
              first.nFileIndexLow == second.nFileIndexLow;
  CloseHandle(named);
  return same;
}

bool IsCharacterDevice(int handle) {
  return GetFileType(HandleOf(handle)) == FILE_TYPE_CHAR;
}

bool IsDiskFile(int handle) {
  return GetFileType(HandleOf(handle)) == FILE_TYPE_DISK;
}

HostRead ReadHostBytes(int handle, uint8_t* buffer, size_t size) {
  DWORD got = 0;
  if (ReadFile(HandleOf(handle), buffer, static_cast<DWORD>(size), &got,
               nullptr)) {
    return HostRead{got, 0};
  }
  DWORD error = GetLastError();
  // The end of a pipe or of a file read past its end is the end of the data.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {};
  return HostRead{0, static_cast<int>(error)};
}

int CloseHostFile(int handle) {
  HANDLE file = ReleaseNumber(handle);
  if (file == INVALID_HANDLE_VALUE) return 0;
  return CloseHandle(file) ? 0 : static_cast<int>(GetLastError());
}

uint8_t TransferFailureError(int error, bool character_device) {
  return TransferErrorOfCode(static_cast<DWORD>(error), character_device);
}

}  // namespace korvat
