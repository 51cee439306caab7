// Whether the locale's character set is UTF-8.
#ifndef KORVAT_HOST_LOCALE_H_
#define KORVAT_HOST_LOCALE_H_

namespace korvat {

// Whether the locale's character set is UTF-8: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty names it. The terminal then
// shows and types the characters 160 to 255 as UTF-8, and the host's file
// names are UTF-8. The program sets none of them, so every call gives the
// same answer for the whole run.
bool LocaleIsUtf8();

}  // namespace korvat

#endif  // KORVAT_HOST_LOCALE_H_
