#!/usr/bin/env bash
# Whole-process benchmark: a dialsort program against the C floor
# (bench/floor.c: the same 512-byte reads, a library sort by name and by
# code, the same 512-byte listing writes and one write per standard-output
# line, and nothing else), both run in one directory on the same AC.DAT with
# standard output to a file and standard input from /dev/null, as alternated
# pairs (bench/alternated_runs.c). Prints the median of the pairs' ratios;
# with valgrind installed, also each program's instructions as callgrind
# counts them for the whole process, the dynamic loader's included. Measures
# and reports only: never fails on a slow result.
#
#   bench/process-benchmark.sh DIALSORT [PAIRS [DATA_FILE]]
#
# DIALSORT is the program to measure (for the default build, the one that
# `cmake -S . -B build && cmake --build build` makes); PAIRS defaults to 400;
# DATA_FILE to tests/fixtures/thousand-records.dat. The floor and the timer
# are built with ${CC:-gcc} -O2.
set -eu
dialsort=$(realpath "${1:?usage: process-benchmark.sh DIALSORT [PAIRS [DATA_FILE]]}")
pairs=${2:-400}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
data=$(realpath "${3:-$source_dir/tests/fixtures/thousand-records.dat}")
compiler=${CC:-gcc}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$compiler" -O2 -o "$work/floor" "$source_dir/bench/floor.c"
"$compiler" -O2 -o "$work/alternated_runs" "$source_dir/bench/alternated_runs.c"
mkdir "$work/run"
cp "$data" "$work/run/AC.DAT"
cd "$work/run"

echo "data: $data ($(stat -c %s AC.DAT) bytes); program: $dialsort"
# A short first round of each, so that both start from warm caches.
"$work/alternated_runs" "$pairs" 20 stdout.bin "$dialsort" "$work/floor" |
  sed 's/^/whole process, dialsort (A) against the C floor (B), /'

if command -v valgrind >/dev/null; then
  for program in "$dialsort" "$work/floor"; do
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$program" \
      >stdout.bin </dev/null 2>"$work/callgrind.log" || true
    total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind.log")
    # What runs outside main: the dynamic loader and the start and end of
    # the C and C++ runtimes.
    in_main=$(callgrind_annotate --inclusive=yes "$work/callgrind.out" 2>/dev/null |
      awk '/:main \[/ { gsub(",", "", $1); if ($1 + 0 > most) most = $1 + 0 } END { print most + 0 }')
    echo "instructions (callgrind, whole process): $(basename "$program") $total," \
      "of them outside main $((total - in_main))"
  done
else
  echo "valgrind is not installed: no instruction counts"
fi
