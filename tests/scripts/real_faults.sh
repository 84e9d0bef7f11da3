#!/usr/bin/env bash
# Runs the built dialsort against real failures of real file systems, with
# standard output redirected: a full disk (a small tmpfs, and the file size
# limit), files that may not be read or created, names that are directories,
# a listing that is a character device, and standard output lost to a full
# device or disk or to the file size limit. Each case checks the exit
# status, the bytes of standard output with the report, the listing files,
# and that nothing stays behind. A case the machine cannot make is skipped.
set -u
source "$(dirname "$0")/lib/cases.bash"
mounts=()
unmount_all() {
  local mount
  for mount in "${mounts[@]}"; do
    umount "$mount" 2>/dev/null
  done
}
at_exit unmount_all
chmod 755 "$work"
# A copy of the program that any user may run, for the runs as nobody.
cp "$dialsort" "$work/dialsort" && chmod 755 "$work/dialsort"

CRLF=$'\r\n'
names_heading="Sorting by State name$CRLF"

report() { printf '\r\n%s in module DIALSORT at address 1F4C:%s\r\n' "$1" "$2"; }

skip_case() { skip_part "$1"; }

# run DIR OUT [PREFIX...]: runs the program in DIR with standard output
# redirected to OUT (outside DIR) and standard input from /dev/null; the
# words of PREFIX come before the program (a change of user, ...). Sets
# status.
run() {
  local dir="$1" out="$2"
  shift 2
  (cd "$dir" && "$@" "$work/dialsort" >"$out" </dev/null)
  status=$?
}

# run_limited DIR OUT BLOCKS: the same with the file size limit at BLOCKS
# kilobytes for the program alone; standard output goes through a pipe,
# which the limit does not touch.
run_limited() {
  local dir="$1" out="$2" blocks="$3"
  (cd "$dir" && (ulimit -f "$blocks" && exec "$work/dialsort" </dev/null) | cat >"$out"
   exit "${PIPESTATUS[0]}")
  status=$?
}

expect_status() {
  [ "$status" = "$1" ] || note "exit status $status, expected $1"
}

# expect_same FILE EXPECTED: the same bytes (EXPECTED may be a process
# substitution; it is read once).
expect_same() {
  cat "$2" >"$work/expected"
  if [ ! -f "$1" ]; then
    note "$(basename "$1") missing"
  elif ! cmp -s "$1" "$work/expected"; then
    note "$(basename "$1") differs from what was expected: $(cmp "$1" "$work/expected" 2>&1)"
    diff <(tail -c 120 "$1" | od -c) <(tail -c 120 "$work/expected" | od -c) | head -12
  fi
}

expect_absent() {
  [ ! -e "$1" ] && [ ! -L "$1" ] || note "$(basename "$1") exists"
}

# expect_prefix FILE REFERENCE: FILE holds the first bytes of REFERENCE and
# is shorter than it.
expect_prefix() {
  local size reference_size
  size=$(stat -c %s "$1" 2>/dev/null || echo missing)
  reference_size=$(stat -c %s "$2")
  if [ "$size" = missing ]; then
    note "$(basename "$1") missing"
  elif [ "$size" -ge "$reference_size" ] || ! cmp -s "$1" <(head -c "$size" "$2"); then
    note "$(basename "$1") ($size bytes) is not a shorter beginning of the full listing"
  fi
}

# shown_through LISTING OFFSET: the bytes of LISTING up to the end of the
# line that holds byte OFFSET; that line is shown before it is written.
shown_through() {
  local lines
  lines=$(head -c "$2" "$1" | wc -l)
  head -n $((lines + 1)) "$1"
}

# in_mounts DIR: whether DIR is a mount point now.
in_mounts() { findmnt -rn -o TARGET | grep -qxF "$1"; }

# --- The data: 319 records of 3-digit codes, so that both listings are 106
# full lines (8056 and 8268 bytes) and the record file fits in one page.
data="$work/data.dat"
for ((i = 1; i <= 319; i++)); do printf 'S%03d,%d\r\n' "$i" $((200 + i)); done >"$data"

# The clean run, for the full listings and standard output.
mkdir "$work/clean" && cp "$data" "$work/clean/AC.DAT"
run "$work/clean" "$work/clean.out"
if [ "$status" != 0 ] || [ "$(stat -c %s "$work/clean/ACDATA.A")" != 8056 ] ||
  [ "$(stat -c %s "$work/clean/ACDATA.N")" != 8268 ]; then
  echo "FAIL: the clean run (status $status) does not give the listings this test is built on"
  echo "0 passed, 1 failed"
  exit 1
fi
clean_a="$work/clean/ACDATA.A"
clean_n="$work/clean/ACDATA.N"
clean_out="$work/clean.out"

