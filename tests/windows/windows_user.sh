# dialsort.exe as a Windows user meets it, under Wine, from the outside:
# directories whose names the ANSI code page cannot hold (Cyrillic,
# Japanese, and "ā" beside "a", which its best fit would make of it) and a
# path longer than 260 characters; a name that is not ASCII in a message
# redirected to a file, in UTF-8; CR LF on every line of --help, --check
# and standard error; /? as --help; --check with a listing that another
# program holds without sharing. The console's side of the messages is a
# case of lib/wine_console.py.
#
#   DIALSORT_BIN_DIR=... DIALSORT_SOURCE_DIR=... DIALSORT_WINDOWS_BIN_DIR=... \
#     WINE=wine bash tests/windows/windows_user.sh
#
# DIALSORT_BIN_DIR holds the Linux program, whose listings are those the
# Windows program must write; WINEPREFIX is the prefix to run in. Closes with
# "N passed, N failed".
set -u

source "$DIALSORT_SOURCE_DIR/tests/scripts/lib/cases.bash"
windows_bin=$DIALSORT_WINDOWS_BIN_DIR
exe="$windows_bin/dialsort.exe"
wine=${WINE:-wine}
# Wine passes the command line and the names of files through the locale's
# character set: UTF-8 holds them all.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
examples="$source_dir/examples/AC.DAT"
crlf=$'\r'
# One Wine server for the prefix while the cases run, so that a run never
# meets the server of the run before it on its way out; ended with them.
wineserver -p
at_exit wineserver -k

# The listings of the example data, as the Linux program writes them.
plain_run

# run [ARGUMENTS...]: dialsort.exe in $work/top, standard output and error
# to $work/out and $work/err, its status in $status.
mkdir -p "$work/top"
run() {
  status=0
  (cd "$work/top" && "$wine" "$exe" "$@" >"$work/out" 2>"$work/err" </dev/null) || status=$?
}

# every_line_crlf FILE: each line of a non-empty file ends in CR LF.
every_line_crlf() {
  [ -s "$1" ] && ! grep -qv "$crlf\$" "$1" && [ "$(tail -c1 "$1")" = "" ]
}

begin_case "-C with names the ANSI code page cannot hold: the run is in that directory"
for name in a ā Данные データ; do
  mkdir -p "$work/top/$name"
  cp "$examples" "$work/top/$name/AC.DAT"
  printf 'old\r\n' >"$work/top/$name/ACDATA.A"
  printf 'old\r\n' >"$work/top/$name/ACDATA.N"
done
for name in ā Данные データ; do
  run -C "$name"
  [ "$status" = 0 ] || note "-C $name: status $status, $(cat "$work/err")"
  cmp -s "$work/top/$name/ACDATA.A" "$work/clean/ACDATA.A" || note "-C $name: not its ACDATA.A"
  cmp -s "$work/top/$name/ACDATA.N" "$work/clean/ACDATA.N" || note "-C $name: not its ACDATA.N"
done
for listing in ACDATA.A ACDATA.N; do
  [ "$(cat "$work/top/a/$listing")" = "old$crlf" ] || note "a/$listing was written in place of ā's"
done
end_case

begin_case "--check -C ā checks ā, not a"
printf 'Ohio,614\r\nIowa,319\r\nUtah,801\r\nMaine,207\r\n' >"$work/top/ā/AC.DAT"
printf 'Ohio\r\n' >"$work/top/a/AC.DAT"
run --check -C ā
[ "$status" = 0 ] || note "status $status, $(cat "$work/out")"
# (The files are named from where the program was started.)
grep -q "^ā\\\\AC.DAT: 4 records, no problem found$crlf\$" "$work/out" ||
  note "not ā's data file: $(cat "$work/out")"
end_case

