# Console output with standard output redirected to a file, and no terminal
# at all: the file gets every line with CR LF line ends (a byte 0 dropped, line
# feeds and carriage returns inside a line written as CR LF), and each line
# reaches the system in one write.
set -u

scene="$DIALSORT_BIN_DIR/console_scene"
if [ ! -x "$scene" ]; then
  echo "FAIL: the driver $scene is missing"
  exit 1
fi
for tool in strace setsid; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
if ! strace -o /dev/null true >/dev/null 2>&1; then
  echo "skipped: strace cannot trace here (ptrace is not permitted)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# setsid leaves the driver without a controlling terminal, so nothing is drawn
# anywhere and only standard output is written.
lines=30
setsid -w strace -f -qq -e trace=write -o "$work/trace" \
  "$scene" --lines "$lines" --specials >"$work/out" </dev/null
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: the driver ended with status $status"; exit 1; }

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

failures=0
if ! cmp "$work/expected" "$work/out"; then
  echo "FAIL: the redirected output differs from the expected bytes"
  failures=$((failures + 1))
fi

writes_to_output=$(grep -c 'write(1,' "$work/trace")
expected_writes=$((lines + 2))
if [ "$writes_to_output" -ne "$expected_writes" ]; then
  echo "FAIL: $writes_to_output writes to standard output, expected one per line ($expected_writes)"
  failures=$((failures + 1))
fi
other_writes=$(grep 'write(' "$work/trace" | grep -vc 'write(1,')
if [ "$other_writes" -ne 0 ]; then
  echo "FAIL: $other_writes writes elsewhere without a terminal:"
  grep 'write(' "$work/trace" | grep -v 'write(1,' | head -5
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "redirected console: $expected_writes lines in $writes_to_output writes, bytes exact"
