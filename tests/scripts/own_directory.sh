#!/usr/bin/env bash
# Runs the built dialsort in current directories that a path built from the
# directory's name would get wrong: one whose own name holds backslashes and
# "..", beside the directories that name seems to lead to, and one deeper
# than the longest path the system takes. The program reads and writes its
# own directory only, and runs as anywhere else.
set -u
source "$(dirname "$0")/lib/cases.bash"

plain_run

# expect_listings DIR: both listings in DIR as the plain run wrote them.
expect_listings() {
  local name
  for name in ACDATA.A ACDATA.N; do
    cmp -s "$1/$name" "$work/clean/$name" || note "$name in the run's own directory is not the listing"
  done
}

begin_case 'a directory named x\..\..\victim'
base="$work/base"
mkdir -p "$base/parent/x" "$base/victim"
own="$base/parent/x\\..\\..\\victim"
mkdir "$own" && cp "$source_dir/examples/AC.DAT" "$own/"
printf 'Iowa,319\r\nOhio,216\r\nUtah,801\r\nMaine,207\r\n' >"$base/victim/AC.DAT"
printf 'the victim'"'"'s own listing\r\n' >"$base/victim/ACDATA.A"
cp -p "$base/victim/AC.DAT" "$base/victim/ACDATA.A" "$work/"
(cd "$own" && "$dialsort" >"$work/backslash.out" </dev/null 2>/dev/null)
status=$?
[ "$status" = 0 ] || note "exit status $status, expected 0"
expect_listings "$own"
cmp -s "$work/backslash.out" "$work/clean.out" || note "standard output is not the plain run's"
cmp -s "$base/victim/ACDATA.A" "$work/ACDATA.A" || note "victim/ACDATA.A was written"
cmp -s "$base/victim/AC.DAT" "$work/AC.DAT" || note "victim/AC.DAT changed"
[ ! -e "$base/victim/ACDATA.N" ] || note "victim/ACDATA.N was created"
[ -z "$(ls -A "$base/parent/x")" ] || note "x is no longer empty"
end_case

begin_case 'a current directory deeper than the longest path'
limit=$(getconf PATH_MAX / 2>/dev/null || echo 4096)
deep="$work/deep"
mkdir "$deep"
component=$(printf 'd%.0s' $(seq 1 200))
(
  cd "$deep" || exit 1
  depth=0
  while [ $((depth * 201)) -le $((limit + 201)) ]; do
    mkdir "$component" && cd "$component" || exit 1
    depth=$((depth + 1))
  done
  length=$(pwd | wc -c)
  [ "$length" -gt "$limit" ] || { echo "  FAIL: the directory is only $length bytes deep"; exit 1; }
  cp "$source_dir/examples/AC.DAT" . &&
    "$dialsort" >"$work/deep.out" </dev/null 2>/dev/null
  status=$?
  [ "$status" = 0 ] || { echo "  FAIL: exit status $status, expected 0"; exit 1; }
  for name in ACDATA.A ACDATA.N; do
    cmp -s "$name" "$work/clean/$name" || { echo "  FAIL: $name is not the listing"; exit 1; }
  done
) || note "the run in the deep directory"
cmp -s "$work/deep.out" "$work/clean.out" || note "standard output is not the plain run's"
end_case

finish
