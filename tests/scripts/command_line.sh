#!/usr/bin/env bash
# The command line of the built dialsort: --help, --version, usage errors,
# and that none of them reads, writes or draws anything (the data file and
# old listings stay as they are, and under strace no file is opened and
# nothing but the answer is written); -C DIR and --directory, and a
# directory that cannot be entered; --check on its own opens only AC.DAT
# and no terminal. Then the bash completion, sourced and installed.
set -u
source "$(dirname "$0")/lib/cases.bash"

# A directory with a data file and listings from an earlier run.
mkdir "$work/dir"
cp "$fixtures/worked-run.dat" "$work/dir/AC.DAT"
printf 'old A\r\n' >"$work/dir/ACDATA.A"
printf 'old N\r\n' >"$work/dir/ACDATA.N"
snapshot() { (cd "$work/dir" && ls -A && cat AC.DAT ACDATA.A ACDATA.N) | md5sum; }
before=$(snapshot)

# run ARGS...: dialsort in the directory; out, err and status.
run() {
  (cd "$work/dir" && "$dialsort" "$@" >"$work/out" 2>"$work/err" </dev/null)
  status=$?
}

# --version: the project's version, as CMake and the manual page give it.
project_version=$(sed -n 's/^project(dialsort VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
page_version=$(sed -n 's/^\.TH DIALSORT 1 [^ ]* "dialsort \([0-9.]*\)".*/\1/p' "$source_dir/docs/dialsort.1")
run --version
check '[ "$status" = 0 ] && [ "$(cat "$work/out")" = "dialsort $project_version" ] && [ ! -s "$work/err" ]' \
  "--version: status $status, said '$(cat "$work/out")', expected 'dialsort $project_version'"
check '[ -n "$project_version" ] && [ "$page_version" = "$project_version" ]' \
  "the manual page names version '$page_version', the project '$project_version'"

# --help: a usage on standard output that names the options, the files, the
# exit statuses and the manual page.
run --help
check '[ "$status" = 0 ] && [ ! -s "$work/err" ]' "--help: status $status, standard error '$(cat "$work/err")'"
for word in "Usage: dialsort" --check --help --version AC.DAT ACDATA.A ACDATA.N "Exit status" \
  "man dialsort"; do
  check 'grep -qF -- "$word" "$work/out"' "--help does not mention '$word'"
done

# An answer that cannot be written is no success: the status of the same
# failure on a listing, and one line on standard error.
(cd "$work/dir" && "$dialsort" --help >/dev/full 2>"$work/err" </dev/null)
status=$?
check '[ "$status" = 57 ] && [ "$(cat "$work/err")" = "dialsort: standard output could not be written: the device is full (error 57)" ]' \
  "--help >/dev/full: status $status, standard error '$(cat "$work/err")'"

# The answers meet their streams as a run does, never ended by a signal: a
# closed standard output or a pipe whose reader has gone takes them quietly
# (status 0, as a run there ends), a file-size limit is a full disk (61)
# with its line, and a refusal whose standard error the limit stops still
# ends with 2. Each as the answer and as a run in the same place. The
# closed pipe: its reader has ended before the program starts. Standard
# error goes into a pipe, which no file-size limit holds back.
stream_case() {
  local what=$1 expected=$2 said=$3 got
  shift 3
  got=$(cd "$work/dir" && "$@" 2>&1 </dev/null)
  status=$?
  check '[ "$status" = "$expected" ] && [ "$got" = "$said" ]' \
    "$what: status $status (expected $expected), standard error '$got'"
}
closed_pipe() { mkfifo "$work/pipe.$1" && { exec 7<>"$work/pipe.$1"; exec 8>"$work/pipe.$1"; exec 7<&-; }; }
lost_limit="dialsort: standard output could not be written: the process's file-size limit is reached (error 61)"
for words in --help --version ""; do
  stream_case "dialsort $words >&-" 0 '' sh -c 'exec "$@" >&-' _ "$dialsort" $words
  closed_pipe "${words:-run}"
  stream_case "dialsort $words into a closed pipe" 0 '' sh -c 'exec "$@" >&8' _ "$dialsort" $words
  exec 8>&-
  if [ -n "$words" ]; then
    stream_case "dialsort $words under a file-size limit of 0" 61 "$lost_limit" \
      sh -c 'ulimit -f 0 && exec "$@" >"$0"' "$work/limited.out" "$dialsort" $words
  fi
done
stream_case "a refusal whose standard error meets a file-size limit of 0" 2 '' \
  sh -c 'ulimit -f 0 && exec "$@" 2>"$0"' "$work/limited.err" "$dialsort" --bogus
check '[ ! -s "$work/limited.err" ]' "the refusal got past the file-size limit"
rm -f "$work/dir/ACDATA.A" "$work/dir/ACDATA.N"
printf 'old A\r\n' >"$work/dir/ACDATA.A"
printf 'old N\r\n' >"$work/dir/ACDATA.N"

# Usage errors: two lines on standard error, status 2, nothing on standard
# output.
try=$'Try \'dialsort --help\'.'
while IFS='|' read -r words expected; do
  read -ra arguments <<<"$words"
  run "${arguments[@]}"
  check '[ "$status" = 2 ] && [ ! -s "$work/out" ] && [ "$(cat "$work/err")" = "$expected"$'"'"'\n'"'"'"$try" ]' \
    "dialsort $words: status $status, standard error '$(cat "$work/err")'"
done <<'EOF_CASES'
--x|dialsort: unknown option '--x'
-v|dialsort: unknown option '-v'
--check --bogus|dialsort: unknown option '--bogus'
--help=all|dialsort: unknown option '--help=all'
--help --bogus|dialsort: option '--help' takes no other arguments
AC.DAT|dialsort: takes no operands
--check extra|dialsort: takes no operands
--version extra|dialsort: option '--version' takes no other arguments
x --help|dialsort: option '--help' takes no other arguments
--help -- x|dialsort: option '--help' takes no other arguments
-|dialsort: takes no operands
-- --check|dialsort: takes no operands
--check --help|dialsort: option '--help' takes no other arguments
--version --version|dialsort: option '--version' takes no other arguments
-C . --help|dialsort: option '--help' takes no other arguments
-C|dialsort: option '-C' needs a directory
--directory=|dialsort: option '--directory' needs a directory
EOF_CASES

check '[ "$(snapshot)" = "$before" ]' "an answer of the command line changed or made a file"

# -C DIR and --directory: the run or the check as if started in DIR, each
# directory entered from the one before; the directory the program started
# in keeps no file of the run.
mkdir -p "$work/start" "$work/dir/sub"
cp "$fixtures/worked-run.dat" "$work/dir/sub/AC.DAT"
reference=$(cd "$work/dir/sub" && "$dialsort" >/dev/null 2>&1 </dev/null; cat ACDATA.A ACDATA.N | md5sum)
rm -f "$work/dir/sub/ACDATA.A" "$work/dir/sub/ACDATA.N"
# directory_run ARGS...: dialsort started in $work/start, as the user of
# $runner (empty: this one).
runner=()
directory_run() {
  (cd "$work/start" && "${runner[@]}" "$dialsort" "$@" >"$work/out" 2>"$work/err" </dev/null)
  status=$?
}
for form in "-C $work/dir/sub" "-C$work/dir/sub" "--directory=$work/dir/sub" \
  "--directory $work/dir/sub" "-C ../dir -C sub"; do
  read -ra arguments <<<"$form"
  directory_run "${arguments[@]}"
  got=$(cd "$work/dir/sub" && cat ACDATA.A ACDATA.N 2>/dev/null | md5sum)
  check '[ "$status" = 0 ] && [ "$got" = "$reference" ] && [ -z "$(ls -A "$work/start")" ]' \
    "dialsort $form: status $status, listings $got (expected $reference), start directory: $(ls -A "$work/start")"
  rm -f "$work/dir/sub/ACDATA.A" "$work/dir/sub/ACDATA.N"
done
directory_run --check -C "$work/dir/sub"
check '[ "$status" = 0 ] && [ "$(tail -1 "$work/out")" = "$work/dir/sub/AC.DAT: 8 records, no problem found" ] && [ ! -e "$work/dir/sub/ACDATA.A" ]' \
  "dialsort --check -C DIR: status $status, said '$(cat "$work/out")'"

# A directory that cannot be entered: one line with the system's reason,
# status 2, nothing read or written there or here.
: >"$work/dir/plain"
mkdir -p "$work/locked" && cp "$fixtures/worked-run.dat" "$work/locked/AC.DAT" && chmod 000 "$work/locked"
# The superuser enters a locked directory all the same: that case runs as
# nobody, with a copy of the program that any user may run.
as_other=()
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 &&
  setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
  as_other=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chmod 755 "$work" && cp "$dialsort" "$work/dialsort-copy" && chmod 755 "$work/dialsort-copy"
fi
while IFS='|' read -r directory reason; do
  runner=()
  if [ "$directory" = locked ] && [ "$(id -u)" = 0 ]; then
    if [ ${#as_other[@]} -eq 0 ]; then
      skip_part "-C into a locked directory: running as root and cannot change to user nobody (setpriv)"
      continue
    fi
    runner=("${as_other[@]}")
  fi
  (cd "$work/start" && "${runner[@]}" "$([ ${#runner[@]} -eq 0 ] && echo "$dialsort" || echo "$work/dialsort-copy")" \
    -C "$work/dir/sub" -C "$work/$directory" >"$work/out" 2>"$work/err" </dev/null)
  status=$?
  check '[ "$status" = 2 ] && [ ! -s "$work/out" ] && [ "$(cat "$work/err")" = "dialsort: $work/$directory: $reason" ] && [ -z "$(ls -A "$work/start")" ] && [ ! -e "$work/dir/sub/ACDATA.A" ]' \
    "dialsort -C $directory: status $status, standard error '$(cat "$work/err")'"
done <<'EOF_CASES'
missing|No such file or directory
dir/plain|Not a directory
locked|Permission denied
EOF_CASES
chmod 755 "$work/locked"

# Under strace: the answers open no file and write only their answer. A
# sanitizer's runtime opens and writes files of its own (and more so under a
# tracer), so a sanitized program is not traced.
if sanitized; then
  left_out "the traced checks: a sanitized program (the ordinary build runs them)"
elif strace -f -o /dev/null true 2>/dev/null; then
  for arguments in --help --version --bogus "-C $work/missing"; do
    (cd "$work/dir" && strace -f -e trace=open,openat,creat,write -o "$work/trace" \
      "$dialsort" $arguments >/dev/null 2>&1 </dev/null)
    opened=$(grep -E 'open(at)?\(|creat\(' "$work/trace" | grep -vE '\.so|ld\.so|/etc/|/usr/lib|/lib/' )
    check '[ -z "$opened" ]' "dialsort $arguments opened: $opened"
    writes=$(grep -E '^[0-9]+ +write\(' "$work/trace" | sed -E 's/^[0-9]+ +write\(([0-9]+),.*/\1/' | sort -u | tr '\n' ' ')
    expected=$([ "${arguments:0:2}" = -- ] && [ "$arguments" != --bogus ] && echo "1 " || echo "2 ")
    check '[ "$writes" = "$expected" ]' "dialsort $arguments wrote to descriptors '$writes', expected '$expected'"
  done
  # --check: only AC.DAT, read-only (its first block once more, for its
  # encoding), no terminal, and only standard output written.
  (cd "$work/dir" && strace -f -e trace=open,openat,creat,write -o "$work/trace" \
    "$dialsort" --check >/dev/null 2>&1 </dev/null)
  opened=$(grep -E 'open(at)?\(|creat\(' "$work/trace" | grep -vE '\.so|ld\.so|/etc/|/usr/lib|/lib/')
  check '[ -n "$opened" ] && ! grep -qv "AC.DAT\", O_RDONLY" <<<"$opened"' \
    "dialsort --check opened: $opened"
  check '! grep -qE "^[0-9]+ +write\([^1]" "$work/trace"' "dialsort --check wrote elsewhere than standard output"
else
  skip_part "the traced checks: strace cannot trace here (strace, ptrace permitted)"
fi

# The bash completion completes the options, a directory after -C and
# --directory in each of their forms (a name with a space kept whole), and
# nothing after those that end the command line. The words are given as
# bash splits the line (COMP_WORDBREAKS holds "=", so --directory=b is
# "--directory" "=" "b"), and "|" stands between them; an empty last word
# is the one being begun.
completion="$source_dir/packaging/bash-completion/dialsort"
mkdir -p "$work/complete/alpha" "$work/complete/beta" "$work/complete/my data"
: >"$work/complete/gamma"
complete_words() {
  (cd "$work/complete" &&
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _dialsort; printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd " "' \
      _ "$completion" "$@")
}
while IFS='#' read -r line expected; do
  IFS='|' read -ra words <<<"$line"
  [[ "$line" == *"|" || -z "$line" ]] && words+=("")
  got=$(complete_words dialsort "${words[@]}")
  check '[ "$got" = "$expected" ]' "completing 'dialsort $line': '$got', expected '$expected'"
done <<'EOF_CASES'
#--check --directory= --help --version -C
--#--check --directory= --help --version
--c#--check
--h#--help
--v#--version
--d#--directory=
--check|#--directory= -C
--check|--c#
--help|#
--version|#
--|#
--bogus|--v#
-C|#alpha beta my data
-C|a#alpha
-C|my#my data
-Cmy#-Cmy data
-Ca#-Calpha
--directory|#alpha beta my data
--directory|my#my data
--directory=b#--directory=beta
--directory=my#--directory=my data
--directory|=|b#beta
--directory|=|my#my data
--directory|=#alpha beta my data
-C|alpha|#--check --directory= -C
-C|my data|--check|#--directory= -C
EOF_CASES
check 'bash -c "source \"$completion\"; complete -p dialsort" | grep -q -- "-F _dialsort dialsort"' \
  "the completion is not registered for dialsort"

# It is installed with the program where bash-completion looks for it.
build_dir=$(dirname "$bin_dir")
if cmake --install "$build_dir" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
  check 'cmp -s "$work/prefix/share/bash-completion/completions/dialsort" "$completion"' \
    "the completion is not installed to share/bash-completion/completions/dialsort"
  check '[ -x "$work/prefix/bin/dialsort" ]' "the program is not installed beside it"
else
  fail "cmake --install failed: $(tail -3 "$work/install.log")"
fi

finish
