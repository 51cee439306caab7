#!/usr/bin/env bash
# CI of the browser build: installs what a fresh machine lacks (Debian's
# emscripten and chromium, the page's npm packages), builds the page and the
# Node build (make web), runs the Node build through the whole-program tests
# and the host comparison, and the page's scenarios in headless Chromium
# beside the native program and the Node build in tmux (make web-test).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

# Debian packages, each known by a file of it; Node and npm by their
# commands, since a machine may have them from another packaging of Node
# (playwright-core needs Node 20 or later).
declare -A packages=(
  [cmake]=/usr/bin/cmake [ninja-build]=/usr/bin/ninja [g++]=/usr/bin/g++
  [libgtest-dev]=/usr/include/gtest/gtest.h
  [libgmock-dev]=/usr/include/gmock/gmock.h [libgmp-dev]=/usr/include/gmpxx.h
  [tmux]=/usr/bin/tmux [mandoc]=/usr/bin/mandoc
  [emscripten]=/usr/bin/emcc [chromium]=/usr/bin/chromium)
missing=()
for package in "${!packages[@]}"; do
  [ -e "${packages[$package]}" ] || missing+=("$package")
done
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

(cd web && npm ci --no-audit --no-fund)
# A compiler warning fails the WebAssembly builds; the native build they are
# compared with is the other steps' concern.
make web-test WEB_WERROR=ON

echo "web CI: $(( $(date +%s) - started )) s"
