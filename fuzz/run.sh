#!/usr/bin/env bash
# Runs every fuzz target in BUILD_DIR/fuzz for SECONDS each, as many at a
# time as the machine has processors (each target is one process). A target
# NAME reads the committed seeds in fuzz/corpus/NAME (a few files, each
# named for what it holds) and grows its own working corpus in
# BUILD_DIR/corpus/NAME, kept from run to run; libFuzzer writes only to that
# first folder, so the seeds stay as committed. A file fuzz/NAME.options
# holds extra libFuzzer options for target NAME.
set -euo pipefail
build_dir=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
work=$(cd "$build_dir" && pwd)/corpus
jobs=$(nproc 2>/dev/null || echo 1)
status=0

# One target's run; its output in $work/NAME.log, its exit status in
# $work/NAME.status.
fuzz_one() {
  local target=$1 name=$2
  local corpora=("$work/$name") options=()
  if [ -d "$here/corpus/$name" ]; then corpora+=("$here/corpus/$name"); fi
  if [ -f "$here/$name.options" ]; then read -r -a options <"$here/$name.options"; fi
  local result=0
  # A failing input is written beside the working corpus, not into the tree.
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/$name-" "${options[@]}" "${corpora[@]}" \
    >"$work/$name.log" 2>&1 || result=$?
  echo "$result" >"$work/$name.status"
}

# Whether the folder holds a file named by 40 hexadecimal digits.
hash_named() {
  local file
  for file in "$1"/*; do
    [[ ${file##*/} =~ ^[0-9a-f]{40}$ ]] && return 0
  done
  return 1
}

names=()
for target in "$build_dir"/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  seeds=$here/corpus/$name
  # libFuzzer names what it writes by the hash of its content; such a file
  # among the seeds is a working corpus committed by mistake.
  if [ -d "$seeds" ] && hash_named "$seeds"; then
    echo "$seeds: files named by their hash are libFuzzer's output, not seeds" >&2
    status=1
  fi
  mkdir -p "$work/$name"
  rm -f "$work/$name.status"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$target" "$name" &
  names+=("$name")
done
wait

for name in "${names[@]}"; do
  echo "== $name: $seconds s"
  if [ "$(cat "$work/$name.status" 2>/dev/null || echo 1)" != 0 ]; then
    tail -n 40 "$work/$name.log"
    status=1
  fi
  grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' "$work/$name.log" || true
  grep -E 'cov: [0-9]+' "$work/$name.log" | tail -n 1 || true
done
exit $status
