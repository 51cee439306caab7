#!/usr/bin/env bash
# CI of the browser build: installs what a fresh machine lacks (Debian's
# emscripten and chromium, the page's npm packages), builds the page and the
# Node build, runs the Node build through the whole-program tests and the
# page's scenarios in headless Chromium beside the native program in tmux.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev tmux groff-base
          emscripten nodejs npm chromium)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

(cd web && npm ci --no-audit --no-fund)
make web
make build
(cd web && npm test)

echo "web CI: $(( $(date +%s) - started )) s"
