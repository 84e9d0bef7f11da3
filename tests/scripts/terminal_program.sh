# dialsort on a real terminal: a tmux pane of 80 x 25 runs the program and the
# pane is read back. The final screen of a normal run, the report and the pause
# after a failure, hostile bytes in the data file, the process ended by
# SIGINT, SIGTERM or SIGHUP during a run and during the pause, a pane of 5
# columns, and Ctrl-Z then fg: the terminal is always left as it was found.
set -u

dialsort="$DIALSORT_BIN_DIR/dialsort"
source "$(dirname "$0")/lib/tmux-pane.bash" program

ESC=$'\033'
checks=0
check() {
  checks=$((checks + 1))
  if ! eval "$1"; then fail "$2"; fi
}

# Runs a script in a fresh pane in directory $1.
start_in() {
  rm -f "$work/pid" "$work/status" "$work/stty"
  start_pane "cd \"$1\"
$2"
}

# The program run so that the pane script learns its pid and its status.
run_program="sh -c 'echo \$\$ >\"$work/pid\"; exec \"$dialsort\"'; echo \$? >\"$work/status\""
# After the program: the terminal's echo setting, then 30 lines of output to
# show that the whole screen scrolls again, row 25 included.
after_program="stty -a | tr ' ;' '\n\n' | grep -x -e echo -e -echo >\"$work/stty\"
i=1; while [ \$i -lt 30 ]; do printf 'after %d\n' \$i; i=\$((i + 1)); done; printf 'after 30'"

# 1. The worked run: the screen ends with the area-code heading and its three
#    lines, and the cursor is shown in column 1 of the row below them.
mkdir -p "$work/worked"
cp "$DIALSORT_FIXTURES/worked-run.dat" "$work/worked/AC.DAT"
start_in "$work/worked" "$run_program"
wait_for "$work/done"
check '[ "$(cat "$work/status")" = 0 ]' "worked run: status $(cat "$work/status" 2>/dev/null)"
check '[ "$(row 1)" = "Sorting by Area code" ]' "worked run: row 1 is '$(row 1)'"
check '[ "$(row 2)" = " 205  Alabama              213  California           303  Colorado" ]' \
  "worked run: row 2 is '$(row 2)'"
check '[ "$(row 4)" = " 907  Alaska               302  Delaware             0" ]' \
  "worked run: row 4 is '$(row 4)'"
check '[ -z "$(row 5)" ] && [ -z "$(row 25)" ]' "worked run: rows 5 and 25 are not blank"
check '[ "$(pane_value "#{cursor_flag} #{cursor_y} #{cursor_x}")" = "1 4 0" ]' \
  "worked run: cursor is '$(pane_value '#{cursor_flag} #{cursor_y} #{cursor_x}')'"
capture >"$work/worked.screen"

# 2. A missing data file on an interactive console: the report, the pause, and
#    a key typed ends the run (not echoed) with the error's number as status.
mkdir -p "$work/missing"
start_in "$work/missing" "$run_program; $after_program"
wait_for "$work/pid"
sleep 0.5
check '[ "$(row 2)" = "File not found in module DIALSORT at address 1F4C:00D9" ]' \
  "pause: row 2 is '$(row 2)'"
check '[ "$(row 4)" = "Hit any key to return to system" ]' "pause: row 4 is '$(row 4)'"
check '[ ! -e "$work/status" ]' "pause: the program did not wait for a key"
tmux -L "$socket" send-keys x
wait_for "$work/done"
check '[ "$(cat "$work/status")" = 53 ]' "pause: status $(cat "$work/status" 2>/dev/null)"
check '[ "$(cat "$work/stty")" = echo ]' "pause: echo is '$(cat "$work/stty")' afterwards"
check '[ "$(pane_value "#{cursor_flag}")" = 1 ]' "pause: the cursor is hidden afterwards"
check '[ "$(row 25)" = "after 30" ]' "pause: row 25 does not scroll afterwards"
check '! capture | grep -q "Hit any key to return to systemx"' "pause: the key was echoed"

