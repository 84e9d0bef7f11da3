# The console on a real terminal: a tmux pane of 80 x 25 runs the console
# driver and is compared with the driver's own screen model; the cursor must be
# visible afterwards, and the terminal must be left scrolling as a whole after
# an error report and after the process is ended by SIGINT.
set -u

scene="$DIALSORT_BIN_DIR/console_scene"
if [ ! -x "$scene" ]; then
  echo "FAIL: the driver $scene is missing"
  exit 1
fi
source "$(dirname "$0")/lib/tmux-pane.bash" console
wait_pane() { wait_for "$work/done"; }
run_in_pane() {
  start_pane "$1"
  wait_pane
}

run_in_pane "true"
size=$(pane_value '#{pane_width}x#{pane_height}')
[ "$size" = "80x25" ] || fail "the pane is $size, not 80x25"

# 1. A normal run: the terminal shows exactly the model; the cursor is shown
#    where the model has it (column 1 of the empty row below the last line).
run_in_pane "\"$scene\" --lines 30 --dump \"$work/model\""
capture >"$work/screen"
head -n 25 "$work/model" >"$work/model-rows"
if ! diff "$work/model-rows" "$work/screen" >"$work/diff"; then
  fail "the terminal does not show the model:"
  cat "$work/diff"
fi
[ "$(pane_value '#{cursor_flag}')" = "1" ] || fail "the cursor is hidden after the end"
read -r _ model_row model_column <<<"$(tail -n 1 "$work/model")"
cursor="$(pane_value '#{cursor_y} #{cursor_x}')"
[ "$cursor" = "$((model_row - 1)) $((model_column - 1))" ] ||
  fail "the cursor stands at $cursor (0-based), the model at $model_row $model_column"
[ "$(row 1)" = "Line 08  Alabama           205  Alaska            907" ] ||
  fail "row 1 is '$(row 1)'"
[ -z "$(row 25)" ] || fail "row 25 is not blank: '$(row 25)'"

# 2. An error report after a full screen: it scrolls the whole screen like a
#    teletype and the next output of the shell comes below it.
run_in_pane "\"$scene\" --lines 30 --report; printf PROMPT"
[ "$(row 24)" = "Disk full in module DIALSORT at address 0000:0000" ] ||
  fail "the report is not on row 24: '$(row 24)'"
[ "$(row 25)" = "PROMPT" ] || fail "the shell's output is not below the report: '$(row 25)'"
[ "$(pane_value '#{cursor_flag}')" = "1" ] || fail "the cursor is hidden after the report"

# 3. SIGINT in the middle of the listing: the process ends by the signal, the
#    cursor is visible and the whole screen scrolls again, row 25 included.
start_pane "\"$scene\" --lines 30 --pause-ms 100 --pid \"$work/pid\"
echo \$? >\"$work/status\"
i=1; while [ \$i -lt 30 ]; do printf 'after %d\n' \$i; i=\$((i + 1)); done; printf 'after 30'"
for _ in $(seq 1 100); do
  [ -s "$work/pid" ] && break
  sleep 0.05
done
sleep 1
kill -INT "$(cat "$work/pid")"
wait_pane
[ "$(cat "$work/status" 2>/dev/null)" = "130" ] ||
  fail "the driver did not end by SIGINT (status $(cat "$work/status" 2>/dev/null))"
[ "$(pane_value '#{cursor_flag}')" = "1" ] || fail "the cursor is hidden after SIGINT"
[ "$(row 24)" = "after 29" ] || fail "row 24 is '$(row 24)'"
[ "$(row 25)" = "after 30" ] || fail "row 25 does not scroll after SIGINT: '$(row 25)'"

# 4. The wait for a key: a key that sends several bytes ends it as one key,
#    and SIGTERM during it ends the process; either way the terminal's mode
#    is as it was before.
for ending in key signal; do
  rm -f "$work/pid" "$work/status" "$work/mode"
  start_pane "before=\$(stty -g)
\"$scene\" --lines 3 --report --wait-key --pid \"$work/pid\"
echo \$? >\"$work/status\"
[ \"\$before\" = \"\$(stty -g)\" ] && echo same >\"$work/mode\""
  for _ in $(seq 1 100); do
    [ -s "$work/pid" ] && break
    sleep 0.05
  done
  sleep 0.5
  if [ "$ending" = key ]; then
    tmux -L "$socket" send-keys Up
    expected_status=0
  else
    kill -TERM "$(cat "$work/pid")"
    expected_status=143
  fi
  wait_pane
  [ "$(cat "$work/status" 2>/dev/null)" = "$expected_status" ] ||
    fail "the wait ended by $ending gave status $(cat "$work/status" 2>/dev/null)"
  [ -e "$work/mode" ] || fail "the terminal mode was changed after the wait ended by $ending"
  [ "$(pane_value '#{cursor_flag}')" = "1" ] || fail "the cursor is hidden after the wait ($ending)"
done

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "terminal console: all checks passed"
