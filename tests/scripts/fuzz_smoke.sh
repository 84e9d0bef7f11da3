#!/usr/bin/env bash
# Builds the fuzz targets (warnings as errors) and runs each on its seed
# corpus for DIALSORT_FUZZ_SECONDS seconds (default 10; the CI sets 60);
# fails on any finding. Skipped when clang++ or its fuzzer runtime is missing.
set -u
source_dir="$DIALSORT_SOURCE_DIR"
seconds=${DIALSORT_FUZZ_SECONDS:-10}

if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
  echo "skipped: clang++ is not installed"
  exit 77
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
cat >"$probe/probe.cpp" <<'CPP'
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
CPP
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" \
  >"$probe/log" 2>&1; then
  echo "skipped: clang++ has no fuzzer runtime"
  exit 77
fi

# A build of its own beside this build's programs, so that test runs in
# different build directories do not share one.
echo "fuzzing each target for $seconds seconds (DIALSORT_FUZZ_SECONDS)"
DIALSORT_WERROR=ON DIALSORT_FUZZ_BUILD="$DIALSORT_BIN_DIR/../fuzz-smoke" \
  "$source_dir/fuzz/run-fuzzers" "$seconds"
status=$?
if [ "$status" -eq 2 ]; then
  echo "FAIL: the fuzz targets do not build"
fi
exit "$status"
