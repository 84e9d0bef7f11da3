"""dialsort.exe in the console that Wine draws on a pseudo-terminal, held
against the Linux program on a pseudo-terminal of the same size: the final
screen (read by an independent terminal emulator), the cursor and the exit
status of whole runs and of runs that end in a report; the pause's one key
with keys typed before the prompt; Ctrl-C during the run; and the cases of
the Windows unit tests that need a console (the screen buffer, and Ctrl-C
while drawing and in the pause).

    python3 wine_console.py DIALSORT DIALSORT_EXE FIXTURES EXAMPLES [CASE...]

WINE names Wine's program and WINEPREFIX its prefix. Prints one line per
check and closes with "N passed, N failed".
"""

import os
import shutil
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

import pyte

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ptyjob import GUARD, SYSCALLS, PtyJob, Tally, emulator_screen, mode_differences  # noqa: E402

DIALSORT = os.path.abspath(sys.argv[1])
DIALSORT_EXE = os.path.abspath(sys.argv[2])
FIXTURES = os.path.abspath(sys.argv[3])
EXAMPLES = os.path.abspath(sys.argv[4])
ONLY = set(sys.argv[5:])
WINE = os.environ.get("WINE", "wine")
UNIT_TESTS = os.environ.get("DIALSORT_WINDOWS_UNIT_TESTS", "")
# The program of the tests that reads the console's cells back after a run.
CONSOLE_CELLS = os.path.join(os.path.dirname(UNIT_TESTS), "console_cells.exe") if UNIT_TESTS else ""

PROMPT = "Hit any key to return to system"
# A guard for a run under Wine, which starts in about a second, or a few
# more while the prefix is first made, and takes longer on a loaded machine:
# a run that has not ended after this has hung, and the check says so.
RUN_LIMIT = max(GUARD, 600)
# The exit status of a console program ended by Ctrl-C, 0xC000013A, as Wine
# hands it to the shell: its low byte.
ENDED_BY_CTRL_C = 0x3A

tally = Tally("wine_console")
check = tally.check


class Run:
    """One program on a fresh pseudo-terminal, in a work directory of its
    own with `data` (a file or its bytes) as AC.DAT, or none."""

    def __init__(self, windows, data, columns=80, rows=25, before=(), arguments=()):
        """`before`: words put before the Windows program's own (a program
        of the tests that runs it); `arguments`: the program's arguments."""
        self.columns = columns
        self.rows = rows
        self.work = tempfile.mkdtemp(prefix="dialsort-wine-")
        if isinstance(data, bytes):
            with open(os.path.join(self.work, "AC.DAT"), "wb") as out:
                out.write(data)
        elif data is not None:
            shutil.copy(data, os.path.join(self.work, "AC.DAT"))
        env = dict(os.environ)
        env["TERM"] = "xterm"
        if windows:
            # Without an X display Wine draws its console on the terminal,
            # in the character set of the locale.
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
            env["LANG"] = "C.UTF-8"
            env.setdefault("WINEDEBUG", "-all")
            argv = [shutil.which(WINE) or WINE, *before, DIALSORT_EXE, *arguments]
        else:
            # The terminal is UTF-8, and the program writes its glyphs in
            # the locale's character set.
            env["LC_ALL"] = "C.UTF-8"
            argv = [DIALSORT, *arguments]
        self._screen = emulator_screen(columns, rows)
        self._stream = pyte.ByteStream(self._screen)
        self._fed = 0
        self.job = PtyJob(argv, cwd=self.work, columns=columns, rows=rows, env=env)
        self.job.start()

    def screen(self):
        """The screen as the terminal shows it now; the emulator reads each
        byte once."""
        data = self.job.screen.data
        self._stream.feed(bytes(data[self._fed:]))
        self._fed = len(data)
        return self._screen

    def shows(self, text):
        return text in "\n".join(self.screen().display)

    def wait_for(self, text, limit=RUN_LIMIT):
        return self.job.wait(lambda: self.job.ended or self.shows(text), limit,
                             what="%r on the screen" % text)

    def finish(self):
        """Waits for the end; the answer to the pause is one key."""
        self.job.wait(lambda: self.job.ended or self.shows(PROMPT), RUN_LIMIT,
                      what="the end or the prompt")
        if not self.job.ended:
            # The pause has discarded the keys typed ahead before it showed
            # its prompt: a key typed once the prompt is in view counts.
            self.job.type(b"k")
        self.job.wait(lambda: self.job.ended, RUN_LIMIT, what="the run's end")
        self.settle()
        return self

    def settle(self):
        """Waits until no process of Wine holds the terminal any more (its
        console may draw its last changes as the program ends), then reads
        everything written on it."""
        self.job.wait(lambda: not self.job.holders(), RUN_LIMIT,
                      what="Wine's processes to let the terminal go")
        self.job.drain()

    def writer_waits(self):
        """Whether a process that holds the terminal sleeps in a write."""
        for pid in self.job.holders():
            try:
                with open("/proc/%d/syscall" % pid) as source:
                    fields = source.read().split()
                with open("/proc/%d/stat" % pid) as source:
                    state = source.read().rsplit(")", 1)[1].split()[0]
            except OSError:
                continue
            if state == "S" and fields and fields[0] == str(SYSCALLS["x86_64"]["write"]):
                return True
        return False

    def final(self):
        screen = self.screen()
        return {"rows": list(screen.display),
                "cursor": (screen.cursor.y + 1, screen.cursor.x + 1),
                "cursor shown": not screen.cursor.hidden,
                "status": self.job.status}

    def mode_as_found(self):
        return mode_differences(self.job.found_mode, self.job.mode()) == []

    def close(self):
        self.job.close()
        shutil.rmtree(self.work, ignore_errors=True)