begin_case "-C with a path of more than 260 characters"
long="$work/top"
for part in 1 2 3 4; do long+="/$(printf 'directory%.0s' {1..9})-$part"; done
mkdir -p "$long"
cp "$examples" "$long/AC.DAT"
relative=${long#"$work/top/"}
[ ${#relative} -gt 260 ] || note "the path is only ${#relative} characters"
run -C "$relative"
[ "$status" = 0 ] || note "-C (relative, ${#relative} characters): status $status, $(cat "$work/err")"
cmp -s "$long/ACDATA.A" "$work/clean/ACDATA.A" || note "no ACDATA.A in the long directory"
cmp -s "$long/ACDATA.N" "$work/clean/ACDATA.N" || note "no ACDATA.N in the long directory"
rm -f "$long"/ACDATA.*
parts=(${relative//\// })
run --check -C "${parts[0]}" -C "${parts[1]}" -C "${parts[2]}" -C "${parts[3]}"
[ "$status" = 0 ] || note "--check entering it step by step: status $status, $(cat "$work/err")"
[ ! -e "$long/ACDATA.A" ] || note "--check wrote a listing"
end_case

begin_case "a name that is not ASCII in a message to a file: UTF-8, CR LF"
for name in Nöpe Данные-нет; do
  run -C "$name"
  [ "$status" = 2 ] || note "-C $name: status $status"
  grep -q "^dialsort: $name: [^?]*$crlf\$" "$work/err" || note "-C $name: $(od -c "$work/err" | head -3)"
  every_line_crlf "$work/err" || note "-C $name: a line without CR LF"
  iconv -f UTF-8 -t UTF-8 "$work/err" >/dev/null 2>&1 || note "-C $name: not UTF-8"
done
end_case

begin_case "CR LF on every line of --help, --check, a refused command line and an explanation"
run --help
every_line_crlf "$work/out" || note "--help: a line without CR LF"
grep -q "^README.txt, which comes with dialsort.exe, tells more.$crlf\$" "$work/out" ||
  note "--help does not say where a Windows user reads more"
! grep -q "man dialsort" "$work/out" || note "--help sends a Windows user to man"
cp "$work/out" "$work/help"
cp "$source_dir/tests/fixtures/us-area-codes.dat" "$work/top/AC.DAT"
run --check
[ "$status" = 1 ] || note "--check: status $status"
every_line_crlf "$work/out" || note "--check: a line without CR LF"
run --no-such-option
every_line_crlf "$work/err" || note "a refused command line: a line without CR LF"
run
[ "$status" = 5 ] || note "the run: status $status"
every_line_crlf "$work/err" || note "the explanation: a line without CR LF"
every_line_crlf "$work/out" || note "the report and the redirected lines: a line without CR LF"
end_case

begin_case "/? is --help; with other words it is refused as --help is"
run /?
[ "$status" = 0 ] || note "/?: status $status"
cmp -s "$work/out" "$work/help" || note "/? does not give the help"
run /? --check
[ "$status" = 2 ] || note "/? --check: status $status"
grep -q "^dialsort: option '/?' takes no other arguments$crlf\$" "$work/err" ||
  note "/? --check: $(cat "$work/err")"
end_case

begin_case "--check with a listing held without sharing: 70, the file unchanged"
cp "$examples" "$work/top/AC.DAT"
printf 'an old listing\r\n' >"$work/top/ACDATA.A"
rm -f "$work/top/ACDATA.N"
touch -d '2020-01-01 12:00' "$work/top/ACDATA.A"
coproc HOLDER { cd "$work/top" && exec "$wine" "$windows_bin/hold_without_sharing.exe" ACDATA.A 2>/dev/null; }
answer=""
read -r -t 60 answer <&"${HOLDER[0]}" || true
if [ "$answer" = held ]; then
  run --check
  [ "$status" = 1 ] || note "status $status"
  grep -q "^ACDATA.A: .*(error 70)$crlf\$" "$work/out" || note "$(cat "$work/out")"
else
  note "the holder did not say it holds the listing"
fi
exec {HOLDER[1]}>&-
wait "$HOLDER_PID" 2>/dev/null || true
[ "$(cat "$work/top/ACDATA.A")" = "an old listing$crlf" ] || note "the listing was changed"
[ "$(stat -c %Y "$work/top/ACDATA.A")" = "$(date -d '2020-01-01 12:00' +%s)" ] ||
  note "the listing's time was changed"
[ ! -e "$work/top/ACDATA.N" ] || note "--check created ACDATA.N"
end_case

finish
