#!/usr/bin/env bash
# Counts the system calls of a full 1000-record run, traced with strace, with
# standard output redirected to a file and no terminal at all (a new session,
# standard input from /dev/null): AC.DAT is read in 512-byte reads, each
# listing is written in 512-byte writes plus the last part, standard output
# gets one write per line, and nothing else is done per line or per byte.
set -u
source "$(dirname "$0")/lib/cases.bash"
data="$fixtures/thousand-records.dat"

command -v strace >/dev/null || skip_test "strace is not installed"
command -v setsid >/dev/null || skip_test "setsid is not installed (util-linux)"
strace -f -o /dev/null true 2>/dev/null || skip_test "strace cannot trace here (ptrace not permitted)"
cp "$data" "$work/AC.DAT"
(cd "$work" && setsid --wait strace -f -y -e trace=desc -o "$work/trace" "$dialsort" \
  >"$work/stdout.bin" </dev/null)
status=$?

# expect WHAT ACTUAL EXPECTED
expect() {
  if [ "$2" = "$3" ]; then pass; else fail "$1: $2, expected $3"; fi
}

expect "exit status" "$status" 0

# calls FD_PATTERN SYSCALL: the traced calls of SYSCALL on a descriptor whose
# path ends in the pattern (-y shows each descriptor as N</path>).
calls() {
  grep -E "^[0-9]+ +$2\([0-9]+<[^>]*$1>" "$work/trace"
}
count() { calls "$1" "$2" | wc -l; }
blocks() { echo $((($1 + 511) / 512)); }

size_of() { stat -c %s "$1"; }

# The data file: one 512-byte read per block and the read that finds the end.
data_size=$(size_of "$work/AC.DAT")
expect "reads of AC.DAT" "$(count /AC.DAT read)" $(($(blocks "$data_size") + 1))
expect "reads of AC.DAT asking other than 512 bytes" \
  "$(calls /AC.DAT read | grep -vcE ', 512\) += ')" 0

# Each listing: 512-byte writes and the last part, one seek to the end at
# the close, and at most the cut of the old contents at the first flush,
# whose position query may be the only other seek.
for listing in ACDATA.A ACDATA.N; do
  size=$(size_of "$work/$listing")
  expect "$listing size" "$([ "$size" -gt 0 ] && echo nonempty)" nonempty
  expect "writes of $listing" "$(count "/$listing" write)" "$(blocks "$size")"
  expect "writes of $listing other than 512 bytes, before the last" \
    "$(calls "/$listing" write | head -n -1 | grep -vcE ', 512\) += 512$')" 0
  expect "seeks to the end of $listing" "$(calls "/$listing" lseek | grep -c SEEK_END)" 1
  other_seeks=$(calls "/$listing" lseek | grep -vc SEEK_END)
  if [ "$other_seeks" -le 1 ]; then pass; else fail "$listing: $other_seeks seeks besides the one to the end"; fi
  cuts=$(count "/$listing" ftruncate)
  if [ "$cuts" -le 1 ]; then pass; else fail "$listing: $cuts cuts"; fi
  others=$(grep -E "^[0-9]+ +[a-z0-9_]+\([0-9]+<[^>]*/$listing>" "$work/trace" |
    grep -vcE "^[0-9]+ +(write|lseek|ftruncate)\(")
  # Opening, the device and directory tests, closing: a handful, whatever
  # the number of lines.
  if [ "$others" -le 8 ]; then pass; else fail "$listing: $others calls besides writes and seeks"; fi
done

# Standard output: one write per line, the two headings and two listings of
# 333 lines (999 rows, three to a line).
lines=$(grep -c $'\r$' "$work/stdout.bin")
expect "lines on standard output" "$lines" 668
expect "writes to standard output" "$(count /stdout.bin write)" "$lines"

# Nothing per line anywhere: no syncing, and only the few terminal queries
# of the start.
expect "fsync and fdatasync calls" "$(grep -cE '^[0-9]+ +f(data)?sync\(' "$work/trace")" 0
ioctls=$(grep -cE '^[0-9]+ +ioctl\(' "$work/trace")
if [ "$ioctls" -le 6 ]; then pass; else fail "$ioctls ioctl calls"; fi
lseeks=$(grep -cE '^[0-9]+ +lseek\(' "$work/trace")
if [ "$lseeks" -le 4 ]; then pass; else fail "$lseeks seeks in the whole run, expected at most 4"; fi

if [ "$failed" -ne 0 ]; then
  echo "--- calls on the program's files:"
  grep -E '(AC\.DAT|ACDATA\.|stdout\.bin)>' "$work/trace" | grep -v 'write(1<' | head -60
fi
finish
