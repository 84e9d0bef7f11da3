#!/usr/bin/env bash
# Every report that the built dialsort can be made to give for real, each
# with the line that explains it on standard error and its exit status: a
# table of cases, each a data file or a situation made for real (the file
# size limit, a full or read-only file system, a FIFO whose reader leaves,
# no free file descriptor, a directory where a file should be, a current
# directory removed before or during the run, a busy file, a link loop, a
# file system without room for a file). The line must name the real cause,
# whatever error number the cause maps to. For each case also: standard
# output holds the report exactly as before, and a capture of standard
# output and standard error in one file ("> f 2>&1") holds exactly those
# bytes, with no explanation in them. The reports that no real system makes
# on demand (7, 24, 25, 27, 71, 72, a full disk quota, the system's table of
# open files) are covered by the unit tests of the explanations and the
# fault sweep.
set -u
source "$(dirname "$0")/lib/cases.bash"
mounts=()
unmount_all() {
  local mount
  for mount in "${mounts[@]}"; do umount "$mount" 2>/dev/null; done
}
at_exit unmount_all

CRLF=$'\r\n'

# --- How each case is made, in a fresh directory given as $1.
records() { # records COUNT: COUNT plain records
  local i
  for ((i = 1; i <= $1; i++)); do printf 'State%d,%d\r\n' "$i" $((200 + i % 800)); done
}
make_real_list() { cp "$fixtures/us-area-codes.dat" "$1/AC.DAT"; }
make_long_field() { { head -c 40000 /dev/zero | tr '\0' x; printf ',1\r\n'; } >"$1/AC.DAT"; }
make_overflow() { printf 'Alabama,205\r\nAlaska,1E39\r\nArizona,602\r\n' >"$1/AC.DAT"; }
make_1001() { records 1001 >"$1/AC.DAT"; }
make_two() { records 2 >"$1/AC.DAT"; }
make_mark() { printf 'Ohio,216\r\nIowa,40000%%\r\nUtah,801\r\n' >"$1/AC.DAT"; }
make_point_mark() { printf 'Alabama,205\r\nAlaska,205.0%%\r\nArizona,602\r\n' >"$1/AC.DAT"; }
# One first name that nearly fills half the text space: with its copy it
# fills the space alone.
make_first_name() { { head -c 32766 /dev/zero | tr '\0' n; printf ',1\r\nb,2\r\nc,3\r\n'; } >"$1/AC.DAT"; }
make_space() {
  local name i
  name=$(head -c 20000 /dev/zero | tr '\0' n)
  for i in 1 2 3; do printf '%s,%d\r\n' "$name" "$i"; done >"$1/AC.DAT"
}
make_missing() { :; }
make_dev_full() { make_real_list "$1" && records 10 >"$1/AC.DAT" && ln -s /dev/full "$1/ACDATA.A"; }
make_size_limit() { cp "$source_dir/examples/AC.DAT" "$1/AC.DAT"; }
# No free file descriptor: a sanitizer's runtime needs descriptors of its
# own and does not start without them, so a sanitized program is left out.
prepare_descriptors() {
  dir="$work/descriptors.$1"
  mkdir -p "$dir"
  if sanitized; then
    why="a sanitized program cannot start without free descriptors (the ordinary build runs it)"
    not_here=1
    return 1
  fi
  records 10 >"$dir/AC.DAT"
}
make_end_inside() { make_real_list "$1" && printf '\r\n' >>"$1/AC.DAT"; }
make_data_dir() { mkdir "$1/AC.DAT"; }
make_listing_dir() { records 10 >"$1/AC.DAT" && mkdir "$1/ACDATA.A"; }
make_loop() { ln -s AC.DAT "$1/AC.DAT"; }
# A socket in the place of the data file: the system refuses to open it as
# it refuses a device that is not there.
prepare_socket() {
  dir="$work/socket.$1"
  mkdir -p "$dir"
  command -v python3 >/dev/null 2>&1 &&
    python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$dir/AC.DAT"
}
make_busy() {
  records 10 >"$1/AC.DAT"
  cp "$(command -v sleep)" "$1/ACDATA.A"
  "$1/ACDATA.A" "$guard_seconds" &
  # Busy once the program runs from it: the process's own executable, after
  # its exec.
  local busy=$! path
  path=$(realpath "$1/ACDATA.A")
  why="the copy of sleep did not start"
  await '[ "$(readlink "/proc/$busy/exe" 2>/dev/null)" = "$path" ]' "sleep running from ACDATA.A"
}

