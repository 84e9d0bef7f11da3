#!/usr/bin/env bash
# The peak memory of a full 1000-record run (the largest resident set that
# /usr/bin/time reports) stays within 1 MiB of that of a minimal C++ program
# built here with the build's compiler and flags: the program's own start-up,
# table and buffers cost less than a mebibyte over the C++ runtime's.
set -u
dialsort="$DIALSORT_BIN_DIR/dialsort"
data="$DIALSORT_FIXTURES/thousand-records.dat"
cache="$DIALSORT_BIN_DIR/../CMakeCache.txt"
limit_kib=1024

if [ ! -x /usr/bin/time ]; then
  echo "skipped: /usr/bin/time is not installed"
  exit 77
fi
if [ ! -f "$cache" ]; then
  echo "skipped: no CMakeCache.txt beside $DIALSORT_BIN_DIR to take the compiler from"
  exit 77
fi
setting() { sed -n "s/^$1:[A-Z]*=//p" "$cache" | head -n 1; }
if [ "$(setting DIALSORT_SANITIZE)" = "ON" ]; then
  echo "skipped: under the sanitizers the peak memory is mostly theirs"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

compiler=$(setting CMAKE_CXX_COMPILER)
build_type=$(setting CMAKE_BUILD_TYPE)
read -r -a flags <<<"$(setting CMAKE_CXX_FLAGS) $(setting "CMAKE_CXX_FLAGS_${build_type^^}") \
  $(setting CMAKE_EXE_LINKER_FLAGS)"
# A C++ program that uses the runtime as dialsort does (strings, an exception
# thrown and caught) and nothing more.
cat >"$work/minimal.cpp" <<'EOF'
#include <cstdio>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
  std::string name(argv[0]);
  try {
    if (argc > 0) throw std::runtime_error(name);
  } catch (const std::runtime_error& error) {
    std::fputs(error.what(), stdout);
  }
  return 0;
}
EOF
if ! "$compiler" -std=c++20 -Wall -Wextra -Werror "${flags[@]}" "$work/minimal.cpp" \
  -o "$work/minimal"; then
  echo "FAIL: the minimal program does not build"
  exit 1
fi

# peak_kib PROGRAM: the smallest of three peaks, run in a directory that
# holds the 1000-record AC.DAT, standard output to a file.
peak_kib() {
  local best=""
  for _ in 1 2 3; do
    (cd "$work/run" && /usr/bin/time -v -o "$work/time.txt" "$1" >"$work/stdout.bin" </dev/null)
    local kib
    kib=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time.txt")
    if [ -z "$best" ] || [ "$kib" -lt "$best" ]; then best=$kib; fi
  done
  echo "$best"
}

mkdir -p "$work/run"
cp "$data" "$work/run/AC.DAT"
minimal_kib=$(peak_kib "$work/minimal")
dialsort_kib=$(peak_kib "$dialsort")
if [ ! -s "$work/run/ACDATA.N" ]; then
  echo "FAIL: dialsort wrote no ACDATA.N"
  echo "0 passed, 1 failed"
  exit 1
fi
echo "peak resident set: dialsort $dialsort_kib KiB, minimal C++ program $minimal_kib KiB"
over=$((dialsort_kib - minimal_kib))
if [ "$over" -le "$limit_kib" ]; then
  echo "1 passed, 0 failed"
  exit 0
fi
echo "FAIL: dialsort needs $over KiB more than the minimal program (limit $limit_kib KiB)"
echo "0 passed, 1 failed"
exit 1
