#!/usr/bin/env bash
# The notices of the code of others that a release's program carries, made
# from the build machine's own Debian packages:
#   release/notices.sh packages MAP...       the packages whose files a link
#                                            took in, from its linker map
#   release/notices.sh built-using PKG...    Debian's Built-Using field: the
#                                            source packages of PKG
#   release/notices.sh copyright PKG...      the stanzas that name them in a
#                                            Debian copyright file
#   release/notices.sh text WHAT PKG...      the THIRD-PARTY-NOTICES of the
#                                            program WHAT (korvat for ...)
# Each source package that a program may take code from is described below
# (describe); one that is not stops the release, so that no artifact
# carries code without its notice. The texts are the packages' own
# copyright files and the licences of /usr/share/common-licenses, copied as
# they are: the same packages give the same bytes.
set -euo pipefail

# The packages that own the libraries and objects of a GNU linker map: the
# archives that gave members and the object files loaded.
packages() {
  local map file real owner
  for map in "$@"; do
    {
      sed -n 's/^\(\/[^ (]*\.a\)(.*/\1/p' "$map"
      sed -n 's/^LOAD \(\/.*\.o\)$/\1/p' "$map"
    } | sort -u | while IFS= read -r file; do
      real=$(readlink -f "$file")
      owner=$(dpkg -S "$real" 2>/dev/null || dpkg -S "$file" 2>/dev/null) ||
        { echo "notices: no package owns $file, linked in" >&2; exit 1; }
      echo "${owner%%:*}"
    done
  done | sort -u
}

source_of() { dpkg-query -W -f='${source:Package}' "$1"; }
source_version_of() { dpkg-query -W -f='${source:Version}' "$1"; }
version_of() { dpkg-query -W -f='${Version}' "$1"; }

# describe SOURCE sets, for the source packages a program may be built
# with: name, what (the parts linked in), licence (SPDX), dep5 (the
# licence's short name in a Debian copyright file, dep5_text its
# paragraph there), texts (the common
# licences it names), terms (what its licence asks of a copy, and how a
# release meets it) and upstream (where its authors publish it).
describe() {
  case $1 in
    glibc | cross-toolchain-base | cross-toolchain-base-ports)
      name="The GNU C Library (glibc)"
      what="The C library, linked in: the program is static"
      licence="LGPL-2.1-or-later (some of its files under other free licences, which its copyright notice below lists)"
      dep5="LGPL-2.1+"
      dep5_text="On Debian systems the GNU Lesser General Public License version 2.1
 is in /usr/share/common-licenses/LGPL-2.1."
      texts="LGPL-2.1"
      terms="The LGPL lets a program linked with the library statically be passed
    on when whoever receives it can link it again with a changed library
    (section 6). korvat's complete source is published with every release
    (the archive korvat-<version>.tar.gz, MIT) and builds with the commands
    of its README against any glibc, and the library's own source is the
    Debian source package named above: with both, a user can build the
    program again with a changed glibc."
      upstream="https://www.gnu.org/software/libc/" ;;
    gcc-12 | gcc-12-cross | gcc-12-cross-ports | gcc-mingw-w64)
      name="GCC's runtime libraries (libstdc++, libgcc)"
      what="The C++ standard library and the compiler's support routines, linked in"
      licence="GPL-3.0-or-later WITH GCC-exception-3.1"
      dep5="GPL-3+ with GCC-exception-3.1 exception"
      dep5_text="On Debian systems the GNU General Public License version 3 is in
 /usr/share/common-licenses/GPL-3; the GCC Runtime Library Exception is
 in /usr/share/doc/korvat/THIRD-PARTY-NOTICES.gz."
      texts="GPL-3"
      terms="The GCC Runtime Library Exception, in the copyright notice below, lets
    a program compiled with GCC carry these libraries under terms of its
    own choosing: korvat's stay the MIT licence."
      upstream="https://gcc.gnu.org/" ;;
    mingw-w64)
      name="MinGW-w64's runtime and winpthreads"
      what="The C runtime's start-up code and support libraries (libmingw32, libmingwex, libmoldname), the import libraries of the Windows DLLs, and winpthreads (libpthread), linked in"
      licence="ZPL-2.1 and public domain (the runtime), MIT (winpthreads), as its copyright notice below lists file by file"
      dep5="ZPL-2.1 and public-domain and Expat"
      dep5_text="The texts are in THIRD-PARTY-NOTICES."
      texts=""
      terms="The MIT licence of winpthreads asks that its copyright notice and
    permission notice travel with every copy: both are in the copyright
    notice below, under mingw-w64-libraries/winpthreads."
      upstream="https://www.mingw-w64.org/" ;;
    emscripten)
      name="Emscripten's runtime and system libraries"
      what="The JavaScript runtime in korvat.js; in korvat.wasm its C library (from musl), libc++, libc++abi, compiler-rt and its allocator"
      licence="MIT or NCSA (Emscripten), MIT (musl), Apache-2.0 WITH LLVM-exception or MIT or NCSA (libc++, libc++abi, compiler-rt), as its copyright notice below lists"
      dep5="Expat or NCSA"
      dep5_text="The texts are in THIRD-PARTY-NOTICES."
      texts="Apache-2.0"
      terms="These licences ask that the copyright and permission notices travel
    with copies of the code: they are in the copyright notice below."
      upstream="https://emscripten.org/" ;;
    *)
      echo "notices: no notice is known for the source package $1" >&2
      return 1 ;;
  esac
}

