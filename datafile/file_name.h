// The full names of the data file: the name rules, drives and directories.
#ifndef KORVAT_DATAFILE_FILE_NAME_H_
#define KORVAT_DATAFILE_FILE_NAME_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/program_end/failure_point.h"

namespace korvat {

// The drive of the POSIX host, the only one it has: the host root. (On
// Windows the drives are the system's own; see CurrentDrive.)
inline constexpr char kCurrentDrive = 'C';

// The longest full name, drive and current directory included.
inline constexpr size_t kMaxFullNameLength = 129;

// A component's name has at most 8 characters, its extension at most 3.
inline constexpr size_t kNameLength = 8;
inline constexpr size_t kExtensionLength = 3;

// One component of a host name in the full name's form: upper case, at most
// 8 name and 3 extension characters (the 9th name character starts the
// extension). Null when the name rules refuse it: a character below 32, one
// of "+,:;<=>[]| * ? or a backslash, a leading dot, or a second dot.
std::optional<std::string> RenderShortName(std::string_view host_name);

// The name shown for a host component that RenderShortName refuses: up to 6
// of its characters that a name may hold, upper case, then "~1".
std::string ShortAlias(std::string_view host_name);

// The key by which two components in the full name's form are the same name:
// the name part padded with blanks to 8 characters and the extension padded
// to 3, as a directory of such a file system stores them ("DATA." and
// "DATA " are both "DATA"). Letters are already upper case.
std::string ShortNameKey(std::string_view shown);

// The current directory of the current drive: its host components from the
// root, and the same components as the full name shows them. A host
// component is the host's own name for it, exactly (the POSIX host's bytes;
// on Windows the system's UTF-16 name, each unit in UTF-8's form), so that
// the open can follow it by that name.
struct WorkingDirectory {
  std::vector<std::string> host;
  std::vector<std::string> shown;
};

// The current directory of one drive, as the host keeps it: `exists` is
// false for a drive that does not exist; `directory` is null when the host
// cannot give it (the directory was removed).
struct DriveDirectory {
  bool exists = false;
  std::optional<WorkingDirectory> directory;
};

// One component of a full name.
struct NameComponent {
  std::string shown;     // as the full name holds it; empty between two
                         // separators and after a final separator
  std::string spelling;  // the characters as typed, or the host's own name
                         // for a component of the current directory: the
                         // host entry spelled so is preferred
  char separatorAfter;   // '\\' or '/', or 0 for the last component
};

// A full name: drive letter, colon, path from the root.
struct FullName {
  char drive = kCurrentDrive;
  char root = '\\';  // the separator that begins the path
  std::vector<NameComponent> path;

  std::string Text() const;  // for example C:\DATA\POINTS.DAT
};

// A name to open: its full name, and the current directory of its drive as
// the host gave it when the name was formed. The directory is read once for
// the open: the full name continues it, and OpenHostFile follows the
// components that are its own by their host names.
struct QualifiedName {
  FullName full;
  DriveDirectory drive;
};

// Forms the full name of `name` (see QualifyFileNameIn) on the host's
// drives: a name without a drive is on the current drive (CurrentDrive),
// and a name that does not begin at the root continues the current
// directory of its drive (ReadDriveDirectory, read for any name on a drive
// that exists).
QualifiedName QualifyFileName(std::string_view name, FailurePoint where);

// Forms the full name of `name` on a host whose only drive is C, taking its
// current directory from `current_directory` (null when it cannot be had).
// Raises 68 for a name that does not begin at the root on a drive that does not
// exist, 76 when the current directory cannot be had, and 64 for a name that
// breaks a name rule.
FullName QualifyFileNameIn(
    std::string_view name,
    std::optional<WorkingDirectory> (*current_directory)(), FailurePoint where);

}  // namespace korvat

#endif  // KORVAT_DATAFILE_FILE_NAME_H_
