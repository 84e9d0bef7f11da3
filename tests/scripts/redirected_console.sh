# Console output with standard output redirected to a file, and no terminal
# at all: the file gets every line with CR LF line ends (a byte 0 dropped, line
# feeds and carriage returns inside a line written as CR LF), and each line
# reaches the system in one write.
set -u
source "$(dirname "$0")/lib/cases.bash"

scene="$bin_dir/console_scene"
if [ ! -x "$scene" ]; then
  fail "the driver $scene is missing"
  finish
fi
for tool in strace setsid; do
  command -v "$tool" >/dev/null 2>&1 || skip_test "$tool is not installed (strace, util-linux)"
done
strace -o /dev/null true >/dev/null 2>&1 || skip_test "strace cannot trace here (ptrace is not permitted)"

# setsid leaves the driver without a controlling terminal, so nothing is drawn
# anywhere and only standard output is written.
lines=30
setsid -w strace -f -qq -e trace=write -o "$work/trace" \
  "$scene" --lines "$lines" --specials >"$work/out" </dev/null
status=$?
if [ "$status" -ne 0 ]; then
  fail "the driver ended with status $status"
  finish
fi

{
  printf 'Sorting by State name\r\n'
  for k in $(seq 1 "$lines"); do
    line=$(printf 'Line %02d  Alabama           205  Alaska            907' "$k")
    if [ $((k % 10)) -eq 3 ]; then
      printf '%s  \311\315\273\260\261\262\001\033\177\r\n' "$line"
    else
      printf '%s\r\n' "$line"
    fi
  done
  printf 'tab\there nulgone lf\r\ncr\r\nend\r\n'
} >"$work/expected"

if ! cmp "$work/expected" "$work/out"; then
  fail "the redirected output differs from the expected bytes"
else
  pass
fi

writes_to_output=$(grep -c 'write(1,' "$work/trace")
expected_writes=$((lines + 2))
check '[ "$writes_to_output" -eq "$expected_writes" ]' \
  "$writes_to_output writes to standard output, expected one per line ($expected_writes)"
other_writes=$(grep 'write(' "$work/trace" | grep -vc 'write(1,')
if [ "$other_writes" -ne 0 ]; then
  fail "$other_writes writes elsewhere without a terminal:"
  grep 'write(' "$work/trace" | grep -v 'write(1,' | head -5
else
  pass
fi
echo "redirected console: $expected_writes lines expected, $writes_to_output writes"
finish
