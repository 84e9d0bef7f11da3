#!/usr/bin/env bash
# Builds the Debian package in a fresh build tree of its own as a packager
# does (Debian's build flags, here with warnings as errors) and checks it:
# lintian finds no error and no warning; its control fields, files and
# documents are complete and agree; dpkg installs it into a private root with
# a package database of its own, the installed program writes the same bytes
# as this build's on the example data, and dpkg removes it from there again.
# The system's package database and its lock are not touched, so no root is
# needed and another program's apt or dpkg run does not matter.
#
# With DIALSORT_SYSTEM_INSTALL_TEST=1 (the CI sets it) and as root, the
# package is also installed into the system, run from PATH and removed again;
# while another program holds the dpkg lock, each dpkg step waits for it (up
# to DIALSORT_DPKG_LOCK_WAIT seconds, default 600).
set -u
source "$(dirname "$0")/lib/cases.bash"

for tool in dpkg dpkg-deb dpkg-query dpkg-shlibdeps dpkg-buildflags cmake cpack gzip flock; do
  command -v "$tool" >/dev/null 2>&1 || skip_test "$tool is not installed (dpkg-dev, cmake, gzip, util-linux)"
done

system_installed=0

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

# system_status: the dialsort package's status in the system's database
# (read without its lock), empty when it has none.
system_status() { dpkg-query -W -f='${Status}' dialsort 2>/dev/null; }
# in_database STATUS: whether a package of this status is (partly) installed.
in_database() { [ -n "$1" ] && [[ "$1" != *not-installed ]]; }

# system_dpkg LOG ARGUMENTS...: dpkg on the system, tried again every five
# seconds while another program holds its lock.
system_dpkg() {
  local log=$1 waited=0 limit=${DIALSORT_DPKG_LOCK_WAIT:-600}
  shift
  while true; do
    if DEBIAN_FRONTEND=noninteractive dpkg "$@" >"$log" 2>&1; then
      return 0
    fi
    if ! grep -qE 'locked by another process|database is locked' "$log"; then
      return 1
    fi
    if [ "$waited" -ge "$limit" ]; then
      echo "the dpkg lock was still held after $limit seconds" >>"$log"
      return 1
    fi
    [ "$waited" -gt 0 ] || echo "waiting for the dpkg lock: $(head -1 "$log")"
    sleep 5
    waited=$((waited + 5))
  done
}

# Removes a system installation that this test made, and says truthfully how
# that went.
cleanup() {
  if [ "$system_installed" -eq 1 ]; then
    system_dpkg "$work/purge.log" --purge dialsort
    if in_database "$(system_status)"; then
      echo "FAIL: the dialsort package is still in the system's database ($(system_status))" \
        "after dpkg --purge:"
      tail -20 "$work/purge.log"
    else
      echo "removed the dialsort package from the system again"
    fi
  fi
}
at_exit cleanup

# The package, from a tree configured from the sources under the temporary
# directory, so that no build tree of the project is touched; the flags are
# those Debian's packaging tools pass, hardening included, and the program
# links the system's shared C and C++ runtimes, as Debian wants. The
# maintainer is the packager's, here this test's, given as Debian's tools
# take it; the project has no address of its own.
packager_name="dialsort package test"
packager_address="package-test@dialsort.invalid"
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
DEBFULLNAME="$packager_name" DEBEMAIL="$packager_address" \
  CFLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" CXXFLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
  LDFLAGS="$(flags LDFLAGS)" cmake -S "$source_dir" -B "$work/build" \
  -DCMAKE_BUILD_TYPE=None -DDIALSORT_TESTS=OFF -DDIALSORT_WERROR=ON \
  -DDIALSORT_STATIC_RUNTIME=OFF >"$work/build.log" 2>&1 ||
  abort "configuring the package build failed" "$work/build.log"
cmake --build "$work/build" -j "${DIALSORT_JOBS:-$(nproc)}" --target dialsort >>"$work/build.log" 2>&1 ||
  abort "building dialsort failed" "$work/build.log"
(cd "$work/build" && cpack -G DEB -B "$work/package") >>"$work/build.log" 2>&1 ||
  abort "cpack failed" "$work/build.log"
debs=("$work"/package/dialsort_*.deb)
[ -f "${debs[0]}" ] || abort "cpack made no dialsort_*.deb" "$work/build.log"
deb=${debs[0]}

# lintian: nothing at error or warning level (its notes are shown as well).
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.txt" 2>&1
  status=$?
  grep -v 'running with root privileges is not recommended' "$work/lintian.txt" |
    sed 's/^/lintian: /'
  check "lintian ended with $status" [ "$status" -eq 0 ]
  check "lintian reported errors or warnings" \
    test -z "$(grep -E '^[EW]: ' "$work/lintian.txt")"
else
  skip_part "lintian: lintian is not installed; the package was not linted"
fi

# control_field NAME: the value of one field of the package's control file.
control_field() { dpkg-deb -f "$deb" "$1"; }