# 3. Signals during the pause and during a run. A run is caught in the middle
#    by making AC.DAT a FIFO that nobody writes: the program has cleared the
#    screen and waits in the open.
for signal in INT TERM HUP; do
  number=$(kill -l "$signal")
  for moment in pause run; do
    dir="$work/$signal-$moment"
    mkdir -p "$dir"
    [ "$moment" = run ] && mkfifo "$dir/AC.DAT"
    start_in "$dir" "$run_program; $after_program"
    wait_for "$work/pid" || continue
    sleep 0.5
    kill -"$signal" "$(cat "$work/pid")"
    wait_for "$work/done"
    what="SIG$signal during the $moment"
    check '[ "$(cat "$work/status")" = $((128 + number)) ]' \
      "$what: status $(cat "$work/status" 2>/dev/null), expected the signal's"
    check '[ "$(cat "$work/stty")" = echo ]' "$what: echo is '$(cat "$work/stty")' afterwards"
    check '[ "$(pane_value "#{cursor_flag}")" = 1 ]' "$what: the cursor is hidden afterwards"
    check '[ "$(row 24)" = "after 29" ] && [ "$(row 25)" = "after 30" ]' \
      "$what: the whole screen does not scroll afterwards"
    check '! tmux -L "$socket" capture-pane -p -e | grep -q "after 30.*$ESC\[[0-9;]*m"' \
      "$what: attributes are left set"
  done
done

# 4. Escape sequences and every byte that a name can hold: the screen shows
#    the glyphs of the PC character set, and the terminal's title, colours,
#    cursor and modes are untouched.
mkdir -p "$work/bytes"
{
  printf '"\033]0;HACKED\007",1\r\n'
  printf '"\033[31mRED\033[?25l",2\r\n'
  printf '"\033[2J\033[?1049h",3\r\n'
  printf '"\001\002\003\004\005\006\010\016\017",4\r\n'
  printf '"\020\021\022\023\024\025\026\027\030\031",5\r\n'
  printf '"\033",6\r\n'
  for start in 32 48 64 80 96 112 128 144 160 176 192 208 224 240; do
    name=""
    for ((b = start; b < start + 16; b++)); do
      [ "$b" -eq 34 ] && continue
      name+=$(printf '\\%03o' "$b")
    done
    printf '"'"$name"'",%d\r\n' "$start"
  done
  printf 'Last,999\r\n'
} >"$work/bytes/AC.DAT"
start_in "$work/bytes" "printf '\\033]0;KEPT\\007'; $run_program"
wait_for "$work/done"
screen=$(capture)
check '[ "$(cat "$work/status")" = 0 ]' "bytes: status $(cat "$work/status" 2>/dev/null)"
check '[ "$(pane_value "#{pane_title}")" = KEPT ]' "bytes: the title became '$(pane_value '#{pane_title}')'"
check '[ "$(pane_value "#{cursor_flag} #{alternate_on}")" = "1 0" ]' \
  "bytes: cursor or alternate screen changed: '$(pane_value '#{cursor_flag} #{alternate_on}')'"
check '[[ "$screen" == *"←[31mRED←[?25l"* ]]' "bytes: the escape sequence is not shown as glyphs"
check '[[ "$screen" == *"←]0;HACKED"* ]]' "bytes: the title sequence is not shown as glyphs"
check '[[ "$screen" == *"☺☻♥♦♣♠◘♫☼"* ]]' "bytes: control glyphs missing"
check '[[ "$screen" == *"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"* ]]' "bytes: box-drawing glyphs missing"
check '[[ "$screen" == *"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"* ]]' "bytes: the last glyphs are missing"
check '! tmux -L "$socket" capture-pane -p -e | grep -q "$ESC\[31m"' "bytes: red appeared on the screen"

