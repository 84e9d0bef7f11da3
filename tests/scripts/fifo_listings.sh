#!/usr/bin/env bash
# Runs the built dialsort with a listing that is no regular file: a FIFO
# with a reader, and a link to its own standard output while that is a
# pipe. Such a listing has no length to cut: the listing goes straight
# through to the reader, and the run ends with status 0.
set -u
source "$(dirname "$0")/lib/cases.bash"

plain_run

begin_case "ACDATA.A is a FIFO read by cat"
dir="$work/fifo"
mkdir "$dir" && cp "$source_dir/examples/AC.DAT" "$dir/" && mkfifo "$dir/ACDATA.A"
cat "$dir/ACDATA.A" >"$work/fifo.got" &
reader=$!
(cd "$dir" && guarded "$dialsort" >"$work/fifo.out" </dev/null)
status=$?
# A program that never opened the FIFO leaves the reader waiting for it.
[ "$status" = 0 ] || kill "$reader" 2>/dev/null
wait "$reader"
[ "$status" = 0 ] || note "exit status $status, expected 0"
cmp -s "$work/fifo.got" "$work/clean/ACDATA.A" || note "the reader did not get the listing ($(stat -c %s "$work/fifo.got") bytes)"
[ -p "$dir/ACDATA.A" ] || note "ACDATA.A is no longer a FIFO"
cmp -s "$dir/ACDATA.N" "$work/clean/ACDATA.N" || note "ACDATA.N is not the listing"
cmp -s "$work/fifo.out" "$work/clean.out" || note "standard output is not the plain run's"
end_case

begin_case "ACDATA.A links to /proc/self/fd/1, standard output a pipe"
dir="$work/pipe"
mkdir "$dir" && cp "$source_dir/examples/AC.DAT" "$dir/" && ln -s /proc/self/fd/1 "$dir/ACDATA.A"
(cd "$dir" && guarded "$dialsort" </dev/null | cat >"$work/pipe.out"
 exit "${PIPESTATUS[0]}")
status=$?
[ "$status" = 0 ] || note "exit status $status, expected 0"
# The pipe carries the lines for the screen and, in blocks, the listing.
expected=$(($(stat -c %s "$work/clean.out") + $(stat -c %s "$work/clean/ACDATA.A")))
got=$(stat -c %s "$work/pipe.out")
[ "$got" = "$expected" ] || note "the pipe got $got bytes, expected $expected"
if ! command -v python3 >/dev/null 2>&1; then
  skip_part "the order of the pipe's bytes: python3 is not installed"
else
# Line by line, the screen's copy goes out at once and the listing's in
# blocks of 512 bytes, as the 513th byte arrives; the rest when it is closed.
python3 - "$work/clean.out" "$work/clean/ACDATA.A" >"$work/pipe.expected" <<'PY'
import sys
shown, listing = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
heading = b"Sorting by State name\r\n"
out, held = bytearray(heading), bytearray()
for line in listing.splitlines(keepends=True):
    out += line
    for byte in line:
        if len(held) == 512:
            out += held
            held.clear()
        held.append(byte)
out += held + shown[len(heading) + len(listing):]
sys.stdout.buffer.write(out)
PY
cmp -s "$work/pipe.out" "$work/pipe.expected" || note "the pipe did not get the screen's lines and the listing in their order"
fi
[ -L "$dir/ACDATA.A" ] || note "ACDATA.A is no longer the link"
cmp -s "$dir/ACDATA.N" "$work/clean/ACDATA.N" || note "ACDATA.N is not the listing"
end_case

finish
