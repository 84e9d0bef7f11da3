# Shared by the stage tools (tools/build-matrix, tools/cross-check,
# tools/windows-check): what a stage does when this machine cannot run all
# of it, and the GoogleTest that a cross build needs.
#
#   cannot_run_stage "why"   the whole stage cannot run: exit 77 with "SKIP: why",
#                            or, with DIALSORT_STRICT=1, exit 1 with "FAIL: strict: ..."
#   skip_part "what: why"    a part cannot run: said, and logged to DIALSORT_SKIP_LOG
#                            where set; with DIALSORT_STRICT=1 a failure (failed=1)
#   build_googletest PREFIX BUILD LOG CMAKE-ARGUMENTS...
#                            GoogleTest from /usr/src/googletest, built with the
#                            toolchain the arguments give and installed to PREFIX

cannot_run_stage() {
  if [ "${DIALSORT_STRICT:-0}" = 1 ]; then
    echo "FAIL: strict: cannot run: $1"
    exit 1
  fi
  echo "SKIP: $1"
  exit 77
}

skip_part() {
  if [ "${DIALSORT_STRICT:-0}" = 1 ]; then
    echo "  FAIL: strict: cannot run $1"
    failed=1
  else
    echo "  SKIP: $1"
  fi
  [ -z "${DIALSORT_SKIP_LOG:-}" ] || echo "$1" >>"$DIALSORT_SKIP_LOG"
}

build_googletest() {
  local prefix=$1 build=$2 log=$3
  shift 3
  [ ! -f "$prefix/lib/libgtest.a" ] || return 0
  { cmake -S /usr/src/googletest -B "$build" "$@" -DBUILD_GMOCK=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" &&
    cmake --build "$build" -j "${DIALSORT_JOBS:-$(nproc)}" &&
    cmake --install "$build"; } >>"$log" 2>&1
}