# --- A full disk while the name listing is written: the block at 4096 finds
# no room, the channel is closed with what the disk took, and the run ends
# with the report of the listing's write.
# check_full_while_listing DIR OUT
check_full_while_listing() {
  expect_status 61
  expect_prefix "$1/ACDATA.A" "$clean_a"
  local kept
  kept=$(stat -c %s "$1/ACDATA.A" 2>/dev/null || echo 0)
  [ $((kept % 512)) = 0 ] || note "ACDATA.A keeps $kept bytes, not whole blocks"
  # The failed write is the block after the kept bytes; the byte after that
  # block made the write, so its line was shown.
  local trigger=$(((kept / 512 + 1) * 512))
  expect_same "$2" <(printf '%s' "$names_heading"; shown_through "$clean_a" "$trigger"; report 'Disk full' 047D)
  expect_absent "$1/ACDATA.N"
}

# --- A full disk while the last buffer of the code listing is written at
# the end of the run: the name listing is complete, the code listing keeps
# its first 8192 bytes, and the report names the program's end.
check_full_at_end() {
  expect_status 61
  expect_same "$1/ACDATA.A" "$clean_a"
  expect_same "$1/ACDATA.N" <(head -c 8192 "$clean_n")
  expect_same "$2" <(cat "$clean_out"; report 'Disk full' 00B7)
}

# tmpfs_case NAME PAGES CHECK: the run in a tmpfs of PAGES pages of 4 KiB.
tmpfs_case() {
  begin_case "$1 (tmpfs of $2 pages)"
  local dir="$work/$1"
  mkdir "$dir"
  if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o "size=$(($2 * 4))k,mode=755" tmpfs "$dir" 2>/dev/null; then
    skip_case "$1: no tmpfs can be mounted here (needs root and permission to mount)"
    return
  fi
  mounts+=("$dir")
  cp "$data" "$dir/AC.DAT"
  run "$dir" "$work/$1.out"
  "$3" "$dir" "$work/$1.out"
  if umount "$dir"; then
    unset 'mounts[-1]'
  else
    note "the tmpfs could not be unmounted"
  fi
  in_mounts "$dir" && note "the tmpfs is still mounted"
  end_case
}

# limit_case NAME BLOCKS CHECK: the run with the file size limit at BLOCKS KiB.
limit_case() {
  begin_case "$1 (file size limit $2 KiB)"
  local dir="$work/$1"
  mkdir "$dir" && cp "$data" "$dir/AC.DAT"
  run_limited "$dir" "$work/$1.out" "$2"
  "$3" "$dir" "$work/$1.out"
  end_case
}

# AC.DAT takes one page, so the name listing gets one page (4096 bytes) of
# a two-page tmpfs; the code listing two pages of five, one short of its 8268.
tmpfs_case full-while-listing 2 check_full_while_listing
tmpfs_case full-at-end 5 check_full_at_end
limit_case limit-while-listing 4 check_full_while_listing
limit_case limit-at-end 8 check_full_at_end

# --- Refused access as another user. The tests run as root: those runs go
# through setpriv as nobody, since root reads and creates whatever it likes.
as_other=()
other_reason=""
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 &&
    setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
    as_other=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  else
    other_reason="running as root and cannot change to user nobody"
  fi
fi

begin_case "AC.DAT unreadable"
if [ -n "$other_reason" ]; then
  skip_case "AC.DAT unreadable: $other_reason"
else
  dir="$work/unreadable"
  mkdir "$dir" && chmod 755 "$dir" && cp "$data" "$dir/AC.DAT" && chmod 000 "$dir/AC.DAT"
  run "$dir" "$work/unreadable.out" "${as_other[@]}"
  expect_status 75
  expect_same "$work/unreadable.out" <(report 'Path/File access error' 00D9)
  expect_absent "$dir/ACDATA.A"
  expect_absent "$dir/ACDATA.N"
  end_case
fi

begin_case "listings' directory read-only"
if [ -n "$other_reason" ]; then
  skip_case "listings' directory read-only: $other_reason"
else
  dir="$work/readonly"
  mkdir "$dir" && cp "$data" "$dir/AC.DAT" && chmod 644 "$dir/AC.DAT" && chmod 555 "$dir"
  run "$dir" "$work/readonly.out" "${as_other[@]}"
  expect_status 75
  expect_same "$work/readonly.out" <(printf '%s' "$names_heading"; report 'Path/File access error' 02A1)
  expect_absent "$dir/ACDATA.A"
  expect_absent "$dir/ACDATA.N"
  chmod 755 "$dir"
  end_case
fi

# --- Names that are directories.
begin_case "AC.DAT is a directory"
dir="$work/data-dir"
mkdir -p "$dir/AC.DAT"
run "$dir" "$work/data-dir.out"
expect_status 75
expect_same "$work/data-dir.out" <(report 'Path/File access error' 00D9)
expect_absent "$dir/ACDATA.A"
expect_absent "$dir/ACDATA.N"
end_case

begin_case "ACDATA.A is a directory"
dir="$work/listing-dir"
mkdir -p "$dir/ACDATA.A" && cp "$data" "$dir/AC.DAT"
run "$dir" "$work/listing-dir.out"
expect_status 75
expect_same "$work/listing-dir.out" <(printf '%s' "$names_heading"; report 'Path/File access error' 02A1)
[ -d "$dir/ACDATA.A" ] && [ -z "$(ls -A "$dir/ACDATA.A")" ] || note "ACDATA.A is no longer an empty directory"
expect_absent "$dir/ACDATA.N"
end_case

