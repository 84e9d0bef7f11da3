# dialsort in a tmux pane that is resized or whose job is stopped while the
# run waits: at the pause the report and the prompt stay in view of a smaller
# pane; after a shrink during the run the last lines are in view and the
# shell's next line lands below them; a stop while the run waits for its data
# is drawn over at fg before the data come. No step waits for time: each
# waits for the pane's text, a file the pane's script writes, or the
# program's state in /proc, with a guard against a hang whose expiry fails.
set -u

dialsort="$DIALSORT_BIN_DIR/dialsort"
source "$(dirname "$0")/lib/tmux-pane.bash" view

checks=0
check() {
  checks=$((checks + 1))
  if ! eval "$1"; then fail "$2"; fi
}

# until_true WHAT COMMAND...: COMMAND again and again until it succeeds; a
# failure that says so after 20 seconds.
until_true() {
  local what=$1
  shift
  checks=$((checks + 1))
  for _ in $(seq 1 400); do
    "$@" && return 0
    sleep 0.05
  done
  fail "timed out after 20 s waiting until $what"
  return 1
}

# blocked_in PID WHERE...: the process sleeps in one of the kernel's waits
# named (wait_for_partner: the open of a FIFO; pipe_read; poll: the pause).
blocked_in() {
  local pid=$1 state wchan
  shift
  state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f1)
  wchan=$(cat "/proc/$pid/wchan" 2>/dev/null)
  [ "$state" = S ] || return 1
  for where in "$@"; do
    [[ "$wchan" == *"$where"* ]] && return 0
  done
  return 1
}

shows() { capture | grep -qF -- "$1"; }
shows_not() { ! capture | grep -qF -- "$1"; }
has_content() { [ -s "$1" ]; }

# Runs a script in a fresh pane in directory $1 (80 x 25 unless a width and
# a height follow).
start_in() {
  rm -f "$work/pid" "$work/status" "$work/stopped" "$work/go"
  start_pane "cd \"$1\"
$2" "${3:-80}" "${4:-25}"
}
run_program="sh -c 'echo \$\$ >\"$work/pid\"; exec \"$dialsort\"'"

# Records enough to scroll the screen, then a name too long for a listing,
# which sorts last: the first listing ends in error 5.
too_long_name_data() {
  for k in $(seq 10 49); do printf '"State %s",%s\r\n' "$k" "$((200 + k))"; done
  printf '"Zz the name that is too long",999\r\n"Last",1\r\n'
}

# 1. Shrunk at the pause: the report and the prompt are drawn again in view.
dir="$work/pause"
mkdir -p "$dir"
too_long_name_data >"$dir/AC.DAT"
start_in "$dir" "$run_program; echo \$? >\"$work/status\""
if until_true "the pause waits for a key" has_content "$work/pid" &&
  until_true "the pause waits for a key" blocked_in "$(cat "$work/pid")" poll &&
  until_true "the prompt is shown" shows "Hit any key to return to system"; then
  tmux -L "$socket" resize-window -x 60 -y 15
  until_true "the pane is 60 x 15" [ "$(pane_value '#{pane_width}x#{pane_height}')" = 60x15 ]
  until_true "the prompt is in view of the smaller pane" shows "Hit any key to return to system"
  check 'shows "Illegal function call in module DIALSORT"' \
    "shrunk at the pause: the report is not in view: $(capture | tr '\n' '|')"
  tmux -L "$socket" send-keys x
  until_true "the run ends" has_content "$work/status"
  check '[ "$(cat "$work/status")" = 5 ]' "shrunk at the pause: status $(cat "$work/status")"
fi

# 2. Shrunk while the first listing waits for its reader, then the shell's
#    next line: it lands on a row of its own below the last listing line.
dir="$work/run"
mkdir -p "$dir"
cp "$DIALSORT_FIXTURES/thousand-records.dat" "$dir/AC.DAT"
mkfifo "$dir/ACDATA.A"
start_in "$dir" "$run_program; echo rc=\$?; echo \$? >\"$work/status\""
if until_true "the run begins" has_content "$work/pid" &&
  until_true "the run waits for the listing's reader" blocked_in "$(cat "$work/pid")" wait_for_partner; then
  tmux -L "$socket" resize-window -x 60 -y 15
  until_true "the pane is 60 x 15" [ "$(pane_value '#{pane_width}x#{pane_height}')" = 60x15 ]
  cat "$dir/ACDATA.A" >/dev/null &
  until_true "the run ends" has_content "$work/status"
  last=$(tail -n 1 "$dir/ACDATA.N" | tr -d '\r' | cut -c1-60 | sed 's/ *$//')
  rc_row=$(capture | grep -n '^rc=' | cut -d: -f1)
  check '[ "$(capture | grep "^rc=")" = "rc=0" ]' \
    "shrunk during the run: the shell's line is '$(capture | grep "^rc=")'"
  check '[ -n "$rc_row" ] && [ "$(row $((rc_row - 1)))" = "$last" ]' \
    "shrunk during the run: the row above the shell's line is '$(row $((${rc_row:-1} - 1)))', not the last line '$last'"
fi

# 3. Ctrl-Z while the run waits for the rest of its data, a shell line, fg:
#    the screen is drawn again before any more data come.
dir="$work/stop"
mkdir -p "$dir"
mkfifo "$dir/AC.DAT"
data="$DIALSORT_FIXTURES/thousand-records.dat"
start_in "$dir" "set -m
$run_program
echo \$? >\"$work/stopped\"
echo 'hi from the shell'
while [ ! -e \"$work/go\" ]; do sleep 0.05; done
fg >/dev/null
echo \$? >\"$work/status\""
if until_true "the run begins" has_content "$work/pid" &&
  until_true "the run opens its data" blocked_in "$(cat "$work/pid")" wait_for_partner; then
  pid=$(cat "$work/pid")
  exec 3>"$dir/AC.DAT"
  head -c 7000 "$data" >&3
  if until_true "the run waits for more data" blocked_in "$pid" pipe_read; then
    tmux -L "$socket" send-keys C-z
    until_true "the run is stopped" has_content "$work/stopped"
    until_true "the shell writes its line" shows "hi from the shell"
    touch "$work/go"
    until_true "the screen is drawn again over the shell's line" shows_not "hi from the shell"
    check 'blocked_in "$pid" pipe_read' "Ctrl-Z: the run no longer waits for its data"
    check '[ "$(pane_value "#{cursor_flag}")" = 0 ]' "Ctrl-Z: the cursor is shown after fg"
  fi
  tail -c +7001 "$data" >&3
  exec 3>&-
  until_true "the run ends" has_content "$work/status"
  check '[ "$(cat "$work/status")" = 0 ]' "Ctrl-Z: status after fg '$(cat "$work/status")'"
  last=$(tail -n 1 "$dir/ACDATA.N" | tr -d '\r' | sed 's/ *$//')
  above_cursor=$(row "$(pane_value '#{cursor_y}')")
  check '[ "$above_cursor" = "$last" ]' \
    "Ctrl-Z: the row above the cursor at the end is '$above_cursor', not the last line '$last'"
fi

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
