// The name rules: short names, their aliases and keys, and full names.
#include "datafile/file_name.h"

#include "datafile/file_system_host.h"
#include "errors/program_end/error_numbers.h"
#include "errors/program_end/run_end.h"

namespace korvat {
namespace {

constexpr size_t kAliasStemLength = 6;

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The characters that no name may hold, separators aside.
bool IsForbidden(char c) {
  if (static_cast<unsigned char>(c) < 32) return true;
  switch (c) {
    case '"':
    case '+':
    case ',':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '|':
    case '*':
    case '?':
      return true;
    default:
      return false;
  }
}

// The name and extension rule on one component whose characters are all
// allowed and which does not begin with a dot. False for a second dot.
bool FitNameAndExtension(std::string_view component, std::string& shown) {
  shown.clear();
  size_t name_length = 0;
  size_t extension_length = 0;
  bool in_extension = false;
  for (char c : component) {
    if (c == '.') {
      if (in_extension) return false;  // a second dot
      in_extension = true;
      shown.push_back('.');
    } else if (!in_extension && name_length < kNameLength) {
      shown.push_back(UpperCase(c));
      ++name_length;
    } else if (!in_extension) {
      // The 9th name character begins the extension.
      in_extension = true;
      shown.push_back('.');
      shown.push_back(UpperCase(c));
      extension_length = 1;
    } else if (extension_length < kExtensionLength) {
      shown.push_back(UpperCase(c));
      ++extension_length;
    }
    // Further extension characters are dropped.
  }
  return true;
}

// Appends one component of the path to `full`, by the rules of a full name:
// a single dot is dropped, two dots drop the component before them, any
// other leading dot and any forbidden character is refused (error 64).
void AppendComponent(std::string_view component, std::string_view spelling,
                     char separator_after, FullName& full, FailurePoint where) {
  for (char c : component) {
    if (IsForbidden(c)) RaiseError(kBadFileNameError, where);
  }
  if (component == "." || component == "..") {
    if (component == "..") {
      if (full.path.empty())
        RaiseError(kBadFileNameError, where);  // above the root
      full.path.pop_back();
    }
    // The component before the one dropped keeps its separator, so a name
    // that ends in one dot or two ends in a separator, and is the name of a
    // directory as one typed with its last separator is: its last
    // component is the empty one after that separator.
    if (separator_after == 0) full.path.push_back(NameComponent{});
    return;
  }
  if (!component.empty() && component.front() == '.') {
    RaiseError(kBadFileNameError, where);
  }
  NameComponent appended{std::string(), std::string(spelling), separator_after};
  if (!FitNameAndExtension(component, appended.shown)) {
    RaiseError(kBadFileNameError, where);
  }
  full.path.push_back(std::move(appended));
}

}  // namespace

std::optional<std::string> RenderShortName(std::string_view host_name) {
  if (host_name.empty() || host_name.front() == '.') return std::nullopt;
  for (char c : host_name) {
    if (IsForbidden(c) || IsSeparator(c)) return std::nullopt;
  }
  std::string shown;
  if (!FitNameAndExtension(host_name, shown)) return std::nullopt;
  return shown;
}

std::string ShortAlias(std::string_view host_name) {
  std::string alias;
  for (char c : host_name) {
    if (alias.size() == kAliasStemLength) break;
    if (c == '.' || IsForbidden(c) || IsSeparator(c)) continue;
    alias.push_back(UpperCase(c));
  }
  alias += "~1";
  return alias;
}

std::string ShortNameKey(std::string_view shown) {
  size_t dot = shown.find('.');
  std::string_view name = shown.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos
                                   ? std::string_view()
                                   : shown.substr(dot + 1);
  std::string key(name);
  key.resize(std::max(key.size(), kNameLength), ' ');
  key += extension;
  key.resize(std::max(key.size(), kNameLength + kExtensionLength), ' ');
  return key;
}

std::string FullName::Text() const {
  std::string text{drive, ':', root};
  for (const NameComponent& component : path) {
    text += component.shown;
    if (component.separatorAfter != 0) text.push_back(component.separatorAfter);
  }
  return text;
}

namespace {

// The drive that `name` names: a colon as its second character names it;
// else `current_drive`.
// Whether `name` begins with a drive letter and a colon.
bool NamesDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':';
}

char DriveOfName(std::string_view name, char current_drive) {
  return NamesDrive(name) ? UpperCase(name[0]) : current_drive;
}

// Forms the full name of `name` on the drives that `current_drive` and
// `drive_directory` (a function of the drive letter, giving a
// DriveDirectory) describe.
template <typename DriveDirectoryOf>
FullName Qualify(std::string_view name, char current_drive,
                 DriveDirectoryOf drive_directory, FailurePoint where) {
  FullName full;
  full.drive = DriveOfName(name, current_drive);
  std::string_view path = name;
  if (NamesDrive(name)) path.remove_prefix(2);
  // A path that does not begin at the root continues the drive's current
  // directory.
  if (path.empty() || !IsSeparator(path.front())) {
    const DriveDirectory& drive = drive_directory(full.drive);
    if (!drive.exists) RaiseError(kDeviceUnavailableError, where);
    if (!drive.directory) RaiseError(kPathNotFoundError, where);
    const WorkingDirectory& current = *drive.directory;
    for (size_t i = 0; i < current.shown.size(); ++i) {
      AppendComponent(current.shown[i], current.host[i], '\\', full, where);
    }
  } else {
    full.root = path.front();
    path.remove_prefix(1);
  }
  // The typed components, each up to its separator; the last one may be
  // empty (a name that ends in a separator).
  for (;;) {
    size_t end = 0;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view component = path.substr(0, end);
    char separator = end < path.size() ? path[end] : 0;
    AppendComponent(component, component, separator, full, where);
    if (separator == 0) break;
    path.remove_prefix(end + 1);
  }

  if (full.Text().size() > kMaxFullNameLength) {
    RaiseError(kBadFileNameError, where);
  }
  return full;
}

}  // namespace

QualifiedName QualifyFileName(std::string_view name, FailurePoint where) {
  char current_drive = CurrentDrive();
  QualifiedName qualified;
  qualified.drive = ReadDriveDirectory(DriveOfName(name, current_drive));
  auto drive_directory = [&qualified](char) -> const DriveDirectory& {
    return qualified.drive;
  };
  qualified.full = Qualify(name, current_drive, drive_directory, where);
  return qualified;
}

FullName QualifyFileNameIn(
    std::string_view name,
    std::optional<WorkingDirectory> (*current_directory)(),
    FailurePoint where) {
  // Only drive C exists, and it is current.
  auto drive_c = [current_directory](char drive) {
    if (drive != kCurrentDrive) return DriveDirectory{};
    return DriveDirectory{true, current_directory()};
  };
  return Qualify(name, kCurrentDrive, drive_c, where);
}

}  // namespace korvat
