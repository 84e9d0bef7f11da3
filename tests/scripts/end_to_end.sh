#!/usr/bin/env bash
# Runs the built dialsort in scratch directories with standard output
# redirected and checks the listing files, standard output and the exit
# status byte for byte.
set -u
source "$(dirname "$0")/lib/cases.bash"

# run NAME: runs dialsort in $work/NAME (AC.DAT already placed there).
run() {
  local dir="$work/$1"
  (cd "$dir" && "$dialsort" >stdout.bin </dev/null)
  echo $? >"$dir/status"
}

# expect_bytes NAME FILE EXPECTED: the file holds exactly these bytes.
expect_bytes() {
  local file="$work/$1/$2"
  if [ ! -e "$file" ]; then
    fail "$1: $2 missing"
    return
  fi
  if ! cmp -s "$file" <(printf '%s' "$3"); then
    fail "$1: $2 differs"
    diff <(od -c "$file") <(printf '%s' "$3" | od -c) | head -20
    return
  fi
  pass
}

expect_status() {
  local status
  status=$(cat "$work/$1/status")
  if [ "$status" != "$2" ]; then fail "$1: exit status $status, expected $2"; else pass; fi
}

expect_absent() {
  if [ -e "$work/$1/$2" ]; then fail "$1: $2 exists"; else pass; fi
}

# case_dir NAME CONTENT: a scratch directory whose AC.DAT holds CONTENT.
case_dir() {
  mkdir -p "$work/$1"
  printf '%b' "$2" >"$work/$1/AC.DAT"
}

CRLF=$'\r\n'
names_heading="Sorting by State name$CRLF"
codes_heading="Sorting by Area code$CRLF"

# The worked run: eight records, the last of which takes no part in the sorts.
mkdir -p "$work/worked" && cp "$fixtures/worked-run.dat" "$work/worked/AC.DAT"
run worked
a1="Alabama            205    Alaska             907    Arizona            602$CRLF"
a2="Arkansas           501    California         213    Colorado           303$CRLF"
a3="Connecticut        203    Delaware           302                       0$CRLF"
n1=" 205  Alabama              213  California           303  Colorado          $CRLF"
n2=" 203  Connecticut          501  Arkansas             602  Arizona           $CRLF"
n3=" 907  Alaska               302  Delaware             0                    $CRLF"
expect_bytes worked ACDATA.A "$a1$a2$a3"
expect_bytes worked ACDATA.N "$n1$n2$n3"
expect_bytes worked stdout.bin "$names_heading$a1$a2$a3$codes_heading$n1$n2$n3"
expect_status worked 0

# A missing data file: the report of the first open, and no listing created.
mkdir -p "$work/missing"
run missing
expect_bytes missing stdout.bin "${CRLF}File not found in module DIALSORT at address 1F4C:00D9$CRLF"
expect_status missing 53
expect_absent missing ACDATA.A
expect_absent missing ACDATA.N

# Fewer than three records: the first sort divides by zero after its heading;
# no listing file is touched.
division_report="${CRLF}Division by zero in module DIALSORT at address 1F4C:01C3$CRLF"
for count in 0 1 2; do
  content=""
  for ((i = 1; i <= count; i++)); do content+="State$i,20$i\r\n"; done
  case_dir "few$count" "$content"
  printf 'old listing\r\n' >"$work/few$count/ACDATA.A"
  run "few$count"
  expect_bytes "few$count" stdout.bin "$names_heading$division_report"
  expect_status "few$count" 11
  expect_bytes "few$count" ACDATA.A "old listing$CRLF"
  expect_absent "few$count" ACDATA.N
done

# Three records: one line per listing, rows 1 to 3, the third unsorted.
case_dir three 'Ohio,216\r\nIowa,319\r\nAlaska,907\r\n'
run three
t_a="Iowa               319    Ohio               216    Alaska             907$CRLF"
t_n=" 216  Ohio                 319  Iowa                 907  Alaska            $CRLF"
expect_bytes three ACDATA.A "$t_a"
expect_bytes three ACDATA.N "$t_n"
expect_status three 0

