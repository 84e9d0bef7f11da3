# Shared by the terminal tests: a fresh tmux server (80 x 25 by default) for each
# scenario, on a private socket, and the means to read the pane back.
# Source it with the test's name as $1; it sets $work (a temporary directory,
# removed at the end), fail() and $failures, start_pane, wait_for,
# pane_value, capture and row.

if ! command -v tmux >/dev/null 2>&1; then
  echo "skipped: tmux is not installed"
  exit 77
fi
work=$(mktemp -d)
socket_base="dialsort-$1-$$-$RANDOM"
scenario=0
socket="$socket_base-0"
unset TMUX
export TMUX_TMPDIR="$work"
# A UTF-8 terminal: tmux shows UTF-8 in its panes, and the program writes its
# glyphs in the locale's character set.
export LC_ALL=C.UTF-8

cleanup() {
  for n in $(seq 0 "$scenario"); do
    tmux -L "$socket_base-$n" kill-server >/dev/null 2>&1
  done
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/tmux.conf" <<'CONF'
set -g status off
set -g default-terminal screen
set -g history-limit 0
set -g allow-rename on
CONF

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs a shell script in a fresh pane on a server of its own, 80 x 25 unless
# a width and a height follow the script; when the script is done it writes
# $work/done, and the pane stays open for inspection.
start_pane() {
  rm -f "$work/done"
  scenario=$((scenario + 1))
  socket="$socket_base-$scenario"
  printf '%s\necho done >"%s/done"\nexec sleep 60\n' "$1" "$work" >"$work/pane.sh"
  if ! tmux -L "$socket" -f "$work/tmux.conf" new-session -d -x "${2:-80}" -y "${3:-25}" \
    "sh $work/pane.sh"; then
    echo "skipped: tmux cannot start a session here"
    exit 77
  fi
}

# Waits up to ten seconds for a file to have contents.
wait_for() {
  for _ in $(seq 1 200); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  fail "timed out waiting for $1"
  return 1
}

pane_value() { tmux -L "$socket" display -p "$1"; }
capture() { tmux -L "$socket" capture-pane -p; }
row() { capture | sed -n "${1}p"; }
