#!/usr/bin/env bash
# CI for the other architectures: installs the cross compilers and
# qemu-user when missing, then builds korvat and its unit tests for aarch64
# and for big-endian s390x, runs the unit tests under qemu, and runs the
# release build's whole-program tests and the host comparison (at least
# 300 random runs) on each cross-built korvat (make cross).
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/install_missing.sh
install_missing cmake ninja-build g++ libgtest-dev libgmock-dev googletest libgmp-dev \
  g++-aarch64-linux-gnu g++-s390x-linux-gnu qemu-user

runs=${KORVAT_COMPARE_RUNS:-300}
if [ "$runs" -lt 300 ]; then runs=300; fi
start=$SECONDS
make cross COMPARE_RUNS="$runs" WERROR=ON
echo "cross step: $((SECONDS - start)) s"
