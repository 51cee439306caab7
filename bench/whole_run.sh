#!/usr/bin/env bash
# Whole runs of the program beside a minimal C program doing the same
# reading and printing (whole_run_baseline.c): a 1000-pair data file and
# 1000 typed points on redirected standard input. Prints the time per run,
# the ratio, and the system calls of one run of each (strace -c -f).
#   bash bench/whole_run.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?usage: whole_run.sh BUILD_DIR [RUNS]}
runs=${2:-200}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
korvat=$build/fit/korvat
baseline=$build/bench/whole_run_baseline
mkdir -p "$build/bench"
cc -O2 -o "$baseline" "$here/whole_run_baseline.c"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 1000 pairs of mixed numbers, and the same points typed one by one.
awk 'BEGIN { srand(1);
  for (i = 1; i <= 1000; ++i)
    printf "%.6g %.6g\r\n", i * 0.37 - 100, 3 + 2 * i + rand() }' >POINTS.DAT
printf '\r\nPOINTS.DAT\r\n' >file.in
awk 'BEGIN { srand(1); printf "n\r\n";
  for (i = 1; i <= 1000; ++i)
    printf "%.6g\r\n%.6g\r\n%s\r\n", i * 0.37 - 100, 3 + 2 * i + rand(),
           i < 1000 ? "" : "n" }' >typed.in
# The same points typed with many more bytes each: leading blanks and
# trailing zeros that do not change a value.
awk 'BEGIN { srand(1); printf "n\r\n"; pad = "                    ";
  for (i = 1; i <= 1000; ++i)
    printf "%s%.6g000000\r\n%s%.6g000000\r\n%s\r\n", pad, i * 0.37 - 100,
           pad, 3 + 2 * i + rand(), i < 1000 ? "" : "n" }' >typed_long.in

# Seconds per run, as a decimal, over $runs runs of "$1 <$2 >/dev/null".
seconds_per_run() {
  local program=$1 input=$2 start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; ++i)); do "$program" <"$input" >/dev/null; done
  end=$(date +%s%N)
  awk -v t=$((end - start)) -v n="$runs" 'BEGIN { printf "%.3f", t / n / 1e6 }'
}

# Total system calls of one run, as strace -c -f counts them.
system_calls() {
  local program=$1 input=$2
  strace -c -f -o calls.txt "$program" <"$input" >/dev/null
  awk '$NF == "total" { print $(NF-2) }' calls.txt
}

for program in "$korvat" "$baseline"; do
  "$program" <file.in >/dev/null; "$program" <typed.in >/dev/null  # warm up
done

printf '%-26s %12s %12s %8s %10s %10s\n' run "korvat ms" "C ms" ratio \
  "korvat sc" "C sc"
for input in file.in typed.in typed_long.in; do
  k=$(seconds_per_run "$korvat" "$input")
  c=$(seconds_per_run "$baseline" "$input")
  ratio=$(awk -v k="$k" -v c="$c" 'BEGIN { printf "%.2f", k / c }')
  printf '%-26s %12s %12s %8s %10s %10s\n' "$input ($(wc -c <"$input") B)" \
    "$k" "$c" "$ratio" "$(system_calls "$korvat" "$input")" \
    "$(system_calls "$baseline" "$input")"
done
if [ -n "${KORVAT_BENCH_DETAIL:-}" ]; then
  strace -c -f "$korvat" <typed.in >/dev/null
  strace -c -f "$korvat" <file.in >/dev/null
fi
