#!/usr/bin/env bash
# The README and the pages under docs/: every relative link reaches a file of
# the source tree, and every link to a heading (page.md#heading, #heading) a
# heading that the page has, as the usual Markdown renderers name them; the
# README links every page of docs/; and the examples a newcomer copies are
# what the built program writes: the first run's listings, the --check lines
# of the real list, and the explanation of its report.
set -u
source "$(dirname "$0")/lib/cases.bash"
command -v python3 >/dev/null 2>&1 || skip_test "python3 is not installed"

# The links: one line per dead link, none when all of them lead somewhere.
python3 - "$source_dir" >"$work/links.txt" <<'EOF'
import os
import re
import sys

root = os.path.realpath(sys.argv[1])
link = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")


def pages():
    """Every Markdown file of the sources, build trees and scratch left out."""
    for directory, subdirectories, files in os.walk(root):
        if directory == root:
            subdirectories[:] = [d for d in subdirectories
                                 if not d.startswith(("build", ".")) and d != "scratch"]
        for name in files:
            if name.endswith(".md"):
                yield os.path.join(directory, name)


def prose(path):
    """The lines outside fenced code, inline code removed, with their numbers."""
    fenced = False
    with open(path, encoding="utf-8") as file:
        for number, line in enumerate(file, 1):
            if line.lstrip().startswith("```"):
                fenced = not fenced
                continue
            if not fenced:
                yield number, re.sub(r"`[^`]*`", "", line)


def anchors(path):
    """The anchors of a page's headings as renderers make them: the text in
    lower case, inline code kept without its marks, other punctuation
    dropped, spaces as hyphens; a repeated one numbered from -1."""
    seen = {}
    result = set()
    fenced = False
    with open(path, encoding="utf-8") as file:
        for line in file:
            if line.lstrip().startswith("```"):
                fenced = not fenced
                continue
            heading = None if fenced else re.match(r"#{1,6} +(.*?) *#* *$", line)
            if heading:
                anchor = re.sub(r"[^\w\- ]", "", heading.group(1).lower()).replace(" ", "-")
                count = seen.get(anchor, 0)
                seen[anchor] = count + 1
                result.add(anchor if count == 0 else f"{anchor}-{count}")
    return result


readme = os.path.join(root, "README.md")
linked_from_readme = set()
for page in sorted(pages()):
    shown = os.path.relpath(page, root)
    for number, line in prose(page):
        for target in link.findall(line):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            resolved = os.path.realpath(os.path.join(os.path.dirname(page), path)) if path else page
            where = f"{shown}:{number}: {target}"
            if resolved != root and not resolved.startswith(root + os.sep):
                print(f"{where} leads out of the source tree")
            elif not os.path.exists(resolved):
                print(f"{where}: no such file")
            elif anchor and not resolved.endswith(".md"):
                print(f"{where}: a heading of a file that is not a page")
            elif anchor and anchor not in anchors(resolved):
                print(f"{where}: {os.path.relpath(resolved, root)} has no heading #{anchor}")
            if page == readme:
                linked_from_readme.add(resolved)
docs = os.path.join(root, "docs")
for name in sorted(os.listdir(docs)):
    page = os.path.join(docs, name)
    if name.endswith(".md") and page not in linked_from_readme:
        print(f"README.md does not link docs/{name}")
EOF
status=$?
if [ "$status" -ne 0 ]; then
  fail "the link check ended with status $status"
elif [ -s "$work/links.txt" ]; then
  fail "dead links:"
  sed 's/^/  /' "$work/links.txt"
else
  pass
fi

# shown_in DOCUMENT FILE WHAT: every line of FILE, its carriage returns and
# the spaces that end it dropped as a Markdown page drops them, stands as a
# line of its own in DOCUMENT.
shown_in() {
  local document=$1 file=$2 what=$3 line missing=0
  if [ ! -s "$file" ]; then
    fail "dialsort wrote no $what"
    return
  fi
  while IFS= read -r line; do
    if ! grep -qxF -- "$line" "$source_dir/$document"; then
      fail "$document does not show the line '$line' of $what"
      missing=1
    fi
  done < <(tr -d '\r' <"$file" | sed 's/ *$//')
  [ "$missing" -eq 0 ] && pass
}

if [ ! -x "$dialsort" ]; then
  fail "$dialsort is not built"
else
  # The first run of the README: the worked run's data and both listings.
  mkdir "$work/first"
  cp "$fixtures/worked-run.dat" "$work/first/AC.DAT"
  (cd "$work/first" && "$dialsort" >/dev/null 2>&1 </dev/null)
  shown_in README.md "$work/first/AC.DAT" "the worked run's data"
  shown_in README.md "$work/first/ACDATA.A" "ACDATA.A for the worked run"
  shown_in README.md "$work/first/ACDATA.N" "ACDATA.N for the worked run"

  # The real list: what --check prints (the README) and the explanation of
  # the run's report (the errors page).
  mkdir "$work/real"
  cp "$fixtures/us-area-codes.dat" "$work/real/AC.DAT"
  (cd "$work/real" && "$dialsort" --check >check.out 2>/dev/null </dev/null)
  (cd "$work/real" && "$dialsort" >/dev/null 2>run.err </dev/null)
  shown_in README.md "$work/real/check.out" "--check on the real list"
  shown_in docs/errors.md "$work/real/run.err" "the explanation of a run on the real list"
fi

finish
