// The data file's host side on a file system of one drive, through POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "console/terminal/utf8_text.h"
#include "datafile/entry_match.h"
#include "datafile/file_system_host.h"
#include "datafile/host_errors_one_drive.h"
#include "datafile/host_name_form.h"
#include "datafile/serial_port_one_drive.h"
#include "errors/program_end/error_numbers.h"
#include "errors/program_end/run_end.h"
#include "host/locale.h"

// How full names meet a host whose files are one tree reached through POSIX
// descriptors: the POSIX host, and the browser's and Node's through their
// runtime's POSIX layer. Only drive C exists: it is the host root, and its
// current directory is the process's working directory. The host errors
// are errno values. A full name is followed from the root one component at
// a time: a component names the host entry whose own short name
// (RenderShortName) is the same name (ShortNameKey), and of several such
// entries the one spelled as typed wins, then one spelled so without regard
// to case, then the first in byte order. The
// working directory and the directories above it always stand for
// themselves, under the names the full name shows for them.

namespace korvat {
namespace {

// A directory held only to look names up in it: no read permission needed.
#if defined(O_PATH)
constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#elif defined(O_SEARCH)
constexpr int kDirectoryFlags = O_SEARCH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Opening for reading must not wait for a serial line's carrier, and must
// not make a terminal the controlling one.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// A FIFO is opened as any reader opens it: the open waits for a writer, and
// the data ends when the last writer closes. Opened without waiting, it
// would read as empty until a writer came.
constexpr int kFifoOpenFlags = O_RDONLY | O_NOCTTY | O_CLOEXEC;

// A descriptor closed when it goes out of scope, also when an error is
// raised and caught.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    Reset();
    fd_ = other.Release();
    return *this;
  }
  ~UniqueFd() { Reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  void Reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  int fd_;
};

// Reads on `fd` wait for their bytes again: the open did not wait, and the
// reads must. False, with errno set, when the host refuses.
bool ClearNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

// The failures that the drive or the device itself reports below the file
// system, the same for an open, a read and a close; none for the others.
std::optional<uint8_t> DriveFailureError(int error) {
  switch (error) {
    case EIO:
      return kDeviceIoError;
    case EBUSY:
      return kPermissionDeniedError;
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailableError;
    case kNoMediumCode:
      return kDiskNotReadyError;
    case kWrongMediumCode:
      return kDiskMediaError;
    default:
      return std::nullopt;
  }
}

// The name that the full name shows for a host component: its short name,
// or null when the name rules refuse it or it cannot be typed.
std::optional<std::string> ShownHostName(std::string_view host_name) {
  std::optional<std::string> typed = TypedForm(host_name);
  if (!typed) return std::nullopt;
  return RenderShortName(*typed);
}

// The host entry of `directory` that `component` names, or null.
std::optional<std::string> FindEntry(int directory,
                                     const NameComponent& component,
                                     FailurePoint where) {
  EntryMatch match(component);

  // The entry spelled as typed needs no search.
  struct stat status;
  if (match.SpellingNamesIt()) {
    std::string host = HostForm(component.spelling);
    if (fstatat(directory, host.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
      return host;
    }
  }

  UniqueFd listing(openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing) RaiseError(DirectoryFailureError(errno), where);
  std::unique_ptr<DIR, DirectoryCloser> entries(fdopendir(listing.get()));
  if (!entries) RaiseError(DirectoryFailureError(errno), where);
  listing.Release();  // now owned by `entries`

  for (;;) {
    errno = 0;
    const dirent* entry = readdir(entries.get());
    if (entry == nullptr) break;
    // Compared as typed; the decoding is one to one, so the chosen name
    // gives its host bytes back.
    std::optional<std::string> typed = TypedForm(entry->d_name);
    if (typed) match.Consider(*typed);
  }
  if (errno != 0) RaiseError(TransferFailureError(errno, false), where);
  if (!match.best()) return std::nullopt;
  return HostForm(*match.best());
}

// Opens `name` in `directory` as the file to read.
int OpenEntry(int directory, const std::string& name, FailurePoint where) {
  struct stat entry;
  bool fifo = fstatat(directory, name.c_str(), &entry, 0) == 0 &&
              S_ISFIFO(entry.st_mode);
  // The wait for a FIFO's writer goes on across a signal that the run
  // survives (a resize); the ending signals end it with the run.
  int fd;
  do {
    fd = openat(directory, name.c_str(), fifo ? kFifoOpenFlags : kOpenFlags);
  } while (fd < 0 && errno == EINTR);
  UniqueFd file(fd);
  if (!file) RaiseError(OpenFailureError(errno), where);
  struct stat status;
  if (fstat(file.get(), &status) != 0) {
    RaiseError(OpenFailureError(errno), where);
  }
  if (S_ISDIR(status.st_mode)) RaiseError(kPathFileAccessError, where);
  if (!ClearNonBlocking(file.get())) RaiseError(OpenFailureError(errno), where);
  return file.Release();
}

}  // namespace

// The error of a failed open, from the host's errno.
uint8_t OpenFailureError(int error) {
  if (std::optional<uint8_t> drive = DriveFailureError(error)) return *drive;
  switch (error) {
    case ENOENT:
      return kFileNotFoundError;
    case ENOTDIR:
      return kPathNotFoundError;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kPathFileAccessError;
    case EWOULDBLOCK:  // a lease that another program holds
    case EROFS:
      return kPermissionDeniedError;
    case ETIMEDOUT:
      return kDeviceTimeoutError;
    default:  // no descriptor left (EMFILE, ENFILE), and anything else
      return kFileNotFoundError;
  }
}

// The error of a failed look-up of a directory on the way to the file.
uint8_t DirectoryFailureError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      return kPathNotFoundError;
    default:
      return OpenFailureError(error);
  }
}

