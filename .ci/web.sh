#!/usr/bin/env bash
# CI of the browser build: installs what a fresh machine lacks (Debian's
# emscripten and chromium, the page's npm packages), builds the page and the
# Node build (make web), runs the unit tests as WebAssembly under Node
# (make web-unit-test), the Node build through the whole-program tests and
# the host comparison, and the page's scenarios in headless Chromium beside
# the native program and the Node build in tmux (make web-test).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

source .ci/install_missing.sh
# Node and npm by their commands, whatever packaging of Node they come from
# (playwright-core needs Node 20 or later).
install_missing cmake ninja-build g++ libgtest-dev libgmock-dev libgmp-dev \
  tmux mandoc emscripten chromium nodejs@node npm@npm

(cd web && npm ci --no-audit --no-fund)
# A compiler warning fails the WebAssembly builds and the native build they
# are compared with, as in the other steps: the native build configured as
# they leave it is not built again.
make web-unit-test WERROR=ON
make web-test WERROR=ON

echo "web CI: $(( $(date +%s) - started )) s"
