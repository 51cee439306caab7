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

# Milliseconds per run of "$1 <$3 >/dev/null" and of "$2 <$3 >/dev/null",
# over $runs runs of each taken in turn, so that a change in the machine's
# load falls on both alike.
milliseconds_per_run() {
  local first=$1 second=$2 input=$3 a b t1=0 t2=0
  for ((i = 0; i < runs; ++i)); do
    a=${EPOCHREALTIME/./}
    "$first" <"$input" >/dev/null
    b=${EPOCHREALTIME/./}
    t1=$((t1 + b - a))
    "$second" <"$input" >/dev/null
    a=${EPOCHREALTIME/./}
    t2=$((t2 + a - b))
  done
  awk -v t1="$t1" -v t2="$t2" -v n="$runs" \
    'BEGIN { printf "%.3f %.3f\n", t1 / n / 1e3, t2 / n / 1e3 }'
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

printf '%-34s %10s %10s %6s %10s %6s\n' "run (ms per run, system calls)" \
  korvat C ratio korvat C
label() {
  case $1 in
    file.in) echo "1000-pair file, $(wc -c <POINTS.DAT) B" ;;
    typed.in) echo "1000 typed points, $(wc -c <typed.in) B" ;;
    *) echo "1000 typed, padded, $(wc -c <"$1") B" ;;
  esac
}

for input in file.in typed.in typed_long.in; do
  read -r k c < <(milliseconds_per_run "$korvat" "$baseline" "$input")
  ratio=$(awk -v k="$k" -v c="$c" 'BEGIN { printf "%.2f", k / c }')
  printf '%-34s %10s %10s %6s %10s %6s\n' "$(label "$input")" \
    "$k" "$c" "$ratio" "$(system_calls "$korvat" "$input")" \
    "$(system_calls "$baseline" "$input")"
done
if [ -n "${KORVAT_BENCH_DETAIL:-}" ]; then
  strace -c -f "$korvat" <typed.in >/dev/null
  strace -c -f "$korvat" <file.in >/dev/null
fi
