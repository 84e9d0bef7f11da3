#!/usr/bin/env bash
# clang-tidy checks the headers of the folders that .clang-tidy's
# HeaderFilterRegex names, and run-tests' tidy stage checks the sources of
# the same folders: the list must name every folder of C++ code there is, and
# no folder that is gone, so that a rename cannot drop a folder from the
# check unseen. bench/ and fuzz/ are built only on request and have no place
# in the compile database the check reads.
set -u
source "$(dirname "$0")/lib/cases.bash"
cd "$source_dir" || exit 1
built_on_request=" bench fuzz "

filter=$(sed -nE "s/^HeaderFilterRegex: *'(.*)'$/\1/p" .clang-tidy)
if [[ ! "$filter" =~ ^/\(([a-z|]+)\)/$ ]]; then
  echo "FAIL: HeaderFilterRegex '$filter' is not of the form '/(folder|folder|...)/'"
  exit 1
fi
IFS='|' read -r -a named <<<"${BASH_REMATCH[1]}"

for folder in "${named[@]}"; do
  if [ -z "$(find "$folder" -name '*.h' -o -name '*.cpp' 2>/dev/null | head -1)" ]; then
    fail "HeaderFilterRegex names $folder/, which holds no C++ code"
  fi
done
while IFS= read -r folder; do
  [[ "$built_on_request" == *" $folder "* ]] && continue
  if [[ " ${named[*]} " != *" $folder "* ]]; then
    fail "$folder/ holds C++ code, but HeaderFilterRegex does not name it"
  fi
done < <(find . -path ./.git -prune -o -path './build*' -prune -o \( -name '*.h' -o -name '*.cpp' \) -print |
  cut -d/ -f2 | sort -u)

echo "clang-tidy covers: ${named[*]}"
[ "$failed" -gt 0 ] || pass
finish
