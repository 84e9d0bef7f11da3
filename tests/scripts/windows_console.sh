#!/usr/bin/env bash
# dialsort.exe, the cross-built Windows program, in the console that Wine
# draws on a pseudo-terminal, held against the Linux program on the same
# terminal size (the cases are in lib/wine_console.py). The Windows tree
# registers this test on its own programs (DIALSORT_WINDOWS_BIN_DIR) and the
# Linux program that DIALSORT_NATIVE_BIN names.
set -u
source "$(dirname "$0")/lib/cases.bash"
source "$(dirname "$0")/lib/python.bash"

windows_bin="${DIALSORT_WINDOWS_BIN_DIR:-$source_dir/build-windows/dialsort/bin}"
linux_program="${DIALSORT_NATIVE_BIN:-$source_dir/build/bin/dialsort}"
dialsort_exe="$windows_bin/dialsort.exe"

if [ ! -x "$linux_program" ]; then
  fail "no Linux program $linux_program to compare with"
  finish
fi
if [ ! -f "$dialsort_exe" ]; then
  fail "no cross-built $dialsort_exe in this tree"
  finish
fi
wine="${DIALSORT_WINE:-wine}"
command -v "$wine" >/dev/null 2>&1 || skip_test "$wine is not installed (wine64, wine)"

# A Wine prefix of the test's own, kept beside the Windows build between
# runs: making one takes Wine several seconds.
export WINEPREFIX="${DIALSORT_WINE_CONSOLE_PREFIX:-$windows_bin/../wine-console-prefix}"
export WINEDEBUG=-all
# No offer to install the .NET or HTML runtimes into the prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINE="$wine"
export DIALSORT_WINDOWS_UNIT_TESTS="$windows_bin/dialsort_tests.exe"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
# Wine's server and its services for the prefix, started here away from any
# terminal and kept until the end: the cases' terminals are then held by
# their own programs alone, and a case waits for those to let go.
wineserver -p </dev/null >/dev/null 2>&1
at_exit wineserver -k
"$wine" wineboot --init </dev/null >/dev/null 2>&1
status=0
"$python" "$(dirname "$0")/lib/wine_console.py" "$linux_program" "$dialsort_exe" \
  "$fixtures" "$source_dir/examples" "$@" || status=$?
# Nothing of the test outlives it: Wine's server of the prefix ends.
wineserver -k >/dev/null 2>&1
timeout "$guard_seconds" wineserver -w >/dev/null 2>&1
exit $status