check "package name is '$(control_field Package)'" [ "$(control_field Package)" = dialsort ]
for field in Maintainer Section Description Version Architecture; do
  check "control field $field is empty" [ -n "$(control_field "$field")" ]
done
maintainer=$(control_field Maintainer)
check "Maintainer '$maintainer' is not the packager's '$packager_name <$packager_address>'" \
  [ "$maintainer" = "$packager_name <$packager_address>" ]
# dpkg-shlibdeps found the C library that every build of the program needs,
# and each dependency is a package that this system has installed.
depends=$(control_field Depends)
check "Depends lacks libc6: '$depends'" grep -q 'libc6' <<<"$depends"
check "Depends lacks libstdc++6 (the C++ runtime is not the system's): '$depends'" \
  grep -q 'libstdc++6' <<<"$depends"
for package in $(tr ',' '\n' <<<"$depends" | awk '{print $1}'); do
  check "dependency $package is not installed here" \
    grep -q ' installed$' <<<"$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)"
done
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/dialsort ./usr/share/man/man1/dialsort.1.gz \
  ./usr/share/doc/dialsort/copyright ./usr/share/doc/dialsort/changelog.gz \
  ./usr/share/doc/dialsort/examples/AC.DAT; do
  check "the package lacks $path" grep -qE " $path\$" <<<"$contents"
done

# The description says what the program does and names every option, and
# no longer that it takes no arguments.
description=$(control_field Description)
for word in AC.DAT ACDATA.A ACDATA.N 'state name' 'area code' --check -C --directory=DIR \
  --help --version examples/AC.DAT; do
  check "the description does not mention '$word'" grep -qF -- "$word" <<<"$description"
done
check "the description still says the program takes no arguments" \
  test -z "$(grep -i 'no arguments' <<<"$description")"
check "a line of the description is wider than 80 columns" \
  test -z "$(awk 'length > 80' <<<"$description")"

# The documents: the copyright file in the machine-readable format with both
# licences, the changelog's latest entry for this version naming the
# maintainer of the control file, and the manual page intact.
dpkg-deb -x "$deb" "$work/unpacked"
doc="$work/unpacked/usr/share/doc/dialsort"
copyright="$doc/copyright"
check "copyright is not in the machine-readable format" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright"
check "copyright lacks the program's copyright" \
  grep -qx 'Copyright: 2026 the dialsort developers' "$copyright"
check "copyright lacks the area-code data's notice" \
  grep -qx 'Copyright: 2014 BlueRival Software' "$copyright"
license_line="The above copyright notice and this permission notice shall be included in all"
check "copyright lacks the licence text" grep -qxF " $license_line" "$copyright"
changelog=$(gzip -dc "$doc/changelog.gz")
check "the changelog's first entry is not version $(control_field Version)" \
  grep -qE "^dialsort \($(control_field Version)\) " <<<"$(head -1 <<<"$changelog")"
check "the changelog's trailer does not name the maintainer" \
  grep -qF " -- $maintainer  " <<<"$changelog"
check "the manual page does not decompress" gzip -t "$work/unpacked/usr/share/man/man1/dialsort.1.gz"
check "the manual page differs from docs/dialsort.1" \
  cmp -s <(gzip -dc "$work/unpacked/usr/share/man/man1/dialsort.1.gz") \
  "$source_dir/docs/dialsort.1"
check "the example data differ from examples/AC.DAT" \
  cmp -s "$doc/examples/AC.DAT" "$source_dir/examples/AC.DAT"

# Without a packager's name and address, no package: cpack refuses and says
# how to give them, rather than filling in an address of its own.
env -u DEBFULLNAME -u DEBEMAIL cmake "$work/build" >"$work/unnamed.log" 2>&1 &&
  (cd "$work/build" && env -u DEBFULLNAME -u DEBEMAIL cpack -G DEB -B "$work/unnamed") \
    >>"$work/unnamed.log" 2>&1
status=$?
check "cpack without a maintainer ended with status 0" [ "$status" -ne 0 ]
check "cpack without a maintainer made a package" \
  test -z "$(find "$work/unnamed" -name '*.deb' 2>/dev/null)"
check "cpack without a maintainer does not say how to give one: $(grep -m1 -i error "$work/unnamed.log")" \
  grep -qF 'DIALSORT_PACKAGE_MAINTAINER' "$work/unnamed.log"

# run_listings PROGRAM DIR: runs the program in DIR on the example data that
# the package installed beside it, with no controlling terminal, so that no
# screen is drawn on the terminal of whoever runs the tests, and checks its
# exit status and listings.
run_listings() {
  local program=$1 dir=$2 status listing file lines crlf last
  mkdir -p "$dir"
  # The example data as the package installed them beside the program.
  cp "${program%/bin/dialsort}/share/doc/dialsort/examples/AC.DAT" "$dir/AC.DAT"
  local detach=()
  command -v setsid >/dev/null 2>&1 && detach=(setsid -w)
  (cd "$dir" && "${detach[@]}" "$program" >stdout.bin </dev/null 2>stderr.txt)
  status=$?
  check "$program: exit status $status, expected 0" [ "$status" -eq 0 ]
  for listing in ACDATA.A ACDATA.N; do
    file="$dir/$listing"
    if [ ! -f "$file" ]; then
      fail "$program wrote no $listing"
      continue
    fi
    lines=$(wc -l <"$file")
    check "$listing holds $lines lines, expected 114" [ "$lines" -eq 114 ]
    crlf=$(grep -c $'\r$' "$file")
    check "$listing: only $crlf of $lines lines end in CR LF" [ "$crlf" -eq "$lines" ]
    last=$(tail -c 2 "$file" | od -An -tx1 | tr -d ' \n')
    check "$listing does not end in CR LF" [ "$last" = 0d0a ]
  done
}

