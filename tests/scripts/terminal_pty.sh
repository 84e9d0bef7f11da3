#!/usr/bin/env bash
# dialsort on pseudo-terminals driven by a harness of the project's own
# (lib/ptyjob.py): any size, a job of a session leader under job control,
# signals, stalled and non-blocking terminals, the terminal's mode read from
# the slave side, final screens rendered by a terminal emulator (pyte). The
# cases are in lib/pty_cases.py; naming cases runs only those.
set -u
source "$(dirname "$0")/lib/cases.bash"
source "$(dirname "$0")/lib/python.bash"
# Not exec: the test's own end comes after the cases and removes its work
# directory, where the cases make theirs.
TMPDIR="$work" "$python" "$(dirname "$0")/lib/pty_cases.py" "$dialsort" "$fixtures" "$@"
exit $?
