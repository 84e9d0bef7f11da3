#!/usr/bin/env bash
# The run on a terminal against cat: a dialsort program on a terminal of
# 80 x 25 (its controlling terminal, standard input, output and error)
# against `cat` sending the very bytes that the program sent to such a
# terminal, as alternated pairs, on two kinds of terminal:
#
# - a fast reader (bench/terminal_runs.c): each run on a new pseudo-terminal
#   whose other side takes the bytes as they come and does nothing with them;
# - a terminal that renders (bench/rendered_runs.c): each run in a new
#   window of a tmux server of its own, whose pane parses every byte and
#   draws it, as a user's terminal does. Measured where tmux is installed.
#
# For each kind it prints the median of the pairs' ratios; cat against an
# empty program (/bin/true) and the run against itself with standard output
# on /dev/null, so that what the bytes cost cat and what drawing them costs
# the run can be told apart; the run that draws nothing against cat, which
# tells whether the run's own work alone takes longer than cat; and the
# machine's load average before and after. Measures and reports only: never fails on a slow result.
#
#   bench/terminal-benchmark.sh DIALSORT [PAIRS [DATA_FILE]]
#
# PAIRS defaults to 400; DATA_FILE to tests/fixtures/thousand-records.dat.
# The timers are built with ${CC:-gcc} -O2.
set -eu
dialsort=$(realpath "${1:?usage: terminal-benchmark.sh DIALSORT [PAIRS [DATA_FILE]]}")
pairs=${2:-400}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
data=$(realpath "${3:-$source_dir/tests/fixtures/thousand-records.dat}")
compiler=${CC:-gcc}

work=$(mktemp -d)
socket="$work/tmux.socket"
cleanup() {
  if [ -S "$socket" ]; then
    tmux -S "$socket" kill-server >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
"$compiler" -O2 -o "$work/terminal_runs" "$source_dir/bench/terminal_runs.c"
"$compiler" -O2 -o "$work/rendered_runs" "$source_dir/bench/rendered_runs.c"
mkdir "$work/run"
cp "$data" "$work/run/AC.DAT"
cd "$work/run"
load() { echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"; }

# One kind of terminal: its timer ("$@" before the pairs), its name, and the
# bytes that the program sent to such a terminal.
compare() {
  local kind=$1 bytes=$2
  shift 2
  echo "$kind: $(load)"
  # A short first round of each, so that both start from warm caches.
  "$@" "$pairs" 20 "$dialsort" -- cat "$bytes" |
    sed "s/^/$kind, dialsort (A) against cat of its bytes (B), /"
  "$@" "$pairs" 20 cat "$bytes" -- /bin/true |
    tee "$work/bytes.txt" |
    sed "s/^/$kind, cat of the bytes (A) against an empty program (B), /"
  # What drawing costs the run: the same run with its standard output on
  # /dev/null (the terminal only cleared), both started by the same shell.
  "$@" "$pairs" 20 sh -c 'exec "$0"' "$dialsort" -- \
    sh -c 'exec "$0" >/dev/null' "$dialsort" |
    tee "$work/drawing.txt" |
    sed "s/^/$kind, dialsort (A) against dialsort with standard output on \/dev\/null (B), /"
  # The run's own work against the bytes: the run that draws nothing against
  # cat drawing them all, both started by the same shell. Above 1, the run
  # would be slower than cat even if drawing cost it nothing.
  "$@" "$pairs" 20 sh -c 'exec "$0" >/dev/null' "$dialsort" -- \
    sh -c 'exec cat "$0"' "$bytes" |
    sed "s/^/$kind, dialsort with standard output on \/dev\/null (A) against cat of the bytes (B), /"
  # The two differences of medians: what the screen costs the run, and what
  # the same bytes cost cat.
  median() { sed -E "s/.* $1 median ([0-9]+) us.*/\1/" "$2"; }
  local drawing bytes_cost
  drawing=$(($(median A "$work/drawing.txt") - $(median B "$work/drawing.txt")))
  bytes_cost=$(($(median A "$work/bytes.txt") - $(median B "$work/bytes.txt")))
  echo "$kind, the screen costs the run $drawing us; the same bytes cost cat $bytes_cost us" \
    "(ratio $(awk -v a="$drawing" -v b="$bytes_cost" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'));" \
    "$(load)"
}

"$work/terminal_runs" --capture "$work/screen.bin" "$dialsort"
if ! grep -q "Sorting by Area code" "$work/screen.bin"; then
  echo "the run on the terminal did not draw both listings" >&2
  exit 1
fi
echo "data: $data ($(stat -c %s AC.DAT) bytes); program: $dialsort;" \
  "$(stat -c %s "$work/screen.bin") bytes to the terminal"
compare "on a fast reader" "$work/screen.bin" "$work/terminal_runs"

if ! command -v tmux >/dev/null; then
  echo "on a terminal that renders: not measured, tmux is not installed"
  exit 0
fi
# A detached server of its own: no status line, so that a window of 80 x 25
# is a pane of 80 x 25; its first window only holds the session open.
cat >"$work/tmux.conf" <<'CONF'
set -g status off
set -g default-size 80x25
CONF
unset TMUX
if ! tmux -S "$socket" -f "$work/tmux.conf" new-session -d -s bench -x 80 -y 25 cat; then
  echo "on a terminal that renders: not measured, tmux cannot start a server here"
  exit 0
fi
export TMPDIR="$work"
"$work/rendered_runs" "$socket" --capture "$work/pane.bin" "$dialsort"
if cmp -s "$work/screen.bin" "$work/pane.bin"; then
  same="the same bytes as to the fast reader"
else
  same="not the same bytes as to the fast reader"
fi
echo "tmux $(tmux -V | cut -d' ' -f2): $(stat -c %s "$work/pane.bin") bytes to the pane, $same"
compare "on tmux" "$work/pane.bin" "$work/rendered_runs" "$socket"
