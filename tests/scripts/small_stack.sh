#!/usr/bin/env bash
# Runs the built dialsort under small stack limits. The record table has
# static storage, so the program's own frames are small: at 52 KiB the
# example data and a full table of 1000 records run to the end with status 0
# and their listings whole. The smallest limit at which the example data
# runs is shown beside that of an empty C program.
set -u
source "$(dirname "$0")/lib/cases.bash"
# A sanitizer's runtime needs a large stack of its own: the ordinary tree
# runs this test, a sanitizer tree does not register it.
if sanitized; then
  echo "skipped: a sanitized build needs a stack of its own"
  exit 77
fi

# run_case NAME DATA KIB: the run under a stack limit of KIB against the run
# without one.
run_case() {
  echo "case: $1 under a stack of $3 KiB"
  local dir="$work/$1" faults=0
  mkdir -p "$dir/plain" "$dir/small"
  cp "$2" "$dir/plain/AC.DAT" && cp "$2" "$dir/small/AC.DAT"
  (cd "$dir/plain" && "$dialsort" >../plain.out </dev/null 2>/dev/null)
  (cd "$dir/small" && ulimit -s "$3" && "$dialsort" >../small.out </dev/null 2>/dev/null)
  local status=$?
  [ "$status" = 0 ] || { echo "  FAIL: exit status $status, expected 0"; faults=1; }
  local name
  for name in ACDATA.A ACDATA.N; do
    [ -s "$dir/plain/$name" ] && cmp -s "$dir/small/$name" "$dir/plain/$name" ||
      { echo "  FAIL: $name is not the listing of the run without a limit"; faults=1; }
  done
  cmp -s "$dir/small.out" "$dir/plain.out" || { echo "  FAIL: standard output differs"; faults=1; }
  if [ "$faults" = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}

run_case example "$source_dir/examples/AC.DAT" 52
run_case full-table "$fixtures/thousand-records.dat" 52

# smallest COMMAND...: the smallest stack limit in KiB at which COMMAND ends
# with status 0 (in the example's directory).
smallest() {
  local kib
  for kib in $(seq 4 52); do
    if (cd "$work/example/small" && ulimit -s "$kib" && "$@" >/dev/null 2>&1 </dev/null); then
      echo "$kib"
      return
    fi
  done
  echo "more than 52"
}
echo "smallest stack limit: dialsort $(smallest "$dialsort" 2>/dev/null) KiB, true $(smallest /bin/true 2>/dev/null) KiB"

finish
