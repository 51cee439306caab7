#!/usr/bin/env bash
# A Debian package of korvat from a configured and built tree:
#   release/deb.sh BUILD ARCH STAGE OUT MAP
# installs BUILD (cmake --install --strip, prefix /usr) into the folder
# STAGE, lays it out as Debian keeps a package (the manual page, the
# changelogs, the README and the notices compressed, a machine-readable
# copyright in place of the licence), works out Depends with
# dpkg-shlibdeps, and Built-Using and the notices of the libraries linked
# in from MAP, the linker map of the program's link (release/notices.sh),
# and writes OUT/korvat_VERSION-1_ARCH.deb with dpkg-deb. Run from the
# source tree, with SOURCE_DATE_EPOCH set: every time in the package is
# that one.
set -euo pipefail
build=$1 arch=$2 stage=$3 out=$4 map=$5
version=$(cat "$build/korvat-version.txt")
revision=1
: "${SOURCE_DATE_EPOCH:?release/deb.sh needs SOURCE_DATE_EPOCH}"

rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --strip --prefix /usr >/dev/null
doc=$stage/usr/share/doc/korvat
program=$stage/usr/bin/korvat

# The strip leaves the compilers' names and versions in .comment, which
# nothing reads: it goes too.
objcopy=$(sed -n 's/^CMAKE_OBJCOPY:FILEPATH=//p' "$build/CMakeCache.txt")
"$objcopy" --remove-section=.comment "$program"

# The code of others linked into the program: the packages it came from.
packages=$(bash release/notices.sh packages "$map")
mapfile -t linked <<<"$packages"
built_using=$(bash release/notices.sh built-using "${linked[@]}")
bash release/notices.sh text "korvat $version for Linux ($arch)" "${linked[@]}" |
  gzip -9n >"$doc/THIRD-PARTY-NOTICES.gz"

# Debian compresses documentation of more than 4 kB.
gzip -9n "$stage/usr/share/man/man1/korvat.1" "$doc/README.md"
# The upstream changelog is changelog.gz; the package's own history,
# changelog.Debian.gz, says which upstream release each revision packages.
gzip -9n -c "$doc/CHANGELOG.md" >"$doc/changelog.gz"
rm "$doc/CHANGELOG.md" "$doc/LICENSE"
date=$(date -u -R -d "@$SOURCE_DATE_EPOCH")
cat <<CHANGES | gzip -9n >"$doc/changelog.Debian.gz"
korvat ($version-$revision) unstable; urgency=medium

  * Packaging of korvat $version; its changes are in changelog.gz.

 -- the korvat authors <korvat@users.noreply.github.com>  $date
CHANGES

{
  cat <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: korvat
Source: korvat-$version.tar.gz, made by make dist from the project's tree

Files: *
Copyright: 2026 the korvat authors
License: Expat

License: Expat
COPYRIGHT
  # The licence text itself, folded as the format wants it: each line one
  # blank in, and an empty line as " .".
  sed -e '1,/^$/d' -e 's/^$/./' -e 's/^/ /' LICENSE
  bash release/notices.sh copyright "${linked[@]}"
} >"$doc/copyright"

# Depends from the libraries the program needs, as dpkg-shlibdeps finds
# them; a static program needs none, and the field is left out.
shlibs=$(mktemp -d)
mkdir "$shlibs/debian"
printf 'Source: korvat\n\nPackage: korvat\nArchitecture: %s\n' "$arch" \
  >"$shlibs/debian/control"
depends=$(cd "$shlibs" && DEB_HOST_ARCH=$arch dpkg-shlibdeps -O \
            "$stage/usr/bin/korvat" 2>/dev/null |
          sed -n 's/^shlibs:Depends=//p')
rm -rf "$shlibs"

# A static program at a fixed address (where the target's C library has no
# static position-independent start) is what lintian takes for a mistake;
# it is the point here, so that the package runs on any Linux of its
# processor, and the package says so.
if [ -z "$depends" ] && LC_ALL=C readelf -h "$program" | grep -q 'Type: *EXEC'; then
  overrides=$stage/usr/share/lintian/overrides
  mkdir -p "$overrides"
  cat >"$overrides/korvat" <<'OVERRIDES'
# Static on purpose: the program carries its libraries, so that it runs on
# any Linux of its processor; the target has no static-pie start.
korvat: statically-linked-binary [usr/bin/korvat]
OVERRIDES
fi

mkdir -p "$stage/DEBIAN"
(cd "$stage" && find usr -type f | sort | xargs md5sum >DEBIAN/md5sums)
size=$(du -sk --apparent-size "$stage/usr" | cut -f1)
{
  echo "Package: korvat"
  echo "Version: $version-$revision"
  echo "Architecture: $arch"
  echo "Maintainer: the korvat authors <korvat@users.noreply.github.com>"
  echo "Installed-Size: $size"
  if [ -n "$depends" ]; then echo "Depends: $depends"; fi
  echo "Built-Using: $built_using"
  echo "Section: math"
  echo "Priority: optional"
  echo "Description: least squares linear fit of up to 1000 points"
  echo " korvat fits a straight line y = a + b*x to up to 1000 points, typed"
  echo " at the console or read from a text file, by the method of least"
  echo " squares, and prints the number of points read, the intercept a and"
  echo " the slope b, each in single precision with at most 7 digits."
  echo " ."
  echo " Answers are edited on one line in overwrite or insert mode; data"
  echo " files hold numbers separated by blanks, commas or CR LF line ends;"
  echo " an error ends the run with a report whose number is the exit status."
} >"$stage/DEBIAN/control"

find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/usr/bin/korvat"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zxz --build "$stage" \
  "$out/korvat_${version}-${revision}_${arch}.deb" >/dev/null
