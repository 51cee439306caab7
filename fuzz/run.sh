#!/usr/bin/env bash
# Runs every fuzz target in BUILD_DIR/fuzz for SECONDS each, starting from the
# committed seed corpus (copied, so the committed one stays small). A file
# fuzz/NAME.options holds extra libFuzzer options for target NAME.
set -euo pipefail
build_dir=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
work=$here/corpus-work
status=0
for target in "$build_dir"/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  mkdir -p "$work/$name"
  if [ -d "$here/corpus/$name" ]; then cp -n "$here/corpus/$name"/* "$work/$name"/ 2>/dev/null || true; fi
  options=()
  if [ -f "$here/$name.options" ]; then read -r -a options <"$here/$name.options"; fi
  echo "== $name: $seconds s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "${options[@]}" "$work/$name" 2>"$work/$name.log"; then
    tail -n 40 "$work/$name.log"
    status=1
  fi
  grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' "$work/$name.log" || true
  grep -E 'cov: [0-9]+' "$work/$name.log" | tail -n 1 || true
done
exit $status
