# The preamble of every script test. Source it first:
#
#   source "$(dirname "$0")/lib/cases.bash"
#
# It gives the test:
#   $dialsort, $bin_dir     the program under test and its folder (DIALSORT_BIN_DIR)
#   $source_dir, $fixtures  the sources and the fixtures (DIALSORT_SOURCE_DIR, DIALSORT_FIXTURES)
#   $work                   a temporary directory of its own, removed at the end
#   $guard_seconds          how long a wait may take before it counts as a hang
#                           (DIALSORT_GUARD_SECONDS, default 300): only a guard, never
#                           a pause; its expiry is a failure that says so
#   at_exit COMMAND...      a command for the end (an unmount, ...), run before $work goes
#   begin_case "what"; ...; note "what went wrong"; ...; end_case
#   pass; fail "what went wrong"; check 'CONDITION' "what went wrong"
#   skip_part "what: why"   a part that this machine cannot run (a tool or a permission
#                           missing): counted as skipped; with DIALSORT_STRICT=1 a failure
#   skip_test "why"         the same for the whole test: exit 77, or a failure when strict
#   left_out "what: why"    a part that does not apply to this build (left to another
#                           tree, as the traced runs of a sanitized program): said, and
#                           neither a skip nor a failure
#   await 'CONDITION' "what"  waits until CONDITION holds (a state of a process or of a
#                           file, looked at again and again: never a time), for at most
#                           $guard_seconds; false, with a line that says so, on expiry
#   guarded COMMAND...      COMMAND under timeout "$guard_seconds"; status 124 on expiry,
#                           with a line that says so
#   plain_run [COMMAND...]  the example data run in $work/clean (listings) and $work/clean.out
#   finish                  the closing line "N passed, N failed, N skipped" and the status
#
# The test runs in a process group of its own. When it ends, or is ended by
# SIGTERM, SIGINT, SIGHUP or a lost reader (SIGPIPE), every process still in
# that group is killed, so that nothing it started (a program blocked on a
# FIFO, a helper) outlives it.

# process_group PID: the process group of PID, from /proc (the name in
# parentheses may hold blanks: the fields after it are counted).
process_group() {
  local line rest pgrp
  read -r line 2>/dev/null <"/proc/$1/stat" || return 1
  rest=${line##*) }
  read -r _ _ pgrp _ <<<"$rest"
  echo "$pgrp"
}
if [ "$(process_group $$)" != "$$" ]; then
  # A process group of its own: the same process, the same arguments.
  exec perl -e 'setpgrp(0, 0) or die "setpgrp: $!"; exec @ARGV or die "exec: $!"' \
    bash "$0" "$@"
fi

bin_dir="${DIALSORT_BIN_DIR:-}"
dialsort="$bin_dir/dialsort"
source_dir="${DIALSORT_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)}"
fixtures="${DIALSORT_FIXTURES:-$source_dir/tests/fixtures}"
guard_seconds="${DIALSORT_GUARD_SECONDS:-300}"
strict="${DIALSORT_STRICT:-0}"
passed=0
failed=0
skipped=0
work=$(mktemp -d "${TMPDIR:-/tmp}/dialsort-$(basename "$0" .sh).XXXXXX")

exit_commands=()
at_exit() { exit_commands+=("$(printf '%q ' "$@")"); }

# The other members of this test's process group.
group_members() {
  local stat pid
  for stat in /proc/[0-9]*; do
    pid=${stat#/proc/}
    [ "$pid" != "$$" ] && [ "$pid" != "$BASHPID" ] && [ "$(process_group "$pid")" = "$$" ] &&
      echo "$pid"
  done
}

end_of_test() {
  trap - EXIT TERM INT HUP PIPE
  local members command
  members=$(group_members)
  [ -z "$members" ] || kill -KILL $members 2>/dev/null
  for command in "${exit_commands[@]}"; do eval "$command" 2>/dev/null; done
  chmod -R u+rwx "$work" 2>/dev/null
  rm -rf "$work"
}
trap end_of_test EXIT
trap 'end_of_test; exit 143' TERM
trap 'end_of_test; exit 130' INT
trap 'end_of_test; exit 129' HUP
trap 'end_of_test; exit 141' PIPE

case_faults=0
note() { echo "  FAIL: $*"; case_faults=$((case_faults + 1)); }
begin_case() { echo "case: $1"; case_faults=0; }
end_case() {
  if [ "$case_faults" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}
pass() { passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
# check CONDITION MESSAGE: CONDITION is evaluated; MESSAGE is said when it fails.
check() {
  if eval "$1"; then pass; else fail "$2"; fi
}

# Each skip goes to standard output and, where DIALSORT_SKIP_LOG names a file,
# into it with the test's name, so that the whole run can count and show them.
log_skip() {
  [ -z "${DIALSORT_SKIP_LOG:-}" ] || echo "$(basename "$0" .sh): $*" >>"$DIALSORT_SKIP_LOG"
}
skip_part() {
  if [ "$strict" = 1 ]; then
    fail "strict: cannot run $*"
  else
    echo "skipped: $*"
    log_skip "$*"
    skipped=$((skipped + 1))
  fi
}
skip_test() {
  if [ "$strict" = 1 ]; then
    echo "FAIL: strict: the test cannot run: $*"
    echo "$passed passed, $((failed + 1)) failed"
    exit 1
  fi
  echo "skipped: $*"
  log_skip "$*"
  exit 77
}
left_out() { echo "left out: $*"; }

await() {
  local deadline=$((SECONDS + guard_seconds))
  until eval "$1"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "  (timed out: no $2 after $guard_seconds s)"
      return 1
    fi
    sleep 0.02
  done
}

guarded() {
  local status=0
  timeout "$guard_seconds" "$@" || status=$?
  [ "$status" != 124 ] || echo "  (timed out: $1 had not ended after $guard_seconds s)" >&2
  return "$status"
}

# sanitized: whether the program under test is built with a sanitizer.
sanitized() {
  ldd "$dialsort" 2>/dev/null | grep -qE 'lib(a|ub|t)san' || grep -qa __asan_init "$dialsort"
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
  echo "$passed passed, $failed failed, $skipped skipped"
  [ "$failed" -eq 0 ] || exit 1
  # Nothing passed and something was skipped: the test as a whole is a skip.
  [ "$passed" -gt 0 ] || [ "$skipped" -eq 0 ] || exit 77
  exit 0
}
