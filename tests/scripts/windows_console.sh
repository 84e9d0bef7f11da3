# dialsort.exe, the cross-built Windows program, in the console that Wine
# draws on a pseudo-terminal, held against the Linux program on the same
# terminal size (the cases are in lib/wine_console.py). The Windows program
# and its unit tests are looked for in DIALSORT_WINDOWS_BIN_DIR, by default
# build-windows/dialsort/bin of the source tree, where tools/windows-check
# builds them; the Linux program in DIALSORT_BIN_DIR.
set -u

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="${DIALSORT_SOURCE_DIR:-$here/../..}"
windows_bin="${DIALSORT_WINDOWS_BIN_DIR:-$source_dir/build-windows/dialsort/bin}"
dialsort="${DIALSORT_BIN_DIR:-$source_dir/build/bin}/dialsort"
dialsort_exe="$windows_bin/dialsort.exe"

if [ ! -x "$dialsort" ]; then
  echo "skipped: no Linux program $dialsort to compare with"
  exit 77
fi
if [ ! -f "$dialsort_exe" ]; then
  echo "skipped: no cross-built $dialsort_exe (tools/windows-check builds it)"
  exit 77
fi
wine="${DIALSORT_WINE:-}"
if [ -z "$wine" ]; then
  for candidate in wine64 wine; do
    if command -v "$candidate" >/dev/null 2>&1; then
      wine="$candidate"
      break
    fi
  done
fi
if [ -z "$wine" ] || ! command -v "$wine" >/dev/null 2>&1; then
  echo "skipped: wine64 is not installed"
  exit 77
fi
# The terminal emulator that reads the screens: pyte, as Debian installs it
# for the system's python3.
python=""
for candidate in /usr/bin/python3 python3; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import pyte' 2>/dev/null; then
    python="$candidate"
    break
  fi
done
if [ -z "$python" ]; then
  echo "skipped: python3 with pyte (python3-pyte) is not installed"
  exit 77
fi
if ! "$python" -c 'import os; os.close(os.openpty()[0])' 2>/dev/null; then
  echo "skipped: no pseudo-terminals here"
  exit 77
fi

# A Wine prefix of the test's own, kept beside the Windows build between
# runs: making one takes Wine several seconds.
export WINEPREFIX="${DIALSORT_WINE_CONSOLE_PREFIX:-$windows_bin/../wine-console-prefix}"
export WINEDEBUG=-all
# No offer to install the .NET or HTML runtimes into the prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINE="$wine"
export DIALSORT_WINDOWS_UNIT_TESTS="$windows_bin/dialsort_tests.exe"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1 </dev/null
fi
status=0
"$python" "$here/lib/wine_console.py" "$dialsort" "$dialsort_exe" \
  "${DIALSORT_FIXTURES:-$source_dir/tests/fixtures}" "$source_dir/examples" "$@" || status=$?
# Nothing of the test outlives it: wait for Wine's server of the prefix.
wineserver -w >/dev/null 2>&1 || true
exit $status
