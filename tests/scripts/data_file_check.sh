#!/usr/bin/env bash
# dialsort --check on the built program: the real area-code list (its two
# long names with their lines), a file with several kinds of problem, a file
# whose lines end in line feeds alone, a file with warnings, a clean file; that it writes no file;
# the listing side as a run meets it (a directory, no permission, a
# read-only or full file system, a FIFO, links), which the check only looks
# at; and that its status says what a real run on the same file does, over
# generated data files with and without listings a run cannot write.
set -u
source "$(dirname "$0")/lib/cases.bash"

# check_file NAME STATUS EXPECTED: --check on $work/NAME/AC.DAT.
check_file() {
  local dir="$work/$1"
  (cd "$dir" && "$dialsort" --check >out 2>err </dev/null)
  local status=$?
  local faults=0
  if [ "$status" != "$2" ]; then fail "$1: status $status, expected $2"; faults=1; fi
  if ! cmp -s "$dir/out" <(printf '%s' "$3"); then
    fail "$1: the check said:"
    cat "$dir/out"
    echo "expected:"
    printf '%s' "$3"
    faults=1
  fi
  if [ -s "$dir/err" ]; then fail "$1: standard error holds $(cat "$dir/err")"; faults=1; fi
  if [ -e "$dir/ACDATA.A" ] || [ -e "$dir/ACDATA.N" ]; then fail "$1: a listing was written"; faults=1; fi
  [ "$faults" -eq 0 ] && pass
}

mkdir "$work/real" && cp "$fixtures/us-area-codes.dat" "$work/real/AC.DAT"
check_file real 1 'AC.DAT:2: state name "District Of Columbia" is 20 bytes; a listing holds at most 18 (error 5)
AC.DAT:202: state name "Northern Mariana Islands" is 24 bytes; a listing holds at most 18 (error 5)
AC.DAT: 341 records, 2 problems
'

mkdir "$work/several"
printf 'Alabama,205\r\nAlaska,1E39\r\nA Name Longer Than Eighteen,602\r\nOhio,1.5%%\r\nIowa,&HFFFFFFFF&\r\nUtah,40000&\r\n\r\n' \
  >"$work/several/AC.DAT"
check_file several 1 'AC.DAT:2: number "1E39" is too large for a single-precision value (error 6)
AC.DAT:3: state name "A Name Longer Than Eighteen" is 27 bytes; a listing holds at most 18 (error 5)
AC.DAT:4: number "1.5%" does not fit its type mark: % takes digits alone, without a point or an exponent (error 13)
AC.DAT:5: number "&HFFFFFFFF&" does not fit its type mark: & takes a whole number from -2147483648 to 2147483647 (error 13)
AC.DAT:7: the data end inside a record (error 62)
AC.DAT: 6 records, 5 problems
'

# The worked run with its carriage returns taken out: nine fields, so the
# data end inside the fifth record, which began on line 1 of the reader.
mkdir "$work/linefeeds" && tr -d '\r' <"$fixtures/worked-run.dat" >"$work/linefeeds/AC.DAT"
check_file linefeeds 1 'AC.DAT:1: the data end inside a record: 8 line feeds have no carriage return before them; a line feed alone ends no line and no field, so the fields run on across those lines (convert the line ends to CR LF) (error 62)
AC.DAT: 4 records, 1 problem
'

# Warnings: what a run reads without an error but not as meant. They leave
# the status at 0, and the run in the same directory ends normally.
mkdir "$work/warnings"
printf '\xef\xbb\xbfState,Code\r\nAlaska,abc\r\nNuevo Le\xc3\xb3n,811\r\nOhio,&HFFFFFFFFFFFFFFFFF\r\nIowa,319.5\r\nUtah,801\r\n' \
  >"$work/warnings/AC.DAT"
