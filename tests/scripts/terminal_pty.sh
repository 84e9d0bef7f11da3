# dialsort on pseudo-terminals driven by a harness of the project's own
# (lib/ptyjob.py): any size, a job of a session leader under job control,
# signals, stalled and non-blocking terminals, the terminal's mode read from
# the slave side. The cases are in lib/pty_cases.py.
set -u

dialsort="$DIALSORT_BIN_DIR/dialsort"
if ! command -v python3 >/dev/null 2>&1; then
  echo "skipped: python3 is not installed"
  exit 77
fi
if ! python3 -c 'import os; os.close(os.openpty()[0])' 2>/dev/null; then
  echo "skipped: no pseudo-terminals here"
  exit 77
fi
exec python3 "$(dirname "$0")/lib/pty_cases.py" "$dialsort" "$DIALSORT_FIXTURES" "$@"
