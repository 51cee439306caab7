#!/usr/bin/env bash
# Runs every benchmark program of a build: bench/run.sh BUILD_DIR [ARGS...]
# Further arguments go to each program (e.g. --benchmark_filter=...).
set -euo pipefail
build_dir=${1:?usage: bench/run.sh BUILD_DIR [benchmark arguments]}
shift
shopt -s nullglob
found=0
for program in "$build_dir"/bench/*_bench; do
  [[ -f $program && -x $program ]] || continue
  found=1
  echo "== $(basename "$program")"
  "$program" "$@"
done
if (( ! found )); then
  echo "no benchmark programs in $build_dir/bench" >&2
  exit 1
fi