std::optional<WorkingDirectory> ReadWorkingDirectory() {
  std::string path(256, '\0');
  while (getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    path.resize(path.size() * 2);
  }
  path.resize(std::strlen(path.c_str()));
  if (path.empty() || path.front() != '/') return std::nullopt;

  WorkingDirectory working;
  size_t start = 1;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) {
      std::string host = path.substr(start, end - start);
      std::optional<std::string> shown = ShownHostName(host);
      working.shown.push_back(shown ? *shown : ShortAlias(host));
      working.host.push_back(std::move(host));
    }
    start = end + 1;
  }
  return working;
}

char CurrentDrive() { return kCurrentDrive; }

DriveDirectory ReadDriveDirectory(char drive) {
  if (drive != kCurrentDrive) return DriveDirectory{};
  return DriveDirectory{true, ReadWorkingDirectory()};
}

int OpenHostFile(const QualifiedName& name, FailurePoint where) {
  const FullName& full = name.full;
  // No drive but C exists; its root is the host root.
  if (full.drive != kCurrentDrive) RaiseError(kPathNotFoundError, where);
  UniqueFd directory(open("/", kDirectoryFlags));
  if (!directory) RaiseError(DirectoryFailureError(errno), where);

  // While the components so far are those of the working directory, the
  // next one that shows the working directory's next component is it.
  const std::optional<WorkingDirectory>& working = name.drive.directory;
  bool on_working_path = working.has_value();
  size_t depth = 0;

  for (size_t i = 0; i < full.path.size(); ++i) {
    const NameComponent& component = full.path[i];
    bool last = i + 1 == full.path.size();
    if (component.shown.empty()) {
      // A name that ends in a separator names a directory; an empty
      // component between two separators stays where it is.
      if (last) RaiseError(kPathFileAccessError, where);
      continue;
    }
    std::optional<std::string> entry;
    if (on_working_path && depth < working->host.size() &&
        ShortNameKey(component.shown) == ShortNameKey(working->shown[depth])) {
      entry = working->host[depth];
    } else {
      on_working_path = false;
      entry = FindEntry(directory.get(), component, where);
    }
    ++depth;
    if (!entry)
      RaiseError(last ? kFileNotFoundError : kPathNotFoundError, where);
    if (last) return OpenEntry(directory.get(), *entry, where);
    UniqueFd next(openat(directory.get(), entry->c_str(), kDirectoryFlags));
    if (!next) RaiseError(DirectoryFailureError(errno), where);
    directory = std::move(next);
  }
  RaiseError(kPathFileAccessError, where);  // the root itself
}

int OpenSerialPort(int port, FailurePoint where) {
  return OpenSerialDevice(kSerialPortPaths[port], where);
}

int OpenSerialDevice(const char* path, FailurePoint where) {
  UniqueFd device(open(path, kOpenFlags));
  if (!device || !IsCharacterDevice(device.get())) {
    RaiseError(kDeviceUnavailableError, where);
  }
  if (!ClearNonBlocking(device.get()))
    RaiseError(kDeviceUnavailableError, where);
  return device.Release();
}

bool IsFileNamed(int handle, const std::string& host_name) {
  struct stat named {
  }, opened{};
  return stat(host_name.c_str(), &named) == 0 && fstat(handle, &opened) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool IsCharacterDevice(int handle) {
  struct stat status;
  return fstat(handle, &status) == 0 && S_ISCHR(status.st_mode);
}

bool IsDiskFile(int handle) {
  struct stat status;
  return fstat(handle, &status) == 0 && S_ISREG(status.st_mode);
}

HostRead ReadHostBytes(int handle, uint8_t* buffer, size_t size) {
  for (;;) {
    ssize_t got = read(handle, buffer, size);
    if (got >= 0) return {static_cast<size_t>(got), 0};
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return {0, errno};
    // Another holder of the descriptor made it non-blocking: wait here.
    pollfd ready{handle, POLLIN, 0};
    poll(&ready, 1, -1);
  }
}

int CloseHostFile(int handle) {
  if (close(handle) != 0 && errno != EINTR) return errno;
  return 0;  // after EINTR the descriptor is released all the same
}

uint8_t TransferFailureError(int error, bool character_device) {
  if (character_device) {
    return error == ETIMEDOUT ? kDeviceTimeoutError : kDeviceIoError;
  }
  return DriveFailureError(error).value_or(kPathFileAccessError);
}

std::optional<std::string> TypedForm(std::string_view host_name) {
  if (!LocaleIsUtf8()) return std::string(host_name);
  return Latin1FromUtf8(host_name);
}

std::string HostForm(std::string_view typed_name) {
  if (!LocaleIsUtf8()) return std::string(typed_name);
  return Utf8FromLatin1(typed_name);
}

}  // namespace korvat
