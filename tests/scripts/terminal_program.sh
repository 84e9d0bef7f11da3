#!/usr/bin/env bash
# The screen as tmux draws it: tmux, a terminal of its own, runs dialsort in
# a pane of 80 x 25 and the pane is read back. The final screen of a normal
# run, and hostile bytes in the data file: the screen shows the glyphs of
# the PC character set, and the terminal's title, colours, cursor and modes
# are untouched. Every other behaviour on a terminal is held on
# pseudo-terminals by lib/pty_cases.py.
set -u
source "$(dirname "$0")/lib/cases.bash"
source "$(dirname "$0")/lib/tmux-pane.bash" program

ESC=$'\033'
check() {
  if eval "$1"; then pass; else fail "$2"; fi
}

# Runs a script in a fresh pane in directory $1.
start_in() {
  rm -f "$work/status"
  start_pane "cd \"$1\"
$2"
}

# The program run so that the pane script keeps its status.
run_program="\"$dialsort\"; echo \$? >\"$work/status\""

# 1. The worked run: the screen ends with the area-code heading and its three
#    lines, and the cursor is shown in column 1 of the row below them.
mkdir -p "$work/worked"
cp "$fixtures/worked-run.dat" "$work/worked/AC.DAT"
start_in "$work/worked" "$run_program"
wait_pane
check '[ "$(cat "$work/status")" = 0 ]' "worked run: status $(cat "$work/status" 2>/dev/null)"
check '[ "$(row 1)" = "Sorting by Area code" ]' "worked run: row 1 is '$(row 1)'"
check '[ "$(row 2)" = " 205  Alabama              213  California           303  Colorado" ]' \
  "worked run: row 2 is '$(row 2)'"
check '[ "$(row 4)" = " 907  Alaska               302  Delaware             0" ]' \
  "worked run: row 4 is '$(row 4)'"
check '[ -z "$(row 5)" ] && [ -z "$(row 25)" ]' "worked run: rows 5 and 25 are not blank"
check '[ "$(pane_value "#{cursor_flag} #{cursor_y} #{cursor_x}")" = "1 4 0" ]' \
  "worked run: cursor is '$(pane_value '#{cursor_flag} #{cursor_y} #{cursor_x}')'"

# 2. Escape sequences and every byte that a name can hold: the screen shows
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
wait_pane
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

finish