check_file warnings 0 'AC.DAT:1: warning: the file starts with a UTF-8 byte-order mark; it sticks to the first name, "State", which then sorts after every name that starts with an ASCII character
AC.DAT:1: warning: the first record ("State", "Code") looks like a header line; a run reads it as the state "State" with area code 0
AC.DAT:2: warning: area code "abc" is not a number; it reads as 0
AC.DAT:3: warning: state name "Nuevo Le\xC3\xB3n" holds UTF-8 characters (11 bytes for 10 characters); the listings fill names by bytes, so the columns after it shift
AC.DAT:4: warning: area code "&HFFFFFFFFFFFFFFFFF" has more digits than 32 bits hold; they wrap, and it reads as -1
AC.DAT:5: warning: area code "319.5" is not a whole number; it lists as 319.5
AC.DAT: 6 records, no problem found, 6 warnings
'
if (cd "$work/warnings" && "$dialsort" >/dev/null 2>&1 </dev/null); then
  pass
else
  fail "warnings: a run on the file did not end normally"
fi

mkdir "$work/clean" && cp "$fixtures/worked-run.dat" "$work/clean/AC.DAT"
check_file clean 0 'AC.DAT: 8 records, no problem found
'
mkdir "$work/none"
check_file none 1 'AC.DAT: no such file in this directory (error 53)
AC.DAT: not read, 1 problem
'

# Findings that cannot be written: the line on standard error, and the
# status of the lost lines unless the check already ends with 1.
for dir in real clean; do
  (cd "$work/$dir" && "$dialsort" --check >/dev/full 2>err </dev/null)
  status=$?
  expected=$([ "$dir" = real ] && echo 1 || echo 57)
  if [ "$status" = "$expected" ] &&
    [ "$(cat "$work/$dir/err")" = "dialsort: standard output could not be written: the device is full (error 57)" ]; then
    pass
  else
    fail "$dir: --check >/dev/full: status $status (expected $expected), standard error '$(cat "$work/$dir/err")'"
  fi
done

# The listing side. Each case sets up a directory with the worked data and
# something in the way of the listings; the check must say what a run would
# meet there (its lines but the summary), leave every file as it was, never
# wait, and answer 1 exactly when a real run in the same directory ends with
# a report. Cases that need another user than root run as nobody; cases on
# a file system of their own need root and a tmpfs.
chmod 755 "$work"
cp "$dialsort" "$work/dialsort" && chmod 755 "$work/dialsort"
as_other=()
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 &&
  setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
  as_other=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
mounts=()
marked=()
unmount_all() {
  local mount file
  for file in "${marked[@]}"; do chattr -a -i "$file" 2>/dev/null; done
  for mount in "${mounts[@]}"; do umount "$mount" 2>/dev/null; done
}
at_exit unmount_all
# tmpfs DIR OPTIONS: mounts a tmpfs at DIR (root only); false if it cannot.
tmpfs() {
  [ "$(id -u)" = 0 ] && mount -t tmpfs -o "$2" tmpfs "$1" 2>/dev/null && mounts+=("$1")
}
# state DIR: the names, kinds, sizes and times of what DIR holds.
state() { (cd "$1" && find . -mindepth 1 -printf '%p %y %s %T@ %m\n' 2>/dev/null | sort); }

