# dialsort's screen as a user meets it, on pseudo-terminals driven by the
# project's own harness (lib/ptyjob.py): drawn again at once while the run
# waits, a terminal smaller than the screen, the keys of the run and of the
# pause, a report in the background, the glyphs in the locale's character
# set. The cases are in lib/screen_cases.py.
set -u
source "$(dirname "$0")/lib/cases.bash"
source "$(dirname "$0")/lib/python.bash"
# Not exec: the test's own end comes after the cases and removes its work
# directory, where the cases make theirs.
TMPDIR="$work" "$python" "$(dirname "$0")/lib/screen_cases.py" "$dialsort" "$fixtures" "$@"
exit $?
