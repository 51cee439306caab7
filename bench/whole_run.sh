#!/usr/bin/env bash
# Whole runs of the program beside a minimal C program doing the same
# reading and printing (whole_run_baseline.c): a 1000-pair data file, 1000
# typed points on redirected standard input, and the same points padded
# with blanks and zeros. Prints the median time per run, the ratio, the
# instructions of one run of each (valgrind --tool=callgrind, where
# valgrind is installed) and its system calls (strace -c -f).
#   bash bench/whole_run.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?usage: whole_run.sh BUILD_DIR [RUNS]}
runs=${2:-200}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
korvat=$build/fit/korvat
baseline=$build/bench/whole_run_baseline
mkdir -p "$build/bench"
timer=$build/bench/run_timer
cc -O2 -o "$baseline" "$here/whole_run_baseline.c"
# The same C program linked as korvat is on a native Linux build, with no
# loader to run at start: it shows the work of a run apart from the link.
baseline_static=$build/bench/whole_run_baseline_static
if ! cc -O2 -static-pie -o "$baseline_static" "$here/whole_run_baseline.c" \
    2>/dev/null; then
  baseline_static=
fi
cc -O2 -o "$timer" "$here/run_timer.c"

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

# Median milliseconds per run of "$1 <$3 >/dev/null" and of
# "$2 <$3 >/dev/null", wall and processor time, over $runs runs of each
# taken in turn (run_timer.c), so that a change in the machine's load falls
# on both alike; the median leaves out the runs that another process held
# up.
milliseconds_per_run() {
  "$timer" "$runs" "$3" "$1" "$2"
}

# Instructions of one run, as callgrind counts them; "-" without valgrind.
instructions() {
  local program=$1 input=$2
  if ! command -v valgrind >/dev/null; then
    echo -
    return
  fi
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" \
    <"$input" 2>&1 >/dev/null | awk '/refs:/ { gsub(",", "", $NF); print $NF }'
}

# Total system calls of one run, as strace -c -f counts them.
system_calls() {
  local program=$1 input=$2
  strace -c -f -o calls.txt "$program" <"$input" >/dev/null
  awk '$NF == "total" { print $(NF-2) }' calls.txt
}

# Peak resident memory of one run in kilobytes, as GNU time reports it (its
# own small size before the program starts is the floor); "-" without it.
peak_memory() {
  local program=$1 input=$2
  if [ ! -x /usr/bin/time ]; then
    echo -
    return
  fi
  /usr/bin/time -f %M -o peak.txt "$program" <"$input" >/dev/null
  cat peak.txt
}

for program in "$korvat" "$baseline"; do
  "$program" <file.in >/dev/null; "$program" <typed.in >/dev/null  # warm up
done

echo "Median milliseconds per run (wall, and processor time user + system),"
echo "instructions of one run (callgrind), system calls of one run (strace),"
echo "peak resident kilobytes of one run (GNU time):"
label() {
  case $1 in
    file.in) echo "1000-pair file, $(wc -c <POINTS.DAT) B" ;;
    typed.in) echo "1000 typed points, $(wc -c <typed.in) B" ;;
    *) echo "1000 typed, padded, $(wc -c <"$1") B" ;;
  esac
}

ratio() { awk -v k="$1" -v c="$2" 'BEGIN { if (c > 0) printf "%.2f", k / c; else print "-" }'; }

# One row per input, korvat beside the C program "$1".
compare_with() {
  local c_program=$1
  row() { printf '%-30s %7s %7s %5s %7s %7s %5s %10s %10s %5s %5s %3s %6s %6s\n' "$@"; }
  row run "wall k" C ratio "cpu k" C ratio "instr k" C ratio calls C \
    "KB k" C
  for input in file.in typed.in typed_long.in; do
    read -r k c kcpu ccpu < <(milliseconds_per_run "$korvat" "$c_program" "$input")
    ik=$(instructions "$korvat" "$input")
    ic=$(instructions "$c_program" "$input")
    row "$(label "$input")" "$k" "$c" "$(ratio "$k" "$c")" \
      "$kcpu" "$ccpu" "$(ratio "$kcpu" "$ccpu")" "$ik" "$ic" "$(ratio "$ik" "$ic")" \
      "$(system_calls "$korvat" "$input")" "$(system_calls "$c_program" "$input")" \
      "$(peak_memory "$korvat" "$input")" "$(peak_memory "$c_program" "$input")"
  done
}

compare_with "$baseline"
if [ -n "$baseline_static" ] && file -b "$korvat" | grep -q static; then
  echo
  echo "The same runs against the C program linked static-pie as korvat is:"
  compare_with "$baseline_static"
fi
if [ -n "${KORVAT_BENCH_DETAIL:-}" ]; then
  strace -c -f "$korvat" <typed.in >/dev/null
  strace -c -f "$korvat" <file.in >/dev/null
fi
