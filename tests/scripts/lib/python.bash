# Sourced after cases.bash by the tests that run the pseudo-terminal cases:
# sets $python to a python3 that has pyte (the system's, where another one
# comes first on PATH), or ends the test as skipped when there is none or no
# pseudo-terminals can be made.
python=""
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import pyte' 2>/dev/null; then
    python=$candidate
    break
  fi
done
[ -n "$python" ] || skip_test "python3 with pyte is not installed (python3, python3-pyte)"
"$python" -c 'import os; os.close(os.openpty()[0])' 2>/dev/null ||
  skip_test "no pseudo-terminals can be made here"
