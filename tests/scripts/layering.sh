#!/usr/bin/env bash
# The program's folders depend one way: each includes only its own headers
# and those of the folders below it, and none includes a test double.
#   platform < errors < textio < frame < app;  fakes rest on platform only.
# Above platform/ nothing names an operating system: no header of an
# implementation folder (platform/posix/, platform/windows/) and no #if on
# the system the build is for.
set -u
cd "$DIALSORT_SOURCE_DIR" || exit 1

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

echo "$failures layering faults"
[ "$failures" -eq 0 ]