# --- The name listing on a character device.
begin_case "ACDATA.A links to /dev/full"
if [ ! -c /dev/full ]; then
  skip_case "ACDATA.A links to /dev/full: this machine has no /dev/full"
else
  dir="$work/to-full"
  mkdir "$dir" && cp "$data" "$dir/AC.DAT" && ln -s /dev/full "$dir/ACDATA.A"
  run "$dir" "$work/to-full.out"
  expect_status 57
  # The device takes the first byte of the first line, and takes nothing.
  expect_same "$work/to-full.out" <(printf '%s' "$names_heading"; head -n 1 "$clean_a"; report 'Device I/O error' 047D)
  [ "$(readlink "$dir/ACDATA.A")" = /dev/full ] || note "ACDATA.A is no longer the link"
  expect_absent "$dir/ACDATA.N"
  end_case
fi

begin_case "ACDATA.A links to /dev/null"
dir="$work/to-null"
mkdir "$dir" && cp "$data" "$dir/AC.DAT" && ln -s /dev/null "$dir/ACDATA.A"
run "$dir" "$work/to-null.out"
expect_status 0
expect_same "$work/to-null.out" "$clean_out"
expect_same "$dir/ACDATA.N" "$clean_n"
[ "$(readlink "$dir/ACDATA.A")" = /dev/null ] || note "ACDATA.A is no longer the link"
[ -c /dev/null ] || note "/dev/null is no longer a character device"
end_case

# --- Standard output lost: the run goes on as always, both listings whole,
# and ends with the status the same failure on a listing gives, with one
# line on standard error. A reader that leaves early is no failure.
lost_line() { printf 'dialsort: standard output could not be written: %s\n' "$1"; }

begin_case "standard output is /dev/full"
if [ ! -c /dev/full ]; then
  skip_case "standard output is /dev/full: this machine has no /dev/full"
else
  dir="$work/out-full"
  mkdir "$dir" && cp "$data" "$dir/AC.DAT"
  (cd "$dir" && "$work/dialsort" >/dev/full </dev/null 2>"$work/out-full.err")
  status=$?
  expect_status 57
  expect_same "$dir/ACDATA.A" "$clean_a"
  expect_same "$dir/ACDATA.N" "$clean_n"
  expect_same "$work/out-full.err" <(lost_line 'the device is full (error 57)')
  end_case
fi

begin_case "standard output on a full disk (tmpfs of 2 pages)"
outfs="$work/outfs"
mkdir "$outfs"
if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o "size=8k,mode=755" tmpfs "$outfs" 2>/dev/null; then
  skip_case "standard output on a full disk: no tmpfs can be mounted here (needs root and permission to mount)"
else
  mounts+=("$outfs")
  dir="$work/out-disk-full"
  mkdir "$dir" && cp "$data" "$dir/AC.DAT"
  (cd "$dir" && "$work/dialsort" >"$outfs/out" </dev/null 2>"$work/out-disk-full.err")
  status=$?
  expect_status 61
  expect_same "$dir/ACDATA.A" "$clean_a"
  expect_same "$dir/ACDATA.N" "$clean_n"
  expect_prefix "$outfs/out" "$clean_out"
  expect_same "$work/out-disk-full.err" <(lost_line 'the file system has no room left (error 61)')
  if umount "$outfs"; then
    unset 'mounts[-1]'
  else
    note "the tmpfs could not be unmounted"
  fi
  end_case
fi

# The listings go to /dev/null, which no file size limit holds; standard
# output is a file under a limit of 4 KiB.
begin_case "standard output under the file size limit (4 KiB)"
dir="$work/out-limit"
mkdir "$dir" && cp "$data" "$dir/AC.DAT" && ln -s /dev/null "$dir/ACDATA.A" &&
  ln -s /dev/null "$dir/ACDATA.N"
(cd "$dir" && ulimit -f 4 && exec "$work/dialsort" >"$work/out-limit.out" </dev/null \
  2>"$work/out-limit.err")
status=$?
expect_status 61
expect_same "$work/out-limit.out" <(head -c 4096 "$clean_out")
expect_same "$work/out-limit.err" <(lost_line "the process's file-size limit is reached (error 61)")
end_case

begin_case "standard output into head -1"
dir="$work/out-head"
mkdir "$dir" && cp "$data" "$dir/AC.DAT"
(cd "$dir" && "$work/dialsort" </dev/null 2>"$work/out-head.err" | head -1 >"$work/out-head.out"
 exit "${PIPESTATUS[0]}")
status=$?
expect_status 0
expect_same "$dir/ACDATA.A" "$clean_a"
expect_same "$dir/ACDATA.N" "$clean_n"
expect_same "$work/out-head.out" <(printf '%s' "$names_heading")
expect_same "$work/out-head.err" /dev/null
end_case

# Nothing stays mounted under the scratch directory.
if findmnt -rn -o TARGET | grep -qF "$work"; then
  fail "a mount under $work is left behind"
fi

finish