# --- How each case is run: the directory to run in, set by prepare.
# prepare CASE: a fresh directory with the case made in it; sets dir.
prepare() {
  dir="$work/$1.$2"
  mkdir -p "$dir"
  "make_$1" "$dir"
}
# A special place: a current directory that is removed while the program
# stands in it.
prepare_removed() {
  dir="$work/removed.$1/gone"
  mkdir -p "$dir"
}
prepare_removed_midway() {
  dir="$work/removed_midway.$1/gone"
  mkdir -p "$dir"
}
# enter: into $dir, and for the removed case the directory goes.
enter() {
  cd "$dir" || return 1
  if [ "$case_name" = removed ]; then
    rmdir "$dir"
  fi
}
# A tmpfs of 8 KiB: the name listing fills it.
prepare_disk_full() {
  dir="$work/diskfull.$1"
  mkdir -p "$dir"
  why="no tmpfs can be mounted here (needs root and permission to mount)"
  if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=8k tmpfs "$dir" 2>/dev/null; then
    return 1
  fi
  mounts+=("$dir")
  cp "$source_dir/examples/AC.DAT" "$dir/AC.DAT"
}
# A file system mounted read-only, with AC.DAT on it.
prepare_read_only() {
  dir="$work/readonly.$1"
  mkdir -p "$dir"
  why="no tmpfs can be mounted here (needs root and permission to mount)"
  if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=64k tmpfs "$dir" 2>/dev/null; then
    return 1
  fi
  mounts+=("$dir")
  records 10 >"$dir/AC.DAT"
  mount -o remount,ro "$dir" 2>/dev/null
}
# ACDATA.A a FIFO whose reader leaves while the listing is written: the
# reader takes a pipe of 4096 bytes, waits until the listing has filled it
# and the program waits for room, reads one byte and leaves.
prepare_fifo_gone() {
  dir="$work/fifogone.$1"
  mkdir -p "$dir"
  why="python3 is not installed (it shrinks the pipe and reads from it)"
  command -v python3 >/dev/null 2>&1 || return 1
  why="the reader did not start"
  cp "$source_dir/examples/AC.DAT" "$dir/AC.DAT"
  mkfifo "$dir/ACDATA.A"
  # The reader says "ready" once it holds the FIFO, and leaves once the
  # listing has filled the pipe (it looks at what the pipe holds, until its
  # own limit; at that it says so and leaves all the same).
  local ready_fd line
  exec {ready_fd}< <(python3 - "$dir/ACDATA.A" "$guard_seconds" <<'PY'
import fcntl, os, sys, termios, time, struct
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NONBLOCK)
fcntl.fcntl(fd, 1031, 4096)  # F_SETPIPE_SZ
print("ready", flush=True)
deadline = time.monotonic() + float(sys.argv[2])
while struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0] < 4096:
    if time.monotonic() >= deadline:
        print("the listing did not fill the pipe within %s s" % sys.argv[2], file=sys.stderr)
        break
    time.sleep(0.01)
os.read(fd, 1)
os.close(fd)
PY
)
  read -r -u "$ready_fd" line
  exec {ready_fd}<&-
  [ "$line" = ready ]
}
# A file system with room for AC.DAT and no other file.
prepare_no_entry() {
  dir="$work/noentry.$1"
  mkdir -p "$dir"
  why="no tmpfs can be mounted here (needs root and permission to mount)"
  if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=256k,nr_inodes=2 tmpfs "$dir" 2>/dev/null; then
    return 1
  fi
  mounts+=("$dir")
  records 3 >"$dir/AC.DAT"
}

# start: the program, in the current directory, as the case wants it: under
# a file size limit of 1 KiB, without a free file descriptor (standard input
# closed, so that the loader can use its number before the program sets it
# on /dev/null, with a limit of three), or with its directory removed while
# it runs (AC.DAT a FIFO: the directory goes once the program has opened it
# and before the data come). Every other run has a time limit.
start() {
  case "$case_name" in
    size_limit) ulimit -f 1 && exec timeout "$guard_seconds" "$dialsort" </dev/null ;;
    descriptors) exec 0<&- && ulimit -n 3 && exec "$dialsort" ;;
    removed_midway)
      # The program's open of the FIFO for reading and this side's open for
      # writing meet: once the writer's open returns, the program itself
      # (after its exec; nothing else opens the FIFO) holds AC.DAT, and the
      # directory goes. The writer has a limit of its own, so that a
      # program that never opens the FIFO fails this case instead of
      # hanging it.
      mkfifo AC.DAT || return 1
      "$dialsort" </dev/null &
      local program=$! writer=0
      timeout "$guard_seconds" bash -c 'exec 5>AC.DAT && rm AC.DAT && rmdir "$PWD" &&
        for ((i = 1; i <= 10; i++)); do printf "State%d,%d\r\n" "$i" $((200 + i)); done >&5' ||
        writer=$?
      if [ "$writer" != 0 ]; then
        echo "the program did not open AC.DAT within $guard_seconds s (writer status $writer)" >&2
        kill -KILL "$program" 2>/dev/null
      fi
      wait "$program"
      ;;
    *) exec timeout "$guard_seconds" "$dialsort" </dev/null ;;
  esac
}

