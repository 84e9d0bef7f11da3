#!/usr/bin/env bash
# Regenerates the stored powers of ten with tools/powers_of_ten.py and checks
# that the checked-in textio/PowersOfTen.h is byte for byte what it prints:
# the table is computed from exact integers, never edited by hand. Skipped
# when python3 is missing.
set -u
source "$(dirname "$0")/lib/cases.bash"
command -v python3 >/dev/null 2>&1 || skip_test "python3 is not installed"

if ! python3 "$source_dir/tools/powers_of_ten.py" >"$work/PowersOfTen.h"; then
  fail "tools/powers_of_ten.py ended with an error"
elif ! diff -u "$source_dir/textio/PowersOfTen.h" "$work/PowersOfTen.h"; then
  fail "textio/PowersOfTen.h is not what tools/powers_of_ten.py prints"
else
  echo "textio/PowersOfTen.h is what tools/powers_of_ten.py prints"
  pass
fi
finish