# The source packages of the packages PKG..., one a line, "SOURCE VERSION".
sources() {
  local package
  for package in "$@"; do
    echo "$(source_of "$package") $(source_version_of "$package")"
  done | sort -u
}

built_using() {
  sources "$@" | awk '{printf "%s%s (= %s)", (NR > 1 ? ", " : ""), $1, $2} END {print ""}'
}

# The packages of PKG... built from SOURCE.
packages_of() {
  local source=$1 package
  shift
  for package in "$@"; do
    [ "$(source_of "$package")" = "$source" ] && echo "$package"
  done
  return 0
}

copyright() {
  local source version licences="Expat" list="" paragraphs=""
  while read -r source version; do
    describe "$source"
    licences="$licences and $dep5"
    list="$list
 $name, from the Debian source package $source $version;"
    list=$(fold -s -w 72 <<<"$list" | sed '2,$s/^\([^ ]\)/ \1/; s/ *$//')
    paragraphs="$paragraphs

License: $dep5
 $dep5_text"
  done < <(sources "$@")
  cat <<STANZA

Files: usr/bin/korvat
Copyright: 2026 the korvat authors, and the authors of the libraries below
License: $licences
Comment: The program is linked statically with:$list
 their notices, their licences and where their source is are in
 /usr/share/doc/korvat/THIRD-PARTY-NOTICES.gz.$paragraphs
STANZA
}

# A heading of the appended texts.
heading() {
  printf '\n\n%s\n%s\n\n' "$1" "$(printf '%s' "$1" | tr -c '\n' '=')"
}

text() {
  local program=$1 source version package shown_texts="" file seen=""
  shift
  cat <<HEAD
Third-party notices: $program

korvat is the work of the korvat authors under the MIT licence (LICENSE).
The program carries code of the projects below, each under its own
licence; after the list come their copyright notices and licence texts,
as the packages of the build machine hold them.
HEAD
  while read -r source version; do
    describe "$source"
    printf '\n* %s\n' "$name"
    {
      echo "$what."
      echo "Licence: $licence."
      printf 'Built from the Debian packages'
      for package in $(packages_of "$source" "$@"); do
        printf ' %s %s' "$package" "$(version_of "$package")"
      done
      echo "."
      echo "Source: the Debian source package $source $version," \
        "https://snapshot.debian.org/package/$source/$version/" \
        "(or apt-get source $source=$version); upstream, $upstream"
    } | fold -s -w 72 | sed 's/^/    /; s/ *$//'
    printf '    %s\n' "$terms"
    shown_texts="$shown_texts $texts"
  done < <(sources "$@")
  for package in "$@"; do
    file=$(readlink -f "/usr/share/doc/$package/copyright")
    case " $seen " in *" $file "*) continue ;; esac
    seen="$seen $file"
    heading "The copyright notice of $(source_of "$package") (Debian's /usr/share/doc/$package/copyright)"
    cat "$file"
  done
  for file in $(tr ' ' '\n' <<<"$shown_texts" | sort -u); do
    heading "The licence $file (Debian's /usr/share/common-licenses/$file)"
    cat "/usr/share/common-licenses/$file"
  done
}

command=$1
shift
case $command in
  packages) packages "$@" ;;
  built-using) built_using "$@" ;;
  copyright) copyright "$@" ;;
  text) text "$@" ;;
  *) echo "usage: release/notices.sh packages|built-using|copyright|text ..." >&2; exit 2 ;;
esac
