# Sourced after cases.bash by the test of the screen as tmux draws it: a
# fresh tmux server (80 x 25 by default) for each scenario, on a private
# socket, and the means to read the pane back. Source it with the test's name
# as $1; it gives start_pane, wait_pane, pane_value, capture and row.

command -v tmux >/dev/null 2>&1 || skip_test "tmux is not installed"
socket_base="dialsort-$1-$$"
scenario=0
socket="$socket_base-0"
unset TMUX
export TMUX_TMPDIR="$work"
# A UTF-8 terminal: tmux shows UTF-8 in its panes, and the program writes its
# glyphs in the locale's character set.
export LC_ALL=C.UTF-8

kill_servers() {
  local n
  for ((n = 0; n <= scenario; n++)); do
    tmux -L "$socket_base-$n" kill-server >/dev/null 2>&1
  done
}
at_exit kill_servers

cat >"$work/tmux.conf" <<'CONF'
set -g status off
set -g default-terminal screen
set -g history-limit 0
set -g allow-rename on
CONF

# start_pane SCRIPT [WIDTH HEIGHT]: runs a shell script in a fresh pane on a
# server of its own, 80 x 25 unless a width and a height follow; when the
# script is done it says so on the server's channel "done", and the pane
# stays as it is for inspection (its shell holds it until the server goes).
start_pane() {
  scenario=$((scenario + 1))
  socket="$socket_base-$scenario"
  printf '%s\nTMUX= tmux -L %q wait-for -S done\nexec sleep %s\n' "$1" "$socket" \
    "$guard_seconds" >"$work/pane.sh"
  if ! tmux -L "$socket" -f "$work/tmux.conf" new-session -d -x "${2:-80}" -y "${3:-25}" \
    "sh $work/pane.sh"; then
    skip_test "tmux cannot start a session here"
  fi
}

# wait_pane: waits until the pane's script is done (its signal on the
# channel), for at most the guard.
wait_pane() {
  timeout "$guard_seconds" tmux -L "$socket" wait-for done ||
    { fail "the pane's script was not done after $guard_seconds s"; return 1; }
}

pane_value() { tmux -L "$socket" display -p "$1"; }
capture() { tmux -L "$socket" capture-pane -p; }
row() { capture | sed -n "${1}p"; }