# listing_case NAME root|other EXPECTED [EXPLAINED]: EXPLAINED is the run's
# explanation where it is not the check's first problem in its words (a run
# that fills the disk meets it while writing, not when it opens).
listing_case() {
  local name=$1 other=$2 expected=$3 explained=${4:-}
  local dir="$work/side-$name"
  local runner=()
  if [ "$other" = other ]; then
    if [ "$(id -u)" != 0 ]; then
      runner=()
    elif [ ${#as_other[@]} -eq 0 ]; then
      skip_part "listing side, $name: running as root and cannot change to user nobody (setpriv)"
      return
    else
      runner=("${as_other[@]}")
    fi
  fi
  local before
  before=$(state "$dir")
  cp "$dir/AC.DAT" "$work/side.data"
  (cd "$dir" && timeout "$guard_seconds" "${runner[@]}" "$work/dialsort" --check >"$work/side.out" 2>"$work/side.err" </dev/null)
  local status=$?
  local said
  said=$(sed '$d' "$work/side.out")
  local faults=0
  if [ "$said" != "$expected" ]; then
    fail "listing side, $name: the check said '$said', expected '$expected'"
    faults=1
  fi
  if [ "$(state "$dir")" != "$before" ]; then
    fail "listing side, $name: the check changed the directory"
    faults=1
  fi
  if [ "$status" = 124 ]; then
    fail "listing side, $name: the check waited (it had not ended after $guard_seconds s)"
    faults=1
  elif ! grep -q FIFO <<<"$expected"; then
    # A real run where it does not wait for a reader: its status answers
    # the check's, its explanation is the check's first problem in the same
    # words, and the data file is as it was.
    (cd "$dir" && timeout "$guard_seconds" "${runner[@]}" "$work/dialsort" >/dev/null 2>"$work/side.run.err" </dev/null)
    local run_status=$?
    if [ "$status" != "$([ "$run_status" = 0 ] && echo 0 || echo 1)" ]; then
      fail "listing side, $name: the check ended with $status, a run with $run_status"
      faults=1
    fi
    local problem
    problem=$(grep -m1 ' (error [0-9]*)$' <<<"$said")
    [ -z "$problem" ] || [ -n "$explained" ] || explained="dialsort: $problem"
    if [ "$(cat "$work/side.run.err")" != "$explained" ]; then
      fail "listing side, $name: the run explained '$(cat "$work/side.run.err")', expected '$explained'"
      faults=1
    fi
    if ! cmp -s "$dir/AC.DAT" "$work/side.data"; then
      fail "listing side, $name: the run changed the data file"
      faults=1
    fi
  fi
  [ "$faults" -eq 0 ] && pass
}
# side_dir NAME: a fresh directory for a case, with the worked data.
side_dir() {
  mkdir "$work/side-$1" && chmod 755 "$work/side-$1" && cp "$fixtures/worked-run.dat" "$work/side-$1/AC.DAT" &&
    chmod 644 "$work/side-$1/AC.DAT"
}

side_dir directory && mkdir "$work/side-directory/ACDATA.A"
listing_case directory root 'ACDATA.A: it is a directory (error 75)'
side_dir fifo && mkfifo "$work/side-fifo/ACDATA.N"
listing_case fifo root 'ACDATA.N: note: it is a FIFO: a run waits there until something opens it for reading, then writes the listing through it'
side_dir loop && ln -s loop2 "$work/side-loop/ACDATA.N" && ln -s ACDATA.N "$work/side-loop/loop2"
listing_case loop root "ACDATA.N: its path's symbolic links loop (error 76)"
side_dir nowhere && ln -s missing/ACDATA.A "$work/side-nowhere/ACDATA.A"
listing_case nowhere root 'ACDATA.A: it is a link to missing/ACDATA.A, in a directory that does not exist (error 53)'
# Links followed to the end of their chain, as the open follows them.
side_dir chain && ln -s link2 "$work/side-chain/ACDATA.A" && ln -s missing/ACDATA.A "$work/side-chain/link2"
listing_case chain root 'ACDATA.A: it is a link to missing/ACDATA.A, in a directory that does not exist (error 53)'
# Links to other places keep working: a run creates the file a link points to.
side_dir elsewhere && ln -s codes.txt "$work/side-elsewhere/ACDATA.N" && mkdir "$work/side-elsewhere/names" &&
  ln -s names/list "$work/side-elsewhere/ACDATA.A"
listing_case elsewhere root ''
# A listing that is the data file, by either kind of link, or the second
# that is the first: refused before anything is written to it.
side_dir todata && ln -s AC.DAT "$work/side-todata/ACDATA.A"
listing_case todata root 'ACDATA.A: it is the same file as AC.DAT, through a link; the listing would replace the data, so it is not written (error 55)'
side_dir hardlink && ln "$work/side-hardlink/AC.DAT" "$work/side-hardlink/ACDATA.N"
listing_case hardlink root 'ACDATA.N: it is the same file as AC.DAT, through a link; the listing would replace the data, so it is not written (error 55)'
side_dir firsttosecond && ln -s ACDATA.N "$work/side-firsttosecond/ACDATA.A"
listing_case firsttosecond root 'ACDATA.N: it is the same file as ACDATA.A, through a link; the second listing would replace the first, so it is not written (error 55)'
# A running program's file: a copy of sh that says when it runs, through a
# FIFO, and runs until the test releases it through another.
side_dir running && cp "$(command -v sh)" "$work/side-running/ACDATA.A" && mkfifo "$work/running.ready" "$work/running.hold"
(cd "$work/side-running" && exec ./ACDATA.A -c 'echo running >"$1"; read -r release <"$2"' sh "$work/running.ready" "$work/running.hold") &
runner_pid=$!
read -r started <"$work/running.ready"
listing_case running root 'ACDATA.A: it is the file of a program that is running, which cannot be written while it runs (error 70)'
echo release >"$work/running.hold"
wait "$runner_pid"
# Marks that refuse a rewrite whatever the permissions say, where the file
# system has them.
for mark in a i; do
  side_dir "mark-$mark" && printf 'old\r\n' >"$work/side-mark-$mark/ACDATA.A"
  if chattr "+$mark" "$work/side-mark-$mark/ACDATA.A" 2>/dev/null; then
    marked+=("$work/side-mark-$mark/ACDATA.A")
    if [ "$mark" = a ]; then
      listing_case "mark-$mark" root 'ACDATA.A: it is marked append-only, so it may only grow and cannot be written anew (chattr -a takes the mark off) (error 75)'
    else
      listing_case "mark-$mark" root 'ACDATA.A: it is marked immutable, so it cannot be written (chattr -i takes the mark off) (error 75)'
    fi
  else
    skip_part "listing side, chattr +$mark: this file system or user cannot mark a file so"
  fi
done
side_dir device && ln -s /dev/null "$work/side-device/ACDATA.A"
listing_case device root 'ACDATA.A: note: it is a character device: a run writes the listing to it, and what the device does with the bytes cannot be foreseen (one that refuses them stops the run)'
side_dir old && printf 'old\r\n' >"$work/side-old/ACDATA.A" && printf 'old\r\n' >"$work/side-old/ACDATA.N"
listing_case old root ''
if command -v python3 >/dev/null; then
  side_dir socket &&
    python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/side-socket/ACDATA.A"
  listing_case socket root 'ACDATA.A: it is a socket, which cannot be opened as a file (error 68)'
else
  skip_part "listing side, socket: python3 is not installed (it makes the socket)"
fi
side_dir protected && printf 'old\r\n' >"$work/side-protected/ACDATA.A" && chmod 444 "$work/side-protected/ACDATA.A" && chmod 777 "$work/side-protected"
listing_case protected other 'ACDATA.A: it is read-only (error 75)'
side_dir closed && chmod 555 "$work/side-closed"
listing_case closed other 'ACDATA.A: it does not exist, and permission to create it in its directory is refused (error 75)
ACDATA.N: it does not exist, and permission to create it in its directory is refused (error 75)'
mkdir "$work/side-readonly"
if tmpfs "$work/side-readonly" size=64k,mode=755; then
  cp "$fixtures/worked-run.dat" "$work/side-readonly/AC.DAT" && printf 'old\r\n' >"$work/side-readonly/ACDATA.N"
  mount -o remount,ro "$work/side-readonly"
  listing_case readonly root 'ACDATA.A: it does not exist, and its directory is on a read-only file system (error 70)
ACDATA.N: it is on a read-only file system (error 70)'
else
  skip_part "listing side, read-only: no tmpfs can be mounted here (needs root and permission to mount)"
fi
# A file system that keeps no count of its files (a tmpfs with nr_inodes=0;
# btrfs and others also report no file count): nothing can be said of its
# room for another file, so the check finds no problem and a run succeeds.
# The tmpfs is mounted in a private mount namespace of its own.
if [ "$(id -u)" != 0 ] || ! command -v unshare >/dev/null ||
  ! unshare --mount --propagation private true 2>/dev/null; then
  skip_part "a file system without a file count: no private mount namespace here (needs root and unshare)"
else
  mkdir "$work/uncounted"
  unshare --mount --propagation private bash -c '
    mount -t tmpfs -o size=256k,nr_inodes=0,mode=755 tmpfs "$1" || exit 3
    stat -f -c %c "$1" >"$4.files"
    cp "$2" "$1/AC.DAT" && cd "$1" || exit 3
    "$3" --check >"$4.check" 2>&1 </dev/null
    echo $? >"$4.check-status"
    "$3" >/dev/null 2>"$4.err" </dev/null
    echo $? >"$4.run-status"
    cat ACDATA.N >"$4.listing" 2>/dev/null' _ \
    "$work/uncounted" "$fixtures/worked-run.dat" "$work/dialsort" "$work/uncounted"
  if [ $? = 3 ]; then
    skip_part "a file system without a file count: no tmpfs can be mounted in the namespace"
  else
    check '[ "$(cat "$work/uncounted.files")" = 0 ]' \
      "uncounted file system: the tmpfs reports $(cat "$work/uncounted.files") file nodes, not 0"
    check '[ "$(cat "$work/uncounted.check-status")" = 0 ] && [ "$(cat "$work/uncounted.check")" = "AC.DAT: 8 records, no problem found" ]' \
      "uncounted file system: --check ended with $(cat "$work/uncounted.check-status") and said '$(cat "$work/uncounted.check")'"
    check '[ "$(cat "$work/uncounted.run-status")" = 0 ] && [ "$(wc -l <"$work/uncounted.listing")" = 3 ] && [ ! -s "$work/uncounted.err" ]' \
      "uncounted file system: a run ended with $(cat "$work/uncounted.run-status"), standard error '$(cat "$work/uncounted.err")'"
  fi
fi
# The room of both listings as one run takes it, on file systems of a few
# KiB (pages of 4 KiB) or with few free file entries (inodes; the root
# directory and AC.DAT take one each): SIZE INODES, what stands there
# before, and what the check says.
room_case() {
  local name=$1 options=$2 data=$3 old=$4 expected=$5 explained=${6:-}
  mkdir "$work/side-$name"
  if ! tmpfs "$work/side-$name" "$options,mode=755"; then
    skip_part "listing side, $name: no tmpfs can be mounted here (needs root and permission to mount)"
    return
  fi
  cp "$data" "$work/side-$name/AC.DAT"
  [ -z "$old" ] || cp "$data" "$work/side-$name/$old"
  listing_case "$name" root "$expected" "$explained"
}
room_case noinodes size=64k,nr_inodes=2 "$fixtures/worked-run.dat" '' \
  'ACDATA.A: it does not exist, and its file system has no room for a new file entry (inodes) (error 67)
ACDATA.N: it does not exist, and its file system has no room for a new file entry (inodes) (error 67)'
room_case oneinode size=64k,nr_inodes=3 "$fixtures/worked-run.dat" '' \
  'ACDATA.N: it does not exist, and its file system has no room for a new file entry (inodes) once ACDATA.A is created (error 67)' \
  'dialsort: ACDATA.N: it does not exist, and its file system has no room for a new file entry (inodes) (error 67)'
room_case twoinodes size=64k,nr_inodes=4 "$fixtures/worked-run.dat" '' ''
room_case fullfirst size=8k "$source_dir/examples/AC.DAT" '' \
  'ACDATA.A: the listing takes 8662 bytes, 12288 in blocks of 4096, and its file system has 0 bytes free (error 61)' \
  'dialsort: ACDATA.A: the file system has no room left (error 61)'
room_case fullsecond size=8k "$fixtures/worked-run.dat" '' \
  'ACDATA.N: the listing takes 232 bytes, 4096 in blocks of 4096, and its file system has 0 bytes free once ACDATA.A is written (error 61)' \
  'dialsort: ACDATA.N: the file system has no room left (error 61)'
room_case freedbyold size=12k "$fixtures/worked-run.dat" ACDATA.A ''
room_case notfreedbyother size=12k "$fixtures/worked-run.dat" ACDATA.X \
  'ACDATA.N: the listing takes 232 bytes, 4096 in blocks of 4096, and its file system has 0 bytes free once ACDATA.A is written (error 61)' \
  'dialsort: ACDATA.N: the file system has no room left (error 61)'

# The data file as a run reads it and the check looks at it, each case with
# the check's lines, its status, and a run's explanation and status: the
# same words. A FIFO is not opened by the check; a run reads what a writer
# gives it.
data_case() {
  local name=$1 make=$2 check_status=$3 expected=$4 run_status=$5 explained=$6
  local dir="$work/data-$name"
  mkdir "$dir" && (cd "$dir" && eval "$make")
  (cd "$dir" && timeout "$guard_seconds" "$dialsort" --check >"$work/data.out" 2>"$work/data.err" </dev/null)
  local status=$? faults=0
  if [ "$status" = 124 ]; then
    fail "data file, $name: the check waited (it had not ended after $guard_seconds s)"
    return
  fi
  [ "$status" = "$check_status" ] || { fail "data file, $name: check status $status, expected $check_status"; faults=1; }
  if [ "$(cat "$work/data.out")" != "$expected" ]; then
    fail "data file, $name: the check said '$(cat "$work/data.out")', expected '$expected'"
    faults=1
  fi
  if [ "$name" = fifo ]; then
    (cd "$dir" && { printf 'Ohio,216\r\nIowa,319\r\nUtah,801\r\n' >AC.DAT & } &&
      timeout "$guard_seconds" "$dialsort" >/dev/null 2>"$work/data.run.err" </dev/null)
  else
    (cd "$dir" && timeout "$guard_seconds" "$dialsort" >/dev/null 2>"$work/data.run.err" </dev/null)
  fi
  local status_of_run=$?
  [ "$status_of_run" = "$run_status" ] || { fail "data file, $name: run status $status_of_run, expected $run_status"; faults=1; }
  if [ "$(cat "$work/data.run.err")" != "$explained" ]; then
    fail "data file, $name: the run explained '$(cat "$work/data.run.err")', expected '$explained'"
    faults=1
  fi
  [ "$faults" -eq 0 ] && pass
}
utf16() { python3 -c 'import sys; sys.stdout.buffer.write(open(sys.argv[1], "rb").read().decode().encode(sys.argv[2]))' "$fixtures/worked-run.dat" "$1"; }
utf16_words='it is UTF-16 text (little-endian, with the byte-order mark FF FE), but a run reads one byte as one character; save it as ASCII or UTF-8 text instead'
data_case fifo 'mkfifo AC.DAT' 0 'AC.DAT: note: it is a FIFO: a run reads the data as they come through it; the check does not open it, since that would wait for a writer and take the data from it
AC.DAT: not read, no problem found' 0 ''
data_case dangling 'ln -s gone.dat AC.DAT' 1 'AC.DAT: it is a link to gone.dat, which does not exist (error 53)
AC.DAT: not read, 1 problem' 53 'dialsort: AC.DAT: it is a link to gone.dat, which does not exist (error 53)'
data_case extension "cp '$fixtures/worked-run.dat' AC.DAT.txt" 1 'AC.DAT: no such file in this directory, but there is AC.DAT.txt (rename it to AC.DAT) (error 53)
AC.DAT: not read, 1 problem' 53 'dialsort: AC.DAT: no such file in this directory, but there is AC.DAT.txt (rename it to AC.DAT) (error 53)'
if command -v python3 >/dev/null; then
  data_case utf16le 'utf16 utf-16-le | { printf "\xff\xfe"; cat; } >AC.DAT' 1 "AC.DAT: $utf16_words (error 62)
AC.DAT: 8 records, 1 problem" 62 "dialsort: AC.DAT: $utf16_words (error 62)"
  data_case utf16be 'utf16 utf-16-be >AC.DAT' 1 "AC.DAT: it is UTF-16 text (big-endian), but a run reads one byte as one character; save it as ASCII or UTF-8 text instead (error 62)
AC.DAT: 8 records, 1 problem" 62 'dialsort: AC.DAT: it is UTF-16 text (big-endian), but a run reads one byte as one character; save it as ASCII or UTF-8 text instead (error 62)'
fi
data_case box "printf 'Ohio,216\\r\\n\\311\\315\\273Box,1\\r\\nIowa,319\\r\\nUtah,801\\r\\n' >AC.DAT" 0 'AC.DAT:2: note: state name "\xC9\xCD\xBBBox" holds bytes above 127 that are not UTF-8; the screen shows them as PC characters: \xC9 as ╔, \xCD as ═, \xBB as ╗
AC.DAT: 4 records, no problem found' 0 ''
data_case thousand "for i in \$(seq 1000); do printf 'S%d,%d\\r\\n' \$i \$i; done >AC.DAT; printf '\\r\\n' >>AC.DAT" 1 'AC.DAT:1001: more than 1000 records: after the 1000th comes an empty line, which starts a 1001st record (take it out) (error 9)
AC.DAT:1001: note: the check reads no further
AC.DAT: 1000 records before the check stopped, 1 problem' 9 'dialsort: AC.DAT line 1001: more than 1000 records: after the 1000th comes an empty line, which starts a 1001st record (take it out) (error 9)'

# With -C, the files are named from where the program was started, for a
# directory given relative and absolute alike.
mkdir -p "$work/start/my data" && printf 'Ohio,216\r\nA Name Longer Than Eighteen,1\r\nIowa,319\r\nUtah,801\r\n' >"$work/start/my data/AC.DAT" &&
  mkdir "$work/start/my data/ACDATA.N"
for given in "my data" "$work/start/my data/"; do
  shown=${given%/}/
  (cd "$work/start" && "$dialsort" -C "$given" --check >"$work/named.out" 2>&1 </dev/null)
  check_status=$?
  (cd "$work/start" && "$dialsort" --directory="$given" >/dev/null 2>"$work/named.err" </dev/null)
  run_status=$?
  expected_check="${shown}AC.DAT:2: state name \"A Name Longer Than Eighteen\" is 27 bytes; a listing holds at most 18 (error 5)
${shown}ACDATA.N: it is a directory (error 75)
${shown}AC.DAT: 4 records, 2 problems"
  expected_run="dialsort: ${shown}AC.DAT line 2: state name \"A Name Longer Than Eighteen\" is 27 bytes; a listing holds at most 18 (error 5)"
  if [ "$check_status" = 1 ] && [ "$(cat "$work/named.out")" = "$expected_check" ] &&
    [ "$run_status" = 5 ] && [ "$(cat "$work/named.err")" = "$expected_run" ]; then
    pass
  else
    fail "-C '$given': check $check_status '$(cat "$work/named.out")', run $run_status '$(cat "$work/named.err")'"
  fi
done
# A FIFO whose reader is there: the check still only looks, and the run
# writes the listing through it.
side_dir reader && mkfifo "$work/side-reader/ACDATA.A"
(cat "$work/side-reader/ACDATA.A" >"$work/side-reader.got") &
reader=$!
(cd "$work/side-reader" && timeout "$guard_seconds" "$dialsort" --check >/dev/null 2>&1 </dev/null)
status=$?
(cd "$work/side-reader" && timeout "$guard_seconds" "$dialsort" >/dev/null 2>&1 </dev/null)
run_status=$?
wait "$reader"
if [ "$status" = 0 ] && [ "$run_status" = 0 ] && [ "$(wc -l <"$work/side-reader.got")" = 3 ]; then
  pass
else
  fail "listing side, FIFO with a reader: check $status, run $run_status, the reader got $(wc -c <"$work/side-reader.got") bytes"
fi

# The check's status against a run's over generated data files: pieces
# that stop a run in their own ways (bad numbers, long names, too few or too
# many records, data ending inside a record, text space filled) or do not.
if ! command -v python3 >/dev/null; then
  skip_part "the generated files: python3 is not installed"
else
  python3 - "$work/generated" <<'PY'
import os, random, sys
random.seed(1222)
names = [b"Ohio", b"New York", b"", b"  Iowa  ", b'"Washington, DC"', b'"Two\r\nLines"',
         b"Eighteen Bytes Ohi", b"Nineteen Bytes Ohio", b"A Name Longer Than Eighteen"]
numbers = [b"205", b" 205 ", b"-0", b"abc", b"", b"1E39", b"1E38", b"1E400", b"40000%",
           b"40000&", b"1.5%", b"&HFFFF%", b"&H10000%", b"&HFFFFFFFF&", b"2.05E2", b"%"]
between = [b",", b",", b"\r\n", b" , "]
after = [b"\r\n", b"\r\n", b"\r\n", b",", b"\n", b"\r"]
ends = [b"", b"", b"\r\n", b"   ", b"\x1a", b"\x1a\r\n junk"]
for index in range(150):
    count = random.choice([0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 31] + ([1000, 1001] if index % 15 == 0 else []))
    plain = random.random() < 0.3
    huge = random.random() < 0.07
    data = b""
    for record in range(count):
        odd = not plain and random.random() < (0.003 if count > 100 else 0.15)
        if huge and record + 4 >= count and random.random() < 0.5:
            data += b"n" * random.randint(10000, 35000)
        else:
            data += random.choice(names) if odd else b"State"
        data += random.choice(between) if odd else b","
        data += random.choice(numbers) if odd else b"201"
        data += random.choice(after) if odd else b"\r\n"
    data += random.choice(ends)
    directory = os.path.join(sys.argv[1], str(index))
    os.makedirs(directory)
    with open(os.path.join(directory, "AC.DAT"), "wb") as file:
        file.write(data)
PY
  # One directory in four also has a listing in the way of a run: a
  # directory, a link into a directory that is not there, a link loop.
  listing_side() {
    (cd "$1" && rm -rf ACDATA.A ACDATA.N &&
      case $(($(basename "$1") % 12)) in
        1) mkdir ACDATA.A ;;
        5) ln -s nowhere/ACDATA.N ACDATA.N ;;
        9) ln -s ACDATA.N ACDATA.A && ln -s ACDATA.A ACDATA.N ;;
      esac)
  }
  agreed=0
  stopped=0
  for dir in "$work"/generated/*/; do
    dir=${dir%/}
    listing_side "$dir"
    (cd "$dir" && "$dialsort" >/dev/null 2>&1 </dev/null)
    run_status=$?
    listing_side "$dir"
    (cd "$dir" && "$dialsort" --check >check.out 2>&1 </dev/null)
    check_status=$?
    expected=$([ "$run_status" = 0 ] && echo 0 || echo 1)
    if [ "$check_status" != "$expected" ]; then
      fail "$dir: the run ended with $run_status, the check with $check_status:"
      cat "$dir/check.out"
    else
      agreed=$((agreed + 1))
    fi
    [ "$run_status" != 0 ] && stopped=$((stopped + 1))
  done
  echo "generated files: $agreed agreed, $stopped of them stop a run"
  if [ "$stopped" -lt 30 ] || [ "$stopped" -gt 125 ]; then
    fail "the generated files do not mix both outcomes ($stopped of 150 stop a run)"
  else
    pass
  fi
fi

finish