# The same bytes as this build's program on the same data.
mkdir -p "$work/reference"
cp "$source_dir/examples/AC.DAT" "$work/reference/AC.DAT"
(cd "$work/reference" && "$dialsort" >stdout.bin </dev/null 2>/dev/null)
same_as_reference() {
  local listing
  for listing in ACDATA.A ACDATA.N stdout.bin; do
    check "$1: $listing differs from that of $dialsort" \
      cmp -s "$1/$listing" "$work/reference/$listing"
  done
}

# A private root with an empty package database of its own.
root="$work/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/status"
private_dpkg() {
  # The libraries it depends on are the system's; the private database has
  # none of them.
  DEBIAN_FRONTEND=noninteractive dpkg --root="$root" --admindir="$admin" \
    --log="$work/private-dpkg.log" --force-not-root --force-depends "$@"
}
private_status() { dpkg-query --admindir="$admin" -W -f='${Status}' dialsort 2>/dev/null; }

private_dpkg -i "$deb" >"$work/install.log" 2>&1 ||
  abort "dpkg could not install the package into a private root" "$work/install.log"
check "status in the private root is '$(private_status)'" \
  [ "$(private_status)" = "install ok installed" ]
listed=$(dpkg-query --admindir="$admin" -L dialsort 2>/dev/null)
for path in /usr/bin/dialsort /usr/share/man/man1/dialsort.1.gz /usr/share/doc/dialsort/copyright \
  /usr/share/doc/dialsort/examples/AC.DAT; do
  check "dpkg does not list $path as the package's" grep -qx "$path" <<<"$listed"
  check "$path was not installed into the private root" [ -f "$root$path" ]
done
run_listings "$root/usr/bin/dialsort" "$work/private-run"
same_as_reference "$work/private-run"

private_dpkg --purge dialsort >"$work/remove.log" 2>&1 ||
  abort "dpkg could not remove the package from the private root" "$work/remove.log"
private_removed() { ! in_database "$(private_status)"; }
check "status in the private root after removal is '$(private_status)'" private_removed
check "files are left in the private root after removal" \
  test -z "$(find "$root/usr" -type f 2>/dev/null)"

# The one real installation, when the CI asks for it.
if [ "${DIALSORT_SYSTEM_INSTALL_TEST:-0}" != 1 ]; then
  echo "not installed into the system (DIALSORT_SYSTEM_INSTALL_TEST=1 does that, as root)"
elif [ "$(id -u)" -ne 0 ]; then
  skip_part "installing into the system: it needs root"
else
  # Several build trees may run this test at once: one installation at a time.
  lock_dir=/run/lock
  [ -d "$lock_dir" ] && [ -w "$lock_dir" ] || lock_dir=/tmp
  exec 9>"$lock_dir/dialsort-debian-package-test.lock"
  flock -w 600 9 || abort "another run of this test held its lock for ten minutes" /dev/null

  # Never replace or remove an installation that this test did not make.
  if in_database "$(system_status)"; then
    skip_part "installing into the system: a dialsort package is already installed; leaving it alone"
  elif [ -e /usr/bin/dialsort ]; then
    skip_part "installing into the system: /usr/bin/dialsort exists outside the package; leaving it alone"
  else
    system_dpkg "$work/system-install.log" -i "$deb"
    installed_status=$?
    # Whatever dpkg managed to do, a package it left in the database is
    # this test's to remove.
    ! in_database "$(system_status)" || system_installed=1
    if [ "$installed_status" -ne 0 ]; then
      abort "dpkg could not install the package into the system" "$work/system-install.log"
    fi
    check "system status is '$(system_status)'" [ "$(system_status)" = "install ok installed" ]
    # The package's program comes first on PATH, whatever else is installed.
    found=$(PATH="/usr/bin:$PATH" command -v dialsort)
    check "dialsort on PATH is '$found'" [ "$found" = /usr/bin/dialsort ]
    run_listings /usr/bin/dialsort "$work/system-run"
    same_as_reference "$work/system-run"

    if system_dpkg "$work/purge.log" --purge dialsort &&
      ! in_database "$(system_status)" &&
      [ ! -e /usr/bin/dialsort ]; then
      system_installed=0
      pass
      echo "installed into the system, ran from PATH, removed again"
    else
      fail "dpkg could not remove the package from the system"
      tail -20 "$work/purge.log"
    fi
  fi
fi

finish
