#!/usr/bin/env bash
# CI for the other architectures: installs the cross compilers and
# qemu-user when missing, then builds korvat and its unit tests for aarch64
# and for big-endian s390x, runs the unit tests under qemu, and runs the
# release build's whole-program tests and the host comparison on each
# cross-built korvat (make cross, through make host-whole).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

source .ci/install_missing.sh
install_missing cmake ninja-build g++ libgtest-dev libgmock-dev googletest libgmp-dev \
  g++-aarch64-linux-gnu g++-s390x-linux-gnu qemu-user

make cross WERROR=ON
echo "cross step: $((SECONDS - started)) s"
