#!/usr/bin/env bash
# CI, the release step: make dist twice, from two clones of HEAD in
# different folders one after the other, and the artifacts compared byte
# for byte (diffoscope's report on a difference); lintian on both Debian
# packages; the notices of the code of others in each artifact; then each
# artifact tried as a user would:
#   - the source archive unpacked, built with make program and run;
#   - the amd64 package installed with apt-get in a clean minimal Debian
#     root (kept in KORVAT_CI_CACHE between runs), korvat --version, man -w,
#     the sample run, and apt-get remove leaving no file behind;
#   - each Linux archive unpacked into an empty root, its korvat run there
#     (by chroot, or under qemu-user for other processors);
#   - the packages of the other processors unpacked and their korvat run
#     under qemu-user (i386's here);
#   - the Windows zip unpacked, its README and manual checked for Windows,
#     and its korvat.exe run under Wine;
#   - the web zip unpacked, served, and the sample run typed into the page.
# The sample run is the README's: its answers and the output it shows.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
root=$PWD

source .ci/install_missing.sh
install_missing cmake ninja-build g++ git make zip unzip gzip groff-base mandoc \
  dpkg-dev lintian debootstrap g++-aarch64-linux-gnu g++-arm-linux-gnueabihf \
  g++-i686-linux-gnu g++-riscv64-linux-gnu g++-s390x-linux-gnu g++-mingw-w64-x86-64-posix \
  emscripten qemu-user wine wine64 chromium diffoscope-minimal
command -v node >/dev/null || install_missing nodejs
command -v npm >/dev/null || install_missing npm