# execute MODE: runs dialsort in $dir; MODE apart: standard output and
# standard error each through a pipe of its own into $out and $err;
# together: both into the one file $out ("> f 2>&1"). For the size-limit
# case pipes stand in for the files (one pipe for both together), so that
# its limit holds for the listings alone.
execute() {
  if [ "$1" = apart ]; then
    ( (enter && start 2>&3) | cat >"$out"
      exit "${PIPESTATUS[0]}") 3>&1 | cat >"$err"
    status=${PIPESTATUS[0]}
  elif [ "$case_name" != size_limit ]; then
    (enter && start >"$out" 2>&1)
    status=$?
  else
    (enter && start) 2>&1 | cat >"$out"
    status=${PIPESTATUS[0]}
  fi
}

# The report as standard output ends with it.
report() { printf '\r\n%s in module DIALSORT at address 1F4C:%s\r\n' "$1" "$2"; }

# run_case NAME STATUS REPORT-TEXT SITE EXPLANATION
run_case() {
  case_name=$1
  local expected_status=$2 text=$3 site=$4 explanation=$5 faults=0
  local prep=prepare_${case_name}
  declare -F "$prep" >/dev/null || prep="prepare $case_name"
  echo "case: $case_name"
  why="the situation cannot be made here"
  not_here=0
  if ! $prep 1; then
    if [ "$not_here" = 1 ]; then
      left_out "$case_name: $why"
    elif [[ "$why" == "the reader did not start" || "$why" == *"did not start" ]]; then
      echo "  FAIL: $why"
      failed=$((failed + 1))
    else
      skip_part "$case_name: $why"
    fi
    return
  fi
  out="$work/$case_name.out" err="$work/$case_name.err"
  execute apart
  if [ "$status" != "$expected_status" ]; then
    echo "  FAIL: exit status $status, expected $expected_status$([ "$status" != 124 ] || echo " (124: the run had not ended after $guard_seconds s)")"
    faults=$((faults + 1))
  fi
  if [ "$(cat "$err")" != "dialsort: $explanation (error $expected_status)" ]; then
    echo "  FAIL: standard error holds '$(cat "$err")'"
    echo "        expected           'dialsort: $explanation (error $expected_status)'"
    faults=$((faults + 1))
  fi
  if ! cmp -s <(tail -c "$(report "$text" "$site" | wc -c)" "$out") <(report "$text" "$site"); then
    echo "  FAIL: standard output does not end with the report of $text at $site"
    faults=$((faults + 1))
  fi
  # The same case again, standard error into the same capture.
  local apart="$out"
  $prep 2
  out="$work/$case_name.together"
  execute together
  if ! cmp -s "$out" "$apart"; then
    echo "  FAIL: '> f 2>&1' captured other bytes than standard output alone:"
    cmp "$out" "$apart"
    faults=$((faults + 1))
  fi
  if [ "$faults" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}

# The table: case, status, the report's text and call site, the explanation.
run_case real_list 5 "Illegal function call" 02CB \
  'AC.DAT line 2: state name "District Of Columbia" is 20 bytes; a listing holds at most 18'
run_case long_field 5 "Illegal function call" 0117 \
  'AC.DAT line 1: a field longer than 32766 bytes is too long for a text'
run_case overflow 6 "Overflow" 012A \
  'AC.DAT line 2: number "1E39" is too large for a single-precision value'
run_case 1001 9 "Subscript out of range" 0117 'AC.DAT line 1001: more than 1000 records: the 1001st begins "State1001,401"'
run_case two 11 "Division by zero" 01C3 'AC.DAT: 2 records; the sort needs at least 3'
run_case mark 13 "Type mismatch" 012A \
  'AC.DAT line 2: number "40000%" does not fit its type mark: % takes a whole number from -32768 to 32767'
run_case point_mark 13 "Type mismatch" 012A \
  'AC.DAT line 2: number "205.0%" does not fit its type mark: % takes digits alone, without a point or an exponent'
run_case space 14 "Out of string space" 0117 \
  'AC.DAT line 3: the text space of 65536 bytes has no room left for this field of 20000 bytes (the 2 names before it hold 40000 bytes)'
run_case first_name 14 "Out of string space" 0117 \
  'AC.DAT line 1: the text space of 65536 bytes has no room left for this field of 32766 bytes (there is no name before it; a name is held twice while it is stored)'
run_case missing 53 "File not found" 00D9 'AC.DAT: no such file in this directory'
run_case descriptors 53 "File not found" 00D9 \
  'AC.DAT: too many files are open: the process has no free file descriptor'
run_case removed 53 "File not found" 00D9 'AC.DAT: the current directory has been removed'
run_case removed_midway 53 "File not found" 02A1 'ACDATA.A: the current directory has been removed'
run_case dev_full 57 "Device I/O error" 047D 'ACDATA.A: the device is full'
run_case size_limit 61 "Disk full" 047D "ACDATA.A: the process's file-size limit is reached"
run_case disk_full 61 "Disk full" 047D 'ACDATA.A: the file system has no room left'
run_case end_inside 62 "Input past end of file" 012A 'AC.DAT line 342: the data end inside a record'
run_case no_entry 67 "Too many files" 02A1 'ACDATA.A: it does not exist, and its file system has no room for a new file entry (inodes)'
run_case socket 68 "Device unavailable" 00D9 \
  'AC.DAT: it is a socket, or a device that is not there'
run_case busy 70 "Permission denied" 02A1 'ACDATA.A: it is the file of a program that is running, which cannot be written while it runs'
run_case read_only 70 "Permission denied" 02A1 'ACDATA.A: it does not exist, and its directory is on a read-only file system'
run_case data_dir 75 "Path/File access error" 00D9 'AC.DAT: it is a directory'
run_case listing_dir 75 "Path/File access error" 02A1 'ACDATA.A: it is a directory'
run_case fifo_gone 75 "Path/File access error" 047D 'ACDATA.A: the reader of the pipe has gone'
run_case loop 76 "Path not found" 00D9 "AC.DAT: its path's symbolic links loop"
left_out "a full disk quota: no file system with quotas can be set up by a test (its text is held by the unit tests)"

# A normal run: nothing on standard error, and the same bytes either way.
echo "case: a normal run"
case_name=normal
make_normal() { cp "$fixtures/worked-run.dat" "$1/AC.DAT"; }
prepare normal 1
out="$work/normal.out" err="$work/normal.err"
execute apart
apart_status=$status
prepare normal 2
out="$work/normal.together"
execute together
if [ "$apart_status" = 0 ] && [ "$status" = 0 ] && [ ! -s "$err" ] &&
  cmp -s "$work/normal.out" "$work/normal.together"; then
  passed=$((passed + 1))
else
  echo "  FAIL: status $apart_status / $status, standard error '$(cat "$err")'"
  failed=$((failed + 1))
fi

# Two reports: the failure and then a failure while the files are closed,
# one line each, in order. The name listing's first line waits in its
# buffer when the long name stops the run; the file size limit of 0 blocks
# then refuses it.
echo "case: two reports"
case_name=two_reports
dir="$work/two_reports"
mkdir -p "$dir"
printf 'Alabama,205\r\nAlaska,907\r\nArizona,602\r\nA Name Of Nineteen.,999\r\nOhio,216\r\nUtah,801\r\n' \
  >"$dir/AC.DAT"
( (cd "$dir" && ulimit -f 0 && exec "$dialsort" </dev/null 2>&3) | cat >/dev/null
  exit "${PIPESTATUS[0]}") 3>&1 | cat >"$work/two.err"
status=${PIPESTATUS[0]}
expected="dialsort: AC.DAT line 4: state name \"A Name Of Nineteen.\" is 19 bytes; a listing holds at most 18 (error 5)
dialsort: ACDATA.A: the process's file-size limit is reached (error 61)"
if [ "$status" = 61 ] && [ "$(cat "$work/two.err")" = "$expected" ]; then
  passed=$((passed + 1))
else
  echo "  FAIL: status $status, standard error:"
  cat "$work/two.err"
  failed=$((failed + 1))
fi

finish
