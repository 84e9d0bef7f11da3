#!/usr/bin/env bash
# The program's folders depend one way: each includes only its own headers
# and those of the folders below it, and none includes a test double.
#   platform < errors < textio < frame < app;  fakes rest on platform only.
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
  done < <(grep -Hn '^#include "' "$folder"/*.h "$folder"/*.cpp 2>/dev/null | cut -d: -f1,3-)
done

echo "$failures layering faults"
[ "$failures" -eq 0 ]