cache=${KORVAT_CI_CACHE:-/var/cache/korvat-ci}
work=$(mktemp -d /tmp/korvat-release.XXXXXX)
mounted=()
wineserver=
finish() {
  local point
  for point in "${mounted[@]}"; do umount -l "$point" 2>/dev/null || true; done
  if [ -n "$wineserver" ]; then "$wineserver" -k 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT

# --- The README's sample: the answers of its piped run and its output.
# The README's line "$ printf '...' | korvat" gives the answers; the lines
# after it, up to the end of the block, the output.
awk '/^\$ printf .n\\r.*\| korvat$/ {print; exit}' README.md |
  sed "s/^\$ printf '\(.*\)' | korvat\$/\1/" >"$work/sample.printf"
[ -s "$work/sample.printf" ] || { echo "README.md: no sample run"; exit 1; }
# The README's printf format is the input itself.
# shellcheck disable=SC2059
printf "$(cat "$work/sample.printf")" >"$work/sample.in"
awk '/^\$ printf .n\\r.*\| korvat$/ {inside = 1; next}
     inside && /^```/ {exit}
     inside {print}' README.md >"$work/sample.expected"
# A redirected run writes CR LF line ends: the README's lines with them are
# the bytes every build must give.
sed 's/$/\r/' "$work/sample.expected" >"$work/sample.out"
same_as_readme() {
  if ! cmp -s "$1" "$work/sample.out"; then
    echo "$2: not the README's sample run"
    diff <(tr -d '\r' <"$work/sample.out") <(tr -d '\r' <"$1") || true
    return 1
  fi
  echo "$2: the README's sample run, byte for byte"
}

# --- Two clones, two builds of dist/, the same bytes.
commit=$(git rev-parse HEAD)
one=$work/one/korvat
two=$work/a/second/place/korvat-clone
for clone in "$one" "$two"; do
  git clone -q --no-checkout "$root" "$clone"
  git -C "$clone" checkout -q --detach "$commit"
done
make -C "$one" dist
make -C "$two" dist
differ=0
for file in "$one"/dist/*; do
  name=$(basename "$file")
  if ! cmp -s "$file" "$two/dist/$name"; then
    echo "dist/$name differs between the two builds:"
    diffoscope --text - "$file" "$two/dist/$name" || true
    differ=1
  fi
done
if [ "$(ls "$one/dist")" != "$(ls "$two/dist")" ]; then
  echo "the two builds made different files"; differ=1
fi
[ "$differ" = 0 ] || exit 1
echo "dist: both builds gave the same bytes"
dist=$one/dist
(cd "$dist" && sha256sum -c --quiet SHA256SUMS)
version=$(cat "$one/build/program/korvat-version.txt" 2>/dev/null ||
          sed -n 's/^project(korvat VERSION \([0-9.]*\).*/\1/p' "$one/CMakeLists.txt")

# --- lintian: no error on any package (warnings are named in
# docs/releases.md).
lintian --fail-on error "$dist"/korvat_*.deb

# --- The notices of the code of others that each artifact holds. The
# Linux programs are static: the GNU C Library and GCC's runtime are
# inside, named in Built-Using, the copyright file and the notices, with
# the texts of their licences. korvat.exe imports system DLLs alone: GCC's
# runtime, MinGW-w64's and winpthreads are inside; the page carries
# Emscripten's runtime and libraries, and xterm.js.
names_all() {
  local file=$1 what=$2 name
  shift 2
  for name in "$@"; do
    grep -qF -- "$name" "$file" || { echo "$what: no notice of $name"; return 1; }
  done
  echo "$what: notices of $(printf '%s; ' "$@" | sed 's/; $//')"
}
linux_notices() {
  local folder=$1 notices=$2 what=$3
  if readelf -d "$folder/korvat" | grep -q NEEDED; then
    echo "$what: korvat is not static"; return 1
  fi
  names_all "$notices" "$what" "The GNU C Library (glibc)" "GNU LESSER GENERAL PUBLIC LICENSE" \
    "GCC's runtime libraries (libstdc++, libgcc)" "GCC RUNTIME LIBRARY EXCEPTION"
}
for deb in "$dist"/korvat_*.deb; do
  arch=$(dpkg-deb -f "$deb" Architecture)
  dpkg-deb -x "$deb" "$work/notices-$arch"
  doc=$work/notices-$arch/usr/share/doc/korvat
  zcat "$doc/THIRD-PARTY-NOTICES.gz" >"$work/notices-$arch.txt"
  linux_notices "$work/notices-$arch/usr/bin" "$work/notices-$arch.txt" "$arch package"
  names_all "$doc/copyright" "$arch package, copyright" "LGPL-2.1+" "GCC-exception-3.1" \
    THIRD-PARTY-NOTICES.gz
  using=$(dpkg-deb -f "$deb" Built-Using)
  if ! [[ $using =~ (glibc|cross-toolchain-base[a-z-]*)\ \(=\ [^\)]+\) ]] ||
     ! [[ $using =~ gcc-[0-9]+[a-z-]*\ \(=\ [^\)]+\) ]]; then
    echo "$arch package: Built-Using names not both glibc and gcc: $using"; exit 1
  fi
  echo "$arch package: Built-Using: $using"
done

# --- The source archive builds with the README's commands and runs.
mkdir "$work/source"
tar -xzf "$dist/korvat-$version.tar.gz" -C "$work/source"
make -C "$work/source/korvat-$version" program >"$work/source.log" 2>&1 ||
  { cat "$work/source.log"; exit 1; }
"$work/source/korvat-$version/build/program/fit/korvat" <"$work/sample.in" >"$work/source.out"
same_as_readme "$work/source.out" "source archive, make program"

# --- The amd64 package in a clean minimal Debian root. The root comes from
# the archive and suite that this machine's apt uses, made once into the
# cache; each run works on an overlay of it, so the cached root stays clean.
sources=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
              /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
mirror=$(printf '%s\n' "$sources" | sed -n 's|^URIs: *\(http[^ ]*/debian\)/*$|\1|p; s|^deb \(http[^ ]*/debian\)/* .*|\1|p' | head -1)
suite=$(printf '%s\n' "$sources" | sed -n 's|^Suites: *\([a-z]*\).*|\1|p; s|^deb http[^ ]*/debian/* \([a-z]*\) .*|\1|p' | head -1)
base=$cache/$suite-minbase
if [ ! -x "$base/usr/bin/man" ]; then
  echo "debootstrap: a minimal $suite root from $mirror into $base"
  rm -rf "$base.new"
  mkdir -p "$cache"
  debootstrap --variant=minbase --include=man-db "$suite" "$base.new" "$mirror" \
    >"$work/debootstrap.log" 2>&1 || { tail -20 "$work/debootstrap.log"; exit 1; }
  rm -rf "$base"
  mv "$base.new" "$base"
fi
chroot_root=$work/root
mkdir -p "$work/overlay/upper" "$work/overlay/work" "$chroot_root"
if mount -t overlay overlay \
     -o "lowerdir=$base,upperdir=$work/overlay/upper,workdir=$work/overlay/work" \
     "$chroot_root" 2>/dev/null; then
  mounted=("$chroot_root")
else
  cp -a "$base/." "$chroot_root/"
fi
mount -t proc proc "$chroot_root/proc"
mounted=("$chroot_root/proc" "${mounted[@]}")
in_root() { chroot "$chroot_root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
              DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"; }
files_in_root() {
  in_root find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /run \
    -o -path /var/cache -o -path /var/log -o -path /var/lib/apt \) -prune -o -print |
    sort
}
cp "$dist/korvat_${version}-1_amd64.deb" "$chroot_root/tmp/"
files_in_root >"$work/files.before"
in_root apt-get install -y -q "/tmp/korvat_${version}-1_amd64.deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; exit 1; }
answer=$(in_root korvat --version)
[ "$answer" = "korvat $version" ] || { echo "korvat --version: $answer"; exit 1; }
echo "amd64 package: korvat --version: $answer"
page=$(in_root man -w korvat)
[ "$page" = /usr/share/man/man1/korvat.1.gz ] || { echo "man -w korvat: $page"; exit 1; }
echo "amd64 package: man -w korvat: $page"
in_root korvat <"$work/sample.in" >"$work/deb.out"
same_as_readme "$work/deb.out" "amd64 package, apt-get install"
in_root apt-get remove -y -q korvat >>"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
files_in_root >"$work/files.after"
if ! cmp -s "$work/files.before" "$work/files.after"; then
  echo "apt-get remove korvat left the root changed:"
  diff "$work/files.before" "$work/files.after" || true
  exit 1
fi
echo "amd64 package: apt-get remove korvat left no file behind"
for point in "${mounted[@]}"; do umount "$point"; done
mounted=()

# The qemu-user program of a processor of the archives' names.
qemu_of() {
  case $1 in
    armhf) echo qemu-arm ;;
    arm64) echo qemu-aarch64 ;;
    *) echo "qemu-$1" ;;
  esac
}

# --- The Linux archives, each unpacked into an empty root that has nothing
# else (no dpkg, no C library, no /dev): the x86 programs run there by
# chroot, the others under qemu-user, which needs nothing of the target's
# for a static program.
for archive in "$dist"/korvat-"$version"-linux-*.tar.gz; do
  name=$(basename "$archive" .tar.gz)
  cpu=${name##*-linux-}
  bare=$work/bare-$cpu
  mkdir "$bare"
  tar -xzf "$archive" -C "$bare"
  listing=$(cd "$bare" && find . -mindepth 1 | sort | tr '\n' ' ')
  expected=$(printf './%s ' "$name" "$name/"{LICENSE,README.md,THIRD-PARTY-NOTICES.txt,korvat,korvat.1})
  [ "$listing" = "$expected" ] || { echo "$name: holds $listing"; exit 1; }
  linux_notices "$bare/$name" "$bare/$name/THIRD-PARTY-NOTICES.txt" "$name"
  case $cpu in
    x86_64 | i386)
      chroot "$bare" "/$name/korvat" <"$work/sample.in" >"$work/$name.out"
      how="chroot into the bare root" ;;
    *)
      qemu=$(qemu_of "$cpu")
      "$qemu" "$bare/$name/korvat" <"$work/sample.in" >"$work/$name.out"
      how="$qemu" ;;
  esac
  same_as_readme "$work/$name.out" "$name.tar.gz, $how"
done

# --- The packages of the other processors, unpacked, each korvat run
# under qemu-user (i386's on this processor itself).
for deb in "$dist"/korvat_*.deb; do
  arch=$(dpkg-deb -f "$deb" Architecture)
  case $arch in
    amd64) continue ;;
    i386) run=() ;;
    *) run=("$(qemu_of "$arch")") ;;
  esac
  dpkg-deb -x "$deb" "$work/deb-$arch"
  "${run[@]}" "$work/deb-$arch/usr/bin/korvat" <"$work/sample.in" >"$work/deb-$arch.out"
  same_as_readme "$work/deb-$arch.out" "$arch package, ${run[*]:-run here}"
done

# --- The Windows zip, unpacked, its korvat.exe under Wine (a prefix in the
# cache, one persistent server: see .ci/windows.sh).
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
export WINEPREFIX=$cache/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
"$wineserver" -p
[ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot -i >/dev/null 2>&1 || true
mkdir "$work/windows"
unzip -q "$dist/korvat-$version-windows-x86_64.zip" -d "$work/windows"
[ "$(ls "$work/windows")" = "korvat-$version-windows-x86_64" ] ||
  { echo "Windows zip: not one folder korvat-$version-windows-x86_64"; exit 1; }
windows=$work/windows/korvat-$version-windows-x86_64
imports=$(x86_64-w64-mingw32-objdump -p "$windows/korvat.exe" | sed -n 's/^\tDLL Name: //p')
if grep -viE '^(kernel32|msvcrt|user32|advapi32)\.dll$' <<<"$imports"; then
  echo "korvat.exe needs DLLs that Windows does not have"; exit 1
fi
names_all "$windows/THIRD-PARTY-NOTICES.txt" "Windows zip" \
  "GCC's runtime libraries (libstdc++, libgcc)" "GCC RUNTIME LIBRARY EXCEPTION" \
  "MinGW-w64's runtime and winpthreads" "mingw-w64-libraries/winpthreads"
# Its README tells PowerShell's users how to run and feed it; its manual
# is the one for Windows, without what only POSIX hosts have.
names_all "$windows/README.txt" "Windows zip, README.txt" '.\korvat' \
  'Get-Content answers.txt | .\korvat'
if grep -n -i -E 'SIGINT|SIGTSTP|FIFO|pseudo|README\.md|/usr/share' "$windows/korvat.html"; then
  echo "Windows zip: the manual speaks of what Windows has not"; exit 1
fi
names_all "$windows/korvat.html" "Windows zip, korvat.html" "README.txt" "LICENSE.txt" \
  "On Windows"
"$wine" "$windows/korvat.exe" <"$work/sample.in" >"$work/windows.out"
same_as_readme "$work/windows.out" "Windows zip, Wine"
cmp -s "$work/windows.out" "$work/deb.out" ||
  { echo "korvat.exe's bytes are not the Linux program's"; exit 1; }
"$wineserver" -k 2>/dev/null || true
wineserver=

# --- The web zip, unpacked, served, the sample typed into the page.
mkdir "$work/web"
unzip -q "$dist/korvat-$version-web.zip" -d "$work/web"
names_all "$work/web/THIRD-PARTY-NOTICES.txt" "web zip" "Emscripten's runtime" \
  "system/lib/libc/musl" "system/lib/libcxx"
head -5 "$work/web/xterm.js" | grep -q '@license MIT' ||
  { echo "web zip: xterm.js without its notice"; exit 1; }
names_all "$work/web/LICENSE-xterm.txt" "web zip, xterm.js" "The xterm.js authors" \
  "Permission is hereby granted"
(cd "$one/web" && npm ci --no-audit --no-fund --prefer-offline >/dev/null)
tr -d '\n' <"$work/sample.in" | tr '\r' '\n' >"$work/sample.answers"
node "$one/release/page_check.mjs" "$work/web" "$work/sample.answers" \
  "$work/sample.expected"

echo "release step: $(( $(date +%s) - started )) s"
