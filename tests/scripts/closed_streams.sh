#!/usr/bin/env bash
# Runs the built dialsort with standard input, output or error closed, with
# and without a controlling terminal. A closed descriptor is opened on
# /dev/null at start-up, so no listing can take its number: each run ends
# with status 0 and both listings exactly as a plain run writes them, and a
# closed standard output is a standard output redirected to /dev/null.
set -u
source "$(dirname "$0")/lib/cases.bash"
in_pty="$source_dir/tests/scripts/lib/ptyjob.py"

# The plain run, standard output to a file, for the listings.
plain_run setsid -w

# check DIR STATUS: the run in DIR ended with 0 and wrote both listings whole.
check() {
  [ "$2" = 0 ] || note "exit status $2, expected 0"
  local name
  for name in ACDATA.A ACDATA.N; do
    cmp -s "$1/$name" "$work/clean/$name" ||
      note "$name differs from the plain run's ($(stat -c %s "$1/$name" 2>/dev/null || echo no) bytes, expected $(stat -c %s "$work/clean/$name"))"
  done
}

# Without a controlling terminal (setsid); the open streams go to files.
for closing in '>&-' '<&-' '2>&-'; do
  name="no-terminal ${closing}"
  begin_case "$name"
  dir="$work/detached-${#closing}-${closing:0:1}"
  mkdir "$dir" && cp "$source_dir/examples/AC.DAT" "$dir/"
  case "$closing" in
    '>&-') (cd "$dir" && setsid -w "$dialsort" >&- </dev/null 2>"$dir.err"); status=$? ;;
    '<&-') (cd "$dir" && setsid -w "$dialsort" <&- >"$dir.out" 2>"$dir.err"); status=$? ;;
    '2>&-') (cd "$dir" && setsid -w "$dialsort" 2>&- >"$dir.out" </dev/null); status=$? ;;
  esac
  check "$dir" "$status"
  if [ "$closing" != '>&-' ]; then
    cmp -s "$dir.out" "$work/clean.out" || note "standard output differs from the plain run's"
  fi
  end_case
done

# With a controlling terminal: a new pseudo-terminal that no one answers.
if ! python3 -c 'import os; os.close(os.openpty()[0])' 2>/dev/null; then
  skip_part "the runs on a terminal: python3 is not installed, or no pseudo-terminal can be made"
else
  for closing in '>&-' '<&-' '2>&-'; do
    begin_case "terminal ${closing}"
    dir="$work/terminal-${#closing}-${closing:0:1}"
    mkdir "$dir" && cp "$source_dir/examples/AC.DAT" "$dir/"
    (cd "$dir" && python3 "$in_pty" "$dir.screen" "exec '$dialsort' $closing")
    status=$?
    check "$dir" "$status"
    # The listings' lines reached the screen (drawn on the terminal, or
    # written to it as standard output); a closed standard output takes none.
    if [ "$closing" != '>&-' ]; then
      grep -qa 'Sorting by Area code' "$dir.screen" || note "the terminal did not show the headings"
    fi
    end_case
  done
fi

finish
