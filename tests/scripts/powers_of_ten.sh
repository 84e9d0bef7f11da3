#!/usr/bin/env bash
# Regenerates the stored powers of ten with tools/powers_of_ten.py and checks
# that the checked-in textio/PowersOfTen.h is byte for byte what it prints:
# the table is computed from exact integers, never edited by hand. Skipped
# when python3 is missing.
set -u
source_dir="$DIALSORT_SOURCE_DIR"
if ! command -v python3 >/dev/null 2>&1; then
  echo "SKIP: python3 is not installed"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/dialsort-powers.XXXXXX")
trap 'rm -rf "$work"' EXIT

if ! python3 "$source_dir/tools/powers_of_ten.py" >"$work/PowersOfTen.h"; then
  echo "FAIL: tools/powers_of_ten.py ended with an error"
  exit 1
fi
if ! diff -u "$source_dir/textio/PowersOfTen.h" "$work/PowersOfTen.h"; then
  echo "FAIL: textio/PowersOfTen.h is not what tools/powers_of_ten.py prints"
  exit 1
fi
echo "textio/PowersOfTen.h is what tools/powers_of_ten.py prints"