# 5. A run in the background of the terminal, standard output redirected,
#    is not stopped for touching the terminal: it draws nothing and ends.
mkdir -p "$work/background"
cp "$DIALSORT_FIXTURES/worked-run.dat" "$work/background/AC.DAT"
start_in "$work/background" "set -m; printf KEPT; \"$dialsort\" >stdout.bin & wait \$!; echo \$? >\"$work/status\""
wait_for "$work/done"
check '[ "$(cat "$work/status" 2>/dev/null)" = 0 ]' "background: status '$(cat "$work/status" 2>/dev/null)'"
check '[[ "$(row 1)" == KEPT* ]]' "background: the screen was drawn on: '$(row 1)'"
check '[ "$(wc -l <"$work/background/ACDATA.N")" = 3 ]' "background: ACDATA.N incomplete"

# 6. A pane of 5 columns and a data file whose names hold tabs: a tab ends at
#    the end of the narrow row, the run ends and the cursor is shown.
mkdir -p "$work/narrow"
printf '"\tAla\tbama\t",205\r\n"A\tl\ta\ts\tk\ta",907\r\n"Colorado",303\r\n' >"$work/narrow/AC.DAT"
rm -f "$work/pid" "$work/status"
start_pane "cd \"$work/narrow\"
$run_program" 5 25
wait_for "$work/done"
check '[ "$(pane_value "#{pane_width}")" = 5 ]' "narrow: the pane is $(pane_value '#{pane_width}') columns wide"
check '[ "$(cat "$work/status" 2>/dev/null)" = 0 ]' "narrow: status '$(cat "$work/status" 2>/dev/null)'"
check '[ "$(pane_value "#{cursor_flag}")" = 1 ]' "narrow: the cursor is hidden afterwards"
check '[ "$(wc -l <"$work/narrow/ACDATA.N")" = 1 ]' "narrow: ACDATA.N incomplete"

# 7. Ctrl-Z between the listings (ACDATA.N a FIFO that nobody reads yet),
#    then fg from a shell with job control: while the run is stopped the
#    cursor is shown and echo is on; the shell writes its lines; after fg the
#    run completes, and the pane shows exactly what the worked run shows,
#    with the cursor in the same place.
dir="$work/ctrl-z"
mkdir -p "$dir"
cp "$DIALSORT_FIXTURES/worked-run.dat" "$dir/AC.DAT"
mkfifo "$dir/ACDATA.N"
rm -f "$work/stopped" "$work/go"
start_in "$dir" "set -m
\"$dialsort\"
echo \$? >\"$work/stopped\"
stty -a | tr ' ;' '\n\n' | grep -x -e echo -e -echo >\"$work/stty\"
echo 'the shell writes a line'
while [ ! -e \"$work/go\" ]; do sleep 0.05; done
fg >/dev/null
echo \$? >\"$work/status\""
sleep 0.5
tmux -L "$socket" send-keys C-z
wait_for "$work/stopped"
sleep 0.2
check '[ "$(cat "$work/stopped")" = 148 ]' "Ctrl-Z: the shell saw status '$(cat "$work/stopped")', not a stop"
check '[ "$(cat "$work/stty")" = echo ]' "Ctrl-Z: echo is '$(cat "$work/stty")' while stopped"
check '[ "$(pane_value "#{cursor_flag}")" = 1 ]' "Ctrl-Z: the cursor is hidden while stopped"
check 'capture | grep -q "the shell writes a line"' "Ctrl-Z: the shell's line is not on the screen"
touch "$work/go"
sleep 0.5
cat "$dir/ACDATA.N" >/dev/null &
wait_for "$work/done"
check '[ "$(cat "$work/status" 2>/dev/null)" = 0 ]' "Ctrl-Z: status after fg '$(cat "$work/status" 2>/dev/null)'"
check 'capture | cmp -s - "$work/worked.screen"' \
  "Ctrl-Z: the screen after fg differs from the worked run's: $(capture | diff "$work/worked.screen" - | head -8)"
check '[ "$(pane_value "#{cursor_flag} #{cursor_y} #{cursor_x}")" = "1 4 0" ]' \
  "Ctrl-Z: cursor at the end is '$(pane_value '#{cursor_flag} #{cursor_y} #{cursor_x}')'"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