def case(function):
    CASES.append(function)
    return function


CASES = []


def show_difference(linux, windows):
    for key in linux:
        if linux[key] != windows[key]:
            if key == "rows":
                for number, (a, b) in enumerate(zip(linux[key], windows[key]), 1):
                    if a != b:
                        print("  row %d, Linux:   |%s|" % (number, a))
                        print("  row %d, Windows: |%s|" % (number, b))
            else:
                print("  %s: Linux %r, Windows %r" % (key, linux[key], windows[key]))


# Names with control bytes, a tab and a bell, and bytes above 127: every
# byte must show as the PC's glyph whatever the console's code page.
PC_CHARACTERS = (b"Caf\x82 \x01\x02\x7f,212\r\nTab\tState,313\r\nBell\x07Ring,414\r\n"
                 b"\xb0\xb1\xb2\xdb\xc9\xcd\xbb,515\r\nOhio,614\r\n"
                 b"\xe0\xe1\xe2 \xf1\xfb\xfd,716\r\nIowa,319\r\nUtah,801\r\n")


@case
def final_screen_as_on_linux():
    # (what, data file, columns, rows)
    table = [
        ("the worked run", os.path.join(FIXTURES, "worked-run.dat"), 80, 25),
        ("the example data", os.path.join(EXAMPLES, "AC.DAT"), 80, 25),
        ("control bytes and the PC's own characters", PC_CHARACTERS, 80, 25),
        ("a missing data file, ending in a report", None, 80, 25),
        ("a report after the screen has scrolled, on a small terminal",
         os.path.join(FIXTURES, "us-area-codes.dat"), 50, 12),
    ]
    for what, data, columns, rows in table:
        linux_run = Run(False, data, columns, rows).finish()
        windows_run = Run(True, data, columns, rows).finish()
        linux, windows = linux_run.final(), windows_run.final()
        check(windows["status"] is not None and windows["status"][0] == "exited",
              what + ": the Windows program ends (%r)" % (windows["status"],))
        if not check(windows == linux,
                     what + " (%dx%d): the same screen, cursor and status" % (columns, rows)):
            show_difference(linux, windows)
        check(windows["cursor shown"], what + ": the cursor is shown at the end")
        check(windows_run.mode_as_found(), what + ": the terminal's mode is as found")
        linux_run.close()
        windows_run.close()


@case
def pause_waits_for_one_key():
    # (what is typed ahead, the key that answers the pause)
    table = [(b"abc\r", b"k"), (b"\x1b[A", b"\x03")]
    for ahead, key in table:
        what = "keys %r typed before the prompt, then %r" % (ahead, key)
        run = Run(True, None)
        run.job.type(ahead)
        if check(run.wait_for(PROMPT) and not run.job.ended, what + ": the prompt is shown"):
            # The keys typed ahead have been read from the terminal; had the
            # pause taken one of them as its key, the run would end within
            # this moment (a failure that shows, never a pass by chance).
            run.job.wait(lambda: run.job.ended or run.job.input_pending() == 0,
                         what="the console to read the keys typed ahead")
            run.job.pump(1.5)
            check(not run.job.ended, what + ": the keys typed before the prompt do not count")
            # Ctrl-C at the pause is an interruption, as anywhere else in
            # the run: the report is explained and the run ends as
            # interrupted. (Wine's console leaves the terminal's signal keys
            # on while it reads, so there the terminal makes Ctrl-C the
            # interruption; without them it would be the console's.)
            expected = ("exited", ENDED_BY_CTRL_C if key == b"\x03" else 53)
            run.job.type(key)
            run.job.wait(lambda: run.job.ended, RUN_LIMIT, what="the end after the key")
            check(run.job.status == expected,
                  what + ": one key ends the pause and the run (%r, expected %r)"
                  % (run.job.status, expected))
            run.settle()
            final = run.final()
            check(final["cursor shown"], what + ": the cursor is shown")
            prompt_rows = [row.rstrip() for row in final["rows"] if PROMPT in row]
            check(prompt_rows == [PROMPT], what + ": no key is echoed after the prompt")
            # Ended by a key or interrupted, the report is explained.
            explained = [row for row in final["rows"]
                         if row.startswith("dialsort: AC.DAT") and "(error 53)" in row]
            check(len(explained) == 1, what + ": the report is explained (%r)" % (explained,))
            check(run.mode_as_found(), what + ": the terminal's mode is as found")
        run.close()


