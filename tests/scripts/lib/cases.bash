# Shared by the script tests that run the built program case by case: the
# program, a temporary directory removed at the end, the counts of cases,
# and the plain run of the example data that the cases hold their listings
# against.
#
#   source "$(dirname "$0")/lib/cases.bash"
#   plain_run [COMMAND...]     # $work/clean/ACDATA.A and .N, $work/clean.out
#   begin_case "what"; ...; note "what went wrong"; ...; end_case
#   finish                     # the counts, and the exit status

dialsort="$DIALSORT_BIN_DIR/dialsort"
source_dir="$DIALSORT_SOURCE_DIR"
passed=0
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case_faults=0
note() { echo "  FAIL: $*"; case_faults=$((case_faults + 1)); }
begin_case() { echo "case: $1"; case_faults=0; }
end_case() {
  if [ "$case_faults" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}

# plain_run [COMMAND...]: the example data in $work/clean, run with COMMAND
# in front of the program (setsid -w, say), standard output to
# $work/clean.out. Ends the test when the run does not give both listings.
plain_run() {
  mkdir "$work/clean" && cp "$source_dir/examples/AC.DAT" "$work/clean/"
  (cd "$work/clean" && "$@" "$dialsort" >"$work/clean.out" </dev/null 2>/dev/null)
  if [ $? != 0 ] || [ ! -s "$work/clean/ACDATA.A" ] || [ ! -s "$work/clean/ACDATA.N" ]; then
    echo "FAIL: the plain run does not give the listings this test is built on"
    echo "0 passed, 1 failed"
    exit 1
  fi
}

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ] || exit 1
  exit 0
}
