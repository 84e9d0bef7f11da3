#!/usr/bin/env bash
# The run on a terminal against cat: a dialsort program on a pseudo-terminal
# of 80 x 25 (its controlling terminal, standard input, output and error)
# against `cat` sending the very bytes that the program sent to such a
# terminal, each run on a new terminal whose other side takes the bytes as
# they come, as alternated pairs (bench/terminal_runs.c). Prints the median
# of the pairs' ratios, and what the same terminal costs an empty program
# (/bin/true) and cat, so that the part of each can be told. Measures and
# reports only: never fails on a slow result.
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
  sed 's/^/on a terminal, cat of the bytes (A) against an empty program (B), /'
