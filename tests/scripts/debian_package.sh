#!/usr/bin/env bash
# Builds the Debian package in a fresh build tree of its own, installs it with
# dpkg, runs the installed dialsort from PATH on the example data and removes
# the package again, also when a check fails.
set -u

skip() {
  echo "SKIP: $*"
  exit 77
}

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in dpkg dpkg-deb dpkg-query dpkg-shlibdeps cmake cpack flock; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

failures=0
passes=0
installed=0
work=$(mktemp -d "${TMPDIR:-/tmp}/dialsort-debian.XXXXXX")

cleanup() {
  if [ "$installed" -eq 1 ]; then
    dpkg --purge dialsort >/dev/null 2>&1 || echo "FAIL: could not remove the dialsort package"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { passes=$((passes + 1)); }

# check MESSAGE COMMAND...: passes when the command succeeds.
check() {
  local message=$1
  shift
  if "$@"; then pass; else fail "$message"; fi
}

# Shows the log of a failed step and ends the test.
abort() {
  fail "$1"
  tail -40 "$2"
  exit 1
}

# The package, from a tree configured from the sources under the temporary
# directory, so that no build tree of the project is touched.
cmake -S "$DIALSORT_SOURCE_DIR" -B "$work/build" -DDIALSORT_TESTS=OFF >"$work/build.log" 2>&1 ||
  abort "configuring the package build failed" "$work/build.log"
cmake --build "$work/build" -j "$(nproc)" --target dialsort >>"$work/build.log" 2>&1 ||
  abort "building dialsort failed" "$work/build.log"
(cd "$work/build" && cpack -G DEB -B "$work/package") >>"$work/build.log" 2>&1 ||
  abort "cpack failed" "$work/build.log"
debs=("$work"/package/dialsort_*.deb)
[ -f "${debs[0]}" ] || abort "cpack made no dialsort_*.deb" "$work/build.log"
deb=${debs[0]}

# control_field NAME: the value of one field of the package's control file.
control_field() { dpkg-deb -f "$deb" "$1"; }

check "package name is '$(control_field Package)'" [ "$(control_field Package)" = dialsort ]
for field in Maintainer Section Description Version Architecture; do
  check "control field $field is empty" [ -n "$(control_field "$field")" ]
done
# dpkg-shlibdeps found the C library that every build of the program needs.
depends=$(control_field Depends)
check "Depends lacks libc6: '$depends'" grep -q 'libc6' <<<"$depends"
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/dialsort ./usr/share/man/man1/dialsort.1; do
  check "the package lacks $path" grep -qE " $path\$" <<<"$contents"
done

# Several build trees may run this test at once: one installation at a time.
lock_dir=/run/lock
[ -d "$lock_dir" ] && [ -w "$lock_dir" ] || lock_dir=/tmp
exec 9>"$lock_dir/dialsort-debian-package-test.lock"
flock -w 600 9 || abort "another run of this test held the lock for ten minutes" /dev/null

# Never replace or remove an installation that this test did not make.
if dpkg-query -W -f='${Status}' dialsort 2>/dev/null | grep -q ' installed$'; then
  skip "a dialsort package is already installed; leaving it alone"
fi
[ -e /usr/bin/dialsort ] && skip "/usr/bin/dialsort exists outside the package; leaving it alone"

installed=1
DEBIAN_FRONTEND=noninteractive dpkg -i "$deb" >"$work/dpkg.log" 2>&1 ||
  abort "dpkg could not install the package" "$work/dpkg.log"
pass

# The package's program comes first on PATH, whatever else is installed.
export PATH="/usr/bin:$PATH"
found=$(command -v dialsort)
check "dialsort on PATH is '$found'" [ "$found" = /usr/bin/dialsort ]

# A run with no controlling terminal, so that no screen is drawn on the
# terminal of whoever runs the tests.
mkdir "$work/run"
cp "$DIALSORT_SOURCE_DIR/examples/AC.DAT" "$work/run/AC.DAT"
detach=()
command -v setsid >/dev/null 2>&1 && detach=(setsid -w)
(cd "$work/run" && "${detach[@]}" dialsort >stdout.bin </dev/null 2>stderr.txt)
status=$?
check "exit status $status, expected 0" [ "$status" -eq 0 ]

for listing in ACDATA.A ACDATA.N; do
  file="$work/run/$listing"
  if [ ! -f "$file" ]; then
    fail "$listing was not written"
    continue
  fi
  lines=$(wc -l <"$file")
  check "$listing holds $lines lines, expected 114" [ "$lines" -eq 114 ]
  crlf=$(grep -c $'\r$' "$file")
  check "$listing: only $crlf of $lines lines end in CR LF" [ "$crlf" -eq "$lines" ]
  last=$(tail -c 2 "$file" | od -An -tx1 | tr -d ' \n')
  check "$listing does not end in CR LF" [ "$last" = 0d0a ]
done

dpkg --purge dialsort >"$work/dpkg.log" 2>&1 || abort "dpkg could not remove the package" "$work/dpkg.log"
installed=0
if dpkg-query -W -f='${Status}' dialsort 2>/dev/null | grep -q ' installed$' || [ -e /usr/bin/dialsort ]; then
  fail "the package is still installed after its removal"
else
  pass
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