# Four records: one line per listing, rows 1 and 3 exchanged; the fourth
# record shows nowhere.
case_dir four 'Ohio,216\r\nIowa,319\r\nAlaska,907\r\nMaine,207\r\n'
run four
f_a="Alaska             907    Iowa               319    Ohio               216$CRLF"
expect_bytes four ACDATA.A "$f_a"
expect_status four 0

# Five records: the second line holds row 4, the record read last and a row
# never written (empty name, code 0).
case_dir five 'Ohio,216\r\nIowa,319\r\nAlaska,907\r\nMaine,207\r\nUtah,801\r\n'
run five
v_a1="Ohio               216    Iowa               319    Alaska             907$CRLF"
v_a2="Maine              207    Utah               801                       0$CRLF"
v_n2=" 207  Maine                801  Utah                 0                    $CRLF"
expect_bytes five ACDATA.A "$v_a1$v_a2"
expect_status five 0
if ! cmp -s <(tail -c ${#v_n2} "$work/five/ACDATA.N") <(printf '%s' "$v_n2"); then
  fail "five: last line of ACDATA.N"
else
  pass
fi

# A name of 19 bytes: the line that holds it is neither shown nor written,
# the lines before it are kept in ACDATA.A, and the area-code phase never comes.
case_dir long 'Alabama,205\r\nAlaska,907\r\nArizona,602\r\nA Name Of Nineteen.,999\r\nOhio,216\r\nUtah,801\r\n'
run long
l_a1="Alabama            205    Alaska             907    Arizona            602$CRLF"
expect_bytes long ACDATA.A "$l_a1"
expect_bytes long stdout.bin \
  "$names_heading$l_a1${CRLF}Illegal function call in module DIALSORT at address 1F4C:02CB$CRLF"
expect_status long 5
expect_absent long ACDATA.N

# The real area-code list holds two names longer than 18 bytes: the run stops
# with 5 in the state-name listing, the file keeping the lines before.
mkdir -p "$work/real" && cp "$fixtures/us-area-codes.dat" "$work/real/AC.DAT"
run real
expect_status real 5
expect_absent real ACDATA.N
# Standard output is the heading, exactly the lines of ACDATA.A, then the report.
written=$(stat -c %s "$work/real/ACDATA.A")
if ! cmp -s <(tail -c +$((${#names_heading} + 1)) "$work/real/stdout.bin" | head -c "$written") \
  "$work/real/ACDATA.A"; then
  fail "real: the lines shown before the failure are not those in ACDATA.A"
else
  pass
fi
# (The command substitution drops the report's final line feed.)
report=$(tail -c +$((${#names_heading} + written + 1)) "$work/real/stdout.bin")
if ! [[ "$report" =~ ^$'\r\n'"Illegal function call in module DIALSORT at address 1F4C:0"[0-9A-F]{3}$'\r'$ ]]; then
  fail "real: report"
else
  pass
fi

# The example data runs to its end.
mkdir -p "$work/example" && cp "$DIALSORT_SOURCE_DIR/examples/AC.DAT" "$work/example/AC.DAT"
run example
expect_status example 0
if [ "$(wc -l <"$work/example/ACDATA.A")" -ne 114 ] || [ "$(wc -l <"$work/example/ACDATA.N")" -ne 114 ]; then
  fail "example: listings should hold 114 lines each"
else
  pass
fi

# A reader of standard output that goes away early costs the lines meant
# for it, not the listing files.
mkdir -p "$work/pipe" && cp "$DIALSORT_SOURCE_DIR/examples/AC.DAT" "$work/pipe/AC.DAT"
(cd "$work/pipe" && { "$dialsort" </dev/null; echo $? >status; } | head -c 1 >/dev/null)
expect_status pipe 0
if ! cmp -s "$work/pipe/ACDATA.A" "$work/example/ACDATA.A" ||
  ! cmp -s "$work/pipe/ACDATA.N" "$work/example/ACDATA.N"; then
  fail "pipe: the listings are not complete"
else
  pass
fi

finish