@case
def ctrl_c_during_the_run():
    # The terminal is not read for a while, so that Wine's console, and with
    # it the program's drawing, waits in the middle of the run; Ctrl-C comes
    # then. The interruption must wait for the drawing under way and still
    # put the console back once the terminal is read again.
    run = Run(True, os.path.join(FIXTURES, "thousand-records.dat"))
    # (The heading leaves the screen after a moment: the bytes tell.)
    begun = run.job.wait(lambda: run.job.ended or run.job.seen("Sorting"), RUN_LIMIT,
                         what="the run's heading")
    if check(begun and not run.job.ended, "Ctrl-C: the run has begun"):
        run.job.reading = False
        # Not read, the terminal fills, and Wine's console waits to write.
        run.job.wait(lambda: run.job.ended or run.writer_waits(), RUN_LIMIT,
                     what="Wine's console to wait for the terminal")
        run.job.type(b"\x03")
        run.job.reading = True
        run.job.wait(lambda: run.job.ended, RUN_LIMIT, what="the end after Ctrl-C")
        check(run.job.status == ("exited", ENDED_BY_CTRL_C),
              "Ctrl-C: the run ends as a console program ends on Ctrl-C (%r)" % (run.job.status,))
        run.settle()
        final = run.final()
        check(final["cursor shown"], "Ctrl-C: the cursor is shown")
        check(run.mode_as_found(), "Ctrl-C: the terminal's mode is as found")
        check(not run.shows(PROMPT), "Ctrl-C: no report and no pause")
    run.close()


