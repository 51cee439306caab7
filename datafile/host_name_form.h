// Host names and typed names on the file systems of one drive (the POSIX
// host's and the browser's): the locale's bytes and the program's
// characters.
#ifndef KORVAT_DATAFILE_HOST_NAME_FORM_H_
#define KORVAT_DATAFILE_HOST_NAME_FORM_H_

#include <optional>
#include <string>
#include <string_view>

namespace korvat {

// Host names are bytes in the locale's character set, typed names the
// program's characters (0 to 255). With UTF-8 a host name is decoded before
// it is compared, and a typed name encoded before it is looked up: été.dat
// on the disk is the typed name été.dat. A host name with a character
// beyond 255, or that is no UTF-8, cannot be typed: none. Without UTF-8
// both are the same bytes.
std::optional<std::string> TypedForm(std::string_view host_name);
std::string HostForm(std::string_view typed_name);

}  // namespace korvat

#endif  // KORVAT_DATAFILE_HOST_NAME_FORM_H_
