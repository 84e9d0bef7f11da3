"""The console driver (console_scene) on a real pseudo-terminal of 80 x 25,
its screen rendered by a terminal emulator (pyte) and held against the
driver's own screen model: the screen of a normal run, a report after a full
screen, SIGINT in the middle of the listing, and the wait for a key ended by
a key or by SIGTERM. The cursor is shown afterwards, and the terminal is
left scrolling as a whole, in the mode it was found.

    python3 console_cases.py CONSOLE_SCENE

Prints one line per check and closes with "N passed, N failed, N skipped".
"""

import os
import signal
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ptyjob import PtyJob, Tally, mode_differences, render  # noqa: E402

SCENE = os.path.abspath(sys.argv[1])
tally = Tally("console_cases")
check = tally.check
WORK = tempfile.mkdtemp(prefix="dialsort-console-")
# Thirty lines written by the shell after the driver: the whole screen
# scrolls again when the last two stand on rows 24 and 25.
AFTER = b"".join(b"after %d\r\n" % k for k in range(1, 30)) + b"after 30"


def run(arguments, ending=None, after=b""):
    """The driver on a fresh terminal; `ending` (a function of the job) ends
    it; `after`, what the shell writes once it has ended. Answers the job,
    its screen (rows, cursor, cursor shown) and the mode's differences."""
    job = PtyJob([SCENE] + arguments, WORK)
    job.start()
    if ending is not None:
        ending(job)
    job.wait(lambda: job.ended, what="the driver's end")
    job.drain()
    if after:
        job.shell_writes(after)
        job.drain()
    shown = render(job.screen.data, 80, 25)
    differences = mode_differences(job.found_mode, job.mode())
    job.close()
    return job, shown, differences


def normal_run():
    model_file = os.path.join(WORK, "model")
    job, shown, _ = run(["--lines", "30", "--dump", model_file])
    with open(model_file) as source:
        model = source.read().split("\n")
    rows = [line.rstrip() for line in model[:25]]
    _, model_row, model_column = [line for line in model if line.startswith("cursor ")][-1].split()
    check(job.status == ("exited", 0), "normal run: status 0 (%r)" % (job.status,))
    check(shown[0] == rows, "normal run: the terminal shows the model%s"
          % ("" if shown[0] == rows else "\n  got %r\n  expected %r" % (shown[0], rows)))
    check(shown[2], "normal run: the cursor is shown after the end")
    check(shown[1] == (int(model_row), int(model_column)),
          "normal run: the cursor stands at %r, the model at %s %s" % (shown[1], model_row,
                                                                     model_column))
    check(shown[0][0] == "Line 08  Alabama           205  Alaska            907",
          "normal run: row 1 is %r" % shown[0][0])
    check(shown[0][24] == "", "normal run: row 25 is blank: %r" % shown[0][24])


def report_after_a_full_screen():
    job, shown, _ = run(["--lines", "30", "--report"], after=b"PROMPT")
    check(shown[0][23] == "Disk full in module DIALSORT at address 0000:0000",
          "report: row 24 is %r" % shown[0][23])
    check(shown[0][24] == "PROMPT", "report: the shell's output is not below it: %r" % shown[0][24])
    check(shown[2], "report: the cursor is shown after the report")


def sigint_during_the_listing():
    # A long pause after each line: SIGINT comes in the middle of the
    # listing, in the pause after its first line.
    def interrupt(job):
        check(job.wait(lambda: job.ended or (job.seen("Line 01")
                                             and job.blocked_in("clock_nanosleep")),
                       what="the pause after the first line") and not job.ended,
              "SIGINT: the driver shows its first line and pauses after it")
        job.kill(signal.SIGINT)

    job, shown, _ = run(["--lines", "30", "--pause-ms", "600000"], interrupt, AFTER)
    check(job.status == ("signaled", signal.SIGINT),
          "SIGINT: the driver ends by the signal (%r)" % (job.status,))
    check(shown[2], "SIGINT: the cursor is shown afterwards")
    check(shown[0][23:25] == ["after 29", "after 30"],
          "SIGINT: the whole screen scrolls afterwards: %r" % shown[0][23:25])


def wait_for_a_key():
    # A key that sends several bytes ends the wait as one key; SIGTERM
    # during the wait ends the process. Either way the mode is as found.
    def key(job):
        job.wait(lambda: job.ended or job.blocked_in("poll"), what="the wait for a key")
        job.type(b"\x1b[A")

    def term(job):
        job.wait(lambda: job.ended or job.blocked_in("poll"), what="the wait for a key")
        job.kill(signal.SIGTERM)

    for name, ending, expected in [("a key", key, ("exited", 0)),
                                   ("SIGTERM", term, ("signaled", signal.SIGTERM))]:
        job, shown, differences = run(["--lines", "3", "--report", "--wait-key"], ending)
        check(job.status == expected, "wait ended by %s: %r, expected %r"
              % (name, job.status, expected))
        check(not differences, "wait ended by %s: the mode is as found %s" % (name, differences))
        check(shown[2], "wait ended by %s: the cursor is shown" % name)


if render(b"", 80, 25) is None:
    tally.skip("the console cases: pyte is not installed for this python3 (python3-pyte)")
else:
    normal_run()
    report_after_a_full_screen()
    sigint_during_the_listing()
    wait_for_a_key()
tally.finish()
