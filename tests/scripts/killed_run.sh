#!/usr/bin/env bash
# A test that is itself ended leaves no dialsort behind: a case of the
# pseudo-terminal harness (its dialsort a job in the background of the
# terminal) and a script test on the shared preamble, each ended (by
# SIGTERM, SIGINT or SIGHUP, the harness also by SIGKILL) while the dialsort
# it started waits in the open of a FIFO AC.DAT that nobody writes. Once the
# test has ended, that dialsort is gone.
set -u
source "$(dirname "$0")/lib/cases.bash"
command -v python3 >/dev/null 2>&1 || skip_test "python3 is not installed"

preamble="$source_dir/tests/scripts/lib/cases.bash"

# The stand-in for a pseudo-terminal case: the harness runs dialsort as a job
# in the background of its terminal (which its hangup does not reach) and
# waits for it to end.
cat >"$work/pty_case.py" <<EOF
import sys
sys.path.insert(0, "$source_dir/tests/scripts/lib")
from ptyjob import PtyJob
job = PtyJob([sys.argv[1]], ".", foreground=False)
job.start()
job.wait(lambda: job.ended)
EOF

# The stand-in for a script test: the preamble, a dialsort in the background
# on the FIFO, and a wait for it.
cat >"$work/script_test.sh" <<EOF
source "$preamble"
"\$1" &
wait
EOF

# waiting_dialsort DIR: the pid of a dialsort (after its exec) whose current
# directory is DIR and that sleeps in its open of the FIFO there.
waiting_dialsort() {
  local proc pid
  for proc in /proc/[0-9]*; do
    pid=${proc#/proc/}
    [ "$(readlink "$proc/exe" 2>/dev/null)" = "$(readlink -f "$dialsort")" ] || continue
    [ "$(readlink "$proc/cwd" 2>/dev/null)" = "$1" ] || continue
    [ "$(cut -d' ' -f1 "$proc/syscall" 2>/dev/null)" != running ] || continue
    echo "$pid"
    return 0
  done
  return 1
}

# gone PID: no process PID, or only its remains (a zombie).
gone() { [ ! -e "/proc/$1" ] || [ "$(process_state "$1")" = Z ]; }
process_state() {
  local line rest
  read -r line 2>/dev/null <"/proc/$1/stat" || return 1
  rest=${line##*) }
  echo "${rest%% *}"
}

# killed_case WHAT SIGNAL COMMAND...: COMMAND runs in a directory of its own
# holding the FIFO; once its dialsort waits there, COMMAND gets SIGNAL.
killed_case() {
  local what=$1 signal=$2 dir test_pid program status
  shift 2
  begin_case "$what, ended by SIG$signal"
  cases=$((cases + 1))
  dir="$work/case-$cases"
  mkdir "$dir" && mkfifo "$dir/AC.DAT"
  (cd "$dir" && exec "$@" >"$dir.log" 2>&1) &
  test_pid=$!
  if ! await 'program=$(waiting_dialsort "$dir")' "dialsort waiting on the FIFO in $dir"; then
    note "the test did not start a dialsort that waits on the FIFO ($(cat "$dir.log"))"
    kill -KILL "$test_pid" 2>/dev/null
    wait "$test_pid"
    end_case
    return
  fi
  kill -"$signal" "$test_pid"
  wait "$test_pid"
  status=$?
  [ "$status" -ne 0 ] || note "the ended test answered status 0"
  # The test has ended; its dialsort goes with it (killed by the test, or
  # by the session leader of the terminal once the test is gone).
  if ! await 'gone "$program"' "end of dialsort $program"; then
    note "dialsort $program outlived the test (state $(process_state "$program"))"
    kill -KILL "$program" 2>/dev/null
  fi
  end_case
}

cases=0
for signal in TERM INT HUP KILL; do
  killed_case "the pty harness" "$signal" python3 "$work/pty_case.py" "$dialsort"
done
for signal in TERM INT HUP; do
  killed_case "a script test" "$signal" bash "$work/script_test.sh" "$dialsort"
done

finish
