#!/usr/bin/env bash
# Runs ./run-example in a copy of the sources, as someone trying the program
# first would: it must build the program alone, never asking for GoogleTest
# or the benchmark library, and leave the two listings of the example data.
set -u
source "$(dirname "$0")/lib/cases.bash"

# The sources without any build tree or scratch directory.
mkdir "$work/src"
tar -C "$source_dir" --exclude='./build*' --exclude=./scratch --exclude=./.git \
  -cf - . | tar -C "$work/src" -xf -

if ! (cd "$work/src" && ./run-example >"$work/run.log" 2>&1); then
  fail "./run-example failed"
  tail -30 "$work/run.log"
else
  pass
fi
cache="$work/src/build-example/CMakeCache.txt"
if [ ! -f "$cache" ]; then
  fail "./run-example configured no build-example/"
elif grep -qE '^(GTest_DIR|benchmark_DIR)' "$cache"; then
  fail "./run-example looked for GoogleTest or the benchmark library:"
  grep -E '^(GTest_DIR|benchmark_DIR)' "$cache"
else
  pass
fi
built=$(find "$work/src/build-example/bin" -type f -perm -u+x -printf '%f\n' 2>/dev/null | sort)
if [ "$built" != dialsort ]; then
  fail "./run-example built $(echo "$built" | tr '\n' ' ')instead of dialsort alone"
else
  pass
fi
for listing in ACDATA.A ACDATA.N; do
  file="$work/src/scratch/example/$listing"
  if [ "$(wc -l <"$file" 2>/dev/null)" != 114 ]; then
    fail "scratch/example/$listing should hold 114 lines"
  else
    pass
  fi
done
if ! grep -q '^dialsort ended with exit status 0\.$' "$work/run.log"; then
  fail "./run-example did not report exit status 0"
else
  pass
fi

finish
