#!/usr/bin/env bash
# Renders the manual page and fails on any warning of the formatter and on
# any line wider than 80 columns (as man shows it on an 80-column terminal);
# then checks that the listing lines that its example shows are those that
# the built program writes for the same data, and that its example of
# --check and of an explanation are what the program says on the real list
# (those lines are folded on the page: they are compared with its words).
set -u
source "$(dirname "$0")/lib/cases.bash"
page="$source_dir/docs/dialsort.1"
command -v groff >/dev/null 2>&1 || skip_test "groff is not installed (groff-base)"

# Plain text without overstriking or colour, so lines compare as bytes.
if ! groff -man -Tutf8 -ww -P-cbou "$page" >"$work/page.txt" 2>"$work/warnings.txt"; then
  fail "groff ended with an error"
fi
if [ -s "$work/warnings.txt" ]; then
  fail "groff warned:"
  cat "$work/warnings.txt"
else
  pass
fi

# At 80 columns no line is wider: groff's own rendering at that width, and
# man's where man is installed.
wide() { python3 -c 'import sys
for n, line in enumerate(sys.stdin.read().splitlines(), 1):
    if len(line) > 80:
        print(f"  line {n}, {len(line)} columns: {line}")'; }
: >"$work/wide.txt"
if ! command -v python3 >/dev/null 2>&1; then
  skip_part "the width of the lines: python3 is not installed"
else
  groff -man -Tutf8 -rLL=80n -P-cbou "$page" 2>/dev/null | wide >"$work/wide.txt"
  if command -v man >/dev/null 2>&1; then
    # Into a pipe, man leaves out the bold and underlining.
    MANWIDTH=80 man -l "$page" 2>/dev/null | wide >>"$work/wide.txt"
  else
    skip_part "the width of the lines as man shows them: man is not installed (man-db)"
  fi
fi
if [ -s "$work/wide.txt" ]; then
  fail "lines wider than 80 columns:"
  cat "$work/wide.txt"
else
  pass
fi

# The example's data file is the worked run; every line the program writes
# for it must stand in the rendered page as a line of its own (the formatter
# drops the spaces that end an area-code line, so they are dropped here too).
mkdir "$work/run"
cp "$fixtures/worked-run.dat" "$work/run/AC.DAT"
(cd "$work/run" && "$dialsort" >/dev/null </dev/null 2>&1)
for listing in ACDATA.A ACDATA.N; do
  if [ ! -s "$work/run/$listing" ]; then
    fail "dialsort wrote no $listing for the example data"
    continue
  fi
  missing=0
  while IFS= read -r line; do
    if ! grep -qxF -- "$line" "$work/page.txt"; then
      fail "the page does not show the $listing line '$line'"
      missing=1
    fi
  done < <(tr -d '\r' <"$work/run/$listing" | sed 's/ *$//')
  [ "$missing" -eq 0 ] && pass
done

# The --check example: the page's lines are what the check says on the real
# list, and the explanation it shows is what a run on that list writes on
# standard error.
mkdir "$work/check"
cp "$fixtures/us-area-codes.dat" "$work/check/AC.DAT"
(cd "$work/check" && "$dialsort" --check >check.out 2>/dev/null </dev/null)
(cd "$work/check" && "$dialsort" >/dev/null 2>run.err </dev/null)
# The page's words in one line, blanks squeezed, so that a folded line is
# found as the program writes it.
words() { tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }
words <"$work/page.txt" >"$work/page.words"
for said in check.out run.err; do
  if [ ! -s "$work/check/$said" ]; then
    fail "dialsort wrote no $said for the real list"
    continue
  fi
  missing=0
  while IFS= read -r line; do
    if ! grep -qF -- "$(words <<<"$line")" "$work/page.words"; then
      fail "the page does not show the line '$line' of $said"
      missing=1
    fi
  done <"$work/check/$said"
  [ "$missing" -eq 0 ] && pass
done

finish
