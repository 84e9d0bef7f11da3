#!/usr/bin/env bash
# Builds the fuzz targets (warnings as errors) and runs each on its seed
# corpus for DIALSORT_FUZZ_SECONDS seconds (default 10; the CI sets 60);
# fails on any finding. Skipped when clang++ or its fuzzer runtime is missing.
set -u
source "$(dirname "$0")/lib/cases.bash"
seconds=${DIALSORT_FUZZ_SECONDS:-10}

if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
  skip_test "clang++ is not installed (clang)"
fi
probe=$work
cat >"$probe/probe.cpp" <<'CPP'
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
CPP
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" \
  >"$probe/log" 2>&1; then
  skip_test "clang++ has no fuzzer runtime (libclang-rt-14-dev)"
fi

# A build of its own beside this build's programs, so that test runs in
# different build directories do not share one.
echo "fuzzing each target for $seconds seconds (DIALSORT_FUZZ_SECONDS)"
# With four cores or more the targets run at the same time, each for its
# seconds.
parallel=0
[ "${DIALSORT_JOBS:-$(nproc)}" -lt 4 ] || parallel=1
DIALSORT_FUZZ_PARALLEL=$parallel DIALSORT_WERROR=ON DIALSORT_FUZZ_BUILD="$bin_dir/../fuzz-smoke" \
  "$source_dir/fuzz/run-fuzzers" "$seconds"
status=$?
case $status in
  0) pass ;;
  2) fail "the fuzz targets do not build" ;;
  *) fail "the fuzzers found a problem (status $status)" ;;
esac
finish
