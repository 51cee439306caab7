#!/usr/bin/env bash
# CI, the Windows step: installs MinGW-w64 and Wine when missing, builds
# korvat.exe and its unit tests with MinGW-w64, and runs under Wine, in a
# Wine prefix of its own: the unit tests, the whole-program tests against
# korvat.exe, random whole runs compared with the Linux build byte for byte,
# and the console tests in a tmux pane.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

source .ci/install_missing.sh
install_missing cmake ninja-build g++ libgtest-dev libgmock-dev googletest libgmp-dev \
  tmux g++-mingw-w64-x86-64-posix wine wine64

# Debian keeps the 64-bit loader and server out of PATH.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

# A prefix of this step's own, gone at its end. One persistent server for
# the whole step: without it every start of a Windows program starts a
# server too and costs about two seconds, with it some tens of milliseconds.
WINEPREFIX=$(mktemp -d /tmp/korvat-wine.XXXXXX)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
finish() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap finish EXIT
"$wineserver" -p
"$wine" wineboot -i >/dev/null 2>&1 || true

# korvat.exe and its unit tests, a warning failing the build; the unit
# tests under Wine.
make windows-test WERROR=ON

# The Linux build runs the whole-program tests, the named name-rule cases
# and, by themselves, the console tests on korvat.exe, then compares random
# whole runs of both byte for byte.
make host-whole HOST_PRESET=windows-whole WERROR=ON

echo "Windows step: $(( $(date +%s) - started )) s"
