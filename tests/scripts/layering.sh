#!/usr/bin/env bash
# The program's folders depend one way: each includes only its own headers
# and those of the folders below it, and none includes a test double.
#   platform < errors < textio < frame < app;  fakes rest on platform only.
# Above platform/ nothing names an operating system: no header of an
# implementation folder (platform/posix/, platform/windows/) and no #if on
# the system the build is for.
set -u
source "$(dirname "$0")/lib/cases.bash"
cd "$source_dir" || exit 1

layers=(platform errors textio frame app)
failures=0

# allowed FOLDER: the folders whose headers FOLDER may include.
allowed() {
  if [ "$1" = fakes ]; then
    echo "fakes platform"
    return
  fi
  local out=""
  for layer in "${layers[@]}"; do
    out+="$layer "
    [ "$layer" = "$1" ] && break
  done
  echo "$out"
}

for folder in "${layers[@]}" fakes; do
  ok=" $(allowed "$folder") "
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
    top=${included%%/*}
    if [[ "$ok" != *" $top "* ]]; then
      echo "FAIL: $file includes $included (a $folder file may include only: $ok)"
      failures=$((failures + 1))
    fi
  done < <(grep -rHn --include='*.h' --include='*.cpp' '^#include "' "$folder" | cut -d: -f1,3-)
done

for folder in errors textio frame app fakes; do
  while IFS= read -r line; do
    echo "FAIL: $line (the operating system is platform/'s business)"
    failures=$((failures + 1))
  done < <(grep -rHnE --include='*.h' --include='*.cpp' \
    '^#include "platform/(posix|windows)/|^#\s*(if|ifdef|ifndef|elif).*(_WIN32|_WIN64|__unix__|__linux__|__APPLE__|_POSIX)' "$folder")
done

# The system headers of one operating system stand only in that system's
# folders: the POSIX ones in platform/posix/, the tests' drivers (built for
# POSIX alone) and the unit tests that the Windows build leaves out (as
# tests/CMakeLists.txt lists them); the Windows ones in platform/windows/ and
# tests/windows/.
posix_headers='unistd|fcntl|termios|poll|dlfcn|pwd|grp|dirent|pthread|sched|spawn|syslog|signal|sys/[a-z_/]+'
windows_headers='windows|winbase|windef|winnt|winerror|winuser|wincon|winternl|ntstatus|io|conio|direct|process|tchar|shellapi|shlobj|[a-z]+api[a-z0-9_-]*'
posix_only_tests=$(sed -n '/list(REMOVE_ITEM DIALSORT_UNIT_TESTS/,/)/p' tests/CMakeLists.txt |
  grep -oE 'unit/[A-Za-z0-9_]+\.cpp' | sed 's|^|tests/|')
# system_includes PATTERN FOLDER...: the lines of the C++ files under the
# folders that include one of the headers.
system_includes() {
  local pattern=$1
  shift
  grep -rHnE --include='*.h' --include='*.cpp' "^#\s*include\s*<($pattern)\.h>" "$@" 2>/dev/null
}
while IFS= read -r line; do
  [ -n "$line" ] || continue
  file=${line%%:*}
  case "$file" in
    platform/posix/* | tests/drivers/*) continue ;;
  esac
  if grep -qxF "$file" <<<"$posix_only_tests"; then continue; fi
  echo "FAIL: $line (a POSIX header outside platform/posix/ and the POSIX-only tests)"
  failures=$((failures + 1))
done < <(system_includes "$posix_headers" "${layers[@]}" fakes tests)
while IFS= read -r line; do
  [ -n "$line" ] || continue
  file=${line%%:*}
  case "$file" in
    platform/windows/* | tests/windows/*) continue ;;
  esac
  echo "FAIL: $line (a Windows header outside platform/windows/ and tests/windows/)"
  failures=$((failures + 1))
done < <(system_includes "$windows_headers" "${layers[@]}" fakes tests)

echo "$failures layering faults"
if [ "$failures" -eq 0 ]; then pass; else failed=$failures; fi
finish
