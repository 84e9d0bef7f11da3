#!/usr/bin/env bash
# dialsort --check on the built program: the real area-code list (its two
# long names with their lines), a file with several kinds of problem, a file
# whose lines end in line feeds alone, a clean file; that it writes no file;
# and that its status says what a real run on the same file does, over
# generated data files.
set -u
dialsort="$DIALSORT_BIN_DIR/dialsort"
fixtures="$DIALSORT_FIXTURES"
failures=0
passes=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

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
  [ "$faults" -eq 0 ] && passes=$((passes + 1))
}

mkdir "$work/real" && cp "$fixtures/us-area-codes.dat" "$work/real/AC.DAT"
check_file real 1 'AC.DAT:2: state name "District Of Columbia" is 20 bytes; a listing holds at most 18 (error 5)
AC.DAT:202: state name "Northern Mariana Islands" is 24 bytes; a listing holds at most 18 (error 5)
'

mkdir "$work/several"
printf 'Alabama,205\r\nAlaska,1E39\r\nA Name Longer Than Eighteen,602\r\nOhio,1.5%%\r\nIowa,&HFFFFFFFF&\r\nUtah,40000&\r\n\r\n' \
  >"$work/several/AC.DAT"
check_file several 1 'AC.DAT:2: number "1E39" is too large for a single-precision value (error 6)
AC.DAT:3: state name "A Name Longer Than Eighteen" is 27 bytes; a listing holds at most 18 (error 5)
AC.DAT:4: number "1.5%" does not fit its type mark: % takes digits alone, without a point or an exponent (error 13)
AC.DAT:5: number "&HFFFFFFFF&" does not fit its type mark: & takes a whole number from -2147483648 to 2147483647 (error 13)
AC.DAT:7: the data end inside a record (error 62)
'

# The worked run with its carriage returns taken out: nine fields, so the
# data end inside the fifth record, which began on line 1 of the reader.
mkdir "$work/linefeeds" && tr -d '\r' <"$fixtures/worked-run.dat" >"$work/linefeeds/AC.DAT"
check_file linefeeds 1 'AC.DAT:1: the data end inside a record (error 62)
AC.DAT: note: 8 line feeds have no carriage return before them; a line feed alone ends no line and no field, so the fields run on across those lines, the usual cause of data that end inside a record (convert the line ends to CR LF)
'

mkdir "$work/clean" && cp "$fixtures/worked-run.dat" "$work/clean/AC.DAT"
check_file clean 0 ''
mkdir "$work/none"
check_file none 1 'AC.DAT: no such file in this directory (error 53)
'

# The check's status against a run's over generated data files: pieces
# that stop a run in their own ways (bad numbers, long names, too few or too
# many records, data ending inside a record, text space filled) or do not.
if ! command -v python3 >/dev/null; then
  echo "(python3 is missing: the generated files are left out)"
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
  agreed=0
  stopped=0
  for dir in "$work"/generated/*/; do
    (cd "$dir" && "$dialsort" >/dev/null 2>&1 </dev/null)
    run_status=$?
    (cd "$dir" && rm -f ACDATA.A ACDATA.N && "$dialsort" --check >check.out 2>&1 </dev/null)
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
  if [ "$stopped" -lt 30 ] || [ "$stopped" -gt 120 ]; then
    fail "the generated files do not mix both outcomes ($stopped of 150 stop a run)"
  else
    passes=$((passes + 1))
  fi
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