def windows_path(path):
    """A path of the Linux side as Wine's drive Z: names it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


@case
def console_cells_as_the_model():
    """The cells of the console itself, read back by a program that shares
    the run's console (console_cells.exe), against the Linux program's
    screen: the characters, the cursor, and every cell in the attribute the
    console had at the start (yellow on blue here, so that a cell drawn in
    another shows). Nothing here rests on how Wine draws its console on the
    terminal."""
    if not CONSOLE_CELLS or not os.path.exists(CONSOLE_CELLS):
        tally.skip("the console's cells (console_cells.exe is not built)")
        return
    attribute = "1E"
    table = [
        ("the example data", os.path.join(EXAMPLES, "AC.DAT"), 80, 25),
        ("control bytes and the PC's own characters", PC_CHARACTERS, 80, 25),
        ("the example data on 40 columns, lines that wrap", os.path.join(EXAMPLES, "AC.DAT"), 40, 25),
        ("a report after the screen has scrolled, on a small terminal",
         os.path.join(FIXTURES, "us-area-codes.dat"), 50, 12),
    ]
    for what, data, columns, rows in table:
        linux_run = Run(False, data, columns, rows).finish()
        windows_run = Run(True, data, columns, rows,
                          before=[windows_path(CONSOLE_CELLS), "cells.txt", attribute]).finish()
        linux = linux_run.final()
        try:
            with open(os.path.join(windows_run.work, "cells.txt"), encoding="utf-8") as cells:
                lines = cells.read().split("\n")
        except OSError:
            lines = []
        if not check(len(lines) > 2 and lines[0] == "window %d %d" % (columns, rows),
                     what + ": the console's cells are read back (%r)" % (lines[:1],)):
            linux_run.close()
            windows_run.close()
            continue
        cursor = lines[1].split()
        shown = [row.rstrip() for row in lines[2:2 + rows]]
        expected = [row.rstrip() for row in linux["rows"]]
        if not check(shown == expected, what + ": the console's characters are the screen's"):
            for number, (a, b) in enumerate(zip(expected, shown), 1):
                if a != b:
                    print("  row %d, screen:  |%s|" % (number, a))
                    print("  row %d, console: |%s|" % (number, b))
        # The cells the program draws; a report and what follows it the
        # console writes itself, and Wine's console gives the rows it
        # scrolls in for them its default attribute.
        drawn = next((number - 1 for number, row in enumerate(shown)
                      if "in module DIALSORT" in row), rows)
        attributes = lines[2 + rows:2 + rows + drawn]
        if not check(attributes == [attribute * columns] * drawn,
                     what + ": every cell drawn in the console's own attribute"):
            for number, row in enumerate(attributes, 1):
                if row != attribute * columns:
                    print("  row %d: %s" % (number, row))
        check((int(cursor[1]), int(cursor[2])) == linux["cursor"] and cursor[3] == "shown",
              what + ": the cursor shown where the screen's stands (%r, %r)"
              % (cursor[1:], linux["cursor"]))
        check(windows_run.job.status == linux["status"],
              what + ": the same status (%r, %r)" % (windows_run.job.status, linux["status"]))
        linux_run.close()
        windows_run.close()


@case
def names_on_the_console():
    """A message that holds a name the console's code page (437) cannot show,
    read back from the console's cells: the name as it is, whatever the code
    page, with the system's reason."""
    if not CONSOLE_CELLS or not os.path.exists(CONSOLE_CELLS):
        tally.skip("names on the console (console_cells.exe is not built)")
        return
    for name in ["Nöpe", "Данные-нет", "データなし"]:
        run = Run(True, None, before=[windows_path(CONSOLE_CELLS), "cells.txt", "07"],
                  arguments=["-C", name]).finish()
        try:
            with open(os.path.join(run.work, "cells.txt"), encoding="utf-8") as cells:
                rows = cells.read().split("\n")[2:]
        except OSError:
            rows = []
        said = [row for row in rows if row.startswith("dialsort: ")]
        check(len(said) == 1 and said[0].startswith("dialsort: %s: " % name)
              and len(said[0]) > len("dialsort: %s: " % name) and "?" not in said[0],
              "-C %s: the console shows the name and the reason (%r)" % (name, said))
        check(run.job.status == ("exited", 2), "-C %s: status 2 (%r)" % (name, run.job.status))
        run.close()


@case
def console_unit_tests():
    if not UNIT_TESTS or not os.path.exists(UNIT_TESTS):
        check(False, "the console cases of the Windows unit tests: %r is not built" % UNIT_TESTS)
        return
    work = tempfile.mkdtemp(prefix="dialsort-wine-")
    results = os.path.join(work, "results.xml")
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.setdefault("WINEDEBUG", "-all")
    # (The results file is named from the work directory: a path without a
    # drive letter is not a path of the Linux side.)
    job = PtyJob([shutil.which(WINE) or WINE, UNIT_TESTS,
                  "--gtest_filter=ConsoleBufferTerminalTest.*:ConsoleInterruptTest.*",
                  "--gtest_output=xml:results.xml"],
                 cwd=work, env=env)
    job.start()
    # The end of the process that Wine started from the terminal comes before
    # the end of the test program's own, which still writes its results:
    # that has ended once no process of Wine holds the terminal.
    ended = job.wait(lambda: job.ended and not job.holders(), RUN_LIMIT,
                     what="the console cases' end")
    job.close()
    if not ended:
        check(False, "the console cases of the Windows unit tests end (not after %g s)" % RUN_LIMIT)
    try:
        suite = ElementTree.parse(results).getroot()
        counts = {name: int(suite.get(name, "0")) for name in ("tests", "failures", "errors")}
        skipped = sum(1 for test in suite.iter("testcase") if test.find("skipped") is not None)
    except (OSError, ElementTree.ParseError):
        counts, skipped = None, 0
    if counts is None:
        check(False, "the console cases of the Windows unit tests write their results "
              "(the program: %r; its last lines: %r)"
              % (job.status, job.screen.text()[-300:]))
    else:
        for test in suite.iter("testcase"):
            for failure in test.iter("failure"):
                print("  %s: %s" % (test.get("name"), failure.get("message")))
        check(counts["tests"] > 0 and counts["failures"] == 0 and counts["errors"] == 0
              and skipped == 0,
              "the console cases of the Windows unit tests pass in a console (%r, %d skipped)"
              % (counts, skipped))
    shutil.rmtree(work, ignore_errors=True)


for function in CASES:
    if not ONLY or function.__name__ in ONLY:
        function()
tally.finish()
