#!/usr/bin/env bash
# The peak memory of a full 1000-record run (the largest resident set that
# /usr/bin/time reports) stays within 1 MiB of that of a minimal C++ program
# built in the same tree with the same compiler, flags and link options
# (tests/drivers/memory_baseline.cpp): the program's own start-up, table and
# buffers cost less than a mebibyte over the C++ runtime's.
set -u
source "$(dirname "$0")/lib/cases.bash"
data="$fixtures/thousand-records.dat"
baseline="$bin_dir/memory_baseline"
limit_kib=1024

[ -x /usr/bin/time ] || skip_test "/usr/bin/time is not installed (time)"
# Under the sanitizers the peak memory is mostly theirs: the ordinary tree
# runs this test, a sanitizer tree does not register it.
if sanitized; then
  echo "skipped: under the sanitizers the peak memory is mostly theirs"
  exit 77
fi
if [ ! -x "$baseline" ]; then
  fail "the minimal program $baseline is not built"
  finish
fi

# peak_kib PROGRAM: the smallest of three peaks, run in a directory that
# holds the 1000-record AC.DAT, standard output to a file.
peak_kib() {
  local best=""
  for _ in 1 2 3; do
    (cd "$work/run" && /usr/bin/time -v -o "$work/time.txt" "$1" >"$work/stdout.bin" </dev/null)
    local kib
    kib=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time.txt")
    if [ -z "$best" ] || [ "$kib" -lt "$best" ]; then best=$kib; fi
  done
  echo "$best"
}

mkdir -p "$work/run"
cp "$data" "$work/run/AC.DAT"
minimal_kib=$(peak_kib "$baseline")
dialsort_kib=$(peak_kib "$dialsort")
if [ ! -s "$work/run/ACDATA.N" ]; then
  fail "dialsort wrote no ACDATA.N"
  finish
fi
echo "peak resident set: dialsort $dialsort_kib KiB, minimal C++ program $minimal_kib KiB"
over=$((dialsort_kib - minimal_kib))
check '[ "$over" -le "$limit_kib" ]' \
  "dialsort needs $over KiB more than the minimal program (limit $limit_kib KiB)"
finish
