# dialsort on pseudo-terminals driven by a harness of the project's own
# (lib/ptyjob.py): any size, a job of a session leader under job control,
# signals, stalled and non-blocking terminals, the terminal's mode read from
# the slave side, final screens rendered by a terminal emulator (pyte). The
# cases are in lib/pty_cases.py.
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
exec "$python" "$(dirname "$0")/lib/pty_cases.py" "$dialsort" "$DIALSORT_FIXTURES" "$@"
