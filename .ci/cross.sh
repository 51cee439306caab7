#!/usr/bin/env bash
# CI for the other architectures: installs the cross compilers and
# qemu-user when missing, then builds korvat and its unit tests for aarch64,
# big-endian s390x, 32-bit armhf and i386, and riscv64, runs the unit tests
# under qemu (i386's on this processor itself, so that its test against
# the x87's long double runs on the x87), and runs the release build's
# whole-program tests and the host comparison on each cross-built korvat
# (make cross, through make host-whole). Each host's time is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

source .ci/install_missing.sh
install_missing cmake ninja-build g++ libgtest-dev libgmock-dev googletest libgmp-dev \
  g++-aarch64-linux-gnu g++-s390x-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu \
  g++-riscv64-linux-gnu qemu-user

for host in aarch64 s390x armhf i386 riscv64; do
  host_started=$SECONDS
  make cross CROSS_HOSTS=$host WERROR=ON
  echo "cross step, $host: $((SECONDS - host_started)) s"
done
echo "cross step: $((SECONDS - started)) s"
