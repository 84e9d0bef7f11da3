# dialsort's screen as a user meets it, on pseudo-terminals driven by the
# project's own harness (lib/ptyjob.py): drawn again at once while the run
# waits, a terminal smaller than the screen, the keys of the run and of the
# pause, a report in the background, the glyphs in the locale's character
# set. The cases are in lib/screen_cases.py.
set -u

dialsort="$DIALSORT_BIN_DIR/dialsort"
# The first python3 that has pyte (the system's, where another one comes
# first on PATH); any python3 otherwise, and the screens are not compared.
python=""
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null 2>&1; then
    [ -n "$python" ] || python=$candidate
    if "$candidate" -c 'import pyte' 2>/dev/null; then
      python=$candidate
      break
    fi
  fi
done
if [ -z "$python" ]; then
  echo "skipped: python3 is not installed"
  exit 77
fi
if ! "$python" -c 'import os; os.close(os.openpty()[0])' 2>/dev/null; then
  echo "skipped: no pseudo-terminals here"
  exit 77
fi
exec "$python" "$(dirname "$0")/lib/screen_cases.py" "$dialsort" "$DIALSORT_FIXTURES" "$@"
