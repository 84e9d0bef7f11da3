#!/usr/bin/env bash
# The run on a terminal against cat: a dialsort program on a pseudo-terminal
# of 80 x 25 (its controlling terminal, standard input, output and error)
# against `cat` sending the very bytes that the program sent to such a
# terminal, each run on a new terminal whose other side takes the bytes as
# they come, as alternated pairs (bench/terminal_runs.c). Prints the median
# of the pairs' ratios; cat against an empty program (/bin/true) and the run
# against itself with standard output on /dev/null, so that what the bytes
# cost cat and what drawing them costs the run can be told apart. Measures
# and reports only: never fails on a slow result.
#
#   bench/terminal-benchmark.sh DIALSORT [PAIRS [DATA_FILE]]
#
# PAIRS defaults to 400; DATA_FILE to tests/fixtures/thousand-records.dat.
# The timer is built with ${CC:-gcc} -O2.
set -eu
dialsort=$(realpath "${1:?usage: terminal-benchmark.sh DIALSORT [PAIRS [DATA_FILE]]}")
pairs=${2:-400}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
data=$(realpath "${3:-$source_dir/tests/fixtures/thousand-records.dat}")
compiler=${CC:-gcc}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$compiler" -O2 -o "$work/terminal_runs" "$source_dir/bench/terminal_runs.c"
mkdir "$work/run"
cp "$data" "$work/run/AC.DAT"
cd "$work/run"

"$work/terminal_runs" --capture "$work/screen.bin" "$dialsort"
if ! grep -q "Sorting by Area code" "$work/screen.bin"; then
  echo "the run on the terminal did not draw both listings" >&2
  exit 1
fi
echo "data: $data ($(stat -c %s AC.DAT) bytes); program: $dialsort;" \
  "$(stat -c %s "$work/screen.bin") bytes to the terminal"
# A short first round of each, so that both start from warm caches.
"$work/terminal_runs" "$pairs" 20 "$dialsort" -- cat "$work/screen.bin" |
  sed 's/^/on a terminal, dialsort (A) against cat of its bytes (B), /'
"$work/terminal_runs" "$pairs" 20 cat "$work/screen.bin" -- /bin/true |
  tee "$work/bytes.txt" |
  sed 's/^/on a terminal, cat of the bytes (A) against an empty program (B), /'
# What drawing costs the run: the same run with its standard output on
# /dev/null (the terminal only cleared), both started by the same shell.
"$work/terminal_runs" "$pairs" 20 sh -c 'exec "$0"' "$dialsort" -- \
  sh -c 'exec "$0" >/dev/null' "$dialsort" |
  tee "$work/drawing.txt" |
  sed 's/^/on a terminal, dialsort (A) against dialsort with standard output on \/dev\/null (B), /'
# The two differences of medians: what the screen costs the run, and what
# the same bytes cost cat.
median() { sed -E "s/.* $1 median ([0-9]+) us.*/\1/" "$2"; }
drawing=$(($(median A "$work/drawing.txt") - $(median B "$work/drawing.txt")))
bytes=$(($(median A "$work/bytes.txt") - $(median B "$work/bytes.txt")))
echo "the screen costs the run $drawing us; the same bytes cost cat $bytes us" \
  "(ratio $(awk -v a="$drawing" -v b="$bytes" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'))"
