#!/usr/bin/env bash
# The console on a real terminal: the console driver on a pseudo-terminal of
# 80 x 25, rendered by a terminal emulator and compared with the driver's own
# screen model; the cursor must be visible afterwards, and the terminal must
# be left scrolling as a whole after an error report and after the process
# is ended by SIGINT (the cases are in lib/console_cases.py).
set -u
source "$(dirname "$0")/lib/cases.bash"
source "$(dirname "$0")/lib/python.bash"

scene="$bin_dir/console_scene"
if [ ! -x "$scene" ]; then
  fail "the driver $scene is missing"
  finish
fi
# Not exec: the test's own end comes after the cases and removes its work
# directory, where the cases make theirs.
TMPDIR="$work" "$python" "$(dirname "$0")/lib/console_cases.py" "$scene"
exit $?
