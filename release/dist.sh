#!/usr/bin/env bash
# make dist: every artifact of a release in dist/ (or DIST_DIR), built from
# a git archive of HEAD in a folder of its own, and their SHA256SUMS:
#   korvat-VERSION.tar.gz                 the source
#   korvat_VERSION-1_ARCH.deb             a Debian package for each Linux
#                                         host below: the native build
#                                         (amd64) and the cross builds
#   korvat-VERSION-linux-CPU.tar.gz       the same static program for any
#                                         Linux, with its manual, README,
#                                         licence and notices
#   korvat-VERSION-windows-x86_64.zip     korvat.exe, README.txt, LICENSE.txt,
#                                         the notices, the manual for
#                                         Windows as HTML
#   korvat-VERSION-web.zip                the page, for any static web host,
#                                         with its licences
# The bytes depend on the commit alone: every time is the last commit's
# (SOURCE_DATE_EPOCH), no build path reaches a binary, and the archives
# list their files sorted, owned by 0/0.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${DIST_DIR:-$root/dist}
jobs=${DIST_JOBS:-8}

SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct HEAD)
# zip keeps local times; file lists are sorted by bytes.
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
umask 022

# What the release is built with, each command by the Debian package that
# has it (docs/releases.md names them all): a missing one is named before
# anything is built.
missing=()
for need in git:git cmake:cmake ninja:ninja-build g++:g++ readelf:binutils \
            aarch64-linux-gnu-g++:g++-aarch64-linux-gnu \
            arm-linux-gnueabihf-g++:g++-arm-linux-gnueabihf \
            i686-linux-gnu-g++:g++-i686-linux-gnu \
            riscv64-linux-gnu-g++:g++-riscv64-linux-gnu \
            s390x-linux-gnu-g++:g++-s390x-linux-gnu \
            x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix \
            emcc:emscripten node:nodejs npm:npm mandoc:mandoc \
            dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev zip:zip gzip:gzip; do
  command -v "${need%%:*}" >/dev/null || missing+=("${need#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "make dist needs: apt-get install ${missing[*]}" >&2
  exit 1
fi

work=$(mktemp -d /tmp/korvat-dist.XXXXXX)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$tree"
git -C "$root" archive --format=tar HEAD | tar -x -C "$tree"
cd "$tree"

# The folder of the build is no part of the program: the compilers write
# source paths relative to the tree (also into __FILE__). MinGW's linker
# writes SOURCE_DATE_EPOCH, the commit's time, as the PE header's time.
export CXXFLAGS="-ffile-prefix-map=$tree/="

configure() { cmake --preset "$@" -DKORVAT_TESTS=OFF >/dev/null; }
# The same with the link's map written to $work/map-PRESET, from which the
# notices of the libraries linked in are made (release/notices.sh).
configure_mapped() {
  LDFLAGS="-Wl,-Map=$work/map-$1" configure "$@"
}
build() { cmake --build --preset "$1" -j"$jobs" >/dev/null; }

echo "dist: the native program"
configure_mapped program
build program
version=$(cat build/program/korvat-version.txt)

# The Linux hosts, each as Debian's architecture, the preset that builds
# it and the processor's name in the archive's name; the native build is
# the program preset's, the others are cross builds linked static too.
linux_hosts=(amd64:program:x86_64 arm64:aarch64:aarch64 armhf:armhf:armhf
             i386:i386:i386 riscv64:riscv64:riscv64 s390x:s390x:s390x)
for host in "${linux_hosts[@]}"; do
  IFS=: read -r arch preset cpu <<<"$host"
  [ "$preset" = program ] && continue
  echo "dist: the $cpu program"
  configure_mapped "$preset" -DKORVAT_CROSS_STATIC=ON
  build "$preset"
done

echo "dist: korvat.exe"
configure_mapped windows
build windows

echo "dist: the page"
# The page ships the terminal emulator alone: the packages of its tests and
# of the lint are not fetched.
(cd web && npm ci --omit=dev --no-audit --no-fund --prefer-offline >/dev/null)
configure web
build web

rm -rf "$out"
mkdir -p "$out"

# Sets every file and folder under $1 to the commit's time and to plain
# modes, as an archive of them should show them.
normalise() {
  find "$1" -type d -exec chmod 0755 {} +
  find "$1" -type f -exec chmod go-w,a+r {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# A zip $1 of the files under $2, sorted, without extra fields (owners,
# extended times) or folder entries.
zip_folder() {
  normalise "$2"
  (cd "$2" && find . -type f | sed 's|^\./||' | sort | zip -q -X -D -9 "$1" -@)
}

# A tar.gz $1 of the folder $3 in $2, sorted, owned by 0/0.
tar_folder() {
  normalise "$2/$3"
  tar --sort=name --owner=0 --group=0 --numeric-owner --format=gnu \
    -C "$2" -cf - "$3" | gzip -9n >"$1"
}

echo "dist: korvat-$version.tar.gz"
git -C "$root" archive --format=tar --prefix="korvat-$version/" HEAD |
  gzip -9n >"$out/korvat-$version.tar.gz"

for host in "${linux_hosts[@]}"; do
  IFS=: read -r arch preset cpu <<<"$host"
  echo "dist: korvat_$version-1_$arch.deb"
  stage=$work/deb-$arch
  bash release/deb.sh "build/$preset" "$arch" "$stage" "$out" "$work/map-$preset"
  # The package's program, stripped, and its notices, for any Linux.
  name=korvat-$version-linux-$cpu
  echo "dist: $name.tar.gz"
  mkdir -p "$work/linux-$cpu/$name"
  folder=$work/linux-$cpu/$name
  cp "$stage/usr/bin/korvat" docs/korvat.1 README.md LICENSE "$folder/"
  zcat "$stage/usr/share/doc/korvat/THIRD-PARTY-NOTICES.gz" >"$folder/THIRD-PARTY-NOTICES.txt"
  tar_folder "$out/$name.tar.gz" "$work/linux-$cpu" "$name"
done

echo "dist: korvat-$version-windows-x86_64.zip"
windows=$work/windows/korvat-$version-windows-x86_64
cmake --install build/windows --strip --prefix "$work/windows-install" >/dev/null
mkdir -p "$windows"
cp "$work/windows-install/bin/korvat.exe" "$windows/"
cp release/README.txt "$windows/README.txt"
sed 's/$/\r/' LICENSE >"$windows/LICENSE.txt"
packages=$(bash release/notices.sh packages "$work/map-windows")
mapfile -t linked <<<"$packages"
bash release/notices.sh text "korvat $version for Windows (korvat.exe)" "${linked[@]}" |
  sed 's/$/\r/' >"$windows/THIRD-PARTY-NOTICES.txt"
# The manual for Windows: the manual page without what only POSIX hosts have.
awk -f release/windows_manual.awk docs/korvat.1 | mandoc -Thtml >"$windows/korvat.html"
zip_folder "$out/korvat-$version-windows-x86_64.zip" "$work/windows"

echo "dist: korvat-$version-web.zip"
cmake --install build/web --prefix "$work/web" >/dev/null
# The licences beside the page: korvat's; Emscripten's for its runtime in
# korvat.js and its C and C++ libraries in korvat.wasm, from Debian's
# package that built them; and the terminal emulator's whole licence, of
# which xterm.js keeps the copyright and the @license line at its top.
cp LICENSE "$work/web/LICENSE.txt"
bash release/notices.sh text "korvat $version for the web (korvat.js, korvat.wasm)" \
  emscripten >"$work/web/THIRD-PARTY-NOTICES.txt"
cp web/node_modules/@xterm/xterm/LICENSE "$work/web/LICENSE-xterm.txt"
zip_folder "$out/korvat-$version-web.zip" "$work/web"

(cd "$out" && sha256sum korvat* >SHA256SUMS)
echo "dist: in $out"
(cd "$out" && stat --printf '  %s\t%n\n' SHA256SUMS korvat*)
